/*
 * Holds an INI file as a list of lines, each kept as raw bytes plus its own line ending, so
 * content() gives back the loaded bytes until a write changes one. A lookup runs findSection, then
 * findKey inside the range sectionEnd gives, then rawValue, and readString decodes the result.
 * writeString encodes the value, protects it so that it reads back unchanged, and then edits,
 * inserts or appends lines in place. m_modified records whether save() has anything to write, and
 * the constructor clears it after loading.
 */
#include "ArIniFile.h"

#include "ArErrors.h"
#include "ArFunctions.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace {

// Windows-1252 from 0x80 to 0x9F; the five unassigned bytes map to the
// control characters of the same number, as Windows does.
const char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Every byte becomes one character: bytes 0x80 to 0x9F go through the table, and all others become
// the character with the same code, so no byte is rejected.
QString fromCp1252(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (const char ch : bytes) {
        const uchar b = uchar(ch);
        out += (b >= 0x80 && b < 0xA0) ? QChar(kCp1252High[b - 0x80]) : QChar(b);
    }
    return out;
}

// Characters below 0x80 and from 0xA0 to 0xFF are their own byte; any other is looked up in the
// table, and its index gives the byte (index 3 becomes 0x83). Returns false at the first character
// that is not found, leaving out partly filled.
bool toCp1252(const QString &text, QByteArray *out)
{
    out->clear();
    out->reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out->append(char(u));
            continue;
        }
        int found = -1;
        for (int i = 0; i < 32; ++i) {
            if (kCp1252High[i] == u) {
                found = i;
                break;
            }
        }
        if (found < 0)
            return false;
        out->append(char(0x80 + found));
    }
    return true;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Only spaces and tabs are stripped, so "  a b\t" gives "a b"; a line's text never holds CR or LF.
QByteArray trimBlanks(const QByteArray &bytes)
{
    qsizetype from = 0;
    qsizetype to = bytes.size();
    while (from < to && isBlank(bytes[from]))
        ++from;
    while (to > from && isBlank(bytes[to - 1]))
        --to;
    return bytes.mid(from, to - from);
}

// The same quote character must be at both ends, so "\"x\"" and "'x'" qualify and "\"x'" does not;
// a lone quote is not a pair.
bool isQuotePair(const QByteArray &v)
{
    return v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.front() == v.back();
}

// Bytes that read back as exactly `bytes`: blanks at the ends and enclosing
// quotes would be stripped, so such values get a pair of quotes of their own.
QByteArray protectValue(const QByteArray &bytes)
{
    // For example, " a" is stored as "\" a\"", and "\"x\"" is stored as "\"\"x\"\"", which reads
    // back as "\"x\"" after rawValue strips one pair.
    if (!bytes.isEmpty() && (isBlank(bytes.front()) || isBlank(bytes.back()) || isQuotePair(bytes)))
        return '"' + bytes + '"';
    return bytes;
}

bool fitsOnOneLine(const QByteArray &bytes)
{
    // setContent splits lines at CR and LF, so either byte inside a value would cut it.
    return !bytes.contains('\r') && !bytes.contains('\n') && !bytes.contains('\0');
}

// Returns the name between "[" and the first "]", trimmed; without a "]" the rest of the line
// counts, so " [ Db " gives "Db".
QByteArray sectionName(const QByteArray &line)
{
    const QByteArray t = trimBlanks(line);
    if (!t.startsWith('['))
        return {};
    const qsizetype close = t.indexOf(']');
    return trimBlanks(t.mid(1, close < 0 ? -1 : close - 1));
}

bool isSectionLine(const QByteArray &line)
{
    // Any line whose first non-blank character is "[" ends the previous section, even when it is
    // malformed.
    return trimBlanks(line).startsWith('[');
}

bool sameName(const QByteArray &stored, const QString &name)
{
    // Both names are compared as decoded text, so a name stored in either encoding matches.
    return TArIniFile::decodeText(stored).compare(name, Qt::CaseInsensitive) == 0;
}

} // namespace

// Pure ASCII is read as Latin-1. Otherwise a stateless UTF-8 decode is kept only when it reports
// no error, and any invalid sequence makes the whole value Windows-1252: bytes C3 A9 decode as one
// character, while a lone E9 fails UTF-8 and goes through fromCp1252.
QString TArIniFile::decodeText(const QByteArray &bytes)
{
    bool ascii = true;
    for (const char c : bytes) {
        if (uchar(c) >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii)
        return QString::fromLatin1(bytes);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return fromCp1252(bytes);
}

QByteArray TArIniFile::encodeText(const QString &text)
{
    QByteArray bytes;
    // Single-byte text that also happens to be valid UTF-8 would decode differently, so it is
    // accepted only when decoding gives the text back; otherwise UTF-8 is written.
    if (toCp1252(text, &bytes) && decodeText(bytes) == text)
        return bytes;
    return text.toUtf8();
}

TArIniFile::TArIniFile(const QString &fileName)
    : m_fileName(fileName)
{
    QFile file(fileName);
    if (file.open(QIODevice::ReadOnly)) {
        m_exists = true;
        setContent(file.readAll());
        // setContent marks the lines as modified, but a fresh load is not a change.
        m_modified = false;
    }
}

QByteArray TArIniFile::content() const
{
    QByteArray out = m_bom ? QByteArrayLiteral("\xEF\xBB\xBF") : QByteArray();
    for (const Line &l : m_lines)
        out += l.text + l.eol;
    return out;
}

void TArIniFile::setContent(const QByteArray &content)
{
    m_lines.clear();
    // The BOM is remembered separately and left out of the first line, so content() can put it
    // back.
    m_bom = content.startsWith("\xEF\xBB\xBF");
    qsizetype start = m_bom ? 3 : 0;
    // For example, "a\r\nb\n" gives ("a","\r\n") and ("b","\n"); content that ends with a line
    // break adds no empty last line.
    while (start < content.size()) {
        qsizetype i = start;
        while (i < content.size() && content[i] != '\r' && content[i] != '\n')
            ++i;
        Line line{content.mid(start, i - start), {}};
        if (i < content.size()) {
            // CR LF counts as one ending only when both bytes are present; a lone CR or LF is an
            // ending of its own.
            const qsizetype eolLength = (content[i] == '\r' && i + 1 < content.size() && content[i + 1] == '\n') ? 2 : 1;
            line.eol = content.mid(i, eolLength);
            i += eolLength;
        }
        m_lines.append(line);
        start = i;
    }
    m_modified = true;
}

int TArIniFile::findSection(const QString &section) const
{
    for (int i = 0; i < m_lines.size(); ++i) {
        if (isSectionLine(m_lines[i].text) && sameName(sectionName(m_lines[i].text), section))
            return i;
    }
    return -1;
}

int TArIniFile::sectionEnd(int header) const
{
    int i = header + 1;
    while (i < m_lines.size() && !isSectionLine(m_lines[i].text))
        ++i;
    // For the last section this is m_lines.size().
    return i;
}

int TArIniFile::findKey(int header, const QString &key) const
{
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        const QByteArray &t = m_lines[i].text;
        const QByteArray trimmed = trimBlanks(t);
        // A line whose first non-blank character is ";" or "#" is a comment even when it holds
        // "="; lines without "=", or starting with it, are passed over.
        if (trimmed.startsWith(';') || trimmed.startsWith('#'))
            continue;
        const qsizetype eq = t.indexOf('=');
        if (eq > 0 && sameName(trimBlanks(t.left(eq)), key))
            return i;
    }
    return -1;
}

QByteArray TArIniFile::rawValue(int line) const
{
    const QByteArray &t = m_lines[line].text;
    // Takes everything after the first "=" (findKey guarantees one) and strips one quote pair, so
    // "k = \"a b\" " gives "a b".
    QByteArray v = trimBlanks(t.mid(t.indexOf('=') + 1));
    if (isQuotePair(v))
        v = v.mid(1, v.size() - 2);
    return v;
}

bool TArIniFile::hasSection(const QString &section) const
{
    return findSection(section) >= 0;
}

bool TArIniFile::hasKey(const QString &section, const QString &key) const
{
    const int header = findSection(section);
    return header >= 0 && findKey(header, key) >= 0;
}

QString TArIniFile::readString(const QString &section, const QString &key, const QString &defaultValue,
                               NValueKind kind) const
{
    const int header = findSection(section);
    const int line = header < 0 ? -1 : findKey(header, key);
    // A missing section or key gives the default, while a present key with an empty value gives
    // empty text.
    if (line < 0)
        return defaultValue;
    const QByteArray raw = rawValue(line);
    // Inverted bytes are complemented back before decoding, so encoding detection sees the
    // original bytes.
    return decodeText(kind == ivInverted ? InvertChars(raw) : raw);
}

int TArIniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    bool ok = false;
    // The empty default makes toInt fail, so a missing key, an empty value and text such as "12a"
    // all give defaultValue.
    const int value = readString(section, key).trimmed().toInt(&ok);
    return ok ? value : defaultValue;
}

QByteArray TArIniFile::newLineEnding() const
{
    // New lines copy the first ending found, so a file keeps one style; a file with no ending at
    // all gets CR LF.
    for (const Line &l : m_lines) {
        if (!l.eol.isEmpty())
            return l.eol;
    }
    return QByteArrayLiteral("\r\n");
}

void TArIniFile::writeString(const QString &section, const QString &key, const QString &value,
                             NValueKind kind)
{
    const int header = findSection(section);
    const int line = header < 0 ? -1 : findKey(header, key);
    // An unchanged value returns early, leaving m_modified as it was, so save() has nothing to
    // write.
    if (line >= 0 && readString(section, key, {}, kind) == value)
        return;

    // Windows-1252 where it reads back the same, else UTF-8; inverted bytes
    // must still not hold a line break.
    QByteArray stored;
    QByteArray cp;
    // The candidates are tried in order. Inverting can turn a byte into CR, LF or NUL, so the
    // UTF-8 form is still tried when the Windows-1252 one fails that test.
    QList<QByteArray> candidates;
    if (toCp1252(value, &cp) && decodeText(cp) == value)
        candidates.append(cp);
    candidates.append(value.toUtf8());
    for (const QByteArray &c : std::as_const(candidates)) {
        const QByteArray bytes = kind == ivInverted ? InvertChars(c) : c;
        if (fitsOnOneLine(bytes)) {
            stored = protectValue(bytes);
            break;
        }
    }
    // stored can stay null for an empty value, so only a non-empty value that fits no candidate
    // throws; an empty value is written as "key=".
    if (stored.isNull() && !value.isEmpty())
        throw EArError(QStringLiteral("Nilai %1 berisi karakter yang tidak dapat disimpan di %2")
                           .arg(key, m_fileName.isEmpty() ? QStringLiteral("setting.ini") : m_fileName));

    const QByteArray eol = newLineEnding();
    if (line >= 0) {
        QByteArray &t = m_lines[line].text;
        // Everything up to and including "=" stays as it was, so the key's spelling and spacing
        // survive.
        t = t.left(t.indexOf('=') + 1) + stored;
    } else if (header >= 0) {
        // After the last non-blank line of the section.
        int at = sectionEnd(header);
        // Blank lines before the next section stay after the new key; the header bounds the loop,
        // so at - 1 never goes below it.
        while (at - 1 > header && trimBlanks(m_lines[at - 1].text).isEmpty())
            --at;
        // A line without an ending (the file's last line) gets one, so the new key starts a line
        // of its own.
        if (m_lines[at - 1].eol.isEmpty())
            m_lines[at - 1].eol = eol;
        m_lines.insert(at, Line{encodeText(key) + '=' + stored, eol});
    } else {
        // The new section goes at the end of the file, after closing an unterminated last line the
        // same way.
        if (!m_lines.isEmpty() && m_lines.last().eol.isEmpty())
            m_lines.last().eol = eol;
        m_lines.append(Line{'[' + encodeText(section) + ']', eol});
        m_lines.append(Line{encodeText(key) + '=' + stored, eol});
    }
    m_modified = true;
}

void TArIniFile::writeInteger(const QString &section, const QString &key, int value)
{
    const int header = findSection(section);
    if (header >= 0 && findKey(header, key) >= 0) {
        bool ok = false;
        if (readString(section, key).trimmed().toInt(&ok) == value && ok)
            return;
    }
    writeString(section, key, QString::number(value));
}

void TArIniFile::save()
{
    // A missing file is written even when nothing changed. QSaveFile replaces the target only on
    // commit, so a failure leaves the old file as it was.
    if (!m_modified && m_exists)
        return;
    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(content()) < 0 || !file.commit())
        throw EArError(QStringLiteral("File %1 tidak dapat disimpan: %2").arg(m_fileName, file.errorString()));
    m_exists = true;
    m_modified = false;
}

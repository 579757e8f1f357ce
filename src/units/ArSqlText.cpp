/*
 * Turns values into SQL text pieces of type TSqlText: escaped string literals, numbers, quoted
 * dates and times, backtick-quoted names and LIKE patterns. SqlValue chooses among these by a
 * variant's type. The format functions replace %1..%N placeholders with ready pieces in a single
 * scan, so placeholder-like text inside a piece is never replaced again. SqlSatuPerintah and
 * SqlKunciIn assemble larger statements from pieces made here.
 */
#include "ArSqlText.h"

#include "ArDecimal.h"
#include "ArFunctions.h"

#include <QDateTime>
#include <QVariant>

#include <algorithm>

TSqlText SqlStr(const QString &text)
{
    const auto special = [](char16_t c) {
        return c == u'\'' || c == u'\\' || c == 0 || c == u'\n' || c == u'\r' || c == 0x1A;
    };
    // Text without any character that needs escaping is just wrapped in quotes, skipping the loop
    // below.
    if (std::none_of(text.cbegin(), text.cend(), [&](QChar c) { return special(c.unicode()); })) {
        QString out;
        out.reserve(text.size() + 2);
        out += u'\'';
        out += text;
        out += u'\'';
        return TSqlText::Raw(out);
    }
    QString out;
    out.reserve(text.size() + 8);
    out += u'\'';
    for (const QChar c : text) {
        switch (c.unicode()) {
        // A quote is doubled, and the backslash and the control characters get backslash escapes:
        // a'b\c becomes 'a''b\\c'.
        case u'\'': out += QStringLiteral("''"); break;
        case u'\\': out += QStringLiteral("\\\\"); break;
        case 0:     out += QStringLiteral("\\0"); break;
        case u'\n': out += QStringLiteral("\\n"); break;
        case u'\r': out += QStringLiteral("\\r"); break;
        case 0x1A:  out += QStringLiteral("\\Z"); break;
        default:    out += c;
        }
    }
    out += u'\'';
    return TSqlText::Raw(out);
}

TSqlText SqlInt(qint64 value)
{
    return TSqlText::Raw(QString::number(value));
}

TSqlText SqlNum(double value)
{
    return TSqlText::Raw(FloatToSQL(value));
}

TSqlText SqlDec(const TDecimal &value)
{
    return TSqlText::Raw(value.toSql());
}

TSqlText SqlBool(bool value)
{
    return value ? TSqlText("1") : TSqlText("0");
}

TSqlText SqlNull()
{
    return TSqlText("NULL");
}

TSqlText SqlKey(const QVariant &value)
{
    // Any other value is written as an integer through toLongLong; a null or invalid variant is
    // NULL.
    return value.isNull() || !value.isValid() ? SqlNull() : SqlInt(value.toLongLong());
}

namespace {

// Digits written at once: the locale-aware formatting of QDate is many
// times slower, and a save writes a date in every row.
void putDigits(char16_t *&at, int value, int width)
{
    // Digits are written from the right and zero-padded to exactly width: month 3 with width 2
    // gives 03.
    for (int i = width - 1; i >= 0; --i, value /= 10)
        at[i] = char16_t(u'0' + value % 10);
    at += width;
}

void putDate(char16_t *&at, const QDate &d)
{
    putDigits(at, d.year(), 4);
    *at++ = u'-';
    putDigits(at, d.month(), 2);
    *at++ = u'-';
    putDigits(at, d.day(), 2);
}

void putTime(char16_t *&at, const QTime &t)
{
    putDigits(at, t.hour(), 2);
    *at++ = u':';
    putDigits(at, t.minute(), 2);
    *at++ = u':';
    putDigits(at, t.second(), 2);
}

// `width` characters written by `put`, quoted.
template <class Put>
TSqlText quotedDigits(qsizetype width, Put put)
{
    // The text is allocated at its final size, width plus two quotes, and left uninitialized, so
    // put must write exactly width characters: 10 for a date, 19 for a date and time, 8 for a
    // time.
    QString out(width + 2, Qt::Uninitialized);
    char16_t *at = reinterpret_cast<char16_t *>(out.data());
    *at++ = u'\'';
    put(at);
    *at = u'\'';
    return TSqlText::Raw(out);
}

} // namespace

TSqlText SqlDate(const QDate &value)
{
    // CheckSqlDate runs before the validity test, so it sees invalid dates too; an invalid date is
    // then written as NULL.
    CheckSqlDate(value);
    if (!value.isValid())
        return SqlNull();
    return quotedDigits(10, [&](char16_t *&at) { putDate(at, value); });
}

TSqlText SqlDateTime(const QDateTime &value)
{
    CheckSqlDate(value.date());
    if (!value.isValid())
        return SqlNull();
    return quotedDigits(19, [&](char16_t *&at) {
        // Only whole seconds are written; milliseconds are dropped.
        putDate(at, value.date());
        *at++ = u' ';
        putTime(at, value.time());
    });
}

TSqlText SqlTime(const QTime &value)
{
    if (!value.isValid())
        return SqlNull();
    return quotedDigits(8, [&](char16_t *&at) { putTime(at, value); });
}

TSqlText SqlName(const QString &name)
{
    QString quoted = name;
    // Backticks inside a name are doubled: a`b gives `a``b`.
    quoted.replace(u'`', QStringLiteral("``"));
    return TSqlText::Raw(u'`' + quoted + u'`');
}

TSqlText SqlQualifiedName(const QString &schema, const QString &name)
{
    return SqlName(schema) + "." + SqlName(name);
}

TSqlText SqlValue(const QVariant &value)
{
    // Order matters: null first, then a ready TSqlText and a TDecimal by exact type, then built-in
    // types; anything else, a QString included, becomes a quoted string.
    if (value.isNull())
        return SqlNull();
    if (value.metaType() == QMetaType::fromType<TSqlText>())
        return value.value<TSqlText>();
    if (value.metaType() == QMetaType::fromType<TDecimal>())
        return SqlDec(value.value<TDecimal>());
    switch (value.typeId()) {
    case QMetaType::Bool:
        return SqlBool(value.toBool());
    case QMetaType::Int: case QMetaType::Short: case QMetaType::Char: case QMetaType::SChar:
    case QMetaType::Long: case QMetaType::LongLong:
        return SqlInt(value.toLongLong());
    case QMetaType::UInt: case QMetaType::UShort: case QMetaType::UChar:
    case QMetaType::ULong: case QMetaType::ULongLong:
        // Unsigned values go through toULongLong, so values above the qint64 maximum keep their
        // digits.
        return TSqlText::Raw(QString::number(value.toULongLong()));
    case QMetaType::Double: case QMetaType::Float:
        return SqlNum(value.toDouble());
    case QMetaType::QDate:
        return SqlDate(value.toDate());
    case QMetaType::QTime:
        return SqlTime(value.toTime());
    case QMetaType::QDateTime:
        return SqlDateTime(value.toDateTime());
    case QMetaType::QByteArray:
        // Binary data becomes a hex literal with two lowercase hex digits per byte: bytes 0x01
        // 0xFF give X'01ff'.
        return TSqlText::Raw(QStringLiteral("X'") + QString::fromLatin1(value.toByteArray().toHex()) + u'\'');
    default:
        return SqlStr(value.toString());
    }
}

namespace {

// `text` in a LIKE pattern, its own %, _ and escape character escaped.
QString likeLiteral(const QString &text)
{
    QString pattern;
    pattern.reserve(text.size() + 2);
    for (const QChar c : text) {
        // Backslash is the default LIKE escape; SqlStr then doubles it for the string literal, so
        // the prefix 50% gives '50\\%%'.
        if (c == u'%' || c == u'_' || c == u'\\')
            pattern += u'\\';
        pattern += c;
    }
    return pattern;
}

} // namespace

TSqlText SqlLikePrefix(const QString &prefix)
{
    return SqlStr(likeLiteral(prefix) + u'%');
}

TSqlText SqlLikeContains(const QString &text)
{
    return SqlStr(QLatin1Char('%') + likeLiteral(text) + QLatin1Char('%'));
}

TSqlText SqlJoin(std::initializer_list<TSqlText> parts, const TSqlText &separator)
{
    return SqlJoin<std::initializer_list<TSqlText>>(parts, separator);
}

TSqlText SqlSatuPerintah(const QList<TSqlText> &statements)
{
    QList<TSqlText> parts;
    for (const TSqlText &s : statements) {
        if (!s.isEmpty())
            parts.append(s);
    }
    // Empty statements are dropped first; none gives the empty text, one is returned as it is, and
    // two or more are wrapped in a BEGIN NOT ATOMIC ... END block with each statement ending in a
    // semicolon.
    if (parts.size() <= 1)
        return parts.value(0);
    return "BEGIN NOT ATOMIC\n" + SqlJoin(parts, ";\n") + ";\nEND";
}

TSqlText SqlKunciIn(const QList<TSqlText> &columns, const QList<QList<TSqlText>> &rows)
{
    // A single key row is written as equalities, (a=1 AND b=2); more rows use a row constructor,
    // (a, b) IN ((1,2),(3,4)).
    if (rows.size() == 1) {
        QList<TSqlText> equal;
        for (qsizetype i = 0; i < columns.size(); ++i)
            equal.append(SqlFormat("%1=%2", {columns[i], rows.first()[i]}));
        return "(" + SqlJoin(equal, " AND ") + ")";
    }
    QList<TSqlText> values;
    for (const QList<TSqlText> &row : rows)
        values.append("(" + SqlJoin(row, ",") + ")");
    return SqlFormat("(%1) IN (%2)", {SqlJoin(columns, ", "), SqlJoin(values, ",")});
}

namespace {

// Each %1..%N of `in` replaced by its piece, in one pass.
template <class View>
TSqlText formatOnePass(View in, std::initializer_list<TSqlText> pieces)
{
    const TSqlText *args = pieces.begin();
    const qsizetype count = qsizetype(pieces.size());
    const auto isDigit = [&in](qsizetype at) {
        return at < in.size() && in[at].unicode() >= u'0' && in[at].unicode() <= u'9';
    };
    qsizetype length = in.size();
    for (const TSqlText &p : pieces)
        length += p.text().size();
    QString out;
    out.reserve(length);
    qsizetype done = 0;   // in[0, done) is written
    for (qsizetype i = in.indexOf(u'%'); i >= 0; i = in.indexOf(u'%', i)) {
        // A % not followed by a digit stays as text: in "%%1" the first % is kept and %1 is
        // replaced.
        if (!isDigit(i + 1)) {
            ++i;
            continue;
        }
        // The whole number after the %: "%12" names the twelfth piece or none.
        qsizetype end = i + 1;
        qsizetype number = 0;
        for (; isDigit(end); ++end) {
            // Accumulation stops once the number exceeds count, so a long run of digits cannot
            // overflow and still reads as out of range; with three pieces, "%12" is left as
            // written.
            if (number <= count)
                number = number * 10 + (in[end].unicode() - u'0');
        }
        if (number >= 1 && number <= count) {
            out += in.mid(done, i - done);
            out += args[number - 1].text();
            done = end;
        }
        // Scanning resumes in `in` after the number, never inside the inserted piece.
        i = end;
    }
    out += in.mid(done);
    return TSqlText::Raw(out);
}

} // namespace

TSqlText SqlFormatLiteral(const char *syntax, qsizetype size, std::initializer_list<TSqlText> pieces)
{
    // Text beyond ASCII is UTF-8: read as a whole.
    if (std::any_of(syntax, syntax + size, [](char c) { return uchar(c) >= 0x80; }))
        return formatOnePass(QStringView(QString::fromUtf8(syntax, size)), pieces);
    return formatOnePass(QLatin1StringView(syntax, size), pieces);
}

TSqlText SqlFormat(const TSqlText &syntax, std::initializer_list<TSqlText> pieces)
{
    return formatOnePass(QStringView(syntax.text()), pieces);
}

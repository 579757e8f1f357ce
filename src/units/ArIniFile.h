#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// An INI file kept byte for byte: reading parses the lines in place and
// writing changes only the line of a key whose value really changed, so other
// sections, keys, comments, blank lines and line endings stay as they were.
//
// Sections and keys match ignoring letter case; the first occurrence counts.
// Values are trimmed of blanks and of one pair of enclosing quotes on reading.
// Text is stored as Windows-1252 when that round-trips and as UTF-8
// otherwise; on reading, bytes that form valid UTF-8 are taken as UTF-8.
// A UTF-8 byte order mark at the start is passed over and written back.
class TArIniFile
{
public:
    enum NValueKind {
        ivText,      // plain text
        ivInverted,  // every stored byte is the bitwise complement (passwords)
    };

    TArIniFile() = default;
    // Loads the file when it exists.
    explicit TArIniFile(const QString &fileName);

    const QString &fileName() const { return m_fileName; }
    bool exists() const { return m_exists; }
    bool isModified() const { return m_modified; }

    QByteArray content() const;
    void setContent(const QByteArray &content);

    bool hasSection(const QString &section) const;
    bool hasKey(const QString &section, const QString &key) const;

    QString readString(const QString &section, const QString &key, const QString &defaultValue = {},
                       NValueKind kind = ivText) const;
    // Whole decimal numbers (with an optional sign); anything else gives the default.
    int readInteger(const QString &section, const QString &key, int defaultValue) const;

    // Throws EArError when the value cannot be stored on one line.
    void writeString(const QString &section, const QString &key, const QString &value,
                     NValueKind kind = ivText);
    void writeInteger(const QString &section, const QString &key, int value);

    // Writes the file when something changed (atomically). Throws EArError on failure.
    void save();

    static QString decodeText(const QByteArray &bytes);
    static QByteArray encodeText(const QString &text);

private:
    struct Line
    {
        QByteArray text;   // without the line ending
        QByteArray eol;    // "\r\n", "\n", "\r" or empty on the last line
    };

    int findSection(const QString &section) const;          // index of the header line or -1
    int sectionEnd(int header) const;                        // first line after the section
    int findKey(int header, const QString &key) const;       // index of the key's line or -1
    QByteArray rawValue(int line) const;
    QByteArray newLineEnding() const;

    QString m_fileName;
    QList<Line> m_lines;
    bool m_bom = false;
    bool m_exists = false;
    bool m_modified = false;
};

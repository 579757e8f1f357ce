#pragma once

#include <QString>

#include <initializer_list>

class QDate;
class QDateTime;
class QTime;
class QVariant;
class TDecimal;

// A piece of SQL text: syntax written in the code, and values that went in
// once, quoted by their kind. Text from data never becomes a TSqlText by
// itself: it goes through SqlStr, SqlName and the other value functions, and
// a string variable does not convert. A piece that is put into another is
// never read again, so a "%1" or a quote inside a value stays data.
class TSqlText
{
public:
    TSqlText() = default;
    // Syntax from a string literal of the code.
    template <qsizetype N>
    TSqlText(const char (&syntax)[N]) : m_text(QString::fromUtf8(syntax, N - 1)) {}

    // Text that already is SQL as a whole: a script, a statement read from a
    // layout, a statement the caller composed from other TSqlText pieces.
    static TSqlText Raw(const QString &sql) { TSqlText t; t.m_text = sql; return t; }

    const QString &text() const { return m_text; }
    bool isEmpty() const { return m_text.isEmpty(); }

    TSqlText &operator+=(const TSqlText &other) { m_text += other.m_text; return *this; }
    friend TSqlText operator+(TSqlText a, const TSqlText &b) { a += b; return a; }
    friend bool operator==(const TSqlText &a, const TSqlText &b) { return a.m_text == b.m_text; }

private:
    QString m_text;
};

// Values, each written once in its SQL form.
TSqlText SqlStr(const QString &text);            // 'text', escaped
TSqlText SqlInt(qint64 value);
TSqlText SqlNum(double value);                   // never an exponent; NaN throws
TSqlText SqlDec(const TDecimal &value);
TSqlText SqlBool(bool value);                    // 1 or 0
// Dates outside the years 1000 to 9999 throw EArError (CheckSqlDate).
TSqlText SqlDate(const QDate &value);            // 'yyyy-MM-dd', NULL when invalid
TSqlText SqlDateTime(const QDateTime &value);    // 'yyyy-MM-dd HH:mm:ss', NULL when invalid
TSqlText SqlTime(const QTime &value);            // 'HH:mm:ss', NULL when invalid
TSqlText SqlNull();
// A record id that may be missing: NULL when the value is Null or invalid.
TSqlText SqlKey(const QVariant &value);
// An identifier in backticks (a backtick in it doubled). A dotted name is
// quoted part by part only with SqlQualifiedName.
TSqlText SqlName(const QString &name);
TSqlText SqlQualifiedName(const QString &schema, const QString &name);
// A value by its type: null → NULL, text → quoted, numbers and decimals
// bare, dates and times quoted, binary data as X'..'.
TSqlText SqlValue(const QVariant &value);
// The text of a LIKE pattern that matches text beginning with `prefix`,
// with its own % and _ escaped.
TSqlText SqlLikePrefix(const QString &prefix);
// The same for text that holds `text` anywhere.
TSqlText SqlLikeContains(const QString &text);

// The pieces joined by a separator of syntax.
TSqlText SqlJoin(std::initializer_list<TSqlText> parts, const TSqlText &separator);
// The non-empty statements as one: alone, or in a compound statement
// (empty when there are none). A cluster that aborts the transaction stops
// a compound statement midway, where the rest of a packet of statements
// would run on outside the transaction and commit by itself.
TSqlText SqlSatuPerintah(const QList<TSqlText> &statements);
// Rows by their key columns: "(a, b) IN ((x, y), ...)", or equalities for a
// single row, which the server would otherwise read in an UPDATE by
// scanning the whole index.
TSqlText SqlKunciIn(const QList<TSqlText> &columns, const QList<QList<TSqlText>> &rows);
template <typename List>
TSqlText SqlJoin(const List &parts, const TSqlText &separator)
{
    qsizetype length = 0;
    for (const TSqlText &p : parts)
        length += p.text().size() + separator.text().size();
    QString out;
    out.reserve(length);
    bool first = true;
    for (const TSqlText &p : parts) {
        if (!first)
            out += separator.text();
        out += p.text();
        first = false;
    }
    return TSqlText::Raw(out);
}

// The template with each %1..%N replaced by its piece, in one pass: what a
// piece holds is not read for markers again. A % that is not followed by
// the number of a piece stays as it is; the number is all its digits.
TSqlText SqlFormat(const TSqlText &syntax, std::initializer_list<TSqlText> pieces);
// The same for a template written in the code, read where it stands.
TSqlText SqlFormatLiteral(const char *syntax, qsizetype size, std::initializer_list<TSqlText> pieces);
template <qsizetype N>
TSqlText SqlFormat(const char (&syntax)[N], std::initializer_list<TSqlText> pieces)
{
    return SqlFormatLiteral(syntax, N - 1, pieces);
}

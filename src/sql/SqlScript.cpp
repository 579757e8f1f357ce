/*
 * Splits SQL scripts into statements and runs them, turning server refusals into ESqlScriptError.
 * Splitter walks the text one character at a time. It marks a statement's start at its first
 * character outside blanks and comments and cuts at each delimiter. Quotes and comments are
 * skipped whole, so a delimiter inside them never cuts. RunSqlScript sends the statements through
 * one query in order and stops at the first refusal.
 */
#include "SqlScript.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

class Splitter
{
public:
    // m_text is a reference, so the script must outlive the Splitter. SplitSqlScript meets this
    // because the Splitter lives only until run returns.
    Splitter(const QString &script, const QString &delimiter)
        : m_text(script), m_delimiter(delimiter) {}

    QList<TSqlStatement> run()
    {
        const qsizetype n = m_text.size();
        while (m_pos < n) {
            const QChar c = m_text.at(m_pos);
            // DELIMITER is recognised only while no statement is open, that is, between
            // statements.
            if (m_start < 0 && takeDelimiterCommand())
                continue;
            // An empty delimiter never cuts, so the whole script becomes one statement. The check
            // is made only here, so a delimiter inside quotes or comments is never seen.
            if (!m_delimiter.isEmpty() && QStringView(m_text).sliced(m_pos).startsWith(m_delimiter)) {
                flush(m_pos);
                m_pos += m_delimiter.size();
                continue;
            }
            if (c.isSpace()) {
                advance();
                continue;
            }
            // A comment before a statement is dropped because begin() is not called. Inside a
            // statement it stays, because flush() takes the whole range.
            if (c == u'#' || startsLineComment()) {
                skipToEndOfLine();
                continue;
            }
            if (c == u'/' && peek(1) == u'*') {
                // /*! ... */ and /*M! ... */ are run by the server: statement text.
                const bool executable = peek(2) == u'!' || (peek(2) == u'M' && peek(3) == u'!');
                if (executable)
                    begin();
                // An unclosed comment runs to the end of the script.
                skipBlockComment();
                continue;
            }
            begin();
            if (c == u'\'' || c == u'"' || c == u'`')
                skipQuoted(c);
            else
                advance();
        }
        // The last statement needs no closing delimiter.
        flush(n);
        return m_statements;
    }

private:
    QChar peek(qsizetype ahead) const
    {
        const qsizetype at = m_pos + ahead;
        // Past the end a null QChar is returned, which matches no character tested.
        return at < m_text.size() ? m_text.at(at) : QChar();
    }

    void advance()
    {
        // m_line counts from 1 and gives each statement its starting line.
        if (m_text.at(m_pos) == u'\n')
            ++m_line;
        ++m_pos;
    }

    void begin()
    {
        if (m_start < 0) {
            m_start = m_pos;
            m_startLine = m_line;
        }
    }

    void flush(qsizetype end)
    {
        if (m_start >= 0) {
            // Surrounding blanks are trimmed, and a statement that is empty after trimming is left
            // out.
            const QString sql = m_text.mid(m_start, end - m_start).trimmed();
            if (!sql.isEmpty())
                m_statements.append({sql, m_startLine});
        }
        m_start = -1;
    }

    // "--" starts a comment only when a blank, a control character or the
    // end follows it; "1--1" is arithmetic.
    bool startsLineComment() const
    {
        if (m_text.at(m_pos) != u'-' || peek(1) != u'-')
            return false;
        const QChar after = peek(2);
        // The check below 0x20 also catches control characters that isSpace() does not count.
        return after.isNull() || after.isSpace() || after.unicode() < 0x20;
    }

    void skipToEndOfLine()
    {
        // The newline is left for advance(), which counts the line.
        while (m_pos < m_text.size() && m_text.at(m_pos) != u'\n')
            ++m_pos;
    }

    void skipBlockComment()
    {
        m_pos += 2;
        while (m_pos < m_text.size()) {
            if (m_text.at(m_pos) == u'*' && peek(1) == u'/') {
                m_pos += 2;
                return;
            }
            advance();
        }
    }

    // Backslash escapes hold in '...' and "..." only; a doubled quote is
    // simply a closed and reopened quote.
    void skipQuoted(QChar quote)
    {
        // Backticks take no escapes.
        const bool escapes = quote != u'`';
        advance();
        while (m_pos < m_text.size()) {
            const QChar c = m_text.at(m_pos);
            // A backslash consumes the next character, so \' does not close the quote. A backslash
            // as the last character is an ordinary character.
            if (escapes && c == u'\\' && m_pos + 1 < m_text.size()) {
                advance();
                advance();
                continue;
            }
            advance();
            // In 'it''s', the second quote closes and the third reopens through another call from
            // run().
            if (c == quote)
                return;
        }
    }

    // "DELIMITER x" in front of a statement switches the delimiter; the rest
    // of its line is ignored.
    bool takeDelimiterCommand()
    {
        static const QString keyword = QStringLiteral("delimiter");
        const QStringView rest = QStringView(m_text).sliced(m_pos);
        if (!rest.startsWith(keyword, Qt::CaseInsensitive))
            return false;
        qsizetype at = keyword.size();
        // The keyword must be followed by a space or tab, so "DELIMITER" at the end of a line or
        // "delimiterx" is ordinary text.
        if (at >= rest.size() || (rest.at(at) != u' ' && rest.at(at) != u'\t'))
            return false;
        while (at < rest.size() && (rest.at(at) == u' ' || rest.at(at) == u'\t'))
            ++at;
        const qsizetype tokenStart = at;
        // The new delimiter runs to the next blank. "DELIMITER $$ x" gives "$$", and the rest of
        // the line is skipped.
        while (at < rest.size() && !rest.at(at).isSpace())
            ++at;
        if (at == tokenStart)
            return false;
        m_delimiter = rest.sliced(tokenStart, at - tokenStart).toString();
        m_pos += at;
        skipToEndOfLine();
        return true;
    }

    const QString &m_text;
    QString m_delimiter;
    qsizetype m_pos = 0;
    int m_line = 1;
    qsizetype m_start = -1;
    int m_startLine = 0;
    QList<TSqlStatement> m_statements;
};

} // namespace

QList<TSqlStatement> SplitSqlScript(const QString &script, const QString &delimiter)
{
    return Splitter(script, delimiter).run();
}

// The base class gets the full message and the statement text. The server's own message and the
// statement are kept separately for callers.
ESqlScriptError::ESqlScriptError(const QString &serverMessage, int errorCode,
                                 const TSqlStatement &statement)
    : EDatabaseError(errorCode, QStringLiteral("Pesan kesalahan : ") + serverMessage + u'\n' + statement.sql,
                     statement.sql)
    , m_serverMessage(serverMessage)
    , m_statement(statement)
{
}

ESqlScriptError ESqlScriptError::fromQuery(const QSqlQuery &query, const TSqlStatement &statement)
{
    const QSqlError error = query.lastError();
    // The server's text is preferred; the driver's combined text is used only when the server gave
    // none.
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    // A native code that is not a number becomes 0.
    return ESqlScriptError(text, error.nativeErrorCode().toInt(), statement);
}

int RunSqlScript(const QSqlDatabase &db, const QString &script, const QString &delimiter, const TStatementTick &tick)
{
    QSqlQuery query(db);
    int count = 0;
    for (const TSqlStatement &statement : SplitSqlScript(script, delimiter)) {
        if (!query.exec(statement.sql))
            throw ESqlScriptError::fromQuery(query, statement);
        // The result is released before the query is reused.
        query.finish();
        ++count;
        // The tick runs only after a statement succeeded.
        if (tick)
            tick();
    }
    return count;
}

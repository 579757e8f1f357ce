#pragma once

#include "ArDBError.h"

#include <QList>
#include <QString>

#include <functional>

class QSqlDatabase;
class QSqlQuery;

struct TSqlStatement
{
    QString sql;
    int line = 0; // line of the script where the statement starts, from 1
};

// Splits a script at the delimiter (";", "$$" or any text without blanks).
// Quoted text ('...', "..." with backslash escapes, `...`) and comments
// (-- , #, /* */) never end a statement. A "DELIMITER x" line between
// statements switches the delimiter, as in the command-line client.
// Comments in front of a statement are left out; executable comments
// (/*! ... */) are kept as statement text.
QList<TSqlStatement> SplitSqlScript(const QString &script,
                                    const QString &delimiter = QStringLiteral(";"));

// A statement of a script that the server refused: a database error with
// the server's code. The message is "Pesan kesalahan : " + the server's
// message + line break + the statement.
class ESqlScriptError : public EDatabaseError
{
public:
    ESqlScriptError(const QString &serverMessage, int errorCode, const TSqlStatement &statement);
    // The refusal of the statement that the query has just run.
    static ESqlScriptError fromQuery(const QSqlQuery &query, const TSqlStatement &statement);

    const QString &serverMessage() const noexcept { return m_serverMessage; }
    int errorCode() const noexcept { return code(); }
    const TSqlStatement &statement() const noexcept { return m_statement; }

private:
    QString m_serverMessage;
    TSqlStatement m_statement;
};

// Called after each statement that ran, so that a window can repaint during
// a long script. May be empty.
using TStatementTick = std::function<void()>;

// Runs the statements of the script one by one on the connection and returns
// how many ran. Stops at the first refused statement with ESqlScriptError;
// what ran before it stays.
int RunSqlScript(const QSqlDatabase &db, const QString &script,
                 const QString &delimiter = QStringLiteral(";"), const TStatementTick &tick = {});

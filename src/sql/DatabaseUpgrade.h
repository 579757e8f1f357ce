#pragma once

#include "DatabaseScripts.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

class QSqlDatabase;

// Where progress goes: with line -1 the text becomes a new status line,
// otherwise it is appended after a blank to that line. Returns the line's
// index. May be empty.
using TStatusFunc = std::function<int(const QString &text, int line)>;

inline int StatusLine(const TStatusFunc &status, const QString &text, int line = -1)
{
    return status ? status(text, line) : -1;
}

// A queued upgrade statement that the server refused for another reason than
// that its object already exists or does not exist.
struct TUpgradeFailure
{
    QDate step; // invalid for the statements that make the version row
    TSqlStatement statement;
    int errorCode = 0;
    QString message;
};

struct TUpgradeResult
{
    QDateTime lastUpdate;  // the version row's date before the run; invalid when it had none
    QDate version;         // the date written to the version row; invalid when it was left alone
    int queued = 0;        // statements queued
    QList<TUpgradeFailure> failures;
};

// The statements an upgrade run is to send, in order, each with its step.
class TUpgradeQueue
{
public:
    struct TEntry
    {
        QDate step;
        TSqlStatement statement;
    };

    void AddUpgradeSQL(const QString &sql, const QDate &step = QDate(), int line = 0);
    const QList<TEntry> &entries() const { return m_entries; }

private:
    QList<TEntry> m_entries;
};

// Brings the connection's current database up to the newest of the steps:
// reads the version row (applog row 1), queues the statements of every step
// dated after it, sends them one by one and moves the version row to the
// last step whose statements all ran. A statement refused because what it
// adds is there already, or what it changes is not there, is passed over;
// any other refusal is kept in the result (and given to status) and holds
// the version row before its step, so that the next run tries it again.
// Table changes run under a lax SQL mode, so that old rows are converted as
// they always were; routines are created under the connection's own mode,
// which is restored afterwards. Throws ESqlScriptError when the version row
// cannot be written or the connection is lost.
TUpgradeResult RunUpgrade(const QSqlDatabase &db, const TStatusFunc &status = {},
                          const QList<TUpgradeStep> &steps = UpgradeSteps(), const TStatementTick &tick = {});

// Makes again the program's routines that the connection's database lacks
// (a restore cut off while they were exchanged leaves some out) and returns
// their names; the refused ones go to `refused` with the server's message.
// Throws ESqlScriptError when the connection is lost.
QStringList CreateMissingRoutines(const QSqlDatabase &db, QStringList *refused = nullptr);

// RunUpgrade with the program's steps; refused statements are also shown as
// one warning. Then the missing routines are made again, and they and the
// copies of old data that a cut-off restore kept are named in a warning.
TUpgradeResult UpgradeDatabase(const QSqlDatabase &db, const TStatusFunc &status = {});

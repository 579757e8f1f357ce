#pragma once

#include "ArErrors.h"

#include <QPointer>
#include <QString>
#include <exception>
#include <functional>

class QObject;
class QSqlError;
class TArConnection;

// A failed database call: the server's (or client library's) error code and
// message, the statement and the connection it ran on.
class EDatabaseError : public EArError
{
public:
    EDatabaseError(int code, const QString &message, const QString &sql = {},
                   TArConnection *connection = nullptr);
    static EDatabaseError fromSqlError(const QSqlError &error, const QString &sql,
                                       TArConnection *connection);
    // An UPDATE that found its row no more: changed or deleted on another workstation.
    static EDatabaseError rowGone(const QString &sql, TArConnection *connection);

    int code() const noexcept { return m_code; }
    const QString &sql() const noexcept { return m_sql; }
    TArConnection *connection() const;

    // The connection to the server is gone (killed, timed out, server down).
    bool isLostConnection() const noexcept { return IsLostConnectionCode(m_code); }
    static bool IsLostConnectionCode(int code);
    // Another transaction held what this one needed: a deadlock (1213) or a
    // lock wait time-out (1205). Running the save again can succeed.
    bool isLockConflict() const noexcept { return m_code == 1213 || m_code == 1205; }
    // No server could be reached: refused (2002, 2003), unknown host (2005).
    bool isNoServer() const noexcept { return IsNoServerCode(m_code); }
    static bool IsNoServerCode(int code);
    // The server is a cluster node out of the primary component: it refused
    // the statement (1047) or its COMMIT, which then did not happen (1180
    // naming the primary component).
    bool isOutOfCluster() const;

    // Set when the connection was lost while a COMMIT was on its way: the
    // server may or may not have committed.
    bool commitUncertain() const noexcept { return m_commitUncertain; }
    void setCommitUncertain(bool uncertain) { m_commitUncertain = uncertain; }

    // Set by a save whose document number another workstation took first
    // (a duplicate key on the number): like a lock conflict, running the
    // save again takes the next number.
    bool runAgain() const noexcept { return m_runAgain || isLockConflict(); }
    void setRunAgain(bool again) { m_runAgain = again; }

    // Set by the save whose rollback closed the session, and with it the
    // lines in entry (temporary tables): the user is told with this error.
    bool linesLost() const noexcept { return m_linesLost; }
    void setLinesLost(bool lost) { m_linesLost = lost; }

private:
    int m_code;
    QString m_sql;
    QPointer<QObject> m_connection;
    bool m_commitUncertain = false;
    bool m_runAgain = false;
    bool m_linesLost = false;
};

// "The unsaved lines are gone": told with the failure that lost them.
QString LinesLostText();

// The caption of the field a duplicate-key error (1062) is about, as the
// window of the sender shows it; empty when it cannot be told. Installed by
// the data-aware controls.
using TDuplicateCaption = std::function<QString(QObject *sender, const EDatabaseError &error)>;
void SetDuplicateCaption(TDuplicateCaption caption);

// Shows the fixed message of a database error by its code as a warning and
// returns true; an interrupted statement (1317) on a connection that still
// answers is told as stopped, not as a lost connection; returns false
// (showing nothing) for any other exception. A duplicate key adds a line
// "Kolom : " with the caption of its field.
// After a lost connection the connection is opened again: a dataset sender
// is reopened silently; any other sender (a window saving, none) is always
// told that the work was not saved.
bool HandleDBError(QObject *sender, const std::exception &error);

// Opens a lost connection again. Silent unless work in progress went with
// the old session (temporary tables of entry windows): then the user is told
// that the unsaved lines are gone. Returns whether it is connected.
bool Reconnect(TArConnection *connection);

// HandleDBError, or the error's own message as a warning. A silent abort
// shows nothing.
void ShowDBError(QObject *sender, const std::exception &error);
void ShowDBError(QObject *sender, std::exception_ptr error);

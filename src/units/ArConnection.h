#pragma once

#include "ArSqlText.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

class EDatabaseError;
class QSqlDatabase;
class QSqlQuery;

// One MySQL connection with its settings, the session set-up after every
// open, transactions and the reconnect after a lost connection. Every
// statement error is thrown as EDatabaseError.
class TArConnection : public QObject
{
    Q_OBJECT

public:
    explicit TArConnection(QObject *parent = nullptr);
    ~TArConnection() override;

    QString hostName() const { return m_host; }
    void setHostName(const QString &host) { m_host = host; }
    int port() const { return m_port; }
    void setPort(int port) { m_port = port; }
    QString userName() const { return m_user; }
    void setUserName(const QString &user) { m_user = user; }
    QString password() const { return m_password; }
    void setPassword(const QString &password) { m_password = password; }
    QString databaseName() const { return m_database; }
    void setDatabaseName(const QString &database) { m_database = database; }

    // Runs after the session set-up of every open; an exception from it
    // fails the open.
    void setAfterConnect(std::function<void(TArConnection &)> handler) { m_afterConnect = std::move(handler); }

    // Tests: runs before every statement is sent (fault injection).
    void setBeforeStatement(std::function<void(const QString &)> hook) { m_beforeStatement = std::move(hook); }

    // Opens (closing first) and sets the session up. Throws EDatabaseError.
    bool connect();
    void disconnect();
    // Open and not known to be lost (or closed to end a transaction and
    // opened again before the next statement, see rollback()).
    bool isConnected() const;
    // Asks the server; false when it does not answer.
    bool ping();
    // Opens again after a lost connection; false when that fails. Temporary
    // tables of the old session are gone: see takeLostTemporaryTables().
    bool reconnect();
    // Temporary tables that existed when the connection was last reopened
    // after a loss; the list is emptied by this call.
    QStringList takeLostTemporaryTables();

    // Runs a statement (or several separated by ";"), consuming every result.
    // Returns the rows affected by the last one. Throws EDatabaseError.
    int exec(const QString &sql, qint64 *insertId = nullptr);
    int exec(const TSqlText &sql, qint64 *insertId = nullptr) { return exec(sql.text(), insertId); }
    // Runs one statement whose "?" placeholders take the values in order, so
    // binary data and text never become SQL. Throws EDatabaseError.
    int execBound(const QString &sql, const QVariantList &values);
    // Runs a query and returns it positioned before its first row.
    QSqlQuery query(const QString &sql);
    QSqlQuery query(const TSqlText &sql);
    // Reads past the remaining results of a query (a CALL sends several)
    // and throws the error of any of them.
    void finish(QSqlQuery &query, const QString &sql);
    // Moves a query of several statements to its next statement's result
    // and throws that statement's error.
    void nextResult(QSqlQuery &query, const QString &sql);
    // A single SELECT that takes the held writes along: they run ahead of it
    // in the same compound statement, in one round trip. The caller reads
    // its rows, then calls finish().
    QSqlQuery queryAfterHeld(const QString &sql);
    // Inside a transaction, a write whose outcome the caller does not read
    // is held back and goes to the server with the transaction's next
    // statement (any exec or query, the COMMIT): the held writes, in their
    // order, as one compound statement ahead of it, so that several cost
    // one round trip. The error of a held write is thrown by the statement
    // that sends it; a rollback drops them. With rows >= 0 the write must
    // change that many rows, or the save fails with EArError(failure).
    // Outside a transaction it runs at once.
    void execLater(const TSqlText &sql, int rows = -1, const QString &failure = {});
    // A condition checked with the held writes, in their order. When it does
    // not hold, the save fails as a lock conflict (1213) with `failure` as
    // its message, so that RunTransaction runs it again.
    void checkLater(const TSqlText &condition, const QString &failure);

    // Transactions. Switching auto-commit on commits an open transaction.
    bool autoCommit() const { return m_autoCommit; }
    void setAutoCommit(bool on);
    bool inTransaction() const { return m_inTransaction; }
    // START TRANSACTION goes to the server with the transaction's first
    // statement, in the same round trip. Refused (EArError) while a
    // transaction is open: START TRANSACTION would commit it.
    void startTransaction();
    // A lost connection during COMMIT throws an error marked commitUncertain().
    // Held writes go with the COMMIT, in one compound statement; when that
    // fails otherwise, the transaction is left for the caller's rollback.
    void commit();
    // The text a commit sends: a COMMIT alone, or held writes ending with it.
    static bool endsWithCommit(const QString &sql);
    // A ROLLBACK that fails on a session still up (refused by a cluster node
    // cut off from the others: 1047) leaves the transaction open on the
    // server, where the next START TRANSACTION would commit it: the session
    // is closed, which rolls it back, and opened again at once or, failing
    // that, before the next statement. Its temporary tables are gone (see
    // takeLostTemporaryTables()). The ROLLBACK's error is thrown.
    void rollback();

    // Row locks taken in the open transaction, under a key of the caller's
    // choosing, so that a lock already held is not asked for again. Noted
    // only inside a transaction; forgotten when it ends.
    bool holdsLock(const QString &key) const { return m_locks.contains(key); }
    void noteLock(const QString &key);

    // Document numbers the running save drew: a duplicate key on one of them
    // runs the save again (RunTransaction).
    QStringList &drawnNumbers() { return m_drawnNumbers; }
    // On a cluster node, outside a transaction: waits until this node has
    // applied what every node committed so far, so that the next read sees
    // it (the other node's save that won a conflict, its number among it).
    // Nothing on a single server. Throws EDatabaseError.
    void catchUpWithCluster();
    // The server said it is a cluster node that left the others (1047, or
    // 1180 at a COMMIT) and has not run a statement since: while it stays
    // out (its stop ends in a lost connection, then a refused one) that is
    // what a failure is told as.
    bool outOfCluster() const { return m_outOfCluster; }

    // Texts sent to the server so far (a text of several statements once).
    qint64 roundTrips() const { return m_roundTrips; }

    QSqlDatabase database() const;
    const QString &connectionName() const { return m_connectionName; }

Q_SIGNALS:
    void connectedChanged(bool connected);
    // The connection was lost and is open again.
    void reconnected();

private:
    [[noreturn]] void fail(const QSqlQuery &query, const QString &sql);
    void noteStatement(const QString &sql);
    void markLost();
    void ensureOpen(const QString &sql) const;
    // Sends the held writes now.
    void sendLater();
    // Out of any transaction: nothing held, no START waiting, no locks noted.
    void endTransaction();
    // Opens the session closed by rollback() again; throws when that fails.
    void reopenIfClosed();
    // Sends held writes, then `sql` (with START TRANSACTION when it waits);
    // the query stands at the statement's own result. With `withHeld`, the
    // held writes and `sql` go as one compound statement.
    QSqlQuery send(const QString &sql, bool withHeld = false);

    struct THeld
    {
        QString sql;
        int rows;
        QString failure;
        bool compound = false; // valid inside a compound statement only
    };
    // The held writes as one compound statement, `tail` before its END.
    static QString heldBlock(const QList<THeld> &held, const QString &tail);
    // The failure of the held write whose row count a compound statement's
    // error says was not met, or nothing.
    static std::optional<QString> heldFailure(const QList<THeld> &held, const EDatabaseError &error);
    // A single write that goes alone as before (its error names it).
    static bool alone(const QList<THeld> &held);

    QString m_connectionName;
    QString m_host = QStringLiteral("localhost");
    int m_port = 3306;
    QString m_user;
    QString m_password;
    QString m_database;
    std::function<void(TArConnection &)> m_afterConnect;
    std::function<void(const QString &)> m_beforeStatement;
    bool m_lost = false;
    bool m_reopen = false;   // closed by rollback(), to be opened again
    bool m_autoCommit = true;
    bool m_inTransaction = false;
    QSet<QString> m_temporaryTables;
    QSet<QString> m_locks;
    QStringList m_drawnNumbers;
    std::optional<bool> m_clusterNode;   // asked once per session
    bool m_outOfCluster = false;
    QStringList m_lostTemporaryTables;
    QList<THeld> m_held;
    bool m_startHeld = false;
    qint64 m_roundTrips = 0;
};

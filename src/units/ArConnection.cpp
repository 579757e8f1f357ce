/*
 * Wraps one named Qt MySQL connection. connect() opens it and runs the session set-up. Every
 * statement then goes through send(), which reopens a session that rollback() closed, flushes or
 * bundles the held writes, puts a waiting START TRANSACTION in front and turns any driver error
 * into EDatabaseError through fail(). Inside a transaction, execLater() and checkLater() queue
 * writes in m_held, and the next exec, query or commit sends them, either alone or wrapped by
 * heldBlock() into one BEGIN NOT ATOMIC block. The flags m_lost, m_reopen, m_inTransaction and
 * m_startHeld are shared by all of these, and endTransaction() and connect() reset them.
 */
#include "ArConnection.h"

#include "ArDBError.h"
#include "ArSession.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>
#include <utility>

namespace {

// Numbers the instances so that each one registers a distinct Qt connection name. It is atomic so
// that instances built on different threads still get different numbers.
std::atomic_int g_connectionCount{0};

// Captures the table name of CREATE [OR REPLACE] TEMPORARY TABLE [IF NOT EXISTS], without
// backticks. The static is built once, on first use.
const QRegularExpression &createTemporaryRe()
{
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*CREATE\s+(?:OR\s+REPLACE\s+)?TEMPORARY\s+TABLE\s+(?:IF\s+NOT\s+EXISTS\s+)?`?([\w$]+)`?)"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

// Captures the raw name list of a DROP TABLE(S). The names may still carry backticks and spaces,
// which noteStatement strips. A plain DROP TABLE matches too, so "DROP TABLE t" also forgets a
// temporary "t".
const QRegularExpression &dropTableRe()
{
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*DROP\s+(?:TEMPORARY\s+)?TABLES?\s+(?:IF\s+EXISTS\s+)?([\w$`,\s]+))"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

} // namespace

TArConnection::TArConnection(QObject *parent)
    : QObject(parent)
    , m_connectionName(QStringLiteral("kalvonte_%1").arg(++g_connectionCount))
{
    // Only registers the driver; nothing opens until connect(). Without the QMYSQL plugin the
    // handle is invalid, and connect() reports that as 2003.
    QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_connectionName);
}

TArConnection::~TArConnection()
{
    {
        // The inner scope releases this handle before removeDatabase, which expects no live copies
        // of the connection.
        QSqlDatabase db = database();
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

QSqlDatabase TArConnection::database() const
{
    // With open=false the handle comes back as it is, so a closed connection stays closed until
    // connect().
    return QSqlDatabase::database(m_connectionName, false);
}

bool TArConnection::connect()
{
    // Cleared first, so that the exec calls below do not make reopenIfClosed() enter connect()
    // again.
    m_reopen = false;
    disconnect();
    // A new session may sit on a different server, so catchUpWithCluster() asks again.
    m_clusterNode.reset();
    QSqlDatabase db = database();
    if (!db.isValid())
        throw EDatabaseError(2003, QStringLiteral("Driver database MySQL (QMYSQL) tidak tersedia"), {}, this);
    // "localhost" would make the client library use a Unix socket.
    db.setHostName(m_host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0
                       ? QStringLiteral("127.0.0.1") : m_host);
    db.setPort(m_port);
    db.setUserName(m_user);
    db.setPassword(m_password);
    db.setDatabaseName(m_database);
    db.setConnectOptions(ConnectOptions());
    db.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!db.open())
        throw EDatabaseError::fromSqlError(db.lastError(), {}, this);
    // A fresh session has no transaction and no temporary tables.
    m_lost = false;
    m_autoCommit = true;
    endTransaction();
    m_temporaryTables.clear();
    // A node out of its cluster still takes a session's settings.
    const bool out = m_outOfCluster;
    try {
        for (const QString &sql : SessionSetupStatements())
            exec(sql);
        if (m_afterConnect)
            m_afterConnect(*this);
        m_outOfCluster = out;
    } catch (...) {
        // Closing the handle makes isConnected() false, so a half-configured session is not
        // reported as usable.
        db.close();
        throw;
    }
    Q_EMIT connectedChanged(true);
    return isConnected();
}

void TArConnection::disconnect()
{
    QSqlDatabase db = database();
    // Captured before close, so connectedChanged(false) fires only when a session really ended;
    // repeated calls stay silent.
    const bool wasOpen = db.isOpen();
    db.close();
    endTransaction();
    m_autoCommit = true;
    m_temporaryTables.clear();
    if (wasOpen)
        Q_EMIT connectedChanged(false);
}

bool TArConnection::isConnected() const
{
    // A session that rollback() closed counts as connected, because the next statement reopens it.
    // m_lost makes an open handle count as down after a lost-connection error.
    return m_reopen || (!m_lost && database().isOpen());
}

bool TArConnection::ping()
{
    if (!m_reopen && !database().isOpen())
        return false;
    // send() clears the flag on success, so it is restored: a successful ping leaves the
    // out-of-cluster state as it was.
    const bool out = m_outOfCluster;
    try {
        exec(QStringLiteral("DO 1"));
    } catch (const EDatabaseError &) {
        return false;
    }
    m_outOfCluster = out;
    return true;
}

bool TArConnection::reconnect()
{
    // Copied before connect(), which empties m_temporaryTables.
    const QStringList lost(m_temporaryTables.cbegin(), m_temporaryTables.cend());
    try {
        connect();
    } catch (const EDatabaseError &) {
        m_lost = true;
        // Only a non-empty list replaces the stored one, so tables from an earlier loss that were
        // never taken are kept.
        if (!lost.isEmpty())
            m_lostTemporaryTables = lost;
        return false;
    }
    if (!lost.isEmpty())
        m_lostTemporaryTables = lost;
    Q_EMIT reconnected();
    return true;
}

QStringList TArConnection::takeLostTemporaryTables()
{
    return std::exchange(m_lostTemporaryTables, {});
}

void TArConnection::markLost()
{
    // Read before m_lost is set, because isConnected() reads m_lost; the signal fires only on the
    // change.
    const bool was = isConnected();
    m_lost = true;
    endTransaction();
    m_autoCommit = true;
    if (was)
        Q_EMIT connectedChanged(false);
}

void TArConnection::fail(const QSqlQuery &query, const QString &sql)
{
    EDatabaseError error = EDatabaseError::fromSqlError(query.lastError(), sql, this);
    // An out-of-cluster error sets the flag. Any other error, except a lost connection or a
    // no-server code, clears it. Those two leave it unchanged.
    if (error.isOutOfCluster())
        m_outOfCluster = true;
    else if (!error.isLostConnection() && !EDatabaseError::IsNoServerCode(error.code()))
        m_outOfCluster = false;
    // An interrupted statement (1317, KILL QUERY) leaves the session and its
    // open transaction in place: the transaction must still be rolled back
    // and auto-commit switched on again, so the state is kept. A session
    // that did go down fails the next statement.
    if (error.isLostConnection() && error.code() != 1317)
        markLost();
    throw error;
}

void TArConnection::ensureOpen(const QString &sql) const
{
    // The hook runs before the open check, so a test can make any statement fail, even on an open
    // session.
    if (m_beforeStatement)
        m_beforeStatement(sql);
    if (!database().isOpen())
        throw EDatabaseError(2006, QStringLiteral("Tidak terhubung ke database"), sql,
                             const_cast<TArConnection *>(this));
}

void TArConnection::noteStatement(const QString &sql)
{
    // Runs only after exec() succeeded. Texts sent by query() or execBound() are not tracked.
    const QRegularExpressionMatch created = createTemporaryRe().match(sql);
    if (created.hasMatch()) {
        // Lower-cased so that a create and a later drop match whatever their case: "CREATE
        // TEMPORARY TABLE `TmpX`" stores "tmpx".
        m_temporaryTables.insert(created.captured(1).toLower());
        return;
    }
    const QRegularExpressionMatch dropped = dropTableRe().match(sql);
    if (dropped.hasMatch()) {
        const QStringList names = dropped.captured(1).split(u',');
        // Taken by value so that remove and trimmed work on a copy: " `a`, b" gives "a" and "b".
        for (QString name : names)
            m_temporaryTables.remove(name.remove(u'`').trimmed().toLower());
    }
}

int TArConnection::exec(const QString &sql, qint64 *insertId)
{
    QSqlQuery q = send(sql);
    // Kept from the first result and replaced by each later non-SELECT result, so the count is the
    // last write's. The insert id is always the first statement's.
    int rows = q.numRowsAffected();
    if (insertId)
        *insertId = q.lastInsertId().toLongLong();
    // Later statements of a multi-statement text report their errors here.
    while (q.nextResult()) {
        if (!q.isSelect())
            rows = q.numRowsAffected();
    }
    // Checked after every result is read, since a later statement's error shows only then.
    if (q.lastError().isValid())
        fail(q, sql);
    noteStatement(sql);
    return rows;
}

int TArConnection::execBound(const QString &sql, const QVariantList &values)
{
    reopenIfClosed();
    // A prepared statement cannot share a multi-statement text, so the held writes and a waiting
    // START TRANSACTION go ahead of it as separate round trips.
    sendLater();
    if (std::exchange(m_startHeld, false))
        exec(QStringLiteral("START TRANSACTION"));
    ensureOpen(sql);
    // Counts two round trips, one for prepare and one for execute.
    m_roundTrips += 2;
    QSqlQuery q(database());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        fail(q, sql);
    for (const QVariant &value : values)
        q.addBindValue(value);
    if (!q.exec())
        fail(q, sql);
    const int rows = q.numRowsAffected();
    q.finish();
    return rows;
}

void TArConnection::execLater(const TSqlText &sql, int rows, const QString &failure)
{
    if (m_inTransaction) {
        m_held.append({sql.text(), rows, failure});
        return;
    }
    // Outside a transaction the row check runs here; a negative rows skips it.
    if (exec(sql) != rows && rows >= 0)
        throw EArError(failure);
}

void TArConnection::checkLater(const TSqlText &condition, const QString &failure)
{
    if (m_inTransaction) {
        // The condition becomes a compound IF that signals 1213, so a failed check looks like a
        // lock conflict. compound=true keeps alone() from sending it by itself, since IF is valid
        // only inside BEGIN...END.
        m_held.append({SqlFormat("IF NOT (%1) THEN SIGNAL SQLSTATE '40001' SET MYSQL_ERRNO=1213, MESSAGE_TEXT=%2; "
                                 "END IF",
                                 {condition, SqlStr(failure)}).text(),
                       -1, failure, true});
        return;
    }
    const QString sql = SqlFormat("SELECT %1", {condition}).text();
    QSqlQuery q = query(sql);
    // A NULL or 0 result, or no row at all, fails the check.
    if (!q.next() || q.value(0).toInt() == 0)
        throw EDatabaseError(1213, failure, sql, this);
}

QString TArConnection::heldBlock(const QList<THeld> &held, const QString &tail)
{
    // A compound statement stops at its first error, which is its own.
    QString block = QStringLiteral("BEGIN NOT ATOMIC\n");
    for (const THeld &h : held) {
        block += h.sql + QStringLiteral(";\n");
        // With rows 1 this appends "IF ROW_COUNT() <> 1 THEN SIGNAL SQLSTATE '45000' ..." right
        // after the write, so ROW_COUNT() is that write's.
        if (h.rows >= 0)
            block += SqlFormat("IF ROW_COUNT() <> %1 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT=%2; END IF;\n",
                               {SqlInt(h.rows), SqlStr(h.failure)}).text();
    }
    return block + tail + QStringLiteral("END");
}

std::optional<QString> TArConnection::heldFailure(const QList<THeld> &held, const EDatabaseError &error)
{
    for (const THeld &h : held) {
        // The error of a row-count SIGNAL is matched to its write by the failure text in the
        // message. Checks from checkLater have rows < 0 and never match, so their 1213 passes
        // through unchanged.
        if (error.code() == 1644 && h.rows >= 0 && error.message().contains(h.failure))
            return h.failure;
    }
    return std::nullopt;
}

bool TArConnection::alone(const QList<THeld> &held)
{
    // A single plain write without a row check or IF can be sent by itself, so its own error names
    // it.
    return held.size() == 1 && held.first().rows < 0 && !held.first().compound;
}

void TArConnection::sendLater()
{
    if (alone(m_held)) {
        // m_held is emptied before exec(), whose send() calls sendLater() again; otherwise this
        // would recurse.
        exec(std::exchange(m_held, {}).first().sql);
    } else if (!m_held.isEmpty()) {
        // An empty tail makes the block hold only the held writes.
        QSqlQuery q = send(QString(), true);
        finish(q, QString());
    }
}

void TArConnection::finish(QSqlQuery &query, const QString &sql)
{
    while (query.nextResult()) {
    }
    if (query.lastError().isValid())
        fail(query, sql);
}

void TArConnection::nextResult(QSqlQuery &query, const QString &sql)
{
    if (query.nextResult())
        return;
    if (query.lastError().isValid())
        fail(query, sql);
    // The results ran out with no error, which still breaks the caller's expected sequence, so it
    // is thrown as 2014.
    throw EDatabaseError(2014, QStringLiteral("Hasil perintah berikutnya tidak ada"), sql, this);
}

QSqlQuery TArConnection::query(const QString &sql)
{
    return send(sql);
}

QSqlQuery TArConnection::queryAfterHeld(const QString &sql)
{
    // A single write goes alone, so that its error names it.
    if (alone(m_held))
        sendLater();
    // Otherwise the held writes and this SELECT go as one block: "BEGIN NOT ATOMIC\nw1;\n...SELECT
    // ...;\nEND".
    return send(sql, true);
}

QSqlQuery TArConnection::send(const QString &sql, bool withHeld)
{
    reopenIfClosed();
    QList<THeld> held;
    // Taken out of m_held either way. If the block fails, the writes are dropped, not resent.
    if (withHeld)
        held = std::exchange(m_held, {});
    else
        sendLater();
    const QString text =
        held.isEmpty() ? sql : heldBlock(held, sql.isEmpty() ? QString() : sql + QStringLiteral(";\n"));
    const bool start = std::exchange(m_startHeld, false);
    // Each statement meets the fault-injection hook on its own.
    if (start)
        ensureOpen(QStringLiteral("START TRANSACTION"));
    ensureOpen(text);
    QSqlQuery q(database());
    q.setForwardOnly(true);
    ++m_roundTrips;
    try {
        // Errors name the caller's statement (the duplicate-key caption
        // reads it), or the held writes sent with it.
        if (!q.exec(start ? QStringLiteral("START TRANSACTION;\n") + text : text))
            fail(q, text);
        // Past START TRANSACTION to the statement's own result.
        if (start && !q.nextResult())
            fail(q, text);
        m_outOfCluster = false;
    } catch (const EDatabaseError &e) {
        // A row-count failure is turned into EArError carrying the write's own failure message.
        if (const auto failure = heldFailure(held, e))
            throw EArError(*failure);
        throw;
    }
    return q;
}

void TArConnection::setAutoCommit(bool on)
{
    // The statement runs first, so the local state changes only when the server accepted it.
    exec(on ? QStringLiteral("SET autocommit = 1") : QStringLiteral("SET autocommit = 0"));
    m_autoCommit = on;
    // Switching auto-commit on commits any open transaction, so none is open any more.
    if (on)
        m_inTransaction = false;
    m_locks.clear();
}

// Local state only; nothing is sent to the server.
void TArConnection::endTransaction()
{
    m_inTransaction = false;
    m_held.clear();
    m_startHeld = false;
    m_locks.clear();
}

void TArConnection::catchUpWithCluster()
{
    if (!m_clusterNode) {
        // A server built without the cluster's variables refuses the name.
        try {
            QSqlQuery q = query(QStringLiteral("SELECT @@wsrep_on"));
            m_clusterNode = q.next() && q.value(0).toInt() == 1;
        } catch (const EDatabaseError &e) {
            // A lost connection propagates. Any other refusal means the server is not a cluster
            // node.
            if (e.isLostConnection())
                throw;
            m_clusterNode = false;
        }
    }
    // A causal read waits for the applier; inside a transaction it would not.
    if (*m_clusterNode)
        exec(QStringLiteral("SET STATEMENT wsrep_sync_wait=1 FOR SELECT 1"));
}

void TArConnection::reopenIfClosed()
{
    if (!m_reopen)
        return;
    // connect() runs statements of its own.
    m_reopen = false;
    try {
        connect();
    } catch (...) {
        // Set again so that the next statement tries to open the session again.
        m_reopen = true;
        throw;
    }
    Q_EMIT reconnected();
}

void TArConnection::startTransaction()
{
    // A transaction whose START has not been sent may be started again; writes held for it are
    // dropped by endTransaction().
    if (m_inTransaction && !m_startHeld)
        throw EArError(QStringLiteral("Transaksi database sebelumnya masih terbuka."));
    reopenIfClosed();
    endTransaction();
    m_startHeld = true;
    m_inTransaction = true;
}

void TArConnection::commit()
{
    // START never left the client, so there is nothing on the server to commit and no round trip
    // is made.
    if (m_held.isEmpty() && m_startHeld) {
        // Nothing was sent: there is nothing to commit.
        endTransaction();
        return;
    }
    try {
        // With the held writes, if any, in one compound statement.
        const QString sql = QStringLiteral("COMMIT");
        // This sends "COMMIT" alone, or the held writes in a block ending "COMMIT;\nEND", with
        // START in front when it still waits.
        QSqlQuery q = send(sql, true);
        finish(q, sql);
    } catch (EDatabaseError &e) {
        if (e.isLostConnection())
            e.setCommitUncertain(true);
        // A session still up keeps its transaction for the caller's
        // rollback: a held write failed before the COMMIT, or the statement
        // was interrupted (1317) between two of them.
        if (!isConnected())
            endTransaction();
        throw;
    }
    endTransaction();
}

bool TArConnection::endsWithCommit(const QString &sql)
{
    // Matches the two texts commit() builds: a bare "COMMIT", or heldBlock's tail "COMMIT;\n"
    // followed by "END".
    return sql == u"COMMIT" || sql.endsWith(u"COMMIT;\nEND");
}

void TArConnection::rollback()
{
    // Without a START sent, the server holds no transaction; dropping the local state is enough.
    const bool sent = !m_startHeld;
    endTransaction();
    if (!sent)
        return;
    try {
        exec(QStringLiteral("ROLLBACK"));
    } catch (const EDatabaseError &) {
        // A lost session has ended its transaction; one still up has not.
        if (m_lost || !database().isOpen())
            throw;
        if (!m_temporaryTables.isEmpty())
            m_lostTemporaryTables = QStringList(m_temporaryTables.cbegin(), m_temporaryTables.cend());
        disconnect();
        // isConnected() stays true, so the next statement retries the open if the retry just below
        // fails.
        m_reopen = true;
        try {
            reopenIfClosed();
        } catch (const EDatabaseError &) {
        }
        throw;
    }
}

void TArConnection::noteLock(const QString &key)
{
    // Outside a transaction a lock ends with its statement, so it is not noted.
    if (m_inTransaction)
        m_locks.insert(key);
}

QSqlQuery TArConnection::query(const TSqlText &sql)
{
    return query(sql.text());
}

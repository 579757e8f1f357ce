/*
 * Gives each test program a database of its own on the test server. The constructor derives the
 * database and connection names, open() registers a QMYSQL connection, recreates the database and
 * runs the session statements, and the destructor drops the database only if this object created
 * it, then removes the connection. exec() and value() fail the current test on error, while
 * withOtherConnection() and waitForLockWait() use separate connections so tests can cause and
 * observe lock waits.
 */
#include "ScratchDatabase.h"

#include <QAtomicInt>

#include "ArSession.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QThread>

namespace {

// A variable that is unset and one set to the empty text both give the fallback.
QString env(const char *name, const QString &fallback)
{
    const QString v = qEnvironmentVariable(name);
    return v.isEmpty() ? fallback : v;
}

} // namespace

QString ScratchDatabase::host() { return env("KALVONTE_TEST_DB_HOST", QStringLiteral("127.0.0.1")); }
int ScratchDatabase::port() { return env("KALVONTE_TEST_DB_PORT", QStringLiteral("9394")).toInt(); }
QString ScratchDatabase::user() { return env("KALVONTE_TEST_DB_USER", QStringLiteral("root")); }
QString ScratchDatabase::password() { return env("KALVONTE_TEST_DB_PASSWORD", QStringLiteral("kalvonte-test")); }

bool ScratchDatabase::mustHaveServer()
{
    // The match ignores case, so CI=TRUE also makes a missing server fatal.
    return qEnvironmentVariable("CI").compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
}

ScratchDatabase::ScratchDatabase(const QString &name)
    : m_name(name)
{
    if (m_name.isEmpty()) {
        QString program = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
        if (program.isEmpty())
            program = QStringLiteral("test");
        // Example: a program file "tst_Jual-Form.exe" gives "tst_Jual-Form", which becomes
        // "kt_tst_jual_form" because each character outside a-z, 0-9 and underscore is replaced.
        m_name = QStringLiteral("kt_") + program.toLower().replace(QRegularExpression(QStringLiteral("[^a-z0-9_]")), QStringLiteral("_"));
    }
    m_connection = QStringLiteral("scratch_") + m_name;
}

ScratchDatabase::~ScratchDatabase()
{
    if (!QSqlDatabase::contains(m_connection))
        return;
    {
        // Scoped so this handle is released before removeDatabase(), which warns about connections
        // still in use.
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        // m_created keeps a failed open() from dropping a database of this name that it did not
        // create.
        if (m_created && db.isOpen() && qEnvironmentVariable("KALVONTE_TEST_KEEP_DB") != QStringLiteral("1"))
            QSqlQuery(db).exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(m_name));
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

QString ScratchDatabase::open()
{
    QSqlDatabase db = QSqlDatabase::contains(m_connection)
        ? QSqlDatabase::database(m_connection, false)
        : QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_connection);
    if (!db.isValid())
        return QStringLiteral("the QMYSQL driver is not available");
    db.setHostName(host());
    db.setPort(port());
    db.setUserName(user());
    db.setPassword(password());
    db.setConnectOptions(ConnectOptions());
    db.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!db.open())
        return QStringLiteral("no test server at %1:%2 (%3); start it with scripts/test")
            .arg(host()).arg(port()).arg(db.lastError().text());
    // Dropping before creating makes each run start from an empty schema, and USE comes before the
    // session statements so they run inside it.
    QSqlQuery q(db);
    const QStringList setup = QStringList{
        QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(m_name),
        QStringLiteral("CREATE DATABASE `%1`").arg(m_name),
        QStringLiteral("USE `%1`").arg(m_name),
    } + SessionSetupStatements();
    for (const QString &sql : setup) {
        if (!q.exec(sql))
            return QStringLiteral("%1: %2").arg(sql, q.lastError().text());
        // Set as soon as CREATE succeeds, so a later failing statement still leaves the database
        // to be dropped.
        if (sql.startsWith(QStringLiteral("CREATE DATABASE")))
            m_created = true;
    }
    // Named too, so that a reopen of this connection lands in it.
    db.setDatabaseName(m_name);
    return {};
}

QSqlDatabase ScratchDatabase::db() const
{
    return QSqlDatabase::database(m_connection, false);
}

void ScratchDatabase::exec(const QString &sql) const
{
    QSqlQuery q(db());
    if (!q.exec(sql))
        QFAIL(qPrintable(QStringLiteral("%1\n%2").arg(sql, q.lastError().text())));
}

QVariant ScratchDatabase::value(const QString &sql) const
{
    QSqlQuery q(db());
    if (!q.exec(sql)) {
        QTest::qFail(qPrintable(QStringLiteral("%1\n%2").arg(sql, q.lastError().text())), __FILE__, __LINE__);
        return {};
    }
    return q.next() ? q.value(0) : QVariant();
}

bool ScratchDatabase::waitForLockWait(const QSqlDatabase &db, int timeoutMs)
{
    // One read happens after the deadline: with timeoutMs 300 the reads come at 0, 125, 250 and
    // 375 ms, then false.
    for (int waited = 0;; waited += 125) {
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("SELECT COUNT(*) FROM information_schema.INNODB_TRX t "
                                  "JOIN information_schema.PROCESSLIST p ON p.ID=t.trx_mysql_thread_id "
                                  "WHERE t.trx_state='LOCK WAIT' AND p.DB=DATABASE()"))
            && q.next() && q.value(0).toInt() > 0)
            return true;
        if (waited >= timeoutMs)
            return false;
        QThread::msleep(125);
    }
}

void ScratchDatabase::withOtherConnection(const QString &database, const std::function<void(QSqlDatabase &)> &work)
{
    static QAtomicInt counter;
    // Each call takes a distinct name from the shared counter, so calls from several threads never
    // register the same connection twice.
    const QString name = QStringLiteral("kt_other_%1").arg(counter.fetchAndAddRelaxed(1));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
        db.setHostName(host());
        db.setPort(port());
        db.setUserName(user());
        db.setPassword(password());
        db.setDatabaseName(database);
        // If the connection cannot open, work is skipped without any error.
        if (db.open())
            work(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

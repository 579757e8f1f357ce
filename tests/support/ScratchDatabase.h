#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <functional>

// A database of its own for one test program on the test server that
// scripts/test starts (KALVONTE_TEST_DB_HOST/PORT/USER/PASSWORD). Created
// fresh by open(), dropped on destruction unless KALVONTE_TEST_KEEP_DB=1.
class ScratchDatabase
{
public:
    // The name defaults to "kt_" and the program's name.
    explicit ScratchDatabase(const QString &name = QString());
    ~ScratchDatabase();
    ScratchDatabase(const ScratchDatabase &) = delete;
    ScratchDatabase &operator=(const ScratchDatabase &) = delete;

    // Connects, recreates the database and runs the session set-up.
    // Returns the empty text on success, else what went wrong.
    QString open();

    QSqlDatabase db() const;
    const QString &name() const { return m_name; }
    const QString &connectionName() const { return m_connection; }

    // Runs one statement on the scratch database; fails the test on error.
    void exec(const QString &sql) const;
    // The first value of a query (null without a row); fails the test on error.
    QVariant value(const QString &sql) const;

    // Runs the work on a connection of its own to the test server (of any
    // thread), in the database when one is named; nothing when it cannot open.
    static void withOtherConnection(const QString &database, const std::function<void(QSqlDatabase &)> &work);

    // Until a transaction on the database `db` is connected to waits for a
    // lock; false after `timeoutMs`. Of any thread. The server refreshes the
    // table of waits only when it was not read for 0.1 s, so it is read less
    // often than that.
    static bool waitForLockWait(const QSqlDatabase &db, int timeoutMs = 5000);

    static QString host();
    static int port();
    static QString user();
    static QString password();
    // With CI=true a missing server fails the run instead of skipping.
    static bool mustHaveServer();

private:
    QString m_name;
    QString m_connection;
    bool m_created = false;
};

// Opens the fixture inside a test function (initTestCase): skips the test
// program without a server, fails it under CI.
#define SCRATCH_OPEN(scratch)                                                  \
    do {                                                                       \
        const QString scratchError_ = (scratch).open();                        \
        if (!scratchError_.isEmpty()) {                                        \
            if (ScratchDatabase::mustHaveServer())                             \
                QFAIL(qPrintable(scratchError_));                              \
            QSKIP(qPrintable(scratchError_));                                  \
        }                                                                      \
    } while (false)

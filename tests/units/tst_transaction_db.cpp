#include "ArConnection.h"
#include "ArDBError.h"
#include "ArTransaction.h"
#include "RecordingPrompter.h"
#include "ScratchConnection.h"
#include "ScratchDatabase.h"

#include <QSqlQuery>
#include <QTest>
#include <QThread>

#include <atomic>
#include <thread>

// The transaction runner: a save that another workstation's save blocked
// runs again; any other failure reaches the caller at once, rolled back.
class TestTransactionDb : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void deadlockIsRunAgain();
    void conflictThatStaysIsThrown();
    void otherErrorIsNotRetried();
    void joinsAnOpenTransaction();
    void heldWrites();
    void selectTakesHeldWrites();
    void startGoesWithTheFirstStatement();
    void commitInterruptedBetweenHeldWrites();
    void refusedRollbackIsNeverCommitted();
    void linesLostAreToldWithTheirFailure_data();
    void linesLostAreToldWithTheirFailure();

private:
    QString values() { return m_db.value(QStringLiteral("SELECT GROUP_CONCAT(v ORDER BY id) FROM t")).toString(); }

    ScratchDatabase m_db;
    TArConnection m_con;
};

void TestTransactionDb::initTestCase()
{
    SCRATCH_OPEN(m_db);
    const QString error = ConnectToScratch(m_db, &m_con);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    m_db.exec(QStringLiteral("CREATE TABLE t (id INT PRIMARY KEY, v INT NOT NULL) ENGINE=InnoDB"));
}

void TestTransactionDb::init()
{
    m_db.exec(QStringLiteral("DELETE FROM t"));
    m_db.exec(QStringLiteral("INSERT INTO t VALUES (1, 0), (2, 0)"));
}

void TestTransactionDb::deadlockIsRunAgain()
{
    // Two workstations take rows 1 and 2 in opposite order; each waits for
    // the other's first lock, so the server must break a deadlock.
    std::atomic_int firstLocks = 0;
    int attempts[2] = {0, 0};
    QString errors[2];
    auto workstation = [&](int index) {
        TArConnection con;
        errors[index] = ConnectToScratch(m_db, &con);
        if (!errors[index].isEmpty())
            return;
        const QString first = QString::number(index + 1);
        const QString second = QString::number(2 - index);
        int run = 0;
        try {
            attempts[index] = RunTransaction([&] {
                ++run;
                con.exec(QStringLiteral("UPDATE t SET v = v + 1 WHERE id = ") + first);
                if (run == 1) {
                    ++firstLocks;
                    for (int i = 0; i < 200 && firstLocks < 2; ++i)
                        QThread::msleep(10);
                }
                con.exec(QStringLiteral("UPDATE t SET v = v + 1 WHERE id = ") + second);
            }, &con);
        } catch (const std::exception &e) {
            errors[index] = QString::fromUtf8(e.what());
        }
    };
    std::thread a(workstation, 0);
    std::thread b(workstation, 1);
    a.join();
    b.join();
    QVERIFY2(errors[0].isEmpty() && errors[1].isEmpty(), qPrintable(errors[0] + u' ' + errors[1]));
    // Each save counted once, though one of them ran twice.
    QCOMPARE(values(), QStringLiteral("2,2"));
    QCOMPARE(attempts[0] + attempts[1], 3);
}

void TestTransactionDb::conflictThatStaysIsThrown()
{
    int runs = 0;
    try {
        RunTransaction([&] {
            ++runs;
            m_con.exec(QStringLiteral("UPDATE t SET v = v + 1 WHERE id = 1"));
            throw EDatabaseError(1205, QStringLiteral("Lock wait timeout exceeded"));
        }, &m_con);
        QFAIL("no error");
    } catch (const EDatabaseError &e) {
        QCOMPARE(e.code(), 1205);
        // The user is told in words what happened, not the server's text.
        RecordingPrompter prompter;
        ShowDBError(nullptr, e);
        QCOMPARE(prompter.texts(),
                 QStringList{QStringLiteral("Data tidak tersimpan: data yang sama sedang disimpan dari komputer lain.\r\n"
                                            "Tidak ada yang berubah; silakan ulangi penyimpanan.")});
    }
    QCOMPARE(runs, RunTransactionAttempts);
    QCOMPARE(values(), QStringLiteral("0,0"));
    QVERIFY(!m_con.inTransaction());
}

void TestTransactionDb::otherErrorIsNotRetried()
{
    int runs = 0;
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, RunTransaction([&] {
        ++runs;
        m_con.exec(QStringLiteral("UPDATE t SET v = 5 WHERE id = 1"));
        m_con.exec(QStringLiteral("INSERT INTO t VALUES (2, 0)"));   // duplicate key
    }, &m_con));
    QCOMPARE(runs, 1);
    QCOMPARE(values(), QStringLiteral("0,0"));
    QVERIFY(!m_con.inTransaction());
}

void TestTransactionDb::joinsAnOpenTransaction()
{
    {
        TArTransaction outer(&m_con);
        QCOMPARE(RunTransaction([&] { m_con.exec(QStringLiteral("UPDATE t SET v = 7 WHERE id = 2")); }, &m_con), 1);
        QVERIFY(m_con.inTransaction());
        // The outer owner decides: without its commit nothing stays.
    }
    QCOMPARE(values(), QStringLiteral("0,0"));
    QCOMPARE(RunTransaction([&] { m_con.exec(QStringLiteral("UPDATE t SET v = 7 WHERE id = 2")); }, &m_con), 1);
    QCOMPARE(values(), QStringLiteral("0,7"));
}


// Writes held back go, in their order, with the next statement; the
// failure of one fails the save before its COMMIT, rolled back whole.
void TestTransactionDb::heldWrites()
{
    auto inTransaction = [this] {
        QSqlQuery q = m_con.query(QStringLiteral("SELECT @@in_transaction"));
        return q.next() && q.value(0).toInt() == 1;
    };
    RunTransaction([&] {
        m_con.execLater(TSqlText("UPDATE t SET v = v + 1 WHERE id = 1"));
        m_con.execLater(TSqlText("UPDATE t SET v = v * 10 WHERE id = 1"));
        QSqlQuery q = m_con.query(QStringLiteral("SELECT v FROM t WHERE id = 1"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 10);
        m_con.execLater(TSqlText("UPDATE t SET v = 7 WHERE id = 2"));
    }, &m_con);
    QCOMPARE(values(), QStringLiteral("10,7"));

    // A duplicate key among them: its own error, nothing written, no lock left.
    try {
        RunTransaction([&] {
            m_con.execLater(TSqlText("UPDATE t SET v = 0 WHERE id = 1"));
            m_con.execLater(TSqlText("INSERT INTO t VALUES (2, 0)"));
        }, &m_con);
        QFAIL("the duplicate key was not reported");
    } catch (const EDatabaseError &e) {
        QCOMPARE(e.code(), 1062);
    }
    QVERIFY(!m_con.inTransaction());
    QVERIFY(!inTransaction());
    QCOMPARE(values(), QStringLiteral("10,7"));

    // Fewer rows changed than the write must change.
    try {
        RunTransaction([&] {
            m_con.execLater(TSqlText("UPDATE t SET v = v + 1 WHERE id IN (1, 2, 3)"), 3, QStringLiteral("Baris berubah"));
        }, &m_con);
        QFAIL("the missing row was not reported");
    } catch (const EDatabaseError &) {
        QFAIL("reported as a database error");
    } catch (const EArError &e) {
        QCOMPARE(e.message(), QStringLiteral("Baris berubah"));
    }
    QVERIFY(!inTransaction());
    QCOMPARE(values(), QStringLiteral("10,7"));

    // A rollback drops them.
    m_con.startTransaction();
    m_con.execLater(TSqlText("UPDATE t SET v = 0"));
    m_con.rollback();
    m_con.exec(QStringLiteral("UPDATE t SET v = v + 1 WHERE id = 2"));
    QCOMPARE(values(), QStringLiteral("10,8"));
}

// A SELECT sent with the held writes ahead of it: one round trip, START
// included, that sees them; the connection serves the next statement.
void TestTransactionDb::selectTakesHeldWrites()
{
    const qint64 start = m_con.roundTrips();
    RunTransaction([&] {
        m_con.execLater(TSqlText("UPDATE t SET v = 3 WHERE id = 1"));
        m_con.execLater(TSqlText("UPDATE t SET v = v + 2 WHERE id = 2"), 1, QStringLiteral("Baris hilang"));
        const QString sql = QStringLiteral("SELECT GROUP_CONCAT(v ORDER BY id) FROM t FOR UPDATE");
        QSqlQuery q = m_con.queryAfterHeld(sql);
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("3,2"));
        m_con.finish(q, sql);
        QCOMPARE(m_con.exec(QStringLiteral("UPDATE t SET v = v * 2 WHERE id = 1")), 1);
    }, &m_con);
    QCOMPARE(m_con.roundTrips() - start, 3); // held writes with the SELECT, the update, the COMMIT
    QCOMPARE(values(), QStringLiteral("6,2"));

    // A write that must change a row and changes none fails as its own
    // error, whether START goes with it or went before; the SELECT behind it
    // does not run, nothing is written.
    for (const bool startSent : {false, true}) {
        try {
            RunTransaction([&] {
                if (startSent)
                    m_con.exec(QStringLiteral("DO 1"));
                m_con.execLater(TSqlText("UPDATE t SET v = 0 WHERE id = 1"));
                m_con.execLater(TSqlText("UPDATE t SET v = 1 WHERE id = 9"), 1, QStringLiteral("Baris hilang"));
                QSqlQuery q = m_con.queryAfterHeld(QStringLiteral("SELECT 1"));
                QFAIL("the SELECT ran");
            }, &m_con);
            QFAIL("the missing row was not reported");
        } catch (const EDatabaseError &) {
            QFAIL("reported as a database error");
        } catch (const EArError &e) {
            QCOMPARE(e.message(), QStringLiteral("Baris hilang"));
        }
        QCOMPARE(values(), QStringLiteral("6,2"));
    }
}

// START TRANSACTION costs no round trip of its own; the first statement's
// own result (its insert id) is what the caller gets.
void TestTransactionDb::startGoesWithTheFirstStatement()
{
    m_db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS a (id INT AUTO_INCREMENT PRIMARY KEY, v INT) ENGINE=InnoDB"));
    const qint64 start = m_con.roundTrips();
    qint64 id = 0;
    RunTransaction([&] {
        m_con.exec(QStringLiteral("INSERT INTO a (v) VALUES (1)"), &id);
        QSqlQuery q = m_con.query(QStringLiteral("SELECT @@in_transaction"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
    }, &m_con);
    QCOMPARE(m_con.roundTrips() - start, 3); // the insert, the query, the COMMIT
    QVERIFY(id > 0);
    QCOMPARE(m_db.value(QStringLiteral("SELECT MAX(id) FROM a")).toLongLong(), id);

    // Its error names the statement, as the duplicate-key caption reads it.
    try {
        RunTransaction([&] { m_con.exec(QStringLiteral("INSERT INTO t VALUES (1, 0)")); }, &m_con);
        QFAIL("the duplicate key was not reported");
    } catch (const EDatabaseError &e) {
        QCOMPARE(e.sql(), QStringLiteral("INSERT INTO t VALUES (1, 0)"));
    }
    const qint64 after = m_con.roundTrips();
    QCOMPARE(after - start, 5); // the failed insert and its rollback

    // A transaction that sent nothing sends nothing to end it.
    RunTransaction([] {}, &m_con);
    QCOMPARE(m_con.roundTrips(), after);

    // Writes alone: START, the writes and the COMMIT in one round trip.
    RunTransaction([&] {
        m_con.execLater(TSqlText("INSERT INTO a (v) VALUES (2)"));
        m_con.execLater(TSqlText("UPDATE t SET v = 3 WHERE id = 1"), 1, QStringLiteral("Baris berubah"));
    }, &m_con);
    QCOMPARE(m_con.roundTrips() - after, 1);
    QCOMPARE(m_db.value(QStringLiteral("SELECT COUNT(*) FROM a WHERE v = 2")).toInt(), 1);
    QCOMPARE(values(), QStringLiteral("3,0"));
}

// The statement that carries the held writes and the COMMIT interrupted
// (KILL QUERY) between two writes: the session lives on, and the first
// write is rolled back, not left for the next transaction to commit.
void TestTransactionDb::commitInterruptedBetweenHeldWrites()
{
    TArConnection other; // holds row 2
    QCOMPARE(ConnectToScratch(m_db, &other), QString());
    other.startTransaction();
    other.exec(QStringLiteral("UPDATE t SET v = 9 WHERE id = 2"));
    QSqlQuery self = m_con.query(QStringLiteral("SELECT CONNECTION_ID()"));
    QVERIFY(self.next());
    const QString id = self.value(0).toString();
    std::thread killer([&] {
        TArConnection k;
        if (!ConnectToScratch(m_db, &k).isEmpty())
            return;
        ScratchDatabase::waitForLockWait(k.database(), 3000);
        k.exec(QStringLiteral("KILL QUERY ") + id);
    });
    bool interrupted = false;
    try {
        RunTransaction([&] {
            m_con.execLater(TSqlText("UPDATE t SET v = 5 WHERE id = 1"));
            m_con.execLater(TSqlText("UPDATE t SET v = 5 WHERE id = 2"));
        }, &m_con);
    } catch (const EDatabaseError &e) {
        interrupted = e.code() == 1317 && e.commitUncertain();
    }
    killer.join();
    other.rollback();
    QVERIFY(interrupted);
    QVERIFY(m_con.isConnected());
    RunTransaction([&] { m_con.exec(QStringLiteral("UPDATE t SET v = v + 1 WHERE id = 2")); }, &m_con);
    QCOMPARE(values(), QStringLiteral("0,1"));
}

// A ROLLBACK the server refuses (a cluster node cut off answers 1047) leaves
// the failed save's transaction open there: the session is closed, which
// rolls it back, and opened again, at once or, when that fails too, before
// the next statement. The next save neither continues nor commits it, and
// nothing starts a transaction over one still open.
void TestTransactionDb::refusedRollbackIsNeverCommitted()
{
    for (const bool reopenFailsAtFirst : {false, true}) {
        init();
        TArConnection con;
        QCOMPARE(ConnectToScratch(m_db, &con), QString());
        con.exec(QStringLiteral("CREATE TEMPORARY TABLE keranjang (id INT)"));
        const auto session = [&con] {
            QSqlQuery q = con.query(QStringLiteral("SELECT CONNECTION_ID()"));
            return q.next() ? q.value(0).toLongLong() : 0;
        };
        const qint64 first = session();
        const EDatabaseError refused(1047, QStringLiteral("WSREP has not yet prepared node for application use"), {},
                                     &con);
        bool cutOff = true;
        con.setBeforeStatement([&](const QString &sql) {
            if (cutOff && (sql == u"ROLLBACK" || (reopenFailsAtFirst && sql.startsWith(u"SET NAMES"))))
                throw refused;
        });
        try {
            RunTransaction([&] {
                con.exec(QStringLiteral("UPDATE t SET v = 5 WHERE id = 1"));
                throw refused;
            }, &con);
            QFAIL("no error");
        } catch (const EDatabaseError &e) {
            QCOMPARE(e.code(), 1047);
            // The cashier is told why, and that the lines in entry are gone.
            RecordingPrompter prompter;
            ShowDBError(nullptr, e);
            QCOMPARE(prompter.texts(),
                     QStringList{QStringLiteral("Server database sedang tidak tergabung dengan server lain.\r\n"
                                                "Data belum tersimpan, silakan ulangi.\r\n"
                                                "Baris transaksi yang belum disimpan hilang, silakan isi ulang.")});
        }
        cutOff = false;
        QVERIFY(!con.inTransaction());
        QVERIFY(con.isConnected());
        // The row the failed save wrote is free: its transaction is gone.
        TArConnection other;
        QCOMPARE(ConnectToScratch(m_db, &other), QString());
        other.exec(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 1"));
        QCOMPARE(other.exec(QStringLiteral("UPDATE t SET v = v WHERE id = 1")), 1);
        QVERIFY(session() != first);

        RunTransaction([&] { con.exec(QStringLiteral("UPDATE t SET v = v + 1 WHERE id = 2")); }, &con);
        QCOMPARE(values(), QStringLiteral("0,1"));

        con.startTransaction();
        con.exec(QStringLiteral("UPDATE t SET v = 9 WHERE id = 1"));
        QVERIFY_THROWS_EXCEPTION(EArError, con.startTransaction());
        con.rollback();
        QCOMPARE(values(), QStringLiteral("0,1"));
    }
}

void TestTransactionDb::linesLostAreToldWithTheirFailure_data()
{
    QTest::addColumn<QString>("failure");   // what the save fails with
    QTest::addColumn<bool>("killed");       // the connection killed at the ROLLBACK, or the ROLLBACK refused
    QTest::addColumn<int>("at");            // the attempt whose ROLLBACK goes wrong
    QTest::addColumn<QString>("told");
    const QString lost = QStringLiteral("\r\nBaris transaksi yang belum disimpan hilang, silakan isi ulang.");
    for (const bool killed : {false, true}) {
        const char *how = killed ? "killed at the ROLLBACK" : "ROLLBACK refused";
        QTest::addRow("refusal, %s", how) << "refusal" << killed << 1 << QStringLiteral("Stok tidak cukup") + lost;
        QTest::addRow("database error, %s", how)
            << "duplicate" << killed << 1
            << QStringLiteral("Terjadi duplikasi data\r\nPesan : Duplicate entry '1' for key 'PRIMARY'") + lost;
        // A conflict runs again until its rollback takes the lines: the
        // next attempt would not find them.
        QTest::addRow("conflict, %s", how)
            << "conflict" << killed << 3
            << QStringLiteral("Data tidak tersimpan: data yang sama sedang disimpan dari komputer lain.\r\n"
                              "Tidak ada yang berubah; silakan ulangi penyimpanan.") + lost;
    }
}

// A rollback that closes the session (refused on a session still up, or the
// connection killed at it) takes the temporary tables along: the failure it
// ended is told with the note, whatever its kind, the connection is open
// again, and a later failure is told without it.
void TestTransactionDb::linesLostAreToldWithTheirFailure()
{
    QFETCH(QString, failure);
    QFETCH(bool, killed);
    QFETCH(int, at);
    QFETCH(QString, told);
    TArConnection con;
    QCOMPARE(ConnectToScratch(m_db, &con), QString());
    con.exec(QStringLiteral("CREATE TEMPORARY TABLE keranjang (id INT)"));
    QString id;
    {
        QSqlQuery self = con.query(QStringLiteral("SELECT CONNECTION_ID()"));
        QVERIFY(self.next());
        id = self.value(0).toString();
    }
    int rollbacks = 0;
    con.setBeforeStatement([&](const QString &sql) {
        if (sql != u"ROLLBACK" || ++rollbacks != at)
            return;
        if (killed)
            m_db.exec(QStringLiteral("KILL CONNECTION ") + id);
        else
            throw EDatabaseError(1047, QStringLiteral("WSREP has not yet prepared node for application use"), {}, &con);
    });
    int reopened = 0;
    connect(&con, &TArConnection::reconnected, this, [&] { ++reopened; });
    int runs = 0;
    RecordingPrompter prompter;
    try {
        RunTransaction([&] {
            ++runs;
            con.exec(QStringLiteral("UPDATE t SET v = 5 WHERE id = 1"));
            if (failure == u"refusal")
                throw EArError(QStringLiteral("Stok tidak cukup"));
            if (failure == u"duplicate")
                con.exec(QStringLiteral("INSERT INTO t VALUES (1, 0)"));
            throw EDatabaseError(1205, QStringLiteral("Lock wait timeout exceeded"), {}, &con);
        }, &con);
        QFAIL("no error");
    } catch (const std::exception &e) {
        ShowDBError(nullptr, e);
    }
    con.setBeforeStatement({});
    QCOMPARE(prompter.texts(), QStringList{told});
    QCOMPARE(runs, at);
    QCOMPARE(reopened, 1);
    QVERIFY(con.isConnected());
    QVERIFY(!con.inTransaction());
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, con.query(QStringLiteral("SELECT * FROM keranjang")));

    prompter.clear();
    try {
        RunTransaction([&] { con.exec(QStringLiteral("INSERT INTO t VALUES (2, 0)")); }, &con);
        QFAIL("no error");
    } catch (const std::exception &e) {
        ShowDBError(nullptr, e);
    }
    QCOMPARE(prompter.texts(),
             QStringList{QStringLiteral("Terjadi duplikasi data\r\nPesan : Duplicate entry '2' for key 'PRIMARY'")});
    RunTransaction([&] { con.exec(QStringLiteral("UPDATE t SET v = v + 1 WHERE id = 2")); }, &con);
    QCOMPARE(values(), QStringLiteral("0,1"));
}

QTEST_GUILESS_MAIN(TestTransactionDb)
#include "tst_transaction_db.moc"

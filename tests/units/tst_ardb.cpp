/*
 * Qt Test cases for the TArDB data module against a scratch database, each slot driving the module
 * through ArDB and then looking behind it through the separate connection in m_db. Qt Test runs
 * the slots in declaration order and they share state: initTestCase fills the table barang with
 * three rows, transactions removes what it adds, keylessChangesRefused deletes B2, and
 * withoutAnyConnection, which destroys the module, has to stay last and expects the two rows that
 * remain.
 */
#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBError.h"
#include "ArDataset.h"
#include "ArQuery.h"
#include "ArStoredProc.h"
#include "ArTransaction.h"
#include "ScratchConnection.h"
#include "ScratchDatabase.h"

#include <QSqlQuery>
#include <QTest>
#include <QThread>

// The data module on the server: GetValue, the server clock, the session
// set-up, stored procedures, transactions and the helpers' edges.
class TestArDB : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void getValue_data();
    void getValue();
    void getValueOnAnotherConnection();
    void serverClock();
    void sessionSetup();
    void connectFailures();
    void storedProcedures();
    void transactions();
    void keylessChangesRefused();
    void withoutAnyConnection();

private:

    // A connection of its own, used to create tables and to read only what other sessions have
    // committed.
    ScratchDatabase m_db;
    // Owns the module; once it is reset ArDB reads as null, as withoutAnyConnection checks.
    std::unique_ptr<TArDB> m_arDB;
};

void TestArDB::initTestCase()
{
    SCRATCH_OPEN(m_db);
    m_arDB = std::make_unique<TArDB>();
    // ConnectToScratch reports failure as text, empty when the module is connected.
    const QString error = ConnectToScratch(m_db);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    m_db.exec(QStringLiteral("CREATE TABLE barang (kode VARCHAR(10) PRIMARY KEY, nama VARCHAR(30), stok INT)"));
    // B1 has stok 5, B2 0 and B3 9: sp_kode counts three rows, sp_daftar with minimum 5 finds B1
    // and B3, and getValue's last row reads B3 first.
    m_db.exec(QStringLiteral("INSERT INTO barang VALUES ('B1', 'kopi', 5), ('B2', 'teh', 0), ('B3', 'gula', 9)"));
}


void TestArDB::getValue_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("code");
    QTest::addColumn<QVariant>("expected");

    // A query that returns no row, to show the value each code gives when there is nothing to
    // read.
    const QString none = QStringLiteral("SELECT 1 FROM DUAL WHERE FALSE");
    QTest::newRow("integer") << "SELECT 5" << int(gvInteger) << QVariant(5);
    QTest::newRow("integer from text") << "SELECT '12'" << int(gvSmallInt) << QVariant(12);
    // 9007199254740993 is 2^53+1, which a double cannot hold, so the value matches only if it
    // never passes through floating point.
    QTest::newRow("large integer") << "SELECT 9007199254740993" << int(gvLargeInt) << QVariant(qlonglong(9007199254740993));
    // gvString returns the server's text, here with all four places of the DECIMAL.
    QTest::newRow("text of a decimal") << "SELECT CAST(2.5 AS DECIMAL(19,4))" << int(gvString) << QVariant(QStringLiteral("2.5000"));
    QTest::newRow("float") << "SELECT 1.5" << int(gvFloat) << QVariant(1.5);
    QTest::newRow("boolean") << "SELECT 2" << int(gvBoolean) << QVariant(true);
    QTest::newRow("date") << "SELECT '2024-02-29'" << int(gvDate) << QVariant(QDate(2024, 2, 29));
    QTest::newRow("time") << "SELECT CAST('10:11:12' AS TIME)" << int(gvTime) << QVariant(QTime(10, 11, 12));
    QTest::newRow("date-time") << "SELECT CAST('2024-02-29 10:11:12' AS DATETIME)" << int(gvDateTime)
                               << QVariant(QDateTime(QDate(2024, 2, 29), QTime(10, 11, 12)));
    // With code 32 the value keeps all nineteen digits as text, and the no-row and NULL rows below
    // show it then falls back to an empty QVariant instead of a typed default.
    QTest::newRow("raw decimal, exact")
        << "SELECT CAST('123456789012345.6789' AS DECIMAL(19,4))" << 32 << QVariant(QStringLiteral("123456789012345.6789"));
    // With no row each code falls back to its type's empty value: 0, empty text, false, 0.0 or a
    // null date.
    QTest::newRow("no row, integer") << none << int(gvInteger) << QVariant(0);
    QTest::newRow("no row, text") << none << int(gvString) << QVariant(QStringLiteral(""));
    QTest::newRow("no row, boolean") << none << int(gvBoolean) << QVariant(false);
    QTest::newRow("no row, float") << none << int(gvCurrency) << QVariant(0.0);
    QTest::newRow("no row, date") << none << int(gvDate) << QVariant(QDate());
    QTest::newRow("no row, other") << none << 32 << QVariant();
    // A NULL column gets the same fallback as a missing row.
    QTest::newRow("null, integer") << "SELECT NULL" << int(gvInteger) << QVariant(0);
    QTest::newRow("null, text") << "SELECT NULL" << int(gvString) << QVariant(QStringLiteral(""));
    QTest::newRow("null, other") << "SELECT NULL" << 32 << QVariant();
    // Several columns come back as a list, each element converted with the same code.
    QTest::newRow("two columns")
        << "SELECT 3, 'x'" << int(gvString) << QVariant(QVariantList{QStringLiteral("3"), QStringLiteral("x")});
    // The NULL beside 7 becomes 0, the integer fallback, inside the list.
    QTest::newRow("two columns, one null") << "SELECT 7, NULL" << int(gvInteger) << QVariant(QVariantList{7, 0});
    // Ordered by kode descending, B3 with nama gula comes first and only that row is read.
    QTest::newRow("first row only") << "SELECT nama FROM barang ORDER BY kode DESC" << int(gvString)
                                    << QVariant(QStringLiteral("gula"));
}

void TestArDB::getValue()
{
    QFETCH(QString, sql);
    QFETCH(int, code);
    QFETCH(QVariant, expected);
    // Preset so that a call leaving the output untouched cannot pass as a match.
    QVariant value = QStringLiteral("before");
    ArDB->GetValue(sql, code, value);
    QCOMPARE(value, expected);
    // QVariant equality can match values of different numeric types, so the type is compared on
    // its own, and for lists element by element.
    QCOMPARE(value.typeId(), expected.typeId());
    if (expected.typeId() == QMetaType::QVariantList) {
        const QVariantList got = value.toList();
        const QVariantList want = expected.toList();
        for (int i = 0; i < want.size(); ++i)
            QCOMPARE(got[i].typeId(), want[i].typeId());
    }
}

void TestArDB::getValueOnAnotherConnection()
{
    // The accounting connection runs its own queries, in its own session.
    const QString error = ConnectToScratch(m_db, ArDB->FAkCon);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The session variable is set only on the accounting connection, so reading it there and on
    // the default connection tells which session ran each query.
    ExecDirect(QStringLiteral("SET @asal = 'akuntansi'"), ArDB->FAkCon);
    QCOMPARE(ArDB->GetValue(QStringLiteral("SELECT @asal"), gvString, ArDB->FAkCon).toString(), QStringLiteral("akuntansi"));
    // On the default session the variable is NULL, which gvString turns into empty text.
    QCOMPARE(ArDB->GetValue(QStringLiteral("SELECT @asal"), gvString).toString(), QString());
    // Text that is not a number is refused with EArError rather than read as 0.
    QVERIFY_THROWS_EXCEPTION(EArError, ArDB->GetValue(QStringLiteral("SELECT 'abc'"), gvInteger));
    // Disconnected so the later cases see only the default connection.
    ArDB->FAkCon->disconnect();
}

void TestArDB::serverClock()
{
    // The clock runs on its own: no tick is needed while the thread is busy.
    const QDateTime start(QDate(2024, 12, 31), QTime(23, 59, 59));
    // 23:59:59 on the last day of 2024, so after 1.2 seconds the date has rolled to 2025-01-01.
    ArDB->SetServerTime(start);
    QThread::msleep(1200);
    const qint64 ran = start.msecsTo(ArDB->ServerTime());
    // The upper bound of 3000 ms leaves room for a slow scheduler.
    QVERIFY2(ran >= 1200 && ran < 3000, qPrintable(QString::number(ran)));
    QCOMPARE(ArDB->ServerTime().date(), QDate(2025, 1, 1));

    // Connecting reads the server's clock.
    QVERIFY(ArDB->Connect());
    // Read straight from the server so the two clocks can be compared within two seconds.
    const QDateTime server = m_db.value(QStringLiteral("SELECT NOW()")).toDateTime();
    QVERIFY(qAbs(ArDB->ServerTime().secsTo(server)) <= 2);
    // After the local clock is set wrong, GetServerTime still lands within two seconds of the
    // server, so it asks the server again.
    ArDB->SetServerTime(start);
    QVERIFY(qAbs(ArDB->GetServerTime().secsTo(server)) <= 2);
}

void TestArDB::sessionSetup()
{
    // Read before connecting, to show the module raises the limit for its own session only.
    const QVariant globalBefore = m_db.value(QStringLiteral("SELECT @@GLOBAL.group_concat_max_len"));
    QVERIFY(ArDB->Connect());
    // As large as the server allows (MariaDB: 1 GB).
    QVERIFY(ArDB->GetValue(QStringLiteral("SELECT @@SESSION.group_concat_max_len"), gvLargeInt).toLongLong()
            >= 1073741824LL);
    QCOMPARE(m_db.value(QStringLiteral("SELECT @@GLOBAL.group_concat_max_len")), globalBefore);
    // The session must run with READ-COMMITTED isolation, utf8mb4 from the client and
    // STRICT_TRANS_TABLES in sql_mode.
    QCOMPARE(ArDB->GetValue(QStringLiteral("SELECT @@SESSION.tx_isolation"), gvString).toString(),
             QStringLiteral("READ-COMMITTED"));
    QCOMPARE(ArDB->GetValue(QStringLiteral("SELECT @@character_set_client"), gvString).toString(), QStringLiteral("utf8mb4"));
    QCOMPARE(ArDB->GetValue(QStringLiteral("SELECT @@SESSION.sql_mode LIKE '%STRICT_TRANS_TABLES%'"), gvBoolean).toBool(), true);
}

void TestArDB::connectFailures()
{
    // A separate connection object, so the module's own connection stays as it is.
    TArConnection other;
    try {
        ArDB->ConnectTo(ScratchDatabase::host(), ScratchDatabase::port(), ScratchDatabase::user(),
                        ScratchDatabase::password(), QStringLiteral("tidak_ada_db"), &other);
        QFAIL("connected to a missing database");
    } catch (const EDatabaseError &e) {
        // 1049 is the server's unknown-database error and 1045 its access-denied error; the
        // exception carries the server's code.
        QCOMPARE(e.code(), 1049);
    }
    QVERIFY(!other.isConnected());
    try {
        ArDB->ConnectTo(ScratchDatabase::host(), ScratchDatabase::port(), ScratchDatabase::user(),
                        QStringLiteral("salah"), m_db.name(), &other);
        QFAIL("connected with a wrong password");
    } catch (const EDatabaseError &e) {
        QCOMPARE(e.code(), 1045);
    }
    // After two failures the same object still connects, so a failed attempt does not block the
    // next.
    QVERIFY(ArDB->ConnectTo(ScratchDatabase::host(), ScratchDatabase::port(), ScratchDatabase::user(),
                            ScratchDatabase::password(), m_db.name(), &other));
}

void TestArDB::storedProcedures()
{
    // sp_kode joins its input to the row count of barang, so with three rows "Barang" gives
    // "Barang-3".
    ExecDirect(QStringLiteral("CREATE PROCEDURE sp_kode(IN jenis VARCHAR(20), OUT kode VARCHAR(20)) "
                              "BEGIN SET kode = CONCAT(jenis, '-', (SELECT COUNT(*) FROM barang)); END"));
    ExecDirect(QStringLiteral("CREATE PROCEDURE sp_tambah(INOUT n DECIMAL(19,4), IN tambah DECIMAL(19,4)) "
                              "BEGIN SET n = n + tambah; END"));
    ExecDirect(QStringLiteral("CREATE PROCEDURE sp_daftar(IN minimal INT) "
                              "BEGIN SELECT kode, stok FROM barang WHERE stok >= minimal ORDER BY kode; END"));
    ExecDirect(QStringLiteral("CREATE PROCEDURE sp_gagal() "
                              "BEGIN SELECT 1; INSERT INTO barang VALUES ('B1', 'dobel', 0); END"));

    // Only the IN value is given; the OUT parameter is filled by the call and can be read by
    // position (1 is the second) or by name in any letter case.
    auto kode = ExecStoredProc(QStringLiteral("sp_kode"), {QStringLiteral("Barang")});
    QCOMPARE(kode->paramCount(), 2);
    QCOMPARE(kode->param(1).toString(), QStringLiteral("Barang-3"));
    QCOMPARE(kode->param(u"KODE").toString(), QStringLiteral("Barang-3"));

    // The shared component: close, name, parameters, run, read.
    TArStoredProc *proc = ArDB->FProc;
    // The shared FProc is closed before it takes a new name and parameters.
    proc->close();
    proc->setProcedureName(QStringLiteral("sp_tambah"));
    // Values given as text reach DECIMAL(19,4) whole, so adding 0.0001 to ...6788 gives exactly
    // ...6789 in the INOUT parameter 0.
    proc->setParams({QStringLiteral("123456789012345.6788"), QStringLiteral("0.0001")});
    proc->execProc();
    QCOMPARE(proc->param(0).toString(), QStringLiteral("123456789012345.6789"));

    // With minimum 5 the rows are B1 (5) and B3 (9), and the result set opens at B1.
    auto daftar = ExecStoredProc(QStringLiteral("sp_daftar"), {5});
    QCOMPARE(daftar->result()->recordCount(), 2);
    QCOMPARE(daftar->result()->asString(u"kode"), QStringLiteral("B1"));
    // A plain query right after a procedure that returned rows still runs and sees all three rows.
    QCOMPARE(ArDB->GetValue(QStringLiteral("SELECT COUNT(*) FROM barang"), gvInteger).toInt(), 3);

    // An error after the procedure's first result is not lost.
    try {
        ExecStoredProc(QStringLiteral("sp_gagal"), {});
        QFAIL("the failing procedure reported success");
    } catch (const EDatabaseError &e) {
        // 1062 is the duplicate-key error of inserting B1 again, raised after the SELECT 1 result.
        QCOMPARE(e.code(), 1062);
    }
    // Three values for a two-parameter procedure are refused with EArError.
    QVERIFY_THROWS_EXCEPTION(EArError, ExecStoredProc(QStringLiteral("sp_kode"), {1, 2, 3}));
    QVERIFY(ExecStoredProc(QString(), {})->result() != nullptr);   // no name: nothing runs
}

void TestArDB::transactions()
{
    const QStringList columns{QStringLiteral("kode"), QStringLiteral("nama")};
    {
        // The first transaction owns the work; leaving the block without commit rolls T1 back.
        TArTransaction transaction;
        QVERIFY(transaction.owns());
        ExecInsert(QStringLiteral("barang"), columns, {QStringLiteral("T1"), QStringLiteral("batal")}, true);
    }
    QCOMPARE(m_db.value(QStringLiteral("SELECT COUNT(*) FROM barang WHERE kode = 'T1'")).toInt(), 0);
    // After the rollback the session is back in autocommit.
    QCOMPARE(ArDB->GetValue(QStringLiteral("SELECT @@autocommit"), gvInteger).toInt(), 1);

    {
        TArTransaction outer;
        ExecInsert(QStringLiteral("barang"), columns, {QStringLiteral("T2"), QStringLiteral("luar")}, true);
        {
            // A save inside a save joins it and leaves the outcome to the outer one.
            TArTransaction inner;
            QVERIFY(!inner.owns());
            ExecInsert(QStringLiteral("barang"), columns, {QStringLiteral("T3"), QStringLiteral("dalam")}, true);
            inner.commit();
        }
        // m_db is another session, so only committed rows count there, and the inner commit has
        // committed nothing.
        QCOMPARE(m_db.value(QStringLiteral("SELECT COUNT(*) FROM barang WHERE kode IN ('T2', 'T3')")).toInt(), 0);
        outer.commit();
    }
    QCOMPARE(m_db.value(QStringLiteral("SELECT COUNT(*) FROM barang WHERE kode IN ('T2', 'T3')")).toInt(), 2);
    QVERIFY(!ArDB->FDBCon->inTransaction());
    // Leaves the three rows the later cases expect.
    ExecSQL(QStringLiteral("DELETE FROM barang WHERE kode IN ('T2', 'T3')"));
}

void TestArDB::keylessChangesRefused()
{
    const QStringList columns{QStringLiteral("nama")};
    // Updates and deletes with no key columns are refused with EArError instead of reaching every
    // row; the names below show nothing changed.
    QVERIFY_THROWS_EXCEPTION(EArError, ExecUpdate(QStringLiteral("barang"), columns, {QStringLiteral("x")}, {}, {}, true));
    QVERIFY_THROWS_EXCEPTION(EArError, ExecDelete(QStringLiteral("barang"), {}, {}, true));
    QCOMPARE(m_db.value(QStringLiteral("SELECT GROUP_CONCAT(nama ORDER BY kode) FROM barang")).toString(),
             QStringLiteral("kopi,teh,gula"));

    int rows = -1;
    // With a key given, QVariant() writes NULL into nama of B2.
    QVERIFY(ExecUpdate(QStringLiteral("barang"), columns, {QVariant()}, {QStringLiteral("kode")}, {QStringLiteral("B2")}, true));
    QVERIFY(ExecSQL(QStringLiteral("UPDATE barang SET stok = stok WHERE kode = 'B1'"), nullptr, &rows));
    QCOMPARE(rows, 1);   // found, even when nothing changed
    QVERIFY(ExecDelete(QStringLiteral("barang"), {QStringLiteral("kode")}, {QStringLiteral("B2")}, true));
    // B2 is gone, leaving 2 of the 3 rows.
    QCOMPARE(m_db.value(QStringLiteral("SELECT COUNT(*) FROM barang")).toInt(), 2);
}

void TestArDB::withoutAnyConnection()
{
    // Destroying the module makes ArDB null; the helpers below then return false or null without
    // throwing.
    m_arDB.reset();
    QVERIFY(!ArDB);
    QVERIFY(!ExecSQL(QStringLiteral("DELETE FROM barang")));
    QVERIFY(!ExecDelete(QStringLiteral("barang"), {}, {}, true));
    QVERIFY(!OpenQuery(QStringLiteral("SELECT 1")));
    QVERIFY(!ExecStoredProc(QStringLiteral("sp_kode"), {}));
    TArDataset orphan;
    orphan.setSQL(QStringLiteral("SELECT 1"));
    // A dataset with no connection throws EDatabaseError when opened.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, orphan.open());
    // Still 2 rows, so the DELETE above never reached the server.
    QCOMPARE(m_db.value(QStringLiteral("SELECT COUNT(*) FROM barang")).toInt(), 2);
}

QTEST_GUILESS_MAIN(TestArDB)
#include "tst_ardb.moc"

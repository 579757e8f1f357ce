/*
 * Checks that saves taking from the same item's cost layers on two connections are kept apart by
 * the item lock from KunciBarang. A scratch database with item A is opened once, and init clears
 * the documents before each test. Each test then holds a transaction open on m_con, or runs two
 * threads, while a second connection saves. The tests show three cases: a second save that waits
 * and then gets only what the first left, a sale loop and a transfer loop racing for the same 50
 * pieces, and a lock wait timeout that undoes the whole second save. The first two end with the
 * stock invariant checks.
 */
#include "ArConnection.h"
#include "ArDBError.h"
#include "ArTransaction.h"
#include "HargaPokok.h"
#include "ScratchConnection.h"
#include "ScratchDatabase.h"
#include "StockDocs.h"
#include "StockInvariants.h"

#include <QTest>

#include <thread>

namespace {

using L = StockDocs::Line;

} // namespace

// Two workstations taking from the same layers at the same time.
class TestHargaPokokKunci : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void secondSaveWaitsForTheFirst();
    void parallelSalesTakeExactlyWhatTheyAsk();
    void lockTimeoutCancelsTheSave();

private:
    // Runs the stock invariant checks on the scratch database once a test's documents are all
    // posted.
    void expectConsistent();
    QString value(const QString &sql) { return m_db.value(sql).toString(); }

    ScratchDatabase m_db;
    TArConnection m_con;
    // m_docs saves through m_con, the same connection whose transaction the tests hold open.
    StockDocs m_docs{&m_con};
};

void TestHargaPokokKunci::initTestCase()
{
    STOCK_OPEN(m_db, &m_con, m_docs);
    m_docs.addItem(QStringLiteral("A"), QStringLiteral("7"));
}

void TestHargaPokokKunci::init()
{
    // Removes the previous test's documents, so each test's layer quantities come only from its
    // own purchases.
    m_docs.clear();
}

void TestHargaPokokKunci::expectConsistent()
{
    VERIFY_STOCK_INVARIANTS(m_db.db());
}

// Transfers take from the layers before they change stokakhir, so nothing
// but the item lock keeps two of them apart.
void TestHargaPokokKunci::secondSaveWaitsForTheFirst()
{
    // One layer of 10 pieces of A at 5, numbered BL0001 as the later query expects.
    m_docs.purchase(QDate(2026, 1, 1), 1, {L{"A", "10", "5"}});

    // The first workstation has taken 6 and not yet committed.
    TArTransaction first(&m_con);
    // Taken inside the still-open transaction on m_con, so a save on another connection has to
    // wait for it.
    KunciBarang(QStringList{QStringLiteral("A")}, &m_con);
    m_con.exec(QStringLiteral("INSERT INTO mutasistok (nomutasistok, tanggal, idgudang_asal, idgudang_tujuan, posting) "
                              "VALUES ('MT1','2026-01-02',1,2,0)"));
    m_con.exec(QStringLiteral("INSERT INTO mutasistok_detail (nomutasistok, kodebarang, qty, idsatuan) "
                              "VALUES ('MT1','A',6,1)"));
    // Posting MT1 takes 6 of BL0001's 10 while the transaction, and with it the lock, stays open.
    PostDokumenStok(dsMutasi, QStringLiteral("MT1"), {}, &m_con);

    // The second asks for 6 as well, on its own connection.
    const auto [waited, error] = RunWhileHeld(m_db, first, 500, [](TArConnection *con) {
        StockDocs(con, QStringLiteral("B")).transfer(QDate(2026, 1, 2), 1, 3, {L{"A", "6"}});
    });
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(waited);

    // The second got the 4 that were left and a shortfall of 2.
    QCOMPARE(value(QStringLiteral("SELECT CONCAT(qtypakai,'/',habis) FROM barang_hpp WHERE notrans='BL0001'")),
             QStringLiteral("10.0000/1"));
    // Worked: BL0001 had 10 and MT1 used 6, so MTB0001 (prefix B) found 4 and recorded the other 2
    // of its 6 as a shortfall.
    QCOMPARE(value(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(notranspakai,':',qtypakai) ORDER BY notranspakai) "
                                  "FROM barang_hpp_pakai")),
             QStringLiteral("MT1:6.0000,MTB0001:4.0000"));
    QCOMPARE(value(QStringLiteral("SELECT CONCAT(notrans,':',qtypakai) FROM barang_hpp_minus")),
             QStringLiteral("MTB0001:2.0000"));
    expectConsistent();
}

void TestHargaPokokKunci::parallelSalesTakeExactlyWhatTheyAsk()
{
    // Five purchases of 10, on days 1 to 5, make five layers and 50 pieces in warehouse 1.
    for (int day = 1; day <= 5; ++day)
        m_docs.purchase(QDate(2026, 1, day), 1, {L{"A", "10", QString::number(day)}});

    // One workstation sells, the other transfers, 20 times 2.5 each from the
    // same 50 pieces.
    constexpr int documents = 20;
    QString errors[2];
    // Each thread opens its own connection and writes only its own slot of errors, so the two
    // threads never share a string.
    auto workstation = [&](int index) {
        TArConnection con;
        QString &error = errors[index];
        error = ConnectToScratch(m_db, &con);
        if (!error.isEmpty())
            return;
        // Prefix P for index 0 and Q for index 1 keeps the two workstations' document numbers
        // apart.
        StockDocs docs(&con, QString(QChar(u'P' + index)));
        for (int i = 0; i < documents; ++i) {
            try {
                if (index == 0)
                    docs.sale(QDate(2026, 2, 1), 1, {L{"A", "2.5"}});
                else
                    docs.transfer(QDate(2026, 2, 1), 1, 2, {L{"A", "2.5"}});
            } catch (const std::exception &e) {
                // An exception ends that thread's loop; its message is checked after both joins.
                error = QString::fromUtf8(e.what());
                return;
            }
        }
    };
    // Both threads run at once against the same five layers.
    std::thread first(workstation, 0);
    std::thread second(workstation, 1);
    first.join();
    second.join();
    QVERIFY2(errors[0].isEmpty(), qPrintable(errors[0]));
    QVERIFY2(errors[1].isEmpty(), qPrintable(errors[1]));

    // Every document got its 2.5 from layers or as a shortfall, no piece twice.
    QCOMPARE(value(QStringLiteral(
                 "SELECT COUNT(*) FROM (SELECT nonota nomor FROM jual UNION SELECT nomutasistok FROM mutasistok) d "
                 "WHERE IFNULL((SELECT SUM(qtypakai) FROM barang_hpp_pakai WHERE notranspakai=d.nomor),0) "
                 "+ IFNULL((SELECT SUM(qtypakai) FROM barang_hpp_minus WHERE notrans=d.nomor),0) = 2.5")),
             QString::number(2 * documents));
    // Worked: 40 documents of 2.5 ask for 100; the layers give all 50, each layer ends used up so
    // habis sums to 5, the other 50 are shortfalls, and warehouse 1 ends at -50.
    QCOMPARE(value(QStringLiteral("SELECT CONCAT(SUM(qtypakai),'/',SUM(habis)) FROM barang_hpp WHERE idgudang=1")),
             QStringLiteral("50.0000/5"));
    QCOMPARE(value(QStringLiteral("SELECT SUM(qtypakai) FROM barang_hpp_pakai")), QStringLiteral("50.0000"));
    QCOMPARE(value(QStringLiteral("SELECT SUM(qtypakai) FROM barang_hpp_minus")), QStringLiteral("50.0000"));
    QCOMPARE(value(QStringLiteral("SELECT stok FROM stokakhir WHERE idgudang=1")), QStringLiteral("-50.0000"));
    expectConsistent();
}

void TestHargaPokokKunci::lockTimeoutCancelsTheSave()
{
    m_docs.purchase(QDate(2026, 1, 1), 1, {L{"A", "10", "5"}});
    const QStringList before = m_docs.state();

    // A second connection with a one-second lock wait, so the blocked sale fails quickly instead
    // of waiting out the server's default.
    TArConnection other;
    const QString error = ConnectToScratch(m_db, &other);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    other.exec(QStringLiteral("SET SESSION innodb_lock_wait_timeout=1"));

    TArTransaction first(&m_con);
    // The lock on A is held by m_con until the commit below.
    KunciBarang(QStringList{QStringLiteral("A")}, &m_con);
    try {
        StockDocs(&other, QStringLiteral("B")).sale(QDate(2026, 1, 2), 1, {L{"A", "6"}});
        QFAIL("saved while the item was locked");
    } catch (const EDatabaseError &e) {
        // 1205 is the server's lock wait timeout error, which the save reports with its own
        // message to the user.
        QCOMPARE(e.code(), 1205);
        QCOMPARE(e.message(), QStringLiteral("Barang sedang diproses di komputer lain. Penyimpanan dibatalkan, "
                                             "silakan ulangi."));
    }
    // The failed save leaves no transaction open on its connection.
    QVERIFY(!other.inTransaction());
    first.commit();
    // With the lock released, the stock state and the sales table are as they were before the
    // attempt, so nothing of the failed sale was kept.
    QCOMPARE(m_docs.state(), before);
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM jual")), QStringLiteral("0"));
}

QTEST_GUILESS_MAIN(TestHargaPokokKunci)
#include "tst_hargapokok_kunci.moc"

#include "ArConnection.h"
#include "ArDBError.h"
#include "ArFunctions.h"
#include "PenyesuaianHargaPokok.h"
#include "ScratchConnection.h"
#include "ScratchDatabase.h"
#include "SqlRows.h"
#include "StockDocs.h"
#include "StockInvariants.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>

namespace {

using L = StockDocs::Line;

QDate hari(int n)
{
    return QDate(2026, 1, 1).addDays(n - 1);
}

const QStringList kTables{"barang_hpp", "barang_hpp_pakai", "barang_hpp_minus", "stokakhir", "jualdetail"};

} // namespace

// The cost replay against a real database: documents written and posted as
// their saves do, then replayed over ranges of their days.
class TestPenyesuaianHargaPokok : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void consistentHistoryIsUnchanged_data();
    void consistentHistoryIsUnchanged();
    void rangeThatLaterDocumentsUsedIsRefused();
    void rangeThatEarlierDocumentsUsedIsRefused();
    void damagedMonthIsRestored();
    void purchaseUpsertsIntoExistingLayer();
    void shortfallBeforeTheRangeStaysSettled();
    void takingMovedByAnUnpostingIsGivenBack();
    void unpostedDocumentsTakeNoPart();
    void salesReturnCostsAtWeightedNetPrice();
    void salesReturnSettlesAsItsPosting();
    void servicesHaveNoStock();
    void reversedRangeOnlyRebuildsStock();
    void failureLeavesEverythingAsBefore();
    void lostConnectionLeavesEverythingAsBefore();
    void documentSavedWhileClearingStopsTheRun();

private:
    void history();
    QString checksums() const;
    void replay(const QDate &dari, const QDate &sampai, const TLaporHargaPokok &lapor = {});
    QString value(const QString &sql) const { return SqlValue(m_db.db(), sql); }

    ScratchDatabase m_db;
    TArConnection m_con;
    StockDocs m_docs{&m_con};
};

void TestPenyesuaianHargaPokok::initTestCase()
{
    SCRATCH_OPEN(m_db);
    const QString error = PrepareStockDatabase(m_db, &m_con);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    m_docs.seed();
    m_docs.addItem(QStringLiteral("A"), QStringLiteral("10"));
    m_docs.addItem(QStringLiteral("B"), QStringLiteral("4"));
    // Its cost never changes: its shortfalls cost the same whenever taken.
    m_docs.addItem(QStringLiteral("C"), QStringLiteral("7"));
    m_docs.addItem(QStringLiteral("J"), QStringLiteral("3"), QStringLiteral("Jasa"));
}

void TestPenyesuaianHargaPokok::init()
{
    m_docs.clear();
}

// Twelve days of a shop, each day's documents posted in the order the replay
// takes them. Layers are taken whole and in pieces, across warehouses and
// units; C runs short and is settled by an adjustment and a purchase.
void TestPenyesuaianHargaPokok::history()
{
    m_docs.adjustment(hari(1), {{"A", "20", "9"}, {"B", "30", "4"}, {"C", "5", "7", 1, 2}});
    m_docs.purchase(hari(1), 1, {{"A", "10", "11"}, {"B", "2", "60", 2}});
    m_docs.sale(hari(1), 1, {{"A", "12", "15"}, {"B", "1", "70", 2}, {"C", "3"}});
    const QString jual2 = m_docs.sale(hari(2), 1, {{"A", "5", "15"}, {"C", "4", "9"}});
    m_docs.transfer(hari(3), 1, 2, {{"A", "6"}, {"B", "10"}});
    m_docs.sale(hari(3), 2, {{"A", "2", "15"}, {"B", "3", "6"}});
    m_docs.purchase(hari(4), 2, {{"C", "10", "7"}});
    m_docs.salesReturn(hari(4), 1, jual2, {{"A", "1"}});
    m_docs.sale(hari(4), 1, {{"A", "4", "15"}, {"J", "1", "5"}});
    m_docs.purchaseReturn(hari(5), 1, {{"B", "5"}});
    m_docs.adjustment(hari(6), {{"A", "-3"}, {"C", "2", "7", 1, 1}});
    m_docs.sale(hari(7), 1, {{"C", "3"}, {"B", "2"}});
    m_docs.transfer(hari(8), 2, 3, {{"C", "4"}});
    m_docs.purchase(hari(9), 1, {{"A", "8", "12"}, {"C", "2", "7"}});
    m_docs.sale(hari(10), 3, {{"C", "6"}, {"A", "1"}});
    m_docs.sale(hari(11), 1, {{"A", "9", "15"}, {"B", "1"}});
    m_docs.adjustment(hari(12), {{"C", "5", "7", 1, 3}, {"B", "-2"}});
}

QString TestPenyesuaianHargaPokok::checksums() const
{
    QStringList sums;
    for (const QString &table : kTables)
        sums.append(SqlRows(m_db.db(), QStringLiteral("CHECKSUM TABLE ") + table).join(u' '));
    return sums.join(u'\n');
}

void TestPenyesuaianHargaPokok::replay(const QDate &dari, const QDate &sampai, const TLaporHargaPokok &lapor)
{
    PenyesuaianHargaPokok(dari, sampai, mhFIFO, lapor, &m_con);
}

void TestPenyesuaianHargaPokok::consistentHistoryIsUnchanged_data()
{
    QTest::addColumn<int>("dari");
    QTest::addColumn<int>("sampai");
    QTest::newRow("all days") << 1 << 12;
    QTest::newRow("from the middle to the end") << 5 << 12;
    QTest::newRow("the last day") << 12 << 12;
    QTest::newRow("through days after the last document") << 1 << 40;
}

void TestPenyesuaianHargaPokok::consistentHistoryIsUnchanged()
{
    QFETCH(int, dari);
    QFETCH(int, sampai);
    history();
    QVERIFY(CheckStockInvariants(m_db.db()).isEmpty());
    const QStringList before = m_docs.state();
    const QString sums = checksums();
    QList<TProgresHargaPokok> progress;
    replay(hari(dari), hari(sampai), [&](const TProgresHargaPokok &p) { progress.append(p); });
    QCOMPARE(m_docs.state(), before);
    QCOMPARE(checksums(), sums);
    // The day bar runs through every day of the range.
    QCOMPARE(progress.last().jumlahHari, sampai - dari + 1);
    QCOMPARE(progress.last().hari, sampai - dari + 1);
}

void TestPenyesuaianHargaPokok::rangeThatLaterDocumentsUsedIsRefused()
{
    history();
    const QString sums = checksums();
    // Sales after day 3 took from the layers of days 1 to 3.
    QCOMPARE(BatasRentangHargaPokok(hari(1), hari(3), &m_con), hari(12));
    try {
        replay(hari(1), hari(3));
        QFAIL("the range was not refused");
    } catch (const ERentangHargaPokok &e) {
        QCOMPARE(e.sampai(), hari(12));
        QVERIFY2(e.message().contains(QStringLiteral("12-01-2026")), qPrintable(e.message()));
    }
    QCOMPARE(checksums(), sums);
    // The sale of day 10 took from the layer the transfer of day 8 built.
    QCOMPARE(BatasRentangHargaPokok(hari(7), hari(8), &m_con), hari(12));
    // The adjustment of day 12 settled the shortfall of the sale of day 10.
    QCOMPARE(BatasRentangHargaPokok(hari(10), hari(10), &m_con), hari(12));
    QCOMPARE(BatasRentangHargaPokok(hari(11), hari(11), &m_con), QDate());
}

// A sale dated before a purchase but saved after it took from the
// purchase's layer: a range holding the purchase and not the sale would
// rebuild that layer without what the sale took.
void TestPenyesuaianHargaPokok::rangeThatEarlierDocumentsUsedIsRefused()
{
    m_docs.purchase(hari(2), 1, {{"A", "10", "10"}});
    m_docs.purchase(hari(5), 1, {{"A", "10", "12"}});
    m_docs.sale(hari(6), 1, {{"A", "12", "15"}});
    m_docs.sale(hari(3), 1, {{"A", "4", "15"}});
    const QStringList before = m_docs.state();
    const QString sums = checksums();
    try {
        replay(hari(4), hari(6));
        QFAIL("the range was not refused");
    } catch (const ERentangHargaPokok &e) {
        QCOMPARE(e.dari(), hari(3));
        QVERIFY2(e.message().contains(QStringLiteral("03-01-2026")), qPrintable(e.message()));
    }
    QCOMPARE(checksums(), sums);
    // From the sale's day on, the range holds everything that used its layers.
    replay(hari(3), hari(6));
    QCOMPARE(CheckStockInvariants(m_db.db()), QStringList());
    QCOMPARE(m_docs.state().filter(QRegularExpression(QStringLiteral("^K "))),
             before.filter(QRegularExpression(QStringLiteral("^K "))));
}

// A month of history is damaged; replaying it restores exactly what an
// undamaged copy holds.
void TestPenyesuaianHargaPokok::damagedMonthIsRestored()
{
    history();
    // A second month on top.
    for (int d = 32; d <= 56; d += 3) {
        m_docs.purchase(hari(d), 1 + d % 2, {{"A", "6", QString::number(10 + d % 5)}, {"C", "2", "7"}});
        m_docs.sale(hari(d + 1), 1, {{"A", "2", "15"}, {"C", "3"}, {"B", "1"}});
        m_docs.transfer(hari(d + 2), 2, 1, {{"A", "1"}});
    }
    const QStringList undamaged = m_docs.state();
    QVERIFY(CheckStockInvariants(m_db.db()).isEmpty());

    const QString month = QStringLiteral("tanggal BETWEEN '2026-02-01' AND '2026-02-28'");
    // Slices of the month that took from its own layers: what the month took
    // from older layers is given back by its slices.
    const QString slices = month + QStringLiteral(" AND tglbrgmasuk >= '2026-02-01'");
    m_con.exec((QStringLiteral("DELETE FROM barang_hpp WHERE kodebarang='A' AND %1 ORDER BY tanggal LIMIT 2").arg(month)));
    m_con.exec((QStringLiteral("UPDATE barang_hpp SET qtypakai=0, habis=0, tglhabis=NULL, hpp=hpp+1 WHERE %1").arg(month)));
    m_con.exec((QStringLiteral("DELETE FROM barang_hpp_pakai WHERE %1 ORDER BY notranspakai LIMIT 5").arg(slices)));
    m_con.exec((QStringLiteral("UPDATE barang_hpp_pakai SET qtypakai=qtypakai*2 WHERE kodebarang='C' AND %1").arg(slices)));
    m_con.exec((QStringLiteral("UPDATE barang_hpp_minus SET qtydisesuaikan=0, disesuaikan=0 WHERE %1").arg(month)));
    m_con.exec(QStringLiteral("UPDATE stokakhir SET stok=stok+5"));
    m_con.exec((QStringLiteral("UPDATE jualdetail SET hargapokok=0 WHERE nonota IN (SELECT nonota FROM jual WHERE %1)").arg(month)));
    QVERIFY(m_docs.state() != undamaged);
    QVERIFY(!CheckStockInvariants(m_db.db()).isEmpty());

    replay(QDate(2026, 2, 1), QDate(2026, 2, 28));
    QCOMPARE(m_docs.state(), undamaged);
    QCOMPARE(CheckStockInvariants(m_db.db()), QStringList());
}

void TestPenyesuaianHargaPokok::purchaseUpsertsIntoExistingLayer()
{
    const QString no = m_docs.purchase(hari(5), 1, {{"A", "10", "20"}});
    // A layer of the same purchase, item and warehouse left from outside the
    // range.
    m_con.exec(QStringLiteral("UPDATE barang_hpp SET tanggal='2025-12-31', qtybrg=5, hpp=10"));
    replay(hari(5), hari(5));
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT notrans, tanggal, qtybrg, qtypakai, hpp, habis FROM barang_hpp")),
             QStringList{no + QStringLiteral("|2025-12-31|15.0000|0.0000|16.6667|0")});
    QCOMPARE(value(QStringLiteral("SELECT stok FROM stokakhir WHERE kodebarang='A' AND idgudang=1")),
             QStringLiteral("15.0000"));
}

// A shortfall before the range that a purchase of the range settled stays
// settled, and the purchase's layer carries the settlement again: the stock
// counts it once.
void TestPenyesuaianHargaPokok::shortfallBeforeTheRangeStaysSettled()
{
    m_docs.sale(hari(1), 1, {{"C", "4"}});
    m_docs.purchase(hari(2), 1, {{"A", "5", "10"}});
    m_docs.sale(hari(3), 1, {{"A", "2", "15"}});
    m_docs.purchase(hari(5), 1, {{"C", "10", "7"}});
    m_docs.sale(hari(6), 1, {{"C", "1"}});
    const QStringList before = m_docs.state();
    QVERIFY(before.contains(QStringLiteral("L BL0004 C@1 10 -1 -4 hpp 7")));
    // The sale of day 3 takes again from the layer of day 2.
    replay(hari(3), hari(6));
    QCOMPARE(m_docs.state(), before);
    QCOMPARE(CheckStockInvariants(m_db.db()), QStringList());
}

// Unposting gives back to the newest used layers, not to the layers its
// slices name: a sale of the range then names a layer that holds none of
// what it took, and another layer holds it.
void TestPenyesuaianHargaPokok::takingMovedByAnUnpostingIsGivenBack()
{
    m_docs.purchase(hari(1), 1, {{"A", "10", "10"}});
    m_docs.purchase(hari(2), 1, {{"A", "10", "12"}});
    const QString first = m_docs.sale(hari(2), 1, {{"A", "10", "15"}});
    m_docs.sale(hari(5), 1, {{"A", "5", "15"}});
    m_docs.unpost(first);
    QCOMPARE(CheckStockInvariants(m_db.db()), QStringList());
    replay(hari(5), hari(5));
    QCOMPARE(CheckStockInvariants(m_db.db()), QStringList());
    QCOMPARE(value(QStringLiteral("SELECT stok FROM stokakhir WHERE kodebarang='A' AND idgudang=1")),
             QStringLiteral("15.0000"));
}

void TestPenyesuaianHargaPokok::unpostedDocumentsTakeNoPart()
{
    m_docs.purchase(hari(1), 1, {{"A", "10", "10"}});
    m_docs.sale(hari(2), 1, {{"A", "3", "15"}});
    const QString draft = m_docs.sale(hari(2), 1, {{"A", "4", "15"}});
    m_docs.unpost(draft);
    m_con.exec(QStringLiteral("UPDATE jualdetail SET hargapokok=99 WHERE nonota=") + QuoteSQL(draft));
    const QStringList before = m_docs.state();
    replay(hari(1), hari(2));
    QCOMPARE(m_docs.state(), before);
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM barang_hpp_pakai WHERE notranspakai='%1'").arg(draft)),
             QStringLiteral("0"));
}

// The return's sale holds two lines of the item at different net prices.
void TestPenyesuaianHargaPokok::salesReturnCostsAtWeightedNetPrice()
{
    m_docs.purchase(hari(1), 1, {{"A", "20", "10"}});
    const QString jual = m_docs.sale(hari(1), 1, {{"A", "2", "100"}, {"A", "6", "80"}});
    m_con.exec(QStringLiteral("UPDATE jualdetail SET disknominal=10 WHERE nourut=1 AND nonota=") + QuoteSQL(jual));
    const QString retur = m_docs.salesReturn(hari(2), 1, jual, {{"A", "1"}});
    // B was not sold on that sale: its layer is kept, at the item's cost.
    m_con.exec(QStringLiteral("INSERT INTO returjual_detail (noreturjual, kodebarang, qty, idsatuan) VALUES (")
               + QuoteSQL(retur) + QStringLiteral(",'B',2,1)"));
    replay(hari(2), hari(2));
    // A: (2 x 90 + 6 x 80) / 8
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT kodebarang, qtybrg, hpp FROM barang_hpp WHERE notrans='%1' ORDER BY 1").arg(retur)),
             (QStringList{"A|1.0000|82.5000", "B|2.0000|4.0000"}));
}

// The return's posting settled part of a shortfall with the returned goods;
// the replay settles it the same way.
void TestPenyesuaianHargaPokok::salesReturnSettlesAsItsPosting()
{
    const QString jual = m_docs.sale(hari(1), 1, {{"C", "4", "9"}});
    m_docs.salesReturn(hari(2), 1, jual, {{"C", "1"}});
    m_docs.purchase(hari(3), 1, {{"C", "10", "7"}});
    m_docs.sale(hari(4), 1, {{"C", "2", "9"}});
    const QStringList before = m_docs.state();
    QVERIFY(before.contains(QStringLiteral("L RJ0002 C@1 1 -0 -1 hpp 9 habis 2026-01-02")));
    replay(hari(1), hari(4));
    QCOMPARE(m_docs.state(), before);
    QCOMPARE(CheckStockInvariants(m_db.db()), QStringList());
}

void TestPenyesuaianHargaPokok::servicesHaveNoStock()
{
    m_docs.purchase(hari(1), 1, {{"J", "5", "3"}, {"A", "2", "10"}});
    m_docs.sale(hari(2), 2, {{"J", "2", "5"}});
    m_con.exec(QStringLiteral("UPDATE stokakhir SET stok=7"));
    replay(hari(1), hari(2));
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT kodebarang, idgudang, stok FROM stokakhir ORDER BY 1, 2")),
             (QStringList{"A|1|2.0000", "J|1|0.0000", "J|2|0.0000"}));
}

void TestPenyesuaianHargaPokok::reversedRangeOnlyRebuildsStock()
{
    history();
    const QStringList before = m_docs.state();
    m_con.exec(QStringLiteral("UPDATE stokakhir SET stok=stok-1"));
    m_con.exec(QStringLiteral("UPDATE barang_hpp SET hpp=hpp+1 WHERE tanggal='2026-01-09'"));
    const QStringList layers = SqlRows(m_db.db(), QStringLiteral("SELECT * FROM barang_hpp ORDER BY 1, 2, 3"));
    replay(hari(12), hari(1));
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT * FROM barang_hpp ORDER BY 1, 2, 3")), layers);
    const QRegularExpression stock(QStringLiteral("^K "));
    QCOMPARE(m_docs.state().filter(stock), before.filter(stock));

    // Layers whose sum the stock on hand cannot hold: named, nothing changed.
    m_con.exec(QStringLiteral("INSERT INTO barang_hpp (notrans, kodebarang, tanggal, qtybrg, hpp, idgudang) "
                              "VALUES ('BESAR1','A','2026-01-12',600000,10,1),('BESAR2','A','2026-01-12',600000,10,1)"));
    const QString sums = checksums();
    try {
        replay(hari(12), hari(1));
        QFAIL("rebuilt");
    } catch (const EArError &e) {
        QVERIFY2(e.message().startsWith(QStringLiteral("Stok barang A di gudang Etalase 1.2"))
                     && e.message().endsWith(QStringLiteral("melebihi batas yang bisa disimpan (999.999,9999)")),
                 qPrintable(e.message()));
    }
    QCOMPARE(checksums(), sums);
    m_con.exec(QStringLiteral("DELETE FROM barang_hpp WHERE notrans LIKE 'BESAR_'"));
}

void TestPenyesuaianHargaPokok::failureLeavesEverythingAsBefore()
{
    history();
    m_con.exec(QStringLiteral("UPDATE stokakhir SET stok=stok+1"));
    const QString sums = checksums();
    try {
        replay(hari(1), hari(12), [](const TProgresHargaPokok &p) {
            if (p.hari == 7 && p.dokumen == 1)
                throw EArError(QStringLiteral("gagal"));
        });
        QFAIL("no failure");
    } catch (const EArError &e) {
        QCOMPARE(e.message(), QStringLiteral("gagal"));
    }
    QVERIFY(!m_con.inTransaction());
    QCOMPARE(checksums(), sums);
}

void TestPenyesuaianHargaPokok::lostConnectionLeavesEverythingAsBefore()
{
    history();
    const QString sums = checksums();
    const QString id = SqlValue(m_con.database(), QStringLiteral("SELECT CONNECTION_ID()"));
    bool killed = false;
    try {
        replay(hari(1), hari(12), [&](const TProgresHargaPokok &p) {
            if (p.hari == 10 && !killed) {
                killed = true;
                QSqlQuery(m_db.db()).exec(QStringLiteral("KILL CONNECTION ") + id);
            }
        });
        QFAIL("no failure");
    } catch (const EDatabaseError &) {
    }
    QVERIFY(killed);
    QCOMPARE(checksums(), sums);
    QVERIFY(m_con.reconnect());
}

// Another workstation posts a purchase of an item without any stock row
// (its key sorts after every locked row, so nothing holds it back) while the
// range is being cleared: its layer stays and would be replayed on top.
void TestPenyesuaianHargaPokok::documentSavedWhileClearingStopsTheRun()
{
    history();
    if (value(QStringLiteral("SELECT COUNT(*) FROM barang WHERE kodebarang='Z'")) == QStringLiteral("0"))
        m_docs.addItem(QStringLiteral("Z"), QStringLiteral("10"));
    TArConnection other;
    QCOMPARE(ConnectToScratch(m_db, &other), QString());
    StockDocs elsewhere(&other, QStringLiteral("X"));
    bool saved = false;
    try {
        replay(hari(1), hari(12), [&](const TProgresHargaPokok &p) {
            if (p.hari == 0 && !saved) {
                saved = true;
                elsewhere.purchase(hari(6), 3, {{"Z", "5", "10"}});
            }
        });
        QFAIL("the run went on");
    } catch (const EArError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("ulangi")), qPrintable(e.message()));
    }
    QVERIFY(saved);
    QCOMPARE(CheckStockInvariants(m_db.db()), QStringList());
    QCOMPARE(value(QStringLiteral("SELECT stok FROM stokakhir WHERE kodebarang='Z' AND idgudang=3")),
             QStringLiteral("5.0000"));
    // Run again, it holds the purchase once.
    replay(hari(1), hari(12));
    QCOMPARE(CheckStockInvariants(m_db.db()), QStringList());
    QCOMPARE(value(QStringLiteral("SELECT stok FROM stokakhir WHERE kodebarang='Z' AND idgudang=3")),
             QStringLiteral("5.0000"));
}

QTEST_GUILESS_MAIN(TestPenyesuaianHargaPokok)
#include "tst_penyesuaianhargapokok.moc"

/*
 * Exercises the sales-invoice totals, validation, save, repost and edit paths, and the
 * sales-return save, cap, posting and delete paths. All of it runs against a scratch database that
 * initTestCase opens once. Before each test, init empties the documents through StockDocs, resets
 * customer points and credit limits and buys A and B again, so each test starts from the same
 * stock layers. Helpers build one standard invoice with its save options, and snapshot() gathers
 * the document tables, stock state and card rows into string lists. Failure tests take a snapshot,
 * make the call throw and compare a second snapshot, which shows that nothing was written.
 */
#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBError.h"
#include "ArTransaction.h"
#include "KasirFixture.h"
#include "PenjualanBarang.h"
#include "PostingStok.h"
#include "ReturJual.h"
#include "RetailSchema.h"
#include "ScratchDatabase.h"
#include "SqlRows.h"
#include "StockDocs.h"
#include "StockInvariants.h"
#include "TypeUnit.h"

#include <QScopeGuard>
#include <QSqlQuery>
#include <QTest>

// The sales invoice's arithmetic and save, and the sales returns, against a
// real database.
class TestJualBarang : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void arithmetic_data();
    void arithmetic();
    void checks_data();
    void checks();
    void savedInvoice();
    void savedInvoicePostsAsItsStoredLines_data();
    void savedInvoicePostsAsItsStoredLines();
    void storedLineReadsItsUnitFactor();
    void linePricedPerBaseUnit_data();
    void linePricedPerBaseUnit();
    void editKeepsItsNumbersAndPoints();
    void editWithoutTradeInRemovesItsPurchase();
    void creditLimit_data();
    void creditLimit();
    void duplicateFakturLeavesNothing();
    void failedAtEachStatementLeavesNothing();
    void stockLimitOfTwoWorkstations_data();
    void stockLimitOfTwoWorkstations();
    void returnsCappedAtWhatIsLeft();
    void returnLayerAndToggle();
    void returnDeleteAndUsedLayer();

private:
    // Raw connection owned by m_arDB; it exists only after initTestCase has opened the database.
    TArConnection *con() const { return m_arDB->FDBCon; }
    static TBarisJual line(const QString &kode, const QString &qty, const QString &harga,
                           const QString &status = QStringLiteral("-"));
    TPenjualanBarang invoice() const;
    // Saves with the standard options and keeps only the new sale number; any exception from
    // SimpanJual passes straight to the caller.
    QString sale(const TPenjualanBarang &d) const { return SimpanJual(d, options(), con()).nonota; }
    TOpsiSimpanJual options() const;
    // Each result row comes back as one string, with its columns joined by '|' as the expected
    // values throughout show.
    QStringList rows(const QString &sql) const { return SqlRows(con()->database(), sql); }
    QString value(const QString &sql) const { return SqlValue(con()->database(), sql); }
    QStringList documents() const;
    QStringList snapshot() const;
    void unpostSale(const QString &nonota) const;
    TReturJual retur(const QString &nonota, const QString &qty, const QString &item = QStringLiteral("A")) const;

    // Scratch server database holding the test tables; m_arDB and m_docs reach it through con(),
    // while m_db.exec runs its own statements beside that connection.
    ScratchDatabase m_db;
    std::unique_ptr<TArDB> m_arDB;
    // Created near the end of initTestCase, so init can tell from a null pointer that setup did
    // not get that far.
    std::unique_ptr<StockDocs> m_docs;
};

namespace {

TDecimal dec(const QString &s)
{
    return TDecimal::fromString(s);
}

} // namespace

void TestJualBarang::initTestCase()
{
    SCRATCH_OPEN(m_db);
    // OpenRetailDatabase returns an empty string on success and an error text otherwise, which
    // QVERIFY2 prints as the failure reason.
    const QString opened = OpenRetailDatabase(m_db, m_arDB);
    QVERIFY2(opened.isEmpty(), qPrintable(opened));
    m_docs = std::make_unique<StockDocs>(con());
    m_docs->seed();
    SeedKasir(m_db);
    InitTempNomor(con());
    // A, B and T are stock items with prices 500, 1000 and 300. J takes the Jasa group, the same
    // group line() gives it.
    m_docs->addItem(QStringLiteral("A"), QStringLiteral("500"));
    m_docs->addItem(QStringLiteral("B"), QStringLiteral("1000"));
    m_docs->addItem(QStringLiteral("T"), QStringLiteral("300"));
    m_docs->addItem(QStringLiteral("J"), QStringLiteral("0"), QStringLiteral("Jasa"));
    // K's box converts two boxes at a time: 2 x 12 pieces each.
    m_docs->addItem(QStringLiteral("K"), QStringLiteral("500"));
    // With jumlahkonv 2 a box of K counts as 24 pieces, as storedLineReadsItsUnitFactor checks,
    // while A's box stays at 12 pieces.
    m_db.exec(QStringLiteral("UPDATE barang_satuan SET jumlahkonv=2 WHERE kodebarang='K'"));
}

void TestJualBarang::init()
{
    // Returns quietly when initTestCase failed before creating m_docs, so the failure shown is the
    // setup's own.
    if (!m_docs)
        return;
    // Drops any statement hook a test left behind and reconnects if
    // failedAtEachStatementLeavesNothing killed the connection; that test and
    // returnDeleteAndUsedLayer also call init mid-test to reset.
    con()->setBeforeStatement({});
    if (!con()->isConnected())
        QVERIFY(con()->reconnect());
    // Receipt settlements, sale staff and point redemptions are emptied here directly; creditLimit
    // adds settlement rows of its own.
    m_db.exec(QStringLiteral("DELETE FROM penerimaan_penyelesaian"));
    m_db.exec(QStringLiteral("DELETE FROM jualstaff"));
    m_db.exec(QStringLiteral("DELETE FROM rewardpoin_penukaran"));
    m_docs->clear();
    // Customer 2 starts each test with 10 points and every customer with maxpiutang 0, which the
    // creditLimit rows treat as no limit.
    m_db.exec(QStringLiteral("UPDATE pelanggan SET totalpoin=IF(idpelanggan=2,10,0), maxpiutang=0"));
    // Layers of A: 10 at 400, then 20 at 450; of B: 5 at 1000.
    m_docs->purchase(QDate(2026, 1, 5), 1, {{"A", "10", "400"}, {"B", "5", "1000"}});
    // This purchase comes later, so sales draw A's 400 layer first; savedInvoice's line cost of
    // 408.3333 rests on that order.
    m_docs->purchase(QDate(2026, 2, 5), 1, {{"A", "20", "450"}});
}

TBarisJual TestJualBarang::line(const QString &kode, const QString &qty, const QString &harga, const QString &status)
{
    // Builds a line in unit 1 (PCS) whose three price fields all equal harga, so a discount or
    // unit switch starts from one price; status TT marks a trade-in, which the save turns into a
    // purchase line.
    TBarisJual b;
    b.kodebarang = b.kode = kode;
    b.namabarang = QStringLiteral("Barang ") + kode;
    // Only J goes into the Jasa group, matching the group J was given in initTestCase.
    b.grup = kode == u"J" ? QStringLiteral("Jasa") : QStringLiteral("Barang");
    b.qty = dec(qty);
    b.idsatuan = 1;
    b.satuan = QStringLiteral("PCS");
    b.hargajual = b.hargajualtemp = b.hargaasli = dec(harga);
    b.status = status;
    return b;
}

// Budi on credit: 12 A at 1,000 less 10 %, 2 B at 2,000 less 100, 2 T
// traded in at 250; 5 % off, 10 % tax; Sari serving.
TPenjualanBarang TestJualBarang::invoice() const
{
    TPenjualanBarang d;
    d.nofaktur = QStringLiteral("F-001");
    d.tanggal = QDate(2026, 3, 2);
    d.idkaryawan = 1;
    d.idpelanggan = 2;
    // Term 2 is the term the credit limit applies to; the 'cash term' row of creditLimit uses term
    // 1 and is saved despite a limit.
    d.idtermin = 2;
    d.jatuhtempo = QDate(2026, 3, 9);
    d.idgudang = 1;
    d.iduser = 1;
    d.diskpersen = 5;
    d.pajakpersen = 10;
    d.memo = QStringLiteral("kirim sore");
    TBarisJual a = line("A", "12", "1000");
    a.diskpersen = 10;
    TBarisJual b = line("B", "2", "2000");
    b.disknilai = 100;
    // T sits at index 2, which editWithoutTradeInRemovesItsPurchase removes. The trailing default
    // line is empty: the arithmetic test's last row shows it adds nothing, and savedInvoice finds
    // only A and B stored.
    d.baris = {a, b, line("T", "2", "250", "TT"), TBarisJual()};
    // Employee 2 in role 1, which savedInvoice reads back from jualstaff.
    d.staff = {{2, 1, QStringLiteral("Pramuniaga"), QStringLiteral("Sari")}};
    return d;
}

TOpsiSimpanJual TestJualBarang::options() const
{
    TOpsiSimpanJual o;
    // With a 5,000 threshold, savedInvoice's 14,100 subtotal earns floor(14,100 / 5,000) = 2
    // points.
    o.batasPoin = 5000;
    o.pengali = 1;
    return o;
}

// The invoice's own tables besides the stock state.
QStringList TestJualBarang::documents() const
{
    // The queries append their rows in a fixed order, so two calls compare equal only if every
    // listed table matches row for row.
    QStringList r = rows(QStringLiteral(
        "SELECT nonota, nofaktur, tanggal, idpelanggan, idtermin, subtotal, disknominal, disknilai, diskabc, "
        "diskabcnominal, pajaknominal, posting, jenisbayar, idbank, poin, dari, retur FROM jual ORDER BY nonota"));
    r += rows(QStringLiteral("SELECT nonota, nourut, kodebarang, qty, hargajual, disknominal, disknilai, status "
                             "FROM jualdetail ORDER BY nonota, nourut"));
    // LIKE '%' drops purchases whose nonota is NULL, leaving those that carry a sale number.
    r += rows(QStringLiteral("SELECT nofaktur, nonota, idsupplier, idtermin, subtotal, posting FROM beli "
                             "WHERE nonota LIKE '%' ORDER BY nofaktur"));
    // Only trade-in purchase lines, status TT, are compared.
    r += rows(QStringLiteral("SELECT nofaktur, kodebarang, qty, hargabeli, status FROM belidetail WHERE status='TT'"));
    r += rows(QStringLiteral("SELECT nonota, idkaryawan FROM jualstaff ORDER BY nonota"));
    r += rows(QStringLiteral("SELECT idpelanggan, totalpoin FROM pelanggan ORDER BY idpelanggan"));
    r += rows(QStringLiteral("SELECT noreturjual, nonota, idgudangretur, posting FROM returjual ORDER BY noreturjual"));
    r += rows(QStringLiteral("SELECT * FROM returjual_detail ORDER BY noreturjual, kodebarang"));
    return r;
}

QStringList TestJualBarang::snapshot() const
{
    // Adds StockDocs' own stock state and the stock card in posting order, so quantities, layers
    // and card rows all count in a comparison.
    return documents() + m_docs->state()
           + rows(QStringLiteral("SELECT kodebarang, idgudang, kodetransaksi, stok_in, stok_out, jenistransaksi "
                                 "FROM kartu_stok ORDER BY kodebarang, idgudang, nourut"));
}

// What the sales list does before an edit.
void TestJualBarang::unpostSale(const QString &nonota) const
{
    // Editing through SimpanJual needs the sale unposted first; editKeepsItsNumbersAndPoints shows
    // that a posted sale is refused. tulisHargaPokok matches the repost in
    // savedInvoicePostsAsItsStoredLines.
    TOpsiPosting o;
    o.tulisHargaPokok = true;
    RunTransaction([&] { UnpostDokumenStok(dsPenjualan, nonota, o, con()); }, con());
}

TReturJual TestJualBarang::retur(const QString &nonota, const QString &qty, const QString &item) const
{
    // One-line return of the item in unit 1, received into warehouse 2; returnLayerAndToggle
    // checks that the stock arrives there.
    TReturJual r;
    r.nonota = nonota;
    r.tanggal = QDate(2026, 3, 10);
    r.idkaryawan = 1;
    r.idgudangretur = 2;
    r.iduser = 1;
    TBarisReturJual b;
    b.kodebarang = b.kode = item;
    b.qty = dec(qty);
    b.idsatuan = 1;
    r.baris = {b};
    return r;
}

// ---------------------------------------------------------------------------

void TestJualBarang::arithmetic_data()
{
    // Header values go in as strings and are parsed by dec(), like the line prices.
    QTest::addColumn<QList<TBarisJual>>("baris");
    QTest::addColumn<QString>("diskpersen");
    QTest::addColumn<QString>("disknilai");
    QTest::addColumn<QString>("diskabcnominal");
    QTest::addColumn<QString>("pajakpersen");
    // subtotal, percent amount, tax, total
    QTest::addColumn<QStringList>("expected");

    // 10,000 less 10 % is 9,000, less the 500 amount is 8,500; times 3 is 25,500, so the amount
    // comes off each piece after the percent.
    TBarisJual l = line("A", "3", "10000");
    l.diskpersen = 10;
    l.disknilai = 500;
    QTest::newRow("line discounts") << QList<TBarisJual>{l} << "0" << "0" << "0" << "0"
                                    << QStringList{"25500", "0", "0", "25500"};
    // Cascade 10+10+0 on 10,000 takes 1,000 and then 900, the 1,900 given as diskabcnominal; 8,100
    // times 2 is 16,200.
    TBarisJual abc = line("A", "2", "10000");
    abc.diskabc = QStringLiteral("10+10+0");
    abc.diskabcnominal = 1900;
    QTest::newRow("line cascade") << QList<TBarisJual>{abc} << "0" << "0" << "0" << "0"
                                  << QStringList{"16200", "0", "0", "16200"};
    // 100,000 less the 20,000 trade-in is 80,000. Taking 10 % (8,000) and 2,000 more leaves
    // 70,000, taxed at 10 % to 7,000, for a total of 77,000.
    QTest::newRow("trade-in, header discounts, tax")
        << QList<TBarisJual>{line("A", "1", "100000"), line("T", "1", "20000", "TT")} << "10" << "2000" << "0"
        << "10" << QStringList{"80000", "8000", "7000", "77000"};
    // A header cascade amount of 190 leaves 810, taxed 81, total 891.
    QTest::newRow("header cascade")
        << QList<TBarisJual>{line("A", "1", "1000")} << "0" << "0" << "190" << "10"
        << QStringList{"1000", "0", "81", "891"};
    // Trade-in lines count negative, and the arithmetic alone lets the total fall below 0.
    QTest::newRow("trade-in only") << QList<TBarisJual>{line("T", "2", "250", "TT")} << "0" << "0" << "0" << "0"
                                   << QStringList{"-500", "0", "0", "-500"};
    // A default line is left out of the sums, so even with 10 % tax every figure is 0.
    QTest::newRow("empty line left out") << QList<TBarisJual>{TBarisJual()} << "0" << "0" << "0" << "10"
                                         << QStringList{"0", "0", "0", "0"};
}

void TestJualBarang::arithmetic()
{
    QFETCH(QList<TBarisJual>, baris);
    QFETCH(QString, diskpersen);
    QFETCH(QString, disknilai);
    QFETCH(QString, diskabcnominal);
    QFETCH(QString, pajakpersen);
    QFETCH(QStringList, expected);
    TPenjualanBarang d;
    // Line amounts are computed before the lines go into d; the expected figures in
    // arithmetic_data assume both steps.
    for (TBarisJual &b : baris)
        HitungBarisJual(b);
    d.baris = baris;
    d.diskpersen = dec(diskpersen);
    d.disknilai = dec(disknilai);
    d.diskabcnominal = dec(diskabcnominal);
    d.pajakpersen = dec(pajakpersen);
    const TTotalJual t = HitungTotalJual(d);
    // toSql() gives the plain decimal text here, so 7,000 compares as "7000".
    QCOMPARE((QStringList{t.subtotal.toSql(), t.disknominal.toSql(), t.pajaknominal.toSql(), t.total.toSql()}),
             expected);
}

void TestJualBarang::checks_data()
{
    // fault selects which single field of the standard invoice checks() spoils. The message is
    // compared exactly, including the dot-grouped thousands and comma decimals of the quantity
    // row.
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("message");
    QTest::newRow("faktur") << 0 << "nofaktur harus diisi";
    QTest::newRow("customer") << 1 << "Pelanggan harus diisi";
    QTest::newRow("employee") << 2 << "Karyawan harus diisi";
    QTest::newRow("term") << 3 << "Termin Pembayaran harus diisi";
    QTest::newRow("warehouse") << 4 << "Gudang harus diisi";
    // Line A is 1,000 less 10 %, that is 900; an amount of 1,000 off each piece goes past that
    // price.
    QTest::newRow("discount above price") << 5 << "Diskon barang A melebihi harga jualnya";
    // T appears twice with status TT: the invoice's own line and this added one.
    QTest::newRow("trade-in item twice") << 6 << "Barang TT T sudah ada di baris lain";
    QTest::newRow("quantity beyond its column")
        << 7 << "Qty barang A 2.000.000 melebihi batas yang bisa disimpan (999.999,9999)";
    QTest::newRow("percent above 100") << 8 << "Disk % harus antara 0,00 dan 100,00";
    QTest::newRow("tax below 0") << 9 << "Pajak harus antara 0,00 dan 100,00";
    QTest::newRow("discount below 0") << 10 << "Disk Nilai tidak boleh minus";
    // 20,000 off is more than the 13,395 left after the lines and the 5 %.
    QTest::newRow("discounts above the total")
        << 11 << "Total penjualan tidak boleh kurang dari 0, silakan kurangi diskonnya";
}

// Each refusal names its field, and the save refuses with it, writing nothing.
void TestJualBarang::checks()
{
    QFETCH(int, fault);
    QFETCH(QString, message);
    TPenjualanBarang d = invoice();
    // Each case spoils exactly one field of an invoice that savedInvoice saves as it stands, so
    // the message can only come from that field.
    switch (fault) {
    case 0: d.nofaktur = QStringLiteral(" "); break;
    case 1: d.idpelanggan = QVariant(); break;
    case 2: d.idkaryawan = QVariant(); break;
    case 3: d.idtermin = QVariant(); break;
    case 4: d.idgudang = QVariant(); break;
    case 5: d.baris[0].disknilai = 1000; break;
    case 6: d.baris.append(line("T", "1", "100", "TT")); break;
    case 7: d.baris[0].qty = 2000000; break;
    case 8: d.diskpersen = 150; break;
    case 9: d.pajakpersen = -1; break;
    case 10: d.disknilai = -1; break;
    case 11: d.disknilai = 20000; break;
    }
    // CheckJual is asked first, then the save itself must throw EArError and leave the snapshot
    // unchanged.
    QCOMPARE(CheckJual(d, con()).message, message);
    const QStringList before = snapshot();
    QVERIFY_THROWS_EXCEPTION(EArError, SimpanJual(d, options(), con()));
    QCOMPARE(snapshot(), before);
    // Unticked, the faktur number is not asked for and is stored NULL.
    if (fault == 0) {
        d.adaFaktur = false;
        const QString no = sale(d);
        QCOMPARE(value("SELECT COALESCE(nofaktur,'NULL') FROM jual WHERE nonota='" + no + "'"), QStringLiteral("NULL"));
    }
}

void TestJualBarang::savedInvoice()
{
    // Saved at 14:30 by the server's clock: the sale keeps that time. Memos
    // typed on a phone keep their emoji (4-byte characters).
    TPenjualanBarang d = invoice();
    const QString flower = QString::fromUtf8("\xf0\x9f\x8c\xb8");
    d.memo += u' ' + flower;
    d.baris[0].memo = flower;
    // The session timestamp is pinned so the stored time of day is known, then reset straight
    // after the save so later statements see the real clock.
    con()->exec(TSqlText("SET timestamp=UNIX_TIMESTAMP('2026-03-05 14:30:00')"));
    const THasilSimpanJual h = SimpanJual(d, options(), con());
    con()->exec(TSqlText("SET timestamp=DEFAULT"));
    // nofakturBeli is filled because the invoice has a trade-in line.
    QVERIFY(!h.nonota.isEmpty());
    QVERIFY(!h.nofakturBeli.isEmpty());
    // Lines 10,800 + 3,800 - 500 trade-in = 14,100; 5 % is 705; tax 1,339.5.
    // Points: floor(14,100 / 5,000) = 2 on Budi's 10.
    QCOMPARE(h.poin, 2);
    const QString n = h.nonota, f = h.nofakturBeli;
    // tanggal joins the invoice's date with the pinned server time; tax 1,339.5 is 10 % of 14,100
    // - 705 = 13,395.
    QCOMPARE(rows("SELECT nofaktur, tanggal, subtotal, disknominal, pajaknominal, posting, jenisbayar, poin, dari, "
                  "idgudang FROM jual"),
             QStringList{"F-001|2026-03-02 14:30:00|14100.0000|705.0000|1339.5000|1|cash|2|2|1"});
    QCOMPARE(rows("SELECT CONCAT(j.memo, '|', d.memo) FROM jual j JOIN jualdetail d ON d.nonota=j.nonota AND d.nourut=1"),
             QStringList{"kirim sore " + flower + u'|' + flower});
    // Sale lines without the trade-in line; costs from the layers: 10 at 400
    // and 2 at 450 for A, 2 at 1,000 for B.
    QCOMPARE(rows("SELECT nourut, kodebarang, qty, hargajual, disknominal, status, ROUND(hargapokok,4) FROM jualdetail"),
             (QStringList{"1|A|12.0000|1000.0000|100.0000|-|408.3333", "2|B|2.0000|2000.0000|0.0000|-|1000.0000"}));
    // The trade-in: a posted cash purchase linked to the sale, with its layer.
    QCOMPARE(rows("SELECT nonota, idtermin, subtotal, posting FROM beli WHERE nofaktur='" + f + "'"),
             QStringList{n + "|1|500.0000|1"});
    QCOMPARE(rows("SELECT kodebarang, qty, hargabeli, hargajual, status FROM belidetail WHERE nofaktur='" + f + "'"),
             QStringList{"T|2.0000|250.0000|250.0000|TT"});
    // T arrives in warehouse 1 through the trade-in purchase, while A falls from 30 to 18.
    QCOMPARE(value("SELECT stok FROM stokakhir WHERE kodebarang='T' AND idgudang=1").toDouble(), 2.0);
    QCOMPARE(value("SELECT stok FROM stokakhir WHERE kodebarang='A' AND idgudang=1").toDouble(), 18.0);
    // Only A and B get sale card rows under the sale number; editWithoutTradeInRemovesItsPurchase
    // finds the trade-in's rows under the purchase number.
    QCOMPARE(value("SELECT COUNT(*) FROM kartu_stok WHERE kodetransaksi='" + n + "' AND jenistransaksi=1"),
             QStringLiteral("2"));
    QCOMPARE(rows("SELECT nonota, idkaryawan, idjabatan FROM jualstaff"), QStringList{n + "|2|1"});
    // The 10 starting points plus the 2 earned.
    QCOMPARE(value("SELECT totalpoin FROM pelanggan WHERE idpelanggan=2"), QStringLiteral("12"));
    VERIFY_STOCK_INVARIANTS(con()->database());
}

void TestJualBarang::savedInvoicePostsAsItsStoredLines_data()
{
    // Whole invoices go in as table data, so QTest needs TPenjualanBarang known as a metatype for
    // this column.
    QTest::addColumn<TPenjualanBarang>("invoice");
    QTest::addColumn<QString>("prices"); // as stored
    QTest::newRow("discounts, a trade-in, staff") << invoice() << "1000.0000,2000.0000";
    // A price of half a rupiah, stored rounded; 2 boxes of 12; an amount off
    // the whole; more than the stock of B.
    TPenjualanBarang d = invoice();
    d.diskpersen = 0;
    d.disknilai = 250;
    // 9,999.5 is stored as 10000.0000; 2 boxes of A are 24 of its 30 pieces.
    TBarisJual box = line("A", "2", "9999.5");
    box.idsatuan = 2;
    box.satuan = QStringLiteral("BOX");
    // B's 7 is more than its 5 in stock, and J is a service line priced 50,000.
    d.baris = {box, line("B", "7", "2000.25"), line("J", "1", "50000")};
    QTest::newRow("rounded prices, boxes, beyond the stock, a service") << d << "10000.0000,2000.0000,50000.0000";
}

// A saved invoice's card rows, layers, slices, shortfalls and line costs
// are those its stored rows give when it is posted again from them.
void TestJualBarang::savedInvoicePostsAsItsStoredLines()
{
    QFETCH(TPenjualanBarang, invoice);
    QFETCH(QString, prices);
    // The save posts. Its result is captured, undone, and then posted again from the stored rows
    // alone.
    const QString n = SimpanJual(invoice, options(), con()).nonota;
    QCOMPARE(value("SELECT GROUP_CONCAT(hargajual ORDER BY nourut) FROM jualdetail WHERE nonota='" + n + "'"), prices);
    // Adds this sale's card rows, with prices and user, and each line's price and cost to the full
    // snapshot; NULLs show as '-' so that rows compare as text.
    const auto posted = [&] {
        return snapshot()
               + rows("SELECT CONCAT_WS('|', kodebarang, nourut, tanggal, stok_out, IFNULL(harga_out, '-'), "
                      "IFNULL(harga_saldo, '-'), IFNULL(iduser, '-')) FROM kartu_stok WHERE kodetransaksi='" + n
                      + "' ORDER BY kodebarang, nourut")
               + rows("SELECT CONCAT_WS('|', nourut, hargajual, hargapokok) FROM jualdetail WHERE nonota='" + n
                      + "' ORDER BY nourut");
    };
    const QStringList saved = posted();
    unpostSale(n);
    TOpsiPosting o;
    o.tulisHargaPokok = true;
    // The repost uses the same tulisHargaPokok as unpostSale, so line costs are written again and
    // must come out the same.
    RunTransaction([&] { PostDokumenStok(dsPenjualan, n, o, con()); }, con());
    QCOMPARE(posted(), saved);
    VERIFY_STOCK_INVARIANTS(con()->database());
}

// A line in a unit whose conversion is not for one box reads the factor
// the stock posting used: its stock check, cost floor and base price.
void TestJualBarang::storedLineReadsItsUnitFactor()
{
    // 60 pieces of K at 500 give the stock that the box line draws on.
    m_docs->purchase(QDate(2026, 1, 5), 1, {{"K", "60", "500"}});
    TPenjualanBarang d = invoice();
    TBarisJual box = line("K", "1", "15000");
    box.idsatuan = 2;
    box.satuan = QStringLiteral("BOX");
    d.baris = {box};
    const QString n = SimpanJual(d, options(), con()).nonota;
    // One box takes 24 pieces: 60 - 24 = 36.
    QCOMPARE(value("SELECT stok FROM stokakhir WHERE kodebarang='K' AND idgudang=1").toDouble(), 36.0);
    TBarisJual b = MuatJual(n, con()).baris.value(0);
    // MuatJual fills faktor, qtyada matching the 36 left, and hargajualtemp per piece, 15,000 / 24
    // = 625.
    QCOMPARE(b.faktor, TDecimal(24));
    QCOMPARE(b.qtyada, TDecimal(36));
    QCOMPARE(b.hargajualtemp, TDecimal(625));
    // 2 boxes are 48 pieces of the 36: cut to 1.5 boxes; a price below
    // cost raised to the cost of 24 pieces.
    const TDecimal biaya = TDecimal::fromString(value("SELECT hargapokok FROM barang WHERE kodebarang='K'"));
    b.qty = 2;
    b.hargajual = 100;
    TAturanJual a;
    a.jualStokNol = false;
    a.jualRugi = false;
    // PeriksaBarisJual changes the line in place and reports the cut through qtyDipotong.
    QVERIFY(PeriksaBarisJual(b, a).qtyDipotong);
    QCOMPARE(b.qty, TDecimal::fromString(u"1.5"));
    QCOMPARE(b.hargajual, biaya * TDecimal(24));
    VERIFY_STOCK_INVARIANTS(con()->database());
}

void TestJualBarang::linePricedPerBaseUnit_data()
{
    // Unit 1 is a piece and unit 2 a box. A price row in unit 2 is divided by the box size for the
    // piece line, then multiplied back on the switch.
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("levelUnit");      // Budi on level 2
    QTest::addColumn<QString>("levelPrice");
    QTest::addColumn<int>("ownUnit");        // 0: no price of Budi's own
    QTest::addColumn<QString>("ownPrice");
    QTest::addColumn<bool>("perHargaPelanggan");
    QTest::addColumn<QString>("perPiece");   // the line as it comes, in pieces
    QTest::addColumn<QString>("perBox");     // after switching it to boxes
    QTest::addColumn<QString>("stored");     // idsatuan|qty|hargajual
    // 48,000 a box of 12 gives 4,000 a piece.
    QTest::newRow("level price per box") << "A" << 2 << "48000" << 0 << "" << false << "4000" << "48000"
                                         << "2|1.0000|48000.0000";
    // With the own-price flag on, the customer row's 36,000 a box is taken: 3,000 a piece.
    QTest::newRow("own price per box") << "A" << 2 << "48000" << 2 << "36000" << true << "3000" << "36000"
                                       << "2|1.0000|36000.0000";
    QTest::newRow("own price asked, none: the level's") << "A" << 2 << "48000" << 0 << "" << true << "4000"
                                                        << "48000" << "2|1.0000|48000.0000";
    QTest::newRow("per level: the own price not taken") << "A" << 2 << "48000" << 2 << "36000" << false << "4000"
                                                      << "48000" << "2|1.0000|48000.0000";
    QTest::newRow("control: level price per piece") << "A" << 1 << "4000" << 0 << "" << false << "4000" << "48000"
                                                    << "2|1.0000|48000.0000";
    QTest::newRow("control: own price per piece") << "A" << 1 << "4000" << 1 << "3000" << true << "3000" << "36000"
                                                  << "2|1.0000|36000.0000";
    // K's box is two conversions of 12: 24 pieces.
    QTest::newRow("box of 24 pieces") << "K" << 2 << "48000" << 0 << "" << false << "2000" << "48000"
                                      << "2|1.0000|48000.0000";
    // 50,000 / 12 is 4,166.6667 after rounding; times 12 gives 50,000.0004, which is stored as
    // 50000.0000.
    QTest::newRow("a box price not divisible") << "A" << 2 << "50000" << 0 << "" << false << "4166.6667"
                                               << "50000.0004" << "2|1.0000|50000.0000";
}

// A line takes the price per piece the pickers list, whatever unit the
// price row is kept in, so that the same box costs the same from the
// picker, a typed code or a unit switch; saved in boxes.
void TestJualBarang::linePricedPerBaseUnit()
{
    QFETCH(QString, item);
    QFETCH(int, levelUnit);
    QFETCH(QString, levelPrice);
    QFETCH(int, ownUnit);
    QFETCH(QString, ownPrice);
    QFETCH(bool, perHargaPelanggan);
    QFETCH(QString, perPiece);
    QFETCH(QString, perBox);
    QFETCH(QString, stored);
    if (item == u"K")
        m_docs->purchase(QDate(2026, 1, 5), 1, {{"K", "60", "500"}});
    // Customer 2 moves to price level 2 for this test only.
    m_db.exec(QStringLiteral("UPDATE pelanggan SET idharga=2 WHERE idpelanggan=2"));
    // The guard restores level 1 and removes the added price rows even when a QCOMPARE returns
    // early, so later tests keep the defaults.
    const auto restore = qScopeGuard([this] {
        m_db.exec(QStringLiteral("UPDATE pelanggan SET idharga=1 WHERE idpelanggan=2"));
        m_db.exec(QStringLiteral("DELETE FROM barang_harga_pelanggan"));
        m_db.exec(QStringLiteral("DELETE FROM barang_harga WHERE idharga=2"));
    });
    // REPLACE writes the level-2 row for the item whether or not one is already there.
    m_db.exec(QStringLiteral("REPLACE INTO barang_harga (kodebarang, idharga, hargajual, idsatuan) VALUES ('%1',2,%2,%3)")
                  .arg(item, levelPrice).arg(levelUnit));
    if (ownUnit > 0)
        m_db.exec(QStringLiteral("INSERT INTO barang_harga_pelanggan (kodebarang, idpelanggan, hargajual, idsatuan) "
                                 "VALUES ('%1',2,%2,%3)")
                      .arg(item, ownPrice)
                      .arg(ownUnit));
    // The new line starts in unit 1, priced per piece whatever unit the price row is kept in.
    TBarisJual b = BarisBarangJual(item, 2, 1, perHargaPelanggan, con());
    QCOMPARE(b.idsatuan, 1);
    QCOMPARE(b.hargajual, dec(perPiece));
    QCOMPARE(b.hargajualtemp, dec(perPiece));
    TAturanJual aturan;
    aturan.jualRugi = true;
    aturan.jualStokNol = true;
    // FaktorSatuan supplies the box size the switch multiplies by: 12 for A and 24 for K, as the
    // per-piece and per-box columns show.
    GantiSatuanJual(b, 2, QStringLiteral("BOX"), FaktorSatuan(item, 2, con()), aturan);
    QCOMPARE(b.hargajual, dec(perBox));
    TPenjualanBarang d = invoice();
    d.baris = {b};
    SimpanJual(d, options(), con());
    // Stored in the box unit with qty 1 and the box price rounded to a whole number.
    QCOMPARE(rows(QStringLiteral("SELECT idsatuan, qty, hargajual FROM jualdetail")), QStringList{stored});
    VERIFY_STOCK_INVARIANTS(con()->database());
}

// An unposted sale saved again unchanged: the same rows under the same
// numbers, its points taken off and booked again, its redemption once.
void TestJualBarang::editKeepsItsNumbersAndPoints()
{
    // Redeeming 3 points leaves 10 + 2 earned - 3 = 9.
    TPenjualanBarang d = invoice();
    TRewardPOS r;
    r.idx = 1;
    r.jumlahpoin = 3;
    r.jenisreward = QStringLiteral("Diskon Nominal");
    r.diskonnominal = 100;
    d.reward = {r};
    const THasilSimpanJual h = SimpanJual(d, options(), con());
    QCOMPARE(value("SELECT totalpoin FROM pelanggan WHERE idpelanggan=2"), QStringLiteral("9"));
    const QStringList saved = snapshot();
    unpostSale(h.nonota);
    // Setting nonota makes the save write over that sale instead of taking a new number.
    d.nonota = h.nonota;
    const THasilSimpanJual again = SimpanJual(d, options(), con());
    QCOMPARE(again.nonota, h.nonota);
    QCOMPARE(again.nofakturBeli, h.nofakturBeli);
    // An unchanged snapshot means the points were taken off at unposting and booked again, and the
    // trade-in purchase kept its number.
    QCOMPARE(snapshot(), saved);
    QCOMPARE(value("SELECT COUNT(*) FROM rewardpoin_penukaran WHERE nonota='" + h.nonota + "'"), QStringLiteral("1"));
    // A posted sale is not saved over.
    QVERIFY_THROWS_EXCEPTION(EArError, SimpanJual(d, options(), con()));
    QCOMPARE(snapshot(), saved);
    VERIFY_STOCK_INVARIANTS(con()->database());
}

// A trade-in added on an edit gets a purchase, removed again it goes.
void TestJualBarang::editWithoutTradeInRemovesItsPurchase()
{
    TPenjualanBarang d = invoice();
    // Index 2 is the T trade-in line, so this save makes no purchase.
    d.baris.removeAt(2);
    const THasilSimpanJual h = SimpanJual(d, options(), con());
    QVERIFY(h.nofakturBeli.isEmpty());
    unpostSale(h.nonota);
    d = invoice();
    d.nonota = h.nonota;
    // Edited with the trade-in back, the same sale now gets a purchase number.
    const QString f = SimpanJual(d, options(), con()).nofakturBeli;
    QVERIFY(!f.isEmpty());
    unpostSale(h.nonota);
    d.baris.removeAt(2);
    QVERIFY(SimpanJual(d, options(), con()).nofakturBeli.isEmpty());
    // Once the edit drops the line, the purchase and its card rows are gone.
    QCOMPARE(value("SELECT COUNT(*) FROM beli WHERE nofaktur='" + f + "'"), QStringLiteral("0"));
    QCOMPARE(value("SELECT COUNT(*) FROM kartu_stok WHERE kodetransaksi='" + f + "'"), QStringLiteral("0"));
    VERIFY_STOCK_INVARIANTS(con()->database());
}

void TestJualBarang::creditLimit_data()
{
    QTest::addColumn<QString>("maxpiutang");
    QTest::addColumn<int>("idtermin");
    QTest::addColumn<bool>("saved");
    // The invoice's total is 14,734.5; an earlier credit sale of 10,000 with
    // two receipt rows of 2,000 each leaves 6,000 owed.
    QTest::newRow("no limit") << "0" << 2 << true;
    // maxpiutang 0 means no limit; on term 1 even a limit of 100 lets the sale through.
    QTest::newRow("cash term") << "100" << 1 << true;
    // 6,000 owed plus 14,734.5 is exactly 20,734.5, which is allowed; a limit 0.0001 lower
    // refuses.
    QTest::newRow("equal") << "20734.5" << 2 << true;
    QTest::newRow("above") << "20734.4999" << 2 << false;
}

void TestJualBarang::creditLimit()
{
    QFETCH(QString, maxpiutang);
    QFETCH(int, idtermin);
    QFETCH(bool, saved);
    TPenjualanBarang lama = invoice();
    lama.nofaktur = QStringLiteral("F-000");
    // The earlier sale is one J line at 10,000 with no discount or tax, for a total of 10,000.
    lama.baris = {line("J", "1", "10000")};
    lama.diskpersen = 0;
    lama.pajakpersen = 0;
    const QString n = sale(lama);
    // Two settlement rows of 2,000 each count as paid against that sale.
    m_db.exec("INSERT INTO penerimaan (idpenerimaan) VALUES ('P1')");
    m_db.exec("INSERT INTO penerimaan_penyelesaian (idpenerimaan, nourut, nonota, saldo) VALUES ('P1',1,'" + n
              + "',2000),('P1',2,'" + n + "',2000)");
    m_db.exec("UPDATE pelanggan SET maxpiutang=" + maxpiutang + " WHERE idpelanggan=2");
    TPenjualanBarang d = invoice();
    d.idtermin = idtermin;
    const QStringList before = snapshot();
    if (saved) {
        const QString baru = sale(d);
        // Edited, the sale counts once, with its new total.
        unpostSale(baru);
        d.nonota = baru;
        QCOMPARE(sale(d), baru);
    } else {
        try {
            sale(d);
            QFAIL("saved above the limit");
        } catch (const EJualDitolak &e) {
            QCOMPARE(e.message(), PesanBatasPiutang(QStringLiteral("Budi")));
        }
        QCOMPARE(snapshot(), before);
    }
    // init does not clear penerimaan, so without these deletes the next data row's insert would
    // find P1 already there.
    m_db.exec(QStringLiteral("DELETE FROM penerimaan_penyelesaian"));
    m_db.exec(QStringLiteral("DELETE FROM penerimaan"));
}

void TestJualBarang::duplicateFakturLeavesNothing()
{
    // The second save has the same nofaktur F-001; the database rejects it and the snapshot still
    // shows the first sale alone.
    sale(invoice());
    const QStringList before = snapshot();
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, sale(invoice()));
    QCOMPARE(snapshot(), before);
}

// The connection killed before each statement of the save in turn: nothing
// of the sale anywhere, the entry as it was, and the next save goes through.
void TestJualBarang::failedAtEachStatementLeavesNothing()
{
    const TPenjualanBarang d = invoice();
    int statements = 0;
    // -1 and later 0 can't match: statements is incremented before the compare, so it is at least
    // 1.
    int killAt = -1;
    QString id;
    // The hook runs before each statement the connection sends; on the killAt-th it kills that
    // connection through m_db.
    con()->setBeforeStatement([&](const QString &) {
        if (++statements == killAt)
            m_db.exec(QStringLiteral("KILL CONNECTION ") + id);
    });
    // A clean save first, only to count its statements.
    sale(d);
    const int total = statements;
    QVERIFY2(total > 10, qPrintable(QString::number(total)));
    con()->setBeforeStatement({});
    // init clears the counted sale and reconnects, giving the state that each failed attempt must
    // leave.
    init();
    const QStringList start = snapshot();
    con()->setBeforeStatement([&](const QString &) {
        if (++statements == killAt)
            m_db.exec(QStringLiteral("KILL CONNECTION ") + id);
    });
    for (int k = 1; k <= total; ++k) {
        // The connection id is read again each round, since a reconnect gets a new one.
        id = value(QStringLiteral("SELECT CONNECTION_ID()"));
        statements = 0;
        killAt = k;
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, sale(d));
        // Disarmed before reconnecting and snapshotting, so those queries can't be killed.
        killAt = 0;
        if (!con()->isConnected())
            QVERIFY(con()->reconnect());
        QCOMPARE(snapshot(), start);
    }
    killAt = 0;
    // The same invoice now saves with the same faktur number, which duplicateFakturLeavesNothing
    // shows would fail had any attempt kept its sale.
    QVERIFY(!sale(d).isEmpty());
    VERIFY_STOCK_INVARIANTS(con()->database());
}

// ---------------------------------------------------------------------------
// Returns

// Two workstations sell from the last 5 B (or 30 A, a box holding 12): the
// first has not committed yet; the second waits on the stock rows and, with
// the window's limit, is refused with its message when the rest is short.
void TestJualBarang::stockLimitOfTwoWorkstations_data()
{
    // "0" or "1": the options as the settings give them with that
    // pgJualStokNol ("limit" unused); empty: `limit` set by the caller.
    QTest::addColumn<QString>("setting");
    QTest::addColumn<bool>("limit");
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("left");
    // The first save takes 4 of B's 5; a second save of 2 exceeds the 1 left and is refused,
    // leaving 1.
    QTest::newRow("limit: more than is left") << "" << true << "B" << 1 << "2" << "Qty melebihi stok persediaan (B)" << "1.0000";
    QTest::newRow("limit: what is left") << "" << true << "B" << 1 << "1" << "" << "0.0000";
    // 2 boxes of A take 24 of 30; one more box is 12 against 6 and is refused.
    QTest::newRow("limit: boxes") << "" << true << "A" << 2 << "1" << "Qty melebihi stok persediaan (A)" << "6.0000";
    // Without the limit both saves go through and B goes to -1.
    QTest::newRow("no limit") << "" << false << "B" << 1 << "2" << "" << "-1.0000";
    // A caller that takes the settings' options gets their limit.
    QTest::newRow("settings: selling without stock off") << "0" << false << "B" << 1 << "2"
                                                         << "Qty melebihi stok persediaan (B)" << "1.0000";
    // Setting 1 leaves the limit off even though the limit column is true; setting 0 in the row
    // above turns it on even though the column is false.
    QTest::newRow("settings: selling without stock on") << "1" << true << "B" << 1 << "2" << "" << "-1.0000";
}

void TestJualBarang::stockLimitOfTwoWorkstations()
{
    QFETCH(QString, setting);
    QFETCH(bool, limit);
    QFETCH(QString, item);
    QFETCH(int, unit);
    QFETCH(QString, second);
    QFETCH(QString, error);
    QFETCH(QString, left);
    TOpsiSimpanJual o = options();
    o.batasStok = limit;
    // Options then come only from the settings, overriding limit; the setting is cleared at once
    // so other tests see it empty.
    if (!setting.isEmpty()) {
        SettingPengaturan[pgJualStokNol] = setting;
        o = OpsiSimpanJualDariSetting();
        SettingPengaturan[pgJualStokNol] = QString();
    }
    TPenjualanBarang d = invoice();
    d.idtermin = 1;
    // 4 pieces of B, or 2 of A, which unit 2 turns into 2 boxes.
    TBarisJual b = line(item, item == u"B" ? QStringLiteral("4") : QStringLiteral("2"), QStringLiteral("2000"));
    b.idsatuan = unit;
    d.baris = {b};
    {
        // The first workstation's save stays inside this open transaction until the closing brace;
        // the second runs on another connection meanwhile and must wait.
        TArTransaction first(con());
        SimpanJual(d, o, con());
        d.nofaktur = QStringLiteral("F-002");
        d.baris[0].qty = dec(second);
        // TBlocked reports whether the second save waited and its refusal text, empty when it went
        // through.
        const TBlocked other = RunWhileHeld(m_db, first, 500, [&d, &o](TArConnection *c) { SimpanJual(d, o, c); });
        QVERIFY(other.waited);
        QCOMPARE(other.error, error);
    }
    // The counts after the block show that the first save was kept; left is what both saves leave
    // in warehouse 1.
    QCOMPARE(value(QStringLiteral("SELECT SUM(stok) FROM stokakhir WHERE idgudang=1 AND kodebarang=") + u'\'' + item
                   + u'\''),
             left);
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM jual")), error.isEmpty() ? QStringLiteral("2") : QStringLiteral("1"));
}

void TestJualBarang::returnsCappedAtWhatIsLeft()
{
    const QString n = sale(invoice());
    // All 12 of line A can be returned at first.
    QCOMPARE(SisaReturJual(n).first().sisa, TDecimal(12));
    QStringList nomor;
    // Returns of 3, 4 and 5 use up the 12, and the sale is flagged retur from the first one on.
    for (const QString &qty : {"3", "4", "5"}) {
        nomor.append(SimpanReturJual(retur(n, qty), {}, con()));
        QCOMPARE(value("SELECT retur FROM jual WHERE nonota='" + n + "'"), QStringLiteral("1"));
    }
    QCOMPARE(SisaReturJual(n).first().sisa, TDecimal());
    // A fourth return: the cap is 0.
    const QStringList before = snapshot();
    // With 0 left, asking for 1 is capped to 0 with the over-sale message.
    const TQtyRetur capped = BatasiQtyRetur(1, SisaReturJual(n).first().sisa);
    QCOMPARE(capped.message, PesanQtyMelebihiJual);
    QCOMPARE(capped.qty, TDecimal());
    try {
        SimpanReturJual(retur(n, "1"), {}, con());
        QFAIL("returned more than sold");
    } catch (const EArError &e) {
        QVERIFY(e.message().startsWith(PesanQtyMelebihiJual));
    }
    QCOMPARE(snapshot(), before);
    // Changing the second return counts the others only; in the box of 12
    // the sale's rest is 4/12.
    TReturJual kedua = MuatReturJual(nomor.at(1), con());
    // qtyjual is what this return may take when changed: 12 - 3 - 5 = 4.
    QCOMPARE(kedua.baris.first().qtyjual, TDecimal(4));
    const TDecimal kotak12 = QtyJualSatuan(kedua.baris.first(), 12);
    QVERIFY(kotak12 > TDecimal() && kotak12 < TDecimal(1));
    // Unposted so that it can be saved again under its own number.
    RunTransaction([&] { UnpostingReturJual(nomor.at(1), con()); }, con());
    kedua.baris.first().qty = 5;
    QVERIFY_THROWS_EXCEPTION(EArError, SimpanReturJual(kedua, {}, con()));
    // 2 fits in the 4; afterwards 12 - 3 - 2 - 5 = 2 remains.
    kedua.baris.first().qty = 2;
    QCOMPARE(SimpanReturJual(kedua, {}, con()), nomor.at(1));
    QCOMPARE(SisaReturJual(n).first().sisa, TDecimal(2));
    // Two boxes are 24 pieces: above the 2 left.
    TReturJual kotak = retur(n, "1");
    // In unit 2, qty 1 of A converts to 12 pieces (48,000 a box against 4,000 a piece in
    // linePricedPerBaseUnit), more than the 2 still returnable.
    kotak.baris.first().idsatuan = 2;
    QVERIFY_THROWS_EXCEPTION(EArError, SimpanReturJual(kotak, {}, con()));
    VERIFY_STOCK_INVARIANTS(con()->database());
}

void TestJualBarang::returnLayerAndToggle()
{
    const QString n = sale(invoice());
    // A shortfall of A in warehouse 3 stays a shortfall of warehouse 3.
    m_docs->sale(QDate(2026, 3, 3), 3, {{"A", "2"}});
    const QStringList before = snapshot();
    // Received into warehouse 2, the idgudangretur that retur() sets.
    const QString r = SimpanReturJual(retur(n, "3"), QDate(2026, 3, 10), con());
    // One layer at the sale line's price before discounts.
    QCOMPARE(rows("SELECT kodebarang, idgudang, qtybrg, hpp FROM barang_hpp WHERE notrans='" + r + "'"),
             QStringList{"A|2|3.0000|1000.0000"});
    // The 3 pieces land in warehouse 2, and warehouse 3's shortfall of 2 stays unsettled.
    QCOMPARE(value("SELECT stok FROM stokakhir WHERE kodebarang='A' AND idgudang=2").toDouble(), 3.0);
    QCOMPARE(value("SELECT COUNT(*) FROM barang_hpp_minus WHERE idgudang=3 AND qtydisesuaikan>0"), QStringLiteral("0"));
    VERIFY_STOCK_INVARIANTS(con()->database());
    const QStringList saved = snapshot();
    // Unposting removes the layer but keeps the return row and the sale's retur flag, since the
    // return still exists.
    UnpostingReturJual(r, con());
    QCOMPARE(value("SELECT posting FROM returjual WHERE noreturjual='" + r + "'"), QStringLiteral("0"));
    QCOMPARE(value("SELECT COUNT(*) FROM barang_hpp WHERE notrans='" + r + "'"), QStringLiteral("0"));
    QCOMPARE(value("SELECT retur FROM jual WHERE nonota='" + n + "'"), QStringLiteral("1"));
    VERIFY_STOCK_INVARIANTS(con()->database());
    // A second unposting of the same return is refused.
    QVERIFY_THROWS_EXCEPTION(EArError, UnpostingReturJual(r, con()));
    // Posting again with the same date restores the posted state exactly; before differs from it,
    // so the comparison is not empty.
    PostingReturJual(r, QDate(2026, 3, 10), con());
    QCOMPARE(snapshot(), saved);
    QVERIFY(before != saved);
}

void TestJualBarang::returnDeleteAndUsedLayer()
{
    const QString n = sale(invoice());
    const QString r = SimpanReturJual(retur(n, "3"), {}, con());
    // A posted return can't be deleted; the end of this test unposts first and then deletes.
    QVERIFY_THROWS_EXCEPTION(EArError, HapusReturJual(r, con()));
    // Goods of the return sold again: its unposting is refused.
    m_docs->sale(QDate(2026, 3, 11), 2, {{"A", "1"}});
    const QStringList used = snapshot();
    try {
        UnpostingReturJual(r, con());
        QFAIL("unposted a used return");
    } catch (const EArError &e) {
        QCOMPARE(e.message(), QStringLiteral("Barang sudah digunakan di penjualan tidak dapat di unposting"));
    }
    QCOMPARE(snapshot(), used);
    // init resets everything, including the used return, so a fresh sale and return can be made.
    init();
    const QString n2 = sale(invoice());
    const QString r2 = SimpanReturJual(retur(n2, "3"), {}, con());
    UnpostingReturJual(r2, con());
    HapusReturJual(r2, con());
    QCOMPARE(value("SELECT COUNT(*) FROM returjual"), QStringLiteral("0"));
    // Deleting the only return clears the sale's retur flag.
    QCOMPARE(value("SELECT retur FROM jual WHERE nonota='" + n2 + "'"), QStringLiteral("0"));
    VERIFY_STOCK_INVARIANTS(con()->database());
}

// Runs the tests with a core application object and no GUI.
QTEST_GUILESS_MAIN(TestJualBarang)
#include "tst_jualbarang.moc"

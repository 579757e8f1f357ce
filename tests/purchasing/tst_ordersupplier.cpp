/*
 * Exercises supplier orders and the arrival of their goods against a scratch database that
 * initTestCase opens once and init empties and reseeds before every test. The helpers turn short
 * text specs into orders (order), a receipt header (terima) and ticked status lines (tick). The
 * tests pass these to the order and arrival functions, then read the tables back. Query results go
 * through tanpaNol so that decimal columns compare in their shortest form. The arrival tests rely
 * on kOrder falling in March 2026, the month that tick and the status queries load.
 */
#include "ArConnection.h"
#include "ArDB.h"
#include "ArErrors.h"
#include "ArTransaction.h"
#include "DatabaseScripts.h"
#include "OrderSupplier.h"
#include "RetailSchema.h"
#include "ScratchDatabase.h"
#include "SqlRows.h"
#include "SqlScript.h"
#include "StockDocs.h"
#include "StockInvariants.h"

#include <QRegularExpression>
#include <QTest>

namespace {

// Every order built by order() is dated here, inside the March range that tick() loads; its
// expected-ready date is three days later, 2026-03-05 09:30, as savesAndLoads reads back.
const QDateTime kOrder(QDate(2026, 3, 2), QTime(9, 30));
// The arrival time becomes the purchase date and the lines' tgldatang, seen as 2026-03-05 14:00:00
// in arrivalsMakePurchasesOnce.
const QDateTime kTerima(QDate(2026, 3, 5), QTime(14, 0));
// Passed as the current day to every SimpanStatusOrder call in these tests.
const QDate kHariIni(2026, 3, 9);

TDecimal dec(const QString &text)
{
    return TDecimal::fromString(text);
}

// Amounts without trailing zeros: 8.2500 as 8.25, 11.0000 as 11.
QString tanpaNol(QString text)
{
    // The lazy middle group stops at the run of zeros that reaches a non-digit or the end, so
    // 8.2500 keeps 8.25 and 11.0000 becomes 11. with a dangling dot. Numbers without a dot, such
    // as 10000, are never touched.
    static const QRegularExpression zeros(QStringLiteral(R"((\d)\.(\d*?)0+\b)"));
    text.replace(zeros, QStringLiteral("\\1.\\2"));
    // Removes the dot left behind when every decimal was zero; a dot followed by a digit, as in
    // 1624.5, stays.
    static const QRegularExpression dot(QStringLiteral(R"((\d)\.(?!\d))"));
    return text.replace(dot, QStringLiteral("\\1"));
}

} // namespace

// Supplier orders and the arrival of their goods against a real database.
class TestOrderSupplier : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void arithmetic_data();
    void arithmetic();
    void savesAndLoads();
    void creditLimit_data();
    void creditLimit();
    void postingAndDelete();
    void arrivalsMakePurchasesOnce();
    void orderUnitReachesThePurchase();
    void everyLineOfAPurchaseGetsItsNumber();
    void secondWorkstationMakesNothing();
    void sameItemTwiceInOnePurchaseSavesNothing();
    void resavingKeepsArrivalState();
    void receiptChecks();
    void listsByDateRange();

private:
    TArConnection *con() const { return m_arDB->FDBCon; }
    // Single values and rows pass through tanpaNol, so expectations can be written as 17100 rather
    // than with trailing decimal zeros.
    QString value(const QString &sql) const { return tanpaNol(SqlValue(m_db.db(), sql)); }
    QStringList rows(const QString &sql) const
    {
        QStringList list = SqlRows(m_db.db(), sql);
        for (QString &row : list)
            row = tanpaNol(row);
        return list;
    }
    TOrderSupplier order(const QString &lines, int supplier = 1) const;
    TPenerimaanBarang terima() const;
    QList<TBarisStatusOrder> tick(const QString &marks) const;

    ScratchDatabase m_db;
    std::unique_ptr<TArDB> m_arDB;
    std::unique_ptr<StockDocs> m_docs;
};

void TestOrderSupplier::initTestCase()
{
    SCRATCH_OPEN(m_db);
    const QString opened = OpenRetailDatabase(m_db, m_arDB);
    QVERIFY2(opened.isEmpty(), qPrintable(opened));
}

void TestOrderSupplier::init()
{
    // Foreign key checks are off only while the tables are emptied, so the delete order does not
    // matter for references between them.
    m_db.exec(QStringLiteral("SET FOREIGN_KEY_CHECKS=0"));
    for (const char *t : {"barang_hpp", "barang_hpp_pakai", "barang_hpp_minus", "stokakhir", "kartu_stok",
                          "barang_stok", "barang_harga", "jualdetail", "jual", "ordersupplierdetail", "ordersupplier",
                          "gudang", "satuan"})
        m_db.exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    m_db.exec(QStringLiteral("SET FOREIGN_KEY_CHECKS=1"));
    // gudang and jenistransaksi are emptied again after the built-in script, before seed() fills
    // the reference data.
    RunSqlScript(m_db.db(), TDatabaseScripts::BuiltIn().kosongkan);
    m_db.exec(QStringLiteral("DELETE FROM gudang"));
    m_db.exec(QStringLiteral("DELETE FROM jenistransaksi"));
    // The OrderSupplier counter starts at 0 with prefix POs, which savesAndLoads looks for in the
    // returned number.
    m_db.exec(QStringLiteral("INSERT INTO tempnomor (idnomor, tabel, noakhir, prefix) VALUES "
                             "(21,'OrderSupplier',0,'POs')"));
    m_docs = std::make_unique<StockDocs>(con());
    m_docs->seed();
    // Items A and B with costs 7 and 9, which come back as hargapokok in the stored order lines.
    m_docs->addItem(QStringLiteral("A"), QStringLiteral("7"));
    m_docs->addItem(QStringLiteral("B"), QStringLiteral("9"));
    // Level-1 selling prices: A at 10 in unit 1, B at 120 in unit 2, the box unit order() switches
    // to; orderUnitReachesThePurchase checks that the 120 survives an arrival.
    m_db.exec(QStringLiteral("INSERT INTO barang_harga (kodebarang, idharga, hargajual, idsatuan) VALUES "
                             "('A',1,10,1),('B',1,120,2)"));
    // Employee 1 places the orders and employee 2 receives the goods, so the two roles can be told
    // apart in the stored rows.
    m_db.exec(QStringLiteral("INSERT INTO karyawan (idkaryawan, nik, nama) VALUES (1,'K1','Sari'),(2,'K2','Budi')"));
    // Supplier 1 has maxhutang 0 and supplier 2 a limit of 1,000,000; creditLimit relies on both.
    m_db.exec(QStringLiteral("INSERT INTO supplier (idsupplier, nama, maxhutang) VALUES (1,'Toko Maju',0),"
                             "(2,'CV Sentosa',1000000)"));
}

// Lines "item=qty[ BOX] @price[ -p%][ -nilai]", joined by ", ".
TOrderSupplier TestOrderSupplier::order(const QString &lines, int supplier) const
{
    // Groups are 1 item code, 2 quantity, 3 the optional BOX, 4 price, 5 percent discount and 6
    // amount discount. A line that does not match stops the whole run through qFatal.
    static const QRegularExpression re(
        QStringLiteral(R"(^(\w+)=([\d.]+)( BOX)? @([\d.]+)(?: -([\d.]+)%)?(?: -([\d.]+))?$)"));
    TOrderSupplier o;
    o.tanggal = kOrder;
    o.perkiraantglsiap = kOrder.addDays(3);
    o.idsupplier = supplier;
    o.idkaryawan = 1;
    o.iduser = 1;
    for (const QString &line : lines.split(QStringLiteral(", "), Qt::SkipEmptyParts)) {
        const auto m = re.match(line.trimmed());
        if (!m.hasMatch())
            qFatal("bad line %s", qPrintable(line));
        // The line starts from the item's data in the database. With BOX it is switched to unit 2
        // with factor 12 before quantity and prices are set, so those figures are per box.
        TBarisBeli b = BarisBarangBeli(m.captured(1), con());
        if (!m.captured(3).isEmpty())
            GantiSatuanBeli(b, 2, QStringLiteral("BOX"), 12);
        b.qty = dec(m.captured(2));
        b.hargabeli = dec(m.captured(4));
        b.diskpersen = dec(m.captured(5));
        b.disknilai = dec(m.captured(6));
        // Derived line figures are computed only after every input field is set; in arithmetic, 10
        // % of 10,000 gives the 1,000 in disknominal.
        HitungBarisBeli(b);
        o.baris.append(b);
    }
    return o;
}

TPenerimaanBarang TestOrderSupplier::terima() const
{
    // Received by employee 2 into warehouse 1 at kTerima; the arrival tests read the apostrophe in
    // the sender's name back unchanged from ordersupplierdetail.
    TPenerimaanBarang t;
    t.idkaryawan = 2;
    t.pengirim = QStringLiteral("Kurir O'Neil");
    t.tanggal = kTerima;
    t.idgudang = 1;
    t.iduser = 1;
    return t;
}

// The not-yet-arrived lines of March with marks "nomor#nourut=D" (arrived),
// "=B" (cancelled), "=BD" (both), joined by " ".
QList<TBarisStatusOrder> TestOrderSupplier::tick(const QString &marks) const
{
    // Only lines not yet arrived in March 2026 are offered, matching the dates order() uses.
    QList<TBarisStatusOrder> list = MuatStatusOrder(QDate(2026, 3, 1), QDate(2026, 3, 31), sdBelumDatang, con());
    for (const QString &mark : marks.split(u' ', Qt::SkipEmptyParts)) {
        const QStringList kv = mark.split(u'=');
        const QStringList key = kv.at(0).split(u'#');
        bool found = false;
        for (TBarisStatusOrder &b : list) {
            if (b.nomor == key.at(0) && b.nourut == key.at(1).toInt()) {
                // Both flags are set from the letters present, so a bare D also clears a cancel
                // flag already on the line, which the rest step of arrivalsMakePurchasesOnce
                // relies on.
                b.batal = kv.at(1).contains(u'B');
                b.datang = kv.at(1).contains(u'D');
                found = true;
            }
        }
        // Marking a line that is not in the list stops the run rather than passing silently.
        if (!found)
            qFatal("no line %s", qPrintable(mark));
    }
    return list;
}

// Worked figures: a line of 2 at 10,000 with 10 % and 500 off;
// the header's percent, amount and tax on a subtotal of 17,000; the change.
void TestOrderSupplier::arithmetic_data()
{
    QTest::addColumn<QString>("bayar");
    QTest::addColumn<QString>("kembalian");
    QTest::addColumn<QString>("kurang");
    // The net total is 17,600, so paying 20,000 leaves 2,400 change, paying 10,000 leaves 7,600
    // short, and 17,600 leaves neither.
    QTest::newRow("paid more") << "20000" << "2400" << "0";
    QTest::newRow("paid less") << "10000" << "0" << "7600";
    QTest::newRow("paid exactly") << "17600" << "0" << "0";
}

void TestOrderSupplier::arithmetic()
{
    QFETCH(QString, bayar);
    QFETCH(QString, kembalian);
    QFETCH(QString, kurang);
    TOrderSupplier o = order(QStringLiteral("A=2 @10000 -10% -500"));
    // The line's discounts apply per unit: 10 % of 10,000 is 1,000, plus 500 makes 1,500, and 2 ×
    // (10,000 − 1,500) = 17,000.
    QCOMPARE(o.baris.at(0).disknominal.toSql(), QStringLiteral("1000"));
    QCOMPARE(o.baris.at(0).disktotal().toSql(), QStringLiteral("1500"));
    QCOMPARE(o.baris.at(0).subtotal().toSql(), QStringLiteral("17000"));
    o.diskpersen = 5;
    o.disknilai = 150;
    o.pajakpersen = 10;
    o.bayar = dec(bayar);
    // From the 17,000 subtotal, 5 % gives the 850 in disknominal. The further 150 brings the base
    // to 16,000, the 10 % tax adds 1,600, and the total is 17,600.
    const TTotalOrder t = HitungTotalOrder(o);
    QCOMPARE(t.subtotal.toSql(), QStringLiteral("17000"));
    QCOMPARE(t.disknominal.toSql(), QStringLiteral("850"));
    QCOMPARE(t.pajaknominal.toSql(), QStringLiteral("1600"));
    QCOMPARE(t.total.toSql(), QStringLiteral("17600"));
    QCOMPARE(t.kembalian.toSql(), kembalian);
    QCOMPARE(t.kurangBayar.toSql(), kurang);
}

// The header and lines as stored, the load, and a second save under the
// same number after unposting.
void TestOrderSupplier::savesAndLoads()
{
    // Subtotal 17,000 + 100 = 17,100. Then 5 % is 855, tax is 10 % of 16,245 = 1,624.5 and the
    // total is 17,869.5, so paying 50,000 stores 32,130.5 change.
    TOrderSupplier o = order(QStringLiteral("A=2 @10000 -10% -500, B=1 BOX @100"));
    o.diskpersen = 5;
    o.pajakpersen = 10;
    o.bayar = 50000;
    o.nonCash = true;
    o.nokartu = QStringLiteral("1234");
    o.memo = QStringLiteral("kirim pagi");
    // A saved order is stored already posted, as the posting column of 1 below shows.
    const QString nomor = SimpanOrderSupplier(o, con());
    QVERIFY(nomor.contains(QLatin1String("POs")));
    QCOMPARE(rows(QStringLiteral("SELECT CONCAT_WS(' ',tanggal,perkiraantglsiap,idsupplier,idkaryawan,subtotal,"
                                 "disknominal,pajaknominal,bayar,kembalian,jenisbayar,nokartu,idbank,"
                                 "idjenisbayar,memo,posting,posting_ak) FROM ordersupplier")),
             QStringList{"2026-03-02 09:30:00 2026-03-05 09:30:00 1 1 17100 855 1624.5 50000 32130.5 non cash 1234 "
                         "0 0 kirim pagi 1 0"});
    QCOMPARE(rows(QStringLiteral("SELECT CONCAT_WS(' ',nourut,kodebarang,qty,idsatuan,hargabeli,disknominal,"
                                 "hargapokok,batal,datang) FROM ordersupplierdetail ORDER BY nourut")),
             (QStringList{"1 A 2 1 10000 1000 7 0 0", "2 B 1 2 100 0 9 0 0"}));

    // Loading brings back the supplier's name, B's box factor of 12 and the non-cash flag.
    TOrderSupplier back = MuatOrderSupplier(nomor, con());
    QCOMPARE(back.namasupplier, QStringLiteral("Toko Maju"));
    QCOMPARE(back.baris.size(), 2);
    QCOMPARE(back.baris.at(0).subtotal().toSql(), QStringLiteral("17000"));
    QCOMPARE(back.baris.at(1).faktor.toSql(), QStringLiteral("12"));
    QVERIFY(back.nonCash);
    QCOMPARE(HitungTotalOrder(back).total.toSql(), QStringLiteral("17869.5"));

    // Posted orders are changed only after unposting.
    back.baris.removeLast();
    // While the order is posted, any save of it is refused. After unposting, the save keeps the
    // same number, the dropped line is gone and the order is posted again.
    QVERIFY_THROWS_EXCEPTION(EBeliDitolak, SimpanOrderSupplier(back, con()));
    PostingOrderSupplier(nomor, false, con());
    QCOMPARE(SimpanOrderSupplier(back, con()), nomor);
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM ordersupplierdetail")), QStringLiteral("1"));
    QCOMPARE(value(QStringLiteral("SELECT posting FROM ordersupplier")), QStringLiteral("1"));
    // An unknown number is reported as EArError, not as a refusal.
    QVERIFY_THROWS_EXCEPTION(EArError, MuatOrderSupplier(QStringLiteral("TIDAKADA"), con()));
}

// Supplier 2 may owe 1,000,000 and owes 900,000 on a credit purchase.
void TestOrderSupplier::creditLimit_data()
{
    QTest::addColumn<int>("supplier");
    QTest::addColumn<QString>("harga");
    QTest::addColumn<bool>("saved");
    // The room left is 1,000,000 − 900,000 = 100,000, so exactly 100,000 saves and a cent more
    // does not; supplier 1's maxhutang of 0 lets 5,000,000 through.
    QTest::newRow("the remaining room") << 2 << "100000" << true;
    QTest::newRow("a cent above") << 2 << "100000.01" << false;
    QTest::newRow("no limit") << 1 << "5000000" << true;
}

void TestOrderSupplier::creditLimit()
{
    QFETCH(int, supplier);
    QFETCH(QString, harga);
    QFETCH(bool, saved);
    // A prior posted purchase of 900,000 that counts against supplier 2's limit.
    m_db.exec(QStringLiteral("INSERT INTO beli (nofaktur, tanggal, idsupplier, idgudang, idtermin, subtotal, posting) "
                             "VALUES ('LAMA','2026-03-01',2,1,5,900000,1)"));
    const TOrderSupplier o = order(QStringLiteral("A=1 @") + harga, supplier);
    if (saved) {
        QVERIFY(!SimpanOrderSupplier(o, con()).isEmpty());
        return;
    }
    // The refusal must carry the limit message naming the supplier and leave no order row behind.
    try {
        SimpanOrderSupplier(o, con());
        QFAIL("the limit did not refuse");
    } catch (const EBeliDitolak &e) {
        QCOMPARE(e.message(), PesanBatasHutang(QStringLiteral("CV Sentosa")));
    }
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM ordersupplier")), QStringLiteral("0"));
}

void TestOrderSupplier::postingAndDelete()
{
    const QString nomor = SimpanOrderSupplier(order(QStringLiteral("A=1 @8")), con());
    // A freshly saved order is already posted, so posting it again and deleting it are both
    // refused.
    QVERIFY_THROWS_EXCEPTION(EBeliDitolak, PostingOrderSupplier(nomor, true, con()));
    QVERIFY_THROWS_EXCEPTION(EBeliDitolak, HapusOrderSupplier(nomor, con()));
    // An arrival is made before unposting; deleting the order later must not touch the purchase
    // made here.
    const THasilStatusOrder made = SimpanStatusOrder(tick(nomor + QStringLiteral("#1=D")), terima(), kHariIni, con());
    PostingOrderSupplier(nomor, false, con());
    // Unposting an order that is not posted is refused, just as posting a posted one is.
    QVERIFY_THROWS_EXCEPTION(EBeliDitolak, PostingOrderSupplier(nomor, false, con()));
    HapusOrderSupplier(nomor, con());
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM ordersupplier")), QStringLiteral("0"));
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM ordersupplierdetail")), QStringLiteral("0"));
    // The purchase made from its line stays.
    QCOMPARE(rows(QStringLiteral("SELECT nofaktur FROM beli")), made.nofaktur);
    // Deleting a number that no longer exists is refused with the same exception type.
    QVERIFY_THROWS_EXCEPTION(EBeliDitolak, HapusOrderSupplier(nomor, con()));
}

// Two orders of supplier 1 and one of supplier 2: some lines arrive, one is
// cancelled, one is ticked both ways; then the rest arrives. Every arrived
// line is in exactly one purchase, a second save makes nothing.
void TestOrderSupplier::arrivalsMakePurchasesOnce()
{
    // Orders o1 and o2 are for supplier 1 and o3 for supplier 2, so the arrived lines split into
    // purchases by supplier.
    const QString o1 = SimpanOrderSupplier(order(QStringLiteral("A=5 @8, B=2 @9")), con());
    const QString o2 = SimpanOrderSupplier(order(QStringLiteral("B=3 @10")), con());
    const QString o3 = SimpanOrderSupplier(order(QStringLiteral("A=4 @6"), 2), con());

    // o2's line is ticked cancelled and arrived at once. It is stored with both flags but goes
    // into no purchase, so two purchases result: 5 × 8 = 40 for supplier 1 and 4 × 6 = 24 for
    // supplier 2.
    const QList<TBarisStatusOrder> first =
        tick(o1 + "#1=D " + o2 + "#1=BD " + o3 + "#1=D " + o1 + "#2=B");
    const THasilStatusOrder made = SimpanStatusOrder(first, terima(), kHariIni, con());
    QCOMPARE(made.nofaktur.size(), 2);
    QCOMPARE(made.dilewati, 0);
    const QString p1 = made.nofaktur.at(0);
    const QString p2 = made.nofaktur.at(1);
    // Ordering by supplier makes p1 supplier 1's purchase. Each purchase is dated on the receipt
    // day, filed under receiving employee 2 and warehouse 1, and posted.
    QCOMPARE(rows(QStringLiteral("SELECT CONCAT_WS(' ',nofaktur,DATE(tanggal),idsupplier,idkaryawan,idgudang,"
                                 "idtermin,subtotal,memo,posting,COALESCE(nonota,'-')) FROM beli ORDER BY idsupplier")),
             (QStringList{p1 + " 2026-03-05 1 2 1 1 40 input dari order supplier 1 -",
                          p2 + " 2026-03-05 2 2 1 1 24 input dari order supplier 1 -"}));
    QCOMPARE(rows(QStringLiteral("SELECT CONCAT_WS(' ',nomor,nourut,batal,datang,COALESCE(nofakturbeli,'-'),"
                                 "COALESCE(karyawanpenerima,'-'),COALESCE(pengirim,'-'),COALESCE(tgldatang,'-')) "
                                 "FROM ordersupplierdetail ORDER BY nomor, nourut")),
             (QStringList{o1 + " 1 0 1 " + p1 + " 2 Kurir O'Neil 2026-03-05 14:00:00",
                          o1 + " 2 1 0 - 2 Kurir O'Neil 2026-03-05 14:00:00",
                          o2 + " 1 1 1 - 2 Kurir O'Neil 2026-03-05 14:00:00",
                          o3 + " 1 0 1 " + p2 + " 2 Kurir O'Neil 2026-03-05 14:00:00"}));
    // The same changes again (a second press of Simpan): nothing more.
    const THasilStatusOrder again = SimpanStatusOrder(first, terima(), kHariIni, con());
    // Saving the same marked list again makes no purchase and reports all four marked lines in
    // dilewati.
    QVERIFY(again.nofaktur.isEmpty());
    QCOMPARE(again.dilewati, 4);

    // The rest arrives: the cancelled B of order 1, in a purchase of its own.
    QCOMPARE(MuatStatusOrder(QDate(2026, 3, 1), QDate(2026, 3, 31), sdBelumDatang, con()).size(), 1);
    // Marking that line D clears its cancel flag and gives it a third purchase, whose number is
    // written onto the line.
    const THasilStatusOrder rest = SimpanStatusOrder(tick(o1 + "#2=D"), terima(), kHariIni, con());
    QCOMPARE(rest.nofaktur.size(), 1);
    const QString p3 = rest.nofaktur.at(0);
    QVERIFY(MuatStatusOrder(QDate(2026, 3, 1), QDate(2026, 3, 31), sdBelumDatang, con()).isEmpty());
    QCOMPARE(value(QStringLiteral("SELECT nofakturbeli FROM ordersupplierdetail WHERE nomor=") + QuoteSQL(o1)
                   + QStringLiteral(" AND nourut=2")),
             p3);

    // Joins the stock documents with each stock card row, renames the generated purchase numbers
    // to P1..P3 and trims zeros. Both lists are then sorted, so row order plays no part.
    QStringList state = m_docs->state();
    state += rows(QStringLiteral("SELECT CONCAT('R ',kodetransaksi,' ',kodebarang,'@',idgudang,' +',stok_in,' @',"
                                 "harga_in) FROM kartu_stok ORDER BY 1"));
    state.replaceInStrings(p1, QStringLiteral("P1")).replaceInStrings(p2, QStringLiteral("P2"))
        .replaceInStrings(p3, QStringLiteral("P3"));
    for (QString &row : state)
        row = tanpaNol(row);
    state.sort();
    // A's stock of 9 is the 5 and 4 received, and B's 2 came in only with P3; each entry carries
    // its line's purchase price.
    QStringList expected{"K A@1 9", "K B@1 2", "L P1 A@1 5 -0 -0 hpp 8", "L P2 A@1 4 -0 -0 hpp 6",
                         "L P3 B@1 2 -0 -0 hpp 9", "R P1 A@1 +5 @8", "R P2 A@1 +4 @6", "R P3 B@1 +2 @9"};
    expected.sort();
    QCOMPARE(state, expected);
    VERIFY_STOCK_INVARIANTS(m_db.db());
}

// A line ordered in boxes of 12 arrives as boxes: 24 pieces at 100 / 12,
// and B's level-1 selling price (120 a box) is not set to 0.
void TestOrderSupplier::orderUnitReachesThePurchase()
{
    // The purchase line keeps the box unit and the price of 100 a box, while stock counts 2 × 12 =
    // 24 pieces.
    const QString nomor = SimpanOrderSupplier(order(QStringLiteral("B=2 BOX @100")), con());
    const THasilStatusOrder made = SimpanStatusOrder(tick(nomor + "#1=D"), terima(), kHariIni, con());
    QCOMPARE(made.nofaktur.size(), 1);
    QCOMPARE(rows(QStringLiteral("SELECT CONCAT_WS(' ',qty,idsatuan,hargabeli) FROM belidetail")),
             QStringList{"2 2 100"});
    QCOMPARE(value(QStringLiteral("SELECT stok+0 FROM stokakhir WHERE kodebarang='B' AND idgudang=1")),
             QStringLiteral("24"));
    QCOMPARE(value(QStringLiteral("SELECT hargajual+0 FROM barang_harga WHERE kodebarang='B' AND idharga=1")),
             QStringLiteral("120"));
    VERIFY_STOCK_INVARIANTS(m_db.db());
}

// The lines of two orders in one purchase all get its number; a line left
// waiting does not.
void TestOrderSupplier::everyLineOfAPurchaseGetsItsNumber()
{
    const QString o1 = SimpanOrderSupplier(order(QStringLiteral("A=5 @8, B=2 @9")), con());
    const QString o2 = SimpanOrderSupplier(order(QStringLiteral("A=1 @8, B=4 @9")), con());
    const THasilStatusOrder made = SimpanStatusOrder(tick(o1 + "#1=D " + o2 + "#2=D"), terima(), kHariIni, con());
    QCOMPARE(made.nofaktur.size(), 1);
    const QString p = made.nofaktur.at(0);
    QCOMPARE(rows(QStringLiteral("SELECT CONCAT_WS(' ',nomor,nourut,datang,COALESCE(nofakturbeli,'-')) "
                                 "FROM ordersupplierdetail ORDER BY nomor, nourut")),
             (QStringList{o1 + " 1 1 " + p, o1 + " 2 0 -", o2 + " 1 0 -", o2 + " 2 1 " + p}));
}

// Two workstations save the same arrival at once: the second waits for the
// first and then finds the lines saved; one purchase in all.
void TestOrderSupplier::secondWorkstationMakesNothing()
{
    const QString nomor = SimpanOrderSupplier(order(QStringLiteral("A=3 @8")), con());
    const QList<TBarisStatusOrder> lines = tick(nomor + "#1=D");
    THasilStatusOrder other;
    {
        // first holds an open transaction on the main connection around the first save.
        // RunWhileHeld runs the second save on another connection, and waited must report that it
        // had to wait.
        TArTransaction first(con());
        SimpanStatusOrder(lines, terima(), kHariIni, con());
        const auto [waited, error] = RunWhileHeld(m_db, first, 400, [&](TArConnection *c) {
            other = SimpanStatusOrder(lines, terima(), kHariIni, c);
        });
        QVERIFY(waited);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    // The second save finds the line already arrived: it makes nothing and skips one line, leaving
    // one purchase and a stock of 3.
    QVERIFY(other.nofaktur.isEmpty());
    QCOMPARE(other.dilewati, 1);
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM beli")), QStringLiteral("1"));
    QCOMPARE(value(QStringLiteral("SELECT stok+0 FROM stokakhir WHERE kodebarang='A'")), QStringLiteral("3"));
    VERIFY_STOCK_INVARIANTS(m_db.db());
}

// One item on lines of two orders of one supplier falls into one purchase,
// which refuses it: nothing of the save remains.
void TestOrderSupplier::sameItemTwiceInOnePurchaseSavesNothing()
{
    const QString o1 = SimpanOrderSupplier(order(QStringLiteral("A=1 @8")), con());
    const QString o2 = SimpanOrderSupplier(order(QStringLiteral("A=2 @8")), con());
    // Both lines are supplier 1's item A, so they fall into one purchase that refuses the
    // duplicate item. The whole save is undone: no purchase, no arrived flag and no stock.
    try {
        SimpanStatusOrder(tick(o1 + "#1=D " + o2 + "#1=D"), terima(), kHariIni, con());
        QFAIL("saved");
    } catch (const EArError &e) {
        QCOMPARE(e.message(), QStringLiteral("Barang A sudah ada di baris lain"));
    }
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM beli")), QStringLiteral("0"));
    QCOMPARE(value(QStringLiteral("SELECT SUM(datang) FROM ordersupplierdetail")), QStringLiteral("0"));
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM stokakhir")), QStringLiteral("0"));
}

void TestOrderSupplier::resavingKeepsArrivalState()
{
    const QString nomor = SimpanOrderSupplier(order(QStringLiteral("A=5 @8, B=2 @9")), con());
    const THasilStatusOrder made = SimpanStatusOrder(tick(nomor + "#1=D " + nomor + "#2=B"), terima(), kHariIni, con());
    PostingOrderSupplier(nomor, false, con());
    TOrderSupplier o = MuatOrderSupplier(nomor, con());
    // The swap puts B first, and its quantity becomes 4. The saved rows show that the cancel and
    // arrival flags, the purchase number and the sender follow the item, not the position.
    std::swap(o.baris[0], o.baris[1]);
    o.baris[0].qty = 4;
    SimpanOrderSupplier(o, con());
    QCOMPARE(rows(QStringLiteral("SELECT CONCAT_WS(' ',nourut,kodebarang,qty,batal,datang,"
                                 "COALESCE(nofakturbeli,'-'),COALESCE(pengirim,'-')) FROM ordersupplierdetail "
                                 "ORDER BY nourut")),
             (QStringList{"1 B 4 1 0 - Kurir O'Neil", "2 A 5 0 1 " + made.nofaktur.at(0) + " Kurir O'Neil"}));
    // The arrived line is not offered again.
    QCOMPARE(MuatStatusOrder(QDate(2026, 3, 1), QDate(2026, 3, 31), sdBelumDatang, con()).size(), 1);
}

void TestOrderSupplier::receiptChecks()
{
    const QString nomor = SimpanOrderSupplier(order(QStringLiteral("A=1 @8")), con());
    TPenerimaanBarang t = terima();
    // With the warehouse empty, CheckPenerimaan names it and SimpanStatusOrder refuses the save
    // outright.
    t.idgudang = QVariant();
    QCOMPARE(CheckPenerimaan(t).message, QStringLiteral("Tempat/Wadah harus diisi"));
    QVERIFY_THROWS_EXCEPTION(EArError, SimpanStatusOrder(tick(nomor + "#1=D"), t, kHariIni, con()));
    // With both fields empty, the employee is reported first, together with its field name.
    t.idkaryawan = QVariant();
    QCOMPARE(CheckPenerimaan(t).message, QStringLiteral("Karyawan penerima harus diisi"));
    QCOMPARE(CheckPenerimaan(t).field, QStringLiteral("idkaryawan"));
    // The refused save left the line not arrived.
    QCOMPARE(value(QStringLiteral("SELECT datang FROM ordersupplierdetail")), QStringLiteral("0"));
}

// An order dated on the range's last day at 10:00 is in the list, the
// status lines and the print rows of that range; a day later it is not.
void TestOrderSupplier::listsByDateRange()
{
    TOrderSupplier o = order(QStringLiteral("A=2 @8, B=1 @9"));
    // Dated on the range's last day at 10:00, so an end date must count the whole day.
    o.tanggal = QDateTime(QDate(2026, 3, 10), QTime(10, 0));
    const QString nomor = SimpanOrderSupplier(o, con());
    // Counts the rows of any returned SQL by wrapping it as a derived table.
    const auto count = [this](const QString &sql) {
        return value(QStringLiteral("SELECT COUNT(*) FROM (") + sql + QStringLiteral(") t"));
    };
    const QDate dari(2026, 3, 1);
    QCOMPARE(count(DataOrderSupplierSQL(dari, QDate(2026, 3, 10))), QStringLiteral("1"));
    QCOMPARE(count(DataOrderSupplierSQL(QDate(2026, 3, 10), QDate(2026, 3, 10))), QStringLiteral("1"));
    QCOMPARE(count(DataOrderSupplierSQL(dari, QDate(2026, 3, 9))), QStringLiteral("0"));
    // The report gives one row per order line, so two for this order.
    QCOMPARE(count(LaporanOrderSupplierSQL(dari, QDate(2026, 3, 10))), QStringLiteral("2"));
    QCOMPARE(count(DetailOrderSupplierSQL(nomor)), QStringLiteral("2"));
    // With sdSemua, both lines come back for a range that covers the order and none for one that
    // ends the day before.
    QCOMPARE(MuatStatusOrder(dari, QDate(2026, 3, 10), sdSemua, con()).size(), 2);
    QCOMPARE(MuatStatusOrder(dari, QDate(2026, 3, 9), sdSemua, con()).size(), 0);
    // The subtotal is 2 × 8 + 9 = 25 with no discount or tax, giving a total of 25; nothing was
    // paid.
    QCOMPARE(value(QStringLiteral("SELECT CONCAT_WS(' ',subtotal,total,bayar) FROM (")
                   + DataOrderSupplierSQL(dari, QDate(2026, 3, 10)) + QStringLiteral(") t")),
             QStringLiteral("25 25 0"));
}

QTEST_GUILESS_MAIN(TestOrderSupplier)
#include "tst_ordersupplier.moc"

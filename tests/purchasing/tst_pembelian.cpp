/*
 * Tests purchase documents against a real scratch database. init() clears the stock, sale and
 * return tables before each test row, then seeds items A and B, their level-1 prices, one employee
 * and two suppliers. purchase() turns a short text into a TPembelian, and runStep() saves that
 * purchase or makes a sale, recording each number in m_saved. state() prints the stock rows, card
 * rows, item costs, prices and posting flags as sorted text, with every recorded number written as
 * #k. Most tests compare that text before and after an operation to show what it changed, or that
 * a refused operation changed nothing.
 */
#include "ArConnection.h"
#include "ArDB.h"
#include "ArErrors.h"
#include "DatabaseScripts.h"
#include "Jurnal.h"
#include "Pembelian.h"
#include "RetailSchema.h"
#include "ScratchDatabase.h"
#include "SqlRows.h"
#include "SqlScript.h"
#include "StockDocs.h"
#include "StockInvariants.h"

#include <QRegularExpression>
#include <QTest>

namespace {

// Date given to every purchase built here and to its due date; runStep's sales fall one day
// earlier, 2026-03-01, as the M rows show.
const QDate kTanggal(2026, 3, 2);
// The server's day: settled shortfalls carry it, not the purchase's date.
const QDate kHariIni(2026, 3, 9);

// Shorthand for the decimal text captured by the purchase grammar and read from header parts.
TDecimal dec(const QString &text)
{
    return TDecimal::fromString(text);
}

} // namespace

// Purchases against a real database: the save with every stock effect, the
// posting toggle with its refusals, the delete and the credit limit.
class TestPembelian : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void arithmetic_data();
    void arithmetic();
    void dueDate_data();
    void dueDate();
    void savesAndPosts_data();
    void savesAndPosts();
    void toggleOffAndOnRestoresTheSave();
    void unpostingRefused_data();
    void unpostingRefused();
    void paidUnpostedPurchaseCanBePosted();
    void deletes_data();
    void deletes();
    void creditLimit_data();
    void creditLimit();
    void checks_data();
    void checks();
    void loadKeepsWhatWasSaved();
    void restrictedEntryKeepsFreight();
    void failedSaveWritesNothing();
    void listFilters();

private:
    // The connection owned by m_arDB, usable only after initTestCase has opened the database.
    TArConnection *con() const { return m_arDB->FDBCon; }
    // Used where a test checks a single cell, such as a count or a flag, as text.
    QString value(const QString &sql) const { return SqlValue(m_db.db(), sql); }
    TPembelian purchase(const QString &lines) const;
    QString runStep(const QString &step);
    QStringList state() const;

    // Opened once for the whole run; init() empties its tables again for every row.
    ScratchDatabase m_db;
    std::unique_ptr<TArDB> m_arDB;
    // Rebuilt in each init() on the current connection, then seeded and given items A and B.
    std::unique_ptr<StockDocs> m_docs;
    QStringList m_saved; // document numbers in order, shown as #k
};

// OpenRetailDatabase returns an empty string on success; otherwise its text becomes the failure
// message.
void TestPembelian::initTestCase()
{
    SCRATCH_OPEN(m_db);
    const QString opened = OpenRetailDatabase(m_db, m_arDB);
    QVERIFY2(opened.isEmpty(), qPrintable(opened));
}

// Runs before every test row, so each row starts from the same two items, prices, employee and
// suppliers.
void TestPembelian::init()
{
    // With foreign key checks off, the tables can be emptied in any order; they are turned back on
    // before the seed so the tests run with constraints.
    m_db.exec(QStringLiteral("SET FOREIGN_KEY_CHECKS=0"));
    for (const char *t : {"barang_hpp", "barang_hpp_pakai", "barang_hpp_minus", "stokakhir", "kartu_stok",
                          "barang_stok", "barang_harga", "returbeli_detail", "returbeli", "jualdetail", "jual",
                          "gudang", "satuan"})
        m_db.exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    m_db.exec(QStringLiteral("SET FOREIGN_KEY_CHECKS=1"));
    RunSqlScript(m_db.db(), TDatabaseScripts::BuiltIn().kosongkan);
    // gudang and jenistransaksi are emptied again after the built-in script, just before seed()
    // runs.
    m_db.exec(QStringLiteral("DELETE FROM gudang"));
    m_db.exec(QStringLiteral("DELETE FROM jenistransaksi"));
    m_docs = std::make_unique<StockDocs>(con());
    m_docs->seed();
    // The second argument shows up as the item's cost in state(), for example "H A 7" for an item
    // no purchase has touched.
    m_docs->addItem(QStringLiteral("A"), QStringLiteral("7"));
    m_docs->addItem(QStringLiteral("B"), QStringLiteral("9"));
    // Level-1 selling prices: A at 10 in unit 1, and B at 120 in unit 2, which the savesAndPosts
    // rows treat as the box of 12.
    m_db.exec(QStringLiteral("INSERT INTO barang_harga (kodebarang, idharga, hargajual, idsatuan) VALUES "
                             "('A',1,10,1),('B',1,120,2)"));
    m_db.exec(QStringLiteral("INSERT INTO karyawan (idkaryawan, nik, nama) VALUES (1,'K1','Sari')"));
    // Supplier 1 has maxhutang 0, the creditLimit row for a supplier with no limit; supplier 2 may
    // owe 100000.
    m_db.exec(QStringLiteral("INSERT INTO supplier (idsupplier, nama, maxhutang) VALUES (1,'Toko Maju',0),"
                             "(2,'CV Sentosa',100000)"));
    // Clearing the list restarts the #k numbering for each row.
    m_saved.clear();
}

// Lines as "item=qty[ BOX] @price[ -p%][ -nilai][ -abc:nominal][ j<selling>]", joined by ", ";
// header parts after " | ": "d<percent>%", "n<nilai>", "t<tax%>", "f<freight>".
TPembelian TestPembelian::purchase(const QString &text) const
{
    // Captures: 1 item, 2 quantity, 3 " BOX", 4 price, 5 percent discount, 6 value discount, 7 abc
    // nominal, 8 selling price, 9 a trailing " Bonus", which the grammar comment above leaves out.
    // Optional parts must come in this order.
    static const QRegularExpression re(QStringLiteral(
        R"(^(\w+)=([\d.]+)( BOX)? @([\d.]+)(?: -([\d.]+)%)?(?: -([\d.]+))?(?: -abc:([\d.]+))?(?: j([\d.]+))?( Bonus)?$)"));
    TPembelian d;
    // Every header id defaults to 1; creditLimit uses term 1 as the cash case ("k1") and term 5 as
    // credit.
    d.tanggal = kTanggal;
    d.jatuhtempo = kTanggal;
    d.idsupplier = 1;
    d.idkaryawan = 1;
    d.idgudang = 1;
    d.idtermin = 1;
    d.iduser = 1;
    const QStringList parts = text.split(QStringLiteral(" | "));
    for (const QString &line : parts.at(0).split(QStringLiteral(", "), Qt::SkipEmptyParts)) {
        const auto m = re.match(line.trimmed());
        // A line the grammar cannot read is an error in the test text, so qFatal stops the whole
        // run instead of failing one row.
        if (!m.hasMatch())
            qFatal("bad line %s", qPrintable(line));
        TBarisBeli b = BarisBarangBeli(m.captured(1), con());
        // An empty kodebarang marks an item code that BarisBarangBeli did not find.
        if (b.kodebarang.isEmpty())
            qFatal("no item %s", qPrintable(line));
        b.hargabelitemp = dec(m.captured(4));
        // For a box the reference price is the box price over 12, so "@12000 BOX" gives 1000.
        // hargabeli is assigned only after GantiSatuanBeli, which recalculates hargabeli, so the
        // line keeps the box price exactly as written.
        if (!m.captured(3).isEmpty()) {
            b.hargabelitemp = dec(m.captured(4)) / TDecimal(12);
            GantiSatuanBeli(b, 2, QStringLiteral("Box"), 12);
        }
        b.hargabeli = dec(m.captured(4));
        b.qty = dec(m.captured(2));
        b.diskpersen = dec(m.captured(5));
        b.disknilai = dec(m.captured(6));
        if (!m.captured(7).isEmpty()) {
            // Every abc discount gets the same pattern, "1+0+0", together with the captured
            // nominal.
            b.diskabc = QStringLiteral("1+0+0");
            b.diskabcnominal = dec(m.captured(7));
        }
        if (!m.captured(8).isEmpty())
            b.hargajual = dec(m.captured(8));
        if (!m.captured(9).isEmpty())
            b.status = QStringLiteral("Bonus");
        // Computed last, once quantity, price, discounts and status are all set.
        HitungBarisBeli(b);
        d.baris.append(b);
    }
    // parts.value(1) is empty when there is no " | ", so the loop does nothing. For each part the
    // first character picks the field and the rest, without '%', is the number: "d5%" sets
    // diskpersen 5, "s2" supplier 2, "k5" term 5.
    for (const QString &h : parts.value(1).split(u' ', Qt::SkipEmptyParts)) {
        const TDecimal v = dec(h.mid(1).remove(u'%'));
        switch (h.at(0).toLatin1()) {
        case 'd': d.diskpersen = v; break;
        case 'n': d.disknilai = v; break;
        case 't': d.pajakpersen = v; break;
        case 'f': d.biayaangkut = v; break;
        case 's': d.idsupplier = int(v.toInt64()); break;
        case 'k': d.idtermin = int(v.toInt64()); break;
        default: qFatal("bad header part %s", qPrintable(h));
        }
    }
    return d;
}

// A purchase by its lines; "sale A=3" a sale out of warehouse 1 through the
// stock engine; "#k: lines" changes the k-th document after unposting it.
QString TestPembelian::runStep(const QString &step)
{
    QString nomor;
    if (step.startsWith(QLatin1String("sale "))) {
        const auto kv = step.mid(5).split(u'=');
        // Dated kTanggal minus one day and sold from warehouse 1; its number is recorded too, so
        // in "sale A=3; A=3 @8" the sale is #1 and the purchase #2.
        nomor = m_docs->sale(kTanggal.addDays(-1), 1, {{kv.at(0), kv.at(1)}});
    } else if (step.startsWith(u'#')) {
        const int colon = step.indexOf(u':');
        // k is 1-based, read from the text between '#' and the colon.
        const QString lama = m_saved.at(step.mid(1, colon - 1).toInt() - 1);
        UnpostBeli(lama, con());
        TPembelian d = purchase(step.mid(colon + 1).trimmed());
        d.nofaktur = lama;
        const QString again = SimpanBeli(d, {true, kHariIni}, con());
        // A changed document is not appended again, so every #k still names the same document.
        if (again != lama)
            qFatal("a change made a new number");
        return again;
    } else {
        nomor = SimpanBeli(purchase(step), {true, kHariIni}, con());
    }
    m_saved.append(nomor);
    return nomor;
}

// Layers, slices, shortfalls, stock on hand; the card; each item's last cost
// and level-1 selling price; the purchases' posting flags. Numbers as #k.
QStringList TestPembelian::state() const
{
    // Starts from StockDocs' own rows for layers, slices, shortfalls and stock on hand, then adds
    // the rows below.
    QStringList s = m_docs->state();
    // One R row per card entry: "+in -out @cost k<type>", for example "R #1 A@1 +5 -0 @8 k2".
    // Adding 0 makes the decimals print as numbers.
    s += SqlRows(m_db.db(), QStringLiteral(
        "SELECT CONCAT('R ',kodetransaksi,' ',kodebarang,'@',idgudang,' +',stok_in+0,' -',stok_out+0,' @',harga_in+0,"
        "' k',jenistransaksi) FROM kartu_stok ORDER BY kodetransaksi, kodebarang, idgudang"));
    // One H row per item with its cost and level-1 price, with '-' where it has no level-1 price.
    s += SqlRows(m_db.db(), QStringLiteral(
        "SELECT CONCAT('H ',b.kodebarang,' ',b.hargapokok+0,' j',COALESCE(h.hargajual+0,'-')) FROM barang b "
        "LEFT JOIN barang_harga h ON h.kodebarang=b.kodebarang AND h.idharga=1 ORDER BY 1"));
    s += SqlRows(m_db.db(), QStringLiteral("SELECT CONCAT('P ',nofaktur,' ',posting) FROM beli ORDER BY 1"));
    QString text = s.join(u'\n');
    // Each recorded number becomes #k, where k is its 1-based position in m_saved.
    for (int i = m_saved.size() - 1; i >= 0; --i)
        text.replace(m_saved.at(i), QStringLiteral("#%1").arg(i + 1));
    // Amounts without trailing zeros: 8.2500 as 8.25, 11.0000 as 11.
    static const QRegularExpression zeros(QStringLiteral(R"((\d)\.(\d*?)0+\b)"));
    // First the trailing zeros go, "8.2500" to "8.25" and "11.0000" to "11.", then the dot left
    // before a non-digit goes, so "11." becomes "11". "8.3333" is left as it is.
    text.replace(zeros, QStringLiteral("\\1.\\2"));
    static const QRegularExpression dot(QStringLiteral(R"((\d)\.(?!\d))"));
    text.replace(dot, QStringLiteral("\\1"));
    QStringList out = text.split(u'\n', Qt::SkipEmptyParts);
    // Sorted so the order of the queries and rows does not matter; savesAndPosts sorts its
    // expected list as well.
    out.sort();
    return out;
}

// One line and the header: the line's subtotal and the document's totals,
// with and without freight.
void TestPembelian::arithmetic_data()
{
    // Each row builds a document without saving it and gives the expected values as SQL text.
    QTest::addColumn<QString>("doc");
    QTest::addColumn<QString>("subtotalBaris");
    QTest::addColumn<QString>("disknominal");
    QTest::addColumn<QString>("pajak");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("totalTanpaAngkut");

    QTest::newRow("plain") << "A=2 @10000" << "20000" << "0" << "0" << "20000" << "20000";
    // 12 x the reference 1000; 10 % of the box price.
    QTest::newRow("box of 12 with a percent") << "A=3 BOX @12000 -10%" << "32400" << "0" << "0" << "32400"
                                              << "32400";
    // Discounts apply per unit: 10000 - 1000 - 500 - 855 = 7645, and 2 x 7645 = 15290.
    QTest::newRow("three line discounts") << "A=2 @10000 -10% -500 -abc:855" << "15290" << "0" << "0" << "15290"
                                          << "15290";
    // 100000 less 5 % (5000) less 2000 leaves 93000; tax at 10 % is 9300; total 93000 + 9300 +
    // 15000 freight = 117300, or 102300 without the freight.
    QTest::newRow("header discounts, tax and freight")
        << "A=10 @10000 | d5% n2000 t10 f15000" << "100000" << "5000" << "9300" << "117300" << "102300";
    // 12.5 % of 999.99 is 124.99875: one rounding, to four places.
    QTest::newRow("fractions round once") << "A=3 @999.99 -12.5%" << "2624.9736" << "0" << "0" << "2624.9736"
                                          << "2624.9736";
    // 3 % of 333.33 is 9.9999; the base 323.3301 at 11 % gives 35.566311, rounded to 35.5663; the
    // total is 323.3301 + 35.5663 = 358.8964.
    QTest::newRow("tax on a fractional base") << "A=1 @333.33 | d3% t11" << "333.33" << "9.9999" << "35.5663"
                                              << "358.8964" << "358.8964";
}

void TestPembelian::arithmetic()
{
    QFETCH(QString, doc);
    QFETCH(QString, subtotalBaris);
    QFETCH(QString, disknominal);
    QFETCH(QString, pajak);
    QFETCH(QString, total);
    QFETCH(QString, totalTanpaAngkut);
    const TPembelian d = purchase(doc);
    QCOMPARE(d.baris.at(0).subtotal().toSql(), subtotalBaris);
    const TTotalBeli t = HitungTotalBeli(d);
    QCOMPARE(t.disknominal.toSql(), disknominal);
    QCOMPARE(t.pajaknominal.toSql(), pajak);
    QCOMPARE(t.total.toSql(), total);
    // Passing false to HitungTotalBeli leaves the freight out, which matters only in the row with
    // f15000.
    QCOMPARE(HitungTotalBeli(d, false).total.toSql(), totalTanpaAngkut);
}

void TestPembelian::dueDate_data()
{
    QTest::addColumn<QDate>("dari");
    QTest::addColumn<int>("hari");
    QTest::addColumn<int>("bulan");
    QTest::addColumn<int>("tahun");
    QTest::addColumn<QDate>("jatuhTempo");
    // Adding months clamps to the month's last day: 31 January plus a month is 28 February, or 29
    // in a leap year.
    QTest::newRow("a month from 31 January") << QDate(2026, 1, 31) << 0 << 1 << 0 << QDate(2026, 2, 28);
    QTest::newRow("a month from 31 January, leap year") << QDate(2028, 1, 31) << 0 << 1 << 0 << QDate(2028, 2, 29);
    QTest::newRow("30 days from 31 January") << QDate(2026, 1, 31) << 30 << 0 << 0 << QDate(2026, 3, 2);
    QTest::newRow("30 days from 31 January, leap year") << QDate(2028, 1, 31) << 30 << 0 << 0 << QDate(2028, 3, 1);
    // 31 Jan 2026 plus one year is 31 Jan 2027, plus one month is 28 Feb 2027 (clamped), plus one
    // day is 1 Mar 2027. The arguments go days, months, years.
    QTest::newRow("years, then months, then days") << QDate(2026, 1, 31) << 1 << 1 << 1 << QDate(2027, 3, 1);
}

void TestPembelian::dueDate()
{
    QFETCH(QDate, dari);
    QFETCH(int, hari);
    QFETCH(int, bulan);
    QFETCH(int, tahun);
    QFETCH(QDate, jatuhTempo);
    QCOMPARE(JatuhTempoBeli(dari, hari, bulan, tahun), jatuhTempo);
}

void TestPembelian::savesAndPosts_data()
{
    QTest::addColumn<QString>("steps"); // separated by "; "
    QTest::addColumn<QStringList>("expected");

    // The purchase price 8 becomes A's cost and 11 its level-1 price; B keeps 9 and 120.
    QTest::newRow("a line in the base unit")
        << "A=5 @8 j11"
        << QStringList{"K A@1 5", "L #1 A@1 5 -0 -0 hpp 8", "R #1 A@1 +5 -0 @8 k2", "H A 8 j11", "H B 9 j120",
                       "P #1 1"};
    // Net per box 120 - 12 - 6 - 3 = 99, per piece 8.25: the layer, the card
    // and the item's cost (a whole number) follow the net price.
    QTest::newRow("boxes of 12 with three line discounts")
        << "A=2 BOX @120 -10% -6 -abc:3 j15"
        << QStringList{"K A@1 24", "L #1 A@1 24 -0 -0 hpp 8.25", "R #1 A@1 +24 -0 @8.25 k2", "H A 8 j15",
                       "H B 9 j120", "P #1 1"};
    // B's level-1 price is kept per box of 12 (120); the line's selling
    // price is per piece (10), so the box keeps 12 x 10.
    QTest::newRow("a cost per piece that is no exact decimal")
        << "B=1 BOX @100"
        << QStringList{"K B@1 12", "L #1 B@1 12 -0 -0 hpp 8.3333", "R #1 B@1 +12 -0 @8.3333 k2", "H A 7 j10",
                       "H B 8 j120", "P #1 1"};
    QTest::newRow("document discounts, tax and freight leave the cost alone")
        << "A=4 @8 j11 | d10% n3 t10 f500"
        << QStringList{"K A@1 4", "L #1 A@1 4 -0 -0 hpp 8", "R #1 A@1 +4 -0 @8 k2", "H A 8 j11", "H B 9 j120",
                       "P #1 1"};
    // A selling price of 11.5 is stored as 12.
    QTest::newRow("the selling price is stored as a whole number")
        << "A=1 @8 j11.5"
        << QStringList{"K A@1 1", "L #1 A@1 1 -0 -0 hpp 8", "R #1 A@1 +1 -0 @8 k2", "H A 8 j12", "H B 9 j120",
                       "P #1 1"};
    // The layer that settlement uses up is closed, on the server's day.
    QTest::newRow("settling an earlier shortfall closes the used-up layer")
        << "sale A=3; A=3 @8 j11"
        << QStringList{"L #2 A@1 3 -0 -3 hpp 8 habis 2026-03-09",
                       "M #1 A@1 2026-03-01 3/3 hpp 7 lunas 2026-03-09", "C #1#1 7", "R #1 A@1 +0 -3 @0 k1",
                       "R #2 A@1 +3 -0 @8 k2", "H A 8 j11", "H B 9 j120", "P #2 1"};
    // Of the 5 bought, 2 settle the shortfall and 3 are left on hand, so the layer is not closed.
    QTest::newRow("a partly used layer stays open")
        << "sale A=2; A=5 @8 j11"
        << QStringList{"K A@1 3", "L #2 A@1 5 -0 -2 hpp 8", "M #1 A@1 2026-03-01 2/2 hpp 7 lunas 2026-03-09",
                       "C #1#1 7", "R #1 A@1 +0 -2 @0 k1", "R #2 A@1 +5 -0 @8 k2", "H A 8 j11", "H B 9 j120",
                       "P #2 1"};
    // The change drops line B entirely, with no B stock or card rows and B's cost back at 9, and
    // A's cost follows the new price 7. m_saved keeps a single number.
    QTest::newRow("a change keeps the number and replaces the lines")
        << "A=5 @8 j11, B=2 @9; #1: A=6 @7 j11"
        << QStringList{"K A@1 6", "L #1 A@1 6 -0 -0 hpp 7", "R #1 A@1 +6 -0 @7 k2", "H A 7 j11", "H B 9 j120",
                       "P #1 1"};
}

void TestPembelian::savesAndPosts()
{
    QFETCH(QString, steps);
    QFETCH(QStringList, expected);
    for (const QString &step : steps.split(QStringLiteral("; ")))
        runStep(step);
    expected.sort();
    const QStringList got = state();
    if (got != expected)
        qWarning("%s", qPrintable(got.join(u'|')));
    QCOMPARE(got, expected);
    VERIFY_STOCK_INVARIANTS(m_db.db());
}

// Unposting and posting again returns every table to the state after the
// save; in between the purchase's effects are gone and the shortfall it
// settled is open again.
void TestPembelian::toggleOffAndOnRestoresTheSave()
{
    runStep(QStringLiteral("sale A=2"));
    // This purchase is #2, because the sale took #1.
    const QString nomor = runStep(QStringLiteral("A=5 @8 j11, B=1 BOX @120"));
    const QStringList afterSave = state();
    UnpostBeli(nomor, con());
    // Unposting removes only the stock rows: the shortfall is open again at 2/0 and stock is -2,
    // but the costs and prices the purchase set stay, and B shows 120 / 12 = 10.
    QStringList expected{"M #1 A@1 2026-03-01 2/0 hpp 7", "K A@1 -2", "C #1#1 7", "R #1 A@1 +0 -2 @0 k1",
                         "H A 8 j11", "H B 10 j120", "P #2 0"};
    expected.sort();
    QCOMPARE(state(), expected);
    QVERIFY(CheckStockInvariants(m_db.db()).isEmpty());
    PostBeli(nomor, kHariIni, con());
    QCOMPARE(state(), afterSave);
    QVERIFY(CheckStockInvariants(m_db.db()).isEmpty());
    // A second posting of the same purchase (another workstation's) is refused.
    QVERIFY_THROWS_EXCEPTION(EArError, PostBeli(nomor, kHariIni, con()));
    // A refused second posting leaves every table as the first posting left it.
    QCOMPARE(state(), afterSave);
}

void TestPembelian::unpostingRefused_data()
{
    // Each row adds one kind of record that depends on the posted purchase, then expects unposting
    // to be refused with the given message.
    QTest::addColumn<QString>("dependent");
    QTest::addColumn<QString>("message");
    QTest::newRow("a sale took from its layer") << "sale" << "Barang sudah digunakan di penjualan tidak dapat di unposting";
    QTest::newRow("a return") << "retur" << PesanBeli::Retur;
    QTest::newRow("a return row without the flag") << "returRow" << PesanBeli::Retur;
    QTest::newRow("a payment") << "bayar" << PesanBeli::Bayar;
    QTest::newRow("a trade-in line") << "tt" << PesanBeli::TT;
    QTest::newRow("a journal, the accounting database not connected") << "akuntansi" << PesanAkuntansiTerputus;
}

void TestPembelian::unpostingRefused()
{
    QFETCH(QString, dependent);
    QFETCH(QString, message);
    const QString nomor = runStep(QStringLiteral("A=5 @8 j11"));
    const QString q = QuoteSQL(nomor);
    if (dependent == QLatin1String("sale")) {
        // Dated kTanggal, the purchase's own day, so it takes 1 unit from the purchase's layer.
        m_docs->sale(kTanggal, 1, {{QStringLiteral("A"), QStringLiteral("1")}});
    } else if (dependent == QLatin1String("retur") || dependent == QLatin1String("returRow")) {
        m_db.exec(QStringLiteral("INSERT INTO returbeli (noreturbeli, nofaktur, tanggal, idgudang, posting) VALUES "
                                 "('RB1',") + q + QStringLiteral(",'2026-03-03',1,0)"));
        // The returnRow case leaves beli.retur at 0, so the refusal has to come from the return
        // row itself.
        if (dependent == QLatin1String("retur"))
            m_db.exec(QStringLiteral("UPDATE beli SET retur=1 WHERE nofaktur=") + q);
    } else if (dependent == QLatin1String("bayar")) {
        m_db.exec(QStringLiteral("INSERT INTO pembayaran (idpembayaran, tanggal, idsupplier, posting) VALUES "
                                 "('PH1','2026-03-04',1,1)"));
        m_db.exec(QStringLiteral("INSERT INTO pembayaran_penyelesaian (idpembayaran, nourut, tipetransaksi, nofaktur, "
                                 "saldo, bayar, sisa) VALUES ('PH1',1,'Invoice',") + q + QStringLiteral(",40,40,0)"));
        m_db.exec(QStringLiteral("UPDATE beli SET pembayaran=1 WHERE nofaktur=") + q);
    } else if (dependent == QLatin1String("tt")) {
        m_db.exec(QStringLiteral("UPDATE belidetail SET status='TT' WHERE nofaktur=") + q);
    } else {
        // Journal flags are set on the header; the expected message is the one for an accounting
        // database that is not connected.
        m_db.exec(QStringLiteral("UPDATE beli SET posting_ak=1, nojurnal='J-7' WHERE nofaktur=") + q);
    }
    const QStringList before = state();
    // beli has one row here, so this single value covers every flag that unposting could change.
    const QString flags = QStringLiteral("SELECT CONCAT_WS('|',posting,retur,pembayaran,posting_ak,nojurnal) FROM beli");
    const QString flagsBefore = value(flags);
    try {
        UnpostBeli(nomor, con());
        QFAIL("unposting was not refused");
    } catch (const EArError &e) {
        QCOMPARE(e.message(), message);
    }
    QCOMPARE(state(), before);
    QCOMPARE(value(flags), flagsBefore);
    QVERIFY(CheckStockInvariants(m_db.db()).isEmpty());
}

void TestPembelian::paidUnpostedPurchaseCanBePosted()
{
    // A payment flag set while the purchase is unposted does not block posting it again, and
    // posting restores the saved state exactly.
    const QString nomor = runStep(QStringLiteral("A=5 @8 j11"));
    const QStringList afterSave = state();
    UnpostBeli(nomor, con());
    m_db.exec(QStringLiteral("UPDATE beli SET pembayaran=1 WHERE nofaktur=") + QuoteSQL(nomor));
    PostBeli(nomor, kHariIni, con());
    QCOMPARE(state(), afterSave);
}

void TestPembelian::deletes_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("message"); // empty: deleted
    QTest::newRow("unposted") << "unposted" << "";
    QTest::newRow("posted") << "posted" << PesanBeli::HapusPosting;
    QTest::newRow("unposted with a payment line") << "paid" << PesanBeli::Dipakai;
    QTest::newRow("unposted with a return") << "returned" << PesanBeli::Dipakai;
}

void TestPembelian::deletes()
{
    QFETCH(QString, situation);
    QFETCH(QString, message);
    // A second purchase is saved first so the test can show that a delete leaves it in place.
    const QString other = runStep(QStringLiteral("B=1 @9"));
    const QString nomor = runStep(QStringLiteral("A=5 @8 j11"));
    const QString q = QuoteSQL(nomor);
    if (situation != QLatin1String("posted"))
        UnpostBeli(nomor, con());
    if (situation == QLatin1String("paid"))
        m_db.exec(QStringLiteral("INSERT INTO pembayaran_penyelesaian (idpembayaran, nourut, tipetransaksi, nofaktur, "
                                 "saldo, bayar, sisa) VALUES ('PH1',1,'Invoice',") + q + QStringLiteral(",40,40,0)"));
    if (situation == QLatin1String("returned"))
        m_db.exec(QStringLiteral("INSERT INTO returbeli (noreturbeli, nofaktur, tanggal, idgudang, posting) VALUES "
                                 "('RB1',") + q + QStringLiteral(",'2026-03-03',1,0)"));
    const QStringList before = state();
    if (message.isEmpty()) {
        HapusBeli(nomor, con());
        // On success the detail lines are gone and the other purchase is the only header left.
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM belidetail WHERE nofaktur=") + q), QStringLiteral("0"));
        QCOMPARE(value(QStringLiteral("SELECT GROUP_CONCAT(nofaktur) FROM beli")), other);
        return;
    }
    try {
        HapusBeli(nomor, con());
        QFAIL("delete was not refused");
    } catch (const EArError &e) {
        QCOMPARE(e.message(), message);
    }
    QCOMPARE(state(), before);
    // A refused delete keeps the purchase's single detail line.
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM belidetail WHERE nofaktur=") + q), QStringLiteral("1"));
}

// Supplier 2 may owe 100,000. An earlier credit purchase of 60,000 with
// 10,000 freight, paid 5,000 twice, leaves 60,000 open: each purchase counts
// once, with its freight.
void TestPembelian::creditLimit_data()
{
    QTest::addColumn<QString>("doc");
    QTest::addColumn<bool>("saved");
    // 60000 open plus 40000 is exactly 100000, which is allowed; 40001 goes one over. 39000 plus
    // 1001 freight also reaches 100001. Term 1 (cash) passes even above the limit, and supplier 1
    // has maxhutang 0.
    QTest::newRow("exactly at the limit") << "A=1 @40000 | s2 k5" << true;
    QTest::newRow("one unit above") << "A=1 @40001 | s2 k5" << false;
    QTest::newRow("freight counts") << "A=1 @39000 | s2 k5 f1001" << false;
    QTest::newRow("cash is never refused") << "A=1 @90000 | s2 k1" << true;
    QTest::newRow("a supplier without a limit") << "A=1 @900000 | s1 k5" << true;
}

void TestPembelian::creditLimit()
{
    QFETCH(QString, doc);
    QFETCH(bool, saved);
    // 60000 plus 10000 freight is 70000 owed; the two payments of 5000 below bring it to the 60000
    // checked next.
    const QString lama = runStep(QStringLiteral("B=1 @60000 | s2 k5 f10000"));
    m_db.exec(QStringLiteral("INSERT INTO pembayaran (idpembayaran, tanggal, idsupplier, posting) VALUES "
                             "('PH1','2026-03-04',2,1),('PH2','2026-03-05',2,1)"));
    m_db.exec(QStringLiteral("INSERT INTO pembayaran_penyelesaian (idpembayaran, nourut, tipetransaksi, nofaktur, saldo, "
                             "bayar, sisa) VALUES ('PH1',1,'Invoice',") + QuoteSQL(lama)
              + QStringLiteral(",5000,5000,0),('PH2',1,'Invoice',") + QuoteSQL(lama) + QStringLiteral(",5000,5000,0)"));
    QCOMPARE(HutangSupplier(2, {}, con()).toSql(), QStringLiteral("60000"));
    const QStringList before = state();
    if (saved) {
        const QString nomor = SimpanBeli(purchase(doc), {true, kHariIni}, con());
        QVERIFY(!nomor.isEmpty());
        // Saving a credit purchase again under its own number must still pass. If its stored total
        // were counted as well as its new one, 60000 + 40000 + 40000 would go over the limit.
        if (doc.contains(QLatin1String("k5"))) {
            // Changing it counts its new total once, not its stored one too.
            UnpostBeli(nomor, con());
            TPembelian d = purchase(doc);
            d.nofaktur = nomor;
            QCOMPARE(SimpanBeli(d, {true, kHariIni}, con()), nomor);
        }
        return;
    }
    try {
        SimpanBeli(purchase(doc), {true, kHariIni}, con());
        QFAIL("the limit did not refuse");
    } catch (const EBeliDitolak &e) {
        QCOMPARE(e.message(), PesanBatasHutang(QStringLiteral("CV Sentosa")));
    }
    QCOMPARE(state(), before);
}

void TestPembelian::checks_data()
{
    // field and baris say where the check points: a header field with baris -1, or a line index.
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("baris");
    QTest::newRow("supplier") << "supplier" << "Supplier harus diisi" << "idsupplier" << -1;
    QTest::newRow("employee") << "karyawan" << "Karyawan harus diisi" << "idkaryawan" << -1;
    QTest::newRow("term") << "termin" << "Termin Pembayaran harus diisi" << "idtermin" << -1;
    QTest::newRow("warehouse") << "gudang" << "Gudang harus diisi" << "idgudang" << -1;
    QTest::newRow("zero quantity") << "qty" << "Qty barang B harus lebih dari 0" << "baris" << 1;
    QTest::newRow("discount above the price") << "diskon" << "Diskon barang B melebihi harga belinya" << "baris" << 1;
    QTest::newRow("item twice") << "dobel" << "Barang A sudah ada di baris lain" << "baris" << 1;
    QTest::newRow("quantity beyond the stock column")
        << "qty2000000" << "Qty barang B 2.000.000 melebihi batas yang bisa disimpan (999.999,9999)" << "baris" << 1;
    QTest::newRow("subtotal beyond its column")
        << "harga" << "Subtotal 1.800.000.000.000.008 melebihi batas yang bisa disimpan (999.999.999.999.999,9999)"
        << "diskpersen" << -1;
    // Subtotal 26: a header discount of 30 or 150 % gives a total below 0;
    // one of exactly 26 gives 0 and is saved.
    const QString minus = PesanTotalBeliMinus;
    QTest::newRow("header discount above the subtotal") << "nilai30" << minus << "diskpersen" << -1;
    QTest::newRow("header discount 150 %") << "persen150" << minus << "diskpersen" << -1;
    QTest::newRow("header discount equal to the subtotal") << "nilai26" << QString() << QString() << -1;
}

void TestPembelian::checks()
{
    QFETCH(QString, fault);
    QFETCH(QString, message);
    QFETCH(QString, field);
    QFETCH(int, baris);
    TPembelian d = purchase(QStringLiteral("A=1 @8, B=2 @9"));
    if (fault == QLatin1String("supplier"))
        d.idsupplier = QVariant();
    else if (fault == QLatin1String("karyawan"))
        d.idkaryawan = QVariant();
    else if (fault == QLatin1String("termin"))
        d.idtermin = QVariant();
    else if (fault == QLatin1String("gudang"))
        d.idgudang = QVariant();
    else if (fault == QLatin1String("qty"))
        d.baris[1].qty = TDecimal();
    else if (fault == QLatin1String("qty2000000"))
        d.baris[1].qty = 2000000;
    else if (fault == QLatin1String("harga"))
        d.baris[1].hargabeli = TDecimal::fromString(u"900000000000000");
    else if (fault == QLatin1String("diskon"))
        d.baris[1].disknilai = 10;
    else if (fault.startsWith(QLatin1String("nilai")))
        d.disknilai = fault.mid(5).toInt();
    else if (fault.startsWith(QLatin1String("persen")))
        d.diskpersen = fault.mid(6).toInt();
    else
        d.baris[1] = d.baris[0];
    // CheckBeli only reports the problem; SimpanBeli is then expected to refuse the same document
    // with EArError and write no beli row.
    const TCheckBeli check = CheckBeli(d, con());
    QCOMPARE(check.message, message);
    QCOMPARE(check.field, field);
    QCOMPARE(check.baris, baris);
    if (message.isEmpty()) {
        // The nilai26 row is saved, and its total after discounts is exactly zero.
        SimpanBeli(d, {}, con());
        QCOMPARE(value(QStringLiteral("SELECT subtotal-disknominal-disknilai=0 FROM beli")), QStringLiteral("1"));
        return;
    }
    QVERIFY_THROWS_EXCEPTION(EArError, SimpanBeli(d, {}, con()));
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM beli")), QStringLiteral("0"));
}

// A reopened purchase carries what was saved: the number given or not, a
// box line whose reference price gives the piece price back, a bonus line
// with its old selling price.
void TestPembelian::loadKeepsWhatWasSaved()
{
    // The box line is 120000 with 10 %, so 12000 discount per box; the bonus line is there to
    // check that its old selling price comes back.
    TPembelian d = purchase(QStringLiteral("A=2 BOX @120000 -10%, B=1 @9 Bonus | t10 f500"));
    d.baris[1].hargajual_lama = 130;
    // A number flagged as given but left empty is stored as an empty string, not NULL.
    d.adaNoNota = true;
    d.nonota.clear();
    const QString nomor = SimpanBeli(d, {true, kHariIni}, con());
    QCOMPARE(value(QStringLiteral("SELECT nonota IS NULL FROM beli")), QStringLiteral("0"));
    QCOMPARE(value(QStringLiteral("SELECT nonota FROM beli")), QString());
    TPembelian m = MuatBeli(nomor, con());
    QVERIFY(m.adaNoNota);
    QCOMPARE(m.biayaangkut.toSql(), QStringLiteral("500"));
    QCOMPARE(HitungTotalBeli(m).total, HitungTotalBeli(d).total);
    QCOMPARE(m.baris.size(), 2);
    QCOMPARE(m.baris[0].hargabeli.toSql(), QStringLiteral("120000"));
    QCOMPARE(m.baris[0].disknominal.toSql(), QStringLiteral("12000"));
    // Switching the box line to pieces (factor 1) divides price and discount by 12: 120000 to
    // 10000 and 12000 to 1000.
    GantiSatuanBeli(m.baris[0], 1, QStringLiteral("Pcs"), 1);
    QCOMPARE(m.baris[0].hargabeli.toSql(), QStringLiteral("10000"));
    QCOMPARE(m.baris[0].disknominal.toSql(), QStringLiteral("1000"));
    QCOMPARE(m.baris[1].status, QStringLiteral("Bonus"));
    QCOMPARE(m.baris[1].hargajual_lama.toSql(), QStringLiteral("130"));

    UnpostBeli(nomor, con());
    m = MuatBeli(nomor, con());
    // With the flag off, saving again under the same number stores NULL and still leaves one row.
    m.adaNoNota = false;
    QCOMPARE(SimpanBeli(m, {true, kHariIni}, con()), nomor);
    QCOMPARE(value(QStringLiteral("SELECT nonota IS NULL FROM beli")), QStringLiteral("1"));
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM beli")), QStringLiteral("1"));
}

void TestPembelian::restrictedEntryKeepsFreight()
{
    // With false as the first option, the freight given (700) is stored as 0.
    const QString baru = SimpanBeli(purchase(QStringLiteral("A=1 @8 | f700")), {false, kHariIni}, con());
    QCOMPARE(value(QStringLiteral("SELECT biayaangkut=0 FROM beli")), QStringLiteral("1"));
    // Freight set directly in the table; a later save with false and f0 keeps 700 while the
    // subtotal follows the new lines, 2 x 8 = 16.
    m_db.exec(QStringLiteral("UPDATE beli SET biayaangkut=700"));
    UnpostBeli(baru, con());
    TPembelian d = purchase(QStringLiteral("A=2 @8 | f0"));
    d.nofaktur = baru;
    SimpanBeli(d, {false, kHariIni}, con());
    QCOMPARE(value(QStringLiteral("SELECT biayaangkut=700 AND subtotal=16 FROM beli")), QStringLiteral("1"));

    // On credit the kept freight counts toward the supplier's limit: 16 + 700.
    UnpostBeli(baru, con());
    d = purchase(QStringLiteral("A=2 @8 | s2 k5"));
    d.nofaktur = baru;
    // 715 is below 16 + 700 and refuses; 716 is equal to it and passes, so the limit includes its
    // own value.
    m_db.exec(QStringLiteral("UPDATE supplier SET maxhutang=715 WHERE idsupplier=2"));
    QVERIFY_THROWS_EXCEPTION(EBeliDitolak, SimpanBeli(d, {false, kHariIni}, con()));
    m_db.exec(QStringLiteral("UPDATE supplier SET maxhutang=716 WHERE idsupplier=2"));
    QCOMPARE(SimpanBeli(d, {false, kHariIni}, con()), baru);
}

// A save that fails at its last step leaves no purchase, no stock effect and
// the numbering where it was.
void TestPembelian::failedSaveWritesNothing()
{
    // The counter row read before the failed save, to show the failure does not move it.
    const QString nomor = value(QStringLiteral("SELECT noakhir FROM tempnomor WHERE idnomor=2"));
    // The trigger makes every insert into kartu_stok fail, so the save fails at its card step.
    m_db.exec(QStringLiteral("CREATE TRIGGER stop_kartu BEFORE INSERT ON kartu_stok FOR EACH ROW "
                             "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='kartu penuh'"));
    QVERIFY_THROWS_EXCEPTION(std::exception, SimpanBeli(purchase(QStringLiteral("A=5 @8")), {}, con()));
    // Dropped straight away, because the DELETE in init() would not remove a trigger from the
    // table.
    m_db.exec(QStringLiteral("DROP TRIGGER stop_kartu"));
    QCOMPARE(value(QStringLiteral("SELECT noakhir FROM tempnomor WHERE idnomor=2")), nomor);
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM beli")), QStringLiteral("0"));
    QCOMPARE(m_docs->state(), QStringList());
}

// The list by a brand shows each purchase with such a line once; its report
// prints only that brand's lines. The supplier and warehouse criteria act on
// the header.
void TestPembelian::listFilters()
{
    m_db.exec(QStringLiteral("INSERT INTO merk (idmerk, merk) VALUES (1,'Manis'),(2,'Lain')"));
    // A is brand 1 and every other item, B included, is brand 2.
    m_db.exec(QStringLiteral("UPDATE barang SET idmerk=IF(kodebarang='A',1,2)"));
    // dua holds A and B; satu holds only B, from supplier 2. Both are dated kTanggal in warehouse
    // 1.
    const QString dua = runStep(QStringLiteral("A=1 @8, B=1 @9"));
    const QString satu = runStep(QStringLiteral("B=2 @9 | s2"));
    TFilterBeli f;
    f.dari = kTanggal;
    f.sampai = kTanggal;
    // Wraps the list query as a subquery and sorts its numbers, so the comparisons do not depend
    // on row order.
    const auto list = [&](const TFilterBeli &filter) {
        QStringList rows = SqlRows(m_db.db(), QStringLiteral("SELECT nofaktur FROM (") + DataBeliSQL(filter)
                                                  + QStringLiteral(") x"));
        rows.sort();
        return rows;
    };
    QCOMPARE(list(f), (QStringList{dua, satu}));
    f.idmerk = 1;
    QCOMPARE(list(f), QStringList{dua});
    // The report for brand 1 returns only dua's A line.
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT CONCAT(nofaktur,' ',kodebarang) FROM (") + LaporanBeliSQL(f)
                                    + QStringLiteral(") x")),
             QStringList{dua + QStringLiteral(" A")});
    f.idmerk = 2;
    // Both purchases have a B line, and each is listed once.
    QCOMPARE(list(f), (QStringList{dua, satu}));
    f.idsupplier = 2;
    QCOMPARE(list(f), QStringList{satu});
    // A null id removes the supplier criterion again; warehouse 2 then matches nothing, since
    // every purchase here is in warehouse 1.
    f.idsupplier = QVariant();
    f.idgudang = 2;
    QCOMPARE(list(f), QStringList());
}

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestPembelian)
#include "tst_pembelian.moc"

/*
 * Tests the negative-stock repair from reading the list to booking it. BacaStokMinus lists the
 * rows whose stock is below zero, each with its last purchase price. The test fills in the real
 * stock, and SimpanStokMinus writes one posted stock-taking document whose lines move each row to
 * that value. Results are read back as '|'-joined rows and compared with the expected ones, and
 * CheckStockInvariants must report no broken rule. The database is emptied once per run, while
 * init rebooks the same purchases and sales before every test, so each test starts from A at -5 in
 * place 1 and B at -3 in place 2.
 */
#include "ArConnection.h"
#include "ArDB.h"
#include "ArErrors.h"
#include "DatabaseScripts.h"
#include "PenyesuaianStokMinus.h"
#include "RetailSchema.h"
#include "ScratchDatabase.h"
#include "SqlRows.h"
#include "SqlScript.h"
#include "StockDocs.h"
#include "StockInvariants.h"

#include <QTest>

namespace {

using L = StockDocs::Line;

// The day every save is dated; the fixture's purchases and sales fall in the three days before it,
// so the repair comes after all of them.
const QDate kHari(2026, 4, 6);

// Expected quantities and prices are written as text and parsed, so the comparisons run on
// TDecimal values rather than floating point.
TDecimal dec(const char *text)
{
    return TDecimal::fromString(QString::fromLatin1(text));
}

} // namespace

// The negative-stock repair: the rows it lists and the adjustment it books.
class TestPenyesuaianStokMinus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void bringsRowsToTheRealStock_data();
    void bringsRowsToTheRealStock();
    void stockSavedSinceTheListWasReadIsCounted();
    void employeeAndCostsAreChecked();
    void emptyListWritesAnEmptyDocument();

private:
    TArConnection *con() const { return m_arDB->FDBCon; }
    // Each result row comes back as one string with its columns joined by '|', numbers as the
    // database prints them, e.g. "A|1|5.0000|8.0000".
    QStringList rows(const QString &sql) const { return SqlRows(m_db.db(), sql); }
    // Wraps the rows in a document booked by employee 1 and user 1, the employee inserted in
    // initTestCase.
    TStokMinus dokumen(const QList<TBarisStokMinus> &baris) const;

    ScratchDatabase m_db;
    std::unique_ptr<TArDB> m_arDB;
    std::unique_ptr<StockDocs> m_docs;
};

void TestPenyesuaianStokMinus::initTestCase()
{
    SCRATCH_OPEN(m_db);
    const QString opened = OpenRetailDatabase(m_db, m_arDB);
    QVERIFY2(opened.isEmpty(), qPrintable(opened));
    // The emptying script runs once for the whole run; between tests only the documents kept by
    // m_docs are cleared and rebooked in init.
    RunSqlScript(m_db.db(), TDatabaseScripts::BuiltIn().kosongkan);
    m_db.exec(QStringLiteral("INSERT INTO satuan (idsatuan, kode, satuan) VALUES (1,'PCS','Pcs'),(2,'BOX','Box')"));
    m_db.exec(QStringLiteral("INSERT INTO karyawan (idkaryawan, nik, nama) VALUES (1,'K1','Sari')"));
    // StockDocs needs the open connection, so it is made after OpenRetailDatabase succeeds; the
    // items it adds stay for every test.
    m_docs = std::make_unique<StockDocs>(con());
    m_docs->addItem(QStringLiteral("A"), QStringLiteral("7"));
    m_docs->addItem(QStringLiteral("B"), QStringLiteral("9"));
}

void TestPenyesuaianStokMinus::init()
{
    m_docs->clear();
    // A is 5 short in place 1 and holds 4 in place 2; B is 3 short in
    // place 2 and holds 2 in place 1.
    m_docs->purchase(kHari.addDays(-3), 2, {{"A", "4", "8"}});
    m_docs->purchase(kHari.addDays(-3), 1, {{"B", "2", "10"}});
    // No purchase of A was booked in place 1, so this sale takes 5 it does not have there, leaving
    // stock -5 and a shortfall of 5 that the repair later settles.
    m_docs->sale(kHari.addDays(-2), 1, {{"A", "5", "12"}});
    m_docs->sale(kHari.addDays(-1), 2, {{"B", "3", "12"}});
}

TStokMinus TestPenyesuaianStokMinus::dokumen(const QList<TBarisStokMinus> &baris) const
{
    TStokMinus d;
    d.idkaryawan = 1;
    d.iduser = 1;
    d.baris = baris;
    return d;
}

// A line's quantity is the real stock minus the listed stock: A at -5 set to 0 gives 5, set to 5
// gives 10, left at -5 gives 0, and B at -3 set to -4 gives -1.
void TestPenyesuaianStokMinus::bringsRowsToTheRealStock_data()
{
    QTest::addColumn<QString>("asliA");
    QTest::addColumn<QString>("asliB");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("stock");
    QTest::addColumn<QStringList>("shortfalls");
    QTest::addColumn<QStringList>("stillNegative");

    // Both to 0 ("Set 0 Semua"): each line settles its shortfall.
    QTest::newRow("zero") << "0" << "0" << QStringList{"A|1|5.0000|8.0000", "B|2|3.0000|10.0000"}
                          << QStringList{"A|1|0.0000", "A|2|4.0000", "B|1|2.0000", "B|2|0.0000"}
                          << QStringList{"A|5.0000|5.0000|1", "B|3.0000|3.0000|1"} << QStringList{};
    // To the absolute value: settled, and the rest stays in the new layer.
    QTest::newRow("absolute") << "5" << "3" << QStringList{"A|1|10.0000|8.0000", "B|2|6.0000|10.0000"}
                              << QStringList{"A|1|5.0000", "A|2|4.0000", "B|1|2.0000", "B|2|3.0000"}
                              << QStringList{"A|5.0000|5.0000|1", "B|3.0000|3.0000|1"} << QStringList{};
    // A row left as it is writes a line of 0; a row set below its stock
    // takes the difference, here as a further shortfall.
    QTest::newRow("unchanged and lower") << "-5" << "-4" << QStringList{"A|1|0.0000|8.0000", "B|2|-1.0000|10.0000"}
                                         << QStringList{"A|1|-5.0000", "A|2|4.0000", "B|1|2.0000", "B|2|-4.0000"}
                                         << QStringList{"A|5.0000|0.0000|0", "B|3.0000|0.0000|0", "B|1.0000|0.0000|0"}
                                         << QStringList{"A@1", "B@2"};
}

void TestPenyesuaianStokMinus::bringsRowsToTheRealStock()
{
    QFETCH(QString, asliA);
    QFETCH(QString, asliB);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, stock);
    QFETCH(QStringList, shortfalls);
    QFETCH(QStringList, stillNegative);

    // Rows come in the order A then B, each with its place; the real stock is an empty TDecimal
    // until one is typed.
    QList<TBarisStokMinus> baris = BacaStokMinus(con());
    QCOMPARE(baris.size(), 2);
    QCOMPARE(baris[0].kodebarang, QStringLiteral("A"));
    QCOMPARE(baris[0].stok, dec("-5"));
    QCOMPARE(baris[0].stokasli, TDecimal());
    QCOMPARE(baris[0].hargabeli, dec("8")); // the last purchase
    QCOMPARE(baris[1].kodebarang, QStringLiteral("B"));
    QCOMPARE(baris[1].idgudang, 2);
    baris[0].stokasli = TDecimal::fromString(asliA);
    baris[1].stokasli = TDecimal::fromString(asliB);
    // B's price is set here, so every case expects B's line at 10.
    baris[1].hargabeli = dec("10");

    const QString nomor = SimpanStokMinus(dokumen(baris), kHari, con());
    QCOMPARE(rows(QStringLiteral("SELECT tanggal, idtipe, memo, posting, idkaryawan FROM stoktaking WHERE nostoktaking='%1'").arg(nomor)),
             QStringList{"2026-04-06|2|Penyesuaian stok minus|1|1"});
    QCOMPARE(rows(QStringLiteral("SELECT kodebarang, idgudang, qty, harga FROM stoktaking_detail WHERE nostoktaking='%1' ORDER BY nourut").arg(nomor)),
             lines);
    QCOMPARE(rows(QStringLiteral("SELECT kodebarang, idgudang, stok FROM stokakhir ORDER BY 1, 2")), stock);
    // In the first two cases the lines settle both shortfalls (qtydisesuaikan equals qtypakai,
    // flag 1); in the last they stay open and B's line of -1 adds a further shortfall of 1.
    QCOMPARE(rows(QStringLiteral("SELECT kodebarang, qtypakai, qtydisesuaikan, disesuaikan FROM barang_hpp_minus ORDER BY tanggal, kodebarang")),
             shortfalls);
    QCOMPARE(CheckStockInvariants(m_db.db()), QStringList());
    // The list is read again after the save and each remaining row is named code@place, so a row
    // set below zero is expected to stay listed.
    QStringList left;
    for (const TBarisStokMinus &b : BacaStokMinus(con()))
        left.append(b.kodebarang + u'@' + QString::number(b.idgudang));
    QCOMPARE(left, stillNegative);
}

// A sale saved on another workstation after the list was read: the line
// counts it, so that the stock still ends at the real stock.
void TestPenyesuaianStokMinus::stockSavedSinceTheListWasReadIsCounted()
{
    // The list is read before the extra sale, so it still holds A at -5 while the stock becomes
    // -7; A's line comes out as 7, the unset real stock ends both rows at zero and the list is
    // empty.
    QList<TBarisStokMinus> baris = BacaStokMinus(con());
    m_docs->sale(kHari, 1, {{"A", "2", "12"}});
    const QString nomor = SimpanStokMinus(dokumen(baris), kHari, con());
    QCOMPARE(rows(QStringLiteral("SELECT kodebarang, qty FROM stoktaking_detail WHERE nostoktaking='%1' ORDER BY nourut").arg(nomor)),
             (QStringList{"A|7.0000", "B|3.0000"}));
    QVERIFY(BacaStokMinus(con()).isEmpty());
    QCOMPARE(CheckStockInvariants(m_db.db()), QStringList());
}

void TestPenyesuaianStokMinus::employeeAndCostsAreChecked()
{
    TStokMinus d = dokumen(BacaStokMinus(con()));
    // An empty QVariant stands for no employee; the check names the field and the save refuses it
    // by throwing EArError.
    d.idkaryawan = QVariant();
    QCOMPARE(CheckStokMinus(d).field, QStringLiteral("idkaryawan"));
    QVERIFY_THROWS_EXCEPTION(EArError, SimpanStokMinus(d, kHari, con()));
    d.idkaryawan = 1;
    d.baris[1].hargabeli = dec("-1");
    QCOMPARE(CheckStokMinus(d).message, QStringLiteral("Harga beli B tidak boleh minus"));
    QVERIFY_THROWS_EXCEPTION(EArError, SimpanStokMinus(d, kHari, con()));
    // Values beyond their columns, each named.
    const QList<std::pair<std::function<void(TBarisStokMinus &)>, QString>> batas = {
        {[](TBarisStokMinus &b) { b.stokasli = 2000000; },
         "Stok sebenarnya B 2.000.000 melebihi batas yang bisa disimpan (999.999,9999)"},
        {[](TBarisStokMinus &b) { b.hargabeli = dec("1000000000000000"); },
         "Harga beli B 1.000.000.000.000.000 melebihi batas yang bisa disimpan (999.999.999.999.999,9999)"},
    };
    // Each entry changes row B of a freshly read document, so only one value is out of range at a
    // time; the check names the row, its value and the column's limit, and the save throws.
    for (const auto &[ubah, pesan] : batas) {
        TStokMinus besar = dokumen(BacaStokMinus(con()));
        ubah(besar.baris[1]);
        QCOMPARE(CheckStokMinus(besar, con()).message, pesan);
        QVERIFY_THROWS_EXCEPTION(EArError, SimpanStokMinus(besar, kHari, con()));
    }
    // None of the refused saves left a header row behind.
    QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM stoktaking")), QStringList{"0"});
}

void TestPenyesuaianStokMinus::emptyListWritesAnEmptyDocument()
{
    // With the documents cleared nothing is negative, yet saving still writes a posted header with
    // total 0 and no lines.
    m_docs->clear();
    QVERIFY(BacaStokMinus(con()).isEmpty());
    const QString nomor = SimpanStokMinus(dokumen({}), kHari, con());
    QCOMPARE(rows(QStringLiteral("SELECT total, posting FROM stoktaking WHERE nostoktaking='%1'").arg(nomor)),
             QStringList{"0.0000|1"});
    QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM stoktaking_detail")), QStringList{"0"});
}

// No window is shown here, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestPenyesuaianStokMinus)
#include "tst_penyesuaianstokminus.moc"

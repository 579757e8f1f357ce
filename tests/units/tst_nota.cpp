/*
 * Checks the receipt SQL that GetNotaSQL builds for each document kind. Each query is opened
 * read-only through OpenROQuery on a database that OpenRetailDatabase prepares and FillNotaFixture
 * fills with one day of shop documents, built once in initTestCase and only read afterwards. Some
 * slots grant rights in the global CurrentUser.hakakses before opening, because the cash-register
 * amounts depend on them. cleanup resets CurrentUser after every run so that rights cannot carry
 * over. GetNotaStaffSQL and GetNotaPOSFile are checked on their own.
 */
#include "ArConnection.h"
#include "ArDB.h"
#include "ArDataset.h"
#include "ArDecimal.h"
#include "ArQuery.h"
#include "NotaFixture.h"
#include "RetailSchema.h"
#include "ScratchDatabase.h"
#include "TypeUnit.h"

#include <QTest>

// The receipt query of every document kind on a database built by the
// program, over the small shop day of NotaFixture.
class TestNota : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void everyKind_data();
    void everyKind();
    void kindsWithoutReceipt();
    void saleWithTradeIn();
    void cashRegisterAmountsFollowTheRight();
    void deliveryNote();
    void exchanges_data();
    void exchanges();
    void shiftReportOfAnEarlierDay();
    void staff();
    void cashRegisterLayout_data();
    void cashRegisterLayout();

private:
    // Opens the receipt of one kind and number read-only. layout is passed on to GetNotaSQL; for
    // kind 17 a layout name selects a different query, as everyKind shows.
    std::unique_ptr<TArDataset> open(int kind, const QVariant &number, const QString &layout = QString());

    ScratchDatabase m_db;
    std::unique_ptr<TArDB> m_arDB;
};

namespace {

// The fixture's sale number, used by kinds 1, 7 and 8 and by the staff query.
const QString Sale = QStringLiteral("PST.JP201907190001");

// Looks up the field index by name on every call and converts the value to TDecimal, so the amount
// checks compare decimals and not doubles or text.
TDecimal decimalAt(const TArDataset &ds, int row, const QString &field)
{
    return TDecimal::fromVariant(ds.value(row, ds.fieldIndex(field)));
}

QString textAt(const TArDataset &ds, int row, const QString &field)
{
    return ds.value(row, ds.fieldIndex(field)).toString();
}

} // namespace

void TestNota::initTestCase()
{
    SCRATCH_OPEN(m_db);
    // OpenRetailDatabase returns an error message that is empty on success; the message is shown
    // if the check fails.
    const QString opened = OpenRetailDatabase(m_db, m_arDB);
    QVERIFY2(opened.isEmpty(), qPrintable(opened));
    FillNotaFixture(m_db);
}

void TestNota::cleanup()
{
    CurrentUser = TUser();
}

std::unique_ptr<TArDataset> TestNota::open(int kind, const QVariant &number, const QString &layout)
{
    return OpenROQuery(GetNotaSQL(kind, number, layout));
}

// Each columns list is a minimum. everyKind checks that every listed name is present, ignoring
// case, but not that no other columns exist.
void TestNota::everyKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVariant>("number");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("columns");

    const QStringList sale{"nonota", "nofaktur", "tanggal", "kode", "namabarang", "qty", "hargajual",
                           "diskpersendtl", "subtotalperitem", "satuan", "subtotal1", "disktotal", "subtotal",
                           "total", "namapelanggan", "alamat", "namakaryawan", "jatuhtempo", "termin", "bayar",
                           "kembali"};
    // The sale gives 3 rows under kind 1, while the cash-register view of the same number (kind 7)
    // gives 2.
    QTest::newRow("1 sale") << 1 << QVariant(Sale) << "" << 3 << sale;
    QTest::newRow("2 purchase")
        << 2 << QVariant("PST.BL201907190001") << "" << 1
        << QStringList{"nofaktur", "nonota", "namasupplier", "alamat", "namagudang", "disktotal", "total",
                       "totalbeli", "kode", "namabarang", "qty", "hargabeli", "subtotal", "satuan", "termin",
                       "biayaangkut"};
    QTest::newRow("3 adjustment")
        << 3 << QVariant("PST.ST201907190001") << "" << 1
        << QStringList{"nostoktaking", "tanggal", "tipe", "kode", "namabarang", "qty", "asalgudang", "satuan"};
    QTest::newRow("4 transfer")
        << 4 << QVariant("PST.MT201907190001") << "" << 1
        << QStringList{"nomutasistok", "gudangasal", "gudangtujuan", "namakaryawan", "kode", "namabarang", "qty",
                       "satuan"};
    QTest::newRow("5 sales return")
        << 5 << QVariant("PST.RJ201907190001") << "" << 1
        << QStringList{"noreturjual", "namakaryawan", "asalgudang", "tanggaljual", "namapelanggan", "alamat",
                       "kode", "namabarang", "qty", "satuan"};
    QTest::newRow("6 purchase return")
        << 6 << QVariant("PST.RB201907190001") << "" << 1
        << QStringList{"noreturbeli", "namakaryawan", "asalgudang", "tanggalbeli", "namasupplier", "alamat",
                       "kode", "namabarang", "qty", "satuan"};
    QTest::newRow("7 cash-register sale")
        << 7 << QVariant(Sale) << "" << 2
        << QStringList{"nonota", "nofaktur", "tanggal", "kode", "namabarang", "qty", "hargajual", "diskpersen",
                       "subtotalperitem", "satuan", "subtotal1", "disktotal", "subtotal", "total", "namapelanggan",
                       "alamat", "namakaryawan", "jatuhtempo", "termin", "bayar", "kembali"};
    // For the delivery note the number carries the driver's name after a bar.
    QTest::newRow("8 delivery note")
        << 8 << QVariant(Sale + QStringLiteral("|Pak Joko")) << "" << 1
        << QStringList{"nonota", "kode", "namabarang", "qty", "satuan", "total", "namapelanggan", "alamat",
                       "namakaryawan", "sopir"};
    QTest::newRow("9 payables payment")
        << 9 << QVariant("PST.PH201907190001") << "" << 1
        << QStringList{"idpembayaran", "nama", "tanggal", "jatuhtempo", "nonota", "saldo", "bayar", "sisa"};
    QTest::newRow("10 receivables receipt")
        << 10 << QVariant("PST.PP201907190001") << "" << 1
        << QStringList{"idpenerimaan", "nama", "tanggal", "jatuhtempo", "nofaktur", "saldo", "bayar", "sisa"};
    const QStringList exchange{"nomor", "nodokumen", "alamat", "gudangbs", "gudangstandart", "tglpengembalian",
                               "tglpenukaran", "catatan", "namakaryawan", "jenis", "keterangan", "kode",
                               "namabarang", "qty", "satuan", "harga", "subtotal"};
    QTest::newRow("12 customer exchange")
        << 12 << QVariant("PST.PPL201907190001") << "" << 3 << exchange + QStringList{"namapelanggan"};
    QTest::newRow("13 supplier exchange")
        << 13 << QVariant("PST.PPS201907190001") << "" << 3 << exchange + QStringList{"namasupplier"};
    QTest::newRow("14 member card") << 14 << QVariant(7) << "" << 1 << QStringList{"nocard", "nama", "alamat"};
    QTest::newRow("15 shift report")
        << 15 << QVariant(1) << "" << 1 << QStringList{"tanggal", "nama", "diberikankepada", "saldocash"};
    // For kind 16 the "number" is a WHERE/GROUP BY/ORDER BY tail rather than a document number.
    // everyKind therefore skips the missing-document check for it.
    QTest::newRow("16 best sellers")
        << 16
        << QVariant(" WHERE j.tanggal BETWEEN '2019-07-01' AND '2019-07-31 23:59:59' GROUP BY jd.kodebarang "
                    "ORDER BY jumlahlaku DESC")
        << "" << 2 << QStringList{"kodebarang", "namabarang", "tanggal", "jumlahlaku"};
    QTest::newRow("17 barcode labels of an item")
        << 17 << QVariant("B1") << "" << 3 << QStringList{"kode", "barcode", "nama"};
    // With a layout name, the kind-17 query reads the temporary table kolombarcode. everyKind
    // fills that table with two rows first, which is why this row expects 2 rows against 3 without
    // a layout.
    QTest::newRow("17 barcode labels prepared by the item list")
        << 17 << QVariant("B1") << "NotaBarcode3kolom.fr3" << 2
        << QStringList{"barcode", "kode", "nama", "supplier", "harga"};
    QTest::newRow("20 price label")
        << 20 << QVariant("B1") << "" << 1 << QStringList{"kode", "nama", "harga"};
    QTest::newRow("21 supplier order")
        << 21 << QVariant("PST.POs201907190001") << "" << 1
        << QStringList{"nomor", "namasupplier", "alamat", "namakaryawan", "kode", "namabarang", "qty",
                       "hargabeli", "diskpersendtl", "disknilaidtl", "diskabcdtl", "disknominaldtl",
                       "diskabcnominaldtl"};
    QTest::newRow("22 customer order")
        << 22 << QVariant("PST.POp201907190001") << "" << 1
        << QStringList{"nomor", "namapelanggan", "noktp", "alamat", "namakaryawan", "kode", "namabarang", "qty",
                       "hargajual", "diskpersendtl", "disknilaidtl", "diskabcdtl", "disknominaldtl",
                       "diskabcnominaldtl"};
}

void TestNota::everyKind()
{
    QFETCH(int, kind);
    QFETCH(QVariant, number);
    QFETCH(QString, layout);
    QFETCH(int, rows);
    QFETCH(QStringList, columns);

    // Grants the right under which, as cashRegisterAmountsFollowTheRight shows, kind 7 shows its
    // amounts.
    CurrentUser.hakakses[19] = haStatus;
    if (kind == 17 && !layout.isEmpty()) {
        // The label table the item list fills before printing.
        ArDB->FDBCon->exec(QStringLiteral("CREATE TEMPORARY TABLE kolombarcode (barcode VARCHAR(50), kode VARCHAR(20), "
                                          "nama VARCHAR(50), supplier VARCHAR(50), harga DECIMAL(19,4))"));
        ArDB->FDBCon->exec(QStringLiteral("INSERT INTO kolombarcode VALUES ('899001', 'BRG1', 'Sabun', 'CV Sumber', "
                                          "5000), ('899003', 'BRG3', 'Sikat', 'CV Sumber', 2500)"));
    }
    std::unique_ptr<TArDataset> nota = open(kind, number, layout);
    // The table is dropped straight after open and before any check that could end the run early,
    // so the next data row never finds it left over.
    if (kind == 17 && !layout.isEmpty())
        ArDB->FDBCon->exec(QStringLiteral("DROP TEMPORARY TABLE kolombarcode"));

    QVERIFY(nota);
    QCOMPARE(nota->recordCount(), rows);
    const QStringList names = nota->fieldNames();
    for (const QString &column : columns)
        QVERIFY2(names.contains(column, Qt::CaseInsensitive), qPrintable(column + " in " + names.join(u' ')));
    // A document that does not exist gives an empty dataset, not an error.
    if (kind != 16 && layout.isEmpty())
        QCOMPARE(open(kind, QStringLiteral("TIDAK.ADA"))->recordCount(), 0);
}

void TestNota::kindsWithoutReceipt()
{
    // Kinds 0, 11, 18, 19 and 23 have no receipt: GetNotaSQL returns an empty string for each of
    // them.
    for (int kind : {0, 11, 18, 19, 23})
        QVERIFY2(GetNotaSQL(kind, Sale).isEmpty(), qPrintable(QString::number(kind)));
}

void TestNota::saleWithTradeIn()
{
    std::unique_ptr<TArDataset> nota = open(1, Sale);
    QCOMPARE(nota->recordCount(), 3);
    QCOMPARE(nota->fieldCount(), 47);   // both halves of the union line up
    QCOMPARE(textAt(*nota, 0, "kode"), QStringLiteral("BRG1"));
    // Row 0 is 3 of BRG1 at 5000, giving a subtotal of 15000. subtotal1 25000 less disktotal 1000
    // gives a total of 24000.
    QCOMPARE(decimalAt(*nota, 0, "subtotal"), TDecimal(15000));
    QCOMPARE(decimalAt(*nota, 0, "subtotal1"), TDecimal(25000));
    QCOMPARE(decimalAt(*nota, 0, "disktotal"), TDecimal(1000));
    QCOMPARE(decimalAt(*nota, 0, "total"), TDecimal(24000));
    QCOMPARE(textAt(*nota, 0, "namapelanggan"), QStringLiteral("Budi"));
    QCOMPARE(textAt(*nota, 0, "termin"), QStringLiteral("Tunai"));
    // The trade-in line: a negative price, no customer.
    QCOMPARE(textAt(*nota, 2, "kode"), QStringLiteral("BRG3"));
    // hargajual is negative on the trade-in line.
    QCOMPARE(decimalAt(*nota, 2, "hargajual"), TDecimal(-2500));
    QCOMPARE(decimalAt(*nota, 2, "subtotalperitem"), TDecimal(-2000));
    QCOMPARE(decimalAt(*nota, 2, "total"), TDecimal(2000));
    QCOMPARE(textAt(*nota, 2, "namapelanggan"), QStringLiteral("-"));
}

void TestNota::cashRegisterAmountsFollowTheRight()
{
    // A cashier of the restricted register only (menu 21).
    CurrentUser.hakakses[20] = haStatus;
    std::unique_ptr<TArDataset> restricted = open(7, Sale);
    QCOMPARE(restricted->recordCount(), 2);
    for (const char *amount : {"hargajual", "subtotalperitem", "subtotal1", "disktotal", "subtotal", "total", "bayar"})
        QCOMPARE(decimalAt(*restricted, 0, amount), TDecimal());
    QCOMPARE(decimalAt(*restricted, 0, "qty"), TDecimal(3));
    QCOMPARE(decimalAt(*restricted, 0, "kembali"), TDecimal(6000));

    // hakakses[19] is added while [20] stays set, and the amounts appear. bayar 30000 less total
    // 24000 gives kembali 6000.
    CurrentUser.hakakses[19] = haStatus;
    std::unique_ptr<TArDataset> full = open(7, Sale);
    QCOMPARE(decimalAt(*full, 0, "hargajual"), TDecimal(5000));
    QCOMPARE(decimalAt(*full, 0, "subtotal"), TDecimal(15000));
    QCOMPARE(decimalAt(*full, 0, "total"), TDecimal(24000));
    QCOMPARE(decimalAt(*full, 0, "bayar"), TDecimal(30000));
    QCOMPARE(decimalAt(*full, 0, "kembali"), TDecimal(6000));
}

void TestNota::deliveryNote()
{
    // Goods only; the driver after the last bar, quotes and all.
    std::unique_ptr<TArDataset> nota = open(8, Sale + QStringLiteral("|armada 2|Pak O'Neil \\ \"Joko\""));
    QCOMPARE(nota->recordCount(), 1);
    QCOMPARE(textAt(*nota, 0, "kodebarang"), QStringLiteral("B1"));
    QCOMPARE(textAt(*nota, 0, "sopir"), QStringLiteral("Pak O'Neil \\ \"Joko\""));

    // With no bar in the number, sopir reads as an empty string.
    std::unique_ptr<TArDataset> noDriver = open(8, Sale);
    QCOMPARE(noDriver->recordCount(), 1);
    QCOMPARE(textAt(*noDriver, 0, "sopir"), QString());
}

void TestNota::exchanges_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("party");
    QTest::addColumn<QStringList>("lines");   // jenis keterangan kode qty subtotal

    QTest::newRow("customer")
        << 12 << "PST.PPL201907190001" << "Budi"
        << QStringList{"1 Pengembalian BRG1 2 10000", "2 Penukaran BRG1 2 10000", "2 Penukaran BRG3 1 2000"};
    QTest::newRow("supplier")
        << 13 << "PST.PPS201907190001" << "CV Sumber"
        << QStringList{"1 Pengembalian BRG3 1 2000", "1 Pengembalian BRG1 1 4000", "2 Penukaran BRG3 1 2000"};
}

void TestNota::exchanges()
{
    QFETCH(int, kind);
    QFETCH(QString, number);
    QFETCH(QString, party);
    QFETCH(QStringList, lines);

    std::unique_ptr<TArDataset> nota = open(kind, number);
    QStringList got;
    for (int row = 0; row < nota->recordCount(); ++row) {
        // Each row becomes one line in the order of the lines column. toSql prints the quantity
        // and subtotal without trailing decimals, for example "2" and "10000".
        got.append(QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(textAt(*nota, row, "jenis"), textAt(*nota, row, "keterangan"), textAt(*nota, row, "kode"),
                            decimalAt(*nota, row, "qty").toSql(), decimalAt(*nota, row, "subtotal").toSql()));
        QCOMPARE(textAt(*nota, row, "nomor"), number);
        QCOMPARE(textAt(*nota, row, kind == 12 ? "namapelanggan" : "namasupplier"), party);
        QCOMPARE(textAt(*nota, row, "gudangbs"), QStringLiteral("Gudang BS"));
        QCOMPARE(textAt(*nota, row, "gudangstandart"), QStringLiteral("Etalase"));
    }
    // The whole list is compared at once, so row order matters as much as row contents.
    QCOMPARE(got, lines);
}

void TestNota::shiftReportOfAnEarlierDay()
{
    // The report of number 2 gives no rows, while number 1 gives the cashier and the person the
    // cash was handed to.
    QCOMPARE(open(15, 2)->recordCount(), 0);
    std::unique_ptr<TArDataset> today = open(15, 1);
    QCOMPARE(textAt(*today, 0, "nama"), QStringLiteral("Kasir"));
    QCOMPARE(textAt(*today, 0, "diberikankepada"), QStringLiteral("Administrator"));
}

void TestNota::staff()
{
    // The staff query is keyed by the sale number and gives one row: the salesperson and their
    // position.
    std::unique_ptr<TArDataset> staff = OpenROQuery(GetNotaStaffSQL(Sale));
    QCOMPARE(staff->recordCount(), 1);
    QCOMPARE(textAt(*staff, 0, "karyawan"), QStringLiteral("Sari"));
    QCOMPARE(textAt(*staff, 0, "jabatan"), QStringLiteral("Pramuniaga"));
}

void TestNota::cashRegisterLayout_data()
{
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("layout");

    QTest::newRow("5 cm") << "5" << "NotaPenjualanPOS5.fr3";
    QTest::newRow("7 cm") << "7" << "NotaPenjualanPOS7.fr3";
    QTest::newRow("76 mm") << "76" << "NotaPenjualanPOS76.fr3";
    QTest::newRow("80 mm") << "80" << "NotaPenjualanPOS80.fr3";
    QTest::newRow("12 cm") << "12" << "NotaPenjualanPOS12.fr3";
    // An empty size and an unknown size such as "58" both fall back to the 5 cm layout.
    QTest::newRow("not set") << "" << "NotaPenjualanPOS5.fr3";
    QTest::newRow("unknown") << "58" << "NotaPenjualanPOS5.fr3";
}

void TestNota::cashRegisterLayout()
{
    QFETCH(QString, size);
    QFETCH(QString, layout);
    // GetNotaPOSFile needs no database; only the size text decides the file name.
    QCOMPARE(GetNotaPOSFile(size), layout);
}

QTEST_GUILESS_MAIN(TestNota)
#include "tst_nota.moc"

/*
 * Tests the three cashier report statements (shift closes, item sales per cashier and sales)
 * against a scratch retail database that initTestCase seeds once with two cashiers, register sales
 * around 10 March 2026 and three shift closes. sql() picks the statement builder by report name.
 * rows() wraps the statement in a SELECT of chosen columns and compares the rows for that one day,
 * with and without a cashier or group filter. pdf() renders each report's default layout to a PDF
 * in a temporary directory and searches its extracted text. The next day's sale N3, the invoice N4
 * and the close of 12 March must show up in neither.
 */
#include "ArConnection.h"
#include "ArDB.h"
#include "ArDataset.h"
#include "ArQuery.h"
#include "ArReports.h"
#include "LaporanKasir.h"
#include "ReportExport.h"
#include "ReportTestSupport.h"
#include "RetailSchema.h"
#include "ScratchDatabase.h"
#include "SqlRows.h"

#include <QTemporaryDir>
#include <QTest>

// The cashier reports: their statements over a fixture of register sales and
// shift closes, and their default layouts as PDF.
class TestLaporanKasir : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void rows_data();
    void rows();
    void pdf_data();
    void pdf();

private:
    TArConnection *con() const { return m_arDB->FDBCon; }
    static TSqlText sql(const QString &laporan, const TFilterLaporanKasir &f);

    ScratchDatabase m_db;
    std::unique_ptr<TArDB> m_arDB;
    // Holds the rendered PDFs; it is checked before anything else in initTestCase.
    QTemporaryDir m_tmp;
};

void TestLaporanKasir::initTestCase()
{
    QVERIFY(m_tmp.isValid());
    SCRATCH_OPEN(m_db);
    const QString opened = OpenRetailDatabase(m_db, m_arDB);
    QVERIFY2(opened.isEmpty(), qPrintable(opened));
    // Ani closes shifts as user 1 and as user 3; Sari is user 2.
    for (const char *sql : {
             "INSERT INTO karyawan (idkaryawan, nik, nama) VALUES (1,'K1','Ani'),(2,'K2','Sari')",
             "INSERT INTO user_level (idlevel, namalevel) VALUES (1,'Administrator')",
             "INSERT INTO user (iduser, uname, nama, idkaryawan, pwd, idlevel, aktif) VALUES "
             "(1,'ani','Ani Kasir',1,'',1,1),(2,'sari','Sari Kasir',2,'',1,1),(3,'ani2','Ani Sore',1,'',1,1)",
             "INSERT INTO satuan (idsatuan, kode, satuan) VALUES (1,'PCS','Pcs')",
             "INSERT INTO barang (kodebarang, kode, nama, grup, idsatuan) VALUES "
             "('A','A01','Sabun','Barang',1),('J','J01','Servis','Jasa',1)",
             "INSERT INTO pelanggan (idpelanggan, noktp, nama, idharga) VALUES (1,'U','Umum',1)",
             "INSERT INTO jenisbayar (idjenisbayar, jenisbayar) VALUES (1,'Tunai'),(2,'Debit BCA')",
             // N1 Ani 10,000 - 500; N2 Sari 7,000 + 700 tax; N5 Ani 3,000 with a
             // cascade of 300 on its line; N3 the next day; N4 an invoice.
             "INSERT INTO jual (nonota, tanggal, idkaryawan, iduser, idpelanggan, subtotal, disknominal, pajaknominal, "
             "idjenisbayar, dari) VALUES "
             "('N1','2026-03-10 10:00:00',1,1,1,10000,500,0,1,1),('N2','2026-03-10 11:00:00',2,2,1,7000,0,700,2,1),"
             "('N5','2026-03-10 13:00:00',1,1,1,3000,0,0,1,1),('N3','2026-03-11 09:00:00',1,1,1,99999,0,0,1,1),"
             "('N4','2026-03-10 12:00:00',1,1,1,55555,0,0,1,2)",
             "INSERT INTO jualdetail (nonota, nourut, kodebarang, namabarang, qty, idsatuan, hargajual, disknominal, "
             "disknilai, diskabcnominal) VALUES "
             "('N1',1,'A','Sabun',2,1,5000,0,0,0),('N2',1,'A','Sabun',1,1,5000,0,500,0),"
             "('N2',2,'J','Servis',1,1,2000,0,0,0),('N5',1,'A','Sabun',1,1,3000,0,0,300),"
             "('N3',1,'A','Sabun',9,1,5000,0,0,0),('N4',1,'A','Sabun',7,1,5000,0,0,0)",
             "INSERT INTO lapkasir (id, iduser, tanggal, saldosebelumcash, saldocash, saldononcash, saldopiutang, "
             "saldosebenarnya, userdiberi) VALUES "
             "(1,3,'2026-03-10 12:00:00',0,9500,0,0,9500,2),(2,2,'2026-03-10 15:00:00',9500,7700,1000,0,17200,1),"
             "(3,1,'2026-03-12 08:00:00',0,1,1,1,1,2)"})
        m_db.exec(QString::fromLatin1(sql));
}

// Maps a report name to its statement builder, so the data rows and the PDF rows of one report
// share the same SQL.
TSqlText TestLaporanKasir::sql(const QString &laporan, const TFilterLaporanKasir &f)
{
    if (laporan == u"shift")
        return SqlLaporanShiftKasir(f);
    if (laporan == u"penjualan")
        return SqlLaporanPenjualanKasir(f);
    // Any other name, "transaksi" in the rows, falls through to the sales statement.
    return SqlLaporanTransaksiKasir(f);
}

void TestLaporanKasir::rows_data()
{
    QTest::addColumn<QString>("laporan");
    QTest::addColumn<QVariant>("kasir");
    QTest::addColumn<QString>("grup");
    QTest::addColumn<QString>("columns");
    QTest::addColumn<QStringList>("expected");
    // These column lists are read from the statement's derived table, so each name has to be an
    // output column of that report.
    const QString shift = QStringLiteral("id, kasir, namadiberi, saldocash");
    const QString jual = QStringLiteral("namakasir, kodebarang, satuan, jumlah, total");
    const QString trans = QStringLiteral("nonota, namakasir, total, jjenisbayar");
    // A close names the employee of the user who closed it.
    QTest::newRow("shifts, all") << "shift" << QVariant() << "" << shift
                                 << QStringList{"1|Ani|Sari Kasir|9500.0000", "2|Sari|Ani Kasir|7700.0000"};
    // The filter value 1 keeps close 1, which user 3 made: user 3's employee is 1, so the cashier
    // filter matches through the closing user's employee.
    QTest::newRow("shifts, Ani") << "shift" << QVariant(1) << "" << shift << QStringList{"1|Ani|Sari Kasir|9500.0000"};
    // Each cashier's lines apart, after the line discounts.
    QTest::newRow("items, all") << "penjualan" << QVariant() << "" << jual
                                << QStringList{"Ani|A|Pcs|3.0000|12700.00000000", "Sari|A|Pcs|1.0000|4500.00000000",
                                               "Sari|J|Pcs|1.0000|2000.00000000"};
    // Only Sari's Servis line is in group "Jasa"; "Barang" below keeps the two Sabun rows.
    QTest::newRow("items, Sari, services") << "penjualan" << QVariant(2) << "Jasa" << jual
                                           << QStringList{"Sari|J|Pcs|1.0000|2000.00000000"};
    QTest::newRow("items, goods") << "penjualan" << QVariant() << "Barang" << jual
                                  << QStringList{"Ani|A|Pcs|3.0000|12700.00000000", "Sari|A|Pcs|1.0000|4500.00000000"};
    // Header totals: N1 10,000 - 500 = 9,500, N2 7,000 + 700 tax = 7,700, N5 3,000, because its
    // cascade sits on the line and not the header.
    QTest::newRow("sales, all") << "transaksi" << QVariant() << "" << trans
                                << QStringList{"N1|Ani|9500.0000|Tunai", "N2|Sari|7700.0000|Debit BCA",
                                               "N5|Ani|3000.0000|Tunai"};
    QTest::newRow("sales, Sari") << "transaksi" << QVariant(2) << "" << trans
                                 << QStringList{"N2|Sari|7700.0000|Debit BCA"};
}

void TestLaporanKasir::rows()
{
    QFETCH(QString, laporan);
    QFETCH(QVariant, kasir);
    QFETCH(QString, grup);
    QFETCH(QString, columns);
    QFETCH(QStringList, expected);
    // Both dates are 10 March; the kasir and grup columns of the row feed the filter, and an empty
    // QVariant or string means no filter.
    TFilterLaporanKasir f{QDate(2026, 3, 10), QDate(2026, 3, 10), kasir, grup};
    // The statement becomes a derived table "r", so each row can take its own columns; SqlRows
    // returns each row with its fields joined by "|".
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM (")
                                    + sql(laporan, f).text() + QStringLiteral(") r")),
             expected);
}

void TestLaporanKasir::pdf_data()
{
    QTest::addColumn<QString>("laporan");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QStringList>("expected");
    // The total is the two closes' actual balances, 9,500 + 7,700 = 17,200, printed with a dot for
    // thousands and a comma for decimals.
    QTest::newRow("shifts") << "shift" << "LapShiftKasir"
                            << QStringList{"LAPORAN HARIAN SHIFT KASIR", "Ani", "Sari Kasir", "9.500,00", "7.700,00",
                                           "17.200,00"};
    // Ani's sum is 12,700, Sari's 4,500 + 2,000 = 6,500, and 19,200 both together.
    QTest::newRow("items") << "penjualan" << "LapPenjualanKasir"
                           << QStringList{"LAPORAN PENJUALAN KASIR", "Kasir: Ani", "Kasir: Sari", "Sabun", "Servis",
                                          "12.700,00", "6.500,00", "19.200,00"};
    // The grand total is 9,500 + 7,700 + 3,000 = 20,200.
    QTest::newRow("sales") << "transaksi" << "LapTransaksiKasir"
                           << QStringList{"LAPORAN TRANSAKSI KASIR", "N1", "N5", "Debit BCA", "9.500,00", "20.200,00"};
}

void TestLaporanKasir::pdf()
{
    QFETCH(QString, laporan);
    QFETCH(QString, layout);
    QFETCH(QStringList, expected);
    // No cashier and no group, so the PDF holds every cashier's rows of the day.
    const TFilterLaporanKasir f{QDate(2026, 3, 10), QDate(2026, 3, 10), {}, {}};
    auto data = OpenQuery(sql(laporan, f), con());
    TArReport report;
    // The layout comes from the source tree's report directory, under the layout's name with the
    // ".fr3" extension.
    report.FileName = QStringLiteral(KALVONTE_SOURCE_REPORT_DIR "/") + layout + QStringLiteral(".fr3");
    report.Dataset = data.get();
    report.Alias = QStringLiteral("LaporanKasir");
    // Names and values match by position; Tgl1 and Tgl2 both print as "10/03/2026", which the loop
    // below looks for.
    report.SetVariables({QStringLiteral("NamaPerusahaan"), QStringLiteral("Tgl1"), QStringLiteral("Tgl2"),
                         QStringLiteral("NamaUser")},
                        {QStringLiteral("Toko Sinar"), f.dari, f.sampai, QStringLiteral("Ani")});
    report.AddCompanyDataset();
    const QString pdf = m_tmp.filePath(layout + QStringLiteral(".pdf"));
    QVERIFY(ReportExport::toPdf(report.Render(), pdf));
    const QString text = pdfText(pdf);
    // Every row's strings, the company name and the printed date must all appear in the extracted
    // text.
    for (const QString &t : expected + QStringList{QStringLiteral("Toko Sinar"), QStringLiteral("10/03/2026")})
        QVERIFY2(text.contains(t), qPrintable(t + QStringLiteral(" not in:\n") + text));
    // The other day's sale N3 and the invoice N4 must be left out of every report.
    QVERIFY2(!text.contains(QStringLiteral("N3")) && !text.contains(QStringLiteral("N4")), qPrintable(text));
    // Only when KALVONTE_SHOTS names a directory, pdftoppm writes an 80 dpi PNG of the single page
    // there, named after the layout.
    if (const QString dir = qEnvironmentVariable("KALVONTE_SHOTS"); !dir.isEmpty())
        runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("80"), QStringLiteral("-png"),
                                             QStringLiteral("-singlefile"), pdf, dir + u'/' + layout});
}

QTEST_MAIN(TestLaporanKasir)
#include "tst_laporankasir.moc"

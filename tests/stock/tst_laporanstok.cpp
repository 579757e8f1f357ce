#include "ArConnection.h"
#include "ArDataset.h"
#include "ArDecimal.h"
#include "ArQuery.h"
#include "ArReports.h"
#include "LaporanStok.h"
#include "ReportExport.h"
#include "ReportPages.h"
#include "ReportTestSupport.h"
#include "ScratchDatabase.h"
#include "StockDocs.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

namespace {

QDate d(int day)
{
    return QDate(2026, 2, 1).addDays(day - 1);
}

using L = StockDocs::Line;

} // namespace

// The item activity and the two stock reports over documents posted
// through the engine; every figure below is worked out from the documents.
//
//   ST0001 d1  adjustment  A +10 @7 wh1, B +5 @9 wh1
//   BL0002 d3  purchase    wh2: A 2 BOX (24 pcs) @60 a box = 5 a piece, J 1
//   JL0003 d5  sale        wh1: A 4 (from ST0001), B 8 (5 from ST0001, 3 short @9)
//   MT0004 d6  transfer    wh2 -> wh1: A 1 BOX = 12 pcs from BL0002 @5
//   ST0005 d8  adjustment  B +10 @9 wh1 (settles the 3), A -2 wh2 (from BL0002)
//   JL0006 d10 sale        wh1: A 8 (6 closes ST0001, 2 from MT0004)
//   ST0007 d12 adjustment  A +5 @7 wh1 and A +4 @8 wh3: one document, two layers
//   JL0008 d14 sale        wh3: A 1 (from ST0007 in wh3, @8)
class TestLaporanStok : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void activity_data();
    void activity();
    void finalStock_data();
    void finalStock();
    void history_data();
    void history();
    void printed_data();
    void printed();

private:
    QStringList rows(const TSqlText &sql, const QStringList &columns);

    ScratchDatabase m_db;
    TArConnection m_con;
    StockDocs m_docs{&m_con};
    QTemporaryDir m_tmp;
};

void TestLaporanStok::initTestCase()
{
    SCRATCH_OPEN(m_db);
    const QString error = PrepareStockDatabase(m_db, &m_con);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    m_docs.seed();
    m_docs.addItem(QStringLiteral("A"), QStringLiteral("7"));
    m_docs.addItem(QStringLiteral("B"), QStringLiteral("9"));
    m_docs.addItem(QStringLiteral("J"), QStringLiteral("5"), QStringLiteral("Jasa"));
    m_con.exec(TSqlText("INSERT INTO kategori (idkategori, kategori) VALUES (1,'Sembako')"));
    m_con.exec(TSqlText("UPDATE barang SET nama=CONCAT('Barang ',kode), idkategori=1"));
    m_docs.adjustment(d(1), {L{"A", "10"}, L{"B", "5"}});
    m_docs.purchase(d(3), 2, {L{"A", "2", "60", 2}, L{"J", "1"}});
    m_docs.sale(d(5), 1, {L{"A", "4"}, L{"B", "8"}});
    m_docs.transfer(d(6), 2, 1, {L{"A", "1", {}, 2}});
    m_docs.adjustment(d(8), {L{"B", "10"}, L{"A", "-2", {}, 1, 2}});
    m_docs.sale(d(10), 1, {L{"A", "8"}});
    m_docs.adjustment(d(12), {L{"A", "5", "7"}, L{"A", "4", "8", 1, 3}});
    m_docs.sale(d(14), 3, {L{"A", "1"}});
    // A's level-1 price is per BOX: 120 a box is 10 a piece; B's box
    // converts two at a time (2 x 12 pieces): 288 a box is 12 a piece. Set
    // after the documents, which write their own prices.
    m_con.exec(TSqlText("UPDATE barang_satuan SET jumlahkonv=2 WHERE kodebarang='B'"));
    m_con.exec(TSqlText("INSERT INTO barang_harga (kodebarang, idharga, hargajual, idsatuan) VALUES "
                        "('A',1,120,2),('B',1,288,2) ON DUPLICATE KEY UPDATE hargajual=VALUES(hargajual), "
                        "idsatuan=VALUES(idsatuan)"));
    QVERIFY(m_tmp.isValid());
}

QStringList TestLaporanStok::rows(const TSqlText &sql, const QStringList &columns)
{
    QStringList out;
    QSqlQuery q = m_con.query(sql);
    const QSqlRecord record = q.record();
    while (q.next()) {
        QStringList row;
        for (const QString &c : columns) {
            const QVariant v = q.value(c);
            const QMetaType::Type type = QMetaType::Type(record.field(c).metaType().id());
            if (v.isNull())
                row.append(QStringLiteral("-"));
            else if (type == QMetaType::QDate)
                row.append(v.toDate().isValid() ? QString::number(v.toDate().day()) : QStringLiteral("0"));
            else if (c != QLatin1String("notrans") && c != QLatin1String("kodebarang") && c != QLatin1String("kode"))
                row.append(TDecimal::fromVariant(v).toSql());
            else
                row.append(v.toString());
        }
        out.append(row.join(u' '));
    }
    return out;
}

void TestLaporanStok::activity_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("filter"); // what is limited: gudang=N, barang=X, barang, jasa
    QTest::addColumn<QStringList>("expected");   // day number item warehouse in out price-in price-out
    const QStringList a{
        "1 ST0001 A 1 10 0 7 0",  "3 BL0002 A 2 24 0 5 0",  "5 JL0003 A 1 0 4 0 7",  "6 MT0004 A 1 12 0 5 0",
        "6 MT0004 A 2 0 12 0 5",  "8 ST0005 A 2 0 2 0 5",   "10 JL0006 A 1 0 2 0 5", "10 JL0006 A 1 0 6 0 7",
        "12 ST0007 A 1 5 0 7 0",  "12 ST0007 A 3 4 0 8 0",  "14 JL0008 A 3 0 1 0 8"};
    // The shortfall (3, at B's cost) beside the slice that took the rest.
    const QStringList b{"1 ST0001 B 1 5 0 9 0", "5 JL0003 B 1 0 3 0 9", "5 JL0003 B 1 0 5 0 9",
                        "8 ST0005 B 1 10 0 9 0"};
    QTest::newRow("month") << 1 << 28 << "" << a + b;
    // The second layer of ST0007 costs its sale 8: the slice finds its own
    // layer among the document's two.
    QTest::newRow("one document, two warehouses") << 12 << 14 << "" << a.mid(8);
    QTest::newRow("warehouse 2") << 1 << 28 << "gudang=2"
                                 << QStringList{a[1], a[4], a[5]};
    QTest::newRow("one item") << 1 << 28 << "barang=B" << b;
    QTest::newRow("item box on, none chosen") << 1 << 28 << "barang" << QStringList{};
    QTest::newRow("services") << 1 << 28 << "jasa" << QStringList{"3 BL0002 J 2 1 0 5 0"};
    QTest::newRow("no movement") << 20 << 28 << "" << QStringList{};
}

void TestLaporanStok::activity()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, filter);
    QFETCH(QStringList, expected);
    TFilterAktifitas f;
    f.dari = d(from);
    f.sampai = d(to);
    if (filter.startsWith(QLatin1String("gudang=")))
        f.gudang = {false, filter.mid(7).toInt()};
    else if (filter.startsWith(QLatin1String("barang")))
        f.barang = {false, filter.size() > 7 ? QVariant(filter.mid(7)) : QVariant()};
    else if (filter == QLatin1String("jasa"))
        f.grup = QStringLiteral("Jasa");
    QCOMPARE(rows(SqlAktifitasBarang(f), {"tanggal", "notrans", "kodebarang", "idgudang", "qtymasuk", "qtykeluar",
                                          "hargamasuk", "hargakeluar"}),
             expected);
}

void TestLaporanStok::finalStock_data()
{
    QTest::addColumn<int>("gudang");      // 0: every warehouse
    QTest::addColumn<bool>("nol");        // rows with stock <= 0 too
    QTest::addColumn<QString>("minimum");
    QTest::addColumn<QStringList>("expected");   // item warehouse stock price-per-piece
    // A: 10+24-4... per warehouse: wh1 10-4+12-8+5, wh2 24-12-2, wh3 4-1.
    QTest::newRow("all") << 0 << true << "0"
                         << QStringList{"A 1 15 10", "A 2 10 10", "A 3 3 10", "B 1 7 12", "J 2 0 0"};
    // The service J keeps a stock row at 0 where it was bought.
    QTest::newRow("one warehouse lists the others once at 0")
        << 2 << true << "0" << QStringList{"A 2 10 10", "B - 0 12", "J 2 0 0"};
    QTest::newRow("above 5") << 0 << false << "5" << QStringList{"A 1 15 10", "A 2 10 10", "B 1 7 12"};
    QTest::newRow("above 7") << 0 << false << "7" << QStringList{"A 1 15 10", "A 2 10 10"};
    QTest::newRow("above 0 in warehouse 3") << 3 << false << "0" << QStringList{"A 3 3 10"};
}

void TestLaporanStok::finalStock()
{
    QFETCH(int, gudang);
    QFETCH(bool, nol);
    QFETCH(QString, minimum);
    QFETCH(QStringList, expected);
    TFilterStokAkhir f;
    if (gudang)
        f.gudang = {false, gudang};
    f.tampilkanNol = nol;
    f.minStok = TDecimal::fromString(minimum);
    QCOMPARE(rows(SqlLaporanStokAkhir(f), {"kodebarang", "idgudang", "totalstok", "hargajual"}), expected);
}

void TestLaporanStok::history_data()
{
    QTest::addColumn<int>("day");
    QTest::addColumn<bool>("fifo");
    QTest::addColumn<bool>("nol");
    QTest::addColumn<QStringList>("expected");   // item layer-day layer warehouse stock cost value
    // Before the first layer every goods item is there once, at its cost;
    // the service J is not.
    QTest::newRow("before the first layer") << 0 << true << true << QStringList{"A 0 - - 0 8 0", "B 0 - - 0 9 0"};
    QTest::newRow("day 4, layers") << 4 << true << true
                                   << QStringList{"A 1 ST0001 1 10 7 70", "A 3 BL0002 2 24 5 120",
                                                  "B 1 ST0001 1 5 9 45"};
    // B: its layer was used up that day and 3 went short, settled only on
    // day 8: the day's stock is -3, not 0.
    QTest::newRow("day 5, a shortfall settled later") << 5 << true << true
                                                      << QStringList{"A 1 ST0001 1 6 7 42", "A 3 BL0002 2 24 5 120",
                                                                     "B 1 ST0001 1 -3 9 -27"};
    QTest::newRow("day 10, used-up layer hidden") << 10 << true << false
                                                  << QStringList{"A 3 BL0002 2 10 5 50", "A 6 MT0004 1 10 5 50",
                                                                 "B 8 ST0005 1 7 9 63"};
    QTest::newRow("day 10, used-up layer shown") << 10 << true << true
                                                 << QStringList{"A 1 ST0001 1 0 7 0", "A 3 BL0002 2 10 5 50",
                                                                "A 6 MT0004 1 10 5 50", "B 8 ST0005 1 7 9 63"};
    // Per item: all its layers, at its last cost (A: 8, from ST0007).
    QTest::newRow("day 4, per item") << 4 << false << true << QStringList{"A 3 - - 34 8 272", "B 1 - - 5 9 45"};
    QTest::newRow("day 5, per item") << 5 << false << true << QStringList{"A 3 - - 30 8 240", "B 1 - - -3 9 -27"};
    QTest::newRow("day 14, per item") << 14 << false << false << QStringList{"A 12 - - 28 8 224", "B 8 - - 7 9 63"};
    QTest::newRow("day 5, per item, above 0") << 5 << false << false << QStringList{"A 3 - - 30 8 240"};
}

void TestLaporanStok::history()
{
    QFETCH(int, day);
    QFETCH(bool, fifo);
    QFETCH(bool, nol);
    QFETCH(QStringList, expected);
    QCOMPARE(rows(SqlLaporanStokPertanggal(d(day), fifo, nol),
                  {"kodebarang", "tanggal", "notrans", "idgudang", "stok", "hpp", "nilai"}),
             expected);
}

void TestLaporanStok::printed_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("alias");
    QTest::addColumn<QStringList>("expected");   // texts the PDF holds
    QTest::newRow("activity") << "AktifitasBarang" << "Aktifitas"
                              << QStringList{"01/02/2026 s/d 28/02/2026", "JL0008", "Barang A", "Etalase", "Cabang"};
    QTest::newRow("final stock") << "LapStokAkhir" << "LaporanStok"
                                 << QStringList{"Gudang Stok", "Barang A", "15", "Barang B"};
    QTest::newRow("history per item") << "LapStokPertanggal" << "LaporanStok"
                                      << QStringList{"10/02/2026", "Barang A", "160", "Barang B", "63"};
    QTest::newRow("history per layer") << "LapStokPertanggalFifo" << "LaporanStok"
                                       << QStringList{"10/02/2026", "MT0004", "BL0002", "Barang B", "163"};
}

// Each default layout over the fixture, to PDF and read back.
void TestLaporanStok::printed()
{
    QFETCH(QString, layout);
    QFETCH(QString, alias);
    QFETCH(QStringList, expected);
    TSqlText sql;
    if (layout == QLatin1String("AktifitasBarang")) {
        TFilterAktifitas f;
        f.dari = d(1);
        f.sampai = d(28);
        sql = SqlAktifitasBarang(f);
    } else if (layout == QLatin1String("LapStokAkhir")) {
        sql = SqlLaporanStokAkhir({});
    } else {
        sql = SqlLaporanStokPertanggal(d(10), layout.endsWith(QLatin1String("Fifo")), false);
    }
    auto data = OpenQuery(sql, &m_con);
    SetReportCompanySource([] { return TReportCompany{QStringLiteral("Toko Sumber Rejeki"), QStringLiteral("Jl. Pasar 1"),
                                                      QStringLiteral("0274-555"), {}, {}}; });
    TArReport report;
    report.FileName = QStringLiteral(KALVONTE_SOURCE_REPORT_DIR "/") + layout + QStringLiteral(".fr3");
    report.Dataset = data.get();
    report.Alias = alias;
    report.SetVariables({QStringLiteral("NamaPerusahaan"), QStringLiteral("Tgl1"), QStringLiteral("Tgl2"),
                         QStringLiteral("NamaUser")},
                        {QStringLiteral("Toko Sumber Rejeki"), d(1), d(28), QStringLiteral("Sari")});
    report.AddCompanyDataset();
    const QString pdf = m_tmp.filePath(layout + QStringLiteral(".pdf"));
    QVERIFY(ReportExport::toPdf(report.Render(), pdf));
    const QString text = pdfText(pdf);
    for (const QString &t : expected + QStringList{QStringLiteral("Toko Sumber Rejeki")})
        QVERIFY2(text.contains(t), qPrintable(t + QStringLiteral(" not in:\n") + text));
    if (const QString dir = qEnvironmentVariable("KALVONTE_SHOTS"); !dir.isEmpty())
        runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("80"), QStringLiteral("-png"),
                                             QStringLiteral("-singlefile"), pdf, dir + u'/' + layout});
}

QTEST_MAIN(TestLaporanStok)
#include "tst_laporanstok.moc"

// The transaction reports on a generated year of one shop.
//
//   bench_laporantransaksi [--generate] [--scale 1] [--database kalvonte_bench_transaksi]
//                          [--month 2025-03] [--pdf DIR] [--report NAME]
//
// --generate builds the year of bench_replay (TahunToko.h; at scale 1
// 100,000 sales of 5 lines) and gives its documents what the reports read:
// totals, customers, terms (one sale and purchase in five on credit),
// serving staff on one sale in ten, settlements and a cash book. Then each
// report over one month and over the whole year is prepared as the window
// does (its statements, all rows read), laid out with its default layout
// and written to PDF. Each figure is printed beside its floor, the
// statements alone with their rows read, and the ratio; the median of
// three runs (one for the year), with the last run's time split into
// reading the rows, laying out and writing the PDF. Limits: a month 5 s, the year 30 s. A
// report whose layout is not in report/ is measured without its PDF.
// --report measures only the report of that name ("Margin kotor"); --period
// only "month" or "year"; --driver-values reads every value through the SQL
// driver instead of the client library's rows. Exits 1 when a limit is missed.

#include "ArFunctions.h"
#include "ArConnection.h"
#include "ArDataset.h"
#include "ArRawRows.h"
#include "ArReports.h"
#include "BenchSupport.h"
#include "LaporanTransaksi.h"
#include "ReportExport.h"
#include "ReportPages.h"
#include "TahunToko.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// Fills in what the reports read on a year that generate has just built: master rows first, then
// the sale and purchase columns derived from them, then the tables that depend on those columns.
// Each statement relies on the ones before it, so the order must be kept.
void lengkapi(TArConnection &con)
{
    // This makes 200 customers with ids 1 to 200, which is exactly the range that
    // 1+MOD(CRC32(nonota),200) assigns to sales below.
    step(con, QStringLiteral("customers, staff, terms"), TSqlText(
        "INSERT INTO pelanggan (idpelanggan, noktp, nama, alamat) SELECT seq, seq, CONCAT('Pelanggan ',seq), "
        "CONCAT('Jl. ',seq) FROM seq_1_to_200"));
    con.exec(TSqlText("INSERT INTO karyawan (idkaryawan, nik, nama) SELECT seq, seq, CONCAT('Staff ',seq) FROM seq_1_to_20"));
    con.exec(TSqlText("INSERT INTO jabatan (id, nama) VALUES (1,'Mekanik')"));
    // ON DUPLICATE KEY UPDATE lets the insert succeed when generate already made a row with the
    // same key; the supplier keeps its name and the terms take these names.
    con.exec(TSqlText("INSERT INTO supplier (idsupplier, nama) VALUES (1,'PT Pemasok') ON DUPLICATE KEY UPDATE nama=nama"));
    con.exec(TSqlText("INSERT INTO termin (idtermin, termin, hari) VALUES (1,'Tunai',0),(2,'30 Hari',30) "
                      "ON DUPLICATE KEY UPDATE termin=VALUES(termin)"));
    // Foreign key checks are off for this session from here until they are turned back on after
    // the cash book, so the bulk updates and inserts in between are not checked row by row against
    // the tables they reference.
    con.exec(TSqlText("SET SESSION foreign_key_checks=0"));
    // Every sale line gets a cost of 1000, and the first line of each sale (nourut 1) gets a
    // discount of 50. This must run before the sale totals, which subtract this discount.
    step(con, QStringLiteral("sale lines' cost and discount"),
         TSqlText("UPDATE jualdetail SET hargapokok=1000, namabarang=CONCAT('Barang ',kodebarang), "
                  "disknominal=IF(nourut=1,50,0)"));
    // Each sale's subtotal is the sum over its lines of qty*(hargajual-disknominal). CRC32 of the
    // nota number spreads the other values in a fixed way: customer 1 to 200, staff 1 to 20, term
    // 2 when the remainder mod 5 is 0 (one sale in five on credit), and a 5% discount when the
    // remainder mod 7 is 0. Tax is 10% rounded; a subtotal of 120000 gives 12000 tax, plus a 6000
    // discount when mod 7 is 0.
    step(con, QStringLiteral("sale totals"), TSqlText(
        "UPDATE jual j JOIN (SELECT nonota, SUM(qty*(hargajual-disknominal)) s FROM jualdetail GROUP BY nonota) x "
        "ON x.nonota=j.nonota SET j.subtotal=x.s, j.idpelanggan=1+MOD(CRC32(j.nonota),200), "
        "j.idkaryawan=1+MOD(CRC32(j.nonota),20), j.idtermin=IF(MOD(CRC32(j.nonota),5)=0,2,1), "
        "j.jatuhtempo=j.tanggal + INTERVAL 30 DAY, j.diskpersen=IF(MOD(CRC32(j.nonota),7)=0,5,0), "
        "j.disknominal=IF(MOD(CRC32(j.nonota),7)=0,x.s*0.05,0), j.pajaknominal=ROUND(x.s*0.1)"));
    // Purchases follow the same pattern: the subtotal is the sum of qty*hargabeli, one in five
    // goes on term 2, tax is 10%, and the supplier's note number is the invoice number prefixed
    // with S-.
    step(con, QStringLiteral("purchase totals"), TSqlText(
        "UPDATE beli b JOIN (SELECT nofaktur, SUM(qty*hargabeli) s FROM belidetail GROUP BY nofaktur) x "
        "ON x.nofaktur=b.nofaktur SET b.subtotal=x.s, b.idtermin=IF(MOD(CRC32(b.nofaktur),5)=0,2,1), "
        "b.jatuhtempo=b.tanggal + INTERVAL 30 DAY, b.pajaknominal=ROUND(x.s*0.1), b.nonota=CONCAT('S-',b.nofaktur)"));
    // The sales whose CRC32 is 0 mod 10 (one in ten) get their own staff member, taken from
    // idkaryawan set above, in job 1. That is why this must follow the sale totals.
    step(con, QStringLiteral("serving staff"), TSqlText(
        "INSERT INTO jualstaff (nonota, idkaryawan, idjabatan) SELECT nonota, idkaryawan, 1 FROM jual "
        "WHERE MOD(CRC32(nonota),10)=0"));
    // Credit sales (term 2, set above) with an even CRC32 get one settlement that pays the whole
    // subtotal. The other half stay open for the receivables report.
    step(con, QStringLiteral("receipts of half the credit sales"), TSqlText(
        "INSERT INTO penerimaan_penyelesaian (idpenerimaan, nourut, nonota, saldo, bayar) "
        "SELECT CONCAT('PN',nonota), 1, nonota, subtotal, subtotal FROM jual WHERE idtermin=2 AND MOD(CRC32(nonota),2)=0"));
    // The cash book gets one entry for each of 364 days after the start day: 50000 in on even days
    // and 30000 out on odd days.
    step(con, QStringLiteral("cash book"), TSqlText(
        "INSERT INTO aruskas (nomor, tanggal, masuk, keluar, iduser, idbank) SELECT CONCAT('K',seq), "
        "'2025-01-01' + INTERVAL seq DAY, IF(MOD(seq,2)=0,50000,0), IF(MOD(seq,2)=1,30000,0), 1, 0 FROM seq_1_to_364"));
    con.exec(TSqlText("SET SESSION foreign_key_checks=1"));
    // Refreshes the index statistics after the bulk loads, so the server plans the timed
    // statements on the filled tables.
    con.exec(TSqlText("ANALYZE TABLE jual, jualdetail, beli, belidetail, jualstaff, pelanggan"));
}

// One dataset of a report: the alias its layout refers to it by, and the statement that fills it.
struct TDataset
{
    QString alias;
    TSqlText sql;
};

// One measured report. The name is matched against --report. The layout is the base name of the
// .fr3 that is loaded and of the .xml whose presence decides whether a PDF is made.
struct TLaporan
{
    QString name, layout;
    // Called once per period with the month or the year filter. The first entry becomes
    // report.Dataset and the rest are added under their aliases.
    std::function<QList<TDataset>(const TFilterTransaksi &)> datasets;   // the main one first
};

// The reports in the order they are measured. Two of them share a layout and differ only in the
// third argument to SqlPenjualanPerBaris.
QList<TLaporan> laporan()
{
    using F = TFilterTransaksi;
    return {
        {QStringLiteral("Margin kotor"), QStringLiteral("LapPenjualanMarginKotor"), [](const F &f) {
             // The main dataset is a single constant row; the figures come from the five datasets
             // after it. Its one row is still counted in the floor and the row total.
             return QList<TDataset>{{QStringLiteral("LapMarginKotor"), TSqlText("select true")},
                                    {QStringLiteral("frdsPenjualan"), SqlMarginPenjualan(f)},
                                    {QStringLiteral("frdsPotongan"), SqlMarginPotongan(f)},
                                    {QStringLiteral("frdsPajak"), SqlMarginPajak(f)},
                                    {QStringLiteral("frdsRetur"), SqlMarginRetur(f)},
                                    {QStringLiteral("frdsPenukaran"), SqlMarginPenukaran(f)}};
         }},
        {QStringLiteral("Margin kotor per grup"), QStringLiteral("LapPenjualanMarginKotorPerGrup"), [](const F &f) {
             return QList<TDataset>{{QStringLiteral("MarginKotorJ"), SqlPenjualanPerBaris(f, false, false)}};
         }},
        {QStringLiteral("Margin kotor tanpa tukar tambah"), QStringLiteral("LapPenjualanMarginKotorPerGrup"),
         [](const F &f) { return QList<TDataset>{{QStringLiteral("MarginKotorJ"), SqlPenjualanPerBaris(f, false, true)}}; }},
        {QStringLiteral("Data penjualan"), QStringLiteral("DataPenjualanBarang"),
         [](const F &f) { return QList<TDataset>{{QStringLiteral("loDataPenjualan"), SqlDataPenjualan(f)}}; }},
        {QStringLiteral("Data penjualan detail"), QStringLiteral("LapPenjualanBarangDetail"),
         [](const F &f) { return QList<TDataset>{{QStringLiteral("CetakDetailJ"), SqlPenjualanPerBaris(f, true, false)}}; }},
        {QStringLiteral("Data pembelian"), QStringLiteral("DataPembelianBarang"), [](const F &f) {
             return QList<TDataset>{{QStringLiteral("PembelianBarang"), SqlPembelianPerBaris(f, false)},
                                    {QStringLiteral("Laporan"), SqlPembelianPerNota(f)}};
         }},
        {QStringLiteral("Data pembelian detail"), QStringLiteral("LapPembelianBarangDetail"),
         [](const F &f) { return QList<TDataset>{{QStringLiteral("CetakDetail"), SqlPembelianPerBaris(f, true)}}; }},
        {QStringLiteral("Hutang (per supplier)"), QStringLiteral("LapHutangPembelian"), [](F f) {
             // The filter is taken by value, so gunakanTanggal is set only on this report's copy.
             // The month and year filters shared with the other reports stay unchanged.
             f.gunakanTanggal = true;
             return QList<TDataset>{{QStringLiteral("LapHutang"), SqlLapHutang(f)}};
         }},
        {QStringLiteral("Piutang (per pelanggan)"), QStringLiteral("LapPiutangPenjualan"), [](F f) {
             f.gunakanTanggal = true;
             return QList<TDataset>{{QStringLiteral("LapPiutang"), SqlLapPiutang(f)}};
         }},
        {QStringLiteral("Laba rugi"), QStringLiteral("LapLabaRugi"),
         [](const F &f) { return QList<TDataset>{{QStringLiteral("LapLabaRugi"), SqlLabaRugi(f)}}; }},
        {QStringLiteral("Konsolidasi akhir"), QStringLiteral("LapKonsolidasiAkhir"),
         [](const F &f) { return QList<TDataset>{{QStringLiteral("LapKonsolidasiAkhir"), SqlKonsolidasiAkhir(f)}}; }},
        {QStringLiteral("Akumulasi pembelian"), QStringLiteral("LapAkumulasiPembelian"),
         [](const F &f) { return QList<TDataset>{{QStringLiteral("LapAkumulasiPembelian"), SqlAkumulasiPembelian(f)}}; }},
        {QStringLiteral("Akumulasi penjualan"), QStringLiteral("LapAkumulasiPenjualan"),
         [](const F &f) { return QList<TDataset>{{QStringLiteral("LapAkumulasiPenjualan"), SqlAkumulasiPenjualan(f)}}; }},
        {QStringLiteral("Cash on hand"), QStringLiteral("LapCashOnHand"),
         [](const F &f) { return QList<TDataset>{{QStringLiteral("LapCashOnHand"), SqlCashOnHand(f)}}; }},
        {QStringLiteral("Detail pekerjaan"), QStringLiteral("LapDetailPekerjaanPenjualan"), [](const F &f) {
             return QList<TDataset>{{QStringLiteral("LapDetailPekerjaanPenjualan"), SqlDetailPekerjaan(f)}};
         }},
    };
}

// Runs the work runs times, records each time in milliseconds from the nanosecond clock, and
// returns the median of that list. With runs 1, this is just that one time.
double median(int runs, const std::function<void()> &run)
{
    QList<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        run();
        ms.append(t.nsecsElapsed() / 1e6);
    }
    return ::median(ms);
}

} // namespace

int main(int argc, char **argv)
{
    // Keeps any platform already chosen and otherwise uses offscreen. This has to happen before
    // QApplication is constructed, because the platform is picked then.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    ReadLocalTimeZoneOnce(); // as the program does
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption database(QStringLiteral("database"), QStringLiteral("Database name"),
                                      QStringLiteral("name"), QStringLiteral("kalvonte_bench_transaksi"));
    const QCommandLineOption generateOpt(QStringLiteral("generate"), QStringLiteral("Generate the year first"));
    const QCommandLineOption scale(QStringLiteral("scale"), QStringLiteral("Share of the full year"),
                                   QStringLiteral("s"), QStringLiteral("1"));
    const QCommandLineOption month(QStringLiteral("month"), QStringLiteral("The month (yyyy-MM)"),
                                   QStringLiteral("month"), QStringLiteral("2025-03"));
    const QCommandLineOption pdf(QStringLiteral("pdf"), QStringLiteral("Keep the PDF files in this folder"),
                                 QStringLiteral("dir"));
    const QCommandLineOption only(QStringLiteral("report"), QStringLiteral("Only the report of this name"),
                                  QStringLiteral("name"));
    const QCommandLineOption period(QStringLiteral("period"), QStringLiteral("Only this range (month or year)"),
                                    QStringLiteral("range"));
    const QCommandLineOption driverValues(QStringLiteral("driver-values"),
                                          QStringLiteral("Read every value through the SQL driver"));
    parser.addOptions({database, generateOpt, scale, month, pdf, only, period, driverValues});
    parser.process(app);
    // Switched before any dataset opens, so every figure in the run reads its values the same way.
    if (parser.isSet(driverValues))
        SetRawRowReading(false);

    TArConnection con;
    try {
        if (parser.isSet(generateOpt)) {
            // generate builds the year and connects con. lengkapi then completes it on that same
            // connection.
            generate(con, parser.value(database), SkalaTahun(parser.value(scale).toDouble()));
            lengkapi(con);
        } else {
            connectTo(con, parser.value(database));
        }
    } catch (const std::exception &e) {
        // Exit code 2 marks a missing shop, kept apart from 1, which marks a missed limit.
        say(QStringLiteral("No shop to measure (run with --generate): ") + QString::fromLocal8Bit(e.what()));
        return 2;
    }
    // The temporary folder is removed at exit. With --pdf the files are kept, and mkpath creates
    // that folder if it does not exist.
    QTemporaryDir tmp;
    const QString out = parser.isSet(pdf) ? parser.value(pdf) : tmp.path();
    QDir().mkpath(out);
    const QString folder = QStringLiteral(KALVONTE_SOURCE_REPORT_DIR "/");

    TFilterTransaksi bulan;
    // The first day of the month, with sampai one month later less one day, which is the month's
    // last day whether the month has 28 or 31 days.
    bulan.dari = QDate::fromString(parser.value(month) + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
    bulan.sampai = bulan.dari.addMonths(1).addDays(-1);
    bulan.gudang = 1;
    // The year copies the month filter, keeping warehouse 1, and takes its bounds from kAwal and
    // kAkhir.
    TFilterTransaksi tahun = bulan;
    tahun.dari = kAwal;
    tahun.sampai = kAkhir;

    // Figures of a loaded machine are not those of a shop's computer.
    if (QFile load(QStringLiteral("/proc/loadavg")); load.open(QIODevice::ReadOnly))
        say(QStringLiteral("Load average: ") + QString::fromLatin1(load.readLine()).trimmed());
    bool ok = true;
    for (const TLaporan &l : laporan()) {
        // --report must match the whole name, ignoring case.
        if (parser.isSet(only) && l.name.compare(parser.value(only), Qt::CaseInsensitive) != 0)
            continue;
        // The .xml is checked for presence, while the .fr3 is the file loaded. Without the .xml,
        // each run stops after the rows are read.
        const bool adaLayout = QFile::exists(folder + l.layout + QStringLiteral(".xml"));
        // Each period carries its name, filter, limit in ms and number of runs: the month gets 3
        // runs against 5000 ms, the year 1 run against 30000 ms.
        for (const auto &[periode, filter, limit, runs] :
             {std::tuple{QStringLiteral("month"), bulan, 5000.0, 3}, std::tuple{QStringLiteral("year"), tahun, 30000.0, 1}}) {
            if (parser.isSet(period) && parser.value(period) != periode)
                continue;
            const QList<TDataset> data = l.datasets(filter);
            int rows = 0;
            // Floor: each statement is sent and every row stepped through, with rows summed over
            // all the report's datasets. rows is reset at the start of each run, so the printed
            // count belongs to one run.
            const double floor = median(runs, [&] {
                rows = 0;
                for (const TDataset &d : data) {
                    QSqlQuery q = con.query(d.sql);
                    while (q.next())
                        ++rows;
                }
            });
            int pages = 0;
            QString why;
            double baca = 0, susun = 0, tulis = 0;
            // The timed span covers opening the datasets, laying out and writing, and also freeing
            // the datasets and the report when the lambda returns.
            const double full = median(runs, [&] {
                QElapsedTimer t;
                t.start();
                std::vector<std::unique_ptr<TArDataset>> ds;
                for (const TDataset &d : data) {
                    ds.push_back(std::make_unique<TArDataset>());
                    ds.back()->setConnection(&con);
                    ds.back()->setReadOnly(true);
                    ds.back()->setSQL(d.sql);
                    ds.back()->open();
                }
                // baca, susun and tulis are overwritten on each run, so the split printed
                // afterwards is the last run's. susun and tulis are derived by subtracting the
                // earlier parts from the running clock.
                baca = Ms(t);
                if (!adaLayout)
                    return;
                TArReport report;
                report.FileName = folder + l.layout + QStringLiteral(".fr3");
                // ds and data have the same order, so index i of one matches the alias at index i
                // of the other; the first pair is the main dataset.
                report.Dataset = ds.front().get();
                report.Alias = data.front().alias;
                for (std::size_t i = 1; i < ds.size(); ++i)
                    report.AddDataset(ds[i].get(), data[int(i)].alias);
                report.SetVariables({QStringLiteral("NamaPerusahaan"), QStringLiteral("Tgl1"), QStringLiteral("Tgl2")},
                                    {QStringLiteral("Toko Bench"), filter.dari, filter.sampai});
                report.AddCompanyDataset();
                try {
                    // Render or toPdf can throw. The message is kept in why and printed in place
                    // of the page count, and the remaining reports are still measured.
                    const TRenderedReport rendered = report.Render();
                    susun = Ms(t) - baca;
                    pages = rendered.pages.size();
                    ReportExport::toPdf(rendered, QDir(out).filePath(l.layout + u'-' + periode + QStringLiteral(".pdf")));
                    tulis = Ms(t) - baca - susun;
                } catch (const std::exception &e) {
                    why = QString::fromLocal8Bit(e.what());
                }
            });
            // The limit is checked against the median of the whole run, including runs without a
            // PDF.
            const bool good = full <= limit;
            ok &= good;
            say(QStringLiteral("%1, %2: %3 rows, %4 ms %5(floor %6 ms, ratio %7), limit %8 ms: %9")
                    .arg(l.name, periode).arg(rows).arg(full, 0, 'f', 0)
                    .arg(!adaLayout ? QStringLiteral("without PDF, layout not in report/ ")
                         : why.isEmpty() ? QStringLiteral("to PDF, %1 pages ").arg(pages)
                                         : QStringLiteral("layout failed: %1 ").arg(why))
                    .arg(floor, 0, 'f', 0).arg(full / std::max(floor, 1.0), 0, 'f', 2).arg(limit, 0, 'f', 0)
                    .arg(good ? QStringLiteral("ok") : QStringLiteral("TOO SLOW")));
            say(QStringLiteral("  last run: rows read %1 ms, laid out %2 ms, PDF written %3 ms")
                    .arg(baca, 0, 'f', 0).arg(susun, 0, 'f', 0).arg(tulis, 0, 'f', 0));
        }
    }
    // 0 when every figure is within its limit, 1 when any one is over.
    return ok ? 0 : 1;
}

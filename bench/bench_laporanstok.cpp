// The item activity and the stock reports on the shop of bench_stock.
//
//   bench_stock generate            (once: 20,000 items, 3 warehouses)
//   bench_laporanstok [--database kalvonte_bench] [--month 2023-03]
//                     [--day 2023-04-15] [--pdf DIR]
//
// Times, on one connection, the activity of one month read into the list's
// dataset (what the window loads), and each stock report for all items
// read, laid out and written to PDF. Each figure is printed beside its
// floor, the same statement sent alone and its rows read on the same
// connection, and the ratio; the median of three runs each. Limits: the
// activity 2 s, each report 5 s. Exits 1 when a limit is missed.

#include "ArFunctions.h"
#include "ArConnection.h"
#include "ArDataset.h"
#include "ArReports.h"
#include "BenchSupport.h"
#include "LaporanStok.h"
#include "ReportExport.h"
#include "ReportPages.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>

namespace {

double median(const std::function<void()> &run)
{
    QList<double> ms;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        run();
        ms.append(t.nsecsElapsed() / 1e6);
    }
    return ::median(ms);
}

// The statement alone: sent, and every row read.
int floorRows(TArConnection &con, const TSqlText &sql)
{
    QSqlQuery q = con.query(sql);
    int rows = 0;
    while (q.next())
        ++rows;
    return rows;
}

bool line(const QString &what, int rows, double ms, double floor, double limit)
{
    const bool ok = ms <= limit;
    say(QStringLiteral("%1: %2 rows, %3 ms (floor %4 ms, ratio %5), limit %6 ms: %7")
            .arg(what).arg(rows).arg(ms, 0, 'f', 0).arg(floor, 0, 'f', 0).arg(ms / floor, 0, 'f', 2)
            .arg(limit, 0, 'f', 0).arg(ok ? QStringLiteral("ok") : QStringLiteral("TOO SLOW")));
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    ReadLocalTimeZoneOnce(); // as the program does
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption database(QStringLiteral("database"), QStringLiteral("Database name"),
                                      QStringLiteral("name"), QStringLiteral("kalvonte_bench"));
    const QCommandLineOption month(QStringLiteral("month"), QStringLiteral("Month of the activity (yyyy-MM)"),
                                   QStringLiteral("month"), QStringLiteral("2023-03"));
    const QCommandLineOption day(QStringLiteral("day"), QStringLiteral("Day of the history (yyyy-MM-dd)"),
                                 QStringLiteral("day"), QStringLiteral("2023-04-15"));
    const QCommandLineOption pdf(QStringLiteral("pdf"), QStringLiteral("Keep the PDF files in this folder"),
                                 QStringLiteral("dir"));
    parser.addOptions({database, month, day, pdf});
    parser.process(app);

    TArConnection con;
    try {
        connectTo(con, parser.value(database));
    } catch (const std::exception &e) {
        say(QStringLiteral("No shop to measure (run bench_stock generate first): ") + QString::fromLocal8Bit(e.what()));
        return 2;
    }
    QTemporaryDir tmp;
    const QString out = parser.isSet(pdf) ? parser.value(pdf) : tmp.path();
    QDir().mkpath(out);
    bool ok = true;

    // ---- the activity of one month
    TFilterAktifitas f;
    f.dari = QDate::fromString(parser.value(month) + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
    f.sampai = f.dari.addMonths(1).addDays(-1);
    const TSqlText aktifitas = SqlAktifitasBarang(f);
    int rows = 0;
    const double floorAktifitas = median([&] { rows = floorRows(con, aktifitas); });
    // The window keeps the rows while it is open: freeing them is not timed.
    QList<double> dibuka;
    median([&] {
        QElapsedTimer t;
        t.start();
        TArDataset ds;
        ds.setConnection(&con);
        ds.setReadOnly(true);
        ds.setSQL(aktifitas);
        ds.open();
        rows = ds.recordCount();
        dibuka.append(t.nsecsElapsed() / 1e6);
    });
    std::sort(dibuka.begin(), dibuka.end());
    const double list = dibuka.at(1);
    ok &= line(QStringLiteral("Activity of ") + parser.value(month) + QStringLiteral(" into the list"), rows, list,
               floorAktifitas, 2000);

    // ---- each stock report for all items, to PDF
    const QDate hari = QDate::fromString(parser.value(day), QStringLiteral("yyyy-MM-dd"));
    struct TLaporan
    {
        QString name, layout;
        TSqlText sql;
    };
    const QList<TLaporan> laporan{
        {QStringLiteral("Laporan Stok Akhir"), QStringLiteral("LapStokAkhir"), SqlLaporanStokAkhir({})},
        {QStringLiteral("Laporan History Barang per item"), QStringLiteral("LapStokPertanggal"),
         SqlLaporanStokPertanggal(hari, false, true)},
        {QStringLiteral("Laporan History Barang FIFO"), QStringLiteral("LapStokPertanggalFifo"),
         SqlLaporanStokPertanggal(hari, true, true)},
    };
    for (const TLaporan &l : laporan) {
        const double floor = median([&] { rows = floorRows(con, l.sql); });
        int pages = 0;
        double buka = 0, susun = 0, tulis = 0, selesai = 0;
        QList<double> sampai;
        // The figure ends when the PDF is written; freeing the rows and the
        // pages afterwards is shown apart.
        const double full = median([&] {
            QElapsedTimer mulai;
            mulai.start();
            QElapsedTimer t;
            t.start();
            TArDataset ds;
            ds.setConnection(&con);
            ds.setReadOnly(true);
            ds.setSQL(l.sql);
            ds.open();
            rows = ds.recordCount();
            buka = t.nsecsElapsed() / 1e6;
            TArReport report;
            report.FileName = QStringLiteral(KALVONTE_SOURCE_REPORT_DIR "/") + l.layout + QStringLiteral(".fr3");
            report.Dataset = &ds;
            report.Alias = QStringLiteral("LaporanStok");
            report.SetVariables({QStringLiteral("NamaPerusahaan"), QStringLiteral("NamaUser")},
                                {QStringLiteral("Toko Bench"), QStringLiteral("bench")});
            report.AddCompanyDataset();
            t.restart();
            const TRenderedReport rendered = report.Render();
            pages = rendered.pages.size();
            susun = t.nsecsElapsed() / 1e6;
            t.restart();
            ReportExport::toPdf(rendered, QDir(out).filePath(l.layout + QStringLiteral(".pdf")));
            tulis = t.nsecsElapsed() / 1e6;
            selesai = mulai.nsecsElapsed() / 1e6;
            sampai.append(selesai);
        });
        std::sort(sampai.begin(), sampai.end());
        const double pdfMs = sampai.at(1);
        ok &= line(l.name + QStringLiteral(" to PDF (%1 pages; read %2, laid out %3, written %4 ms; freed after in %5 ms)")
                                .arg(pages).arg(buka, 0, 'f', 0).arg(susun, 0, 'f', 0).arg(tulis, 0, 'f', 0)
                                .arg(full - pdfMs, 0, 'f', 0),
                   rows, pdfMs, floor, 5000);
    }
    return ok ? 0 : 1;
}

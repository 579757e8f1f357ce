// The sales list of a month with 10,000 cash-register sales (50,000 lines)
// on the shop of bench_stock:
//
//   bench_stock generate                       the shop
//   QT_QPA_PLATFORM=offscreen bench_datajual [--database kalvonte_bench]
//
// Sales of the current month are saved through the register's save until
// there are 10,000 of them (a second run reuses them). Then, each median
// beside its floor from the same run:
// - the list window opening on the month (limit 1000 ms) beside its
//   statement alone, every value read;
// - a move to the next row with the detail pane following (limit 50 ms)
//   beside the detail statement alone;
// - each margin report of the month to PDF (limit 5000 ms) beside its
//   statement alone.

#include "ArFunctions.h"
#include "ArConnection.h"
#include "ArDB.h"
#include "ArDataset.h"
#include "ArFormServices.h"
#include "ArReports.h"
#include "ArSqlText.h"
#include "BenchSupport.h"
#include "DataJual.h"
#include "DataJualUnit.h"
#include "HakAkses.h"
#include "PenjualanPOS.h"
#include "ReportExport.h"
#include "ReportPages.h"
#include "StockInvariants.h"
#include "TypeUnit.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <functional>

namespace {

// The number of sales the month must hold before measuring; sales already in the month count
// toward it.
constexpr int kSales = 10000;

// Wall-clock milliseconds of one call, from the timer's nanosecond count.
double timed(const std::function<void()> &work)
{
    QElapsedTimer t;
    t.start();
    work();
    return t.nsecsElapsed() / 1e6;
}

// Every value of a statement read: the floor of whatever shows it.
int readAll(TArConnection &con, const TSqlText &sql)
{
    QSqlQuery q = con.query(sql);
    const int columns = q.record().count();
    // The row count is returned so the report lines can state how many rows their statement found.
    int rows = 0;
    while (q.next()) {
        ++rows;
        for (int c = 0; c < columns; ++c)
            q.value(c);
    }
    return rows;
}

void saleLines(TPenjualanPOS &p, QRandomGenerator &random, int items)
{
    QStringList kode;
    // Codes are drawn until five distinct ones are collected; a repeat is discarded and drawn
    // again, so each sale has five lines numbered 1 to 5.
    while (kode.size() < 5) {
        // bounded's upper end is exclusive, so codes run from B0000001 to the items-th code.
        const QString k = QStringLiteral("B%1").arg(random.bounded(1, items + 1), 7, 10, QChar(u'0'));
        if (kode.contains(k))
            continue;
        kode.append(k);
        TBarisKeranjang b;
        b.kodebarang = k;
        b.nourut = int(kode.size());
        b.namabarang = QStringLiteral("Barang ") + k;
        // Quantity 1 to 3 at the fixed price 12345, so a line's subtotal is 12345, 24690 or 37035.
        b.qty = random.bounded(1, 4);
        b.idsatuan = 1;
        b.satuan = QStringLiteral("Pcs");
        b.hargajual = 12345;
        b.hargajualtemp = 12345;
        b.subtotal = b.qty * b.hargajual;
        b.grup = QStringLiteral("Barang");
        p.baris.append(b);
    }
}

} // namespace

int main(int argc, char **argv)
{
    ReadLocalTimeZoneOnce(); // as the program does
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("database"), QStringLiteral("The shop of bench_stock."), QStringLiteral("name"),
                      QStringLiteral("kalvonte_bench")});
    parser.process(app);

    TArDB dataModule;
    TArConnection &con = *dataModule.FDBCon;
    connectTo(con, parser.value(QStringLiteral("database")));
    // INSERT IGNORE lets a later run keep the rows already there; employee and user 1 are the ones
    // every saved sale names.
    for (const char *sql :
         {"INSERT IGNORE INTO jabatan (id, nama) VALUES (1,'Kasir')",
          "INSERT IGNORE INTO karyawan (idkaryawan, nik, nama, idjabatan) VALUES (1,'K1','Ani',1)",
          "INSERT IGNORE INTO user_level (idlevel, namalevel) VALUES (1,'Administrator')",
          "INSERT IGNORE INTO user (iduser, uname, nama, idkaryawan, pwd, idlevel, aktif) VALUES (1,'kasir','Kasir',1,MD5(''),1,1)",
          "INSERT IGNORE INTO termin (idtermin, termin, hari, bulan, tahun) VALUES (1,'Tunai',0,0,0)",
          "INSERT IGNORE INTO pelanggan (idpelanggan, noktp, nama, idharga, hitungpoin, totalpoin) "
          "VALUES (1,'Umum','Pelanggan Umum',1,0,0)"})
        con.exec(QString::fromLatin1(sql));
    InitTempNomor(&con);
    CurrentUser.iduser = 1;
    // hakakses is indexed from zero, so menu 24 is entry 23.
    for (int menu : {24, 34})
        CurrentUser.hakakses[menu - 1] = 31;
    TFormServices services;
    // Rights checks go through CheckHakAkses itself, so the rights set on CurrentUser above decide
    // them.
    services.CheckHakAkses = [](int menu, THakRights rights) { return CheckHakAkses(menu, rights); };
    SetFormServices(services);

    QSqlQuery today = con.query(TSqlText("SELECT CURDATE(), (SELECT COUNT(*) FROM barang)"));
    today.next();
    const QDate hari = today.value(0).toDate();
    // Codes are drawn only from the first 2000 items, or from all items when there are fewer.
    const int items = qMin(today.value(1).toInt(), 2000);
    TFilterJual bulan;
    bulan.dari = QDate(hari.year(), hari.month(), 1);
    // The period runs from the first of the month to the day before the first of the next month,
    // so month lengths and leap years come out right.
    bulan.sampai = bulan.dari.addMonths(1).addDays(-1);
    QSqlQuery ada = con.query(SqlFormat("SELECT COUNT(*) FROM jual WHERE tanggal BETWEEN %1 AND %2",
                                        {SqlDate(bulan.dari), SqlDate(bulan.sampai)}));
    ada.next();
    QRandomGenerator random(38);
    // Only the shortfall is saved: with 10,000 or more sales already in the month the loop does
    // nothing.
    const int sudah = ada.value(0).toInt();
    TOpsiSimpanPOS opsi;
    const double saving = timed([&] {
        for (int i = sudah; i < kSales; ++i) {
            TPenjualanPOS p;
            p.idkaryawan = 1;
            p.iduser = 1;
            saleLines(p, random, items);
            // The payment is computed for the cart's subtotal and marked as received before the
            // register's save runs.
            TPembayaranPOS bayar(p.subtotal());
            p.bayar = bayar.hasilBayar();
            p.bayar.diterima = true;
            SimpanPenjualanPOS(p, opsi, &con);
        }
    });
    say(QStringLiteral("%1 sales saved through the register's save in %2 s").arg(kSales - sudah).arg(saving / 1000, 0, 'f', 1));

    // ---- the list of the month
    QList<double> opens, alone, moves, detailAlone;
    int rows = 0;
    // Each of the five runs times construction, filtering, showing and one event pass of a fresh
    // window.
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer t;
        t.start();
        TfrmDataJual list;
        list.SetPeriod({bulan.dari, bulan.sampai});
        list.FilterExecute();
        list.resize(1366, 768);
        list.show();
        QCoreApplication::processEvents();
        rows = list.qryDaftar->recordCount();
        opens.append(t.nsecsElapsed() / 1e6);
        if (run == 0) {
            list.qryDaftar->first();
            // Row moves are measured in the first run only: 200 steps, each with an event pass so
            // the detail pane follows, each followed by the detail statement of the reached sale
            // timed alone.
            for (int i = 0; i < 200; ++i) {
                moves.append(timed([&] {
                    list.qryDaftar->next();
                    QCoreApplication::processEvents();
                }));
                const QString nonota = list.qryDaftar->asString(u"nonota");
                detailAlone.append(timed([&] { readAll(con, SqlDetailJual(nonota)); }));
            }
        }
        // The list statement alone is timed in the same run, after the window has opened.
        alone.append(timed([&] { readAll(con, SqlDaftarJual(bulan)); }));
    }
    bool ok = true;
    // The ratio is median over floor and is only printed; the millisecond limit alone decides ok.
    const auto line = [&](const QString &what, double ms, double floor, double limit) {
        say(QStringLiteral("%1: median %2 ms (limit %3 ms); floor %4 ms; ratio %5%6")
                .arg(what).arg(ms, 0, 'f', 1).arg(limit, 0, 'f', 0).arg(floor, 0, 'f', 1).arg(ms / floor, 0, 'f', 2)
                .arg(ms <= limit ? QString() : QStringLiteral("  OVER THE LIMIT")));
        ok &= ms <= limit;
    };
    line(QStringLiteral("Sales list of the month (%1 sales) opens").arg(rows), median(opens), median(alone), 1000);
    line(QStringLiteral("Next row with its detail"), median(moves), median(detailAlone), 50);

    // ---- the margin reports of the month to PDF
    QTemporaryDir out;
    // The last two reports share one layout and differ only in the statement SqlLaporanJual builds
    // for their kind.
    const std::pair<NLaporanJual, const char *> laporan[] = {{ljMarginKotor, "NotaMarginKotor"},
                                                             {ljMarginPerGrup, "LapPenjualanMarginKotorPerGrup"},
                                                             {ljMarginTanpaTT, "LapPenjualanMarginKotorPerGrup"}};
    for (const auto &[jenis, layout] : laporan) {
        QList<double> pdf, floor;
        int pages = 0;
        for (int run = 0; run < 3; ++run) {
            // rows is reused for the report statement's row count, and pages keeps the page count
            // of the last run, both for the printed line.
            floor.append(timed([&] { rows = readAll(con, SqlLaporanJual(bulan, jenis)); }));
            pdf.append(timed([&] {
                TArDataset ds;
                ds.setConnection(&con);
                ds.setReadOnly(true);
                ds.setSQL(SqlLaporanJual(bulan, jenis));
                ds.open();
                TArReport report;
                report.FileName = QStringLiteral(KALVONTE_SOURCE_REPORT_DIR "/") + QLatin1String(layout)
                                  + QStringLiteral(".fr3");
                report.Dataset = &ds;
                report.Alias = QStringLiteral("MarginKotorJ");
                report.SetVariables({QStringLiteral("NamaPerusahaan"), QStringLiteral("tgl1"), QStringLiteral("tgl2")},
                                    {QStringLiteral("Toko Bench"), bulan.dari, bulan.sampai});
                report.AddCompanyDataset();
                const TRenderedReport rendered = report.Render();
                pages = rendered.pages.size();
                ReportExport::toPdf(rendered, QDir(out.path()).filePath(QStringLiteral("margin.pdf")));
            }));
        }
        line(QStringLiteral("Margin report %1 (%2 lines, %3 pages) to PDF").arg(int(jenis)).arg(rows).arg(pages),
             median(pdf), median(floor), 5000);
    }
    // The invariants are checked last, over every sale saved above; only the first fault is
    // printed, and any fault or limit overrun makes the exit code 1.
    const QStringList faults = CheckStockInvariants(con.database());
    say(faults.isEmpty() ? QStringLiteral("Invariants hold") : faults.first());
    return ok && faults.isEmpty() ? 0 : 1;
}

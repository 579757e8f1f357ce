// The outstanding lists and the reminder over a year of a shop: 3,650
// credit purchases and 20,000 credit sales, half of them settled, 5,000
// items in two warehouses and 11,000 purchase lines with expiry dates, on
// the test server. Each window is opened as a person opens it (filtered,
// every row read, shown) and printed beside its floor: its statements sent
// alone on one connection with every value of every row read. The median
// of the rounds; the limit is 1 s a window. Exits 1 when a limit is missed.
//
//   KALVONTE_TEST_DB_PORT=<port> build/bench/bench_hutangpiutang [rounds]

#include "ArFunctions.h"
#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBGrid.h"
#include "ArDataset.h"
#include "ArFormServices.h"
#include "BenchSupport.h"
#include "DataHutangPiutangUnit.h"
#include "HutangPiutang.h"
#include "ReminderUnit.h"
#include "RetailSchema.h"
#include "ScratchDatabase.h"
#include "TypeUnit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

void isi(const ScratchDatabase &db)
{
    // The order matters: the payment rows select from beli and jual, and barang_hpp selects from
    // belidetail, so those tables must already be filled. ANALYZE runs last so the server plans
    // the timed queries on the full data.
    const QStringList sql{
        "SET SESSION foreign_key_checks=0",
        "INSERT INTO supplier (idsupplier, nama) SELECT seq, CONCAT('Supplier ',seq) FROM seq_1_to_50",
        "INSERT INTO pelanggan (idpelanggan, noktp, nama) SELECT seq, seq, CONCAT('Pelanggan ',seq) FROM seq_1_to_200",
        "INSERT INTO beli (nofaktur, nonota, tanggal, jatuhtempo, idsupplier, idtermin, subtotal, disknominal, "
        "disknilai, diskabcnominal, pajaknominal, biayaangkut, posting) SELECT CONCAT('B',LPAD(seq,6,'0')), "
        "CONCAT('S',seq), CURDATE() - INTERVAL (seq % 365) DAY, CURDATE() - INTERVAL (seq % 365) DAY + INTERVAL 30 DAY, "
        "1 + seq % 50, 2, 100000 + seq, 0, 0, 0, 10000, 5000, 1 FROM seq_1_to_3650",
        "INSERT INTO jual (nonota, nofaktur, tanggal, jatuhtempo, idpelanggan, idtermin, subtotal, disknominal, "
        "disknilai, diskabcnominal, pajaknominal, posting) SELECT CONCAT('J',LPAD(seq,6,'0')), CONCAT('F',seq), "
        "CURDATE() - INTERVAL (seq % 365) DAY, CURDATE() - INTERVAL (seq % 365) DAY + INTERVAL 14 DAY, 1 + seq % 200, "
        "2, 50000 + seq, 0, 0, 0, 5000, 1 FROM seq_1_to_20000",
        "INSERT INTO pembayaran (idpembayaran, tanggal, idsupplier, posting) SELECT CONCAT('PH',nofaktur), tanggal, "
        "idsupplier, 1 FROM beli WHERE RIGHT(nofaktur,1) IN ('0','2','4','6','8')",
        "INSERT INTO pembayaran_penyelesaian (idpembayaran, nourut, tipetransaksi, nofaktur, saldo, bayar, sisa) "
        "SELECT CONCAT('PH',nofaktur), 1, 'Invoice', nofaktur, subtotal+pajaknominal+biayaangkut, "
        "subtotal+pajaknominal+biayaangkut, 0 FROM beli WHERE RIGHT(nofaktur,1) IN ('0','2','4','6','8')",
        "INSERT INTO penerimaan (idpenerimaan, tanggal, idpelanggan, posting) SELECT CONCAT('PP',nonota), tanggal, "
        "idpelanggan, 1 FROM jual WHERE RIGHT(nonota,1) IN ('0','2','4','6','8')",
        "INSERT INTO penerimaan_penyelesaian (idpenerimaan, nourut, tipetransaksi, nonota, saldo, bayar, sisa) "
        "SELECT CONCAT('PP',nonota), 1, 'Invoice', nonota, subtotal+pajaknominal, subtotal+pajaknominal, 0 FROM jual "
        "WHERE RIGHT(nonota,1) IN ('0','2','4','6','8')",
        "INSERT INTO barang (kodebarang, kode, nama, limitstok, tutup) SELECT CONCAT('K',seq), CONCAT('K',seq), "
        "CONCAT('Barang ',seq), seq % 20, 0 FROM seq_1_to_5000",
        "INSERT INTO stokakhir (kodebarang, idgudang, stok) SELECT CONCAT('K',s.seq), g.seq, s.seq % 37 "
        "FROM seq_1_to_5000 s, seq_1_to_2 g",
        "INSERT INTO belidetail (nofaktur, nourut, kodebarang, namabarang, qty, kadaluarsa) SELECT "
        "CONCAT('B',LPAD(1 + (seq DIV 3),6,'0')), 1 + seq % 3, CONCAT('K',1 + seq % 5000), 'x', 5, "
        "CURDATE() + INTERVAL (seq % 400) - 30 DAY FROM seq_0_to_10949",
        "INSERT INTO barang_hpp (notrans, kodebarang, idgudang, tanggal, habis) SELECT d.nofaktur, d.kodebarang, "
        "g.seq, CURDATE(), IF(d.nourut=3,1,0) FROM belidetail d, seq_1_to_2 g",
        "SET SESSION foreign_key_checks=1",
        "ANALYZE TABLE beli, jual, belidetail, barang_hpp, pembayaran_penyelesaian, penerimaan_penyelesaian, barang, "
        "stokakhir"};
    // Each statement runs alone and in list order; a failed one does not stop the rest.
    for (const QString &s : sql)
        db.exec(s);
}

// Every value of every row of the statements, on the one connection.
double floorOf(const QList<TSqlText> &statements)
{
    // A single timer covers all the statements, so a window that sends several is compared with
    // the sum of their reads.
    QElapsedTimer t;
    t.start();
    for (const TSqlText &s : statements) {
        QSqlQuery q = RetailConnection()->query(s);
        // Every value of every row is fetched so the floor pays for the transfer and conversion
        // that filling the window pays for too.
        const int columns = q.record().count();
        while (q.next())
            for (int i = 0; i < columns; ++i)
                q.value(i);
    }
    return Ms(t);
}

} // namespace

// Exits 2 when the server or the retail database can't be opened, 1 when a window's median is over
// 1000 ms, otherwise 0.
int main(int argc, char *argv[])
{
    // A platform already set in the environment is kept; otherwise offscreen lets the windows show
    // without a display.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    ReadLocalTimeZoneOnce(); // as the program does
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? QByteArray(argv[1]).toInt() : 3;
    ScratchDatabase db(QStringLiteral("kt_bench_hutangpiutang"));
    if (const QString e = db.open(); !e.isEmpty()) {
        std::fprintf(stderr, "no test server: %s\n", qPrintable(e));
        return 2;
    }
    // OpenRetailDatabase fills arDB, and it is held until main returns.
    std::unique_ptr<TArDB> arDB;
    if (const QString e = OpenRetailDatabase(db, arDB); !e.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(e));
        return 2;
    }
    QElapsedTimer gen;
    gen.start();
    isi(db);
    // The time to generate the data is only reported and is not part of any figure.
    say(QStringLiteral("generated in %1 ms").arg(Ms(gen), 0, 'f', 0));
    TFormServices services;
    // Every permission check passes, so the windows open without a user's rights.
    services.CheckHakAkses = [](int, int) { return true; };
    SetFormServices(services);

    // One measured window: open builds and shows it and returns the rows it holds; statements
    // gives the SQL the floor sends for it.
    struct TUkur
    {
        QString name;
        std::function<int()> open;           // rows shown
        std::function<QList<TSqlText>()> statements;
    };
    // Each call of the returned closure builds a new window, so every round pays for construction,
    // the filter, the show and the wait for exposure. The window is destroyed when the closure
    // returns. Checking rbAbaikanTanggal drops the date filter, to match semua below.
    const auto daftar = [](NPelunasan j) {
        return [j] {
            std::unique_ptr<TfrmDataHutangPiutang> list;
            if (j == NPelunasan::Hutang)
                list = std::make_unique<TfrmDataHutang>();
            else
                list = std::make_unique<TfrmDataPiutang>();
            list->rbAbaikanTanggal->setChecked(true);
            list->FilterExecute();
            list->resize(1366, 700);
            list->show();
            (void)QTest::qWaitForWindowExposed(list.get());
            return list->qryDaftar->recordCount();
        };
    };
    // The floor's filter: all of one side, hutang or piutang, with no date range.
    const auto semua = [](NPelunasan j) {
        TFilterHutang f;
        f.jenis = j;
        f.gunakanTanggal = false;
        return f;
    };
    // The reminder's floor uses a due date three days from today, as in its name.
    const QDate batas = QDate::currentDate().addDays(3);
    const QList<TUkur> ukur{
        {QStringLiteral("Data Hutang (all credit purchases)"), daftar(NPelunasan::Hutang),
         [&] { return QList<TSqlText>{SqlDataHutang(semua(NPelunasan::Hutang))}; }},
        {QStringLiteral("Data Piutang (all credit sales)"), daftar(NPelunasan::Piutang),
         [&] { return QList<TSqlText>{SqlDataHutang(semua(NPelunasan::Piutang))}; }},
        {QStringLiteral("Reminder (Lama JT 3)"),
         [] {
             // The form lives on the stack and is destroyed when the lambda returns. Cari and
             // MuatKadaluarsa load its lists before it is shown. The rows reported are the sum of
             // its four datasets.
             TfrmReminderHutangPiutang form;
             form.SetCaller(QStringLiteral("MenuUtama"));
             form.Cari();
             form.MuatKadaluarsa();
             form.resize(1366, 700);
             form.show();
             (void)QTest::qWaitForWindowExposed(&form);
             return form.qryHutang->recordCount() + form.qryPiutang->recordCount() + form.qryStokLimit->recordCount()
                    + form.qryExp->recordCount();
         },
         [&] {
             // Six statements: a total and a list for each side, then the items at their stock
             // limit and the expiring items.
             return QList<TSqlText>{SqlTotalReminder(NPelunasan::Hutang, batas),
                                    SqlTotalReminder(NPelunasan::Piutang, batas),
                                    SqlReminderHutang(NPelunasan::Hutang, batas),
                                    SqlReminderHutang(NPelunasan::Piutang, batas),
                                    SqlStokLimit(SettingDecimal(pgStokLimit)), SqlBarangKadaluarsa()};
         }},
    };
    bool ok = true;
    for (const TUkur &u : ukur) {
        QList<double> nilai, lantai;
        int rows = 0;
        // In each round the floor runs first and the window second. The row count reported is the
        // one from the last round.
        for (int r = 0; r < rounds; ++r) {
            lantai.append(floorOf(u.statements()));
            QElapsedTimer t;
            t.start();
            rows = u.open();
            nilai.append(Ms(t));
        }
        // Only the window's median is held to the limit; the ratio is printed but not checked.
        // With times 900, 1200 and 950 ms the median is 950, so the window passes. The ratio is 0
        // when the floor measured 0 ms.
        const double v = median(nilai), f = median(lantai);
        const bool pass = v <= 1000;
        ok = ok && pass;
        say(QStringLiteral("%1: %2 rows, %3 ms, floor %4 ms, ratio %5, limit 1000 ms %6")
                .arg(u.name)
                .arg(rows)
                .arg(v, 0, 'f', 1)
                .arg(f, 0, 'f', 1)
                .arg(f > 0 ? v / f : 0, 0, 'f', 2)
                .arg(pass ? QStringLiteral("ok") : QStringLiteral("MISSED")));
    }
    // Every window is printed even after one misses its limit, and any miss makes the exit code 1.
    return ok ? 0 : 1;
}

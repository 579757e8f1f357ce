// Saving cash-register sales on the generated shop of bench_stock.
//
//   bench_stock generate                  the shop (20,000 items with layers)
//   bench_penjualanpos run [--saves 200]  5-line sales saved one after the
//                                         other, each beside its own
//                                         statements replayed alone on the
//                                         same connection (then rolled back)
//   bench_penjualanpos load [--seconds 60] [--registers 1,2,4,8] [--hot 200]
//                                         registers as processes of their own,
//                                         each saving continuously on items of
//                                         a shared hot set; every case beside
//                                         one register alone, timed first;
//                                         --nodes 9470,9471,9472 spreads the
//                                         registers over a cluster's nodes
//   bench_penjualanpos worker [--gudang 1] [--pause 0]
//                                         one register (load starts them),
//                                         pausing ms between sales as a
//                                         cashier scans; its server is
//                                         KALVONTE_TEST_DB_PORT
//
// Both add the cashier, customer and term the sales need, and check the
// stock invariants at the end. The server comes from KALVONTE_TEST_DB_*; the
// database is kalvonte_bench unless --database says otherwise.

#include "ArConnection.h"
#include "ArDBError.h"
#include "ArSqlText.h"
#include "BenchSupport.h"
#include "PenjualanPOS.h"
#include "StockInvariants.h"
#include "TypeUnit.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>

namespace {

constexpr int kLines = 5;

double at(QList<double> ms, double p)
{
    if (ms.isEmpty())
        return 0;
    std::sort(ms.begin(), ms.end());
    return ms.at(qMin(ms.size() - 1, qsizetype(p * ms.size())));
}

// The cashier, customer, term and numbering the sales need.
void siapkan(TArConnection &con)
{
    for (const char *sql : {
             "INSERT IGNORE INTO jabatan (id, nama) VALUES (1,'Kasir')",
             "INSERT IGNORE INTO karyawan (idkaryawan, nik, nama, idjabatan) VALUES (1,'K1','Ani',1)",
             "INSERT IGNORE INTO user_level (idlevel, namalevel) VALUES (1,'Administrator')",
             "INSERT IGNORE INTO user (iduser, uname, nama, idkaryawan, pwd, idlevel, aktif) "
             "VALUES (1,'kasir','Kasir',1,MD5(''),1,1)",
             "INSERT IGNORE INTO termin (idtermin, termin, hari, bulan, tahun) VALUES (1,'Tunai',0,0,0)",
             "INSERT IGNORE INTO pelanggan (idpelanggan, noktp, nama, idharga, hitungpoin, totalpoin) "
             "VALUES (1,'Umum','Pelanggan Umum',1,0,0)",
             "INSERT IGNORE INTO stoktaking_tipe (id, tipe) VALUES (2,'Adjusment')"})
        con.exec(QString::fromLatin1(sql));
    InitTempNomor(&con);
}

int itemCount(TArConnection &con)
{
    QSqlQuery q = con.query(TSqlText("SELECT COUNT(*) FROM barang"));
    return q.next() ? q.value(0).toInt() : 0;
}

// Five distinct items of the first `items`, one to three PCS each, paid in cash.
TPenjualanPOS penjualanAcak(QRandomGenerator &random, int items, int gudang = 1)
{
    TPenjualanPOS p;
    p.idgudang = gudang;
    p.idkaryawan = 1;
    p.iduser = 1;
    QStringList kode;
    while (kode.size() < kLines) {
        const QString k = QStringLiteral("B%1").arg(random.bounded(1, items + 1), 7, 10, QChar(u'0'));
        if (kode.contains(k))
            continue;
        kode.append(k);
        TBarisKeranjang b;
        b.kodebarang = k;
        b.nourut = int(kode.size());
        b.namabarang = QStringLiteral("Barang ") + k;
        b.qty = random.bounded(1, 4);
        b.idsatuan = 1;
        b.satuan = QStringLiteral("Pcs");
        b.hargajual = 12345;
        b.hargajualtemp = 12345;
        b.subtotal = b.qty * b.hargajual;
        b.grup = QStringLiteral("Barang");
        p.baris.append(b);
    }
    TPembayaranPOS bayar(p.subtotal());
    bayar.setBayar(bayar.total() + 5000);
    p.bayar = bayar.hasilBayar();
    p.bayar.diterima = true;
    return p;
}

bool invariants(TArConnection &con)
{
    const QStringList faults = CheckStockInvariants(con.database());
    say(faults.isEmpty() ? QStringLiteral("Invariants: hold")
                         : QStringLiteral("Invariants: %1 faults, first: %2").arg(faults.size()).arg(faults.first()));
    return faults.isEmpty();
}

bool run(const QString &database, int saves, int hot)
{
    TArConnection con;
    connectTo(con, database);
    siapkan(con);
    const int items = qMin(hot, itemCount(con));
    QRandomGenerator random(7);
    QList<double> simpan, ulang;
    QList<int> trips;
    QStringList sql;
    QList<qint64> sent;   // ns since the save began, per statement
    QElapsedTimer t;
    con.setBeforeStatement([&](const QString &s) {
        sql.append(s);
        sent.append(t.nsecsElapsed());
    });
    // Where a save's time goes: before the number, taking it, from the
    // number to the COMMIT, the COMMIT.
    QList<double> fase[4];
    QMap<QString, QList<double>> perStatement;
    for (int n = 0; n < saves; ++n) {
        const TPenjualanPOS p = penjualanAcak(random, items);
        sql.clear();
        sent.clear();
        t.start();
        const THasilSimpanPOS h = SimpanPenjualanPOS(p, TOpsiSimpanPOS(), &con);
        const qint64 end = t.nsecsElapsed();
        simpan.append(end / 1e6);
        QStringList statements = sql;
        const qsizetype nomor = sql.indexOf(QRegularExpression(QStringLiteral("SELECT prefix\\b.* FROM tempnomor .*")));
        const qsizetype sisip = sql.indexOf(QRegularExpression(QStringLiteral("INSERT INTO jual .*")));
        const qsizetype commit = sql.lastIndexOf(QStringLiteral("COMMIT"));
        for (qsizetype i = 0; i + 1 < statements.size(); ++i)
            perStatement[QStringLiteral("%1 ").arg(i, 2) + statements.at(i).left(60)
                             .replace(QRegularExpression(QStringLiteral("'.*")), QString())]
                .append((sent.at(i + 1) - sent.at(i)) / 1e6);
        if (nomor > 0 && sisip > nomor && commit > sisip) {
            fase[0].append(sent.at(nomor) / 1e6);
            fase[1].append((sent.at(sisip) - sent.at(nomor)) / 1e6);
            fase[2].append((sent.at(commit) - sent.at(sisip)) / 1e6);
            fase[3].append((end - sent.at(commit)) / 1e6);
        }
        trips.append(int(statements.size()));
        // The same statements alone, under another number, rolled back. The
        // card rows a save numbers before it writes them take the places of
        // the sale's own, which the replay frees first, untimed.
        const QString lain = QStringLiteral("RPL") + h.nonota.right(8);
        qsizetype mulai = 0;
        if (statements.value(0).startsWith(QStringLiteral("START TRANSACTION"))) {
            con.exec(statements.at(0));
            con.exec(SqlFormat("DELETE FROM kartu_stok WHERE kodetransaksi=%1", {SqlStr(h.nonota)}));
            mulai = 1;
        }
        t.restart();
        for (qsizetype i = mulai; i + 1 < statements.size(); ++i)
            con.exec(QString(statements.at(i)).replace(h.nonota, lain));
        con.exec(QStringLiteral("ROLLBACK"));
        ulang.append(t.nsecsElapsed() / 1e6);
    }
    con.setBeforeStatement({});
    if (qEnvironmentVariableIsSet("KALVONTE_BENCH_TRACE")) {
        for (auto it = perStatement.cbegin(); it != perStatement.cend(); ++it)
            say(QStringLiteral("    median %1 ms  %2").arg(at(it.value(), 0.5), 6, 'f', 2).arg(it.key()));
    }
    std::sort(trips.begin(), trips.end());
    const double a = at(simpan, 0.5), b = at(ulang, 0.5);
    say(QStringLiteral("%1 cash-register sales of %2 lines on %3 items (of the shop's %4):")
            .arg(saves).arg(kLines).arg(items).arg(itemCount(con)));
    say(QStringLiteral("  save: median %1 ms, p95 %2 ms").arg(a, 0, 'f', 2).arg(at(simpan, 0.95), 0, 'f', 2));
    say(QStringLiteral("  its statements replayed alone (floor): median %1 ms, p95 %2 ms")
            .arg(b, 0, 'f', 2).arg(at(ulang, 0.95), 0, 'f', 2));
    say(QStringLiteral("  save / floor: %1").arg(a / b, 0, 'f', 2));
    say(QStringLiteral("  where a save goes (medians): reads and locks before the number %1 ms, taking the number "
                       "%2 ms, number to COMMIT (the number's row held) %3 ms, COMMIT %4 ms")
            .arg(at(fase[0], 0.5), 0, 'f', 2).arg(at(fase[1], 0.5), 0, 'f', 2).arg(at(fase[2], 0.5), 0, 'f', 2)
            .arg(at(fase[3], 0.5), 0, 'f', 2));
    say(QStringLiteral("  round trips per save: median %1 (%2..%3), START TRANSACTION and COMMIT included")
            .arg(trips.at(trips.size() / 2)).arg(trips.first()).arg(trips.last()));
    return invariants(con) && a / b <= 1.5;
}

// One register: saves until the time is up and prints three lines:
// "saves retries errors first-error", each save's milliseconds, and the
// numbers of the saved sales.
int worker(const QString &database, double seconds, int hot, int id, int gudang, int pause)
{
    TArConnection con;
    connectTo(con, database);
    const int items = qMin(hot, itemCount(con));
    QRandomGenerator random(1000 + id);
    QElapsedTimer clock;
    clock.start();
    int saves = 0, retries = 0, errors = 0;
    QString first;
    QStringList ms, numbers;
    while (clock.elapsed() < seconds * 1000) {
        const TPenjualanPOS p = penjualanAcak(random, items, gudang);
        QElapsedTimer t;
        t.start();
        try {
            const THasilSimpanPOS h = SimpanPenjualanPOS(p, TOpsiSimpanPOS(), &con);
            retries += h.ulang;
            ++saves;
            numbers.append(h.nonota);
            ms.append(QString::number(t.nsecsElapsed() / 1e6, 'f', 2));
            if (pause > 0)
                QThread::msleep(quint32(random.bounded(pause / 2, pause + pause / 2 + 1)));
        } catch (const std::exception &e) {
            if (errors++ == 0)
                first = QString::fromUtf8(e.what()).simplified();
            // A cashier reads the message before trying again.
            QThread::msleep(200);
        }
    }
    std::fprintf(stdout, "%d %d %d %s\n%s\n%s\n", saves, retries, errors, qPrintable(first.left(200)),
                 qPrintable(ms.join(u',')), qPrintable(numbers.join(u',')));
    return 0;
}

bool load(const QString &database, double seconds, const QList<int> &registers, int hot, const QList<int> &nodes)
{
    TArConnection con;
    connectTo(con, database, nodes.value(0));
    siapkan(con);
    readAfterCluster(con);
    bool ok = true;
    say(QStringLiteral("Registers saving %1-line sales for %2 s each, items from a hot set of %3")
            .arg(kLines).arg(seconds).arg(hot));
    // One register alone is the floor of n: it runs first.
    QList<int> cases = registers;
    cases.removeAll(1);
    cases.prepend(1);
    double oneMedian = 0, oneP99 = 0;
    for (const int n : std::as_const(cases)) {
        QSqlQuery before = con.query(TSqlText("SELECT COUNT(*) FROM jual WHERE dari=1"));
        const int saleBefore = before.next() ? before.value(0).toInt() : 0;
        std::vector<std::unique_ptr<QProcess>> procs;
        for (int i = 0; i < n; ++i) {
            auto p = std::make_unique<QProcess>();
            if (!nodes.isEmpty()) {
                QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
                env.insert(QStringLiteral("KALVONTE_TEST_DB_PORT"), QString::number(nodes.at(i % nodes.size())));
                p->setProcessEnvironment(env);
            }
            p->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("worker"), QStringLiteral("--database"), database, QStringLiteral("--seconds"),
                      QString::number(seconds), QStringLiteral("--hot"), QString::number(hot), QStringLiteral("--id"),
                      QString::number(n * 100 + i)});
            procs.push_back(std::move(p));
        }
        int saves = 0, retries = 0, errors = 0;
        QString first;
        QList<double> ms;
        for (auto &p : procs) {
            p->waitForFinished(int(seconds * 1000) + 120000);
            const QStringList out = QString::fromUtf8(p->readAllStandardOutput()).split(u'\n');
            const QStringList head = out.value(0).split(u' ');
            if (head.size() < 3) {
                ++errors;
                first = QString::fromUtf8(p->readAllStandardError()).left(200);
                continue;
            }
            saves += head.at(0).toInt();
            retries += head.at(1).toInt();
            errors += head.at(2).toInt();
            if (first.isEmpty() && head.size() > 3)
                first = head.mid(3).join(u' ');
            for (const QString &v : out.value(1).split(u',', Qt::SkipEmptyParts))
                ms.append(v.toDouble());
        }
        // Every sale that a register counted is there, posted, with its lines,
        // and no number twice.
        QSqlQuery q = con.query(TSqlText(
            "SELECT COUNT(*), COUNT(DISTINCT nonota), SUM(posting=1), "
            "SUM((SELECT COUNT(*) FROM jualdetail d WHERE d.nonota=j.nonota)=5) FROM jual j WHERE dari=1"));
        q.next();
        const int found = q.value(0).toInt() - saleBefore;
        const bool whole = found == saves && q.value(0).toInt() == q.value(1).toInt()
                           && q.value(0).toInt() == q.value(2).toInt() && q.value(0).toInt() == q.value(3).toInt();
        const double median = at(ms, 0.5);
        const double p99 = at(ms, 0.99);
        say(QStringLiteral("  %1 register%2: %3 sales, %4 sales/s, median %5 ms, p95 %6 ms, p99 %7 ms, retries %8, "
                           "errors %9, %10")
                .arg(n).arg(n == 1 ? QString() : QStringLiteral("s")).arg(saves)
                .arg(saves / seconds, 0, 'f', 1).arg(median, 0, 'f', 1).arg(at(ms, 0.95), 0, 'f', 1)
                .arg(p99, 0, 'f', 1).arg(retries).arg(errors)
                .arg(whole ? QStringLiteral("every sale found whole, numbers unique")
                           : QStringLiteral("%1 sales found for %2 saved").arg(found).arg(saves)));
        if (!first.isEmpty())
            say(QStringLiteral("    first error: ") + first);
        if (n == 1) {
            oneMedian = median;
            oneP99 = p99;
        } else {
            say(QStringLiteral("    beside 1 register (floor): median %1 / %2 ms, ratio %3; p99 %4 / %5 ms, ratio %6")
                    .arg(median, 0, 'f', 1).arg(oneMedian, 0, 'f', 1)
                    .arg(oneMedian > 0 ? median / oneMedian : 0, 0, 'f', 2)
                    .arg(p99, 0, 'f', 1).arg(oneP99, 0, 'f', 1)
                    .arg(oneP99 > 0 ? p99 / oneP99 : 0, 0, 'f', 2));
        }
        // A cluster's retries wait: the time bound holds on one server.
        ok = ok && whole && errors == 0 && (n < 8 || p99 <= 100 || !nodes.isEmpty());
    }
    return invariants(con) && ok;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Cash-register sales on the shop of bench_stock"));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("run or load"));
    const QCommandLineOption database(QStringLiteral("database"), QStringLiteral("Database name"),
                                      QStringLiteral("name"), QStringLiteral("kalvonte_bench"));
    const QCommandLineOption saves(QStringLiteral("saves"), QStringLiteral("Sales to time (run)"), QStringLiteral("n"),
                                   QStringLiteral("200"));
    const QCommandLineOption seconds(QStringLiteral("seconds"), QStringLiteral("Seconds per case (load)"),
                                     QStringLiteral("s"), QStringLiteral("60"));
    const QCommandLineOption registers(QStringLiteral("registers"), QStringLiteral("Cases (load)"),
                                       QStringLiteral("list"), QStringLiteral("1,2,4,8"));
    const QCommandLineOption hot(QStringLiteral("hot"), QStringLiteral("Items the sales draw from"),
                                 QStringLiteral("n"), QStringLiteral("200"));
    const QCommandLineOption id(QStringLiteral("id"), QStringLiteral("Register (worker)"), QStringLiteral("n"),
                                QStringLiteral("0"));
    const QCommandLineOption gudang(QStringLiteral("gudang"), QStringLiteral("Warehouse of the register (worker)"),
                                    QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption nodes(QStringLiteral("nodes"),
                                   QStringLiteral("Ports of a cluster's nodes; register i saves on node i mod their "
                                                  "number (load)"),
                                   QStringLiteral("list"));
    const QCommandLineOption pause(QStringLiteral("pause"), QStringLiteral("About this many ms between sales (worker)"),
                                   QStringLiteral("ms"), QStringLiteral("0"));
    parser.addOptions({database, saves, seconds, registers, hot, id, gudang, nodes, pause});
    parser.process(app);
    const QString command = parser.positionalArguments().value(0);
    try {
        if (command == u"run")
            return run(parser.value(database), qMax(1, parser.value(saves).toInt()),
                       parser.isSet(hot) ? parser.value(hot).toInt() : std::numeric_limits<int>::max())
                       ? 0 : 2;
        if (command == u"worker")
            return worker(parser.value(database), parser.value(seconds).toDouble(), parser.value(hot).toInt(),
                          parser.value(id).toInt(), parser.value(gudang).toInt(),
                          parser.value(pause).toInt());
        if (command == u"load") {
            QList<int> cases;
            for (const QString &c : parser.value(registers).split(u','))
                cases.append(c.toInt());
            return load(parser.value(database), parser.value(seconds).toDouble(), cases, parser.value(hot).toInt(),
                        portList(parser.value(nodes)))
                       ? 0 : 2;
        }
        parser.showHelp(1);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_penjualanpos: %s\n", e.what());
        return 1;
    }
    return 0;
}

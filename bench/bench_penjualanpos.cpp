// Saving cash-register sales on the generated shop of bench_stock.
//
//   bench_stock generate                  the shop (20,000 items with layers)
//   bench_penjualanpos run [--saves 200]  5-line sales saved one after the
//                                         other, each beside the fewest plain
//                                         statements of its effects (what the
//                                         committed sale left, read back, and
//                                         written again under another number
//                                         after the sale is given back) and
//                                         beside its own statements replayed
//                                         alone (then rolled back), on the
//                                         same connection
//     --warm                              each sale saved and given back once
//                                         before it is timed, so that the save
//                                         finds its pages as warm as its
//                                         floors do
//     --batas-stok                        each sale saved with the stock
//                                         limit ("Jual stok nol" off) off and
//                                         on, in turn, each case printed
//                                         beside its own floor
//   bench_penjualanpos load [--seconds 60] [--registers 1,2,4,8] [--hot 200]
//                                         registers as processes of their own,
//                                         each saving continuously on items of
//                                         a shared hot set; every case beside
//                                         one register alone, timed first;
//                                         --nodes 9470,9471,9472 spreads the
//                                         registers over a cluster's nodes
//   bench_penjualanpos worker [--gudang 1] [--pause 0] [--stop-file F]
//                                         one register (load starts them),
//                                         pausing ms between sales as a
//                                         cashier scans, until --seconds
//                                         have passed or file F exists; its
//                                         server is KALVONTE_TEST_DB_PORT
//
// Both add the cashier, customer and term the sales need, and check the
// stock invariants at the end. The server comes from KALVONTE_TEST_DB_*; the
// database is kalvonte_bench unless --database says otherwise.

#include "ArFunctions.h"
#include "ArConnection.h"
#include "ArDBError.h"
#include "ArSqlText.h"
#include "BenchSupport.h"
#include "DataJual.h"
#include "PenjualanPOS.h"
#include "RecordingPrompter.h"
#include "StockInvariants.h"
#include "TypeUnit.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>
#include <stdexcept>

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

// The tables a sale writes rows of its own in, by the column that holds its
// number, in the order the floor writes them.
const QList<std::pair<QString, QString>> kBarisSendiri{
    {QStringLiteral("jual"), QStringLiteral("nonota")},
    {QStringLiteral("jualdetail"), QStringLiteral("nonota")},
    {QStringLiteral("jualstaff"), QStringLiteral("nonota")},
    {QStringLiteral("rewardpoin_penukaran"), QStringLiteral("nonota")},
    {QStringLiteral("kartu_stok"), QStringLiteral("kodetransaksi")},
    {QStringLiteral("barang_hpp_pakai"), QStringLiteral("notranspakai")},
    {QStringLiteral("barang_hpp_minus"), QStringLiteral("notrans")}};

// What a committed sale left, read back: its own rows under its number, and
// the rows of others it may have changed (stock on hand, kept card balances,
// the items' warehouse rows, layers, the customer's points, the numbering)
// as they were after its commit, with where they are.
struct TTinggalan
{
    QList<TBarisTabel> sendiri;
    QList<TBarisTabel> lain;
    QList<TSqlText> letak;
};

const TBarisTabel &barisDari(const QList<TBarisTabel> &list, const QString &table)
{
    for (const TBarisTabel &b : list) {
        if (b.table == table)
            return b;
    }
    throw std::logic_error("no such table read");
}

// The rows of `b` by the values of their columns `kunci`; FALSE without rows.
TSqlText letakKunci(const TBarisTabel &b, const QStringList &kunci)
{
    QList<TSqlText> names;
    QList<qsizetype> kolom;
    for (const QString &k : kunci) {
        names.append(SqlName(k));
        kolom.append(b.columns.indexOf(k));
    }
    QList<QList<TSqlText>> rows;
    for (const QVariantList &row : b.rows) {
        QList<TSqlText> values;
        for (const qsizetype i : std::as_const(kolom))
            values.append(SqlValue(row.value(i)));
        rows.append(values);
    }
    return rows.isEmpty() ? TSqlText("FALSE") : SqlKunciIn(names, rows);
}

TTinggalan bacaTinggalan(TArConnection &con, const QString &nonota)
{
    TTinggalan t;
    for (const auto &[table, kolom] : kBarisSendiri)
        t.sendiri.append(BacaBaris(con, table, SqlFormat("%1=%2", {SqlName(kolom), SqlStr(nonota)})));
    const TBarisTabel &kartu = barisDari(t.sendiri, QStringLiteral("kartu_stok"));
    const TSqlText barangGudang = letakKunci(kartu, {QStringLiteral("kodebarang"), QStringLiteral("idgudang")});
    const QList<std::pair<QString, TSqlText>> lain{
        {QStringLiteral("stokakhir"), barangGudang},
        {QStringLiteral("kartu_stok_saldo"), barangGudang},
        {QStringLiteral("barang_stok"), barangGudang},
        {QStringLiteral("barang_hpp"),
         letakKunci(barisDari(t.sendiri, QStringLiteral("barang_hpp_pakai")),
                    {QStringLiteral("notrans"), QStringLiteral("kodebarang"), QStringLiteral("idgudang")})},
        {QStringLiteral("pelanggan"),
         letakKunci(barisDari(t.sendiri, QStringLiteral("jual")), {QStringLiteral("idpelanggan")})},
        {QStringLiteral("tempnomor"), TSqlText("TRUE")}};
    for (const auto &[table, letak] : lain) {
        t.lain.append(BacaBaris(con, table, letak));
        t.letak.append(letak);
    }
    return t;
}

// The fewest plain statements of what the sale left, under `ke`, on the
// shop as it is now (the sale given back): one INSERT per table of its own
// rows, and one INSERT ... ON DUPLICATE KEY UPDATE per table of the rows of
// others that differ from what they are now.
QList<TSqlText> lantaiJual(TArConnection &con, const TTinggalan &t, const QString &dari, const QString &ke)
{
    QList<TSqlText> sql{TSqlText("START TRANSACTION")};
    for (const TBarisTabel &b : t.sendiri) {
        if (!b.rows.isEmpty())
            sql.append(InsertBaris(b, dari, ke));
    }
    for (qsizetype i = 0; i < t.lain.size(); ++i) {
        const TBarisTabel kini = BacaBaris(con, t.lain.at(i).table, t.letak.at(i));
        TBarisTabel ubah = t.lain.at(i);
        ubah.rows.removeIf([&](const QVariantList &row) { return kini.rows.contains(row); });
        if (!ubah.rows.isEmpty())
            sql.append(InsertBaris(ubah, dari, ke, TimpaBaris(ubah)));
    }
    sql.append(TSqlText("COMMIT"));
    return sql;
}

// What the sale under `nonota` left in the tables of `t`, its number
// written as "#".
QStringList jejakJual(TArConnection &con, const TTinggalan &t, const QString &nonota)
{
    const auto urut = [](const TBarisTabel &b) {
        QList<TSqlText> kolom;
        for (qsizetype i = 1; i <= b.columns.size(); ++i)
            kolom.append(SqlInt(int(i)));
        return SqlJoin(kolom, ",");
    };
    QList<TSqlText> queries;
    for (qsizetype i = 0; i < t.sendiri.size(); ++i)
        queries.append(SqlFormat("SELECT * FROM %1 WHERE %2=%3 ORDER BY %4",
                                 {SqlName(kBarisSendiri.at(i).first), SqlName(kBarisSendiri.at(i).second),
                                  SqlStr(nonota), urut(t.sendiri.at(i))}));
    for (qsizetype i = 0; i < t.lain.size(); ++i)
        queries.append(SqlFormat("SELECT * FROM %1 WHERE %2 ORDER BY %3",
                                 {SqlName(t.lain.at(i).table), t.letak.at(i), urut(t.lain.at(i))}));
    return JejakBaris(con, queries, nonota);
}

// A sale given back as the program does: unposted, then deleted.
void kembalikan(TArConnection &con, const QString &nonota)
{
    UnpostJual(nonota, &con);
    HapusJual(nonota, &con);
}

// A statement's kind for the per-statement medians: its head, without values.
QString jenisStatement(const QString &sql)
{
    static const QRegularExpression nilai(QStringLiteral("'.*"));
    return sql.left(60).replace(nilai, QString()).trimmed();
}

// One case's figures over the run's sales.
struct TKasusRun
{
    QString nama;             // empty: the only case
    TOpsiSimpanPOS opsi;
    QList<double> simpan, lantai, ulang, cpuSimpan, cpuLantai;
    QList<int> trips, lantaiTrips, ulangTrips;
    int differs = 0;          // floors that did not leave what their save left
    // Where a save's time goes: before the number, taking it, from the
    // number to the COMMIT, the COMMIT.
    QList<double> fase[4];
    // Per statement, in the order first met: the save's, the floor's.
    QStringList urutan[2];
    QHash<QString, QList<double>> perStatement[2];
};

bool run(const QString &database, int saves, int hot, bool warm, bool batasStok)
{
    TArConnection con;
    connectTo(con, database);
    siapkan(con);
    const int items = qMin(hot, itemCount(con));
    QRandomGenerator random(7);
    // With the stock limit, each sale is saved with it off and on, in turn.
    QList<TKasusRun> kasus(batasStok ? 2 : 1);
    if (batasStok) {
        kasus[0].nama = QStringLiteral("stock limit off");
        kasus[1].nama = QStringLiteral("stock limit on");
        kasus[1].opsi.batasStok = true;
    }
    QStringList sql;
    QList<qint64> sent;   // ns since the save began, per statement
    QElapsedTimer t;
    con.setBeforeStatement([&](const QString &s) {
        sql.append(s);
        sent.append(t.nsecsElapsed());
    });
    // The day's sales so far: each timed one is given back, and the number
    // is taken as on a working day, after the register's last sale.
    QRandomGenerator hariIni(8);
    const QString notaHariIni = SimpanPenjualanPOS(penjualanAcak(hariIni, items), TOpsiSimpanPOS(), &con).nonota;
    const auto ukur = [&](TKasusRun &k, const TPenjualanPOS &p) {
        const auto catat = [&](int i, const QString &kind, double ms) {
            if (!k.perStatement[i].contains(kind))
                k.urutan[i].append(kind);
            k.perStatement[i][kind].append(ms);
        };
        if (warm)
            kembalikan(con, SimpanPenjualanPOS(p, k.opsi, &con).nonota);
        sql.clear();
        sent.clear();
        const qint64 rt = con.roundTrips();
        const double cpu = CpuMs();
        t.start();
        const THasilSimpanPOS h = SimpanPenjualanPOS(p, k.opsi, &con);
        const qint64 rtSave = con.roundTrips() - rt;
        const qint64 end = t.nsecsElapsed();
        k.cpuSimpan.append(CpuMs() - cpu);
        k.simpan.append(end / 1e6);
        const QStringList statements = sql;
        const QList<qint64> waktu = sent;
        // The number is taken with the writes held back before it.
        const qsizetype nomor = statements.indexOf(QRegularExpression(
            QStringLiteral("(BEGIN NOT ATOMIC\\s.*)?SELECT prefix\\b.* FROM tempnomor .*"),
            QRegularExpression::DotMatchesEverythingOption));
        // The header goes with the writes held back after it.
        const qsizetype sisip = statements.indexOf(QRegularExpression(
            QStringLiteral("(BEGIN NOT ATOMIC\\s+)?INSERT INTO jual .*"), QRegularExpression::DotMatchesEverythingOption));
        // The COMMIT, alone or at the end of the writes held back.
        qsizetype commit = statements.size() - 1;
        while (commit >= 0 && !TArConnection::endsWithCommit(statements.at(commit)))
            --commit;
        for (qsizetype i = 0; i < statements.size(); ++i)
            catat(0, jenisStatement(statements.at(i)), (waktu.value(i + 1, end) - waktu.at(i)) / 1e6);
        if (nomor > 0 && sisip > nomor && commit >= sisip) {
            k.fase[0].append(waktu.at(nomor) / 1e6);
            k.fase[1].append((waktu.at(sisip) - waktu.at(nomor)) / 1e6);
            // Sent with the writes, the COMMIT counts with them.
            const qint64 selesai = commit > sisip ? waktu.at(commit) : end;
            k.fase[2].append((selesai - waktu.at(sisip)) / 1e6);
            k.fase[3].append((end - selesai) / 1e6);
        }
        k.trips.append(int(rtSave));
        // The same statements alone, under another number, rolled back. The
        // card rows a save numbers before it writes them take the places of
        // the sale's own, which the replay frees first, untimed.
        const QString lain = QStringLiteral("RPL") + h.nonota.right(8);
        qsizetype mulai = 0;
        if (statements.value(0).startsWith(QStringLiteral("START TRANSACTION"))) {
            con.exec(TSqlText::Raw(statements.at(0)));
            con.exec(SqlFormat("DELETE FROM kartu_stok WHERE kodetransaksi=%1", {SqlStr(h.nonota)}));
            mulai = 1;
        }
        t.restart();
        for (qsizetype i = mulai; i < statements.size(); ++i) {
            if (statements.at(i) != u"COMMIT")
                con.exec(TSqlText::Raw(TanpaCommit(statements.at(i)).replace(h.nonota, lain)));
        }
        con.exec(TSqlText("ROLLBACK"));
        k.ulang.append(t.nsecsElapsed() / 1e6);
        k.ulangTrips.append(int(statements.size() - mulai));

        // What the sale left, written again as the fewest statements under
        // a third number once the sale is given back; then that one given
        // back as well.
        const TTinggalan tinggalan = bacaTinggalan(con, h.nonota);
        const QStringList jejak = jejakJual(con, tinggalan, h.nonota);
        kembalikan(con, h.nonota);
        const QString ketiga = QStringLiteral("LNT") + h.nonota.right(8);
        const QList<TSqlText> tulis = lantaiJual(con, tinggalan, h.nonota, ketiga);
        QElapsedTimer satu;
        const double cpuL = CpuMs();
        t.restart();
        for (const TSqlText &s : tulis) {
            satu.start();
            con.exec(s);
            catat(1, jenisStatement(s.text()), satu.nsecsElapsed() / 1e6);
        }
        k.lantai.append(t.nsecsElapsed() / 1e6);
        k.cpuLantai.append(CpuMs() - cpuL);
        k.lantaiTrips.append(int(tulis.size()));
        if (jejakJual(con, tinggalan, ketiga) != jejak)
            ++k.differs;
        kembalikan(con, ketiga);
    };
    for (int n = 0; n < saves; ++n) {
        const TPenjualanPOS p = penjualanAcak(random, items);
        // The cases take turns at going first.
        for (qsizetype i = 0; i < kasus.size(); ++i)
            ukur(kasus[(n + i) % kasus.size()], p);
    }
    con.setBeforeStatement({});
    // Given back too, so that runs after this one sell from the same stock
    // (with the stock limit on, a drained item would refuse the sale).
    kembalikan(con, notaHariIni);
    const auto sebaran = [](QList<int> v) {
        std::sort(v.begin(), v.end());
        return QStringLiteral("median %1 (%2..%3)").arg(v.at(v.size() / 2)).arg(v.first()).arg(v.last());
    };
    bool ok = true;
    for (const TKasusRun &k : std::as_const(kasus)) {
        if (qEnvironmentVariableIsSet("KALVONTE_BENCH_TRACE")) {
            const QString judul[2] = {QStringLiteral("  the save's statements (medians, to the next statement):"),
                                      QStringLiteral("  the fewest statements' (medians):")};
            for (int i = 0; i < 2; ++i) {
                say(judul[i]);
                for (const QString &kind : std::as_const(k.urutan[i]))
                    say(QStringLiteral("    %1 ms  %2 (%3x)")
                            .arg(at(k.perStatement[i].value(kind), 0.5), 6, 'f', 2).arg(kind)
                            .arg(k.perStatement[i].value(kind).size()));
            }
        }
        const double a = at(k.simpan, 0.5), f = at(k.lantai, 0.5), b = at(k.ulang, 0.5);
        say(QStringLiteral("%1 cash-register sales of %2 lines on %3 items (of the shop's %4)%5%6:")
                .arg(saves).arg(kLines).arg(items).arg(itemCount(con))
                .arg(warm ? QStringLiteral(", each saved and given back once before") : QString())
                .arg(k.nama.isEmpty() ? QString() : QStringLiteral(", ") + k.nama));
        say(QStringLiteral("  save: median %1 ms, p95 %2 ms").arg(a, 0, 'f', 2).arg(at(k.simpan, 0.95), 0, 'f', 2));
        say(QStringLiteral("  the fewest statements of its effects (floor): median %1 ms, p95 %2 ms")
                .arg(f, 0, 'f', 2).arg(at(k.lantai, 0.95), 0, 'f', 2));
        say(QStringLiteral("  its statements replayed alone: median %1 ms, p95 %2 ms")
                .arg(b, 0, 'f', 2).arg(at(k.ulang, 0.95), 0, 'f', 2));
        say(QStringLiteral("  save / fewest statements of its effects: %1 (p95 %2)")
                .arg(a / f, 0, 'f', 2).arg(at(k.simpan, 0.95) / at(k.lantai, 0.95), 0, 'f', 2));
        say(QStringLiteral("  this program's CPU, the kernel's part included (medians): save %1 ms, fewest statements %2 ms")
                .arg(at(k.cpuSimpan, 0.5), 0, 'f', 2).arg(at(k.cpuLantai, 0.5), 0, 'f', 2));
        say(QStringLiteral("  save / its statements replayed: %1 (p95 %2)")
                .arg(a / b, 0, 'f', 2).arg(at(k.simpan, 0.95) / at(k.ulang, 0.95), 0, 'f', 2));
        say(QStringLiteral("  floors that did not leave what their save left: %1 of %2").arg(k.differs).arg(saves));
        say(QStringLiteral("  where a save goes (medians): reads and locks before the number %1 ms, held writes and taking the number "
                           "%2 ms, number to COMMIT (the number's row held) %3 ms, COMMIT %4 ms")
                .arg(at(k.fase[0], 0.5), 0, 'f', 2).arg(at(k.fase[1], 0.5), 0, 'f', 2).arg(at(k.fase[2], 0.5), 0, 'f', 2)
                .arg(at(k.fase[3], 0.5), 0, 'f', 2));
        say(QStringLiteral("  round trips, START TRANSACTION and COMMIT included: save %1; fewest statements %2; "
                           "replayed %3")
                .arg(sebaran(k.trips), sebaran(k.lantaiTrips), sebaran(k.ulangTrips)));
        ok = ok && k.differs == 0 && a / f <= 1.5;
    }
    return invariants(con) && ok;
}

// One register: saves until the time is up and prints four lines:
// "saves retries errors first-error", each save's milliseconds, the
// numbers of the saved sales, and the messages its cashier was shown, in
// order, each once where it repeats the one before (" | " between them,
// "/" for a line break).
int worker(const QString &database, double seconds, int hot, int id, int gudang, int pause, const QString &stopFile)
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
    RecordingPrompter cashier;
    while (clock.elapsed() < seconds * 1000 && (stopFile.isEmpty() || !QFile::exists(stopFile))) {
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
            ShowDBError(nullptr, e);
            // A cashier reads the message before trying again.
            QThread::msleep(200);
        }
    }
    QStringList shown;
    for (QString text : cashier.texts()) {
        text.replace(QStringLiteral("\r\n"), QStringLiteral("/"));
        if (shown.isEmpty() || shown.last() != text)
            shown.append(text);
    }
    std::fprintf(stdout, "%d %d %d %s\n%s\n%s\n%s\n", saves, retries, errors, qPrintable(first.left(200)),
                 qPrintable(ms.join(u',')), qPrintable(numbers.join(u',')), qPrintable(shown.join(QStringLiteral(" | "))));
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
    ReadLocalTimeZoneOnce(); // as the program does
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
    const QCommandLineOption warm(QStringLiteral("warm"),
                                  QStringLiteral("Each sale saved and given back once before it is timed (run)"));
    const QCommandLineOption batasStok(QStringLiteral("batas-stok"),
                                       QStringLiteral("Each sale also saved with the stock limit on (run)"));
    const QCommandLineOption stopFile(QStringLiteral("stop-file"),
                                      QStringLiteral("Stop once this file exists (worker)"), QStringLiteral("file"));
    parser.addOptions({database, saves, seconds, registers, hot, id, gudang, nodes, pause, warm, batasStok, stopFile});
    parser.process(app);
    const QString command = parser.positionalArguments().value(0);
    try {
        if (command == u"run")
            return run(parser.value(database), qMax(1, parser.value(saves).toInt()),
                       parser.isSet(hot) ? parser.value(hot).toInt() : std::numeric_limits<int>::max(),
                       parser.isSet(warm), parser.isSet(batasStok))
                       ? 0 : 2;
        if (command == u"worker")
            return worker(parser.value(database), parser.value(seconds).toDouble(), parser.value(hot).toInt(),
                          parser.value(id).toInt(), parser.value(gudang).toInt(),
                          parser.value(pause).toInt(), parser.value(stopFile));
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

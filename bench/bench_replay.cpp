// The cost replay over a generated year of one shop.
//
//   bench_replay [--scale S] [--database NAME]
//
// Generates a year of posted documents (at scale 1: 20,000 items in 3
// warehouses, 100,000 sales of 5 lines, 3,650 purchases of 20 lines, 1,000
// adjustments of 5 lines, 500 transfers of 5 lines; a smaller scale shrinks
// items and documents alike), builds their cost layers, slices, shortfalls,
// line costs and stock on hand with a first replay of the whole year (the
// documents are written as rows, so this replay stands in for their
// postings), then times:
//   - replaying the whole year, and half the year (July to December);
//   - the floor: per outgoing document in the replay's order its lines read
//     and its slices written again as one statement each, on one
//     connection in one transaction (rolled back);
// and prints each figure with the ratios. After each replay the cost tables,
// line costs and stock on hand must be unchanged (table checksums) and the
// stock invariants must hold; otherwise it fails. The server comes from
// KALVONTE_TEST_DB_HOST/PORT/USER/PASSWORD, as for the tests.

#include "ArFunctions.h"
#include "ArConnection.h"
#include "BenchSupport.h"
#include "TahunToko.h"
#include "ArDBError.h"
#include "ArSqlText.h"
#include "ArTransaction.h"
#include "PenyesuaianHargaPokok.h"
#include "StockInvariants.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <cstdio>

namespace {

QString checksums(TArConnection &con)
{
    QStringList sums;
    QSqlQuery q = con.query(TSqlText("CHECKSUM TABLE barang_hpp, barang_hpp_pakai, barang_hpp_minus, stokakhir, jualdetail"));
    while (q.next())
        sums.append(q.value(0).toString() + u'=' + q.value(1).toString());
    return sums.join(u' ');
}

// Stock and its value per item and warehouse, as one figure each.
QString nilaiStok(TArConnection &con)
{
    QSqlQuery q = con.query(TSqlText(
        "SELECT COUNT(*), SUM(s), SUM(v), BIT_XOR(CRC32(CONCAT_WS('|',kodebarang,idgudang,s,v))) FROM ("
        "SELECT kodebarang, idgudang, SUM(qtybrg-qtypakai-qtypakaidulu) s, SUM((qtybrg-qtypakai-qtypakaidulu)*hpp) v "
        "FROM barang_hpp WHERE habis=0 GROUP BY kodebarang, idgudang) x"));
    q.next();
    return QStringLiteral("%1 places, stock %2, value %3, digest %4")
        .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString());
}

double replay(TArConnection &con, const QDate &dari, const QDate &sampai)
{
    QElapsedTimer timer;
    timer.start();
    int lastDay = 0;
    PenyesuaianHargaPokok(dari, sampai, mhFIFO, [&](const TProgresHargaPokok &p) {
        if (p.hari % 30 == 0 && p.hari != lastDay && p.dokumen == 0) {
            lastDay = p.hari;
            say(QStringLiteral("    day %1 of %2, %3 s").arg(p.hari).arg(p.jumlahHari).arg(timer.elapsed() / 1000.0, 0, 'f', 1));
        }
    }, &con);
    return timer.elapsed() / 1000.0;
}

// The fewest statements that redo what the replay does per outgoing
// document: read its lines, write its slices (copied) again.
double lantai(TArConnection &con, const QDate &dari, const QDate &sampai)
{
    QStringList documents;
    QSqlQuery q = con.query(SqlFormat(
        "SELECT nomor FROM (SELECT nonota nomor, tanggal, 2 urut FROM jual WHERE tanggal >= %1 AND tanggal < %2 + INTERVAL 1 DAY "
        "UNION ALL SELECT nomutasistok, tanggal, 1 FROM mutasistok WHERE tanggal BETWEEN %1 AND %2 "
        "UNION ALL SELECT nostoktaking, tanggal, 0 FROM stoktaking WHERE tanggal BETWEEN %1 AND %2) x "
        "ORDER BY DATE(tanggal), urut, tanggal, nomor", {SqlDate(dari), SqlDate(sampai)}));
    while (q.next())
        documents.append(q.value(0).toString());
    con.exec(TSqlText("CREATE TEMPORARY TABLE lantai_pakai LIKE barang_hpp_pakai"));
    QElapsedTimer timer;
    timer.start();
    TArTransaction transaction(&con);
    for (const QString &no : documents) {
        QSqlQuery lines = con.query(SqlFormat("SELECT kodebarang, qty, idsatuan FROM jualdetail WHERE nonota=%1 "
                                              "UNION ALL SELECT kodebarang, qty, idsatuan FROM mutasistok_detail WHERE nomutasistok=%1 "
                                              "UNION ALL SELECT kodebarang, qty, idsatuan FROM stoktaking_detail WHERE nostoktaking=%1",
                                              {SqlStr(no)}));
        while (lines.next()) {
        }
        con.exec(SqlFormat("INSERT INTO lantai_pakai SELECT * FROM barang_hpp_pakai WHERE notranspakai=%1", {SqlStr(no)}));
    }
    const double seconds = timer.elapsed() / 1000.0;
    say(QStringLiteral("  floor: %1 documents").arg(documents.size()));
    return seconds;
}

bool check(TArConnection &con, const QString &sums, const QString &stock, const QString &when)
{
    bool ok = true;
    if (checksums(con) != sums) {
        say(QStringLiteral("  %1: the cost tables changed").arg(when));
        ok = false;
    }
    if (nilaiStok(con) != stock) {
        say(QStringLiteral("  %1: stock or value changed: %2").arg(when, nilaiStok(con)));
        ok = false;
    }
    const QStringList faults = CheckStockInvariants(con.database());
    if (!faults.isEmpty()) {
        say(QStringLiteral("  %1: %2 invariant faults, first: %3").arg(when).arg(faults.size()).arg(faults.first()));
        ok = false;
    }
    if (ok)
        say(QStringLiteral("  %1: tables, stock and value unchanged, invariants hold").arg(when));
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    ReadLocalTimeZoneOnce(); // as the program does
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Cost replay over a generated year"));
    parser.addHelpOption();
    const QCommandLineOption database(QStringLiteral("database"), QStringLiteral("Database name"),
                                      QStringLiteral("name"), QStringLiteral("kalvonte_bench_replay"));
    const QCommandLineOption scale(QStringLiteral("scale"), QStringLiteral("Share of the full year's items and documents"),
                                   QStringLiteral("s"), QStringLiteral("1"));
    parser.addOptions({database, scale});
    parser.process(app);
    const double s = qBound(0.001, parser.value(scale).toDouble(), 1.0);
    const TSkala skala = SkalaTahun(s);
    try {
        TArConnection con;
        generate(con, parser.value(database), skala);
        say(QStringLiteral("First replay of the year (builds the layers the postings would have)"));
        const double build = replay(con, kAwal, kAkhir);
        say(QStringLiteral("  %1 s; %2").arg(build, 0, 'f', 1).arg(nilaiStok(con)));
        const QStringList faults = CheckStockInvariants(con.database());
        if (!faults.isEmpty()) {
            say(QStringLiteral("  %1 invariant faults, first: %2").arg(faults.size()).arg(faults.first()));
            return 2;
        }
        const QString sums = checksums(con);
        const QString stock = nilaiStok(con);

        say(QStringLiteral("Replay of the whole year"));
        const double year = replay(con, kAwal, kAkhir);
        bool ok = check(con, sums, stock, QStringLiteral("after the year"));
        say(QStringLiteral("Replay of half the year (July to December)"));
        const double half = replay(con, QDate(2025, 7, 1), kAkhir);
        ok = check(con, sums, stock, QStringLiteral("after half the year")) && ok;
        say(QStringLiteral("Floor of the year"));
        const double floor = lantai(con, kAwal, kAkhir);

        say(QStringLiteral("Scale %1: year %2 s, half year %3 s, ratio year/half %4 (at most 2.2); floor %5 s, "
                           "ratio year/floor %6")
                .arg(s).arg(year, 0, 'f', 1).arg(half, 0, 'f', 1).arg(year / half, 0, 'f', 2)
                .arg(floor, 0, 'f', 1).arg(year / floor, 0, 'f', 1));
        return ok ? 0 : 2;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_replay: %s\n", e.what());
        return 1;
    }
}

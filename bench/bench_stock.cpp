// Taking from cost layers and giving back, on a generated shop.
//
//   bench_stock generate     builds the shop in its own database (drops it
//                            first) and checks the stock invariants on it
//   bench_stock run          times saving (posting) and unposting 5-line
//                            sales on one connection, the saving beside the
//                            same effects written as the fewest plain
//                            statements and beside its own statements
//                            replayed alone, the unposting beside its
//                            writing statements replayed alone
//   bench_stock trace        where a save's time goes, statement by statement
//                            (trace-unposting: an unposting's)
//   bench_stock concurrency  saves 5-line sales on 1, 2, 4 and 8 connections
//                            at once, on distinct and on shared items, each
//                            case beside the one connection's
//   bench_stock documents    8 writers (--connections 8) save purchases,
//                            transfers and stock adjustments at full speed,
//                            in turn, on the first --hot items, for
//                            --seconds; with --nodes a shop per node, writer
//                            i on node i mod their number and its shop's
//                            warehouse (shop k: warehouse k+1, transfers to
//                            k+4); every writer's first save starts with
//                            the others'. Sets the number series up itself.
//                            Prints per kind of document the saves, retries
//                            (and those a deadlock caused), failures,
//                            slowest and mean save beside the mean of one
//                            writer alone first (the floor), and the
//                            deadlocks the server counted; fails on any
//                            failure or a number given twice
//     --nodes 9470,9471,9472 on a cluster's nodes, connection i on node
//                            i mod their number (generate: on the first)
//     --beside-server        with --nodes: each case also on the test
//                            server first, the cluster's figures beside it
//                            (generate: on both)
//     --connections 1,2,4,8  --items-kind shared|distinct|both
//     --layers 20            generate: layers per item (3: nearly empty cards)
//     --open-layers 1000     generate: the first --hot items also get this
//                            many open layers in each warehouse, of 5 to 24
//                            pieces each, after their others (an item bought
//                            often and sold slowly); run --hot 200 then
//                            sells those items only
//     --card-routine         run: the stock card through the server's
//                            routine, as before the posting wrote its rows
//     --warm                 run: each sale saved and given back once under
//                            another number before it is timed, so that the
//                            save finds its pages as warm as its floor does
//     --stored               each sale written, then posted, as a stock
//                            document is saved (without it: as the invoice
//                            window saves a sale, posted as it is written)
//
// run and concurrency check the invariants again afterwards and fail when
// they do not hold. The server comes from KALVONTE_TEST_DB_HOST/PORT/USER/
// PASSWORD, as for the tests; the database is kalvonte_bench unless
// --database says otherwise.

#include "ArConnection.h"
#include "BenchSupport.h"
#include "ArDBError.h"
#include "ArFunctions.h"
#include "ArSqlText.h"
#include "ArTransaction.h"
#include "MutasiStok.h"
#include "Pembelian.h"
#include "PenyesuaianStok.h"
#include "PostingStok.h"
#include "StockInvariants.h"
#include "StokBarang.h"
#include "TypeUnit.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QThread>


#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr int kWarehouses = 3;
constexpr int kLayersPerItem = 20; // spread over the item's warehouses, unless --layers says otherwise
constexpr int kSlicePieces = 10;   // a past sale took at most this from a layer
constexpr int kLines = 5;

int itemCount(TArConnection &con)
{
    QSqlQuery q = con.query(TSqlText("SELECT COUNT(*) FROM barang"));
    return q.next() ? q.value(0).toInt() : 0;
}

// Checks the invariants, prints the outcome and returns whether they hold.
bool checkInvariants(TArConnection &con, const QString &when)
{
    QElapsedTimer timer;
    timer.start();
    const QStringList faults = CheckStockInvariants(con.database());
    const QString took = QStringLiteral(" (%1 s)").arg(timer.elapsed() / 1000.0, 0, 'f', 1);
    if (faults.isEmpty()) {
        say(QStringLiteral("Invariants %1: hold").arg(when) + took);
        return true;
    }
    say(QStringLiteral("Invariants %1: %2 faults").arg(when).arg(faults.size()) + took);
    for (int i = 0; i < qMin(10, int(faults.size())); ++i)
        say(QStringLiteral("  ") + faults.at(i));
    return false;
}

// The shop: every item in every warehouse has kLayersPerItem/kWarehouses (--layers)
// layers `daysApart` days apart (30: about seven months; 52: a year), all used up but the newest, which is half used. What
// the layers gave is in slices of past sales, at most kSlicePieces each. A
// third of the pairs had a sale before their first layer whose shortfall
// that layer settled. The stock card holds each layer's arrival, what its
// sales took and the settled sale; stock on hand is the rest of the open
// layers. So the invariants hold before any run.
void generate(const QString &database, int items, int daysApart, int layersPerItem, int port)
{
    TArConnection con;
    if (port > 0)
        qputenv("KALVONTE_TEST_DB_PORT", QByteArray::number(port));
    const QString error = createSchema(con, database);
    if (!error.isEmpty())
        throw EArError(error);
    const int pairs = items * kWarehouses;
    const int layers = items * layersPerItem;
    say(QStringLiteral("Generating %1 items, %2 warehouses, %3 layers in %4")
            .arg(items).arg(kWarehouses).arg(layers).arg(database));

    con.exec(TSqlText("SET SESSION foreign_key_checks=0, unique_checks=0"));
    con.exec(TSqlText("INSERT INTO gudang (idgudang, asalgudang) VALUES (1,'Etalase'),(2,'Gudang Stok'),(3,'Cabang')"));
    con.exec(TSqlText("INSERT INTO satuan (idsatuan, kode, satuan) VALUES (1,'PCS','Pcs'),(2,'BOX','Box')"));
    con.exec(TSqlText("INSERT INTO jenistransaksi (id, jenistransaksi) SELECT seq, CONCAT('Jenis ',seq) FROM seq_1_to_10"));
    const TSqlText n = SqlInt(items);
    step(con, QStringLiteral("items"), SqlFormat(
        "INSERT INTO barang (kodebarang, kode, nama, grup, idsatuan, hargapokok, multisatuan) "
        "SELECT CONCAT('B',LPAD(seq,7,'0')), CONCAT('K',LPAD(seq,7,'0')), CONCAT('Barang ',seq), 'Barang', 1, "
        "1000+MOD(seq,5000), MOD(seq,4)=0 FROM seq_1_to_%1", {n}));
    step(con, QStringLiteral("unit conversions"), TSqlText(
        "INSERT INTO barang_satuan (kodebarang, jumlahkonv, idsatuan_konv, jumlahasli, idsatuan_asli) "
        "SELECT kodebarang, 1, 2, 12, 1 FROM barang WHERE multisatuan=1"));
    step(con, QStringLiteral("items in warehouses"), TSqlText(
        "INSERT INTO barang_stok (kodebarang, idgudang) SELECT b.kodebarang, g.idgudang FROM barang b, gudang g"));

    // Layer seq belongs to pair p = (seq-1) mod pairs (item p mod items,
    // warehouse p div items) and is its k-th layer. `dulu` is what the first
    // layer of every third pair settled.
    step(con, QStringLiteral("layers"), SqlFormat(
        "INSERT INTO barang_hpp (notrans, kodebarang, tanggal, qtybrg, qtypakai, qtypakaidulu, hpp, habis, tglhabis, "
        "idgudang) "
        "SELECT CONCAT('BL',LPAD(seq,8,'0')), CONCAT('B',LPAD(MOD(p,%1)+1,7,'0')), tanggal, q, "
        "IF(k < last-1, q-dulu, (q-dulu) DIV 2), dulu, 900+MOD(seq,4000), k < last-1, "
        "IF(k < last-1, tanggal + INTERVAL 20 DAY, NULL), p DIV %1 + 1 "
        "FROM (SELECT seq, p, k, 10+MOD(seq,40) q, IF(p < %4, %3+1, %3) last, "
        "             IF(k=0 AND MOD(p,3)=0, 1+MOD(p,5), 0) dulu, "
        "             '2023-01-01' + INTERVAL k*%6 + MOD(p,%6-2) DAY tanggal "
        "      FROM (SELECT seq, MOD(seq-1,%2) p, (seq-1) DIV %2 k FROM seq_1_to_%5) s) t",
        {n, SqlInt(pairs), SqlInt(layers / pairs), SqlInt(layers % pairs), SqlInt(layers), SqlInt(daysApart)}));
    // Each sale took up to kLines slices, in layer order.
    step(con, QStringLiteral("slices"), SqlFormat(
        "INSERT INTO barang_hpp_pakai (notranspakai, kodebarang, nourut, tanggal, notrans, jenistransaksi, qtypakai, "
        "idgudang, tglbrgmasuk) "
        "SELECT CONCAT('JL',LPAD((rn-1) DIV %2 + 1,8,'0')), kodebarang, MOD(rn-1,%2)+1, tanggal + INTERVAL 5 DAY, "
        "notrans, 1, qty, idgudang, tanggal "
        "FROM (SELECT h.kodebarang, h.idgudang, h.notrans, h.tanggal, LEAST(%1, h.qtypakai-(s.seq-1)*%1) qty, "
        "             ROW_NUMBER() OVER (ORDER BY h.notrans, s.seq) rn "
        "      FROM barang_hpp h JOIN seq_1_to_10 s ON (s.seq-1)*%1 < h.qtypakai) t",
        {SqlInt(kSlicePieces), SqlInt(kLines)}));
    step(con, QStringLiteral("settled shortfalls"), SqlFormat(
        "INSERT INTO barang_hpp_minus (notrans, kodebarang, tanggal, qtypakai, hpp, idgudang, disesuaikan, "
        "tgldisesuaikan, qtydisesuaikan) "
        "SELECT CONCAT('JP',LPAD(h.seq,8,'0')), l.kodebarang, l.tanggal - INTERVAL 10 DAY, l.qtypakaidulu, 1000, "
        "l.idgudang, 1, l.tanggal, l.qtypakaidulu "
        "FROM seq_1_to_%1 h JOIN barang_hpp l ON l.notrans=CONCAT('BL',LPAD(h.seq,8,'0')) WHERE l.qtypakaidulu>0",
        {SqlInt(pairs)}));
    // Card numbers per pair: 1 the settled sale, 2k+2 the k-th layer, 2k+3
    // what its sales took.
    const TSqlText k = SqlFormat("(CAST(SUBSTRING(h.notrans,3) AS UNSIGNED)-1) DIV %1", {SqlInt(pairs)});
    step(con, QStringLiteral("stock card"), SqlFormat(
        "INSERT INTO kartu_stok (kodebarang, idgudang, nourut, kodetransaksi, tanggal, stok_in, harga_in, stok_out, "
        "harga_out, jenistransaksi, harga_saldo, iduser) "
        "SELECT h.kodebarang, h.idgudang, 2*%1+2, h.notrans, h.tanggal, h.qtybrg, h.hpp, 0, 0, 2, 0, 1 "
        "FROM barang_hpp h "
        "UNION ALL SELECT h.kodebarang, h.idgudang, 2*%1+3, CONCAT('JK',SUBSTRING(h.notrans,3)), "
        "h.tanggal + INTERVAL 5 DAY, 0, 0, h.qtypakai, h.hpp, 1, 0, 1 FROM barang_hpp h WHERE h.qtypakai>0 "
        "UNION ALL SELECT m.kodebarang, m.idgudang, 1, m.notrans, m.tanggal, 0, 0, m.qtypakai, m.hpp, 1, 0, 1 "
        "FROM barang_hpp_minus m", {k}));
    step(con, QStringLiteral("stock on hand"), TSqlText(
        "INSERT INTO stokakhir (kodebarang, idgudang, stok) SELECT kodebarang, idgudang, "
        "SUM(IF(habis=0, qtybrg-qtypakai-qtypakaidulu, 0)) FROM barang_hpp GROUP BY kodebarang, idgudang"));
    con.exec(TSqlText("ANALYZE TABLE barang_hpp, barang_hpp_pakai, barang_hpp_minus, kartu_stok, stokakhir"));
    if (!checkInvariants(con, QStringLiteral("of the generated shop")))
        throw EArError(QStringLiteral("the generated shop breaks the stock invariants"));
}

// The first `hot` items' open layers: `layers` more in each warehouse,
// untouched, after the item's others, each on the stock card and in the
// stock on hand, so that the invariants still hold.
void openLayers(const QString &database, int hot, int layers, int port)
{
    TArConnection con;
    connectTo(con, database, port);
    say(QStringLiteral("Adding %1 open layers to each of the first %2 items in each warehouse").arg(layers).arg(hot));
    con.exec(TSqlText("SET SESSION foreign_key_checks=0, unique_checks=0"));
    const TSqlText items = SqlFormat("kodebarang <= CONCAT('B',LPAD(%1,7,'0'))", {SqlInt(hot)});
    step(con, QStringLiteral("open layers"), SqlFormat(
        "INSERT INTO barang_hpp (notrans, kodebarang, tanggal, qtybrg, qtypakai, qtypakaidulu, hpp, habis, tglhabis, "
        "idgudang) "
        "SELECT CONCAT('BN',LPAD(j.seq,6,'0')), CONCAT('B',LPAD(b.seq,7,'0')), '2024-01-01' + INTERVAL j.seq DIV 4 DAY, "
        "5+MOD(j.seq*7+b.seq,20), 0, 0, 900+MOD(j.seq,300), 0, NULL, g.seq "
        "FROM seq_1_to_%1 b JOIN seq_1_to_%2 g JOIN seq_1_to_%3 j",
        {SqlInt(hot), SqlInt(kWarehouses), SqlInt(layers)}));
    step(con, QStringLiteral("their stock card"), SqlFormat(
        "INSERT INTO kartu_stok (kodebarang, idgudang, nourut, kodetransaksi, tanggal, stok_in, harga_in, stok_out, "
        "harga_out, jenistransaksi, harga_saldo, iduser) "
        "SELECT h.kodebarang, h.idgudang, m.akhir+CAST(SUBSTRING(h.notrans,3) AS UNSIGNED), h.notrans, h.tanggal, "
        "h.qtybrg, h.hpp, 0, 0, 2, 0, 1 FROM barang_hpp h "
        "JOIN (SELECT kodebarang, idgudang, MAX(nourut) akhir FROM kartu_stok WHERE %1 GROUP BY kodebarang, idgudang) m "
        "ON m.kodebarang=h.kodebarang AND m.idgudang=h.idgudang WHERE h.notrans LIKE 'BN%'", {items}));
    step(con, QStringLiteral("their stock on hand"), TSqlText(
        "UPDATE stokakhir s JOIN (SELECT kodebarang, idgudang, SUM(qtybrg) q FROM barang_hpp WHERE notrans LIKE 'BN%' "
        "GROUP BY kodebarang, idgudang) h ON h.kodebarang=s.kodebarang AND h.idgudang=s.idgudang SET s.stok=s.stok+h.q"));
    con.exec(TSqlText("DELETE FROM kartu_stok_saldo WHERE ") + items);
    con.exec(TSqlText("ANALYZE TABLE barang_hpp, kartu_stok, stokakhir"));
    if (!checkInvariants(con, QStringLiteral("with the open layers")))
        throw EArError(QStringLiteral("the open layers break the stock invariants"));
}

// run --hot: the sales' items are drawn from the first this many (0: all).
int hotItems = 0;

struct TWaktu
{
    QList<double> ms;
    double at(double p) const
    {
        QList<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        return sorted.isEmpty() ? 0 : sorted.at(qMin(sorted.size() - 1, qsizetype(p * sorted.size())));
    }
    QString summary() const
    {
        return QStringLiteral("median %1 ms, p95 %2 ms, max %3 ms")
            .arg(at(0.5), 0, 'f', 2).arg(at(0.95), 0, 'f', 2).arg(at(1), 0, 'f', 2);
    }
};

// A 5-line sale of distinct items, one piece of a unit each line.
struct TNota
{
    QString nomor;
    int gudang = 1;
    QStringList items;
    QList<int> qty;
};

TNota notaAcak(QRandomGenerator &random, const QString &nomor, const std::function<int()> &item)
{
    TNota nota;
    nota.nomor = nomor;
    nota.gudang = random.bounded(1, kWarehouses + 1);
    while (nota.items.size() < kLines) {
        const QString kode = QStringLiteral("B%1").arg(item(), 7, 10, QChar(u'0'));
        if (!nota.items.contains(kode)) {
            nota.items.append(kode);
            nota.qty.append(random.bounded(1, 60));
        }
    }
    return nota;
}

// The save of a sale as the invoice window saves one: its lines read with
// their units, costs and places, the posting prepared from them (the stock
// rows, the card read, the layers taken), then the header written posted
// and the lines with their costs, then the card rows, slices and
// shortfalls. With --stored (and --card-routine), as a stock document is
// saved and then posted: header and lines, then the posting, which reads
// them back under its locks.
bool tersimpan = false;

void simpanNotaTertulis(const TNota &nota, const TOpsiPosting &opsi, TArConnection *con)
{
    QDateTime tanggal = QDateTime::currentDateTime();
    tanggal.setTime(QTime(tanggal.time().hour(), tanggal.time().minute(), tanggal.time().second()));
    TKartuJual kartu;
    kartu.tanggal = tanggal;
    QList<TBarisStokBaru> baris;
    for (int i = 0; i < nota.items.size(); ++i) {
        baris.append({i + 1, nota.items.at(i), nota.gudang, TDecimal(nota.qty.at(i)), QVariant(1)});
        kartu.baris.insert(i + 1, {TDecimal(), {}, {}});
    }
    const TPostingJual posting =
        SiapkanPostingJualBaru(tanggal.date(), baris, kartu, opsi, con);
    con->execLater(SqlFormat("INSERT INTO jual (nonota, tanggal, idgudang, posting) VALUES (%1, %2, %3, 1)",
                             {SqlStr(nota.nomor), SqlDateTime(tanggal), SqlInt(nota.gudang)}));
    QList<TSqlText> rows;
    for (int i = 0; i < nota.items.size(); ++i)
        rows.append(SqlFormat("(%1,%2,%3,%4,1,%5)", {SqlStr(nota.nomor), SqlInt(i + 1), SqlStr(nota.items.at(i)),
                                                     SqlInt(nota.qty.at(i)),
                                                     SqlDec(posting.pakai.hargapokok.value(i + 1))}));
    con->execLater("INSERT INTO jualdetail (nonota, nourut, kodebarang, qty, idsatuan, hargapokok) VALUES "
                   + SqlJoin(rows, ","));
    SelesaikanPostingJual(posting, nota.nomor, con);
}

void simpanNota(const TNota &nota, const TOpsiPosting &opsi, TArConnection *con)
{
    if (!tersimpan && !opsi.rutinKartu) {
        simpanNotaTertulis(nota, opsi, con);
        return;
    }
    con->exec(SqlFormat("INSERT INTO jual (nonota, tanggal, idgudang, posting) VALUES (%1, NOW(), %2, 0)",
                        {SqlStr(nota.nomor), SqlInt(nota.gudang)}));
    QList<TSqlText> rows;
    for (int i = 0; i < nota.items.size(); ++i)
        rows.append(SqlFormat("(%1,%2,%3,%4,1)", {SqlStr(nota.nomor), SqlInt(i + 1), SqlStr(nota.items.at(i)),
                                                  SqlInt(nota.qty.at(i))}));
    con->exec("INSERT INTO jualdetail (nonota, nourut, kodebarang, qty, idsatuan) VALUES " + SqlJoin(rows, ","));
    PostDokumenStok(dsPenjualan, nota.nomor, opsi, con);
}

// Statements the client sent on this connection so far (this one included).
qint64 questions(TArConnection &con)
{
    QSqlQuery q = con.query(TSqlText("SHOW SESSION STATUS LIKE 'Questions'"));
    return q.next() ? q.value(1).toLongLong() : 0;
}

// What a posted sale wrote, read back after its commit: the fewest plain
// statements that have the same effects (its kept card balances among
// them), without the reads and locks.
QList<TSqlText> lantaiNota(TArConnection &con, const TNota &nota, const QString &ke)
{
    const TSqlText no = SqlStr(nota.nomor);
    QList<TSqlText> sql;
    sql.append("START TRANSACTION");
    sql.append(InsertBaris(BacaBaris(con, QStringLiteral("jual"), "nonota=" + no), nota.nomor, ke));
    sql.append(InsertBaris(BacaBaris(con, QStringLiteral("jualdetail"), "nonota=" + no), nota.nomor, ke));
    sql.append(InsertBaris(BacaBaris(con, QStringLiteral("kartu_stok"), "kodetransaksi=" + no), nota.nomor, ke));
    QList<TSqlText> stok;
    for (int i = 0; i < nota.items.size(); ++i)
        stok.append(SqlFormat("(%1,%2,%3)", {SqlStr(nota.items.at(i)), SqlInt(nota.gudang), SqlInt(-nota.qty.at(i))}));
    sql.append("INSERT INTO stokakhir (kodebarang, idgudang, stok) VALUES " + SqlJoin(stok, ",")
               + " ON DUPLICATE KEY UPDATE stok=stok+VALUES(stok)");
    QList<TSqlText> items;
    for (const QString &item : nota.items)
        items.append(SqlStr(item));
    const TBarisTabel saldo = BacaBaris(con, QStringLiteral("kartu_stok_saldo"), SqlFormat(
        "idgudang=%1 AND kodebarang IN (%2)", {SqlInt(nota.gudang), SqlJoin(items, ",")}));
    if (!saldo.rows.isEmpty())
        sql.append(InsertBaris(saldo, nota.nomor, ke, TimpaBaris(saldo)));
    const TBarisTabel layers = BacaBaris(con, QStringLiteral("barang_hpp"), SqlFormat(
        "(notrans, kodebarang, idgudang) IN (SELECT notrans, kodebarang, idgudang FROM barang_hpp_pakai "
        "WHERE notranspakai=%1)", {no}));
    if (!layers.rows.isEmpty())
        sql.append(InsertBaris(layers, nota.nomor, ke, TimpaBaris(layers)));
    const TBarisTabel slices = BacaBaris(con, QStringLiteral("barang_hpp_pakai"), "notranspakai=" + no);
    if (!slices.rows.isEmpty())
        sql.append(InsertBaris(slices, nota.nomor, ke));
    const TBarisTabel shortfalls = BacaBaris(con, QStringLiteral("barang_hpp_minus"), "notrans=" + no);
    if (!shortfalls.rows.isEmpty())
        sql.append(InsertBaris(shortfalls, nota.nomor, ke));
    sql.append("COMMIT");
    return sql;
}

// What a posted sale left, its number written as "#", for comparing a save
// with its floor.
QStringList jejakNota(TArConnection &con, const TNota &nota)
{
    const TSqlText no = SqlStr(nota.nomor);
    QList<TSqlText> items;
    for (const QString &item : nota.items)
        items.append(SqlStr(item));
    const QList<TSqlText> queries{
        "SELECT nonota, tanggal, idgudang, posting FROM jual WHERE nonota=" + no,
        "SELECT * FROM jualdetail WHERE nonota=" + no + " ORDER BY nourut",
        "SELECT * FROM kartu_stok WHERE kodetransaksi=" + no + " ORDER BY kodebarang, idgudang, nourut",
        SqlFormat("SELECT * FROM barang_hpp WHERE (notrans, kodebarang, idgudang) IN (SELECT notrans, kodebarang, "
                  "idgudang FROM barang_hpp_pakai WHERE notranspakai=%1) ORDER BY notrans, kodebarang, idgudang", {no}),
        "SELECT * FROM barang_hpp_pakai WHERE notranspakai=" + no + " ORDER BY kodebarang, nourut",
        "SELECT * FROM barang_hpp_minus WHERE notrans=" + no + " ORDER BY kodebarang, idgudang",
        SqlFormat("SELECT * FROM stokakhir WHERE idgudang=%1 AND kodebarang IN (%2) ORDER BY kodebarang",
                  {SqlInt(nota.gudang), SqlJoin(items, ",")}),
        SqlFormat("SELECT * FROM kartu_stok_saldo WHERE idgudang=%1 AND kodebarang IN (%2) ORDER BY kodebarang",
                  {SqlInt(nota.gudang), SqlJoin(items, ",")})};
    return JejakBaris(con, queries, nota.nomor);
}

void unpost(const QString &nomor, const TOpsiPosting &opsi, TArConnection *con)
{
    RunTransaction([&] { UnpostDokumenStok(dsPenjualan, nomor, opsi, con); }, con);
}

// The sale's lines saved and given back under `nomor` first, so that its
// save finds its pages as warm as its floor finds them after the save and
// its unposting.
void hangatkan(TNota nota, const QString &nomor, const TOpsiPosting &opsi, TArConnection *con)
{
    nota.nomor = nomor;
    RunTransaction([&] { simpanNota(nota, opsi, con); }, con);
    unpost(nota.nomor, opsi, con);
}

// The writing statements an unposting sent on this connection, from the
// server's general log.
QStringList unpostLogged(const QString &nomor, const TOpsiPosting &opsi, TArConnection &con)
{
    con.exec(TSqlText("SET GLOBAL log_output='TABLE'"));
    con.exec(TSqlText("TRUNCATE mysql.general_log"));
    con.exec(TSqlText("SET GLOBAL general_log=1"));
    try {
        unpost(nomor, opsi, &con);
    } catch (...) {
        con.exec(TSqlText("SET GLOBAL general_log=0"));
        throw;
    }
    con.exec(TSqlText("SET GLOBAL general_log=0"));
    QStringList writes;
    QSqlQuery q = con.query(TSqlText("SELECT CONVERT(argument USING utf8mb4) FROM mysql.general_log "
                                     "WHERE thread_id=CONNECTION_ID() AND command_type IN ('Query','Execute') "
                                     "ORDER BY event_time"));
    static const QRegularExpression writing(QStringLiteral("^\\s*(INSERT|UPDATE|DELETE|REPLACE|CALL|BEGIN NOT ATOMIC)\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QString start = QStringLiteral("START TRANSACTION;\n");
    while (q.next()) {
        QString sql = q.value(0).toString();
        // The first statement carries the START, the last held writes the
        // COMMIT: the replay sends its own.
        if (sql.startsWith(start))
            sql = sql.mid(start.size());
        if (writing.match(sql).hasMatch())
            writes.append(TanpaCommit(sql));
    }
    con.exec(TSqlText("TRUNCATE mysql.general_log"));
    return writes;
}

bool run(const QString &database, int documents, bool withoutIndexes, bool cardRoutine, bool warm)
{
    TArConnection con;
    connectTo(con, database);
    const int items = hotItems > 0 ? qMin(hotItems, itemCount(con)) : itemCount(con);
    if (!checkInvariants(con, QStringLiteral("before the run")))
        return false;
    const QStringList indexes{"barang_hpp:terbuka:kodebarang,idgudang,habis,tanggal",
                              "barang_hpp:barang_gudang:kodebarang,idgudang,tanggal",
                              "barang_hpp_minus:terbuka:kodebarang,idgudang,disesuaikan,tanggal",
                              "barang_hpp_minus:notrans:notrans"};
    if (withoutIndexes) {
        for (const QString &index : indexes) {
            const QStringList p = index.split(u':');
            con.exec(SqlFormat("ALTER TABLE %1 DROP INDEX %2", {SqlName(p.at(0)), SqlName(p.at(1))}));
        }
    }

    QRandomGenerator random(42);
    TWaktu save, floor, replay, unposting, giveBack, unpostingFloor, giveBackFloor;
    QList<qint64> trips, floorTrips;
    int differs = 0; // floors whose effects were not the save's
    int unpostDiffers = 0; // nor the unposting's
    TOpsiPosting opsi;
    opsi.tulisHargaPokok = true;
    opsi.rutinKartu = cardRoutine;
    QElapsedTimer all;
    all.start();
    for (int n = 0; n < documents; ++n) {
        const TNota nota = notaAcak(random, QStringLiteral("JB%1").arg(n + 1, 6, 10, QChar(u'0')),
                                    [&] { return random.bounded(1, items + 1); });
        if (warm)
            hangatkan(nota, QStringLiteral("JW%1").arg(n + 1, 6, 10, QChar(u'0')), opsi, &con);
        const qint64 before = con.roundTrips();
        QStringList sent;
        con.setBeforeStatement([&](const QString &sql) { sent.append(sql); });
        QElapsedTimer timer;
        timer.start();
        RunTransaction([&] { simpanNota(nota, opsi, &con); }, &con);
        save.ms.append(timer.nsecsElapsed() / 1e6);
        con.setBeforeStatement({});
        trips.append(con.roundTrips() - before);

        // The same effects under another number, after the sale is given
        // back, then given back as well.
        const QString lain = QStringLiteral("JF%1").arg(n + 1, 6, 10, QChar(u'0'));
        const QList<TSqlText> lantai = lantaiNota(con, nota, lain);
        // And under a third number, for the unposting's floor.
        const QString ketiga = QStringLiteral("JG%1").arg(n + 1, 6, 10, QChar(u'0'));
        const QList<TSqlText> lantaiKetiga = lantaiNota(con, nota, ketiga);
        const QStringList jejak = jejakNota(con, nota);

        timer.restart();
        double engine = 0;
        RunTransaction([&] {
            QElapsedTimer timer;
            timer.start();
            UnpostDokumenStok(dsPenjualan, nota.nomor, opsi, &con);
            engine = timer.nsecsElapsed() / 1e6;
        }, &con);
        giveBack.ms.append(engine);
        unposting.ms.append(timer.nsecsElapsed() / 1e6);

        const QStringList jejakKembali = jejakNota(con, nota);
        // The save's own statements, reads and all, sent alone under
        // another number and rolled back: what the engine adds to them.
        const QString ulang = QStringLiteral("JR%1").arg(n + 1, 6, 10, QChar(u'0'));
        timer.restart();
        for (const QString &sql : std::as_const(sent)) {
            if (sql != u"COMMIT")
                con.exec(TSqlText::Raw(TanpaCommit(sql).replace(nota.nomor, ulang)));
        }
        con.exec(TSqlText("ROLLBACK"));
        replay.ms.append(timer.nsecsElapsed() / 1e6);
        const qint64 floorBefore = questions(con);
        timer.restart();
        for (const TSqlText &sql : lantai)
            con.exec(sql);
        floor.ms.append(timer.nsecsElapsed() / 1e6);
        floorTrips.append(questions(con) - floorBefore - 1);
        TNota notaLain = nota;
        notaLain.nomor = lain;
        if (jejakNota(con, notaLain) != jejak)
            ++differs;
        // The unposting's writing statements, logged while `lain` is given
        // back, replayed alone for a third number posted the same way.
        const QStringList tulis = unpostLogged(lain, opsi, con);
        for (const TSqlText &sql : lantaiKetiga)
            con.exec(sql);
        timer.restart();
        con.exec(TSqlText("START TRANSACTION"));
        QElapsedTimer inner;
        inner.start();
        for (const QString &sql : tulis)
            con.exec(TSqlText::Raw(QString(sql).replace(lain, ketiga)));
        giveBackFloor.ms.append(inner.nsecsElapsed() / 1e6);
        con.exec(TSqlText("COMMIT"));
        unpostingFloor.ms.append(timer.nsecsElapsed() / 1e6);
        notaLain.nomor = ketiga;
        if (jejakNota(con, notaLain) != jejakKembali)
            ++unpostDiffers;
    }
    const double seconds = all.elapsed() / 1000.0;
    con.exec(TSqlText("DELETE FROM jualdetail WHERE nonota LIKE 'JB%' OR nonota LIKE 'JF%' OR nonota LIKE 'JG%' "
                      "OR nonota LIKE 'JW%'"));
    con.exec(TSqlText("DELETE FROM jual WHERE nonota LIKE 'JB%' OR nonota LIKE 'JF%' OR nonota LIKE 'JG%' "
                      "OR nonota LIKE 'JW%'"));
    if (withoutIndexes) {
        for (const QString &index : indexes) {
            const QStringList p = index.split(u':');
            con.exec(SqlFormat("ALTER TABLE %1 ADD INDEX %2 (", {SqlName(p.at(0)), SqlName(p.at(1))})
                     + TSqlText::Raw(p.at(2)) + ")");
        }
    }

    std::sort(trips.begin(), trips.end());
    std::sort(floorTrips.begin(), floorTrips.end());
    say(QStringLiteral("%1 sales of %2 lines on %3 items%4%5, each saved and unposted, %6 s in all")
            .arg(QString::number(documents), QString::number(kLines), QString::number(items),
                 withoutIndexes ? QStringLiteral(" without the engine's indexes") : QString(),
                 QString(warm ? QStringLiteral(", each saved and given back once before") : QString())
                     + (tersimpan ? QStringLiteral(", written, then posted") : QString()),
                 QString::number(seconds, 'f', 1)));
    say(QStringLiteral("  save (lock, rows, posting, commit): ") + save.summary());
    say(QStringLiteral("  the same effects in plain statements (floor): ") + floor.summary());
    if (differs)
        say(QStringLiteral("  %1 floors did not leave what their save left").arg(differs));
    say(QStringLiteral("  save / floor: median %1, p95 %2")
            .arg(save.at(0.5) / floor.at(0.5), 0, 'f', 2).arg(save.at(0.95) / floor.at(0.95), 0, 'f', 2));
    say(QStringLiteral("  its own statements replayed alone, reads and locks included: ") + replay.summary());
    say(QStringLiteral("  save / its statements replayed: median %1").arg(save.at(0.5) / replay.at(0.5), 0, 'f', 2));
    say(QStringLiteral("  round trips of a save: median %1 (%2..%3); of the floor: median %4 (%5..%6)")
            .arg(trips.at(trips.size() / 2)).arg(trips.first()).arg(trips.last())
            .arg(floorTrips.at(floorTrips.size() / 2)).arg(floorTrips.first()).arg(floorTrips.last()));
    say(QStringLiteral("  unposting (with commit):            ") + unposting.summary());
    say(QStringLiteral("    its writing statements replayed alone, in a transaction (floor): ")
        + unpostingFloor.summary());
    say(QStringLiteral("    unposting / floor: median %1, p95 %2")
            .arg(unposting.at(0.5) / unpostingFloor.at(0.5), 0, 'f', 2)
            .arg(unposting.at(0.95) / unpostingFloor.at(0.95), 0, 'f', 2));
    say(QStringLiteral("    of which unposting:               ") + giveBack.summary());
    say(QStringLiteral("      its writing statements replayed alone (floor): ") + giveBackFloor.summary());
    say(QStringLiteral("      unposting / floor: median %1, p95 %2")
            .arg(giveBack.at(0.5) / giveBackFloor.at(0.5), 0, 'f', 2)
            .arg(giveBack.at(0.95) / giveBackFloor.at(0.95), 0, 'f', 2));
    if (unpostDiffers)
        say(QStringLiteral("  %1 replayed unpostings did not leave what their unposting left").arg(unpostDiffers));
    return checkInvariants(con, QStringLiteral("after the run")) && differs == 0 && unpostDiffers == 0;
}

// One connection's share of a concurrent case.
struct TJalur
{
    QStringList nomor;   // saved
    TWaktu waktu;        // of each save, its attempts included
    int retries = 0;
    int errors = 0;
    QString firstError;
};

// Runs work on its own connection in each of n threads, started together
// once all are connected, and waits for all.
// Returns the threads whose connection failed outside the work's own handling.
int parallel(int n, const QString &database, const QList<int> &nodes,
             const std::function<void(int, TArConnection &)> &work)
{
    std::atomic_int failures{0}, connected{0};
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < n; ++t) {
        threads.emplace_back(QThread::create([&, t] {
            try {
                TArConnection con;
                connectTo(con, database, nodes.isEmpty() ? 0 : nodes.at(t % nodes.size()));
                ++connected;
                while (connected + failures < n)
                    QThread::yieldCurrentThread();
                work(t, con);
            } catch (const std::exception &e) {
                say(QStringLiteral("  connection %1 failed: %2").arg(t).arg(QString::fromUtf8(e.what())));
                ++failures;
            }
        }));
        threads.back()->start();
    }
    for (auto &thread : threads)
        thread->wait();
    return failures;
}

struct THasil
{
    double perSecond = 0;
    double median = 0;
    double p99 = 0;
    int saved = 0;
    int retries = 0;
    bool holds = false;
};

THasil concurrentCase(TArConnection &con, const QString &database, const QList<int> &nodes, int items, bool shared,
                      int hot, int n, double seconds)
{
    const TOpsiPosting opsi = [] { TOpsiPosting o; o.tulisHargaPokok = true; return o; }();
    std::vector<TJalur> jalur(n);
    std::atomic<qint64> start{0};
    QElapsedTimer clock;
    clock.start();
    const int lost = parallel(n, database, nodes, [&](int t, TArConnection &c) {
        TJalur &j = jalur[t];
        QRandomGenerator random(1000 * n + t + (shared ? 500 : 0));
        // Distinct: item i belongs to connection (i-1) mod n. Shared: all
        // draw from the first `hot` items.
        const int own = items / n;
        auto item = [&] { return shared ? random.bounded(1, hot + 1) : random.bounded(0, own) * n + t + 1; };
        qint64 begin = 0;
        start.compare_exchange_strong(begin, clock.nsecsElapsed());
        const qint64 end = start + qint64(seconds * 1e9);
        for (int s = 1; clock.nsecsElapsed() < end; ++s) {
            const TNota nota = notaAcak(random, QStringLiteral("JC%1%2-%3-%4")
                                                    .arg(shared ? u's' : u'd').arg(n).arg(t).arg(s), item);
            QElapsedTimer timer;
            timer.start();
            try {
                j.retries += RunTransaction([&] { simpanNota(nota, opsi, &c); }, &c) - 1;
                j.nomor.append(nota.nomor);
                j.waktu.ms.append(timer.nsecsElapsed() / 1e6);
            } catch (const std::exception &e) {
                const auto *db = dynamic_cast<const EDatabaseError *>(&e);
                if (db && db->runAgain())
                    j.retries += RunTransactionAttempts - 1;
                if (j.errors++ == 0)
                    j.firstError = QString::fromUtf8(e.what());
            }
        }
    });
    const double elapsed = (clock.nsecsElapsed() - start) / 1e9;

    TWaktu all;
    int saved = 0, retries = 0, errors = 0;
    QString firstError;
    for (const TJalur &j : jalur) {
        saved += j.nomor.size();
        all.ms += j.waktu.ms;
        retries += j.retries;
        errors += j.errors;
        if (firstError.isEmpty())
            firstError = j.firstError;
    }
    THasil hasil;
    hasil.perSecond = saved / elapsed;
    hasil.median = all.at(0.5);
    hasil.p99 = all.at(0.99);
    hasil.saved = saved;
    hasil.retries = retries;
    const QStringList faults = CheckStockInvariants(con.database());
    errors += lost;
    hasil.holds = faults.isEmpty() && errors == 0;
    say(QStringLiteral("  %1 %2: %3 saves, %4 saves/s, median %5 ms, p95 %6 ms, p99 %7 ms, retries %8, errors %9, "
                       "invariants %10")
            .arg(shared ? QStringLiteral("shared  ") : QStringLiteral("distinct"))
            .arg(n == 1 ? QStringLiteral("1 connection ") : QStringLiteral("%1 connections").arg(n))
            .arg(saved).arg(hasil.perSecond, 0, 'f', 1).arg(hasil.median, 0, 'f', 2).arg(all.at(0.95), 0, 'f', 2)
            .arg(hasil.p99, 0, 'f', 2).arg(retries).arg(errors)
            .arg(faults.isEmpty() ? QStringLiteral("hold") : QStringLiteral("%1 faults").arg(faults.size())));
    if (!firstError.isEmpty())
        say(QStringLiteral("    first error: ") + firstError);
    for (int i = 0; i < qMin(5, int(faults.size())); ++i)
        say(QStringLiteral("    ") + faults.at(i));

    // Give the sales back, each connection its own, so that every case
    // starts from the same shop.
    std::atomic_int failed{0};
    failed += parallel(n, database, nodes, [&](int t, TArConnection &c) {
        for (auto it = jalur[t].nomor.crbegin(); it != jalur[t].nomor.crend(); ++it) {
            try {
                unpost(*it, opsi, &c);
            } catch (const std::exception &e) {
                if (failed++ == 0)
                    say(QStringLiteral("    unposting %1 failed: %2").arg(*it, QString::fromUtf8(e.what())));
            }
        }
    });
    con.exec(TSqlText("DELETE FROM jualdetail WHERE nonota LIKE 'JC%'"));
    con.exec(TSqlText("DELETE FROM jual WHERE nonota LIKE 'JC%'"));
    if (failed)
        hasil.holds = false;
    return hasil;
}

// Where the connections of a case save: one server, or a cluster's nodes.
struct TTempat
{
    QString nama;
    QList<int> nodes;
    std::unique_ptr<TArConnection> con;
    int items = 0;
    THasil one;   // the case of one connection
};

bool concurrency(const QString &database, double seconds, int hot, const QList<int> &connections,
                 const QList<bool> &kinds, const QList<int> &nodes, bool besideServer)
{
    std::vector<TTempat> tempat;
    if (nodes.isEmpty() || besideServer)
        tempat.push_back({QStringLiteral("1 server"), {}, nullptr, 0, {}});
    if (!nodes.isEmpty())
        tempat.push_back({QStringLiteral("%1 nodes").arg(nodes.size()), nodes, nullptr, 0, {}});
    for (TTempat &t : tempat) {
        t.con = std::make_unique<TArConnection>();
        connectTo(*t.con, database, t.nodes.value(0));
        readAfterCluster(*t.con);
        t.items = itemCount(*t.con);
        if (!checkInvariants(*t.con, QStringLiteral("before the run on ") + t.nama))
            return false;
    }
    bool ok = true;
    say(QStringLiteral("Sales of %1 lines saved for %2 s per case on %3 items; shared: the first %4")
            .arg(kLines).arg(seconds).arg(tempat.front().items).arg(hot));
    for (const bool shared : kinds) {
        for (const int n : connections) {
            std::vector<THasil> hasil;
            for (TTempat &t : tempat) {
                if (tempat.size() > 1)
                    say(QStringLiteral(" on ") + t.nama + u':');
                const THasil h = concurrentCase(*t.con, database, t.nodes, t.items, shared, hot, n, seconds);
                hasil.push_back(h);
                ok = ok && h.holds;
                if (n == 1) {
                    // One connection alone is the floor of n.
                    t.one = h;
                    continue;
                }
                say(QStringLiteral("    beside 1 connection (floor): median %1 / %2 ms, ratio %3; p99 %4 / %5 ms, "
                                   "ratio %6; %7 × its saves per second")
                        .arg(h.median, 0, 'f', 2).arg(t.one.median, 0, 'f', 2)
                        .arg(t.one.median > 0 ? h.median / t.one.median : 0, 0, 'f', 2)
                        .arg(h.p99, 0, 'f', 2).arg(t.one.p99, 0, 'f', 2)
                        .arg(t.one.p99 > 0 ? h.p99 / t.one.p99 : 0, 0, 'f', 2)
                        .arg(t.one.perSecond > 0 ? h.perSecond / t.one.perSecond : 0, 0, 'f', 2));
            }
            if (hasil.size() == 2) {
                const THasil &a = hasil.front(), &b = hasil.back();
                auto perSave = [](const THasil &h) { return h.saved > 0 ? double(h.retries) / h.saved : 0; };
                say(QStringLiteral("  %1 beside 1 server (floor): %2 / %3 saves/s, ratio %4; median %5 / %6 ms, "
                                   "ratio %7; retries per save %8 / %9")
                        .arg(tempat.back().nama)
                        .arg(b.perSecond, 0, 'f', 1).arg(a.perSecond, 0, 'f', 1)
                        .arg(a.perSecond > 0 ? b.perSecond / a.perSecond : 0, 0, 'f', 2)
                        .arg(b.median, 0, 'f', 2).arg(a.median, 0, 'f', 2)
                        .arg(a.median > 0 ? b.median / a.median : 0, 0, 'f', 2)
                        .arg(perSave(b), 0, 'f', 3).arg(perSave(a), 0, 'f', 3));
            }
        }
    }
    for (TTempat &t : tempat)
        ok = checkInvariants(*t.con, QStringLiteral("after the run on ") + t.nama) && ok;
    return ok;
}

// What the writers of `documents` saved of one kind of document.
struct TJenisDokumen
{
    QString nama;
    QStringList nomor;
    int retries = 0;
    int deadlocks = 0;  // retries a deadlock (1213) caused
    QMap<int, int> codes;  // the retries by the error that caused them
    int failures = 0;
    int attempts = 0;   // the most one save took
    double slowest = 0;
    double total = 0;   // ms of the saves
    QString firstFailure;
};

// The deadlocks the server (or each node) has counted so far.
qint64 deadlocksServer(const QString &database, const QList<int> &nodes)
{
    qint64 sum = 0;
    for (int port : nodes.isEmpty() ? QList<int>{0} : nodes) {
        TArConnection c;
        connectTo(c, database, port);
        QSqlQuery q = c.query(TSqlText("SHOW GLOBAL STATUS LIKE 'Innodb_deadlocks'"));
        if (q.next())
            sum += q.value(1).toLongLong();
    }
    return sum;
}

// A kind's mean save beside the same saves of one writer alone.
QString rataRata(const TJenisDokumen &semua, const TJenisDokumen &sendiri)
{
    if (semua.nomor.isEmpty() || sendiri.nomor.isEmpty())
        return {};
    const double a = semua.total / semua.nomor.size(), b = sendiri.total / sendiri.nomor.size();
    return QStringLiteral("; mean %1 ms a save, one writer alone %2 ms (floor), ratio %3")
        .arg(a, 0, 'f', 1).arg(b, 0, 'f', 1).arg(a / b, 0, 'f', 2);
}

bool dokumenToko(const QString &database, double seconds, int hot, int writers, const QList<int> &nodes)
{
    TArConnection con;
    connectTo(con, database, nodes.value(0));
    // What the documents name: supplier, employee, term, adjustment type,
    // user, and a storeroom per shop that its transfers go to.
    for (const char *sql : {"INSERT IGNORE INTO supplier (idsupplier, nama, maxhutang) VALUES (1,'Toko Maju',0)",
                            "INSERT IGNORE INTO jabatan (id, nama) VALUES (1,'Kasir')",
                            "INSERT IGNORE INTO karyawan (idkaryawan, nik, nama, idjabatan) VALUES (1,'K1','Ani',1)",
                            "INSERT IGNORE INTO termin (idtermin, termin, hari, bulan, tahun) VALUES (1,'Tunai',0,0,0)",
                            "INSERT IGNORE INTO stoktaking_tipe (id, tipe) VALUES (2,'Adjusment')",
                            "INSERT IGNORE INTO gudang (idgudang, asalgudang) VALUES (4,'Gudang 1'),(5,'Gudang 2'),"
                            "(6,'Gudang 3')"})
        con.exec(TSqlText::Raw(QString::fromLatin1(sql)));
    // The number series of every kind, as on a shop set up by the program.
    InitTempNomor(&con);
    readAfterCluster(con);
    // Every shop's first save finds them on its own node.
    waitForNodes(database, nodes);
    const int items = qMin(hot, itemCount(con));
    const int shops = qMax(1, int(nodes.size()));
    enum { kBeli, kMutasi, kPenyesuaian, kJenis };
    std::vector<std::array<TJenisDokumen, kJenis>> hasil{std::size_t(writers)};
    // The floor: the same saves by one writer alone, shop 1, for a while.
    std::vector<std::array<TJenisDokumen, kJenis>> sendiri{1};
    std::vector<std::array<TJenisDokumen, kJenis>> *ke = &sendiri;
    double lama = qMin(3.0, seconds / 5);
    int bersama = 1;
    // Each writer's first save starts with the others', as a chain's shops
    // open in the morning: once all have their first document ready.
    std::atomic_int siap{0};
    say(QStringLiteral("Purchases (8 lines), transfers and stock adjustments (5 lines) in turn on %1 writers for %2 s, "
                       "items from the first %3, %4")
            .arg(writers).arg(seconds).arg(items)
            .arg(nodes.isEmpty() ? QStringLiteral("one server")
                                 : QStringLiteral("a shop per node over %1 nodes").arg(nodes.size())));
    const auto penulis = [&](int t, TArConnection &c) {
        std::array<TJenisDokumen, kJenis> &h = (*ke)[std::size_t(t)];
        const int shop = t % shops;
        const int gudang = shop + 1;
        QRandomGenerator random(quint32(500 + t));
        auto barang = [&](int n) {
            QStringList kode;
            while (kode.size() < n) {
                const QString k = QStringLiteral("B%1").arg(random.bounded(1, items + 1), 7, 10, QChar(u'0'));
                if (!kode.contains(k))
                    kode.append(k);
            }
            return kode;
        };
        QElapsedTimer clock;
        clock.start();
        bool pertama = true;
        for (int k = 0; clock.elapsed() < lama * 1000; k = (k + 1) % kJenis) {
            TJenisDokumen &j = h[std::size_t(k)];
            const QDate today = QDate::currentDate();
            std::function<QString()> simpan;
            if (k == kBeli) {
                TPembelian d;
                d.tanggal = d.jatuhtempo = today;
                d.idsupplier = d.idkaryawan = d.idtermin = d.iduser = 1;
                d.idgudang = gudang;
                for (const QString &kode : barang(8)) {
                    // At the item's cost, as the entry fills the line in.
                    TBarisBeli b = BarisBarangBeli(kode, &c);
                    b.qty = random.bounded(10, 50);
                    d.baris.append(b);
                }
                simpan = [d, &c] { return SimpanBeli(d, {}, &c); };
            } else if (k == kMutasi) {
                TMutasiStok d;
                d.tanggal = today;
                d.idkaryawan = d.iduser = 1;
                d.idgudangAsal = gudang;
                d.idgudangTujuan = gudang + 3;
                for (const QString &kode : barang(5)) {
                    TBarisMutasi b = *BacaBarangMutasi(kode, gudang, &c);
                    b.qty = random.bounded(1, 4);
                    b.qtyada = qMax(b.qty, b.qtyada);
                    d.baris.append(b);
                }
                simpan = [d, &c] { return SimpanMutasi(d, &c); };
            } else {
                TPenyesuaianStok d;
                d.tanggal = today;
                d.idtipe = 2;
                d.idkaryawan = d.iduser = 1;
                for (const QString &kode : barang(5)) {
                    TBarisPenyesuaian b = *BacaBarangPenyesuaian(kode, gudang, &c);
                    b.qty = qMax(TDecimal(), b.qtyada) + random.bounded(1, 6);
                    d.baris.append(b);
                }
                simpan = [d, &c] { return SimpanPenyesuaian(d, {}, &c); };
            }
            if (pertama) {
                pertama = false;
                ++siap;
                QElapsedTimer tunggu;
                tunggu.start();
                while (siap < bersama && tunggu.elapsed() < 10000)
                    QThread::yieldCurrentThread();
            }
            QElapsedTimer t0;
            t0.start();
            try {
                // The save's own runner joins this one, which counts the
                // attempts and the deadlocks among their causes.
                QString nomor;
                const int attempts = RunTransaction([&] {
                    try {
                        nomor = simpan();
                    } catch (const EDatabaseError &e) {
                        if (e.code() == 1213)
                            ++j.deadlocks;
                        ++j.codes[e.code()];
                        throw;
                    }
                }, &c);
                j.retries += attempts - 1;
                j.attempts = qMax(j.attempts, attempts);
                j.nomor.append(nomor);
                j.slowest = qMax(j.slowest, t0.nsecsElapsed() / 1e6);
                j.total += t0.nsecsElapsed() / 1e6;
            } catch (const std::exception &e) {
                if (j.failures++ == 0)
                    j.firstFailure = QString::fromUtf8(e.what()).simplified().left(200);
            }
        }
    };
    bool ok = parallel(1, database, nodes, penulis) == 0;
    ke = &hasil;
    lama = seconds;
    bersama = writers;
    siap = 0;
    const qint64 deadlocksAwal = deadlocksServer(database, nodes);
    const int lost = parallel(writers, database, nodes, penulis);
    readAfterCluster(con);
    ok = ok && lost == 0;
    const struct { const char *nama, *tabel, *kunci; } jenis[kJenis] = {
        {"purchases", "beli", "nofaktur"}, {"transfers", "mutasistok", "nomutasistok"},
        {"adjustments", "stoktaking", "nostoktaking"}};
    for (int k = 0; k < kJenis; ++k) {
        TJenisDokumen all;
        for (const auto &h : hasil) {
            const TJenisDokumen &j = h[std::size_t(k)];
            all.nomor += j.nomor;
            all.retries += j.retries;
            all.deadlocks += j.deadlocks;
            for (auto c = j.codes.cbegin(); c != j.codes.cend(); ++c)
                all.codes[c.key()] += c.value();
            all.failures += j.failures;
            all.slowest = qMax(all.slowest, j.slowest);
            all.total += j.total;
            all.attempts = qMax(all.attempts, j.attempts);
            if (all.firstFailure.isEmpty())
                all.firstFailure = j.firstFailure;
        }
        QList<TSqlText> quoted;
        for (const QString &n : std::as_const(all.nomor))
            quoted.append(SqlStr(n));
        const int unique = int(QSet<QString>(all.nomor.cbegin(), all.nomor.cend()).size());
        int found = 0;
        if (!quoted.isEmpty()) {
            QSqlQuery q = con.query(SqlFormat("SELECT COUNT(*) FROM %1 WHERE %2 IN (%3)",
                                              {TSqlText::Raw(QString::fromLatin1(jenis[k].tabel)),
                                               TSqlText::Raw(QString::fromLatin1(jenis[k].kunci)),
                                               SqlJoin(quoted, ",")}));
            found = q.next() ? q.value(0).toInt() : 0;
        }
        say(QStringLiteral("  %1: %2 saves, %3 retries (%4 per save, at most %9 attempts), %5 failures, slowest %6 ms; "
                           "numbers given twice %7, saved and not found %8; %10 of the retries by a deadlock")
                .arg(QString::fromLatin1(jenis[k].nama), -11).arg(all.nomor.size())
                .arg(all.retries).arg(all.nomor.isEmpty() ? 0 : double(all.retries) / all.nomor.size(), 0, 'f', 2)
                .arg(all.failures).arg(all.slowest, 0, 'f', 0)
                .arg(all.nomor.size() - unique).arg(unique - found).arg(all.attempts).arg(all.deadlocks)
            + rataRata(all, sendiri.front()[std::size_t(k)]));
        QStringList codes;
        for (auto c = all.codes.cbegin(); c != all.codes.cend(); ++c)
            codes.append(QStringLiteral("%1 x%2").arg(c.key()).arg(c.value()));
        if (!codes.isEmpty())
            say(QStringLiteral("    errors that ran a save again: ") + codes.join(QStringLiteral(", ")));
        if (!all.firstFailure.isEmpty())
            say(QStringLiteral("    first failure: ") + all.firstFailure);
        ok = ok && all.failures == 0 && !all.nomor.isEmpty() && unique == all.nomor.size() && found == unique;
    }
    say(QStringLiteral("  deadlocks the server counted: %1")
            .arg(deadlocksServer(database, nodes) - deadlocksAwal));
    return checkInvariants(con, QStringLiteral("after the documents")) && ok;
}

} // namespace

// Where a save (or an unposting) spends its time: each statement from its
// sending to the next one's, as the program sees it, the mean over the
// documents; each sale saved and given back once before, as run --warm.
bool trace(const QString &database, int documents, bool unposting)
{
    TArConnection con;
    connectTo(con, database);
    const int items = itemCount(con);
    QRandomGenerator random(7);
    const TSqlText ours("nonota LIKE 'JT%' OR nonota LIKE 'JU%'");
    auto hapus = [&] {
        con.exec("DELETE FROM jualdetail WHERE " + ours);
        con.exec("DELETE FROM jual WHERE " + ours);
    };
    hapus();
    TOpsiPosting opsi;
    opsi.tulisHargaPokok = true;
    QStringList names;
    QList<double> sums;
    QElapsedTimer clock;
    QList<std::pair<QString, qint64>> marks;
    bool on = false;
    con.setBeforeStatement([&](const QString &sql) {
        if (on)
            marks.append({sql.left(40), clock.nsecsElapsed()});
    });
    double total = 0, cpu = 0;
    for (int k = 0; k < documents; ++k) {
        const TNota nota = notaAcak(random, QStringLiteral("JT%1").arg(k + 1, 6, 10, QChar(u'0')),
                                    [&] { return random.bounded(1, items + 1); });
        hangatkan(nota, QStringLiteral("JU%1").arg(k + 1, 6, 10, QChar(u'0')), opsi, &con);
        if (unposting)
            RunTransaction([&] { simpanNota(nota, opsi, &con); }, &con);
        marks.clear();
        on = true;
        const double cpu0 = CpuMs() * 1000;
        clock.start();
        if (unposting)
            unpost(nota.nomor, opsi, &con);
        else
            RunTransaction([&] { simpanNota(nota, opsi, &con); }, &con);
        const qint64 end = clock.nsecsElapsed();
        cpu += CpuMs() * 1000 - cpu0;
        on = false;
        marks.append({QStringLiteral("(end)"), end});
        total += end / 1e3;
        for (int i = 0; i + 1 < marks.size(); ++i) {
            if (names.size() <= i) {
                names.append(marks.at(i).first);
                sums.append(0);
            }
            sums[i] += (marks.at(i + 1).second - marks.at(i).second) / 1e3;
        }
        if (!unposting)
            unpost(nota.nomor, opsi, &con);
    }
    con.setBeforeStatement({});
    hapus();
    say(QStringLiteral("%1 of %2 sales of 5 lines, mean per statement, sending to the next sending:")
            .arg(unposting ? QStringLiteral("Unposting") : QStringLiteral("Saving")).arg(documents));
    for (int i = 0; i < names.size(); ++i)
        say(QStringLiteral("  %1 us  %2").arg(sums.at(i) / documents, 6, 'f', 0).arg(names.at(i)));
    say(QStringLiteral("  in all %1 us, of which this process's CPU %2 us")
            .arg(total / documents, 0, 'f', 0).arg(cpu / documents, 0, 'f', 0));
    return true;
}

int main(int argc, char **argv)
{
    ReadLocalTimeZoneOnce(); // as the program does
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Cost-layer benchmark on a generated shop"));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("generate, run, trace, trace-unposting, concurrency or documents"));
    const QCommandLineOption database(QStringLiteral("database"), QStringLiteral("Database name"),
                                      QStringLiteral("name"), QStringLiteral("kalvonte_bench"));
    const QCommandLineOption items(QStringLiteral("items"),
                                   QStringLiteral("Items of the generated shop, %1 layers each (generate)")
                                       .arg(kLayersPerItem),
                                   QStringLiteral("n"), QStringLiteral("20000"));
    const QCommandLineOption documents(QStringLiteral("documents"), QStringLiteral("Sales to time (run, trace)"),
                                       QStringLiteral("n"), QStringLiteral("300"));
    const QCommandLineOption withoutIndexes(QStringLiteral("without-indexes"),
                                            QStringLiteral("Drop the engine's indexes for the run, then add them again"));
    const QCommandLineOption layersPerItem(QStringLiteral("layers"),
                                           QStringLiteral("Layers per item over its warehouses (generate): 3 leaves "
                                                          "each card 2 or 3 rows"),
                                           QStringLiteral("n"), QString::number(kLayersPerItem));
    const QCommandLineOption warm(QStringLiteral("warm"),
                                  QStringLiteral("Save and give back each sale once before it is timed (run)"));
    const QCommandLineOption stored(QStringLiteral("stored"),
                                    QStringLiteral("Write each sale, then post it, as a stock document is saved"));
    const QCommandLineOption cardRoutine(QStringLiteral("card-routine"),
                                         QStringLiteral("Write the stock card through the server's routine (run)"));
    const QCommandLineOption seconds(QStringLiteral("seconds"), QStringLiteral("Seconds of saving per case (concurrency)"),
                                     QStringLiteral("s"), QStringLiteral("5"));
    const QCommandLineOption hot(QStringLiteral("hot"),
                                 QStringLiteral("Items that all connections share (concurrency)"),
                                 QStringLiteral("n"), QStringLiteral("200"));
    // A layer is used up 20 days after it arrives, before the next one.
    const QCommandLineOption daysApart(QStringLiteral("days-apart"),
                            QStringLiteral("Days between the layers of an item in a warehouse (generate): 30 spreads "
                                           "the documents over about seven months, 52 over a year"),
                            QStringLiteral("n"), QStringLiteral("30"));
    const QCommandLineOption nodes(QStringLiteral("nodes"), QStringLiteral("Ports of a cluster's nodes"),
                                   QStringLiteral("list"));
    const QCommandLineOption besideServer(QStringLiteral("beside-server"),
                                          QStringLiteral("With --nodes: also on the test server, the floor"));
    const QCommandLineOption connections(QStringLiteral("connections"), QStringLiteral("Cases (concurrency)"),
                                         QStringLiteral("list"), QStringLiteral("1,2,4,8"));
    const QCommandLineOption itemsKind(QStringLiteral("items-kind"),
                                       QStringLiteral("shared, distinct or both (concurrency)"),
                                       QStringLiteral("kind"), QStringLiteral("both"));
    const QCommandLineOption openLayerCount(QStringLiteral("open-layers"),
                                            QStringLiteral("Open layers more per warehouse of each of the first --hot "
                                                           "items (generate)"),
                                            QStringLiteral("n"));
    parser.addOption(openLayerCount);
    parser.addOptions({database, items, documents, withoutIndexes, cardRoutine, warm, stored, layersPerItem, seconds, hot, daysApart, nodes, besideServer,
                       connections, itemsKind});
    parser.process(app);
    tersimpan = parser.isSet(stored);
    hotItems = parser.isSet(hot) ? qMax(kLines, parser.value(hot).toInt()) : 0;
    const QStringList args = parser.positionalArguments();
    try {
        bool ok = true;
        const QList<int> ports = portList(parser.value(nodes));
        if (args == QStringList{QStringLiteral("generate")}) {
            QList<int> targets;
            if (ports.isEmpty() || parser.isSet(besideServer))
                targets.append(0);
            if (!ports.isEmpty())
                targets.append(ports.first());
            for (const int port : targets) {
                generate(parser.value(database), qMax(1, parser.value(items).toInt()),
                         qMax(21, parser.value(daysApart).toInt()),
                         qMax(kWarehouses, parser.value(layersPerItem).toInt()), port);
                if (parser.isSet(openLayerCount))
                    openLayers(parser.value(database), qMin(qMax(1, parser.value(hot).toInt()),
                                                            qMax(1, parser.value(items).toInt())),
                               qMax(1, parser.value(openLayerCount).toInt()), port);
            }
        }
        else if (args == QStringList{QStringLiteral("trace")} || args == QStringList{QStringLiteral("trace-unposting")})
            ok = trace(parser.value(database), qMax(1, parser.value(documents).toInt()),
                       args.first() == u"trace-unposting");
        else if (args == QStringList{QStringLiteral("run")})
            ok = run(parser.value(database), qMax(1, parser.value(documents).toInt()), parser.isSet(withoutIndexes),
                     parser.isSet(cardRoutine), parser.isSet(warm));
        else if (args == QStringList{QStringLiteral("documents")})
            ok = dokumenToko(parser.value(database), parser.value(seconds).toDouble(), parser.value(hot).toInt(),
                           parser.isSet(connections) ? qMax(1, parser.value(connections).toInt()) : 8, ports);
        else if (args == QStringList{QStringLiteral("concurrency")}) {
            const QString kind = parser.value(itemsKind);
            QList<bool> kinds;
            if (kind != u"shared")
                kinds.append(false);
            if (kind != u"distinct")
                kinds.append(true);
            QList<int> cases = portList(parser.value(connections));
            cases.removeAll(1);
            cases.prepend(1);
            ok = concurrency(parser.value(database), parser.value(seconds).toDouble(),
                             qMax(kLines, parser.value(hot).toInt()), cases, kinds, ports, parser.isSet(besideServer));
        } else
            parser.showHelp(1);
        return ok ? 0 : 2;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_stock: %s\n", e.what());
        return 1;
    }
}

// Taking from cost layers and giving back, on a generated shop.
//
//   bench_stock generate   builds the shop in its own database (drops it first)
//   bench_stock run        times saving (posting) and unposting 5-line sales
//
// The server comes from KALVONTE_TEST_DB_HOST/PORT/USER/PASSWORD, as for the
// tests; the database is kalvonte_bench unless --database says otherwise.

#include "ArConnection.h"
#include "ArFunctions.h"
#include "ArTransaction.h"
#include "PostingStok.h"
#include "RetailSchema.h"
#include "ScratchDatabase.h"
#include "StokBarang.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kItems = 20000;
constexpr int kWarehouses = 3;
constexpr int kLayers = 400000;
constexpr int kSlices = 1000000;

void say(const QString &text)
{
    std::fprintf(stdout, "%s\n", qPrintable(text));
    std::fflush(stdout);
}

void connectTo(TArConnection &con, const QString &database)
{
    con.setHostName(ScratchDatabase::host());
    con.setPort(ScratchDatabase::port());
    con.setUserName(ScratchDatabase::user());
    con.setPassword(ScratchDatabase::password());
    con.setDatabaseName(database);
    con.connect();
}

void step(TArConnection &con, const QString &what, const QString &sql)
{
    QElapsedTimer timer;
    timer.start();
    const int rows = con.exec(sql);
    say(QStringLiteral("  %1: %2 rows, %3 s").arg(what).arg(rows).arg(timer.elapsed() / 1000.0, 0, 'f', 1));
}

void generate(const QString &database)
{
    TArConnection con;
    connectTo(con, QString());
    con.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(database));
    con.exec(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8 COLLATE utf8_general_ci").arg(database));
    connectTo(con, database);
    const QString error = BuildRetailSchema(con.database());
    if (!error.isEmpty())
        throw EArError(error);
    say(QStringLiteral("Generating %1 items, %2 warehouses, %3 layers, %4 slices in %5")
            .arg(kItems).arg(kWarehouses).arg(kLayers).arg(kSlices).arg(database));

    con.exec(QStringLiteral("SET SESSION foreign_key_checks=0, unique_checks=0"));
    con.exec(QStringLiteral("INSERT INTO gudang (idgudang, asalgudang) VALUES (1,'Etalase'),(2,'Gudang Stok'),(3,'Cabang')"));
    con.exec(QStringLiteral("INSERT INTO satuan (idsatuan, kode, satuan) VALUES (1,'PCS','Pcs'),(2,'BOX','Box')"));
    con.exec(QStringLiteral("INSERT INTO jenistransaksi (id, jenistransaksi) SELECT seq, CONCAT('Jenis ',seq) "
                            "FROM seq_1_to_10"));
    const QString n = QString::number(kItems);
    step(con, QStringLiteral("items"), QStringLiteral(
        "INSERT INTO barang (kodebarang, kode, nama, grup, idsatuan, hargapokok, multisatuan) "
        "SELECT CONCAT('B',LPAD(seq,7,'0')), CONCAT('K',LPAD(seq,7,'0')), CONCAT('Barang ',seq), 'Barang', 1, "
        "1000+MOD(seq,5000), MOD(seq,4)=0 FROM seq_1_to_") + n);
    step(con, QStringLiteral("unit conversions"), QStringLiteral(
        "INSERT INTO barang_satuan (kodebarang, jumlahkonv, idsatuan_konv, jumlahasli, idsatuan_asli) "
        "SELECT kodebarang, 1, 2, 12, 1 FROM barang WHERE multisatuan=1"));
    // Layer seq belongs to pair p = (seq-1) mod pairs (item p mod items,
    // warehouse p div items) and is its k-th layer, a month after the one
    // before. All but the last two of a pair are used up, the next to last
    // is half used, the last is untouched.
    const int pairs = kItems * kWarehouses;
    const QString np = QString::number(pairs);
    const QString full = QString::number(kLayers / pairs);  // layers every pair has
    const QString extra = QString::number(kLayers % pairs); // pairs with one more
    step(con, QStringLiteral("layers"), QStringLiteral(
        "INSERT INTO barang_hpp (notrans, kodebarang, tanggal, qtybrg, qtypakai, qtypakaidulu, hpp, habis, tglhabis, "
        "idgudang) "
        "SELECT CONCAT('BL',LPAD(seq,8,'0')), CONCAT('B',LPAD(MOD(p,%1)+1,7,'0')), tanggal, q, "
        "CASE WHEN k < last-1 THEN q WHEN k = last-1 THEN q DIV 2 ELSE 0 END, 0, 900+MOD(seq,4000), k < last-1, "
        "IF(k < last-1, tanggal + INTERVAL 20 DAY, NULL), p DIV %1 + 1 "
        "FROM (SELECT seq, p, k, 10+MOD(seq,40) q, IF(p < %4, %3, %3-1) last, "
        "             '2023-01-01' + INTERVAL k*30 + MOD(p,28) DAY tanggal "
        "      FROM (SELECT seq, MOD(seq-1,%2) p, (seq-1) DIV %2 k FROM seq_1_to_%5) s) t")
        .arg(n, np, full, extra, QString::number(kLayers)));
    // Slices of 200,000 past sales of five pieces each, over the layers that
    // were taken from (all but the last of each pair).
    step(con, QStringLiteral("slices"), QStringLiteral(
        "INSERT INTO barang_hpp_pakai (notranspakai, kodebarang, nourut, tanggal, notrans, jenistransaksi, qtypakai, "
        "idgudang, tglbrgmasuk) "
        "SELECT CONCAT('JL',LPAD((s.seq-1) DIV 5 + 1,8,'0')), h.kodebarang, MOD(s.seq-1,5)+1, "
        "h.tanggal + INTERVAL 5 DAY, h.notrans, 1, 1+MOD(s.seq,3), h.idgudang, h.tanggal "
        "FROM seq_1_to_%1 s JOIN barang_hpp h ON h.notrans=CONCAT('BL',LPAD(MOD(s.seq-1,%2)+1,8,'0'))")
        .arg(QString::number(kSlices), QString::number(kLayers - pairs)));
    step(con, QStringLiteral("settled shortfalls"), QStringLiteral(
        "INSERT INTO barang_hpp_minus (notrans, kodebarang, tanggal, qtypakai, hpp, idgudang, disesuaikan, "
        "tgldisesuaikan, qtydisesuaikan) "
        "SELECT CONCAT('JP',LPAD(seq,8,'0')), CONCAT('B',LPAD(MOD(seq*7,%1)+1,7,'0')), "
        "'2023-06-01' + INTERVAL MOD(seq,300) DAY, 1+MOD(seq,5), 1000, MOD(seq,3)+1, 1, '2024-06-01', 1+MOD(seq,5) "
        "FROM seq_1_to_20000").arg(n));
    step(con, QStringLiteral("stock on hand"), QStringLiteral(
        "INSERT INTO stokakhir (kodebarang, idgudang, stok) SELECT kodebarang, idgudang, "
        "SUM(IF(habis=0, qtybrg-qtypakai-qtypakaidulu, 0)) FROM barang_hpp GROUP BY kodebarang, idgudang"));
    con.exec(QStringLiteral("ANALYZE TABLE barang_hpp, barang_hpp_pakai, barang_hpp_minus, stokakhir"));
}

struct TWaktu
{
    QList<double> ms;
    QString summary() const
    {
        QList<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        auto at = [&](double p) { return sorted.at(qMin(sorted.size() - 1, int(p * sorted.size()))); };
        return QStringLiteral("median %1 ms, p95 %2 ms, max %3 ms")
            .arg(at(0.5), 0, 'f', 1).arg(at(0.95), 0, 'f', 1).arg(sorted.last(), 0, 'f', 1);
    }
};

void run(const QString &database, int documents, bool withoutIndexes)
{
    TArConnection con;
    connectTo(con, database);
    const QStringList indexes{"barang_hpp:terbuka:kodebarang,idgudang,habis,tanggal",
                              "barang_hpp:barang_gudang:kodebarang,idgudang,tanggal",
                              "barang_hpp_minus:terbuka:kodebarang,idgudang,disesuaikan,tanggal",
                              "barang_hpp_minus:notrans:notrans"};
    if (withoutIndexes) {
        for (const QString &index : indexes) {
            const QStringList p = index.split(u':');
            con.exec(QStringLiteral("ALTER TABLE `%1` DROP INDEX `%2`").arg(p.at(0), p.at(1)));
        }
    }

    QRandomGenerator random(42);
    TWaktu save, unpost, post, giveBack;
    TOpsiPosting opsi;
    opsi.tulisHargaPokok = true;
    QElapsedTimer all;
    all.start();
    for (int n = 0; n < documents; ++n) {
        const QString nomor = QStringLiteral("JB%1").arg(n + 1, 6, 10, QChar(u'0'));
        const int gudang = random.bounded(1, kWarehouses + 1);
        QStringList items;
        while (items.size() < 5) {
            const QString item = QStringLiteral("B%1").arg(random.bounded(1, kItems + 1), 7, 10, QChar(u'0'));
            if (!items.contains(item))
                items.append(item);
        }
        QElapsedTimer timer;
        timer.start();
        {
            TArTransaction tx(&con);
            KunciBarang(items, &con);
            con.exec(QStringLiteral("INSERT INTO jual (nonota, tanggal, idgudang, posting) VALUES (") + QuoteSQL(nomor)
                     + QStringLiteral(", NOW(), ") + QString::number(gudang) + QStringLiteral(", 0)"));
            QStringList rows;
            for (int i = 0; i < items.size(); ++i)
                rows.append(u'(' + QuoteSQL(nomor) + u',' + QString::number(i + 1) + u',' + QuoteSQL(items.at(i))
                            + u',' + QString::number(random.bounded(1, 60)) + QStringLiteral(",1)"));
            con.exec(QStringLiteral("INSERT INTO jualdetail (nonota, nourut, kodebarang, qty, idsatuan) VALUES ")
                     + rows.join(u','));
            QElapsedTimer engine;
            engine.start();
            PostDokumenStok(dsPenjualan, nomor, opsi, &con);
            post.ms.append(engine.nsecsElapsed() / 1e6);
            tx.commit();
        }
        save.ms.append(timer.nsecsElapsed() / 1e6);
        timer.restart();
        {
            TArTransaction tx(&con);
            QElapsedTimer engine;
            engine.start();
            UnpostDokumenStok(dsPenjualan, nomor, opsi, &con);
            giveBack.ms.append(engine.nsecsElapsed() / 1e6);
            tx.commit();
        }
        unpost.ms.append(timer.nsecsElapsed() / 1e6);
    }
    const double seconds = all.elapsed() / 1000.0;
    con.exec(QStringLiteral("DELETE FROM jualdetail WHERE nonota LIKE 'JB%'"));
    con.exec(QStringLiteral("DELETE FROM jual WHERE nonota LIKE 'JB%'"));
    con.exec(QStringLiteral("DELETE FROM barang_hpp_minus WHERE notrans LIKE 'JB%'"));
    if (withoutIndexes) {
        for (const QString &index : indexes) {
            const QStringList p = index.split(u':');
            con.exec(QStringLiteral("ALTER TABLE `%1` ADD INDEX `%2` (%3)").arg(p.at(0), p.at(1), p.at(2)));
        }
    }

    say(QStringLiteral("%1 sales of 5 lines%2, each saved and unposted, %3 s in all")
            .arg(documents).arg(withoutIndexes ? QStringLiteral(" without the engine's indexes") : QString())
            .arg(seconds, 0, 'f', 1));
    say(QStringLiteral("  save (lock, rows, posting):       ") + save.summary());
    say(QStringLiteral("    of which posting:              ") + post.summary());
    say(QStringLiteral("  unposting (with commit):         ") + unpost.summary());
    say(QStringLiteral("    of which unposting:            ") + giveBack.summary());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Cost-layer benchmark on a generated shop"));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("generate or run"));
    const QCommandLineOption database(QStringLiteral("database"), QStringLiteral("Database name"),
                                      QStringLiteral("name"), QStringLiteral("kalvonte_bench"));
    const QCommandLineOption documents(QStringLiteral("documents"), QStringLiteral("Sales to time (run)"),
                                       QStringLiteral("n"), QStringLiteral("300"));
    const QCommandLineOption withoutIndexes(QStringLiteral("without-indexes"),
                                            QStringLiteral("Drop the engine's indexes for the run, then add them again"));
    parser.addOptions({database, documents, withoutIndexes});
    parser.process(app);
    const QStringList args = parser.positionalArguments();
    try {
        if (args == QStringList{QStringLiteral("generate")})
            generate(parser.value(database));
        else if (args == QStringList{QStringLiteral("run")})
            run(parser.value(database), parser.value(documents).toInt(), parser.isSet(withoutIndexes));
        else
            parser.showHelp(1);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_stock: %s\n", e.what());
        return 1;
    }
    return 0;
}

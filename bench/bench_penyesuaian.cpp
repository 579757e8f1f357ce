// The stock card of an item with 100,000 card rows in one warehouse, and
// saving 50-line stock adjustments.
//
//   bench_penyesuaian [--database NAME]
//
// Builds its shop in its own database (kalvonte_bench_adj, dropped first) on
// the server of KALVONTE_TEST_DB_HOST/PORT/USER/PASSWORD and prints each
// median beside its floor from the same run and the ratio.

#include "ArFunctions.h"
#include "ArConnection.h"
#include "ArDataset.h"
#include "ArSqlText.h"
#include "BenchSupport.h"
#include "KartuStok.h"
#include "PenyesuaianStok.h"
#include "StockDocs.h"
#include "StockInvariants.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>

int main(int argc, char **argv)
{
    ReadLocalTimeZoneOnce(); // as the program does
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("database"), QStringLiteral("Database to build."), QStringLiteral("name"),
                      QStringLiteral("kalvonte_bench_adj")});
    parser.process(app);
    const QString database = parser.value(QStringLiteral("database"));

    TArConnection con;
    if (!buildShop(con, database))
        return 1;
    con.exec(TSqlText("INSERT INTO satuan (idsatuan, kode, satuan) VALUES (1,'PCS','Pcs'),(2,'BOX','Box')"));
    StockDocs docs(&con);
    docs.addItem(QStringLiteral("X"), QStringLiteral("1000"));
    for (int i = 1; i <= 50; ++i)
        docs.addItem(QStringLiteral("B%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("500"));

    // 100,000 card rows of X in warehouse 1, 40 a day from 2020 on.
    con.exec(TSqlText("INSERT INTO kartu_stok (kodebarang, idgudang, nourut, kodetransaksi, tanggal, stok_in, stok_out, "
                      "jenistransaksi) SELECT 'X', 1, seq, CONCAT('G', seq), '2020-01-01' + INTERVAL (seq DIV 40) DAY "
                      "+ INTERVAL (seq MOD 40) MINUTE, 2, 1, 4 FROM seq_1_to_100000"));
    TFilterKartuStok f;
    f.dari = QDate(2026, 11, 1);
    f.sampai = QDate(2026, 11, 30);
    f.saring = true;
    f.kodebarang = QStringLiteral("X");
    for (const bool month : {true, false}) {
        if (!month)
            f.dari = QDate(2020, 1, 1);
        QList<double> times;
        QList<double> floors;
        int rows = 0;
        for (int run = 0; run < 5; ++run) {
            TArDataset list;
            list.setConnection(&con);
            list.setSQL(SqlDaftarKartuStok(f));
            QElapsedTimer t;
            t.start();
            list.open();
            times.append(t.nsecsElapsed() / 1e6);
            rows = list.recordCount();
            // Floor: the statement alone, every value read.
            t.restart();
            QSqlQuery q = con.query(SqlDaftarKartuStok(f));
            const int columns = q.record().count();
            int values = 0;
            while (q.next())
                for (int c = 0; c < columns; ++c)
                    values += q.value(c).isNull() ? 0 : 1;
            floors.append(t.nsecsElapsed() / 1e6);
        }
        const double card = median(times);
        const double floor = median(floors);
        say(QStringLiteral("Stock card of X, %1: %2 rows listed with their opening balance, median %3 ms; "
                           "its statement alone, every value read: median %4 ms; ratio %5")
                .arg(month ? QStringLiteral("one month") : QStringLiteral("whole history"))
                .arg(rows)
                .arg(card, 0, 'f', 1)
                .arg(floor, 0, 'f', 1)
                .arg(card / floor, 0, 'f', 2));
    }

    // 50-line adjustments, alternately in and out, on stock that has layers.
    // The last save's statements are taken from the server's general log.
    QList<double> saves;
    QStringList statements;
    QString lastNumber;
    for (int run = 0; run < 9; ++run) {
        const bool last = run == 8;
        if (last) {
            con.exec(TSqlText("SET GLOBAL log_output='TABLE'"));
            con.exec(TSqlText("TRUNCATE mysql.general_log"));
            con.exec(TSqlText("SET GLOBAL general_log=1"));
        }
        TPenyesuaianStok d;
        d.tanggal = QDate(2026, 12, 1);
        d.idtipe = 2;
        d.idkaryawan = 1;
        d.iduser = 1;
        for (int i = 1; i <= 50; ++i) {
            std::optional<TBarisPenyesuaian> b =
                BacaBarangPenyesuaian(QStringLiteral("B%1").arg(i, 2, 10, QLatin1Char('0')), 1, &con);
            b->qty = b->qtyada + TDecimal::fromString(run % 2 ? u"-3" : u"5");
            d.baris.append(*b);
        }
        QElapsedTimer t;
        t.start();
        lastNumber = SimpanPenyesuaian(d, {}, &con);
        saves.append(t.nsecsElapsed() / 1e6);
        if (last) {
            con.exec(TSqlText("SET GLOBAL general_log=0"));
            QSqlQuery q = con.query(TSqlText(
                "SELECT CONVERT(argument USING utf8mb4) FROM mysql.general_log WHERE thread_id=CONNECTION_ID() "
                "AND command_type IN ('Query','Execute') ORDER BY event_time"));
            while (q.next())
                statements.append(q.value(0).toString());
        }
    }
    // The same statements alone, the commit turned into a rollback so that
    // every replay starts from the same state.
    while (!statements.isEmpty() && !statements.first().startsWith(QLatin1String("SET autocommit"), Qt::CaseInsensitive)
           && !statements.first().startsWith(QLatin1String("START"), Qt::CaseInsensitive)
           && !statements.first().startsWith(QLatin1String("BEGIN"), Qt::CaseInsensitive))
        statements.removeFirst();
    while (!statements.isEmpty() && !statements.last().startsWith(QLatin1String("COMMIT"), Qt::CaseInsensitive))
        statements.removeLast();
    QList<double> replays;
    if (statements.size() > 2) {
        for (int run = 0; run < 9; ++run) {
            QElapsedTimer t;
            t.start();
            // Under a number of its own: the saved document holds the old one.
            for (qsizetype i = 0; i + 1 < statements.size(); ++i)
                con.exec(TSqlText::Raw(QString(statements.at(i)).replace(lastNumber, QStringLiteral("RPL%1").arg(run))));
            replays.append(t.nsecsElapsed() / 1e6);
            con.exec(TSqlText("ROLLBACK"));
            con.exec(TSqlText("SET autocommit=1"));
        }
    }
    const double save = median(saves);
    say(QStringLiteral("Saving a 50-line adjustment: median %1 ms over %2 saves").arg(save, 0, 'f', 1)
            .arg(saves.size()));
    if (!replays.isEmpty()) {
        const double floor = median(replays);
        say(QStringLiteral("Its %1 statements replayed alone: median %2 ms; ratio %3").arg(statements.size())
                .arg(floor, 0, 'f', 1).arg(save / floor, 0, 'f', 2));
    } else {
        say(QStringLiteral("No statements from the general log (needs the SUPER privilege)"));
    }
    // X's card is made up without layers or stock on hand.
    QStringList faults = CheckStockInvariants(con.database());
    faults.removeIf([](const QString &f) { return f.contains(QLatin1String("kodebarang=X ")); });
    say(faults.isEmpty() ? QStringLiteral("Invariants hold") : faults.join(u'\n'));
    return faults.isEmpty() ? 0 : 1;
}

// Saving 50-line purchases, and the purchase list of a month with 3,000
// purchases and 60,000 lines.
//
//   QT_QPA_PLATFORM=offscreen bench_pembelian [--database NAME]
//
// Builds its shop in its own database (kalvonte_bench_beli, dropped first)
// on the server of KALVONTE_TEST_DB_HOST/PORT/USER/PASSWORD and prints each
// median beside its floor from the same run:
// - a save beside the same effects sent as the fewest statements alone on
//   one connection (header, lines, the stock-card routine, stock on hand,
//   commit);
// - the list window opening on the month beside its statement alone.

#include "ArFunctions.h"
#include "ArConnection.h"
#include "ArDB.h"
#include "ArDataset.h"
#include "ArFormServices.h"
#include "ArSqlText.h"
#include "BenchSupport.h"
#include "DataBeliUnit.h"
#include "Pembelian.h"
#include "StockDocs.h"
#include "StockInvariants.h"
#include "TypeUnit.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// B followed by the number padded to two digits: 7 gives B07 and 50 gives B50. These are the same
// codes the month's lines build with LPAD(...,2,'0').
QString kode(int i)
{
    return QStringLiteral("B%1").arg(i, 2, 10, QLatin1Char('0'));
}

} // namespace

int main(int argc, char **argv)
{
    ReadLocalTimeZoneOnce(); // as the program does
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("database"), QStringLiteral("Database to build."), QStringLiteral("name"),
                      QStringLiteral("kalvonte_bench_beli")});
    parser.process(app);
    const QString database = parser.value(QStringLiteral("database"));

    // The data module owns the connection; con is only a reference to it and must not outlive
    // dataModule.
    TArDB dataModule;
    TArConnection &con = *dataModule.FDBCon;
    // When the shop cannot be built, the bench stops with exit code 1.
    if (!buildShop(con, database))
        return 1;
    // Both tables are emptied before docs.seed() runs.
    con.exec(TSqlText("DELETE FROM gudang"));
    con.exec(TSqlText("DELETE FROM jenistransaksi"));
    StockDocs docs(&con);
    docs.seed();
    for (int i = 1; i <= 50; ++i)
        docs.addItem(kode(i), QStringLiteral("500"));
    con.exec(TSqlText("INSERT INTO karyawan (idkaryawan, nik, nama) VALUES (1,'K1','Sari')"));
    con.exec(TSqlText("INSERT INTO supplier (idsupplier, nama, maxhutang) VALUES (1,'CV Sumber Rejeki',0)"));
    // User 1 gets rights for menu 21, and the form services answer rights checks through
    // CheckHakAkses, which reads them.
    CurrentUser.iduser = 1;
    CurrentUser.hakakses[21] = 31;
    TFormServices services;
    services.CheckHakAkses = [](int menu, THakRights rights) { return CheckHakAkses(menu, rights); };
    SetFormServices(services);

    // ---- 50-line saves beside their effects in the fewest statements ----
    TPembelian d;
    // One purchase of 50 lines, each 12 units at 480 with 5% off. HitungBarisBeli fills each
    // line's values before HitungTotalBeli sums them.
    d.tanggal = QDate(2026, 12, 1);
    d.jatuhtempo = d.tanggal;
    d.idsupplier = 1;
    d.idkaryawan = 1;
    d.idgudang = 1;
    d.idtermin = 1;
    d.iduser = 1;
    for (int i = 1; i <= 50; ++i) {
        TBarisBeli b = BarisBarangBeli(kode(i), &con);
        b.qty = 12;
        b.hargabeli = 480;
        b.diskpersen = 5;
        HitungBarisBeli(b);
        d.baris.append(b);
    }
    // The total is used only as the subtotal in the floor's header insert.
    const TTotalBeli total = HitungTotalBeli(d);
    QList<double> saves;
    QList<double> floors;
    // Each of the 31 runs times one save, then times the floor on its own invoice number. The last
    // run also makes an extra, untimed save to count its statements.
    for (int run = 0; run < 31; ++run) {
        QElapsedTimer t;
        t.start();
        SimpanBeli(d, {true, d.tanggal}, &con);
        saves.append(t.nsecsElapsed() / 1e6);

        // The number differs from run to run, so the floor's header insert never collides with an
        // earlier one.
        const QString nomor = QStringLiteral("FLOOR%1").arg(run);
        QList<TSqlText> lines;
        QList<TSqlText> stock;
        int nourut = 0;
        for (const TBarisBeli &b : std::as_const(d.baris)) {
            // One VALUES tuple per line, in the column order of the belidetail insert below, with
            // fixed values for the columns a save fills on its own.
            lines.append(SqlFormat("(%1,%2,%3,%4,%5,1,%6,%7,%8,0,'0',0,0,'','0','-',NULL)",
                                   {SqlStr(nomor), SqlInt(++nourut), SqlStr(b.kodebarang), SqlStr(b.namabarang),
                                    SqlDec(b.qty), SqlDec(b.hargabeli), SqlDec(b.diskpersen), SqlDec(b.disknominal)}));
            // Stock rows are item, warehouse 1 and quantity. Together with the ON DUPLICATE KEY
            // clause below, this adds 12 to whatever is already on hand.
            stock.append(SqlFormat("(%1,1,%2)", {SqlStr(b.kodebarang), SqlDec(b.qty)}));
        }
        // The extra save runs with the server's general log writing to a table. The log is read
        // back for this connection only, so statements from other sessions are ignored, and the
        // SET GLOBAL statements themselves are not counted.
        if (run == 30) {
            con.exec(TSqlText("SET GLOBAL log_output='TABLE'"));
            con.exec(TSqlText("TRUNCATE mysql.general_log"));
            con.exec(TSqlText("SET GLOBAL general_log=1"));
            SimpanBeli(d, {true, d.tanggal}, &con);
            con.exec(TSqlText("SET GLOBAL general_log=0"));
            QSqlQuery q = con.query(TSqlText(
                "SELECT CONVERT(argument USING utf8mb4) FROM mysql.general_log WHERE thread_id=CONNECTION_ID() "
                "AND command_type IN ('Query','Execute') ORDER BY event_time"));
            int sent = 0;
            while (q.next())
                sent += q.value(0).toString().startsWith(QLatin1String("SET GLOBAL")) ? 0 : 1;
            say(QStringLiteral("A save sends %1 statements, the transaction's start and commit included").arg(sent));
        }
        t.restart();
        // The floor is six statements: the header, every line in one insert, the stock-card
        // routine and stock on hand, sent between start and commit.
        con.exec(TSqlText("START TRANSACTION"));
        con.exec(SqlFormat("INSERT INTO beli (nofaktur, tanggal, idsupplier, idkaryawan, idgudang, idtermin, jatuhtempo, "
                           "subtotal, iduser, posting) VALUES (%1,'2026-12-01',1,1,1,1,'2026-12-01',%2,1,1)",
                           {SqlStr(nomor), SqlDec(total.subtotal)}));
        con.exec(TSqlText("INSERT INTO belidetail (nofaktur, nourut, kodebarang, namabarang, qty, idsatuan, hargabeli, "
                          "diskpersen, disknominal, disknilai, diskabc, diskabcnominal, hargajual, memo, "
                          "hargajual_lama, status, kadaluarsa) VALUES ")
                 + SqlJoin(lines, TSqlText(",")));
        con.exec(SqlFormat("CALL sp_kartu_stok_beli(%1)", {SqlStr(nomor)}));
        con.exec(TSqlText("INSERT INTO stokakhir (kodebarang, idgudang, stok) VALUES ") + SqlJoin(stock, TSqlText(","))
                 + TSqlText(" ON DUPLICATE KEY UPDATE stok=stok+VALUES(stok)"));
        con.exec(TSqlText("COMMIT"));
        floors.append(t.nsecsElapsed() / 1e6);
    }
    // The medians are taken over the 31 saves and the 31 floors.
    const double save = median(saves);
    const double floor = median(floors);
    say(QStringLiteral("Saving a 50-line purchase: median %1 ms over %2 saves; its effects as 4 statements between start and commit, alone: "
                       "median %3 ms; ratio %4 (limit 1.5)")
            .arg(save, 0, 'f', 1)
            .arg(saves.size())
            .arg(floor, 0, 'f', 1)
            .arg(save / floor, 0, 'f', 2));

    // ---- the list of a month: 3,000 purchases with 20 lines each ----
    con.exec(TSqlText("INSERT INTO beli (nofaktur, nonota, tanggal, idsupplier, idkaryawan, idgudang, idtermin, "
                      "jatuhtempo, subtotal, diskpersen, disknominal, disknilai, diskabc, diskabcnominal, pajakpersen, "
                      "pajaknominal, iduser, posting, biayaangkut) "
                      "SELECT CONCAT('LB', LPAD(seq, 5, '0')), CONCAT('INV-', seq), '2026-11-01' + INTERVAL (seq MOD 30) DAY, "
                      "1, 1, 1, IF(seq MOD 3, 1, 2), '2026-12-15', 96000, 0, 0, 0, '0+0+0', 0, 10, 9600, 1, 1, 5000 "
                      "FROM seq_1_to_3000"));
    // 3000 headers spread over 30 days of the month, each with 20 lines, make 60,000 lines. Codes
    // are l.seq + (p.seq mod 30), which runs from 1 to 49, so every line names one of the 50
    // items.
    con.exec(TSqlText("INSERT INTO belidetail (nofaktur, nourut, kodebarang, namabarang, qty, idsatuan, hargabeli, "
                      "diskpersen, disknominal, disknilai, diskabc, diskabcnominal, hargajual, status) "
                      "SELECT CONCAT('LB', LPAD(p.seq, 5, '0')), l.seq, CONCAT('B', LPAD(l.seq + (p.seq MOD 30), 2, '0')), "
                      "'Barang', 10, 1, 480, 0, 0, 0, '0', 0, 600, '-' "
                      "FROM seq_1_to_3000 p JOIN seq_1_to_20 l"));
    QList<double> opens;
    QList<double> statementsAlone;
    int rows = 0;
    // Seven openings. The window is destroyed at the end of the block, after its time is taken, so
    // freeing it is not counted.
    for (int run = 0; run < 7; ++run) {
        QElapsedTimer t;
        t.start();
        {
            TfrmDataBeli list;
            // The period is set and the filter run before show, and processEvents lets the first
            // paint happen inside the timed span.
            list.SetPeriod({QDate(2026, 11, 1), QDate(2026, 11, 30)});
            list.FilterExecute();
            list.resize(1366, 700);
            list.show();
            QCoreApplication::processEvents();
            rows = list.qryDaftar->recordCount();
            opens.append(t.nsecsElapsed() / 1e6);
        }
        t.restart();
        // The floor reads every column of every row. Counting the non-null values keeps each read
        // in use.
        QSqlQuery q = con.query(DataBeliSQL(QDate(2026, 11, 1), QDate(2026, 11, 30)));
        int n = 0;
        const int columns = q.record().count();
        while (q.next())
            for (int c = 0; c < columns; ++c)
                n += q.value(c).isNull() ? 0 : 1;
        statementsAlone.append(t.nsecsElapsed() / 1e6);
    }
    const double open = median(opens);
    const double alone = median(statementsAlone);
    say(QStringLiteral("Purchase list of November: %1 purchases (60,000 lines in the month) open in median %2 ms "
                       "(limit 1000 ms); its statement alone, every value read: median %3 ms; ratio %4")
            .arg(rows)
            .arg(open, 0, 'f', 1)
            .arg(alone, 0, 'f', 1)
            .arg(open / alone, 0, 'f', 2));

    // The stock checks run after all the saves and the bulk month. Only the first fault is
    // printed, and the exit code is 0 either way.
    const QStringList faults = CheckStockInvariants(con.database());
    say(faults.isEmpty() ? QStringLiteral("Invariants hold") : faults.first());
    return 0;
}

// Importing a 10,000-row item sheet, new items and then every row an update,
// each beside the same INSERT statements sent alone on one connection; and
// reading the sheet, beside libfreexl's plain read of the same cells.
//
//   bench_impor [--database NAME] [--rows N]
//
// Builds its shop in its own database (kalvonte_bench_impor, dropped first)
// on the server of KALVONTE_TEST_DB_HOST/PORT/USER/PASSWORD; the sheet is
// written by scripts/make-workbooks --bench.

#include "ArFunctions.h"
#include "ArConnection.h"
#include "ArSqlText.h"
#include "BenchSupport.h"
#include "ImporData.h"
#include "XlsSheet.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <freexl.h>

namespace {

void emptyItems(TArConnection &con)
{
    con.exec(TSqlText("DELETE FROM barang_harga"));
    con.exec(TSqlText("DELETE FROM barang"));
    con.exec(TSqlText("UPDATE tempnomor SET noakhir=0 WHERE tabel='Barang'"));
}

// The floor of reading the sheet: every cell of its first sheet fetched
// through libfreexl, nothing kept. Returns the cells that hold a value.
int readCells(const QString &file)
{
    const void *xls = nullptr;
    if (freexl_open(QFile::encodeName(file).constData(), &xls) != FREEXL_OK)
        return -1;
    unsigned int rows = 0;
    unsigned short columns = 0;
    int cells = 0;
    if (freexl_select_active_worksheet(xls, 0) == FREEXL_OK
        && freexl_worksheet_dimensions(xls, &rows, &columns) == FREEXL_OK) {
        for (unsigned int r = 0; r < rows; ++r)
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue value;
                if (freexl_get_cell_value(xls, r, c, &value) == FREEXL_OK && value.type != FREEXL_CELL_NULL)
                    ++cells;
            }
    }
    freexl_close(xls);
    return cells;
}

} // namespace

int main(int argc, char **argv)
{
    ReadLocalTimeZoneOnce(); // as the program does
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("database"), QStringLiteral("Database to build."), QStringLiteral("name"),
                      QStringLiteral("kalvonte_bench_impor")});
    parser.addOption({QStringLiteral("rows"), QStringLiteral("Rows of the item sheet."), QStringLiteral("n"),
                      QStringLiteral("10000")});
    parser.process(app);
    const QString database = parser.value(QStringLiteral("database"));
    const int rows = parser.value(QStringLiteral("rows")).toInt();

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("barang.xls"));
    const int made = QProcess::execute(QStringLiteral(KALVONTE_SOURCE_DIR "/scripts/make-workbooks"),
                                       {QStringLiteral("--bench"), file, QString::number(rows)});
    if (made != 0) {
        say(QStringLiteral("scripts/make-workbooks --bench failed"));
        return 1;
    }

    TArConnection con;
    if (!buildShop(con, database))
        return 1;
    con.exec(TSqlText("INSERT INTO satuan (idsatuan, kode, satuan) VALUES (1,'PCS','Pcs')"));
    con.exec(TSqlText("INSERT INTO kategori (idkategori, KodeKategori, kategori, tipe) VALUES (1,'MKN','Makanan','Barang')"));
    con.exec(TSqlText("INSERT INTO merk (idmerk, merk) VALUES (1,'Indofood')"));
    con.exec(TSqlText("INSERT INTO tipe (idtipe, tipe) VALUES (1,'Reguler')"));

    QElapsedTimer t;
    t.start();
    const TXlsSheet sheet = ReadXlsSheet(file, QStringLiteral("Sheet1"));
    const double read = t.nsecsElapsed() / 1e9;
    t.restart();
    const int cells = readCells(file);
    const double readFloor = t.nsecsElapsed() / 1e9;
    if (cells <= 0) {
        say(QStringLiteral("libfreexl read no cell of %1").arg(file));
        return 1;
    }
    t.restart();
    const int written = ImporMaster(jiBarang, sheet, {}, &con);
    const double baru = t.nsecsElapsed() / 1e9;
    t.restart();
    ImporMaster(jiBarang, sheet, {}, &con);
    const double ubah = t.nsecsElapsed() / 1e9;

    // The INSERTs of a new import, from the server's general log.
    emptyItems(con);
    con.exec(TSqlText("SET GLOBAL log_output='TABLE'"));
    con.exec(TSqlText("TRUNCATE mysql.general_log"));
    con.exec(TSqlText("SET GLOBAL general_log=1"));
    ImporMaster(jiBarang, sheet, {}, &con);
    con.exec(TSqlText("SET GLOBAL general_log=0"));
    QStringList inserts;
    QSqlQuery q = con.query(TSqlText("SELECT CONVERT(argument USING utf8mb4) FROM mysql.general_log "
                                     "WHERE thread_id=CONNECTION_ID() AND command_type IN ('Query','Execute') "
                                     "AND argument LIKE 'INSERT%' ORDER BY event_time"));
    while (q.next())
        inserts.append(q.value(0).toString());
    con.exec(TSqlText("TRUNCATE mysql.general_log"));
    emptyItems(con);
    t.restart();
    for (const QString &sql : std::as_const(inserts))
        con.exec(TSqlText::Raw(sql));
    const double floor = t.nsecsElapsed() / 1e9;
    // The same statements again: each finds its row and updates it.
    t.restart();
    for (const QString &sql : std::as_const(inserts))
        con.exec(TSqlText::Raw(sql));
    const double floorUbah = t.nsecsElapsed() / 1e9;

    say(QStringLiteral("Reading the %1-row sheet: %2 ms; libfreexl's plain read of its %3 cells (floor): %4 ms; "
                       "ratio %5")
            .arg(sheet.rows.size())
            .arg(read * 1000, 0, 'f', 1)
            .arg(cells)
            .arg(readFloor * 1000, 0, 'f', 1)
            .arg(readFloor > 0 ? read / readFloor : 0, 0, 'f', 2));
    say(QStringLiteral("Importing %1 new items: %2 s (limit 15 s)").arg(written).arg(baru, 0, 'f', 2));
    say(QStringLiteral("Its %1 INSERT statements sent alone on one connection: %2 s")
            .arg(inserts.size())
            .arg(floor, 0, 'f', 2));
    if (floor > 0)
        say(QStringLiteral("Ratio of the new-item import to its INSERTs alone: %1").arg(baru / floor, 0, 'f', 2));
    say(QStringLiteral("Importing them again (every row an update): %1 s; the same INSERTs sent again alone "
                       "(each an update): %2 s")
            .arg(ubah, 0, 'f', 2)
            .arg(floorUbah, 0, 'f', 2));
    if (floorUbah > 0)
        say(QStringLiteral("Ratio of the update import to its INSERTs alone: %1").arg(ubah / floorUbah, 0, 'f', 2));
    return baru <= 15 ? 0 : 1;
}

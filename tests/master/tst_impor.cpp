/*
 * Checks the spreadsheet import from start to finish: the .xls reader against the sample workbooks
 * and against libfreexl, then each import kind against a scratch database that init seeds afresh
 * before every test. ReadXlsSheet gives a TXlsSheet whose headings, rows and 1-based rowNumbers
 * the imports use; several tests change one cell with setCell to make a single row fail. Master
 * kinds go through ImporMaster, which saves row by row and stops at the first bad row with an
 * EImporBaris naming that row and the count already saved. The opening stock goes through
 * ImporStokAwal, which lists every bad row and stores nothing. snapshot() joins the rows of every
 * table an import writes, so one comparison proves a refusal left the database as it was.
 */
#include "ArConnection.h"
#include "ArDB.h"
#include "ArErrors.h"
#include "BarangData.h"
#include "DatabaseScripts.h"
#include "ImporData.h"
#include "RetailSchema.h"
#include "ScratchDatabase.h"
#include "SqlRows.h"
#include "SqlScript.h"
#include "StockInvariants.h"
#include "XlsSheet.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <freexl.h>

namespace {

// KALVONTE_WORKBOOKS is the folder of the sample workbooks, fixed at build time; the missing-file
// message below expects this full path back.
QString workbook(const QString &name)
{
    return QStringLiteral(KALVONTE_WORKBOOKS) + u'/' + name;
}

// Every table an import writes, one list per table.
const char *const kTables[] = {
    "SELECT idkaryawan, nik, noktp, nama, jnskelamin, alamat, tptlahir, tgllahir, notelp, goldarah FROM karyawan "
    "ORDER BY idkaryawan",
    "SELECT idpelanggan, noktp, nama, jeniskelamin, alamat, telp, pekerjaan, maxpiutang, member, diskon_persen "
    "FROM pelanggan ORDER BY idpelanggan",
    "SELECT * FROM supplier ORDER BY idsupplier",
    "SELECT * FROM kategori ORDER BY idkategori",
    "SELECT * FROM satuan ORDER BY idsatuan",
    "SELECT * FROM merk ORDER BY idmerk",
    "SELECT * FROM tipe ORDER BY idtipe",
    "SELECT kodebarang, kode, Barcode, nama, memo, grup, hargapokok, berpajak, multisatuan, konsinyasi, tutup, "
    "idkategori, idtipe, idmerk, idsatuan FROM barang ORDER BY kodebarang",
    "SELECT * FROM barang_harga ORDER BY kodebarang, idharga",
    "SELECT nostoktaking, tanggal, idtipe, memo, total, posting FROM stoktaking ORDER BY nostoktaking",
    "SELECT * FROM stoktaking_detail ORDER BY nostoktaking, nourut",
    "SELECT kodebarang, idgudang, stok_in, stok_out, jenistransaksi FROM kartu_stok ORDER BY kodebarang, idgudang",
    "SELECT kodebarang, idgudang, stok FROM stokakhir ORDER BY kodebarang, idgudang",
    "SELECT kodebarang, idgudang, qtybrg, hpp FROM barang_hpp ORDER BY kodebarang, idgudang",
    "SELECT idnomor, noakhir FROM tempnomor ORDER BY idnomor",
};

} // namespace

// The imports against a real database: each from its own filled template,
// the refused workbooks, the failing row and the opening stock's checks.
class TestImpor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void readsCells_data();
    void readsCells();
    void readerAgreesWithLibrary();
    void readsLongSheetWithBlankTexts();
    void importsTemplate_data();
    void importsTemplate();
    void refusesWorkbook_data();
    void refusesWorkbook();
    void stopsAtFailingRow_data();
    void stopsAtFailingRow();
    void lostConnectionIsTold();
    void databaseRefusalInWords();
    void emptyKeyCellStopsTheRow_data();
    void emptyKeyCellStopsTheRow();
    void stokAwalRefusesWholeSheet_data();
    void stokAwalRefusesWholeSheet();
    void valueBeyondItsColumn_data();
    void valueBeyondItsColumn();
    void textAmounts_data();
    void textAmounts();
    void itemEntryChecksEachRow_data();
    void itemEntryChecksEachRow();

private:
    // The imports use this connection, not m_db's own; lostConnectionIsTold kills it by its id
    // while m_db stays usable.
    TArConnection *con() const { return m_arDB->FDBCon; }
    QStringList snapshot() const;
    // Reads the workbook and imports it; the opening stock dated 2026-12-01.
    void impor(NJenisImpor jenis, const QString &file, const QString &sheet = QStringLiteral("Sheet1"));

    // Opened once in initTestCase and reseeded by init before every test.
    ScratchDatabase m_db;
    std::unique_ptr<TArDB> m_arDB;
};

void TestImpor::initTestCase()
{
    // One database serves every test; init, not this, restores its contents.
    SCRATCH_OPEN(m_db);
    const QString opened = OpenRetailDatabase(m_db, m_arDB);
    QVERIFY2(opened.isEmpty(), qPrintable(opened));
}

void TestImpor::init()
{
    // Foreign key checks are off only while these tables are emptied, so the order of the deletes
    // does not matter; they are back on before the script runs.
    m_db.exec(QStringLiteral("SET FOREIGN_KEY_CHECKS=0"));
    for (const char *t : {"barang_hpp", "barang_hpp_pakai", "barang_hpp_minus", "stokakhir", "karyawan", "supplier",
                          "merk", "tipe", "kategori", "satuan"})
        m_db.exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    m_db.exec(QStringLiteral("SET FOREIGN_KEY_CHECKS=1"));
    // The built-in kosongkan script then clears the remaining data, and pelanggan and gudang are
    // cleared on their own afterwards.
    RunSqlScript(m_db.db(), TDatabaseScripts::BuiltIn().kosongkan);
    m_db.exec(QStringLiteral("DELETE FROM pelanggan"));
    m_db.exec(QStringLiteral("DELETE FROM gudang"));
    // This runs while these tables are empty, so new ids start just past the fixed ids seeded
    // below rather than past rows from earlier tests.
    for (const char *t : {"karyawan", "pelanggan", "supplier", "merk", "tipe", "kategori", "satuan"})
        m_db.exec(QStringLiteral("ALTER TABLE %1 AUTO_INCREMENT=1").arg(QLatin1String(t)));
    // Seeded rows with fixed ids that the workbooks refer to: unit 1, categories 1 and 2, brand 4,
    // type 3, and places 1 and 2.
    m_db.exec(QStringLiteral("INSERT INTO satuan (idsatuan, kode, satuan) VALUES (1,'PCS','Pcs')"));
    m_db.exec(QStringLiteral("INSERT INTO kategori (idkategori, KodeKategori, kategori, tipe) "
                             "VALUES (1,'MKN','Makanan','Barang'),(2,'JSA','Servis','Jasa')"));
    m_db.exec(QStringLiteral("INSERT INTO merk (idmerk, merk) VALUES (4,'Indofood')"));
    m_db.exec(QStringLiteral("INSERT INTO tipe (idtipe, tipe) VALUES (3,'Reguler')"));
    // The four backslashes in the source reach MySQL as two, which it stores as one, so a place
    // name holding a backslash is part of every run.
    m_db.exec(QStringLiteral("INSERT INTO gudang (idgudang, asalgudang) VALUES (1,'Etalase'),(2,'Gudang \\\\ Belakang')"));
    // Employees 1 and 2 already exist, so the employee import has one to leave alone and one,
    // K-002, to update.
    m_db.exec(QStringLiteral("INSERT INTO karyawan (idkaryawan, nik, noktp, nama, jnskelamin, alamat, tptlahir, tgllahir, "
                             "notelp, goldarah) VALUES (1,'LAMA','111','Pegawai Lama','Laki-laki','Jl. Lama','Medan',"
                             "'1980-01-01','0811','B'),(2,'K-002',NULL,'Budi Lama','Laki-laki','','','1990-01-01','','')"));
    m_db.exec(QStringLiteral("INSERT INTO pelanggan (idpelanggan, noktp, nama) VALUES (5,'3273010101900002','Wati')"));
    // Item B0000009, code BRG-002, with price levels 1 and 2, is the known item that the item
    // sheets update; level 2 has no column on the sheets and must survive.
    m_db.exec(QStringLiteral("INSERT INTO barang (kodebarang, kode, nama, grup, idkategori, idsatuan, hargapokok) "
                             "VALUES ('B0000009','BRG-002','Teh Lama','Barang',1,1,2000)"));
    m_db.exec(QStringLiteral("INSERT INTO barang_harga (kodebarang, idharga, hargajual, idsatuan) "
                             "VALUES ('B0000009',1,2500,1),('B0000009',2,2400,1)"));
}

QStringList TestImpor::snapshot() const
{
    QStringList all;
    // One string per table, its rows joined by newlines, in the order of kTables.
    for (const char *sql : kTables)
        all.append(SqlRows(m_db.db(), QString::fromUtf8(sql)).join(u'\n'));
    return all;
}

void TestImpor::impor(NJenisImpor jenis, const QString &file, const QString &sheet)
{
    // The opening stock always gets the same date and the same two settings, so its rows come out
    // alike in every run; master kinds get no progress callback.
    const TXlsSheet data = ReadXlsSheet(file, sheet);
    if (jenis == jiStokAwal)
        ImporStokAwal(data, {QDate(2026, 12, 1), 1, 1}, con());
    else
        ImporMaster(jenis, data, {}, con());
}

void TestImpor::readsCells_data()
{
    QTest::addColumn<QString>("file");
    // The index among data rows: the heading row is not counted and blank rows are skipped, so
    // index 2 of karyawan.xls is sheet row 5.
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("text");

    // Numbers come back with every digit, text stays text.
    QTest::newRow("NIK stored as a number") << "karyawan.xls" << 0 << "NIK" << "19870512";
    // A 16-digit number cell must come back with all its digits, not rounded or in exponent form.
    QTest::newRow("16-digit NoKTP stored as a number") << "karyawan.xls" << 0 << "NoKTP" << "3201234567890123";
    QTest::newRow("telephone stored as a number") << "karyawan.xls" << 0 << "Telp" << "81234567890";
    // A date cell reads as year-month-day text.
    QTest::newRow("date cell") << "karyawan.xls" << 0 << "Tanggal Lahir" << "1987-05-12";
    QTest::newRow("NoKTP as text") << "karyawan.xls" << 1 << "NoKTP" << "3273010101900002";
    QTest::newRow("telephone as text") << "karyawan.xls" << 1 << "Telp" << "0812-3456-7890";
    QTest::newRow("after a blank row") << "karyawan.xls" << 2 << "NIK" << "K-003";
    QTest::newRow("item code stored as a number") << "barang.xls" << 0 << "Kode Barang" << "1001";
    QTest::newRow("13-digit barcode stored as a number") << "barang.xls" << 0 << "Barcode" << "8991234567890";
    // A text cell keeps its leading zero.
    QTest::newRow("barcode with a leading zero as text") << "barang.xls" << 1 << "Barcode" << "0089686010947";
    QTest::newRow("fraction") << "barang.xls" << 0 << "Harga Jual" << "15000.5";
    QTest::newRow("blank text cell") << "gnumeric_memokosong.xls" << 0 << "Memo" << "";
    QTest::newRow("blank text cell of another program") << "libreoffice_memokosong.xls" << 0 << "Memo" << "";
    QTest::newRow("leading zero kept, another program") << "libreoffice_memokosong.xls" << 1 << "Kode Barang" << "0123";
    QTest::newRow("13-digit barcode") << "gnumeric_memokosong.xls" << 0 << "Barcode" << "8991234567890";
    QTest::newRow("leading zero kept") << "gnumeric_ganda.xls" << 1 << "Kode Barang" << "0123";
    QTest::newRow("fraction, dual format") << "gnumeric_ganda.xls" << 1 << "Harga Jual" << "4500.5";
    // Characters outside any 8-bit code page must come back whole.
    QTest::newRow("beyond an 8-bit code page") << "gnumeric_ganda.xls" << 2 << "Nama Barang"
                                               << "\u2615 Kopi \u8336 Hijau \u0105\u0119\u0142 \u015F\u011F";
    // The workbook's heading differs in case, and the lookup must still find it.
    QTest::newRow("heading in lower case") << "pelanggan.xls" << 0 << "NoKTP" << "3201234567890123";
}

void TestImpor::readsCells()
{
    QFETCH(QString, file);
    QFETCH(int, row);
    QFETCH(QString, heading);
    QFETCH(QString, text);
    // The sheet name is given in small letters, so finding the sheet must ignore case as well.
    const TXlsSheet sheet = ReadXlsSheet(workbook(file), QStringLiteral("sheet1"));
    QVERIFY(sheet.column(heading) >= 0);
    QCOMPARE(sheet.cell(row, sheet.column(heading)).asText(), text);
    // rowNumbers are 1-based sheet rows with the headings on row 1.
    if (file == QLatin1String("karyawan.xls"))
        QCOMPARE(sheet.rowNumbers, (QList<int>{2, 3, 5}));   // the blank row 4 is no record
}

// The sound workbooks read by the program and by libfreexl: the same
// headings and cells (numbers, texts, dates, blanks) on every sheet.
void TestImpor::readerAgreesWithLibrary()
{
    // More than ten workbooks are required, so an empty or missing folder fails rather than
    // passes.
    const QStringList files = QDir(QStringLiteral(KALVONTE_WORKBOOKS)).entryList({QStringLiteral("*.xls")});
    QVERIFY(files.size() > 10);
    int compared = 0;
    for (const QString &name : files) {
        if (name.startsWith(QLatin1String("gnumeric_")) || name.startsWith(QLatin1String("libreoffice_")))
            continue;   // the library cannot read these as they are
        const void *xls = nullptr;
        QVERIFY2(freexl_open(QFile::encodeName(workbook(name)).constData(), &xls) == FREEXL_OK && xls, qPrintable(name));
        // Closes the library handle on every way out, including a failed QVERIFY that returns
        // early.
        const std::unique_ptr<const void, int (*)(const void *)> closer(xls, freexl_close);
        unsigned int count = 0;
        QVERIFY(freexl_get_info(xls, FREEXL_BIFF_SHEET_COUNT, &count) == FREEXL_OK);
        // The library walks every cell inside each sheet's bounds, while the program reads the
        // same sheet by name.
        for (unsigned short s = 0; s < count; ++s) {
            const char *sheetName = nullptr;
            unsigned int rows = 0;
            unsigned short columns = 0;
            QVERIFY(freexl_get_worksheet_name(xls, s, &sheetName) == FREEXL_OK);
            QVERIFY(freexl_select_active_worksheet(xls, s) == FREEXL_OK);
            QVERIFY(freexl_worksheet_dimensions(xls, &rows, &columns) == FREEXL_OK);
            const TXlsSheet sheet = ReadXlsSheet(workbook(name), QString::fromUtf8(sheetName));
            // The library's rows holding a cell, the heading row apart.
            QList<int> filled;
            for (unsigned int r = 0; r < rows; ++r) {
                for (unsigned short c = 0; c < columns; ++c) {
                    FreeXL_CellValue value;
                    QVERIFY(freexl_get_cell_value(xls, r, c, &value) == FREEXL_OK);
                    TXlsCell theirs;
                    // The library's cell types are mapped to TXlsCell kinds: integers and doubles
                    // both become numbers, date and time kinds keep their text, and any other type
                    // stays an empty cell.
                    switch (value.type) {
                    case FREEXL_CELL_INT:
                        theirs = {TXlsCell::ckNumber, double(value.value.int_value), {}};
                        break;
                    case FREEXL_CELL_DOUBLE:
                        theirs = {TXlsCell::ckNumber, value.value.double_value, {}};
                        break;
                    case FREEXL_CELL_TEXT:
                    case FREEXL_CELL_SST_TEXT:
                    case FREEXL_CELL_DATE:
                    case FREEXL_CELL_DATETIME:
                    case FREEXL_CELL_TIME:
                        theirs.kind = value.type == FREEXL_CELL_DATE       ? TXlsCell::ckDate
                                      : value.type == FREEXL_CELL_DATETIME ? TXlsCell::ckDateTime
                                      : value.type == FREEXL_CELL_TIME     ? TXlsCell::ckTime
                                                                           : TXlsCell::ckText;
                        theirs.text = QString::fromUtf8(value.value.text_value);
                        break;
                    default:
                        break;
                    }
                    const QString where = QStringLiteral("%1 %2!R%3C%4").arg(name, QString::number(s), QString::number(r), QString::number(c));
                    // Row 0 is the heading row. Each heading must equal the library's trimmed
                    // text, and a column past the program's last heading must be blank there.
                    if (r == 0) {
                        QCOMPARE(c < sheet.headings.size() ? sheet.headings.at(c) : QString(), theirs.asText().trimmed());
                        continue;
                    }
                    // Sheet rows are stored 1-based. A row with several filled cells is added only
                    // once, because the last entry already holds it.
                    if (!theirs.isEmpty() && (filled.isEmpty() || filled.last() != int(r) + 1))
                        filled.append(int(r) + 1);
                    // A row the program dropped reads as an empty cell, so dropping a filled row
                    // fails the emptiness check.
                    const int row = sheet.rowNumbers.indexOf(int(r) + 1);
                    const TXlsCell &mine = row >= 0 ? sheet.cell(row, c) : TXlsCell();
                    QVERIFY2(mine.isEmpty() == theirs.isEmpty(), qPrintable(where));
                    if (theirs.isEmpty())
                        continue;
                    QVERIFY2(mine.kind == theirs.kind, qPrintable(where));
                    QVERIFY2(mine.asText() == theirs.asText(), qPrintable(where + u' ' + mine.asText() + u' ' + theirs.asText()));
                    ++compared;
                }
            }
            // The program keeps exactly the rows holding a cell, in order, and leaves out the
            // blank ones.
            QCOMPARE(sheet.rowNumbers, filled);
        }
    }
    // Requiring more than 100 compared cells stops the loop from passing by comparing nothing.
    QVERIFY(compared > 100);
}

// Its shared strings go on over several records, 8-bit and 16-bit.
void TestImpor::readsLongSheetWithBlankTexts()
{
    const TXlsSheet sheet = ReadXlsSheet(workbook(QStringLiteral("gnumeric_panjang.xls")), QStringLiteral("Sheet1"));
    QCOMPARE(sheet.rows.size(), 300);
    QStringList wrong;
    // Every row is checked and each mismatch is collected, so one failure reports all the wrong
    // rows.
    for (int r = 0; r < sheet.rows.size(); ++r) {
        const int i = r + 1;
        const QString row = QStringList{
            sheet.cell(r, sheet.column(u"Kode Barang"_qs)).asText(), sheet.cell(r, sheet.column(u"Barcode"_qs)).asText(),
            sheet.cell(r, sheet.column(u"Nama Barang"_qs)).asText(), sheet.cell(r, sheet.column(u"Memo"_qs)).asText(),
            sheet.cell(r, sheet.column(u"Harga Jual"_qs)).asText()}.join(u'|');
        // Row i holds the code P followed by i in four digits, the barcode 8990000000000 + i, a
        // coffee name on odd rows and a tea name on even ones, a blank memo on every third row,
        // and the price 1500 + i. For example, row 3 is P0003|8990000000003|Kopi Luwak 3||1503.
        const QString expected = QStringLiteral("P%1|%2|%3|%4|%5")
                                     .arg(i, 4, 10, QLatin1Char('0'))
                                     .arg(8990000000000 + i)
                                     .arg(i % 2 ? QStringLiteral("Kopi Luwak %1").arg(i)
                                                : QStringLiteral("Teh \u8336 %1 \u0105\u0119\u0142").arg(i))
                                     .arg(i % 3 == 0 ? QString() : QStringLiteral("memo %1").arg(i))
                                     .arg(1500 + i);
        if (row != expected)
            wrong << row + u" <> "_qs + expected;
    }
    QCOMPARE(wrong, QStringList());
}

void TestImpor::importsTemplate_data()
{
    QTest::addColumn<int>("jenis");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("rows");

    // Employees are matched on NIK: the sheet's NO 1 leaves employee 1 alone.
    QTest::newRow("employees") << int(jiKaryawan) << "karyawan.xls"
        << "SELECT IF(idkaryawan<=2, idkaryawan, 'baru'), nik, noktp, nama, jnskelamin, alamat, tptlahir, tgllahir, "
           "notelp, goldarah FROM karyawan ORDER BY nik"
        << QStringList{"baru|19870512|3201234567890123|Siti Nur'aini|Perempuan|Jl. Merdeka No. 5 \\ Blok C|Bandung|"
                       "1987-05-12|81234567890|O",
                       "2|K-002|3273010101900002|Budi \"Bubu\" Santoso|Laki-laki|Gg. Kenari, RT 03/RW 07|Surabaya|"
                       "1990-01-01|0812-3456-7890|AB",
                       "baru|K-003|NULL|Ayu Ningsih|NULL|Desa Sukamaju|Yogyakarta|NULL||A",
                       "1|LAMA|111|Pegawai Lama|Laki-laki|Jl. Lama|Medan|1980-01-01|0811|B"};
    // Headings in another order and an extra column.
    QTest::newRow("customers") << int(jiPelanggan) << "pelanggan.xls"
        << "SELECT IF(idpelanggan=5, '5', 'baru'), noktp, nama, jeniskelamin, alamat, telp, pekerjaan, maxpiutang, "
           "member, diskon_persen FROM pelanggan ORDER BY noktp"
        << QStringList{"baru|3201234567890123|Toko Sumber Rezeki|Laki-laki|Jl. Pasar Baru \\ 12|2112345678|Pedagang|"
                       "1500000.0000|1|2.5000",
                       "5|3273010101900002|Ibu Wati 'Warung'|Perempuan|Gg. \"Melati\"|022-7654321|Ibu rumah tangga|"
                       "0.0000|0|0.0000"};
    // A long telephone number stored as a number comes back as its plain digits, 81311112222.
    QTest::newRow("suppliers") << int(jiSuplier) << "suplier.xls"
        << "SELECT nama, alamat, penanggungjawab, hppenanggungjawab, telp, fax, maxhutang FROM supplier ORDER BY nama"
        << QStringList{"CV Maju Jaya|Jl. Industri 7|Pak Darto|81311112222|021-555|021-556|25000000.0000",
                       "PT O'Brien \\ Sons|Kawasan \"Berikat\" Blok A|Bu Rina|0813-0000-1111|215550000||0.0000"};
    // JSA and MKN, already in the table, stay as they were beside the new codes.
    QTest::newRow("categories") << int(jiKategori) << "kategori.xls"
        << "SELECT KodeKategori, kategori, tipe FROM kategori ORDER BY KodeKategori"
        << QStringList{"101|Makanan & Minuman|Barang", "JS-01|Servis \"Kilat\"|Jasa", "JSA|Servis|Jasa",
                       "MKN|Makanan|Barang", "OB\\1|Obat O'Brien|Barang"};
    QTest::newRow("units") << int(jiSatuan) << "satuan.xls"
        << "SELECT IF(idsatuan=1, '1', 'baru'), kode, satuan FROM satuan ORDER BY kode"
        << QStringList{"baru|12|Lusin \"12\" \\ pak", "baru|BOX|Kotak 'isi 12'", "1|PCS|Pieces"};
    // A name twice is added once.
    QTest::newRow("brands") << int(jiMerk) << "merk.xls"
        << "SELECT IF(idmerk=4, '4', 'baru'), merk FROM merk ORDER BY merk"
        << QStringList{"baru|C:\\Merk", "4|Indofood", "baru|O'Neil"};
    QTest::newRow("types") << int(jiTipe) << "tipe.xls"
        << "SELECT IF(idtipe=3, '3', 'baru'), tipe FROM tipe ORDER BY tipe"
        << QStringList{"baru|Promo \\ 2026", "3|Reguler", "baru|Ukuran \"Jumbo\""};
    // A known code keeps its internal code; new ones take the next codes of
    // the counter; an empty brand or type is NULL; level 2 stays.
    QTest::newRow("items") << int(jiBarang) << "barang.xls"
        << "SELECT b.kodebarang, kode, Barcode, nama, memo, grup, hargapokok, berpajak, multisatuan, konsinyasi, tutup, "
           "idkategori, idtipe, idmerk, b.idsatuan, h.idharga, h.hargajual, h.idsatuan FROM barang b "
           "LEFT JOIN barang_harga h ON h.kodebarang=b.kodebarang ORDER BY kode, h.idharga"
        << QStringList{"B0000001|1001|8991234567890|Kopi \"Kapal\" Api|Sachet \\ 25g|Barang|12500|1|0|0|0|1|NULL|4|1|"
                       "1|15000.5000|1",
                       "B0000009|BRG-002|0089686010947|Teh O'Sosro||Barang|3000|0|1|0|0|1|3|NULL|1|1|4500.0000|1",
                       "B0000009|BRG-002|0089686010947|Teh O'Sosro||Barang|3000|0|1|0|0|1|3|NULL|1|2|2400.0000|1",
                       "B0000002|JS-1||Servis Kipas|Ganti dinamo|Jasa|0|0|0|0|0|2|NULL|NULL|1|1|50000.0000|1"};
    // Written by other spreadsheet programs: a text cell holding "" (the
    // blank memo, type and brand), and the workbook that also holds an
    // Excel 5.0/95 copy, whose 8-bit code page has no room for these names.
    const QString items = "SELECT b.kodebarang, kode, Barcode, nama, memo, grup, hargapokok, berpajak, tutup, idkategori, "
                          "idtipe, idmerk, b.idsatuan, h.idharga, h.hargajual FROM barang b "
                          "LEFT JOIN barang_harga h ON h.kodebarang=b.kodebarang ORDER BY kode, h.idharga";
    // All three workbooks must import to these same rows. A blank type or brand becomes NULL, a
    // blank memo on a new item is stored as empty text, and BRG-002 keeps its seeded values.
    const QStringList gnumeric{"B0000002|0123|0089686010947|Teh Melati|rak 2|Barang|3000|0|0|1|NULL|NULL|1|1|4500.5000",
                               "B0000009|BRG-002|NULL|Teh Lama|NULL|Barang|2000|0|0|1|NULL|NULL|1|1|2500.0000",
                               "B0000009|BRG-002|NULL|Teh Lama|NULL|Barang|2000|0|0|1|NULL|NULL|1|2|2400.0000",
                               "B0000001|K-001|8991234567890|Kopi Tubruk||Barang|12500|1|0|1|NULL|4|1|1|15000.0000",
                               "B0000003|K-003||\u2615 Kopi \u8336 Hijau \u0105\u0119\u0142 \u015F\u011F||Barang|7000|0|0|1|"
                               "NULL|NULL|1|1|9000.0000"};
    QTest::newRow("items, blank text cells") << int(jiBarang) << "gnumeric_memokosong.xls" << items << gnumeric;
    QTest::newRow("items, with an Excel 5.0/95 copy") << int(jiBarang) << "gnumeric_ganda.xls" << items << gnumeric;
    QTest::newRow("items, blank text cells of another program") << int(jiBarang) << "libreoffice_memokosong.xls" << items
                                                                << gnumeric;
    // One posted document of kind 1 through the stock posting.
    const QString stok =
        "SELECT s.idtipe, s.memo, s.total, s.posting, s.idkaryawan, s.iduser, d.nourut, d.kodebarang, d.idgudang, "
        "d.namabarang, d.qty, d.idsatuan, d.harga, d.memo, "
        "(SELECT stok FROM stokakhir a WHERE a.kodebarang=d.kodebarang AND a.idgudang=d.idgudang), "
        "(SELECT CONCAT(qtybrg, '@', hpp) FROM barang_hpp h WHERE h.kodebarang=d.kodebarang AND h.idgudang=d.idgudang), "
        "(SELECT SUM(stok_in) FROM kartu_stok k WHERE k.kodebarang=d.kodebarang AND k.idgudang=d.idgudang "
        " AND k.jenistransaksi=4) FROM stoktaking s JOIN stoktaking_detail d ON d.nostoktaking=s.nostoktaking "
        "ORDER BY d.nourut";
    // One document whose total is the sum of count times cost: 10 × 3000 + 2.5 × 12500 + 4 × 3100
    // = 73650.
    QTest::newRow("opening stock") << int(jiStokAwal) << "stokawal.xls" << stok
        << QStringList{"1|Penyesuaian stok awal|73650.0000|1|1|1|1|B0000009|1|Teh Lama|10.0000|1|3000.0000|awal 'rak 1'|"
                       "10.0000|10.0000@3000.0000|10.0000",
                       "1|Penyesuaian stok awal|73650.0000|1|1|1|2|B0000001|2|Kopi Lama|2.5000|1|12500.0000|"
                       "kardus \"besar\"|2.5000|2.5000@12500.0000|2.5000",
                       "1|Penyesuaian stok awal|73650.0000|1|1|1|3|B0000009|2|Teh Lama|4.0000|1|3100.0000||"
                       "4.0000|4.0000@3100.0000|4.0000"};
    // The same item and place twice: one line of the later row.
    QTest::newRow("opening stock, a line twice") << int(jiStokAwal) << "stokawal_ganda.xls" << stok
        << QStringList{"1|Penyesuaian stok awal|22400.0000|1|1|1|1|B0000009|1|Teh Lama|7.0000|1|3200.0000|kedua|"
                       "7.0000|7.0000@3200.0000|7.0000"};
}

void TestImpor::importsTemplate()
{
    QFETCH(int, jenis);
    QFETCH(QString, file);
    QFETCH(QString, query);
    QFETCH(QStringList, rows);
    // The item counter starts again from 0, so new internal codes begin at B0000001, as the
    // expected rows show.
    if (jenis == jiStokAwal || jenis == jiBarang)
        m_db.exec(QStringLiteral("UPDATE tempnomor SET noakhir=0 WHERE tabel='Barang'"));
    // The opening stock sheet refers to code 1001, which must already exist as an item.
    if (jenis == jiStokAwal)
        m_db.exec(QStringLiteral("INSERT INTO barang (kodebarang, kode, nama, grup, idkategori, idsatuan, hargapokok) "
                                 "VALUES ('B0000001','1001','Kopi Lama','Barang',1,1,10000)"));
    try {
        // An import error fails the row with its own message instead of an uncaught exception.
        impor(NJenisImpor(jenis), workbook(file));
    } catch (const EArError &e) {
        QFAIL(qPrintable(e.message()));
    }
    QCOMPARE(SqlRows(m_db.db(), query), rows);
    if (jenis == jiStokAwal)
        QCOMPARE(CheckStockInvariants(m_db.db()), QStringList());
    // Importing again changes nothing.
    const QStringList once = snapshot();
    // A second run of a master kind must leave every table as the first run did; the opening stock
    // is not run twice.
    if (jenis != jiStokAwal) {
        impor(NJenisImpor(jenis), workbook(file));
        QCOMPARE(snapshot(), once);
    }
}

void TestImpor::refusesWorkbook_data()
{
    QTest::addColumn<int>("jenis");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("message");

    QTest::newRow("not a workbook") << int(jiMerk) << "bukan.xls" << "Sheet1"
        << "File \"bukan.xls\" bukan file Excel 97-2003 (.xls) yang bisa dibaca.\r\n"
           "Simpan file dengan format \"Excel 97-2003 Workbook (*.xls)\" lalu ulangi.";
    QTest::newRow("a workbook cut short") << int(jiMerk) << "rusak.xls" << "Sheet1"
        << "File \"rusak.xls\" bukan file Excel 97-2003 (.xls) yang bisa dibaca.\r\n"
           "Simpan file dengan format \"Excel 97-2003 Workbook (*.xls)\" lalu ulangi.";
    // For a missing file the message carries the full path, while the other messages name only the
    // file.
    QTest::newRow("no such file") << int(jiMerk) << "tidakada.xls" << "Sheet1"
        << "File \"" + workbook("tidakada.xls") + "\" tidak ditemukan.";
    // An unknown sheet is answered with a list of the sheets the file has.
    QTest::newRow("no such sheet") << int(jiMerk) << "merk.xls" << "Data"
        << "Sheet \"Data\" tidak ada di file \"merk.xls\".\r\nSheet yang ada: Sheet1";
    // Every missing heading is named in one message.
    QTest::newRow("columns missing") << int(jiBarang) << "barang_tanpakolom.xls" << "Sheet1"
        << "Kolom \"Harga Jual\", \"Merk\" tidak ada di baris judul sheet \"Sheet1\".\r\n"
           "Gunakan judul kolom seperti pada format import (Download Format Import).";
    QTest::newRow("opening stock, columns missing") << int(jiStokAwal) << "barang.xls" << "Sheet1"
        << "Kolom \"TempatWadah\", \"Jumlah Ada\" tidak ada di baris judul sheet \"Sheet1\".\r\n"
           "Gunakan judul kolom seperti pada format import (Download Format Import).";
    // Headings with no data rows are refused. A sheet without even a heading row reports its
    // missing column instead.
    QTest::newRow("headings only") << int(jiMerk) << "kosong.xls" << "Sheet1"
        << "Sheet \"Sheet1\" tidak berisi data di bawah baris judul.";
    QTest::newRow("empty sheet") << int(jiMerk) << "kosong.xls" << "Sheet2"
        << "Kolom \"Merk\" tidak ada di baris judul sheet \"Sheet2\".\r\n"
           "Gunakan judul kolom seperti pada format import (Download Format Import).";
}

void TestImpor::refusesWorkbook()
{
    QFETCH(int, jenis);
    QFETCH(QString, file);
    QFETCH(QString, sheet);
    QFETCH(QString, message);
    // Broken files are written into a temporary folder, which is removed when the test ends.
    QTemporaryDir dir;
    QString path = workbook(file);
    // A plain text file with an .xls name.
    if (file == QLatin1String("bukan.xls")) {
        path = dir.filePath(file);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Kode;Nama\n1;Bukan Excel\n");
    } else if (file == QLatin1String("rusak.xls")) {
        QFile whole(workbook(QStringLiteral("gnumeric_memokosong.xls")));
        QVERIFY(whole.open(QIODevice::ReadOnly));
        path = dir.filePath(file);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The first 2600 bytes of a sound workbook: the file starts like one but is cut short.
        f.write(whole.readAll().left(2600));
    }
    // Taken first, because a refused workbook must write nothing.
    const QStringList before = snapshot();
    try {
        impor(NJenisImpor(jenis), path, sheet);
        QFAIL("the workbook was imported");
    } catch (const EArError &e) {
        QCOMPARE(e.message(), message);
    }
    QCOMPARE(snapshot(), before);
}

void TestImpor::stopsAtFailingRow_data()
{
    QTest::addColumn<int>("jenis");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("message");

    // Row 2 is saved and row 3 fails. The message names the item, the sheet row and the count of
    // rows saved before it.
    QTest::newRow("text in a number column") << int(jiBarang) << "barang_angka.xls"
        << "SELECT kode FROM barang ORDER BY kode" << QStringList{"BRG-002", "G-1"}
        << "Menemukan kesalahan pada data barang = Gula 2kg\r\nBaris ke-3 pada sheet \"Sheet1\"\r\n"
           "Pesan : Kolom \"Harga Pokok\" berisi \"dua ribu\", bukan angka.\r\n1 baris sebelumnya sudah tersimpan.";
    QTest::newRow("unknown brand") << int(jiBarang) << "barang_merk.xls"
        << "SELECT kode FROM barang ORDER BY kode" << QStringList{"BRG-002", "M-1"}
        << "Menemukan kesalahan pada data barang = Mie Kuah\r\nBaris ke-3 pada sheet \"Sheet1\"\r\n"
           "Pesan : Merk \"TidakAda\" tidak ditemukan.\r\n1 baris sebelumnya sudah tersimpan.";
    QTest::newRow("a value the table refuses") << int(jiKategori) << "kategori_gagal.xls"
        << "SELECT KodeKategori FROM kategori ORDER BY KodeKategori" << QStringList{"JSA", "K1", "MKN"}
        << "Menemukan kesalahan pada data kategori = Rokok\r\nBaris ke-3 pada sheet \"Sheet1\"\r\n"
           "Pesan : Kolom \"Jenis Transaksi\" berisi \"Barangg\"; isinya harus Barang atau Jasa.\r\n"
           "1 baris sebelumnya sudah tersimpan.";
}

void TestImpor::stopsAtFailingRow()
{
    QFETCH(int, jenis);
    QFETCH(QString, file);
    QFETCH(QString, query);
    QFETCH(QStringList, rows);
    QFETCH(QString, message);
    // Read before the import, so the check below can allow exactly one code, the one taken by the
    // saved row.
    const QString counter = SqlValue(m_db.db(), QStringLiteral("SELECT noakhir FROM tempnomor WHERE tabel='Barang'"));
    try {
        impor(NJenisImpor(jenis), workbook(file));
        QFAIL("the import did not stop");
    } catch (const EImporBaris &e) {
        QCOMPARE(e.message(), message);
        // baris is the sheet row of the failing row; tersimpan is the number of rows saved before
        // it.
        QCOMPARE(e.baris(), 3);
        QCOMPARE(e.tersimpan(), 1);
    }
    // The row saved before the failure stays, and nothing of the failing row does.
    QCOMPARE(SqlRows(m_db.db(), query), rows);
    // The failing row's new item code is given back with its row.
    if (jenis == jiBarang)
        QCOMPARE(SqlValue(m_db.db(), QStringLiteral("SELECT noakhir FROM tempnomor WHERE tabel='Barang'")).toInt(),
                 counter.toInt() + 1);
}

// Rows are matched on their key cell: two rows without one would be the
// same row, the later overwriting the earlier, so such a row is refused.
void TestImpor::emptyKeyCellStopsTheRow_data()
{
    QTest::addColumn<int>("jenis");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("count");
    QTest::newRow("employees") << int(jiKaryawan) << "karyawan.xls" << "NIK" << "SELECT COUNT(*) FROM karyawan";
    QTest::newRow("brands") << int(jiMerk) << "merk.xls" << "Merk" << "SELECT COUNT(*) FROM merk";
    QTest::newRow("items") << int(jiBarang) << "barang.xls" << "Kode Barang" << "SELECT COUNT(*) FROM barang";
}

void TestImpor::emptyKeyCellStopsTheRow()
{
    QFETCH(int, jenis);
    QFETCH(QString, file);
    QFETCH(QString, key);
    QFETCH(QString, count);
    TXlsSheet sheet = ReadXlsSheet(workbook(file), QStringLiteral("Sheet1"));
    QVERIFY(sheet.rows.size() >= 2);
    const int column = sheet.column(key);
    // The second data row's key becomes two spaces, which counts as empty.
    sheet.setCell(1, column, TXlsCell{TXlsCell::ckText, 0, QStringLiteral("  ")});
    const int before = SqlValue(m_db.db(), count).toInt();
    try {
        ImporMaster(NJenisImpor(jenis), sheet, {}, con());
        QFAIL("the import took a row without its key");
    } catch (const EImporBaris &e) {
        QCOMPARE(e.baris(), 3);
        QCOMPARE(e.tersimpan(), 1);
        QVERIFY2(e.message().contains(QStringLiteral("Pesan : Kolom \"%1\" harus diisi.").arg(key)),
                 qPrintable(e.message()));
    }
    // The first row may have added a record, so the count rises by at most one; the row with the
    // blank key adds none.
    QVERIFY(SqlValue(m_db.db(), count).toInt() <= before + 1);
}

// What only the server refuses is told in the program's words, naming its column.
void TestImpor::databaseRefusalInWords()
{
    TXlsSheet sheet = ReadXlsSheet(workbook(QStringLiteral("kategori.xls")), QStringLiteral("Sheet1"));
    // Row 3 gets a 13-character code. The server refuses its length with error 1406, and the
    // message names the column in the program's own wording.
    sheet.setCell(1, sheet.column(QStringLiteral("Kode Kategori")), TXlsCell{TXlsCell::ckText, 0, u"JS-01-LAYANAN"_qs});
    try {
        ImporMaster(jiKategori, sheet, {}, con());
        QFAIL("the sheet was imported");
    } catch (const EImporBaris &e) {
        QCOMPARE(e.message(), QStringLiteral("Menemukan kesalahan pada data kategori = Servis \"Kilat\"\r\nBaris ke-3 pada "
                                             "sheet \"Sheet1\"\r\nPesan : Isian KodeKategori terlalu panjang untuk "
                                             "disimpan. (kode 1406)\r\n1 baris sebelumnya sudah tersimpan."));
    }
}

void TestImpor::lostConnectionIsTold()
{
    // The connection is killed once the first row is written.
    const QString id = SqlValue(con()->database(), QStringLiteral("SELECT CONNECTION_ID()"));
    const TXlsSheet sheet = ReadXlsSheet(workbook(QStringLiteral("merk.xls")), QStringLiteral("Sheet1"));
    try {
        // The callback gets the count of rows done. After the first one the connection is killed,
        // so the next row fails.
        ImporMaster(jiMerk, sheet, [&](int done) {
            if (done == 1)
                m_db.exec(QStringLiteral("KILL ") + id);
        }, con());
        QFAIL("the import went on without its connection");
    } catch (const EImporBaris &e) {
        // The error marks a lost connection and still names row 3 and one row saved.
        QVERIFY(e.koneksiPutus());
        QCOMPARE(e.baris(), 3);
        QCOMPARE(e.tersimpan(), 1);
        QVERIFY2(e.message().startsWith(QStringLiteral("Menemukan kesalahan pada data merk = O'Neil\r\n")),
                 qPrintable(e.message()));
    }
    // Reconnecting lets later tests use con() again.
    QVERIFY(con()->reconnect());
    // Afterwards the table holds only the seeded brand.
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT merk FROM merk ORDER BY merk")), QStringList{"Indofood"});
}

void TestImpor::stokAwalRefusesWholeSheet_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("grup"); // of item 1001

    QTest::newRow("unknown item codes") << "stokawal_kode.xls"
        << "Stok awal tidak disimpan: ada baris yang harus diperbaiki dulu.\r\n"
           "- Baris 3: kode barang \"XX-1\" tidak ditemukan\r\n"
           "- Baris 5: kode barang \"77\" tidak ditemukan"
        << "Barang";
    // With item 1001 entered as a service, its row on the sheet is reported as not found as well.
    QTest::newRow("a service, as in the adjustment") << "stokawal_kode.xls"
        << "Stok awal tidak disimpan: ada baris yang harus diperbaiki dulu.\r\n"
           "- Baris 3: kode barang \"XX-1\" tidak ditemukan\r\n"
           "- Baris 4: kode barang \"1001\" tidak ditemukan\r\n"
           "- Baris 5: kode barang \"77\" tidak ditemukan"
        << "Jasa";
    QTest::newRow("unknown storage place") << "stokawal_tempat.xls"
        << "Stok awal tidak disimpan: ada baris yang harus diperbaiki dulu.\r\n"
           "- Baris 3: tempat \"Rak Hilang\" tidak ditemukan"
        << "Barang";
}

void TestImpor::stokAwalRefusesWholeSheet()
{
    QFETCH(QString, file);
    QFETCH(QString, message);
    QFETCH(QString, grup);
    // Item 1001 is inserted as either goods or a service, depending on the row.
    m_db.exec(QStringLiteral("INSERT INTO barang (kodebarang, kode, nama, grup, idkategori, idsatuan, hargapokok) "
                             "VALUES ('B0000001','1001','Kopi Lama','%1',1,1,10000)").arg(grup));
    const QStringList before = snapshot();
    try {
        impor(jiStokAwal, workbook(file));
        QFAIL("the sheet was imported");
    } catch (const EArError &e) {
        // Every bad row is listed in one message, in sheet order.
        QCOMPARE(e.message(), message);
    }
    QCOMPARE(snapshot(), before);
}

void TestImpor::valueBeyondItsColumn_data()
{
    QTest::addColumn<int>("jenis");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<double>("value");   // into the sheet's second row
    QTest::addColumn<QString>("message"); // %1: that row's number

    // Numbers in these messages use dots to group thousands and a comma for decimals, so 2000000
    // shows as 2.000.000.
    QTest::newRow("opening stock, a count beyond the stock column")
        << int(jiStokAwal) << "stokawal.xls" << "Jumlah Ada" << 2000000.0
        << "Stok awal tidak disimpan: ada baris yang harus diperbaiki dulu.\r\n"
           "- Baris %1: Kolom \"Jumlah Ada\" 2.000.000 melebihi batas yang bisa disimpan (999.999,9999)";
    QTest::newRow("opening stock, a cost beyond the item's column")
        << int(jiStokAwal) << "stokawal.xls" << "Harga Pokok" << 1e11
        << "Stok awal tidak disimpan: ada baris yang harus diperbaiki dulu.\r\n"
           "- Baris %1: Kolom \"Harga Pokok\" 100.000.000.000 melebihi batas yang bisa disimpan (99.999.999.999)";
    QTest::newRow("items, a cost beyond its column")
        << int(jiBarang) << "barang.xls" << "Harga Pokok" << 1e11
        << "Baris ke-%1 pada sheet \"Sheet1\"\r\nPesan : Kolom \"Harga Pokok\" 100.000.000.000 melebihi batas yang "
           "bisa disimpan (99.999.999.999)\r\n1 baris sebelumnya sudah tersimpan.";
    // A value below the column's lower bound is refused with its own wording.
    QTest::newRow("items, a price below its column")
        << int(jiBarang) << "barang.xls" << "Harga Jual" << -1e16
        << "Baris ke-%1 pada sheet \"Sheet1\"\r\nPesan : Kolom \"Harga Jual\" -10.000.000.000.000.000 kurang dari "
           "batas yang bisa disimpan (-999.999.999.999.999,9999)\r\n1 baris sebelumnya sudah tersimpan.";
}

// A number beyond what its column holds is refused before the server sees
// it, naming the sheet's column and row; nothing of the refused row stays.
void TestImpor::valueBeyondItsColumn()
{
    QFETCH(int, jenis);
    QFETCH(QString, file);
    QFETCH(QString, heading);
    QFETCH(double, value);
    QFETCH(QString, message);
    m_db.exec(QStringLiteral("INSERT INTO barang (kodebarang, kode, nama, grup, idkategori, idsatuan, hargapokok) "
                             "VALUES ('B0000001','1001','Kopi Lama','Barang',1,1,10000)"));
    TXlsSheet sheet = ReadXlsSheet(workbook(file), QStringLiteral("Sheet1"));
    QVERIFY(sheet.rows.size() >= 2);
    // Index 1 is the second data row. Its sheet row number fills %1, and the message must end with
    // the result.
    sheet.setCell(1, sheet.column(heading), TXlsCell{TXlsCell::ckNumber, value, {}});
    const QString expected = message.arg(sheet.rowNumbers.at(1));
    const QStringList before = snapshot();
    try {
        if (jenis == jiStokAwal)
            ImporStokAwal(sheet, {QDate(2026, 12, 1), 1, 1}, con());
        else
            ImporMaster(NJenisImpor(jenis), sheet, {}, con());
        QFAIL("the sheet was imported");
    } catch (const EArError &e) {
        QVERIFY2(e.message().endsWith(expected), qPrintable(e.message()));
    }
    // The opening stock must leave every table as it was. For items, the check is that no cost
    // above 1000000 reached barang.
    if (jenis == jiStokAwal)
        QCOMPARE(snapshot(), before);
    else
        QCOMPARE(SqlValue(m_db.db(), QStringLiteral("SELECT COUNT(*) FROM barang WHERE hargapokok>1000000")),
                 QStringLiteral("0"));
    // The stock invariants must hold after any refusal.
    VERIFY_STOCK_INVARIANTS(m_db.db());
}

void TestImpor::textAmounts_data()
{
    QTest::addColumn<int>("jenis");
    QTest::addColumn<QString>("heading");  // a text cell on the sheet's second row
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");   // empty: refused
    // A dot or comma followed by exactly three digits could be a thousands separator, so these
    // texts are refused.
    QTest::newRow("dot before three digits") << int(jiBarang) << "Harga Jual" << "12.500" << "";
    QTest::newRow("a round thousand") << int(jiBarang) << "Harga Pokok" << "15.000" << "";
    QTest::newRow("comma before three digits") << int(jiBarang) << "Harga Jual" << "1,250" << "";
    QTest::newRow("both separators") << int(jiBarang) << "Harga Jual" << "1.250,5" << "";
    QTest::newRow("millions") << int(jiBarang) << "Harga Jual" << "1.250.000" << "";
    QTest::newRow("opening stock count") << int(jiStokAwal) << "Jumlah Ada" << "1.000" << "";
    // A comma followed by one digit can only be a decimal comma, so 4500,5 is stored as 4500.5000.
    QTest::newRow("decimal comma") << int(jiBarang) << "Harga Jual" << "4500,5" << "4500.5000";
    QTest::newRow("decimal point") << int(jiBarang) << "Harga Jual" << "4500.25" << "4500.2500";
    // Blanks around plain digits are trimmed.
    QTest::newRow("plain digits") << int(jiBarang) << "Harga Jual" << " 12500 " << "12500.0000";
}

// A text amount whose dot or comma may group thousands is refused with its
// row and column; one that can only be read one way is taken.
void TestImpor::textAmounts()
{
    QFETCH(int, jenis);
    QFETCH(QString, heading);
    QFETCH(QString, text);
    QFETCH(QString, stored);
    m_db.exec(QStringLiteral("INSERT INTO barang (kodebarang, kode, nama, grup, idkategori, idsatuan, hargapokok) "
                             "VALUES ('B0000001','1001','Kopi Lama','Barang',1,1,10000)"));
    // The stock rows edit stokawal.xls and the item rows edit barang.xls, each on its second data
    // row, which is sheet row 3.
    TXlsSheet sheet = ReadXlsSheet(workbook(jenis == jiStokAwal ? u"stokawal.xls"_qs : u"barang.xls"_qs),
                                   QStringLiteral("Sheet1"));
    // A text cell rather than a number, so the import must read the amount from text.
    sheet.setCell(1, sheet.column(heading), TXlsCell{TXlsCell::ckText, 0, text});
    const QStringList before = snapshot();
    // The message quotes the text trimmed, as the .arg below does.
    const QString refused = QStringLiteral("Kolom \"%1\" berisi teks \"%2\" yang tidak jelas: titik atau koma bisa "
                                           "pemisah ribuan atau desimal. Tulis angka tanpa pemisah ribuan (misalnya "
                                           "12500 atau 2,5) atau simpan sel sebagai angka.")
                                .arg(heading, text.trimmed());
    try {
        if (jenis == jiStokAwal)
            ImporStokAwal(sheet, {QDate(2026, 12, 1), 1, 1}, con());
        else
            ImporMaster(jiBarang, sheet, {}, con());
        // Reaching this line means the import succeeded, which fails every row that expects a
        // refusal.
        QVERIFY2(!stored.isEmpty(), "the text was read as a number");
    } catch (const EArError &e) {
        QVERIFY2(stored.isEmpty(), qPrintable(e.message()));
        // The opening stock lists its bad rows, while the items name the one failing row; both
        // carry the same sentence.
        const QString row = jenis == jiStokAwal
            ? QStringLiteral("- Baris 3: ") + refused
            : QStringLiteral("Baris ke-3 pada sheet \"Sheet1\"\r\nPesan : ") + refused;
        QVERIFY2(e.message().contains(row), qPrintable(e.message()));
        if (jenis == jiStokAwal)
            QCOMPARE(snapshot(), before);
        return;
    }
    // The accepted text must land as BRG-002's level 1 price.
    QCOMPARE(SqlValue(m_db.db(), QStringLiteral("SELECT h.hargajual FROM barang b JOIN barang_harga h ON "
                                                "h.kodebarang=b.kodebarang AND h.idharga=1 WHERE b.kode='BRG-002'")),
             stored);
}

void TestImpor::itemEntryChecksEachRow_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QString>("heading");  // changed on the sheet's second row, BRG-002
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    // A card row on B0000009 makes its kind and base unit fixed, so changing either is refused
    // with the kSatuanGrupTetap message.
    const QString kartu = QStringLiteral("INSERT INTO kartu_stok (kodebarang, idgudang, nourut, tanggal, kodetransaksi, "
                                         "stok_in, stok_out, jenistransaksi) VALUES ('B0000009',1,1,'2026-01-02','X',1,0,1)");
    const QString box = QStringLiteral("INSERT INTO satuan (idsatuan, kode, satuan) VALUES (2,'BOX','Box')");
    const QString tetap = QString::fromUtf8(kSatuanGrupTetap);
    QTest::newRow("a service in place of goods with card rows") << QStringList{kartu} << "Jenis Transaksi" << "Jasa"
                                                                << tetap;
    QTest::newRow("another base unit under card rows") << QStringList{kartu, box} << "Kode Satuan" << "BOX" << tetap;
    // The sheet's first row already took this barcode, so the second row may not.
    QTest::newRow("a barcode the first row took") << QStringList{} << "Barcode" << "8991234567890"
        << "Barcode 8991234567890 sudah dipakai barang 1001 - Kopi \"Kapal\" Api";
    // Without card rows the unit may change, but level 2's price, kept in Pcs, then has no
    // matching unit.
    QTest::newRow("another base unit leaves level 2 without its unit")
        << QStringList{box} << "Kode Satuan" << "BOX"
        << "Harga level 2: satuan Pcs bukan satuan dasar atau satuan konversi barang ini";
    // What the entry's fields and choices would not take, in the sheet's terms.
    QTest::newRow("a code longer than the column") << QStringList{} << "Kode Barang" << "BRG-0000000000000000002"
        << "Kolom \"Kode Barang\" paling panjang 20 karakter; \"BRG-0000000000000000002\" berisi 23 karakter.";
    // 51 non-ASCII characters; the count in the message is in characters, not bytes.
    QTest::newRow("a barcode longer than the column") << QStringList{} << "Barcode" << QString(51, u'\u00E9')
        << "Kolom \"Barcode\" paling panjang 50 karakter; \"" + QString(51, u'\u00E9') + "\" berisi 51 karakter.";
    QTest::newRow("no item kind") << QStringList{} << "Jenis Transaksi" << "Barangg"
        << "Kolom \"Jenis Transaksi\" berisi \"Barangg\"; isinya harus Barang atau Jasa.";
    QTest::newRow("taxed neither 0 nor 1") << QStringList{} << "Berpajak" << "7"
        << "Kolom \"Berpajak\" berisi \"7\"; isinya harus 0 atau 1.";
    QTest::newRow("closed neither 0 nor 1") << QStringList{} << "Tutup" << "-1"
        << "Kolom \"Tutup\" berisi \"-1\"; isinya harus 0 atau 1.";
    QTest::newRow("a cost below 0") << QStringList{} << "Harga Pokok" << "-100"
        << "Kolom \"Harga Pokok\" berisi -100; harga tidak boleh kurang dari 0.";
    QTest::newRow("a price below 0") << QStringList{} << "Harga Jual" << "-0,5"
        << "Kolom \"Harga Jual\" berisi -0,5; harga tidak boleh kurang dari 0.";
    // Controls: these save.
    QTest::newRow("the kind in small letters") << QStringList{} << "Jenis Transaksi" << "jasa" << "";
    QTest::newRow("a code of exactly 20") << QStringList{} << "Kode Barang" << "BRG-0000000000000002" << "";
}

// A row meets the item entry's checks; the row is named and the item stays.
void TestImpor::itemEntryChecksEachRow()
{
    QFETCH(QStringList, setup);
    QFETCH(QString, heading);
    QFETCH(QString, value);
    QFETCH(QString, message);
    for (const QString &sql : setup)
        m_db.exec(sql);
    TXlsSheet sheet = ReadXlsSheet(workbook(QStringLiteral("barang.xls")), QStringLiteral("Sheet1"));
    // The rows rely on the second data row being BRG-002, so this is checked before the edit.
    QCOMPARE(sheet.rows.size() >= 2 ? sheet.cell(1, sheet.column(QStringLiteral("Kode Barang"))).asText() : QString(),
             QStringLiteral("BRG-002"));
    sheet.setCell(1, sheet.column(heading), TXlsCell{TXlsCell::ckText, 0, value});
    // B0000009's barcode, kind, unit and tax and closed flags, compared before and after so a
    // refusal is seen to change nothing.
    const QString teh = QStringLiteral("SELECT CONCAT_WS('|',Barcode,grup,idsatuan,berpajak,tutup) FROM barang "
                                       "WHERE kodebarang='B0000009'");
    const QString before = SqlValue(m_db.db(), teh);
    try {
        ImporMaster(jiBarang, sheet, {}, con());
        QVERIFY2(message.isEmpty(), "the sheet was imported");
        // Matched on its code: a new code is a new item.
        QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT CONCAT_WS('|',kode,grup) FROM barang WHERE nama='Teh O''Sosro'")),
                 QStringList{heading == QLatin1String("Kode Barang") ? value + u"|Barang"_qs : u"BRG-002|Jasa"_qs});
        // Removes the card rows of the setup before returning; the refused path does the same at
        // its end.
        m_db.exec(QStringLiteral("DELETE FROM kartu_stok"));
        return;
    } catch (const EImporBaris &e) {
        QVERIFY2(!message.isEmpty(), qPrintable(e.message()));
        // The whole message: item name, sheet row, the expected sentence and the one row saved
        // before.
        QCOMPARE(e.message(), QStringLiteral("Menemukan kesalahan pada data barang = Teh O'Sosro\r\nBaris ke-%1 pada "
                                             "sheet \"Sheet1\"\r\nPesan : %2\r\n1 baris sebelumnya sudah tersimpan.")
                                  .arg(sheet.rowNumbers.at(1))
                                  .arg(message));
    }
    // A refused row leaves B0000009 exactly as it was.
    QCOMPARE(SqlValue(m_db.db(), teh), before);
    m_db.exec(QStringLiteral("DELETE FROM kartu_stok"));
}

QTEST_GUILESS_MAIN(TestImpor)
#include "tst_impor.moc"

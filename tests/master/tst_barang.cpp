/*
 * Tests the item save against a scratch retail database. Each test fills the working tables (the
 * names ending in temp) through con(), then calls SimpanBarang, MuatBarang or the check and price
 * helpers. It then reads the saved tables back through m_db.db() as a Snapshot, or as row counts,
 * and compares them with literal rows. init() resets and seeds the data before every test function
 * and data row, so each case starts from the same units, categories, brand and customers. Failing
 * cases also check that nothing was written, that the number counters in tempnomor did not move,
 * and that the working entries stay as they were.
 */
#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBError.h"
#include "ArErrors.h"
#include "BarangData.h"
#include "DatabaseScripts.h"
#include "RecordingPrompter.h"
#include "RetailSchema.h"
#include "ScratchDatabase.h"
#include "SqlRows.h"
#include "SqlScript.h"
#include "StockInvariants.h"

#include <QSqlQuery>
#include <QTest>

namespace {

using Rows = QStringList;

// The item's rows, one list per table, in a fixed order.
struct Snapshot
{
    // Each list holds one string per row, as SqlRows formats it: fields joined by "|" and NULL
    // written as "NULL". The column choice and row order come from snapshot().
    Rows barang, harga, satuan, stok, pelanggan, dokumen, baris, kartu, layer, akhir;
    // The defaulted comparison checks all ten lists member by member, so QCOMPARE of two snapshots
    // shows that a save changed nothing in any of these tables.
    bool operator==(const Snapshot &) const = default;
};

// Units: 1 PCS, 2 BOX, 3 CTN. Places: 1 Etalase, 2 Gudang Stok.
TBarangRecord item(const QString &kode, const QString &grup = QStringLiteral("Barang"))
{
    // Builds the smallest record CheckBarang accepts: code, name, group and base unit PCS. For the
    // group "Jasa" it also has no category, which requiredFields shows is allowed only for that
    // exact group.
    TBarangRecord b;
    b.kode = kode;
    b.nama = QStringLiteral("Barang ") + kode;
    b.grup = grup;
    b.idkategori = grup == QLatin1String("Jasa") ? QVariant() : QVariant(1);
    b.idsatuan = 1;
    return b;
}

// The same save options are used for every save. Its date comes back as the tanggal of the
// opening-stock document in the expected rows.
TOpsiSimpanBarang opsi()
{
    return {1, QVariant(), QDate(2026, 3, 2)};
}

} // namespace

// Registers TBarangRecord with the meta-type system so QTest::addColumn and QFETCH can carry it in
// data rows.
Q_DECLARE_METATYPE(TBarangRecord)

// The item entry's save: the whole item from the working tables in one
// transaction, the opening stock through the stock engine.
class TestBarang : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void savesTheWholeItem_data();
    void savesTheWholeItem();
    void savingUnchangedChangesNothing();
    void requiredFields_data();
    void requiredFields();
    void failedSaveLeavesNothing_data();
    void failedSaveLeavesNothing();
    void customerPrices();
    void changesOfASavedItem_data();
    void changesOfASavedItem();

private:
    // The connection the code under test uses. Working tables are always created, written and read
    // through it, while saved tables are read through m_db.db().
    TArConnection *con() const { return m_arDB->FDBCon; }
    // Runs the statements in order and checks no results. Later statements may depend on earlier
    // ones, such as an UPDATE of price rows inserted just before.
    void setup(const QStringList &statements);
    Snapshot snapshot(const QString &kodebarang) const;
    // Joins the noakhir of every tempnomor row in idnomor order into one fingerprint of all number
    // counters. Tests compare it before and after a failed save to show that no code number was
    // used up.
    QString noakhir() const
    {
        return SqlValue(m_db.db(), QStringLiteral("SELECT GROUP_CONCAT(noakhir ORDER BY idnomor) FROM tempnomor"));
    }

    ScratchDatabase m_db;
    // Owned by the test and filled by OpenRetailDatabase. con() dereferences it, so it must be
    // opened before any test function runs.
    std::unique_ptr<TArDB> m_arDB;
};

void TestBarang::initTestCase()
{
    SCRATCH_OPEN(m_db);
    // OpenRetailDatabase returns an error text that is empty on success. The text becomes the
    // failure message.
    const QString opened = OpenRetailDatabase(m_db, m_arDB);
    QVERIFY2(opened.isEmpty(), qPrintable(opened));
}

void TestBarang::init()
{
    // The "killed statement" row of failedSaveLeavesNothing creates this trigger. It is dropped
    // first, or every later save would fail when inserting its stoktaking_detail lines.
    m_db.exec(QStringLiteral("DROP TRIGGER IF EXISTS stop_detail"));
    // With foreign key checks off, the tables in the loop can be emptied in any order. Checks are
    // turned back on before the script runs and before any test writes.
    m_db.exec(QStringLiteral("SET FOREIGN_KEY_CHECKS=0"));
    for (const char *t : {"barang_hpp", "barang_hpp_pakai", "barang_hpp_minus", "stokakhir", "barang_harga_pelanggan",
                          "merk", "ukuran", "warna", "tipe"})
        m_db.exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    m_db.exec(QStringLiteral("SET FOREIGN_KEY_CHECKS=1"));
    RunSqlScript(m_db.db(), TDatabaseScripts::BuiltIn().kosongkan);
    // Seed rows whose ids the tests hard-code: units 1 to 3, category 1 for goods and 2 for
    // services, brand 4 (MIE's idmerk), and customers 2 and 3. Customer 2's name holds an
    // apostrophe for the search tests.
    m_db.exec(QStringLiteral("INSERT INTO satuan (idsatuan, kode, satuan) VALUES (1,'PCS','Pcs'),(2,'BOX','Box'),(3,'CTN','Karton')"));
    m_db.exec(QStringLiteral("INSERT INTO kategori (idkategori, kategori, tipe) VALUES (1,'Makanan','Barang'),(2,'Servis','Jasa')"));
    m_db.exec(QStringLiteral("INSERT INTO merk (idmerk, merk) VALUES (4,'Indo')"));
    m_db.exec(QStringLiteral("INSERT INTO pelanggan (idpelanggan, noktp, nama) VALUES (2,'K2','Toko O''Neil'),(3,'K3','Warung Sari')"));
    // Called last, so every test begins with working tables freshly built on con().
    BuatTabelKerjaBarang(con());
}

void TestBarang::setup(const QStringList &statements)
{
    for (const QString &s : statements)
        con()->exec(s);
}

Snapshot TestBarang::snapshot(const QString &k) const
{
    // The code is pasted into the SQL text, so it must not contain a quote. Callers pass only
    // codes returned by SimpanBarang.
    const QString w = QStringLiteral(" WHERE kodebarang='") + k + u'\'';
    auto rows = [&](const QString &sql) { return SqlRows(m_db.db(), sql); };
    Snapshot s;
    s.barang = rows(QStringLiteral("SELECT kode, Barcode, nama, grup, idkategori, idmerk, idtipe, idwarna, idukuran, "
                                   "idsatuan, hargapokok, multisatuan, limitstok, bonus, iduser FROM barang") + w);
    s.harga = rows(QStringLiteral("SELECT idharga, hargajual, idsatuan FROM barang_harga") + w
                   + QStringLiteral(" ORDER BY idharga"));
    s.satuan = rows(QStringLiteral("SELECT jumlahkonv, idsatuan_konv, jumlahasli, idsatuan_asli FROM barang_satuan") + w
                    + QStringLiteral(" ORDER BY idsatuan_konv"));
    s.stok = rows(QStringLiteral("SELECT idgudang FROM barang_stok") + w + QStringLiteral(" ORDER BY idgudang"));
    // The cast gives every customer price four decimals, so the stored text '12345.6789' and the
    // number 0 compare as "12345.6789" and "0.0000".
    s.pelanggan = rows(QStringLiteral("SELECT idpelanggan, CAST(hargajual AS DECIMAL(19,4)), idsatuan "
                                      "FROM barang_harga_pelanggan") + w + QStringLiteral(" ORDER BY idpelanggan"));
    // A document is taken only if it has a detail line for this item. A save without opening stock
    // still writes a document, but it shows here as an empty list; savesTheWholeItem checks that
    // document separately by its number.
    s.dokumen = rows(QStringLiteral("SELECT idtipe, memo, total, posting, tanggal FROM stoktaking t WHERE EXISTS "
                                    "(SELECT 1 FROM stoktaking_detail d WHERE d.nostoktaking = t.nostoktaking AND "
                                    "d.kodebarang='") + k + QStringLiteral("')"));
    s.baris = rows(QStringLiteral("SELECT nourut, idgudang, namabarang, qty, idsatuan, harga FROM stoktaking_detail") + w
                   + QStringLiteral(" ORDER BY nourut"));
    s.kartu = rows(QStringLiteral("SELECT idgudang, stok_in, stok_out, jenistransaksi FROM kartu_stok") + w
                   + QStringLiteral(" ORDER BY idgudang"));
    s.layer = rows(QStringLiteral("SELECT idgudang, qtybrg, hpp, habis FROM barang_hpp") + w
                   + QStringLiteral(" ORDER BY idgudang"));
    // Places with zero stock are left out. In the GULA row, place 3 entered at 0 appears in
    // barang_stok and stoktaking_detail but not here.
    s.akhir = rows(QStringLiteral("SELECT idgudang, stok FROM stokakhir") + w + QStringLiteral(" AND stok <> 0 ORDER BY idgudang"));
    return s;
}

void TestBarang::savesTheWholeItem_data()
{
    // The expected column holds one string per table, in the order of the names array in
    // savesTheWholeItem. An empty string means the table has no rows for the item.
    QTest::addColumn<TBarangRecord>("barang");
    QTest::addColumn<QStringList>("working");
    QTest::addColumn<QStringList>("expected"); // table: rows joined by ";"

    TBarangRecord plain = item(QStringLiteral("POLOS"));
    plain.barcode = QStringLiteral("899100");
    plain.hargapokok = TDecimal::fromString(u"1500");
    // Price levels 2 and 3 exist in the working table without a price or a unit, and only level 1
    // is saved. Barcode, cost price and place 1 are stored as entered.
    QTest::newRow("plain item in its base unit")
        << plain
        << QStringList{"INSERT INTO barang_hargatemp (idharga) VALUES (1),(2),(3)",
                       "UPDATE barang_hargatemp SET hargajual=2000, idsatuan=1, satuan='Pcs' WHERE idharga=1",
                       "INSERT INTO barang_stoktemp (idgudang, asalgudang) VALUES (1,'Etalase')"}
        << QStringList{"POLOS|899100|Barang POLOS|Barang|1|NULL|NULL|NULL|NULL|1|1500|0|0.0000|0|1",
                       "1|2000.0000|1", "", "1", "", "", "", "", "", ""};

    // In the expected rows, limitstok 24 is stored as 24.0000 and the empty barcode is stored as
    // an empty field. Customer 3's price of 0 is still saved, as 0.0000.
    TBarangRecord multi = item(QStringLiteral("MIE"));
    multi.multisatuan = true;
    multi.idmerk = 4;
    multi.hargapokok = TDecimal::fromString(u"2500");
    multi.limitstok = TDecimal::fromString(u"24");
    QTest::newRow("BOX = 12 PCS, CTN = 120 PCS, four levels in different units")
        << multi
        << QStringList{"INSERT INTO barang_hargatemp (idharga) VALUES (1),(2),(3),(4),(5),(6)",
                       "UPDATE barang_hargatemp SET hargajual=3000, idsatuan=1, satuan='Pcs' WHERE idharga=1",
                       "UPDATE barang_hargatemp SET hargajual=2900, idsatuan=1, satuan='Pcs' WHERE idharga=2",
                       "UPDATE barang_hargatemp SET hargajual=33000, idsatuan=2, satuan='Box' WHERE idharga=3",
                       "UPDATE barang_hargatemp SET hargajual=320000, idsatuan=3, satuan='Karton' WHERE idharga=4",
                       // A price without a unit and a unit without a price are not saved.
                       "UPDATE barang_hargatemp SET hargajual=1 WHERE idharga=5",
                       "UPDATE barang_hargatemp SET idsatuan=2 WHERE idharga=6",
                       "INSERT INTO barang_satuantemp (jumlahkonv, idsatuan_konv, satuan_konv, jumlahasli, idsatuan_asli) "
                       "VALUES (1,2,'Box',12,1),(1,3,'Karton',120,1)",
                       "INSERT INTO barang_stoktemp (idgudang, asalgudang) VALUES (1,'Etalase'),(2,'Gudang Stok')",
                       "INSERT INTO barang_harga_pelanggantemp (idpelanggan, pelanggan, hargajual, tanda, satuan, idsatuan) "
                       "VALUES (2,'Toko','12345.6789','/','Pcs',1),(3,'Warung',0,'/','Pcs',1)"}
        << QStringList{"MIE||Barang MIE|Barang|1|4|NULL|NULL|NULL|1|2500|1|24.0000|0|1",
                       "1|3000.0000|1;2|2900.0000|1;3|33000.0000|2;4|320000.0000|3",
                       "1.0000|2|12.0000|1;1.0000|3|120.0000|1",
                       "1;2",
                       "2|12345.6789|1;3|0.0000|1",
                       "", "", "", "", ""};

    TBarangRecord jasa = item(QStringLiteral("SERVIS"), QStringLiteral("Jasa"));
    jasa.hargapokok = TDecimal::fromString(u"0");
    QTest::newRow("service without category and stock")
        << jasa
        << QStringList{"INSERT INTO barang_hargatemp (idharga, hargajual, idsatuan, satuan) VALUES (1,50000,1,'Pcs')"}
        << QStringList{"SERVIS||Barang SERVIS|Jasa|NULL|NULL|NULL|NULL|NULL|1|0|0|0.0000|0|1",
                       "1|50000.0000|1", "", "", "", "", "", "", "", ""};

    // Worked total: (10 + 2.5) × 14000 = 175000 on the posted document. Each place gets a detail
    // line and a stock-card row, even at 0, and they show jenistransaksi 4. Only places 1 and 2
    // get a cost layer and a final stock.
    TBarangRecord awal = item(QStringLiteral("GULA"));
    awal.hargapokok = TDecimal::fromString(u"14000");
    QTest::newRow("opening stock in two places, a third at 0")
        << awal
        << QStringList{"INSERT INTO stoktakingtemp (idgudang, asalgudang, stok) VALUES (1,'Etalase',10),(2,'Gudang Stok',2.5)",
                       "INSERT INTO gudang (idgudang, asalgudang) VALUES (3,'Cabang')",
                       "INSERT INTO stoktakingtemp (idgudang, asalgudang, stok) VALUES (3,'Cabang',0)",
                       "INSERT INTO barang_stoktemp (idgudang, asalgudang) VALUES (1,'Etalase'),(2,'Gudang Stok'),(3,'Cabang')"}
        << QStringList{"GULA||Barang GULA|Barang|1|NULL|NULL|NULL|NULL|1|14000|0|0.0000|0|1",
                       "", "", "1;2;3", "",
                       "1|stok awal|175000.0000|1|2026-03-02",
                       "1|1|Barang GULA|10.0000|1|14000.0000;2|2|Barang GULA|2.5000|1|14000.0000;"
                       "3|3|Barang GULA|0.0000|1|14000.0000",
                       "1|10.0000|0.0000|4;2|2.5000|0.0000|4;3|0.0000|0.0000|4",
                       "1|10.0000|14000.0000|0;2|2.5000|14000.0000|0",
                       "1|10.0000;2|2.5000"};
}

void TestBarang::savesTheWholeItem()
{
    QFETCH(TBarangRecord, barang);
    QFETCH(QStringList, working);
    QFETCH(QStringList, expected);
    setup(working);

    const TBarangTersimpan saved = SimpanBarang(barang, opsi(), con());
    // The test expects the first generated code in every data row, because init() resets the data
    // before each row.
    QCOMPARE(saved.kodebarang, QStringLiteral("B0000001"));
    // A document number is returned even when no stock was entered, as with the plain and service
    // rows.
    QVERIFY(!saved.nostoktaking.isEmpty());

    const Snapshot s = snapshot(saved.kodebarang);
    const QList<Rows> got{s.barang, s.harga, s.satuan, s.stok, s.pelanggan, s.dokumen, s.baris, s.kartu, s.layer, s.akhir};
    const char *names[] = {"barang", "barang_harga", "barang_satuan", "barang_stok", "barang_harga_pelanggan",
                           "stoktaking", "stoktaking_detail", "kartu_stok", "barang_hpp", "stokakhir"};
    for (int i = 0; i < got.size(); ++i) {
        const QString want = expected.value(i);
        // The table name is appended to both sides so a mismatch names its table. A short expected
        // list yields empty strings through value().
        QCOMPARE(got[i].join(u';') + u' ' + QLatin1String(names[i]), want + u' ' + QLatin1String(names[i]));
    }
    // Every save writes its opening-stock document, posted, lines or not.
    QCOMPARE(SqlValue(m_db.db(), QStringLiteral("SELECT CONCAT(idtipe,'-',posting) FROM stoktaking WHERE nostoktaking='")
                                     + saved.nostoktaking + u'\''),
             QStringLiteral("1-1"));
    // After every save, CheckStockInvariants must report no faults.
    const QStringList faults = CheckStockInvariants(m_db.db());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

void TestBarang::savingUnchangedChangesNothing()
{
    // Saves MIE with two levels, a BOX conversion, two places, opening stock 24 + 6 and one
    // customer price. It then checks that loading and saving again leaves every table as it was.
    TBarangRecord b = item(QStringLiteral("MIE"));
    b.multisatuan = true;
    b.hargapokok = TDecimal::fromString(u"2500");
    setup({"INSERT INTO barang_hargatemp (idharga, hargajual, idsatuan, satuan) VALUES (1,3000,1,'Pcs'),(3,33000,2,'Box')",
           "INSERT INTO barang_satuantemp (jumlahkonv, idsatuan_konv, satuan_konv, jumlahasli, idsatuan_asli) "
           "VALUES (1,2,'Box',12,1)",
           "INSERT INTO barang_stoktemp (idgudang, asalgudang) VALUES (1,'Etalase'),(2,'Gudang Stok')",
           "INSERT INTO stoktakingtemp (idgudang, asalgudang, stok) VALUES (1,'Etalase',24),(2,'Gudang Stok',6)",
           "INSERT INTO barang_harga_pelanggantemp (idpelanggan, pelanggan, hargajual, tanda, satuan, idsatuan) "
           "VALUES (2,'Toko','2750.5','/','Pcs',1)"});
    const QString kode = SimpanBarang(b, opsi(), con()).kodebarang;
    const Snapshot before = snapshot(kode);

    // The window opens the saved item again, which empties the opening stock.
    TDecimal total;
    const TBarangRecord loaded = MuatBarang(kode, &total, con());
    // MuatBarang reports the opening stock total of 24 + 6 = 30 and leaves stoktakingtemp empty.
    // The second save therefore has nothing to post again.
    QCOMPARE(total, TDecimal::fromString(u"30"));
    QSqlQuery empty = con()->query(QStringLiteral("SELECT COUNT(*) FROM stoktakingtemp"));
    QVERIFY(empty.next());
    QCOMPARE(empty.value(0).toInt(), 0);
    // The second save keeps the same code and writes a document with no detail lines. The
    // snapshot's document list is unchanged because it only sees documents with lines for the
    // item.
    const TBarangTersimpan again = SimpanBarang(loaded, opsi(), con());
    QCOMPARE(again.kodebarang, kode);
    QCOMPARE(snapshot(kode), before);
    QCOMPARE(SqlValue(m_db.db(), QStringLiteral("SELECT COUNT(*) FROM stoktaking_detail WHERE nostoktaking='")
                                     + again.nostoktaking + u'\''),
             QStringLiteral("0"));

    // Unchecking "Multi Satuan" keeps the stored conversions.
    TBarangRecord single = MuatBarang(kode, nullptr, con());
    single.multisatuan = false;
    // The working conversions are cleared as well. With Multi Satuan off, the stored BOX
    // conversion must survive even so.
    con()->exec(QStringLiteral("DELETE FROM barang_satuantemp"));
    SimpanBarang(single, opsi(), con());
    QCOMPARE(snapshot(kode).satuan, before.satuan);
    QVERIFY(CheckStockInvariants(m_db.db()).isEmpty());
}

void TestBarang::requiredFields_data()
{
    QTest::addColumn<TBarangRecord>("barang");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("field");

    TBarangRecord b = item(QStringLiteral("X"));
    // Whitespace-only code and name count as empty. Each row expects the message and the field
    // name the window would focus.
    b.kode = QStringLiteral("  ");
    QTest::newRow("code") << b << "Kode harus diisi" << "kode";
    b = item(QStringLiteral("X"));
    b.nama = QStringLiteral(" ");
    QTest::newRow("name") << b << "Nama harus diisi" << "nama";
    b = item(QStringLiteral("X"));
    b.grup.clear();
    QTest::newRow("group") << b << "Grup harus diisi" << "grup";
    b = item(QStringLiteral("X"));
    b.idkategori = QVariant();
    QTest::newRow("category of goods") << b << "Kategori harus diisi" << "idkategori";
    // A lower-case "jasa" still needs a category, because the exemption matches only the exact
    // text "Jasa".
    b.grup = QStringLiteral("jasa");
    QTest::newRow("category of a group other than exactly Jasa") << b << "Kategori harus diisi" << "idkategori";
    b = item(QStringLiteral("X"));
    b.idsatuan = QVariant();
    QTest::newRow("base unit") << b << "Satuan harus diisi" << "idsatuan";
    b = item(QStringLiteral("X"), QStringLiteral("Jasa"));
    // A unit id of 0 counts as missing, even for a service.
    b.idsatuan = 0;
    QTest::newRow("base unit of a service") << b << "Satuan harus diisi" << "idsatuan";
}

void TestBarang::requiredFields()
{
    QFETCH(TBarangRecord, barang);
    QFETCH(QString, message);
    QFETCH(QString, field);
    const TCheckResult check = CheckBarang(barang);
    QCOMPARE(check.message, message);
    QCOMPARE(check.field, field);

    // An invalid record must make SimpanBarang throw EArError before anything is written. The item
    // table stays empty and no code number is used up.
    const QString before = noakhir();
    QVERIFY_THROWS_EXCEPTION(EArError, SimpanBarang(barang, opsi(), con()));
    QCOMPARE(SqlValue(m_db.db(), QStringLiteral("SELECT COUNT(*) FROM barang")), QStringLiteral("0"));
    QCOMPARE(noakhir(), before);
}

void TestBarang::failedSaveLeavesNothing_data()
{
    QTest::addColumn<QStringList>("before");
    // 1062, 1317 and 1452 are the server error numbers compared with EDatabaseError::code(). A row
    // with 0 expects the save to refuse with EArError instead.
    QTest::addColumn<int>("code");     // the database error, 0 for EArError
    QTest::addColumn<QString>("text"); // part of the message
    QTest::addColumn<QString>("grup");

    // The existing row has the same kode DUP as the item the test saves.
    QTest::newRow("duplicate code") << QStringList{"INSERT INTO barang (kodebarang, kode, nama, grup, idsatuan) "
                                                   "VALUES ('LAMA','DUP','Lama','Barang',1)"}
                                    << 1062 << "Duplicate" << "Barang";
    // Without the Barang counter row the code routine has nothing to number from, and the save
    // must refuse.
    QTest::newRow("code routine yields no code") << QStringList{"DELETE FROM tempnomor WHERE tabel='Barang'"} << 0
                                                 << "Kode barang baru tidak dapat dibuat" << "Barang";
    // Fails after the item row, its prices and units were written.
    // Stopped at the last statements, once the item and its document stand.
    QTest::newRow("killed statement") << QStringList{"CREATE TRIGGER stop_detail BEFORE INSERT ON stoktaking_detail "
                                                     "FOR EACH ROW SIGNAL SQLSTATE '70100' SET MYSQL_ERRNO = 1317, "
                                                     "MESSAGE_TEXT = 'Query execution was interrupted'"}
                                      << 1317 << "interrupted" << "Barang";
    // Place 99 is not in gudang, so inserting it into barang_stok breaks a foreign key.
    QTest::newRow("refused storage place") << QStringList{"INSERT INTO barang_stoktemp (idgudang) VALUES (99)"} << 1452
                                           << "foreign key" << "Barang";
    for (const char *qty : {"0", "-12"})
        QTest::addRow("conversion with Qty Asli %s", qty)
            << QStringList{QStringLiteral("INSERT INTO barang_satuantemp (jumlahkonv, idsatuan_konv, satuan_konv, "
                                          "jumlahasli, idsatuan_asli) VALUES (1,3,'Karton',%1,1)").arg(qty)}
            << 0 << "Qty Asli harus lebih dari 0" << "Barang";
    // The fixture item has only PCS as its base unit and BOX as a conversion, so a level priced in
    // CTN has no unit to refer to.
    QTest::newRow("level price in a unit the item does not have")
        << QStringList{"INSERT INTO barang_hargatemp (idharga, hargajual, idsatuan, satuan) VALUES (2,24000,3,'Karton')"}
        << 0 << "Harga level 2: satuan Karton bukan satuan dasar atau satuan konversi barang ini" << "Barang";
    QTest::newRow("customer price in a unit the item does not have")
        << QStringList{"INSERT INTO barang_harga_pelanggantemp (idpelanggan, pelanggan, hargajual, tanda, satuan, "
                       "idsatuan) VALUES (3,'Warung Sari',30000,'/','Karton',3)"}
        << 0 << "Harga pelanggan Warung Sari: satuan Karton bukan satuan dasar atau satuan konversi barang ini"
        << "Barang";
    // The item saved has barcode 899100; the first holder by key is named.
    QTest::newRow("barcode of other items")
        << QStringList{"INSERT INTO barang (kodebarang, kode, Barcode, nama, grup, idsatuan) "
                       "VALUES ('L2','TEH','899100','Teh','Barang',1),('L1','KOPI','899100','Kopi','Barang',1)"}
        << 0 << "Barcode 899100 sudah dipakai barang KOPI - Kopi" << "Barang";
    // The fixture's opening stock is 5.
    QTest::newRow("opening stock on a service") << QStringList() << 0
                                                << "Barang jasa tidak memiliki stok, stok awal harus 0" << "Jasa";
}

void TestBarang::failedSaveLeavesNothing()
{
    QFETCH(QStringList, before);
    QFETCH(int, code);
    QFETCH(QString, text);
    QFETCH(QString, grup);
    // The row's statements run before the common fixture. The fixture gives a level-1 price, a BOX
    // conversion, place 1 and opening stock 5.
    setup(before);
    setup({"INSERT INTO barang_hargatemp (idharga, hargajual, idsatuan, satuan) VALUES (1,3000,1,'Pcs')",
           "INSERT INTO barang_satuantemp (jumlahkonv, idsatuan_konv, satuan_konv, jumlahasli, idsatuan_asli) "
           "VALUES (1,2,'Box',12,1)",
           "INSERT INTO barang_stoktemp (idgudang, asalgudang) VALUES (1,'Etalase')",
           "INSERT INTO stoktakingtemp (idgudang, asalgudang, stok) VALUES (1,'Etalase',5)"});
    TBarangRecord b = item(QStringLiteral("DUP"), grup);
    b.barcode = QStringLiteral("899100");
    b.multisatuan = true;
    b.hargapokok = TDecimal::fromString(u"100");
    // Numbers, item rows and working entry counts are recorded before the save so the failure can
    // be shown to change none of them.
    const QString numbers = noakhir();
    const QString items = SqlRows(m_db.db(), QStringLiteral("SELECT * FROM barang")).join(u';');
    auto entries = [&] {
        QSqlQuery q = con()->query(QStringLiteral("SELECT (SELECT COUNT(*) FROM barang_hargatemp), "
                                                  "(SELECT COUNT(*) FROM stoktakingtemp)"));
        return q.next() ? q.value(0).toString() + u'/' + q.value(1).toString() : QString();
    };
    const QString entered = entries();

    try {
        // A save that returns fails the row. A database error must carry the row's code, with its
        // text matched case-insensitively; an EArError is accepted only when the row's code is 0.
        SimpanBarang(b, opsi(), con());
        QFAIL("saved");
    } catch (const EDatabaseError &e) {
        QCOMPARE(e.code(), code);
        QVERIFY2(e.what() && QString::fromUtf8(e.what()).contains(text, Qt::CaseInsensitive), e.what());
    } catch (const EArError &e) {
        QCOMPARE(0, code);
        QVERIFY2(QString::fromUtf8(e.what()).contains(text), e.what());
    }
    // The items inserted by the row, such as LAMA or TEH and KOPI, must be the only rows left, and
    // every other saved table must stay empty. Both show the transaction was rolled back, even
    // after the item row was written.
    QCOMPARE(SqlRows(m_db.db(), QStringLiteral("SELECT * FROM barang")).join(u';'), items);
    for (const char *t : {"barang_harga", "barang_satuan", "barang_stok", "stoktaking", "stoktaking_detail",
                          "kartu_stok", "barang_hpp", "stokakhir"})
        QCOMPARE(SqlValue(m_db.db(), QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(t)) + u' '
                     + QLatin1String(t),
                 QStringLiteral("0 ") + QLatin1String(t));
    QCOMPARE(noakhir(), numbers);
    // The entries stay for the next attempt.
    QCOMPARE(entries(), entered);
}

void TestBarang::customerPrices()
{
    // Typed text is data: quotes, wildcards of SQL syntax and all.
    QCOMPARE(CariPelangganTeks(QStringLiteral(" O'Neil "), con()).size(), 1);
    QCOMPARE(CariPelangganTeks(QStringLiteral("\" OR \"\"=\""), con()).size(), 0);
    QCOMPARE(CariPelangganTeks(QStringLiteral("x' OR '1'='1"), con()).size(), 0);
    QCOMPARE(CariPelangganTeks(QStringLiteral("3"), con()).value(0).second, QStringLiteral("Warung Sari"));

    // Adding a customer that is already in the list returns false the second time, so each
    // customer appears at most once.
    QVERIFY(TambahHargaPelanggan(3, QStringLiteral("Warung Sari"), 1, QStringLiteral("Pcs"), con()));
    QVERIFY(!TambahHargaPelanggan(3, QStringLiteral("Warung Sari"), 1, QStringLiteral("Pcs"), con()));
    con()->exec(QStringLiteral("UPDATE barang_harga_pelanggantemp SET hargajual='1999.9999'"));
    // Adds the customers not yet listed at price 0, while customer 3 keeps 1999.9999.
    // UbahSatuanHargaPelanggan then leaves every listed row in unit 2, as the expected rows show.
    TambahSemuaPelanggan(1, QStringLiteral("Pcs"), con());
    UbahSatuanHargaPelanggan(2, QStringLiteral("Box"), con());
    // A cleared level is neither saved nor refused by the strict server.
    PastikanLevelHarga(con());
    con()->exec(QStringLiteral("UPDATE barang_hargatemp SET hargajual=500, idsatuan=1, satuan='Pcs'"));
    // Sets every level to 500 PCS, then clears level 2. Level 2 must then be left out of the saved
    // prices.
    KosongkanLevelHarga(2, con());
    PastikanLevelHarga(con());

    TBarangRecord k = item(QStringLiteral("K"));
    k.idsatuan = 2;
    // The item's base unit becomes BOX, and the level prices move to unit 2 so they refer to a
    // unit the item has.
    con()->exec(QStringLiteral("UPDATE barang_hargatemp SET idsatuan=2, satuan='Box' WHERE idsatuan=1"));
    const QString kode = SimpanBarang(k, opsi(), con()).kodebarang;
    const Snapshot s = snapshot(kode);
    QCOMPARE(s.pelanggan, (Rows{"1|0.0000|2", "2|0.0000|2", "3|1999.9999|2"}));
    // Fifteen saved levels, and none of them is level 2 at 500 in unit 2.
    QCOMPARE(s.harga.size(), 15);
    QVERIFY(!s.harga.contains(QStringLiteral("2|500.0000|2")));
}

// MIE: base PCS, BOX = 12 PCS, barcode 899100, no prices; with opening
// stock it has stock-card rows.
void TestBarang::changesOfASavedItem_data()
{
    QTest::addColumn<QString>("stock");       // opening stock at Etalase; empty: no line, no card row
    QTest::addColumn<QString>("change");      // "field=value" on the loaded record, or empty
    QTest::addColumn<QStringList>("working"); // then on the loaded working tables
    QTest::addColumn<QString>("message");     // empty: saved
    QTest::addColumn<QString>("field");

    // Changing the base unit or group is refused with kSatuanGrupTetap only when opening stock
    // gave the item stock-card rows. Without stock the same unit change is accepted.
    const QString tetap = QString::fromUtf8(kSatuanGrupTetap);
    QTest::newRow("base unit of an item with movements") << "5" << "idsatuan=2" << QStringList() << tetap << "idsatuan";
    QTest::newRow("group of an item with movements") << "5" << "grup=Jasa" << QStringList() << tetap << "grup";
    QTest::newRow("base unit of an item without movements") << "" << "idsatuan=2" << QStringList() << "" << "";
    // Saving again with the barcode already on this same item is not a duplicate.
    QTest::newRow("own barcode, saved again") << "5" << "" << QStringList() << "" << "";
    const QString harga = QStringLiteral("INSERT INTO barang_hargatemp (idharga, hargajual, idsatuan, satuan) "
                                         "VALUES (2,30000,%1)");
    // With Multi Satuan off the stored BOX conversion is kept, so a level priced in BOX is still
    // valid after the working conversions are cleared.
    QTest::newRow("Multi Satuan off: price in the kept BOX")
        << "5" << "multisatuan=0" << QStringList{harga.arg("2,'Box'"), "DELETE FROM barang_satuantemp"} << "" << "";
    // With Multi Satuan off, a CTN conversion in the working table does not count, so a CTN price
    // is refused.
    QTest::newRow("Multi Satuan off: price in the unsaved CTN")
        << "5" << "multisatuan=0"
        << QStringList{harga.arg("3,'Karton'"), "INSERT INTO barang_satuantemp (jumlahkonv, idsatuan_konv, "
                                                "satuan_konv, jumlahasli, idsatuan_asli) VALUES (1,3,'Karton',120,1)"}
        << "Harga level 2: satuan Karton bukan satuan dasar atau satuan konversi barang ini" << "harga";
    // With Multi Satuan still on, deleting the BOX conversion leaves the level-2 BOX price without
    // a unit.
    QTest::newRow("a conversion removed under its price")
        << "5" << "" << QStringList{harga.arg("2,'Box'"), "DELETE FROM barang_satuantemp"}
        << "Harga level 2: satuan Box bukan satuan dasar atau satuan konversi barang ini" << "harga";
    // The saved places must follow the working list exactly: place 1 stays, place 2 is removed and
    // place 3 is added.
    QTest::newRow("places: one kept, one removed, one added")
        << "" << ""
        << QStringList{"INSERT INTO gudang (idgudang, asalgudang) VALUES (3,'Cabang')",
                       "DELETE FROM barang_stoktemp WHERE idgudang=2",
                       "INSERT INTO barang_stoktemp (idgudang, asalgudang) VALUES (3,'Cabang')"}
        << "" << "";
}

void TestBarang::changesOfASavedItem()
{
    QFETCH(QString, stock);
    QFETCH(QString, change);
    QFETCH(QStringList, working);
    QFETCH(QString, message);
    QFETCH(QString, field);

    TBarangRecord b = item(QStringLiteral("MIE"));
    b.barcode = QStringLiteral("899100");
    b.multisatuan = true;
    // The saved MIE has no prices, a BOX conversion, places 1 and 2, and optionally opening stock
    // at place 1.
    setup({"INSERT INTO barang_satuantemp (jumlahkonv, idsatuan_konv, satuan_konv, jumlahasli, idsatuan_asli) "
           "VALUES (1,2,'Box',12,1)",
           "INSERT INTO barang_stoktemp (idgudang, asalgudang) VALUES (1,'Etalase'),(2,'Gudang Stok')"});
    if (!stock.isEmpty())
        setup({QStringLiteral("INSERT INTO stoktakingtemp (idgudang, asalgudang, stok) VALUES (1,'Etalase',%1)").arg(stock)});
    const QString kode = SimpanBarang(b, opsi(), con()).kodebarang;
    const Snapshot before = snapshot(kode);

    TBarangRecord loaded = MuatBarang(kode, nullptr, con());
    // Splits "name=value" at the first "=". For an empty change the name is empty and no field is
    // altered.
    const QString name = change.section(u'=', 0, 0);
    const QString value = change.section(u'=', 1);
    if (name == QLatin1String("idsatuan"))
        loaded.idsatuan = value.toInt();
    else if (name == QLatin1String("grup"))
        loaded.grup = value;
    else if (name == QLatin1String("multisatuan"))
        loaded.multisatuan = value == QLatin1String("1");
    // Runs after MuatBarang, because loading refills the working tables and would undo earlier
    // edits.
    setup(working);

    // The check that uses the working tables must give the row's message and field. An empty
    // message means the change may be saved.
    const TCheckResult check = CheckKerjaBarang(loaded, con());
    QCOMPARE(check.message, message);
    QCOMPARE(check.field, field);
    if (message.isEmpty()) {
        SimpanBarang(loaded, opsi(), con());
        // Field 9 of the snapshot's item row is idsatuan, following the column order in
        // snapshot().
        QCOMPARE(snapshot(kode).barang.value(0).section(u'|', 9, 9), loaded.idsatuan.toString());
        QCOMPARE(snapshot(kode).stok, SqlRows(con()->database(), QStringLiteral("SELECT idgudang FROM barang_stoktemp "
                                                                         "ORDER BY idgudang")));
    } else {
        // A refused change must also make the save throw and leave every table in the snapshot
        // unchanged.
        QVERIFY_THROWS_EXCEPTION(EArError, SimpanBarang(loaded, opsi(), con()));
        QCOMPARE(snapshot(kode), before);
    }
    VERIFY_STOCK_INVARIANTS(m_db.db());
}

// Creates a console application without a GUI and runs every private slot. The moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestBarang)
#include "tst_barang.moc"

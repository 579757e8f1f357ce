/*
 * Tests TArDataset and its helpers against a scratch database server. initTestCase opens the
 * server, creates the shared TArDB and builds the fixed tables. init then resets kategori and
 * barang to the same five items before every test, so a test may post edits, insert rows or delete
 * them freely. The tables jenis and catatan keep their rows between tests, and mentah is created
 * when first needed and refilled on each run. Most tests open a dataset through query(), change it
 * through the dataset or its helper functions, and check the result twice: through the dataset and
 * with direct SQL on m_db.
 */
#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBError.h"
#include "ArDataset.h"
#include "ArDatasetModel.h"
#include "ArDecimal.h"
#include "ArQuery.h"
#include "ArRawRows.h"
#include "RecordingPrompter.h"
#include "ScratchConnection.h"
#include "ScratchDatabase.h"

#include <QAbstractItemModelTester>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <cmath>
#include <ctime>
#include <numeric>

// The in-memory dataset over the real server: typed values, cursor, locate,
// sort, filter, edits posted through SQL, refresh and the grid adapter.
class TestDataset : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void fieldKinds_data();
    void fieldKinds();
    void decimalsStayExact();
    void sortAndFilter();
    void textSortIgnoresCaseAsCompareDoes();
    void locateAndBookmark();
    void editsPostThroughSql();
    void postFailureKeepsTheEdit();
    void joinedQueryPostsOnlyItsTable();
    void tableWithoutKey();
    void keyOutsideTheResult();
    void refreshModes_data();
    void refreshModes();
    void memoryDataset();
    void modelFollowsTheDataset();
    void largeResult();
    void rawRowsAsTheDriverReadsThem_data();
    void rawRowsAsTheDriverReadsThem();
    void rawRowsLeftToTheDriver();

private:
    // Opens a dataset through OpenQuery, aborting the whole run when there is no connection.
    std::unique_ptr<TArDataset> query(const QString &sql);

    // Direct access to the scratch server, used to prepare rows and to check what a post really
    // wrote.
    ScratchDatabase m_db;
    // Created in initTestCase; init reseeds nothing while it is unset.
    std::unique_ptr<TArDB> m_arDB;
};

void TestDataset::initTestCase()
{
    SCRATCH_OPEN(m_db);
    m_arDB = std::make_unique<TArDB>();
    const QString error = ConnectToScratch(m_db);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The table holds one column of each server type under test. Row 1 fills every column, and row
    // 2 sets only id, so all its other columns are NULL.
    m_db.exec(QStringLiteral(
        "CREATE TABLE jenis (id INT AUTO_INCREMENT PRIMARY KEY, s VARCHAR(20), d DECIMAL(19,4), f DOUBLE, "
        "b BIT(1), ti TINYINT(1), si SMALLINT UNSIGNED, i INT, ui INT UNSIGNED, bi BIGINT, dt DATE, tm TIME, "
        "dtt DATETIME, ts TIMESTAMP NULL, bl BLOB, e ENUM('a','b'))"));
    m_db.exec(QStringLiteral(
        "INSERT INTO jenis VALUES (1, 'teks', 12.5, 1.25, 1, 1, 65535, -7, 4000000000, 9007199254740993, "
        "'2024-02-29', '23:59:58', '2024-02-29 13:14:15', '2024-02-29 13:14:15', x'00ff', 'b')"));
    m_db.exec(QStringLiteral("INSERT INTO jenis (id) VALUES (2)"));
    m_db.exec(QStringLiteral(
        "CREATE TABLE kategori (idkategori INT PRIMARY KEY, kategori VARCHAR(30) NOT NULL)"));
    m_db.exec(QStringLiteral(
        "CREATE TABLE barang (kodebarang VARCHAR(20) PRIMARY KEY, nama VARCHAR(50) NOT NULL, "
        "harga DECIMAL(19,4), idkategori INT, tgl DATE, stok INT)"));
    // catatan has no primary key, so its rows can only be matched by their values.
    m_db.exec(QStringLiteral("CREATE TABLE catatan (teks VARCHAR(30), jumlah DECIMAL(10,2))"));
}

void TestDataset::init()
{
    if (!m_arDB)
        return;
    m_db.exec(QStringLiteral("DELETE FROM barang"));
    m_db.exec(QStringLiteral("DELETE FROM kategori"));
    m_db.exec(QStringLiteral("INSERT INTO kategori VALUES (1, 'Minuman'), (2, 'Makanan')"));
    // The prices 9 and 10 show numeric sorting, which text order would reverse. Each of B02, B03
    // and B04 has one NULL in a different column.
    m_db.exec(QStringLiteral(
        "INSERT INTO barang VALUES "
        "('B01', 'kopi', 9, 1, '2024-01-05', 3), "
        "('B02', 'Teh', 10, 1, '2024-01-03', NULL), "
        "('B03', 'beras', 100.5, 2, NULL, 1), "
        "('B04', 'Air', NULL, 1, '2024-01-04', 2), "
        "('B05', 'gula', 0.0001, 2, '2024-01-01', 5)"));
}


std::unique_ptr<TArDataset> TestDataset::query(const QString &sql)
{
    auto ds = OpenQuery(sql);
    if (!ds)
        qFatal("no connection");
    return ds;
}

void TestDataset::fieldKinds_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVariant>("value");

    QTest::newRow("varchar") << "s" << int(fkString) << QVariant(QStringLiteral("teks"));
    // Decimals come back as text padded to the column's scale of four, not as a double.
    QTest::newRow("decimal") << "d" << int(fkDecimal) << QVariant(QStringLiteral("12.5000"));
    QTest::newRow("double") << "f" << int(fkFloat) << QVariant(1.25);
    // BIT(1) reads as a boolean, but TINYINT(1) stays a small integer with the value 1.
    QTest::newRow("bit(1)") << "b" << int(fkBoolean) << QVariant(true);
    QTest::newRow("tinyint(1)") << "ti" << int(fkSmallInt) << QVariant(1);
    QTest::newRow("smallint unsigned") << "si" << int(fkWord) << QVariant(65535);
    QTest::newRow("int") << "i" << int(fkInteger) << QVariant(-7);
    QTest::newRow("int unsigned") << "ui" << int(fkLargeInt) << QVariant(qlonglong(4000000000));
    QTest::newRow("bigint beyond a double") << "bi" << int(fkLargeInt) << QVariant(qlonglong(9007199254740993));
    QTest::newRow("date") << "dt" << int(fkDate) << QVariant(QDate(2024, 2, 29));
    QTest::newRow("time") << "tm" << int(fkTime) << QVariant(QTime(23, 59, 58));
    QTest::newRow("datetime") << "dtt" << int(fkDateTime) << QVariant(QDateTime(QDate(2024, 2, 29), QTime(13, 14, 15)));
    QTest::newRow("timestamp") << "ts" << int(fkDateTime) << QVariant(QDateTime(QDate(2024, 2, 29), QTime(13, 14, 15)));
    QTest::newRow("blob") << "bl" << int(fkBlob) << QVariant(QByteArray("\x00\xff", 2));
    QTest::newRow("enum") << "e" << int(fkString) << QVariant(QStringLiteral("b"));
}

void TestDataset::fieldKinds()
{
    QFETCH(QString, field);
    QFETCH(int, kind);
    QFETCH(QVariant, value);
    auto ds = query(QStringLiteral("SELECT * FROM jenis ORDER BY id"));
    QCOMPARE(int(ds->fieldByName(field).Kind), kind);
    QCOMPARE(ds->value(field), value);
    // The type id is checked on its own because QVariant equality can match values of different
    // numeric types.
    QCOMPARE(ds->value(field).typeId(), value.typeId());
    ds->next();
    // Row 2 holds only its id, so every other column is NULL there.
    QVERIFY(ds->isNull(field));   // the row of NULLs
}

void TestDataset::decimalsStayExact()
{
    ExecDirect(QStringLiteral("CREATE TEMPORARY TABLE uang (id INT PRIMARY KEY, n DECIMAL(19,4))"));
    // 123456789012345.6789 has 19 significant digits, more than a double keeps, so any trip
    // through floating point would change its last digits.
    ExecDirect(QStringLiteral("INSERT INTO uang VALUES (1, 123456789012345.6789), (2, 0.0001), (3, -0.0001)"));
    auto ds = query(QStringLiteral("SELECT * FROM uang ORDER BY id"));
    QCOMPARE(ds->asString(u"n"), QStringLiteral("123456789012345.6789"));
    QCOMPARE(ds->asDecimal(u"n"), TDecimal::fromString(u"123456789012345.6789"));
    ds->next();
    // fromScaled(1) is one unit of the fourth decimal place, the 0.0001 of row 2.
    QCOMPARE(ds->asDecimal(u"n"), TDecimal::fromScaled(1));

    QCOMPARE(ArDB->GetValue(QStringLiteral("SELECT n FROM uang WHERE id = 1"), gvDecimal).toString(),
             QStringLiteral("123456789012345.6789"));
    QCOMPARE(ArDB->GetValue(QStringLiteral("SELECT n FROM uang WHERE id = 2"), gvString).toString(),
             QStringLiteral("0.0001"));

    // Written back exactly: a sum on the server and an edit through the dataset.
    ds->first();
    // The arithmetic stays exact: ...6788 plus 2 × 0.0001 gives ...6790, and the server must
    // receive that text.
    ds->setValue(u"n", TDecimal::fromString(u"123456789012345.6788") + TDecimal::fromScaled(1) * 2);
    ds->post();
    QCOMPARE(ArDB->GetValue(QStringLiteral("SELECT n FROM uang WHERE id = 1"), gvRaw).toString(),
             QStringLiteral("123456789012345.6790"));
    ExecDirect(QStringLiteral("DROP TEMPORARY TABLE uang"));
}

void TestDataset::sortAndFilter()
{
    auto ds = query(QStringLiteral("SELECT * FROM barang ORDER BY kodebarang"));
    ds->locate(QStringLiteral("kodebarang"), QStringLiteral("B03"));
    auto codes = [&] {
        QStringList out;
        for (int r = 0; r < ds->recordCount(); ++r)
            out << ds->value(r, 0).toString();
        return out.join(u' ');
    };

    // Numbers by value (9 before 10), nulls first; text ignoring case.
    SortDataset(ds.get(), QStringLiteral("harga"));
    QCOMPARE(codes(), QStringLiteral("B04 B05 B01 B02 B03"));
    QCOMPARE(ds->asString(u"kodebarang"), QStringLiteral("B03"));   // the cursor stays on its row
    // Sorting again on the same field reverses the order, and the NULL price moves to the end.
    SortDataset(ds.get(), QStringLiteral("harga"));
    QCOMPARE(codes(), QStringLiteral("B03 B02 B01 B05 B04"));
    SortDataset(ds.get(), QStringLiteral("nama"));
    // Names ignoring case: Air, beras, gula, kopi, Teh.
    QCOMPARE(codes(), QStringLiteral("B04 B03 B05 B01 B02"));
    // The field names are separated by a semicolon. Category 1 (B02, B04, B01) is ordered by tgl,
    // then category 2, where B03's NULL tgl comes before B05.
    SortDataset(ds.get(), QStringLiteral("idkategori;tgl"));
    QCOMPARE(codes(), QStringLiteral("B02 B04 B01 B03 B05"));
    QCOMPARE(ds->sortOrder(), Qt::AscendingOrder);

    // Case-insensitive substring match on nama: only beras, Air and gula contain an "a". The rows
    // keep the idkategori;tgl order.
    ds->setKeywordFilter(QStringLiteral("A"), {QStringLiteral("nama")});
    QCOMPARE(codes(), QStringLiteral("B04 B03 B05"));   // still sorted
    QCOMPARE(ds->asString(u"kodebarang"), QStringLiteral("B03"));
    // The predicate takes the place of the keyword filter: B01 ("kopi") has no "a" yet appears.
    // B02's NULL stok reads as 0 and fails the test.
    ds->setFilter([](const TArRecord &r) { return r.value(u"stok").toInt() >= 3; });
    QCOMPARE(codes(), QStringLiteral("B01 B05"));
    QCOMPARE(ds->recNo(), 0);   // its row is filtered out: the first
    ds->clearFilter();
    // An empty field list restores the order the query returned.
    ds->sort({});
    QCOMPARE(codes(), QStringLiteral("B01 B02 B03 B04 B05"));

    // Sorting on a field that the dataset lacks throws instead of being ignored.
    QVERIFY_THROWS_EXCEPTION(EArError, ds->sort({QStringLiteral("tidakada")}));
}

void TestDataset::textSortIgnoresCaseAsCompareDoes()
{
    // Letters beyond ASCII, letters that fold to others, surrogate pairs
    // (Deseret capital and small) and nulls, each twice so that stability shows.
    const QStringList values = {
        QStringLiteral("beras"), QStringLiteral("Äpfel"), QStringLiteral("apel"), QStringLiteral("ÄPFEL"),
        QStringLiteral("Straße"), QStringLiteral("STRASSE"), QStringLiteral("ſtrasse"), QStringLiteral("Ωmega"),
        QStringLiteral("ωMEGA"), QString::fromUtf8("\xF0\x90\x90\x80x"), QString::fromUtf8("\xF0\x90\x90\xA8X"),
        QStringLiteral("[kurung]"), QStringLiteral("_garis"), QStringLiteral("Zebra"), QString(),
        QStringLiteral("BERAS"), QStringLiteral("Beras "), QString(), QStringLiteral("apel"),
    };
    TArDataset ds;
    // A dataset built in memory with no query, so its load order is the order of the values above.
    ds.createDataset({TArField(QStringLiteral("no"), fkInteger), TArField(QStringLiteral("nama"), fkString, 20)});
    for (int i = 0; i < values.size(); ++i) {
        ds.append();
        ds.setValue(u"no", i);
        if (!values[i].isNull())
            ds.setValue(u"nama", values[i]);
        ds.post();
    }
    for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
        // The expected order comes from the field's own compare in a stable sort, so the dataset's
        // sort must be stable and agree with compare for every pair.
        QList<int> expected(values.size());
        std::iota(expected.begin(), expected.end(), 0);
        std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
            const TArField &f = ds.field(1);
            // value(a, 1) reads row a in the current order. The dataset is unsorted at this point,
            // so row a is the row whose "no" is a.
            const int c = f.compare(ds.value(a, 1), ds.value(b, 1), Qt::CaseInsensitive);
            return order == Qt::AscendingOrder ? c < 0 : c > 0;
        });
        ds.sort({QStringLiteral("nama")}, order);
        QList<int> got;
        for (int r = 0; r < ds.recordCount(); ++r)
            got.append(ds.value(r, 0).toInt());
        QCOMPARE(got, expected);
        // Restores the load order so that the descending pass computes its expectation from the
        // same row positions.
        ds.sort({});
    }
}

void TestDataset::locateAndBookmark()
{
    auto ds = query(QStringLiteral("SELECT * FROM barang ORDER BY kodebarang"));
    // The text "5" is converted to stok's integer type before it is compared.
    QVERIFY(ds->locate(QStringLiteral("stok"), QStringLiteral("5")));   // typed as text
    QCOMPARE(ds->asString(u"kodebarang"), QStringLiteral("B05"));
    // "100.5" matches the stored decimal 100.5000, on B03 at row 2.
    QVERIFY(ds->locate(QStringLiteral("harga"), QStringLiteral("100.5")));
    QCOMPARE(ds->recNo(), 2);
    QVERIFY(ds->locate(QStringLiteral("tgl"), QDate(2024, 1, 4)));
    QCOMPARE(ds->recNo(), 3);
    // An exact locate compares case: "KOPI" does not match "kopi".
    QVERIFY(!ds->locate(QStringLiteral("nama"), QStringLiteral("KOPI")));
    QVERIFY(ds->locate(QStringLiteral("nama"), QStringLiteral("KO"), TArDataset::loCaseInsensitive | TArDataset::loPartialKey));
    QCOMPARE(ds->recNo(), 0);
    // Both fields must match on one row: category 2 with stok 1 is B03.
    QVERIFY(ds->locate({QStringLiteral("idkategori"), QStringLiteral("stok")}, {2, 1}));
    QCOMPARE(ds->asString(u"kodebarang"), QStringLiteral("B03"));
    // Text that cannot be read as an integer matches nothing, and no exception is raised.
    QVERIFY(!ds->locate(QStringLiteral("stok"), QStringLiteral("abc")));
    QVERIFY(ds->locate(QStringLiteral("stok"), QVariant()));   // the null one
    QCOMPARE(ds->asString(u"kodebarang"), QStringLiteral("B02"));

    // A bookmark is the row's key: it survives rows inserted before it.
    const TArBookmark mark = ds->bookmark();
    // A00 sorts before every other code, which moves B02 from row 1 to row 2 after the refresh.
    m_db.exec(QStringLiteral("INSERT INTO barang (kodebarang, nama) VALUES ('A00', 'pertama')"));
    ds->refresh();
    QCOMPARE(ds->asString(u"kodebarang"), QStringLiteral("B02"));
    ds->first();
    QVERIFY(ds->gotoBookmark(mark));
    QCOMPARE(ds->recNo(), 2);
    m_db.exec(QStringLiteral("DELETE FROM barang WHERE kodebarang = 'B02'"));
    ds->refresh();
    // Once its row is gone from the server, the bookmark no longer resolves.
    QVERIFY(!ds->bookmarkValid(mark));

    // Cursor ends.
    ds->first();
    QVERIFY(ds->bof());
    ds->prior();
    // prior at the first row keeps the cursor on row 0 with bof set.
    QVERIFY(ds->bof() && ds->recNo() == 0);
    ds->last();
    QVERIFY(ds->eof());
    ds->next();
    // next at the last row keeps the cursor on the last row.
    QCOMPARE(ds->recNo(), ds->recordCount() - 1);
}

void TestDataset::editsPostThroughSql()
{
    auto ds = query(QStringLiteral("SELECT * FROM barang ORDER BY kodebarang"));
    QVERIFY(ds->locate(QStringLiteral("kodebarang"), QStringLiteral("B02")));
    ds->edit();
    // The quote and the backslash must reach the server unchanged, so the generated SQL has to
    // escape both.
    ds->setValue(u"nama", QStringLiteral("Teh O'Hara \\ manis"));
    // 12.34567 rounds to 12.3457 at the column's four decimal places.
    ds->setValue(u"harga", QStringLiteral("12.34567"));   // rounded to the column's scale
    ds->setValue(u"stok", QVariant());
    // oldValue keeps the value read before the edit until the post.
    QCOMPARE(ds->oldValue(u"nama"), QVariant(QStringLiteral("Teh")));
    ds->post();
    QCOMPARE(ds->state(), TArDataset::dsBrowse);
    QCOMPARE(m_db.value(QStringLiteral("SELECT CONCAT(nama, '|', harga, '|', stok IS NULL) FROM barang WHERE kodebarang = 'B02'")),
             QVariant(QStringLiteral("Teh O'Hara \\ manis|12.3457|1")));
    QCOMPARE(ds->asString(u"harga"), QStringLiteral("12.3457"));

    // The key itself can change: the row is found by its old key.
    ds->setValue(u"kodebarang", QStringLiteral("B02X"));
    ds->post();
    QCOMPARE(m_db.value(QStringLiteral("SELECT COUNT(*) FROM barang WHERE kodebarang IN ('B02', 'B02X')")).toInt(), 1);
    QCOMPARE(m_db.value(QStringLiteral("SELECT nama FROM barang WHERE kodebarang = 'B02X'")).toString(), ds->asString(u"nama"));

    // Inserted rows appear where they were inserted; cancel removes them.
    ds->first();
    ds->insert();
    // insert adds a blank row at the cursor at once; cancel takes it away and returns the cursor
    // to B01.
    QCOMPARE(ds->recordCount(), 6);
    ds->cancel();
    QCOMPARE(ds->recordCount(), 5);
    QCOMPARE(ds->asString(u"kodebarang"), QStringLiteral("B01"));

    // The handler runs for each new record, so the appended row starts with stok 0 before any
    // value is set.
    ds->setOnNewRecord([](TArDataset &d) { d.setValue(u"stok", 0); });
    ds->append();
    ds->setValue(u"kodebarang", QStringLiteral("B06"));
    ds->setValue(u"nama", QStringLiteral("susu"));
    ds->setValue(u"tgl", QStringLiteral("2024-03-01"));
    ds->post();
    // The appended row is the sixth, at row 5, below the five existing rows.
    QCOMPARE(ds->recNo(), 5);
    QCOMPARE(m_db.value(QStringLiteral("SELECT CONCAT(nama, '|', tgl, '|', stok, '|', harga IS NULL) FROM barang WHERE kodebarang = 'B06'")),
             QVariant(QStringLiteral("susu|2024-03-01|0|1")));

    ds->deleteRecord();
    QCOMPARE(m_db.value(QStringLiteral("SELECT COUNT(*) FROM barang WHERE kodebarang = 'B06'")).toInt(), 0);
    QCOMPARE(ds->recordCount(), 5);
    // Deleting the last row leaves the cursor on the row that is now last.
    QCOMPARE(ds->recNo(), 4);

    // An auto-increment key comes back from the server.
    auto jenis = query(QStringLiteral("SELECT id, s FROM jenis"));
    jenis->append();
    jenis->setValue(u"s", QStringLiteral("baru"));
    jenis->post();
    // The server-assigned id is copied into the dataset row after the insert.
    QCOMPARE(jenis->value(u"id"), m_db.value(QStringLiteral("SELECT id FROM jenis WHERE s = 'baru'")));

    // Values that do not fit a field are refused before anything is sent.
    QVERIFY_THROWS_EXCEPTION(EArError, ds->setValue(u"stok", QStringLiteral("banyak")));
    QVERIFY_THROWS_EXCEPTION(EArError, ds->setValue(u"stok", QStringLiteral("1.5")));
    QVERIFY_THROWS_EXCEPTION(EArError, ds->setValue(u"tgl", QStringLiteral("31-02-2024")));
    ds->cancel();

    auto readOnly = OpenROQuery(QStringLiteral("SELECT * FROM barang"));
    // A dataset opened read-only refuses to edit or delete.
    QVERIFY_THROWS_EXCEPTION(EArError, readOnly->edit());
    QVERIFY_THROWS_EXCEPTION(EArError, readOnly->deleteRecord());
}

void TestDataset::postFailureKeepsTheEdit()
{
    auto ds = query(QStringLiteral("SELECT * FROM barang ORDER BY kodebarang"));
    ds->append();
    ds->setValue(u"kodebarang", QStringLiteral("B01"));
    ds->setValue(u"nama", QStringLiteral("ganda"));
    try {
        ds->post();
        QFAIL("a duplicate key was posted");
    } catch (const EDatabaseError &e) {
        // 1062 is the server's duplicate-key error code.
        QCOMPARE(e.code(), 1062);
    }
    // The failed insert stays open, so the key can be corrected and posted again with the other
    // values kept.
    QCOMPARE(ds->state(), TArDataset::dsInsert);
    ds->setValue(u"kodebarang", QStringLiteral("B07"));
    ds->post();
    QCOMPARE(m_db.value(QStringLiteral("SELECT nama FROM barang WHERE kodebarang = 'B07'")).toString(), QStringLiteral("ganda"));

    // The row went away on another workstation: the change is not lost silently.
    ds->first();
    m_db.exec(QStringLiteral("DELETE FROM barang WHERE kodebarang = 'B01'"));
    ds->setValue(u"nama", QStringLiteral("hilang"));
    // The update matches no row on the server, and post throws instead of reporting success.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, ds->post());
    QCOMPARE(ds->state(), TArDataset::dsEdit);
    ds->cancel();
    // cancel restores the values read from the server.
    QCOMPARE(ds->asString(u"nama"), QStringLiteral("kopi"));

    // Setting the same value again is no change; posting it sends nothing.
    ds->setValue(u"nama", QStringLiteral("kopi"));
    QVERIFY(!ds->isModified());
    // The row is already gone from the server, so a post that sent an update would throw here as
    // the one above did.
    ds->post();
}

void TestDataset::joinedQueryPostsOnlyItsTable()
{
    auto ds = query(QStringLiteral(
        "SELECT b.kodebarang, b.nama, k.kategori, b.harga * 2 AS ganda FROM barang b "
        "LEFT JOIN kategori k ON k.idkategori = b.idkategori ORDER BY b.kodebarang"));
    // Only columns of barang may be written, since the other columns come from a join or an
    // expression.
    ds->setUpdateTable(QStringLiteral("barang"));
    ds->setValue(u"nama", QStringLiteral("kopi susu"));
    ds->post();
    QCOMPARE(m_db.value(QStringLiteral("SELECT nama FROM barang WHERE kodebarang = 'B01'")).toString(), QStringLiteral("kopi susu"));

    // A column of the other table, or a computed one, cannot be saved here.
    ds->setValue(u"kategori", QStringLiteral("lain"));
    QVERIFY_THROWS_EXCEPTION(EArError, ds->post());
    ds->cancel();
    ds->setValue(u"ganda", 1);
    QVERIFY_THROWS_EXCEPTION(EArError, ds->post());
    ds->cancel();
    // The refused posts left the kategori table untouched.
    QCOMPARE(m_db.value(QStringLiteral("SELECT kategori FROM kategori WHERE idkategori = 1")).toString(), QStringLiteral("Minuman"));

    // Without a named table the columns' own table is taken, found through its alias.
    auto single = query(QStringLiteral("SELECT b.kodebarang, b.stok FROM barang AS b WHERE b.kodebarang = 'B05'"));
    single->setValue(u"stok", 6);
    single->post();
    QCOMPARE(m_db.value(QStringLiteral("SELECT stok FROM barang WHERE kodebarang = 'B05'")).toInt(), 6);
}

void TestDataset::tableWithoutKey()
{
    m_db.exec(QStringLiteral("DELETE FROM catatan"));
    m_db.exec(QStringLiteral("INSERT INTO catatan VALUES ('sama', 1.5), ('sama', 1.5), ('lain', NULL)"));
    auto ds = query(QStringLiteral("SELECT * FROM catatan ORDER BY teks"));
    ds->setValue(u"jumlah", 2);   // the 'lain' row, matched on every column including its NULL
    ds->post();
    ds->next();
    ds->deleteRecord();            // one of two equal rows goes, not both
    QCOMPARE(m_db.value(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(teks, '=', jumlah) ORDER BY teks) FROM catatan")).toString(),
             QStringLiteral("lain=2.00,sama=1.50"));
}

// A table with a key that the query does not read cannot tell its rows
// apart by the other columns: another row with the same values (here an item
// of another category) would be changed or deleted instead.
void TestDataset::keyOutsideTheResult()
{
    // B00 repeats B05's nama and stok in another category, so nama and stok alone match two rows
    // on the server.
    m_db.exec(QStringLiteral("INSERT INTO barang VALUES ('B00', 'gula', 1, 1, '2024-01-01', 5)"));
    auto ds = query(QStringLiteral("SELECT nama, stok FROM barang WHERE idkategori = 2 AND nama = 'gula'"));
    QCOMPARE(ds->recordCount(), 1);
    ds->setValue(u"stok", 7);
    QVERIFY_THROWS_EXCEPTION(EArError, ds->post());
    QCOMPARE(ds->state(), TArDataset::dsEdit);
    ds->cancel();
    QVERIFY_THROWS_EXCEPTION(EArError, ds->deleteRecord());
    // The refused delete leaves the row in the dataset as well as on the server.
    QCOMPARE(ds->recordCount(), 1);
    QCOMPARE(m_db.value(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(kodebarang, '=', stok) ORDER BY kodebarang) "
                                       "FROM barang WHERE nama = 'gula'")).toString(),
             QStringLiteral("B00=5,B05=5"));
}

void TestDataset::refreshModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("expected");
    // The expected code is where the cursor must rest after refresh. A00 is inserted before B03,
    // so only rmFirst moves the cursor off B03.
    QTest::newRow("bookmark") << int(rmBookmark) << "B03";
    QTest::newRow("locate") << int(rmLocate) << "B03";
    QTest::newRow("first") << int(rmFirst) << "A00";
    QTest::newRow("none") << int(rmNone) << "B03";
}

void TestDataset::refreshModes()
{
    QFETCH(int, mode);
    QFETCH(QString, expected);
    auto ds = query(QStringLiteral("SELECT kodebarang, nama FROM barang ORDER BY kodebarang"));
    ds->locate(QStringLiteral("kodebarang"), QStringLiteral("B03"));
    // The value is set without a post; the refresh must post it without asking anything, as the
    // prompter check below shows.
    ds->setValue(u"nama", QStringLiteral("beras merah"));   // pending: posted by the refresh
    m_db.exec(QStringLiteral("INSERT INTO barang (kodebarang, nama) VALUES ('A00', 'pertama')"));
    RecordingPrompter prompter;
    RefreshDataset(ds.get(), NRefreshMode(mode));
    QVERIFY(prompter.messages().isEmpty());
    // Six rows: the five seeded items and A00, inserted after the dataset opened.
    QCOMPARE(ds->recordCount(), 6);
    QCOMPARE(ds->asString(u"kodebarang"), expected);
    QCOMPARE(m_db.value(QStringLiteral("SELECT nama FROM barang WHERE kodebarang = 'B03'")).toString(), QStringLiteral("beras merah"));

    // A closed dataset is opened.
    TArDataset closed;
    // The dataset was never opened; refreshing it with any mode opens it.
    closed.setSQL(QStringLiteral("SELECT * FROM barang"));
    RefreshDataset(&closed, NRefreshMode(mode));
    QVERIFY(closed.isActive());
    QCOMPARE(closed.recordCount(), 6);
}

void TestDataset::memoryDataset()
{
    TArDataset ds;
    ds.createDataset({TArField(QStringLiteral("kode"), fkString, 10), TArField(QStringLiteral("qty"), fkDecimal, 19, 4)});
    ds.append();
    ds.setValue(u"kode", QStringLiteral("x"));
    ds.setValue(u"qty", TDecimal(3));
    ds.post();
    ds.append();
    ds.setValue(u"kode", QStringLiteral("y"));
    ds.post();
    QCOMPARE(ds.recordCount(), 2);
    // The decimal field keeps scale 4, so TDecimal(3) reads back as "3.0000".
    QCOMPARE(ds.value(0, 1), QVariant(QStringLiteral("3.0000")));
    ds.first();
    ds.deleteRecord();
    // Deleting the current row moves the cursor to the row that followed it.
    QCOMPARE(ds.asString(u"kode"), QStringLiteral("y"));
    // Editing an empty dataset appends.
    ds.deleteRecord();
    QVERIFY(ds.isEmpty());
    ds.setValue(u"kode", QStringLiteral("z"));
    // Setting a value on an empty dataset begins an insert instead of failing.
    QCOMPARE(ds.state(), TArDataset::dsInsert);
}

void TestDataset::modelFollowsTheDataset()
{
    auto ds = query(QStringLiteral("SELECT kodebarang, nama, harga FROM barang ORDER BY kodebarang"));
    ds->fieldByName(u"nama").DisplayLabel = QStringLiteral("Nama Barang");
    TArDatasetModel model(ds.get());
    // The tester checks the model's signals and indexes after every change and reports any breach
    // as a QtTest failure.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setEditable(true);
    QCOMPARE(model.rowCount(), 5);
    QCOMPARE(model.columnCount(), 3);
    // The header shows the field's DisplayLabel in place of its name.
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Nama Barang"));
    QCOMPARE(model.data(model.index(4, 2)).toString(), QStringLiteral("0.0001"));
    // Numeric columns are right-aligned.
    QCOMPARE(model.data(model.index(4, 2), Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));

    SortDataset(ds.get(), QStringLiteral("nama"));
    QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral("Air"));
    // With no field list the keyword is matched in every column: only "Teh" and "beras" contain an
    // "e".
    ds->setKeywordFilter(QStringLiteral("e"));
    QCOMPARE(model.rowCount(), 2);
    ds->clearFilter();
    ds->append();
    QCOMPARE(model.rowCount(), 6);
    ds->cancel();
    ds->first();
    // The first row after the sort by nama is Air (B04), so beras becomes row 0 below.
    ds->deleteRecord();
    QCOMPARE(model.rowCount(), 4);

    // An edit in the grid is posted at once; a refused one is reported, not thrown.
    QVERIFY(model.setData(model.index(0, 1), QStringLiteral("Beras")));
    QCOMPARE(m_db.value(QStringLiteral("SELECT nama FROM barang WHERE kodebarang = 'B03'")).toString(), QStringLiteral("Beras"));
    RecordingPrompter prompter;
    // nama is NOT NULL, so the refusal comes back as false with a prompter message instead of an
    // exception.
    QVERIFY(!model.setData(model.index(0, 1), QVariant()));   // NOT NULL column
    QVERIFY(prompter.lastText().startsWith(QStringLiteral("Data masih kosong")));
    ds->cancel();

    // The model shows only these fields, in this order, so kodebarang becomes model column 1.
    model.setColumns({QStringLiteral("harga"), QStringLiteral("kodebarang")});
    QCOMPARE(model.columnCount(), 2);
    QCOMPARE(model.columnOfField(u"kodebarang"), 1);
    RefreshDataset(ds.get(), rmBookmark);
    ds->close();
    // After close the model shows no rows.
    QCOMPARE(model.rowCount(), 0);
}

void TestDataset::largeResult()
{
    m_db.exec(QStringLiteral(
        "CREATE TABLE besar (id INT PRIMARY KEY, kode VARCHAR(20), nama VARCHAR(50), harga DECIMAL(19,4), "
        "qty DECIMAL(10,4), tgl DATE, aktif TINYINT(1))"));
    // The rows come from the server's sequence table. Multiplying by primes and taking a remainder
    // scatters prices and names, so the sort does real work.
    m_db.exec(QStringLiteral(
        "INSERT INTO besar SELECT seq, CONCAT('K', seq), CONCAT('Barang nomor ', (seq * 7919) % 100000), "
        "((seq * 104729) % 1000000) / 100, seq % 97, '2024-01-01' + INTERVAL (seq % 365) DAY, seq % 2 "
        "FROM seq_1_to_100000"));
    QElapsedTimer t;
    t.start();
    auto ds = query(QStringLiteral("SELECT * FROM besar"));
    const qint64 openMs = t.restart();
    ds->sort({QStringLiteral("harga")}, Qt::DescendingOrder);
    const qint64 sortMs = t.restart();
    ds->setKeywordFilter(QStringLiteral("nomor 777"), {QStringLiteral("nama")});
    const qint64 filterMs = t.restart();
    ds->clearFilter();
    QVERIFY(ds->locate(QStringLiteral("kode"), QStringLiteral("K99999")));
    const qint64 locateMs = t.elapsed();
    // The timings are only logged; no check depends on them.
    qInfo("100000 rows x 7 columns: open %lld ms, sort by decimal %lld ms, keyword filter %lld ms, locate %lld ms",
          openMs, sortMs, filterMs, locateMs);
    QCOMPARE(ds->recordCount(), 100000);
    // Every 997th adjacent pair is sampled to confirm the descending order.
    for (int r = 1; r < ds->recordCount(); r += 997)
        QVERIFY(TDecimal::fromVariant(ds->value(r - 1, 3)) >= TDecimal::fromVariant(ds->value(r, 3)));
    m_db.exec(QStringLiteral("DROP TABLE besar"));
}

namespace {

// Every cell of two readings: the same type and the same value.
QString firstDifference(const QList<QVariantList> &driver, const QList<QVariantList> &raw)
{
    if (driver.size() != raw.size())
        return QStringLiteral("%1 rows through the driver, %2 raw")
            .arg(QString::number(driver.size()), QString::number(raw.size()));
    for (qsizetype r = 0; r < driver.size(); ++r) {
        if (driver[r].size() != raw[r].size())
            return QStringLiteral("row %1: %2 values vs %3")
                .arg(QString::number(r), QString::number(driver[r].size()), QString::number(raw[r].size()));
        for (qsizetype i = 0; i < driver[r].size(); ++i) {
            const QVariant &a = driver[r][i];
            const QVariant &b = raw[r][i];
            // QDateTime equality compares instants, so the time spec and the milliseconds are
            // compared as well. Doubles compare 0.0 equal to -0.0, so the sign bit is checked too,
            // for row 8's -0.0.
            const bool same = a.typeId() == b.typeId() && a.isNull() == b.isNull() && a == b
                && (a.typeId() != QMetaType::QDateTime
                    || (a.toDateTime().timeSpec() == b.toDateTime().timeSpec()
                        && a.toDateTime().toMSecsSinceEpoch() == b.toDateTime().toMSecsSinceEpoch()))
                && (a.typeId() != QMetaType::Double || std::signbit(a.toDouble()) == std::signbit(b.toDouble()));
            if (!same) {
                QString shown;
                QDebug(&shown) << a << "vs" << b;
                return QStringLiteral("row %1, column %2: %3").arg(QString::number(r), QString::number(i), shown);
            }
        }
    }
    // An empty string means the two readings agree in every cell.
    return {};
}

QList<QVariantList> datasetRows(TArDataset &ds)
{
    QList<QVariantList> rows;
    for (int r = 0; r < ds.recordCount(); ++r) {
        QVariantList row;
        for (int i = 0; i < ds.fieldCount(); ++i)
            row.append(ds.at(r, i));
        rows.append(row);
    }
    return rows;
}

} // namespace

void TestDataset::rawRowsAsTheDriverReadsThem_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("rows");
    QTest::newRow("columns") << "SELECT * FROM mentah ORDER BY id" << 8;
    // The expressions give computed columns of many types, including a window sum, a conditional
    // NULL and a YEAR column.
    QTest::newRow("expressions") << "SELECT id, i * 2 ii, d * q dq, SUM(d) OVER (ORDER BY id) sd, f / 3 f3, "
                                    "CONCAT(s, '/', id) sid, IF(id > 2, dtt, NULL) dif, DATE(dtt) tgl, "
                                    "IFNULL(s, '') kosong, ui, si, y FROM mentah ORDER BY id" << 8;
    // Past one chunk of rows, sliced on threads, with runs of equal values.
    QTest::newRow("many rows") << "SELECT m.*, s.seq FROM mentah m JOIN seq_1_to_4500 s ORDER BY s.seq, m.id" << 36000;
}

void TestDataset::rawRowsAsTheDriverReadsThem()
{
    QFETCH(QString, sql);
    QFETCH(int, rows);
    // Local times where a zone changes its clock are where conversions differ.
    const QByteArray zone = qgetenv("TZ");
    // TZ is set and tzset called so that local-time conversion uses this zone for the rest of the
    // test.
    qputenv("TZ", "Europe/Amsterdam");
    tzset();
    // The guard restores TZ and turns raw reading back on even when a check returns early.
    const auto restoreZone = qScopeGuard([&] {
        if (zone.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", zone);
        tzset();
        SetRawRowReading(true);
    });
    m_db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS mentah (id INT PRIMARY KEY, i INT, bi BIGINT, "
                             "d DECIMAL(19,4), q DECIMAL(10,2), f DOUBLE, s VARCHAR(40), dt DATE, dtt DATETIME, "
                             "ts TIMESTAMP NULL, ui INT UNSIGNED, si SMALLINT UNSIGNED, y YEAR, tx TEXT, vb VARBINARY(8), "
                             "ub BIGINT UNSIGNED)"));
    m_db.exec(QStringLiteral("DELETE FROM mentah"));
    m_db.exec(QStringLiteral(
        "INSERT INTO mentah VALUES "
        "(1, -2147483648, -9223372036854775808, 123456789012345.6789, -0.01, 0.1, 'Kopi susu ñ 日本', "
        "'2024-02-29', '2024-03-31 02:30:00', '2024-10-27 02:30:00', 4294967295, 65535, 2024, 'teks', x'00ff00', 18446744073709551615), "
        "(2, 2147483647, 9223372036854775807, -0.0001, 99999999.99, -3.5e20, '', '1000-01-01', '1000-01-01 00:00:00', "
        "'2001-01-01 00:00:00', 0, 0, 1901, '', x'', 0), "
        "(3, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL), "
        "(4, 0, 0, 0, 0, 0, ' spasi ', '9999-12-31', '9999-12-31 23:59:59', '2037-12-31 23:59:59', 7, 7, 2155, "
        "'a\nb', x'41', 9223372036854775808), "
        "(5, 5, 5, 12.5, 1.5, 1e-7, 'sama', '2025-03-01', '2025-03-01 08:00:00', '2025-03-01 08:00:00', 5, 5, 2025, "
        "'sama', x'41', 5), "
        "(6, 5, 5, 12.5, 1.5, 1e-7, 'sama', '2025-03-01', '2025-03-01 08:00:00', '2025-03-01 08:00:00', 5, 5, 2025, "
        "'sama', x'41', 5), "
        "(7, 5, 5, 12.5, 1.5, 2.5, 'Sama', '2025-03-01', '2025-03-01 08:00:01', '2025-03-01 08:00:00', 5, 5, 2025, "
        "'sama', x'41', 5), "
        "(8, -1, -1, -1, -1, -0.0, 'akhir', '2025-03-02', '2025-03-01 08:00:01', NULL, 1, 1, 2000, NULL, NULL, 1)"));

    // The raw path is the one taken.
    {
        QSqlQuery q = RequireConnection(nullptr)->query(sql);
        QList<TArField> fields;
        const QSqlRecord record = q.record();
        for (int i = 0; i < record.count(); ++i)
            fields.append(TArField::fromSqlField(record.field(i)));
        TCellBlock cells;
        // The callback sizes the cell block to count rows of every field and hands back its
        // storage. A true result means the raw path read the rows.
        QVERIFY(ReadRawRows(q, fields, [&](int count) {
            cells.resize(qsizetype(count) * fields.size());
            return cells.data();
        }));
        QCOMPARE(qsizetype(cells.size()), rows * fields.size());
    }

    SetRawRowReading(false);
    auto viaDriver = query(sql);
    QList<TArField> fields;
    QList<QVariantList> fetchedViaDriver;
    // Read through the driver, with raw reading off, for both the dataset and FetchRows.
    FetchRows(RequireConnection(nullptr), sql, fields, fetchedViaDriver, 2);
    SetRawRowReading(true);
    auto raw = query(sql);
    QList<QVariantList> fetchedRaw;
    // Emptied so that the raw FetchRows starts from an empty field list.
    fields.clear();
    FetchRows(RequireConnection(nullptr), sql, fields, fetchedRaw, 2);

    QCOMPARE(raw->recordCount(), rows);
    const QString difference = firstDifference(datasetRows(*viaDriver), datasetRows(*raw));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    const QString fetchedDifference = firstDifference(fetchedViaDriver, fetchedRaw);
    QVERIFY2(fetchedDifference.isEmpty(), qPrintable(fetchedDifference));
    // Each fetched row must have room for two values beyond its fields.
    QCOMPARE(fetchedRaw.first().capacity() >= fields.size() + 2, true);
    // A sample read back: the values are those of the table, not just alike.
    if (raw->fieldIndex(u"s") >= 0) {
        QCOMPARE(raw->value(0, raw->fieldIndex(u"s")).toString(), QStringLiteral("Kopi susu ñ 日本"));
        QCOMPARE(raw->value(0, raw->fieldIndex(u"id")), QVariant(1));
    }
}

void TestDataset::rawRowsLeftToTheDriver()
{
    // A prepared statement's handle holds no rows, and TIME and BIT columns
    // are read through the driver: each still gives every row.
    QSqlQuery prepared(RequireConnection(nullptr)->database());
    prepared.setForwardOnly(true);
    QVERIFY(prepared.prepare(QStringLiteral("SELECT kodebarang, harga FROM barang WHERE idkategori = ? ORDER BY kodebarang")));
    prepared.addBindValue(1);
    QVERIFY(prepared.exec());
    QList<TArField> fields{TArField(QStringLiteral("kodebarang"), fkString), TArField(QStringLiteral("harga"), fkDecimal)};
    // The prepared query is refused, so ReadRawRows writes through no cell pointer and returns
    // false.
    QVERIFY(!ReadRawRows(prepared, fields, [](int) -> QVariant * { return nullptr; }));
    int count = 0;
    // The refused raw read must not consume rows: all three category-1 items still follow.
    while (prepared.next())
        ++count;
    QCOMPARE(count, 3);

    auto ds = query(QStringLiteral("SELECT id, tm, b, s FROM jenis ORDER BY id"));
    // TIME and BIT columns still yield typed values in the dataset.
    QCOMPARE(ds->value(0, 1), QVariant(QTime(23, 59, 58)));
    QCOMPARE(ds->value(0, 2), QVariant(true));
    QCOMPARE(ds->value(0, 3), QVariant(QStringLiteral("teks")));
}

QTEST_GUILESS_MAIN(TestDataset)
#include "tst_dataset.moc"

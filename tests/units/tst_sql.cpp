/*
 * Checks the SQL text builders: TArSQL, which gathers a table, columns, rows, WHERE pairs and a
 * mode and turns them into INSERT, UPDATE or DELETE text, and the SqlFormat and Sql* helpers that
 * render single values. Results are compared exactly, including the CR LF and tab breaks the
 * builder inserts once the items on a line add up to more than 50 characters. Each non-empty
 * statement is then run on a scratch database, while inputs that do not fit together must give an
 * empty string. init resets the tables before each test so inserts meet a known state.
 */
#include "ArErrors.h"
#include "ArSQL.h"
#include "ArSqlText.h"
#include "ScratchDatabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

// The statement builder: exact text for every mode and quote flag, and every
// statement it builds runs on the server.
class TestSql : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void statements_data();
    void statements();
    void nullIsNotText();
    void upsertAddsOnServer();
    void rowsAndClear();
    void formatIsOnePass_data();
    void formatIsOnePass();
    void expressionValues();

private:
    // One scratch database for the case; initTestCase creates the three tables the statements use.
    ScratchDatabase m_db;
};

namespace {

// Lengths chosen around the 50-character break: 30 + 25 = 55 crosses it, 24 + 25 = 49 does not,
// and a 40-character value after its column name passes it alone.
const QString X30 = QString(30, u'x');
const QString Y25 = QString(25, u'y');
const QString A24 = QString(24, u'a');
const QString K40 = QString(40, u'k');

} // namespace

void TestSql::initTestCase()
{
    SCRATCH_OPEN(m_db);
    m_db.exec(QStringLiteral(
        "CREATE TABLE barang (kodebarang VARCHAR(60) PRIMARY KEY, nama VARCHAR(100), harga DECIMAL(19,4), "
        "keterangan VARCHAR(100), memo VARCHAR(50), posting TINYINT)"));
    // The two-column key makes rows with the same kodebarang and idgudang meet in ON DUPLICATE KEY
    // UPDATE.
    m_db.exec(QStringLiteral(
        "CREATE TABLE stokakhir (kodebarang VARCHAR(20), idgudang INT, qty DECIMAL(10,4), "
        "kolom_panjang_satu INT, kolom_panjang_dua INT, PRIMARY KEY (kodebarang, idgudang))"));
    m_db.exec(QStringLiteral(
        "CREATE TABLE kartu_stok (kodetransaksi VARCHAR(60), jenistransaksi INT, keterangan VARCHAR(60))"));
}

void TestSql::init()
{
    // If the scratch database did not open there is nothing to reset.
    if (!m_db.db().isOpen())
        return;
    m_db.exec(QStringLiteral("DELETE FROM barang"));
    m_db.exec(QStringLiteral("DELETE FROM stokakhir"));
    // Row A1 makes the insert-ignore and upsert rows meet an existing key.
    m_db.exec(QStringLiteral("INSERT INTO barang (kodebarang, nama) VALUES ('A1', 'lama')"));
}


void TestSql::statements_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("quoted");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QList<QVariantList>>("rows");
    QTest::addColumn<QStringList>("whereColumns");
    QTest::addColumn<QVariantList>("whereValues");
    QTest::addColumn<QStringList>("noUpdate");
    QTest::addColumn<QString>("tail");
    // Empty where the builder must refuse its input.
    QTest::addColumn<QString>("expected");

    const QStringList none;
    const QVariantList noValues;

    // Bare: each value goes into the text as written, so it must already be an SQL literal or
    // expression.
    QTest::newRow("insert, bare values")
        << "insert" << int(smInsert) << false << "barang" << QStringList{"kodebarang", "nama"}
        << QList<QVariantList>{{"'B1'", "CONCAT('Ko', 'pi')"}} << none << noValues << none << ""
        << "INSERT INTO barang \r\n\t(kodebarang, nama)\r\n VALUES \r\n\t('B1', CONCAT('Ko', 'pi'))";
    // Quoted: each value goes in single quotes with inner quotes doubled, and further rows follow
    // after a comma, CR LF and tab.
    QTest::newRow("insert, quoted, two rows")
        << "insert" << int(smInsert) << true << "barang" << QStringList{"kodebarang", "nama"}
        << QList<QVariantList>{{"B1", "O'Brien"}, {"B2", "Teh"}} << none << noValues << none << ""
        << "INSERT INTO barang \r\n\t(kodebarang, nama)\r\n VALUES \r\n\t('B1', 'O''Brien'), \r\n\t('B2', 'Teh')";
    // A1 exists, so the server skips the row instead of failing on the key.
    QTest::newRow("insert ignore keeps the old row")
        << "insert" << int(smInsertIgnore) << true << "barang" << QStringList{"kodebarang", "nama"}
        << QList<QVariantList>{{"A1", "baru"}} << none << noValues << none << ""
        << "INSERT IGNORE INTO barang \r\n\t(kodebarang, nama)\r\n VALUES \r\n\t('A1', 'baru')";
    // Columns in the no-update list, matched ignoring case, stay out of the UPDATE part; the
    // others take the inserted value.
    QTest::newRow("upsert, key left out ignoring case")
        << "insert" << int(smUpsert) << true << "barang" << QStringList{"kodebarang", "nama", "harga"}
        << QList<QVariantList>{{"A1", "Kopi", "5000"}} << none << noValues << QStringList{"KODEBARANG"} << ""
        << "INSERT INTO barang \r\n\t(kodebarang, nama, harga)\r\n VALUES \r\n\t('A1', 'Kopi', '5000')"
           "\r\nON DUPLICATE KEY UPDATE \r\n\tnama=VALUES(nama), harga=VALUES(harga)";
    // UpsertAdd adds the inserted value to the stored one instead of replacing it.
    QTest::newRow("upsert add, bare")
        << "insert" << int(smUpsertAdd) << false << "stokakhir" << QStringList{"kodebarang", "idgudang", "qty"}
        << QList<QVariantList>{{"'A1'", "1", "5"}} << none << noValues << QStringList{"kodebarang", "idgudang"} << ""
        << "INSERT INTO stokakhir \r\n\t(kodebarang, idgudang, qty)\r\n VALUES \r\n\t('A1', 1, 5)"
           "\r\nON DUPLICATE KEY UPDATE \r\n\tqty=qty+VALUES(qty)";
    // With every column kept, the ON DUPLICATE KEY UPDATE part is left out, since an empty one
    // would not parse.
    QTest::newRow("upsert, every column kept: no update part")
        << "insert" << int(smUpsert) << true << "barang" << QStringList{"kodebarang"}
        << QList<QVariantList>{{"B1"}} << none << noValues << QStringList{"kodebarang"} << ""
        << "INSERT INTO barang \r\n\t(kodebarang)\r\n VALUES \r\n\t('B1')";
    // Breaks in the update list are counted on the plain "col=VALUES(col)" form: 45 characters for
    // kolom_panjang_satu, 88 after kolom_panjang_dua, so the break comes before qty and not after
    // the first item, whose add form alone is 64.
    QTest::newRow("upsert add counts the plain form for breaks")
        << "insert" << int(smUpsertAdd) << false << "stokakhir"
        << QStringList{"kodebarang", "idgudang", "kolom_panjang_satu", "kolom_panjang_dua", "qty"}
        << QList<QVariantList>{{"'A1'", "1", "2", "3", "4"}} << none << noValues
        << QStringList{"kodebarang", "idgudang"} << ""
        << "INSERT INTO stokakhir \r\n\t(kodebarang, idgudang, kolom_panjang_satu, kolom_panjang_dua, qty)"
           "\r\n VALUES \r\n\t('A1', 1, 2, 3, 4)\r\nON DUPLICATE KEY UPDATE \r\n\t"
           "kolom_panjang_satu=kolom_panjang_satu+VALUES(kolom_panjang_satu), "
           "kolom_panjang_dua=kolom_panjang_dua+VALUES(kolom_panjang_dua), \r\n\tqty=qty+VALUES(qty)";
    // The count reaches 30 + 25 = 55 after the second value, past 50, so a break goes before 'z'.
    QTest::newRow("insert breaks after the value that crossed 50")
        << "insert" << int(smInsert) << true << "barang" << QStringList{"kodebarang", "nama", "memo"}
        << QList<QVariantList>{{X30, Y25, "z"}} << none << noValues << none << ""
        << "INSERT INTO barang \r\n\t(kodebarang, nama, memo)\r\n VALUES \r\n\t('" + X30 + "', '" + Y25
               + "', \r\n\t'z')";
    // Quotes are not counted: 24 + 25 = 49 stays under 50, though with quotes the values would
    // come to 26 + 27 = 53.
    QTest::newRow("insert counts values without quotes")
        << "insert" << int(smInsert) << true << "barang" << QStringList{"kodebarang", "nama", "memo"}
        << QList<QVariantList>{{A24, Y25, "z"}} << none << noValues << none << ""
        << "INSERT INTO barang \r\n\t(kodebarang, nama, memo)\r\n VALUES \r\n\t('" + A24 + "', '" + Y25 + "', 'z')";
    // Typed values become SQL literals even when not quoted: a double as its digits, true as 1, a
    // null QVariant as NULL.
    QTest::newRow("insert of typed values")
        << "insert" << int(smInsert) << false << "barang" << QStringList{"kodebarang", "harga", "posting", "nama"}
        << QList<QVariantList>{{QStringLiteral("'T1'"), 1234.5, true, QVariant()}} << none << noValues << none << ""
        << "INSERT INTO barang \r\n\t(kodebarang, harga, posting, nama)\r\n VALUES \r\n\t('T1', 1234.5, 1, NULL)";

    // Update: SET pairs, then WHERE with one column=value pair per key; the mode has no effect
    // here.
    QTest::newRow("update, quoted")
        << "update" << int(smInsert) << true << "barang" << QStringList{"nama", "harga"}
        << QList<QVariantList>{{"Kopi", "5000"}} << QStringList{"kodebarang"} << QVariantList{"A1"} << none << ""
        << "UPDATE barang SET \r\n\tnama='Kopi', harga='5000'\r\nWHERE kodebarang='A1'";
    // Bare values go in as expressions, and the tail is not used by UPDATE.
    QTest::newRow("update, bare, two keys and a null")
        << "update" << int(smUpsert) << false << "stokakhir" << QStringList{"qty", "kolom_panjang_satu"}
        << QList<QVariantList>{{"qty + 1", QVariant()}} << QStringList{"kodebarang", "idgudang"}
        << QVariantList{"'A1'", "1"} << none << "ignored"
        << "UPDATE stokakhir SET \r\n\tqty=qty + 1, kolom_panjang_satu=NULL\r\nWHERE kodebarang='A1' AND idgudang=1";
    // "keterangan=" plus 40 characters passes 50, so the SET list breaks after that item.
    QTest::newRow("update breaks the SET list")
        << "update" << int(smInsert) << true << "barang" << QStringList{"keterangan", "memo", "posting"}
        << QList<QVariantList>{{K40, "yyyyy", "1"}} << QStringList{"kodebarang"} << QVariantList{"A1"} << none << ""
        << "UPDATE barang SET \r\n\tketerangan='" + K40 + "', \r\n\tmemo='yyyyy', posting='1'\r\nWHERE kodebarang='A1'";
    // In the UPDATE WHERE list the break goes after AND.
    QTest::newRow("update breaks the WHERE list after AND")
        << "update" << int(smInsert) << true << "kartu_stok" << QStringList{"keterangan"}
        << QList<QVariantList>{{"x"}} << QStringList{"kodetransaksi", "jenistransaksi"} << QVariantList{K40, "4"}
        << none << ""
        << "UPDATE kartu_stok SET \r\n\tketerangan='x'\r\nWHERE kodetransaksi='" + K40 + "' AND \r\n\tjenistransaksi='4'";
    // A row with fewer values than columns gives no statement.
    QTest::newRow("update, columns and values differ")
        << "update" << int(smInsert) << true << "barang" << QStringList{"nama", "harga"}
        << QList<QVariantList>{{"Kopi"}} << QStringList{"kodebarang"} << QVariantList{"A1"} << none << "" << "";
    // Two WHERE values for one WHERE column give none either.
    QTest::newRow("update, WHERE lists differ")
        << "update" << int(smInsert) << true << "barang" << QStringList{"nama"}
        << QList<QVariantList>{{"Kopi"}} << QStringList{"kodebarang"} << QVariantList{"A1", "A2"} << none << "" << "";
    // Without WHERE pairs there is no statement rather than one touching every row.
    QTest::newRow("update without a key is refused")
        << "update" << int(smInsert) << true << "barang" << QStringList{"nama"}
        << QList<QVariantList>{{"Kopi"}} << none << noValues << none << "" << "";
    // A table name of blanks counts as empty.
    QTest::newRow("update of a blank table name")
        << "update" << int(smInsert) << true << "  " << QStringList{"nama"}
        << QList<QVariantList>{{"Kopi"}} << QStringList{"kodebarang"} << QVariantList{"A1"} << none << "" << "";

    // DELETE ends with CR LF, tab and a blank before the tail, even an empty one.
    QTest::newRow("delete, quoted")
        << "delete" << int(smInsert) << true << "kartu_stok" << none << QList<QVariantList>{}
        << QStringList{"kodetransaksi", "jenistransaksi"} << QVariantList{"ST1", "4"} << none << ""
        << "DELETE FROM kartu_stok \r\nWHERE kodetransaksi='ST1' AND jenistransaksi='4'\r\n\t ";
    QTest::newRow("delete with a tail")
        << "delete" << int(smInsert) << false << "kartu_stok" << none << QList<QVariantList>{}
        << QStringList{"jenistransaksi"} << QVariantList{"4"} << none << "LIMIT 1"
        << "DELETE FROM kartu_stok \r\nWHERE jenistransaksi=4\r\n\t LIMIT 1";
    // In DELETE the break goes before AND, unlike UPDATE.
    QTest::newRow("delete breaks before AND")
        << "delete" << int(smInsert) << true << "kartu_stok" << none << QList<QVariantList>{}
        << QStringList{"kodetransaksi", "jenistransaksi"} << QVariantList{K40, "4"} << none << ""
        << "DELETE FROM kartu_stok \r\nWHERE kodetransaksi='" + K40 + "'\r\n\t AND jenistransaksi='4'\r\n\t ";
    // A tail holding its own WHERE does not stand in for WHERE pairs.
    QTest::newRow("delete without a key is refused")
        << "delete" << int(smInsert) << true << "kartu_stok" << none << QList<QVariantList>{}
        << none << noValues << none << "WHERE 1" << "";
    // A WHERE column with no value gives nothing.
    QTest::newRow("delete, WHERE lists differ")
        << "delete" << int(smInsert) << true << "kartu_stok" << none << QList<QVariantList>{}
        << QStringList{"kodetransaksi"} << noValues << none << "" << "";
}

void TestSql::statements()
{
    QFETCH(QString, kind);
    QFETCH(int, mode);
    QFETCH(bool, quoted);
    QFETCH(QString, table);
    QFETCH(QStringList, columns);
    QFETCH(QList<QVariantList>, rows);
    QFETCH(QStringList, whereColumns);
    QFETCH(QVariantList, whereValues);
    QFETCH(QStringList, noUpdate);
    QFETCH(QString, tail);
    QFETCH(QString, expected);

    TArSQL sql;
    sql.TableName = table;
    // The data rows carry the mode as an int, cast back to NSQLMode here.
    sql.Mode = NSQLMode(mode);
    sql.Quoted = quoted;
    sql.Tail = tail;
    sql.SetColumns(columns);
    sql.SetWhereColumns(whereColumns);
    sql.SetWhereValues(whereValues);
    sql.SetNoUpdateColumns(noUpdate);
    for (const QVariantList &row : rows)
        sql.AddRow(row);
    const QString text = kind == u"insert" ? sql.GetInsertSQL()
        : kind == u"update"                 ? sql.GetUpdateSQL()
                                            : sql.GetDeleteSQL();
    QCOMPARE(text, expected);
    // An empty result means the input was refused, so there is nothing to run.
    if (text.isEmpty())
        return;
    QSqlQuery q(m_db.db());
    // The server must accept each built statement, so text that matches but is not valid SQL still
    // fails.
    QVERIFY2(q.exec(text), qPrintable(q.lastError().text()));
}

// The text "null" is text; only a null value is SQL NULL.
void TestSql::nullIsNotText()
{
    TArSQL sql;
    sql.TableName = QStringLiteral("barang");
    sql.Quoted = true;
    sql.SetColumns({QStringLiteral("kodebarang"), QStringLiteral("nama"), QStringLiteral("memo"), QStringLiteral("keterangan")});
    sql.AddRow({QStringLiteral("N1"), QStringLiteral("Null"), QVariant(), QStringLiteral("nullx")});
    const QString insert = sql.GetInsertSQL();
    // Only the null QVariant becomes NULL; "Null" and "nullx" are quoted as text.
    QVERIFY(insert.endsWith(QStringLiteral("('N1', 'Null', NULL, 'nullx')")));
    QSqlQuery q(m_db.db());
    QVERIFY2(q.exec(insert), qPrintable(q.lastError().text()));
    // memo IS NULL gives 1, showing the server stored SQL NULL and not a word.
    QCOMPARE(m_db.value(QStringLiteral("SELECT CONCAT(nama, '|', memo IS NULL, '|', keterangan) FROM barang WHERE kodebarang = 'N1'")),
             QVariant(QStringLiteral("Null|1|nullx")));
}

void TestSql::upsertAddsOnServer()
{
    TArSQL sql;
    sql.TableName = QStringLiteral("stokakhir");
    sql.Mode = smUpsertAdd;
    sql.SetColumns({QStringLiteral("kodebarang"), QStringLiteral("idgudang"), QStringLiteral("qty")});
    sql.SetNoUpdateColumns({QStringLiteral("kodebarang"), QStringLiteral("idgudang")});
    // Values go in bare, so 'A1' carries its own quotes.
    sql.AddRow({QStringLiteral("'A1'"), 1, QStringLiteral("2.5")});
    sql.AddRow({QStringLiteral("'A1'"), 2, QStringLiteral("1")});
    QSqlQuery q(m_db.db());
    QVERIFY(q.exec(sql.GetInsertSQL()));
    // The same statement twice: the second run meets both keys and adds, 2.5 + 2.5 = 5 and 1 + 1 =
    // 2.
    QVERIFY(q.exec(sql.GetInsertSQL()));
    // DECIMAL(10,4) shows four places, hence "5.0000".
    QCOMPARE(m_db.value(QStringLiteral("SELECT GROUP_CONCAT(qty ORDER BY idgudang) FROM stokakhir")).toString(),
             QStringLiteral("5.0000,2.0000"));
}

void TestSql::rowsAndClear()
{
    TArSQL sql;
    sql.TableName = QStringLiteral("t");
    sql.Mode = smUpsert;
    sql.Quoted = true;
    sql.SetColumns({QStringLiteral("a")});
    // AddRow returns the index of the new row, counting from 0.
    QCOMPARE(sql.AddRow({1}), 0);
    QCOMPARE(sql.AddRow({2}), 1);
    QCOMPARE(sql.AddRow({3}), 2);
    // Deleting index 1 leaves the rows holding 1 and 3, adjacent in the text.
    sql.DeleteRow(1);
    QVERIFY(sql.GetInsertSQL().contains(QStringLiteral("(1), \r\n\t(3)")));
    // An empty row throws EArError, as does deleting index 5 when two rows remain.
    QVERIFY_THROWS_EXCEPTION(EArError, sql.AddRow({}));
    QVERIFY_THROWS_EXCEPTION(EArError, sql.DeleteRow(5));
    // Clear resets the mode to insert, the quote flag, the rows, the columns and the table name;
    // with no table GetInsertSQL gives an empty string.
    sql.Clear();
    QCOMPARE(sql.Mode, smInsert);
    QVERIFY(!sql.Quoted);
    QVERIFY(sql.Rows().isEmpty() && sql.Columns().isEmpty() && sql.TableName.isEmpty());
    QCOMPARE(sql.GetInsertSQL(), QString());
}

void TestSql::formatIsOnePass_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    // The value holds markers and quotes: none of them is read again.
    QTest::newRow("plain") << "BRG-01" << "SELECT 'BRG-01', 7, 'BRG-01'";
    // "%2" and "%1" inside the value stay as typed, because substitution runs once over the
    // template alone.
    QTest::newRow("marker in value") << "a%2b%1" << "SELECT 'a%2b%1', 7, 'a%2b%1'";
    // SqlStr doubles the quote, so the value cannot end the literal early.
    QTest::newRow("quote and marker") << "%1' OR 1=1 -- " << "SELECT '%1'' OR 1=1 -- ', 7, '%1'' OR 1=1 -- '";
    // A lone % at the end of a value stays.
    QTest::newRow("percent only") << "100%" << "SELECT '100%', 7, '100%'";
}

void TestSql::formatIsOnePass()
{
    QFETCH(QString, value);
    // %1 appears twice and both places take the same piece.
    const TSqlText sql = SqlFormat("SELECT %1, %2, %1", {SqlStr(value), SqlInt(7)});
    QTEST(sql.text(), "expected");
    // A % that names no piece stays, and a longer number is not cut short.
    QCOMPARE(SqlFormat("x LIKE 'a%' AND y=%1 AND z=%12 AND %3", {SqlInt(5)}).text(),
             QStringLiteral("x LIKE 'a%' AND y=5 AND z=%12 AND %3"));
    // With ten pieces, "%10" reads both digits and takes the tenth, not the first followed by 0.
    QCOMPARE(SqlFormat("%10,%1", {SqlInt(1), SqlInt(2), SqlInt(3), SqlInt(4), SqlInt(5), SqlInt(6),
                                  SqlInt(7), SqlInt(8), SqlInt(9), SqlStr(QStringLiteral("ten"))}).text(),
             QStringLiteral("'ten',1"));
    // A template composed at run time, and one beyond ASCII, read alike.
    QCOMPARE(SqlFormat(TSqlText::Raw(QStringLiteral("%1 LIKE 'a%' AND %12")), {SqlInt(5)}).text(),
             QStringLiteral("5 LIKE 'a%' AND %12"));
    // The e-acute before the marker and the % after %1 are kept as written.
    QCOMPARE(SqlFormat("SELECT 'Rp é', %1%", {SqlInt(1)}).text(), QStringLiteral("SELECT 'Rp é', 1%"));
}

void TestSql::expressionValues()
{
    // An expression goes in bare whatever the quote flag; text is quoted.
    TArSQL sql;
    // The TSqlText in the QVariant goes in bare, while the plain string "a+1" is quoted because
    // the last argument asks for quotes.
    const QString text = sql.BuildUpdate(QStringLiteral("t"), {QStringLiteral("a"), QStringLiteral("b")},
                                         {QVariant::fromValue(TSqlText("a+1")), QStringLiteral("a+1")},
                                         {QStringLiteral("id")}, {1}, true);
    QCOMPARE(text, QStringLiteral("UPDATE t SET \r\n\ta=a+1, b='a+1'\r\nWHERE id=1"));
    // A null QVariant renders as NULL, while the text "NULL" is quoted.
    QCOMPARE(SqlValue(QVariant()).text(), QStringLiteral("NULL"));
    QCOMPARE(SqlValue(QStringLiteral("NULL")).text(), QStringLiteral("'NULL'"));
    // An invalid date renders as NULL, and year 1000 is written with four digits.
    QCOMPARE(SqlDate(QDate()).text(), QStringLiteral("NULL"));
    QCOMPARE(SqlDate(QDate(1000, 1, 2)).text(), QStringLiteral("'1000-01-02'"));
    // Date and time are joined by a blank, each field zero-padded.
    QCOMPARE(SqlDateTime(QDateTime(QDate(2026, 12, 3), QTime(4, 5, 6))).text(), QStringLiteral("'2026-12-03 04:05:06'"));
    QCOMPARE(SqlTime(QTime(23, 59, 9)).text(), QStringLiteral("'23:59:09'"));
    // SqlStr doubles a single quote, doubles a backslash and writes a newline as backslash n.
    QCOMPARE(SqlStr(QStringLiteral("a'b\\c\n")).text(), QStringLiteral("'a''b\\\\c\\n'"));
    // SqlName wraps the name in backticks and doubles a backtick inside it.
    QCOMPARE(SqlName(QStringLiteral("a`b")).text(), QStringLiteral("`a``b`"));
}

QTEST_GUILESS_MAIN(TestSql)
#include "tst_sql.moc"

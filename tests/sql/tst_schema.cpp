/*
 * Builds a database from the creation script, then runs every upgrade step statement by statement
 * as an upgrade does, noting which statements fail, and compares the result with the structure
 * read from three fixture files. initTestCase does all the building once; the other functions read
 * m_tablesAfterCreation, m_failures and the live database. diffNamesTheFault changes the schema,
 * diffs it and reverts, so each of its rows must leave the database equal to the fixture again for
 * the next.
 */
#include "DatabaseScripts.h"
#include "SchemaSnapshot.h"
#include "ScratchDatabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

// A database built by the creation script and every upgrade step in order
// against the expected structure in schema/*.schema.
class TestSchema : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void creationScriptMakesItsTables();
    void upgradeSteps();
    void onlyTheKnownStatementsFail();
    void builtSchemaEqualsFixture();
    void everyTextTakesFourByteCharacters();
    void diffNamesTheFault_data();
    void diffNamesTheFault();

private:
    // Reads the live structure; a read error is only warned about, so anything left unread shows
    // up as differences in the diff instead of stopping the test.
    SchemaSnapshot snapshot();

    ScratchDatabase m_db;
    // Parsed from the three fixture files in initTestCase.
    SchemaSnapshot m_expected;
    // Table names right after the creation script, before any upgrade step ran.
    QStringList m_tablesAfterCreation;
    // The statement number is 1-based, counted within its step.
    QStringList m_failures; // "<date> #<statement>: <error code>"
};

SchemaSnapshot TestSchema::snapshot()
{
    QString error;
    SchemaSnapshot snap = SchemaSnapshot::read(m_db.db(), m_db.name(), &error);
    if (!error.isEmpty())
        qWarning("%s", qPrintable(error));
    return snap;
}

void TestSchema::initTestCase()
{
    QString error;
    m_expected = SchemaSnapshot::fromFiles({QStringLiteral(":/fixture/schema/core.schema"),
                                            QStringLiteral(":/fixture/schema/documents.schema"),
                                            QStringLiteral(":/fixture/schema/payments.schema")},
                                           &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The fixture must describe 77 tables: the 26 that upgrade steps create plus the 51 the
    // creation script makes.
    QCOMPARE(m_expected.tables.size(), 77);

    SCRATCH_OPEN(m_db);
    try {
        RunSqlScript(m_db.db(), CreateDatabaseScript());
    } catch (const ESqlScriptError &e) {
        // A script error carries the failing statement's line, reported with its message.
        QFAIL(qPrintable(QStringLiteral("line %1: %2").arg(e.statement().line).arg(e.message())));
    }
    m_tablesAfterCreation = snapshot().tables.keys();

    // As the upgrade runs them: each statement on its own, a failure skipped.
    QSqlQuery q(m_db.db());
    // A failing statement stops neither its step nor later ones; its native error code is recorded
    // so onlyTheKnownStatementsFail can compare the complete list.
    for (const TUpgradeStep &step : UpgradeSteps()) {
        const QList<TSqlStatement> statements = step.statements();
        for (qsizetype i = 0; i < statements.size(); ++i) {
            if (!q.exec(statements.at(i).sql))
                m_failures.append(QStringLiteral("%1 #%2: %3")
                                      .arg(step.date.toString(Qt::ISODate))
                                      .arg(i + 1)
                                      .arg(q.lastError().nativeErrorCode()));
        }
    }
}

void TestSchema::creationScriptMakesItsTables()
{
    // Tables the fixture expects that only upgrade steps create.
    const QStringList byUpgrade{
        "api_monitoring", "aruskas", "barang_barter", "barang_barter_default", "barang_hpp",
        "barang_hpp_minus", "barang_hpp_pakai", "hutang", "itemtransaksi", "jenisbayar", "jualstaff", "kartu_stok_saldo",
        "lapkasir", "orderpelanggan", "orderpelanggandetail", "ordersupplier", "ordersupplierdetail",
        "pending", "pending_dtl", "pending_reward", "piutang", "rewardpoin", "rewardpoin_penukaran", "stokakhir", "ukuran",
        "warna"};
    QStringList expected = m_expected.tables.keys();
    for (const QString &t : byUpgrade)
        QVERIFY2(expected.removeOne(t), qPrintable(t));
    QCOMPARE(expected.size(), 51);
    // Compares order as well as names.
    QCOMPARE(m_tablesAfterCreation, expected);
}

void TestSchema::upgradeSteps()
{
    // Date and number of statements of every step, oldest first.
    const QStringList expected{
        "2018-02-02:10", "2018-02-14:2", "2018-02-20:2", "2018-04-12:1", "2018-05-28:1", "2018-05-31:2",
        "2018-06-27:3", "2018-07-05:1", "2018-10-15:3", "2018-11-16:3", "2018-11-19:1", "2018-11-22:4",
        "2018-11-28:3", "2018-12-18:2", "2018-12-26:5", "2019-01-24:0", "2019-02-11:6", "2019-03-14:3",
        "2019-03-18:3", "2019-04-04:2", "2019-04-10:1", "2019-05-21:4", "2019-07-04:7", "2019-07-12:2",
        "2019-07-15:6", "2019-07-19:5", "2026-12-12:6", "2026-12-13:21", "2026-12-14:1", "2026-12-15:2",
        "2026-12-25:2", "2026-12-26:3", "2026-12-27:7", "2026-12-28:1", "2026-12-29:1", "2027-01-02:2",
        "2027-01-03:25"};
    QStringList got;
    for (const TUpgradeStep &step : UpgradeSteps())
        got.append(step.date.toString(Qt::ISODate) + u':' + QString::number(step.statements().size()));
    QCOMPARE(got, expected);
}

void TestSchema::onlyTheKnownStatementsFail()
{
    // On a new database exactly these fail, and harmlessly: settingakun and
    // jual.kembalian exist already, limitstok is added twice.
    const QStringList expected{
        "2018-02-02 #9: 1050",
        "2018-11-19 #1: 1060",
        "2019-07-04 #5: 1060",
    };
    // 1050 and 1060 are MySQL's codes for an existing table and a duplicate column; any new
    // failure, or a known one going away, changes this list.
    QCOMPARE(m_failures, expected);
}

void TestSchema::builtSchemaEqualsFixture()
{
    const QStringList diff = DiffSchemas(m_expected, snapshot());
    // Each difference is printed on its own line when the built schema does not match.
    QVERIFY2(diff.isEmpty(), qPrintable(u'\n' + diff.join(u'\n')));
}

// Every text column and routine parameter in utf8mb4: a customer's name
// with an emoji is stored, and a search with one finds it.
void TestSchema::everyTextTakesFourByteCharacters()
{
    QSqlQuery q(m_db.db());
    // Lists every column or routine parameter with a character set other than utf8mb4; columns
    // without one have NULL there, which <> does not match, so numeric columns are not listed.
    QVERIFY(q.exec(QStringLiteral("SELECT CONCAT(TABLE_NAME, '.', COLUMN_NAME) FROM information_schema.COLUMNS WHERE "
                                  "TABLE_SCHEMA=DATABASE() AND CHARACTER_SET_NAME<>'utf8mb4' UNION ALL SELECT "
                                  "CONCAT(SPECIFIC_NAME, '.', PARAMETER_NAME) FROM information_schema.PARAMETERS WHERE "
                                  "SPECIFIC_SCHEMA=DATABASE() AND CHARACTER_SET_NAME<>'utf8mb4'")));
    QStringList other;
    while (q.next())
        other << q.value(0).toString();
    QCOMPARE(other, QStringList());
    const QString nama = QString::fromUtf8("Rina \xf0\x9f\x8c\xb8");
    QVERIFY2(q.exec(QStringLiteral("INSERT INTO pelanggan (idpelanggan, noktp, nama) VALUES (901, '901', '%1')").arg(nama)),
             qPrintable(q.lastError().text()));
    // right(2) takes the last two UTF-16 units, the four-byte character ending the name, and
    // '%%1%' wraps it in LIKE wildcards.
    QVERIFY2(q.exec(QStringLiteral("SELECT nama FROM pelanggan WHERE nama LIKE '%%1%'").arg(nama.right(2))),
             qPrintable(q.lastError().text()));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), nama);
    // Removes the row so pelanggan is as the fixture left it.
    QVERIFY(q.exec(QStringLiteral("DELETE FROM pelanggan WHERE idpelanggan=901")));
}

void TestSchema::diffNamesTheFault_data()
{
    QTest::addColumn<QStringList>("change");
    QTest::addColumn<QStringList>("revert");
    QTest::addColumn<QStringList>("differences");

    QTest::newRow("column removed")
        << QStringList{"ALTER TABLE barang DROP COLUMN Barcode"}
        << QStringList{"ALTER TABLE barang ADD COLUMN Barcode VARCHAR(50) DEFAULT NULL AFTER kode, "
                       "ADD INDEX `Barcode` (Barcode)"}
        << QStringList{"barang: column Barcode: missing", "barang: index Barcode: missing"};
    QTest::newRow("type changed")
        << QStringList{"ALTER TABLE barang MODIFY hargapokok DECIMAL(19,4) DEFAULT NULL "
                       "COMMENT 'Harga Pokok Penjualan / HPP'"}
        << QStringList{"ALTER TABLE barang MODIFY hargapokok DECIMAL(11,0) DEFAULT NULL "
                       "COMMENT 'Harga Pokok Penjualan / HPP'"}
        << QStringList{"barang: column hargapokok: type is \"decimal(19,4)\", expected \"decimal(11,0)\""};
    QTest::newRow("delete rule changed")
        << QStringList{"ALTER TABLE stoktaking_detail DROP FOREIGN KEY stoktaking_detail_nostoktaking",
                       "ALTER TABLE stoktaking_detail ADD CONSTRAINT stoktaking_detail_nostoktaking "
                       "FOREIGN KEY (nostoktaking) REFERENCES stoktaking (nostoktaking) ON UPDATE CASCADE"}
        << QStringList{"ALTER TABLE stoktaking_detail DROP FOREIGN KEY stoktaking_detail_nostoktaking",
                       "ALTER TABLE stoktaking_detail ADD CONSTRAINT stoktaking_detail_nostoktaking "
                       "FOREIGN KEY (nostoktaking) REFERENCES stoktaking (nostoktaking) "
                       "ON DELETE CASCADE ON UPDATE CASCADE"}
        << QStringList{"stoktaking_detail: foreign key stoktaking_detail_nostoktaking: "
                       "on delete is \"RESTRICT\", expected \"CASCADE\""};
    // Making noktp nullable changes two properties: nullability, and the default, which becomes
    // NULL where the fixture has none.
    QTest::newRow("null allowed")
        << QStringList{"ALTER TABLE pelanggan MODIFY noktp VARCHAR(30) NULL"}
        << QStringList{"ALTER TABLE pelanggan MODIFY noktp VARCHAR(30) NOT NULL"}
        << QStringList{"pelanggan: column noktp: nullable is yes, expected no",
                       "pelanggan: column noktp: default is \"NULL\", expected \"-\""};
    QTest::newRow("default changed")
        << QStringList{"ALTER TABLE user ALTER COLUMN aktif SET DEFAULT 0"}
        << QStringList{"ALTER TABLE user ALTER COLUMN aktif SET DEFAULT 1"}
        << QStringList{"user: column aktif: default is \"0\", expected \"1\""};
    QTest::newRow("index removed")
        << QStringList{"ALTER TABLE barang_hpp DROP INDEX `Index Tgl`"}
        << QStringList{"ALTER TABLE barang_hpp ADD INDEX `Index Tgl` (tanggal, tglhabis)"}
        << QStringList{"barang_hpp: index Index Tgl: missing"};
    // A table left in the old character set.
    QTest::newRow("character set left in utf8")
        << QStringList{"ALTER TABLE warna CONVERT TO CHARACTER SET utf8 COLLATE utf8_general_ci"}
        << QStringList{"ALTER TABLE warna CONVERT TO CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci"}
        << QStringList{"warna: character set is \"utf8\", expected \"utf8mb4\"",
                       "warna: collation is \"utf8_general_ci\", expected \"utf8mb4_general_ci\""};
    // Moving one column shifts its neighbour, so both columns are reported.
    QTest::newRow("column moved")
        << QStringList{"ALTER TABLE stokakhir MODIFY stok DECIMAL(10,4) DEFAULT 0.0000 AFTER kodebarang"}
        << QStringList{"ALTER TABLE stokakhir MODIFY stok DECIMAL(10,4) DEFAULT 0.0000 AFTER idgudang"}
        << QStringList{"stokakhir: column stok: follows kodebarang, expected idgudang",
                       "stokakhir: column idgudang: follows stok, expected kodebarang"};
}

void TestSchema::diffNamesTheFault()
{
    QFETCH(QStringList, change);
    QFETCH(QStringList, revert);
    QFETCH(QStringList, differences);

    for (const QString &sql : change)
        m_db.exec(sql);
    // The diff is taken before reverting, and the revert runs before the comparison, so a failing
    // row does not leave the changed schema for the next one.
    const QStringList found = DiffSchemas(m_expected, snapshot());
    for (const QString &sql : revert)
        m_db.exec(sql);
    QCOMPARE(found, differences);
    // Confirms the revert restored the fixture's structure exactly.
    const QStringList after = DiffSchemas(m_expected, snapshot());
    QVERIFY2(after.isEmpty(), qPrintable(after.join(u'\n')));
}

QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"

/*
 * Checks the dated upgrade that RunUpgrade and UpgradeDatabase apply to a retail database,
 * bringing any earlier state to what the creation sequence makes. initTestCase builds a reference
 * database once to learn the expected routine texts. Each test then calls rebuild to remake the
 * scratch database from the built-in scripts, brings it to a chosen step date with stepsUntil and
 * upgrade, alters it, and runs the upgrade again. verifyFinal then compares the result with the
 * expected schema. Tests also check what TUpgradeResult reports (statements queued, version
 * reached, last update, failures) and the warnings a RecordingPrompter catches.
 */
#include "DatabaseCreation.h"
#include "RecordingPrompter.h"
#include "RetailSchema.h"
#include "ScratchDatabase.h"
#include "SqlRows.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTest>

// The dated upgrade from every earlier state of a database to the final one,
// the version row in applog, old rows carried over and a refused statement.
class TestUpgrade : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void fromEveryStepDate_data();
    void fromEveryStepDate();
    void withoutVersionRow_data();
    void withoutVersionRow();
    void secondRunChangesNothing();
    void oldRowsAreCarriedOver();
    void refusedStatementHoldsTheVersion();
    void oldRoutineTextsAreRenewed();
    void startUpRepairsWhatARestoreLeft();

private:
    // SqlRows returns one string per row; the expected lists below show the fields of a row joined
    // with '|'.
    QStringList rows(const QString &sql) const { return SqlRows(m_db.db(), sql); }
    // The scratch database as the creation script and routines leave it,
    // before any step, in a database of that character set.
    void rebuild(const QString &charset = QStringLiteral("utf8mb4"));
    // Keeps the steps of UpgradeSteps dated on or before the given date, in their order, so
    // running them leaves the database as of that date.
    static QList<TUpgradeStep> stepsUntil(const QDate &date);
    // Defaults to every step; a script error fails the test and yields a default-constructed
    // result.
    TUpgradeResult upgrade(const QList<TUpgradeStep> &steps = UpgradeSteps());
    void verifyFinal();

    ScratchDatabase m_db;
    QString m_reference; // made by the creation sequence: the routine texts to reach
    // The tables from ExpectedRetailSchema, with the routines read from the reference database put
    // in their place.
    SchemaSnapshot m_expected;
    // Started in initTestCase and read in cleanupTestCase to log how long the whole case took.
    QElapsedTimer m_timer;
};

void TestUpgrade::initTestCase()
{
    m_timer.start();
    QString error;
    m_expected = ExpectedRetailSchema(&error);
    QVERIFY2(error.isEmpty(), qPrintable(error));

    SCRATCH_OPEN(m_db);
    // The reference database is named after the scratch one and dropped first, so no copy left by
    // an earlier run remains.
    m_reference = m_db.name() + QStringLiteral("_ref");
    m_db.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(m_reference));
    RecordingPrompter prompter;
    // The prompter is kept alive across creation, as the later tests hold one while the upgrade
    // runs.
    CreateRetailDatabase(m_db.db(), m_reference);
    const SchemaSnapshot reference = SchemaSnapshot::read(m_db.db(), m_reference, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Only the routines come from the reference; tables and columns stay as ExpectedRetailSchema
    // gives them.
    m_expected.routines = reference.routines;
    QCOMPARE(m_expected.routines.size(), 11);
}

void TestUpgrade::cleanupTestCase()
{
    // The drop needs an open connection; otherwise the reference database is left in place.
    if (m_db.db().isOpen())
        QSqlQuery(m_db.db()).exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(m_reference));
    qInfo("upgrade tests took %lld ms", m_timer.elapsed());
}

void TestUpgrade::rebuild(const QString &charset)
{
    m_db.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(m_db.name()));
    // With the default argument this makes the database in utf8mb4 with utf8mb4_general_ci;
    // oldRowsAreCarriedOver passes utf8 instead.
    m_db.exec(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET %2 COLLATE %2_general_ci").arg(m_db.name(), charset));
    m_db.exec(QStringLiteral("USE `%1`").arg(m_db.name()));
    const TDatabaseScripts scripts = TDatabaseScripts::BuiltIn();
    try {
        // The table script runs at the default delimiter, then the routine script at "$$", so each
        // routine body is sent whole.
        RunSqlScript(m_db.db(), scripts.createDatabase);
        RunSqlScript(m_db.db(), scripts.createProcedure, QStringLiteral("$$"));
    } catch (const ESqlScriptError &e) {
        // QFAIL returns from rebuild only: the test is marked failed, but the calling test runs
        // on.
        QFAIL(qPrintable(e.message()));
    }
}

QList<TUpgradeStep> TestUpgrade::stepsUntil(const QDate &date)
{
    QList<TUpgradeStep> steps;
    for (const TUpgradeStep &step : UpgradeSteps())
        if (step.date <= date)
            steps.append(step);
    return steps;
}

TUpgradeResult TestUpgrade::upgrade(const QList<TUpgradeStep> &steps)
{
    try {
        return RunUpgrade(m_db.db(), {}, steps);
    } catch (const ESqlScriptError &e) {
        // qFail is called directly since QFAIL needs a void function. The empty result lets the
        // caller run on, so later checks may fail as well.
        QTest::qFail(qPrintable(e.message()), __FILE__, __LINE__);
        return {};
    }
}

void TestUpgrade::verifyFinal()
{
    QString error;
    const SchemaSnapshot built = SchemaSnapshot::read(m_db.db(), m_db.name(), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Whatever either diff reports is listed one item per line in the failure message.
    const QStringList diff = DiffSchemas(m_expected, built) + DiffRoutines(m_expected, built);
    QVERIFY2(diff.isEmpty(), qPrintable(u'\n' + diff.join(u'\n')));
    // Every text column and every text parameter of a routine in utf8mb4.
    QCOMPARE(rows(QStringLiteral("SELECT CONCAT(TABLE_NAME, '.', COLUMN_NAME) FROM information_schema.COLUMNS WHERE "
                                 "TABLE_SCHEMA=DATABASE() AND CHARACTER_SET_NAME<>'utf8mb4' UNION ALL SELECT "
                                 "CONCAT(SPECIFIC_NAME, '.', PARAMETER_NAME) FROM information_schema.PARAMETERS WHERE "
                                 "SPECIFIC_SCHEMA=DATABASE() AND CHARACTER_SET_NAME<>'utf8mb4'")),
             QStringList());
    // applog must hold exactly one row whose aupdate is the last step's date at midnight and whose
    // h is 32 long.
    QCOMPARE(rows(QStringLiteral("SELECT aid, aname, aver, aupdate, LENGTH(h) FROM applog")),
             QStringList{QStringLiteral("1|Vozazevovi2.6.0|3.0.0|%1 00:00:00|32").arg(UpgradeSteps().last().date.toString(Qt::ISODate))});
}

void TestUpgrade::fromEveryStepDate_data()
{
    QTest::addColumn<QDate>("date");
    for (const TUpgradeStep &step : UpgradeSteps())
        QTest::newRow(qPrintable(step.date.toString(Qt::ISODate))) << step.date;
}

void TestUpgrade::fromEveryStepDate()
{
    QFETCH(QDate, date);
    rebuild();
    // The first run stops at the given date and reports that date as the version reached.
    const TUpgradeResult first = upgrade(stepsUntil(date));
    QVERIFY(first.failures.isEmpty());
    QCOMPARE(first.version, date);

    // The second run offers all steps, starting from the state the first left.
    const TUpgradeResult rest = upgrade();
    const QString failures = rest.failures.isEmpty() ? QString() : rest.failures.first().message;
    QVERIFY2(rest.failures.isEmpty(), qPrintable(failures));
    // lastUpdate is the applog date found before running: the date the first run stopped at, at
    // midnight.
    QCOMPARE(rest.lastUpdate, QDateTime(date, QTime(0, 0)));
    // Only the later steps are queued.
    qsizetype later = 0;
    // Sums the statements of every step dated after date. If only the last step is later and it
    // has 3 statements, queued must be 3.
    for (const TUpgradeStep &step : UpgradeSteps())
        if (step.date > date)
            later += step.statements().size();
    QCOMPARE(rest.queued, int(later));
    // version is the last step's date when steps ran, and invalid when the database was already at
    // the last step, as in the final data row.
    QCOMPARE(rest.version, date == UpgradeSteps().last().date ? QDate() : UpgradeSteps().last().date);
    verifyFinal();
}

void TestUpgrade::oldRoutineTextsAreRenewed()
{
    // A database already at the last step of the first program keeps its
    // routines as they were then; the upgrade renews them.
    rebuild();
    upgrade(stepsUntil(QDate(2019, 7, 19)));
    // The stub gives one routine a body that differs from the reference text, so verifyFinal
    // passes only if the upgrade writes the routine again.
    m_db.exec(QStringLiteral("DROP PROCEDURE sp_kartu_stok_returjual"));
    m_db.exec(QStringLiteral("CREATE PROCEDURE sp_kartu_stok_returjual(IN noreturjual_in VARCHAR(20)) SELECT 1"));
    const TUpgradeResult result = upgrade();
    QVERIFY(result.failures.isEmpty());
    verifyFinal();
}

void TestUpgrade::withoutVersionRow_data()
{
    QTest::addColumn<QString>("sql");
    // Each row removes the version in its own way: no table, no row, a NULL date or a zero date.
    QTest::newRow("no applog table") << "DROP TABLE applog";
    QTest::newRow("no row") << "DELETE FROM applog";
    QTest::newRow("NULL date") << "UPDATE applog SET aupdate = NULL";
    QTest::newRow("zero date") << "UPDATE applog SET aupdate = 0";
}

void TestUpgrade::withoutVersionRow()
{
    QFETCH(QString, sql);
    rebuild();
    // Built to an early step, so applog exists before the version is taken away.
    upgrade(stepsUntil(QDate(2019, 7, 4)));
    m_db.exec(sql);
    const TUpgradeResult result = upgrade();
    // With no version to read, lastUpdate is invalid. Every step runs again over a partly upgraded
    // database and must still succeed, and version reports the last step's date.
    QVERIFY(!result.lastUpdate.isValid());
    QVERIFY(result.failures.isEmpty());
    QCOMPARE(result.version, UpgradeSteps().last().date);
    verifyFinal();
}

void TestUpgrade::secondRunChangesNothing()
{
    rebuild();
    upgrade();
    const QString everything = QStringLiteral("SELECT * FROM applog");
    const QStringList before = rows(everything);
    QString error;
    const SchemaSnapshot schemaBefore = SchemaSnapshot::read(m_db.db(), m_db.name(), &error);
    // Waiting over a second means that a rewrite of applog, which would change h, shows up in the
    // row comparison.
    QTest::qSleep(1100); // h would change with the clock

    const TUpgradeResult again = upgrade();
    // On a database already at the last step nothing is queued and no version is reported.
    QCOMPARE(again.queued, 0);
    QVERIFY(!again.version.isValid());
    QCOMPARE(rows(everything), before);
    const SchemaSnapshot schemaAfter = SchemaSnapshot::read(m_db.db(), m_db.name(), &error);
    const QStringList diff = DiffSchemas(schemaBefore, schemaAfter) + DiffRoutines(schemaBefore, schemaAfter);
    QVERIFY2(diff.isEmpty(), qPrintable(diff.join(u'\n')));
}

void TestUpgrade::oldRowsAreCarriedOver()
{
    // A database of late 2018 (in utf8, as they were made then) with
    // documents: cost layers without a place, a held sale line without a
    // unit name and with a long item name, a memo in 3-byte characters.
    rebuild(QStringLiteral("utf8"));
    upgrade(stepsUntil(QDate(2018, 12, 18)));
    // The session sql_mode is read before the upgrade; the end of the test checks that the upgrade
    // gives back this mode and foreign_key_checks.
    const QString mode = SqlValue(m_db.db(), QStringLiteral("SELECT @@SESSION.sql_mode"));
    // Key checks are off so rows go in without their parents; the cost layer X1 refers to no
    // document at all.
    m_db.exec(QStringLiteral("SET FOREIGN_KEY_CHECKS=0"));
    for (const char *sql : {
             "INSERT INTO beli (nofaktur, tanggal, idsupplier, idgudang) VALUES ('F1', '2018-12-01', 1, 2)",
             "INSERT INTO stoktaking (nostoktaking, tanggal) VALUES ('S1', '2018-12-02')",
             "INSERT INTO stoktaking_detail (nostoktaking, kodebarang, idgudang, qty) VALUES ('S1', 'A', 1, 3)",
             "INSERT INTO barang_hpp (notrans, kodebarang, tanggal, qtybrg, hpp) VALUES "
             "('F1', 'A', '2018-12-01', 5, 10), ('S1', 'A', '2018-12-02', 3, 11), ('X1', 'A', '2018-12-03', 1, 12)",
             "INSERT INTO pending (pendingke, iduser) VALUES (1, 1)",
             "INSERT INTO pending_dtl (pendingke, kodebarang, namabarang, qty, satuan) VALUES "
             "(1, 'A', REPEAT('n', 60), 2, NULL)",
             "UPDATE beli SET memo='Kiriman Pak \xc3\x89ko \xe2\x80\x94 \xe6\x9d\xb1' WHERE nofaktur='F1'"})
        m_db.exec(QString::fromUtf8(sql));
    m_db.exec(QStringLiteral("SET FOREIGN_KEY_CHECKS=1"));

    const TUpgradeResult result = upgrade();
    const QString failures = result.failures.isEmpty() ? QString() : result.failures.first().message;
    QVERIFY2(result.failures.isEmpty(), qPrintable(failures));
    verifyFinal();
    // The layers of the purchase and the adjustment keep their place; one
    // without a known document gets 0 where the column became NOT NULL.
    QCOMPARE(rows(QStringLiteral("SELECT notrans, idgudang, qtybrg FROM barang_hpp ORDER BY notrans")),
             (QStringList{"F1|2|5.0000", "S1|1|3.0000", "X1|0|1.0000"}));
    // The 60-character namabarang comes back 50 long, the NULL satuan comes back empty, and the
    // row gets nourut 0.
    QCOMPARE(rows(QStringLiteral("SELECT LENGTH(namabarang), satuan, qty, nourut FROM pending_dtl")),
             QStringList{QStringLiteral("50||2.0000|0")});
    // Converted to utf8mb4 with the keys back: the memo kept, a 4-byte
    // character stored and found; TEXT stays TEXT.
    QCOMPARE(rows(QStringLiteral("SELECT memo FROM beli")), QStringList{QString::fromUtf8("Kiriman Pak \xc3\x89ko \xe2\x80\x94 \xe6\x9d\xb1")});
    const QString emoji = QString::fromUtf8("Bu Rina \xf0\x9f\x8c\xb8");
    m_db.exec(QStringLiteral("UPDATE beli SET memo='%1'").arg(emoji));
    // The search uses the last two UTF-16 units of the text, so the row is found by its final
    // character.
    QCOMPARE(rows(QStringLiteral("SELECT memo FROM beli WHERE memo LIKE '%%1%'").arg(emoji.right(2))),
             QStringList{emoji});
    QCOMPARE(rows(QStringLiteral("SELECT DATA_TYPE FROM information_schema.COLUMNS WHERE TABLE_SCHEMA=DATABASE() "
                                 "AND TABLE_NAME='beli' AND COLUMN_NAME='memo'")),
             QStringList{"text"});
    // No table whose name starts with kv may remain in the database.
    QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA=DATABASE() "
                                 "AND TABLE_NAME LIKE 'kv%'")),
             QStringList{"0"});
    QCOMPARE(SqlValue(m_db.db(), QStringLiteral("SELECT @@SESSION.foreign_key_checks")), QStringLiteral("1"));
    QCOMPARE(SqlValue(m_db.db(), QStringLiteral("SELECT @@SESSION.sql_mode")), mode);
}

void TestUpgrade::refusedStatementHoldsTheVersion()
{
    // An adjustment line without its header makes the foreign key of
    // 2019-03-18 fail: not a "there already" refusal.
    rebuild();
    upgrade(stepsUntil(QDate(2019, 3, 14)));
    m_db.exec(QStringLiteral("SET FOREIGN_KEY_CHECKS=0"));
    m_db.exec(QStringLiteral("INSERT INTO stoktaking_detail (nostoktaking, kodebarang, idgudang) VALUES ('S9', 'A', 1)"));
    m_db.exec(QStringLiteral("SET FOREIGN_KEY_CHECKS=1"));

    RecordingPrompter prompter;
    QStringList status;
    // The status callback receives each text and returns its index in status. It must receive
    // exactly one text, shaped like ESqlScriptError::message.
    const TUpgradeResult result = UpgradeDatabase(m_db.db(), [&status](const QString &text, int) {
        status.append(text);
        return int(status.size()) - 1;
    });
    QCOMPARE(result.failures.size(), 1);
    const TUpgradeFailure failure = result.failures.first();
    QCOMPARE(failure.step, QDate(2019, 3, 18));
    QCOMPARE(failure.errorCode, 1452);
    QVERIFY(failure.message.startsWith(QStringLiteral("Cannot add or update a child row")));
    QVERIFY(failure.statement.sql.contains(QStringLiteral("ADD CONSTRAINT `stoktaking_detail_nostoktaking`")));
    QVERIFY(!result.version.isValid());
    // aupdate keeps the date reached before the failing step even though later steps ran, so the
    // next start tries that step again.
    QCOMPARE(SqlValue(m_db.db(), QStringLiteral("SELECT aupdate FROM applog")), QStringLiteral("2019-03-14 00:00:00"));
    QCOMPARE(status, QStringList{QStringLiteral("Pesan kesalahan : ") + failure.message + u'\n' + failure.statement.sql});
    QCOMPARE(prompter.messages().size(), 1);
    QCOMPARE(prompter.messages().first().kind, mkWarning);
    QVERIFY2(prompter.lastText().contains(QStringLiteral("Langkah 2019-03-18: ") + failure.message),
             qPrintable(prompter.lastText()));
    // The later steps ran all the same.
    QCOMPARE(SqlValue(m_db.db(), QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES WHERE "
                                                "TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'warna'")),
             QStringLiteral("1"));

    // Once the orphan is gone the next start finishes the step.
    m_db.exec(QStringLiteral("DELETE FROM stoktaking_detail"));
    // With the orphan row deleted, the plain upgrade completes and reports the last step's date.
    const TUpgradeResult next = upgrade();
    QVERIFY(next.failures.isEmpty());
    QCOMPARE(next.version, UpgradeSteps().last().date);
    verifyFinal();
}

// A restore cut off while the routines were exchanged leaves some out, one
// cut off after the tables moved keeps the old data: the next start makes the
// routines again and names the copy, once for each start until it is dropped.
void TestUpgrade::startUpRepairsWhatARestoreLeft()
{
    rebuild();
    upgrade();
    m_db.exec(QStringLiteral("DROP PROCEDURE sp_kode"));
    m_db.exec(QStringLiteral("DROP PROCEDURE sp_kartu_stok_taking"));
    // Names are cut so the base plus suffix is at most 64 characters, the MySQL identifier limit:
    // 41 + 23 here and 53 + 11 for staging. other ends in a word instead of digits and must never
    // be named.
    const QString kept = m_db.name().left(41) + QStringLiteral("_lama_20261213010203123");
    const QString other = m_db.name().left(41) + QStringLiteral("_lama_arsip");
    for (const QString &name : {kept, other}) {
        m_db.exec(QStringLiteral("CREATE DATABASE `%1`").arg(name));
        m_db.exec(QStringLiteral("CREATE TABLE `%1`.barang (kodebarang VARCHAR(20))").arg(name));
    }
    // One cut off while the routines changed: only the old routine texts;
    // and its staging database.
    const QString routinesOnly = m_db.name().left(41) + QStringLiteral("_lama_20261213020304123");
    const QString staging = m_db.name().left(53) + QStringLiteral("_kv_restore");
    m_db.exec(QStringLiteral("CREATE DATABASE `%1`").arg(routinesOnly));
    // Holding only a procedure, this copy stands for a restore cut off while the routines were
    // being exchanged.
    m_db.exec(QStringLiteral("CREATE PROCEDURE `%1`.sp_kode() SELECT 1").arg(routinesOnly));
    // Made with a COMMENT; the warning must name it as left over from a stopped restore.
    m_db.exec(QStringLiteral("CREATE DATABASE `%1` COMMENT 'kalvonte restore staging'").arg(staging));

    {
        RecordingPrompter prompter;
        // A single start gives exactly one warning that covers everything: the two remade routines
        // in name order, the restore that happened with its kept copy, the one that did not
        // happen, and the staging database.
        UpgradeDatabase(m_db.db());
        QCOMPARE(prompter.messages().size(), 1);
        QCOMPARE(prompter.messages().first().kind, mkWarning);
        const QString text = prompter.lastText();
        QVERIFY2(text.contains(QStringLiteral("Prosedur database berikut tidak ditemukan dan sudah dibuat lagi: "
                                              "sp_kartu_stok_taking, sp_kode.")), qPrintable(text));
        const QString target = m_db.name();
        for (const QString &said : {
                 QStringLiteral("Restore database %1 pernah terhenti setelah tabelnya ditukar: restore itu sudah "
                                "terjadi").arg(target),
                 QStringLiteral("Data lama sebelum restore itu tersimpan utuh di database %1.").arg(kept),
                 QStringLiteral("Restore database %1 pernah terhenti sebelum selesai dan tidak terjadi: tabel dan data "
                                "database %1 masih yang lama. Prosedur berikut terhapus: sp_kode. Salinan prosedur "
                                "lama tersimpan di database %2;").arg(target, routinesOnly),
                 QStringLiteral("Database %1 tersisa dari restore database %2 yang terhenti").arg(staging, target)})
            QVERIFY2(text.contains(said), qPrintable(text));
        QVERIFY2(!text.contains(other), qPrintable(text));
    }
    verifyFinal();

    // other is dropped too, so no database with a copy-like name is left.
    for (const QString &name : {kept, other, routinesOnly, staging})
        m_db.exec(QStringLiteral("DROP DATABASE `%1`").arg(name));
    RecordingPrompter prompter;
    UpgradeDatabase(m_db.db());
    // Once the copies are gone the next start reports nothing, so the warnings repeat only while
    // the copies exist.
    QCOMPARE(prompter.messages().size(), 0);
}

QTEST_GUILESS_MAIN(TestUpgrade)
#include "tst_upgrade.moc"

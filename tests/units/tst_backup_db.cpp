/*
 * Qt Test cases for BackupDatabase and RestoreDatabase, which call the server's dump and client
 * tools, run against a scratch database holding two linked tables and a procedure. Each restore is
 * checked from a separate connection by comparing CHECKSUM TABLE values, routines and character
 * sets, and several cases require that a refused or failed restore leaves the target exactly as it
 * was with no staging database behind. The same executable also serves as a restoring child
 * program: main runs one restore and exits when KT_RESTORE_INTO is set, which
 * killedRestoreLeavesNoOrphan uses to kill a restore midway.
 */
#include "ArBackup.h"
#include "ArErrors.h"
#include "ScratchDatabase.h"
#include "SqlRows.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>

// Backup and restore through the server's own dump and client tools.
class TestBackupDb : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void fileName();
    void backupAndRestoreIntoNewDatabase_data();
    void backupAndRestoreIntoNewDatabase();
    void failedBackupLeavesNoArchive();
    void restoreRefusesBeforeDropping_data();
    void restoreRefusesBeforeDropping();
    void restoreDropsForeignDefiner();
    void failedScriptLeavesDatabase_data();
    void failedScriptLeavesDatabase();
    void restoreKeepsCharacterSet();
    void failedPreparationLeavesDatabase();
    void stagingNameOfTheShopStays();
    void databaseNameIsNeverAnOption_data();
    void databaseNameIsNeverAnOption();
    void killedRestoreLeavesNoOrphan();

private:
    // CHECKSUM TABLE of gudang and stok in that order; on failure a one-element list holding the
    // error, so a comparison then fails and shows why.
    QStringList checksums(const QString &database);
    // Restore target shared by several cases; each restore into it replaces what it held, and
    // cleanupTestCase drops it.
    QString m_copy = QStringLiteral("kt_backup_copy");
    ScratchDatabase m_db;
    QTemporaryDir m_tmp;
};

void TestBackupDb::initTestCase()
{
    SCRATCH_OPEN(m_db);
    // Every backup here needs the dump tool, so without it the whole run fails at once.
    if (FindDatabaseTool({QStringLiteral("mariadb-dump")}).isEmpty())
        QFAIL("mariadb-dump is not installed");
    // The rows hold a quote, a backslash and a newline, a 19-digit decimal and a foreign key, and
    // the procedure stands for the routines a dump has to carry.
    const QStringList setup{
        QStringLiteral("CREATE TABLE gudang (id INT PRIMARY KEY, nama VARCHAR(50)) ENGINE=InnoDB DEFAULT CHARSET=utf8"),
        QStringLiteral("CREATE TABLE stok (id INT AUTO_INCREMENT PRIMARY KEY, idgudang INT, qty DECIMAL(19,4), "
                       "FOREIGN KEY (idgudang) REFERENCES gudang (id) ON DELETE RESTRICT) ENGINE=InnoDB"),
        QStringLiteral("INSERT INTO gudang VALUES (1, 'Toko O''Brien \\\\ pusat'), (2, 'Gudang\\nbelakang')"),
        QStringLiteral("INSERT INTO stok (idgudang, qty) VALUES (1, 123456789012345.6789), (2, 0.0001)"),
        QStringLiteral("CREATE PROCEDURE sp_hitung(IN g INT, OUT n INT) SELECT COUNT(*) INTO n FROM stok WHERE idgudang = g"),
    };
    for (const QString &sql : setup)
        m_db.exec(sql);
}

void TestBackupDb::cleanupTestCase()
{
    QSqlQuery(m_db.db()).exec(QStringLiteral("DROP DATABASE IF EXISTS ") + m_copy);
}

QStringList TestBackupDb::checksums(const QString &database)
{
    QStringList out;
    QSqlQuery q(m_db.db());
    for (const char *table : {"gudang", "stok"}) {
        // The database name has its backticks doubled, so names like kt_backup`o'x still work;
        // column 1 of the result is the checksum.
        if (!q.exec(QStringLiteral("CHECKSUM TABLE `%1`.`%2`").arg(QString(database).replace(u'`', QStringLiteral("``")),
                                                                   QLatin1String(table)))
            || !q.next())
            return {q.lastError().text()};
        out << q.value(1).toString();
    }
    return out;
}

void TestBackupDb::fileName()
{
    // The name is directory, host, port, database and time to the minute joined by underscores, so
    // 10:30:59 becomes 1030.
    QCOMPARE(BackupFileName(QStringLiteral("/data/backup"), QStringLiteral("localhost"), 9393,
                            QStringLiteral("vo_darezudod_u30"), QDateTime(QDate(2019, 7, 19), QTime(10, 30, 59))),
             QStringLiteral("/data/backup/localhost_9393_vo_darezudod_u30_20190719_1030.sql"));
}

void TestBackupDb::backupAndRestoreIntoNewDatabase_data()
{
    QTest::addColumn<bool>("pack");
    QTest::addColumn<QString>("restoreSuffix");
    // The restore suffixes differ in letter case from what the backup writes, and the restore
    // still succeeds with them.
    QTest::newRow("archive") << true << ".sql.QXB";
    QTest::newRow("plain script") << false << ".SQL";
}

void TestBackupDb::backupAndRestoreIntoNewDatabase()
{
    QFETCH(bool, pack);
    QFETCH(QString, restoreSuffix);
    const QString target = m_tmp.filePath(QStringLiteral("b_%1.sql").arg(pack));
    BackupDatabase(target, QStringLiteral("localhost"), pack, ScratchDatabase::port(), m_db.name(),
                   ScratchDatabase::password(), ScratchDatabase::user());
    // A packed backup leaves only the .qxb archive, a plain one only the script.
    const QString produced = pack ? target + QStringLiteral(".qxb") : target;
    QVERIFY(QFile::exists(produced));
    QCOMPARE(QFile::exists(target), !pack);

    const QString renamed = m_tmp.filePath(QStringLiteral("restore_%1").arg(pack)) + restoreSuffix;
    QVERIFY(QFile::rename(produced, renamed));
    QVERIFY(RestoreDatabase(renamed, QStringLiteral("127.0.0.1"), ScratchDatabase::port(), m_copy,
                            ScratchDatabase::password(), ScratchDatabase::user()));
    QCOMPARE(checksums(m_copy), checksums(m_db.name()));

    QSqlQuery q(m_db.db());
    // The procedure came across and works: gudang 1 has one row in stok.
    QVERIFY2(q.exec(QStringLiteral("CALL `%1`.sp_hitung(1, @n)").arg(m_copy)), qPrintable(q.lastError().text()));
    QVERIFY(q.exec(QStringLiteral("SELECT @n")) && q.next());
    QCOMPARE(q.value(0).toInt(), 1);
    QVERIFY(q.exec(QStringLiteral("SELECT qty FROM `%1`.stok ORDER BY id").arg(m_copy)) && q.next());
    // The decimal keeps all nineteen digits.
    QCOMPARE(q.value(0).toString(), QStringLiteral("123456789012345.6789"));
}

void TestBackupDb::failedBackupLeavesNoArchive()
{
    // In both modes a wrong password throws and leaves neither the target, the archive nor a .part
    // file.
    for (const bool pack : {true, false}) {
        const QString target = m_tmp.filePath(QStringLiteral("wrong_%1.sql").arg(pack));
        QVERIFY_THROWS_EXCEPTION(EArError, BackupDatabase(target, QStringLiteral("127.0.0.1"), pack,
                                                          ScratchDatabase::port(), m_db.name(),
                                                          QStringLiteral("salah"), ScratchDatabase::user()));
        QVERIFY(!QFile::exists(target));
        QVERIFY(!QFile::exists(target + QStringLiteral(".qxb")));
        QVERIFY(!QFile::exists(target + QStringLiteral(".part")));
    }
}

void TestBackupDb::restoreRefusesBeforeDropping_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("throws");
    // A .txt file is not taken for a backup, so the restore returns false without throwing; an
    // empty script, an archive that does not unpack and a missing file throw. In every case the
    // target keeps its checksums.
    QTest::newRow("text file") << "x.txt" << QByteArray("SELECT 1;") << false;
    QTest::newRow("empty script") << "x.sql" << QByteArray() << true;
    QTest::newRow("damaged archive") << "x.qxb" << QByteArray("\x01\x00\x00\x00junk", 8) << true;
    QTest::newRow("missing file") << "" << QByteArray() << true;
}

void TestBackupDb::restoreRefusesBeforeDropping()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(bool, throws);
    // The missing-file row uses a name that is never written.
    QString path = m_tmp.filePath(QStringLiteral("nothing.sql"));
    if (!name.isEmpty()) {
        path = m_tmp.filePath(name);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    const QStringList before = checksums(m_db.name());
    if (throws) {
        QVERIFY_THROWS_EXCEPTION(EArError, RestoreDatabase(path, QStringLiteral("127.0.0.1"), ScratchDatabase::port(),
                                                           m_db.name(), ScratchDatabase::password(),
                                                           ScratchDatabase::user()));
    } else {
        QVERIFY(!RestoreDatabase(path, QStringLiteral("127.0.0.1"), ScratchDatabase::port(), m_db.name(),
                                 ScratchDatabase::password(), ScratchDatabase::user()));
    }
    QCOMPARE(checksums(m_db.name()), before);   // the database was not dropped
}

void TestBackupDb::restoreDropsForeignDefiner()
{
    // A dump made on another server names a definer that does not exist here.
    const QString path = m_tmp.filePath(QStringLiteral("lain.sql"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The routine is written as a dump writes it, inside version comments and between DELIMITER
    // lines, with a DEFINER clause naming another account.
    f.write("CREATE TABLE t (a INT);\nINSERT INTO t VALUES (1),(2);\n"
            "DELIMITER ;;\n"
            "/*!50003 CREATE*/ /*!50020 DEFINER=`admin`@`192.168.1.5`*/ /*!50003 PROCEDURE `sp_jml`(OUT n INT)\n"
            "BEGIN SELECT COUNT(*) INTO n FROM t; END */;;\n"
            "DELIMITER ;\n");
    f.close();
    // The restore succeeds and the procedure can be called, so the unknown definer does not stop
    // it.
    QVERIFY(RestoreDatabase(path, QStringLiteral("127.0.0.1"), ScratchDatabase::port(), m_copy,
                            ScratchDatabase::password(), ScratchDatabase::user()));
    QSqlQuery q(m_db.db());
    QVERIFY2(q.exec(QStringLiteral("CALL `%1`.sp_jml(@n)").arg(m_copy)), qPrintable(q.lastError().text()));
    QVERIFY(q.exec(QStringLiteral("SELECT @n")) && q.next());
    // Two rows were inserted into t.
    QCOMPARE(q.value(0).toInt(), 2);
}

void TestBackupDb::failedScriptLeavesDatabase_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("reason");
    // A statement of a million characters fails at the end of the script.
    QTest::newRow("failing statement") << QByteArray("CREATE TABLE gudang (id INT PRIMARY KEY);\n"
                                                     "INSERT INTO gudang VALUES (7);\n"
                                                     "INSERT INTO tidak_ada VALUES ('") + QByteArray(1 << 20, 'x')
                                              + QByteArray("');\n")
                                       << "ERROR 1146";
    // This row and the next two each hold a line that reaches beyond the database being restored:
    // another database, a shell command or another connection of the client; the message has to
    // quote it.
    QTest::newRow("another database by name") << QByteArray("CREATE TABLE a (id INT);\nUSE `lain`;\n")
                                              << "USE `lain`";
    QTest::newRow("shell command of the client") << QByteArray("CREATE TABLE a (id INT);\n\\! touch /tmp/kv_x\n")
                                                 << "\\! touch";
    QTest::newRow("other connection of the client") << QByteArray("CREATE TABLE a (id INT);\nconnect lain\n")
                                                    << "connect lain";
    // SELEC makes the routine body fail with syntax error 1064 when it is created.
    QTest::newRow("routine that does not compile")
        << QByteArray("CREATE TABLE a (id INT);\nDELIMITER ;;\nCREATE PROCEDURE p() BEGIN SELEC 1; END;;\n"
                      "DELIMITER ;\n")
        << "ERROR 1064";
}

// The database stays exactly as it was, routines included, no staging copy
// is left, and the message is a few lines.
void TestBackupDb::failedScriptLeavesDatabase()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, reason);
    const QString path = m_tmp.filePath(QStringLiteral("gagal.sql"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(script);
    f.close();
    const QStringList before = checksums(m_db.name());
    QString message;
    // If the restore returned instead of throwing, message stays empty and the check below fails.
    try {
        RestoreDatabase(path, QStringLiteral("127.0.0.1"), ScratchDatabase::port(), m_db.name(),
                        ScratchDatabase::password(), ScratchDatabase::user());
    } catch (const EArError &e) {
        message = e.message();
    }
    QVERIFY2(message.contains(reason), qPrintable(message));
    // Under 600 characters and at most three line breaks, however long the failing statement.
    QVERIFY2(message.size() < 600 && message.count(u'\n') < 4, qPrintable(message.left(1000)));
    QCOMPARE(checksums(m_db.name()), before);
    QCOMPARE(m_db.value(QStringLiteral("SELECT COUNT(*) FROM information_schema.ROUTINES WHERE ROUTINE_SCHEMA = "
                                       "DATABASE() AND ROUTINE_NAME = 'sp_hitung'")).toInt(), 1);
    // No database named with this one's name, an underscore and more is left; \_ matches a literal
    // underscore in LIKE.
    QCOMPARE(m_db.value(QStringLiteral("SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME LIKE "
                                       "CONCAT(DATABASE(), '\\_%')")).toInt(), 0);
}

// The copy gets the character set of the database it came from, and with
// it the routines' text parameters.
void TestBackupDb::restoreKeepsCharacterSet()
{
    const QString source = QStringLiteral("kt_backup_latin");
    const QString copy = QStringLiteral("kt_backup_latin_copy");
    // kt_backup_latin is made in latin1 with a table and a routine taking text.
    for (const QString &sql : {QStringLiteral("DROP DATABASE IF EXISTS kt_backup_latin"),
                               QStringLiteral("DROP DATABASE IF EXISTS kt_backup_latin_copy"),
                               QStringLiteral("CREATE DATABASE kt_backup_latin CHARACTER SET latin1 COLLATE latin1_swedish_ci"),
                               QStringLiteral("CREATE TABLE kt_backup_latin.t (a VARCHAR(10))"),
                               QStringLiteral("CREATE PROCEDURE kt_backup_latin.sp_nama(IN n VARCHAR(20)) SELECT n")})
        m_db.exec(sql);
    const QString script = m_tmp.filePath(QStringLiteral("latin.sql"));
    BackupDatabase(script, QStringLiteral("127.0.0.1"), false, ScratchDatabase::port(), source,
                   ScratchDatabase::password(), ScratchDatabase::user());
    // Into a new database, and over an existing one of another character set.
    for (int round = 0; round < 2; ++round) {
        // Round 0 restores into an absent copy, round 1 over the copy switched to utf8mb4 at the
        // end of round 0; both must end in latin1.
        QVERIFY(RestoreDatabase(script, QStringLiteral("127.0.0.1"), ScratchDatabase::port(), copy,
                                ScratchDatabase::password(), ScratchDatabase::user()));
        QCOMPARE(SqlValue(m_db.db(), QStringLiteral("SELECT CONCAT(DEFAULT_CHARACTER_SET_NAME, ' ', DEFAULT_COLLATION_NAME) "
                                                  "FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = '%1'").arg(copy)),
                 QStringLiteral("latin1 latin1_swedish_ci"));
        QCOMPARE(SqlValue(m_db.db(), QStringLiteral("SELECT CHARACTER_SET_NAME FROM information_schema.PARAMETERS "
                                                  "WHERE SPECIFIC_SCHEMA = '%1' AND SPECIFIC_NAME = 'sp_nama'").arg(copy)),
                 QStringLiteral("latin1"));
        m_db.exec(QStringLiteral("ALTER DATABASE kt_backup_latin_copy CHARACTER SET utf8mb4"));
    }

    // A routine made under another character set than the database's now:
    // the dump switches the database it names around it. The switch goes to
    // the copy being loaded, never to the database the dump came from.
    m_db.exec(QStringLiteral("ALTER DATABASE kt_backup_latin CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci"));
    BackupDatabase(script, QStringLiteral("127.0.0.1"), false, ScratchDatabase::port(), source,
                   ScratchDatabase::password(), ScratchDatabase::user());
    m_db.exec(QStringLiteral("ALTER DATABASE kt_backup_latin CHARACTER SET latin1 COLLATE latin1_swedish_ci"));
    QVERIFY(RestoreDatabase(script, QStringLiteral("127.0.0.1"), ScratchDatabase::port(), copy,
                            ScratchDatabase::password(), ScratchDatabase::user()));
    // The source is back to latin1 and untouched by the load, while the copy takes utf8mb4, the
    // character set the source had when dumped; the parameter stays latin1.
    QCOMPARE(SqlValue(m_db.db(), QStringLiteral("SELECT GROUP_CONCAT(SCHEMA_NAME, ' ', DEFAULT_CHARACTER_SET_NAME "
                                              "ORDER BY SCHEMA_NAME) FROM information_schema.SCHEMATA WHERE "
                                              "SCHEMA_NAME LIKE 'kt\\_backup\\_latin%'")),
             QStringLiteral("kt_backup_latin latin1,kt_backup_latin_copy utf8mb4"));
    QCOMPARE(SqlValue(m_db.db(), QStringLiteral("SELECT CHARACTER_SET_NAME FROM information_schema.PARAMETERS "
                                              "WHERE SPECIFIC_SCHEMA = '%1' AND SPECIFIC_NAME = 'sp_nama'").arg(copy)),
             QStringLiteral("latin1"));
    // Both databases are dropped here since cleanupTestCase drops only m_copy.
    m_db.exec(QStringLiteral("DROP DATABASE kt_backup_latin"));
    m_db.exec(QStringLiteral("DROP DATABASE kt_backup_latin_copy"));
}

// The partial restores empty tables in the staging copy: when that work
// fails, the database has seen none of it.
void TestBackupDb::failedPreparationLeavesDatabase()
{
    // A full dump of the current database serves as the script.
    const QString script = m_tmp.filePath(QStringLiteral("siapkan.sql"));
    BackupDatabase(script, QStringLiteral("127.0.0.1"), false, ScratchDatabase::port(), m_db.name(),
                   ScratchDatabase::password(), ScratchDatabase::user());
    const QStringList before = checksums(m_db.name());
    QString staged;
    QString message;
    try {
        // The last argument is called with the staging database's name; here it empties stok there
        // and then throws.
        RestoreDatabase(script, QStringLiteral("127.0.0.1"), ScratchDatabase::port(), m_db.name(),
                        ScratchDatabase::password(), ScratchDatabase::user(), [&](const QString &staging) {
                            staged = staging;
                            QSqlQuery q(m_db.db());
                            // Rows are deleted only in the staging copy; the checksums below show
                            // the target still has them.
                            QVERIFY(q.exec(QStringLiteral("DELETE FROM `%1`.stok").arg(staging)));
                            throw EArError(QStringLiteral("Tabel tidak dapat dikosongkan"));
                        });
    } catch (const EArError &e) {
        message = e.message();
    }
    // The callback ran, and with a staging name other than the target's.
    QVERIFY(!staged.isEmpty() && staged != m_db.name());
    QVERIFY2(message.contains(QStringLiteral("Tabel tidak dapat dikosongkan")), qPrintable(message));
    QCOMPARE(checksums(m_db.name()), before);
    // The staging database was dropped after the failure.
    QCOMPARE(m_db.value(QStringLiteral("SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = '%1'")
                            .arg(staged)).toInt(), 0);
}

// A database that happens to carry the staging name and was made by no
// restore is never dropped: the restore is refused and both stay.
void TestBackupDb::stagingNameOfTheShopStays()
{
    // The target's name followed by _kv_restore, the same staging name killedRestoreLeavesNoOrphan
    // looks for on the client's command line.
    const QString staging = m_db.name() + QStringLiteral("_kv_restore");
    m_db.exec(QStringLiteral("CREATE DATABASE `") + staging + QStringLiteral("`"));
    m_db.exec(QStringLiteral("CREATE TABLE `") + staging + QStringLiteral("`.milik_toko (id INT)"));
    // A script that loads without trouble, so only the staging name can cause the refusal.
    const QString path = m_tmp.filePath(QStringLiteral("baik.sql"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("CREATE TABLE a (id INT);\n");
    f.close();
    const QStringList before = checksums(m_db.name());
    QString message;
    try {
        RestoreDatabase(path, QStringLiteral("127.0.0.1"), ScratchDatabase::port(), m_db.name(),
                        ScratchDatabase::password(), ScratchDatabase::user());
    } catch (const EArError &e) {
        message = e.message();
    }
    QVERIFY2(message.contains(QStringLiteral("bukan sisa restore")), qPrintable(message));
    QCOMPARE(checksums(m_db.name()), before);
    // The restore left the target alone, and the table in the pre-made staging database is still
    // there.
    QCOMPARE(m_db.value(QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = '")
                        + staging + QStringLiteral("' AND TABLE_NAME = 'milik_toko'")).toInt(), 1);
    m_db.exec(QStringLiteral("DROP DATABASE `") + staging + QStringLiteral("`"));
}

void TestBackupDb::databaseNameIsNeverAnOption_data()
{
    QTest::addColumn<QString>("name");
    // A leading dash, a client option and quote characters, each of which has to reach the tools
    // as a name only.
    QTest::newRow("leading dash") << "-kt_backup_dash";
    QTest::newRow("an option of the client") << "-eSELECT 1";
    QTest::newRow("quote and backtick") << "kt_backup`o'x";
}

// A database name goes to the tools as a name: the data goes in and comes
// back out under it.
void TestBackupDb::databaseNameIsNeverAnOption()
{
    QFETCH(QString, name);
    // Backtick-quoted with doubled backticks, for the DROP below.
    const QString quoted = u'`' + QString(name).replace(u'`', QStringLiteral("``")) + u'`';
    const QString in = m_tmp.filePath(QStringLiteral("name_in.sql"));
    const QString out = m_tmp.filePath(QStringLiteral("name_out.sql"));
    BackupDatabase(in, QStringLiteral("127.0.0.1"), false, ScratchDatabase::port(), m_db.name(),
                   ScratchDatabase::password(), ScratchDatabase::user());
    // Restored into the odd name and compared, then dumped from it and restored into m_copy, so
    // the name works in both directions.
    QVERIFY(RestoreDatabase(in, QStringLiteral("127.0.0.1"), ScratchDatabase::port(), name,
                            ScratchDatabase::password(), ScratchDatabase::user()));
    QCOMPARE(checksums(name), checksums(m_db.name()));
    BackupDatabase(out, QStringLiteral("127.0.0.1"), false, ScratchDatabase::port(), name,
                   ScratchDatabase::password(), ScratchDatabase::user());
    QSqlQuery(m_db.db()).exec(QStringLiteral("DROP DATABASE IF EXISTS ") + quoted);
    QVERIFY(RestoreDatabase(out, QStringLiteral("127.0.0.1"), ScratchDatabase::port(), m_copy,
                            ScratchDatabase::password(), ScratchDatabase::user()));
    QCOMPARE(checksums(m_copy), checksums(m_db.name()));
}

namespace {

// Processes whose command line contains every one of `texts`.
int processesNaming(const QByteArrayList &texts)
{
    // Scans /proc, as on Linux; entries whose name is not a positive number are not processes and
    // are skipped, as are unreadable ones. cmdline holds the arguments separated by NUL bytes, and
    // each text is sought in those raw bytes.
    int count = 0;
    const QDir proc(QStringLiteral("/proc"));
    for (const QString &pid : proc.entryList(QDir::Dirs)) {
        QFile f(proc.filePath(pid + QStringLiteral("/cmdline")));
        if (pid.toInt() <= 0 || !f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = f.readAll();
        if (std::all_of(texts.cbegin(), texts.cend(), [&](const QByteArray &t) { return line.contains(t); }))
            ++count;
    }
    return count;
}

bool waitFor(const std::function<bool()> &condition, int ms)
{
    // Checks first, then the deadline, waiting 50 ms between tries while events are processed;
    // false means time ran out with the condition still false.
    QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(50);
    }
    return true;
}

} // namespace

// The program killed while the client loads the script: the client dies with
// it and holds none of its connections, so the next restore is not refused.
void TestBackupDb::killedRestoreLeavesNoOrphan()
{
    const QString target = QStringLiteral("kt_backup_killed");
    const QString marker = QStringLiteral("kt_killed_restore");
    const QString slow = m_tmp.filePath(QStringLiteral("lambat.sql"));
    QFile f(slow);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // SLEEP(30) keeps the client busy, and the alias marker lets the query be found in the
    // server's process list.
    f.write(QStringLiteral("CREATE TABLE a (id INT);\nSELECT SLEEP(30) AS %1;\n").arg(marker).toUtf8());
    f.close();

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KT_RESTORE_FILE"), slow);
    env.insert(QStringLiteral("KT_RESTORE_INTO"), target);
    program.setProcessEnvironment(env);
    // The child is this same executable; the two variables make main run one restore into target.
    program.start(QCoreApplication::applicationFilePath(), {});
    // The process-list query itself contains the marker, so rows containing PROCESSLIST are left
    // out.
    const QString loading = QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE INFO LIKE '%%1%' "
                                           "AND INFO NOT LIKE '%PROCESSLIST%'").arg(marker);
    // Up to 20 s for the child's client to reach the sleep.
    QVERIFY(waitFor([&] { return m_db.value(loading).toInt() == 1; }, 20000));
    // kill ends the child at once, without letting it clean up.
    program.kill();
    QVERIFY(program.waitForFinished());

    // The client is recognised by the staging database name and the port on its command line.
    const QByteArrayList client{(target + QStringLiteral("_kv_restore")).toUtf8(),
                                "--port=" + QByteArray::number(ScratchDatabase::port())};
    const bool clientGone = waitFor([&] { return processesNaming(client) == 0; }, 5000);
    // IS_FREE_LOCK returns 1 once no session holds the restore's named lock for target.
    const bool lockFree = waitFor([&] {
        return m_db.value(QStringLiteral("SELECT IS_FREE_LOCK('kalvonte_restore:%1')").arg(target)).toInt() == 1;
    }, 5000);
    // The sleeping query is killed before the checks, so a failed check does not leave it running
    // on the server.
    for (const QString &id : SqlRows(m_db.db(), QStringLiteral("SELECT ID FROM information_schema.PROCESSLIST WHERE "
                                                                "INFO LIKE '%%1%' AND INFO NOT LIKE '%PROCESSLIST%'")
                                                    .arg(marker)))
        QSqlQuery(m_db.db()).exec(QStringLiteral("KILL QUERY ") + id);
    QVERIFY(clientGone);
    QVERIFY(lockFree);

    const QString quick = m_tmp.filePath(QStringLiteral("cepat.sql"));
    QFile g(quick);
    QVERIFY(g.open(QIODevice::WriteOnly));
    g.write("CREATE TABLE b (id INT);\nINSERT INTO b VALUES (5);\n");
    g.close();
    // A new restore into the same target is accepted now.
    QVERIFY(RestoreDatabase(quick, QStringLiteral("127.0.0.1"), ScratchDatabase::port(), target,
                            ScratchDatabase::password(), ScratchDatabase::user()));
    QCOMPARE(m_db.value(QStringLiteral("SELECT id FROM kt_backup_killed.b")).toInt(), 5);
    m_db.exec(QStringLiteral("DROP DATABASE kt_backup_killed"));
}

// Started with KT_RESTORE_INTO set, the test program is a program that restores.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Child mode: exit code 1 when the restore throws EArError, 0 otherwise, and no test runs.
    if (qEnvironmentVariableIsSet("KT_RESTORE_INTO")) {
        try {
            RestoreDatabase(qEnvironmentVariable("KT_RESTORE_FILE"), QStringLiteral("127.0.0.1"), ScratchDatabase::port(),
                            qEnvironmentVariable("KT_RESTORE_INTO"), ScratchDatabase::password(),
                            ScratchDatabase::user());
        } catch (const EArError &) {
            return 1;
        }
        return 0;
    }
    // Without the variable the tests run as usual.
    TestBackupDb test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_backup_db.moc"

#include "ArBackup.h"
#include "ArErrors.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTcpServer>
#include <QTest>
#include <QThread>

#include <atomic>
#include <csignal>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

// A restore whose server or program is killed at different moments: the
// database is afterwards the old one, the new one, or, killed between the
// routines and the tables, the old tables with (some of) the new routines;
// the old data is never lost, and the start-up says which. Runs a
// private server of its own (it is killed). KALVONTE_RESTORE_KILL_ROWS sets
// the size of the stock card that is restored (default 60,000).
namespace {

// A free port of the loopback, so that two runs of the suite never share
// the server this test kills.
int freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

int serverPort()
{
    static const int port = freePort();
    return port;
}
const QString kPassword = QStringLiteral("pulih-uji");
const QString kTarget = QStringLiteral("toko");

struct TOutcome
{
    bool threw = false;
    QString message;
};

} // namespace

class TestRestoreKill : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void killedRestore_data();
    void killedRestore();

private:
    bool serverUp();
    bool killServer();
    QSqlDatabase db();
    QString exec(const QString &sql);
    QStringList rows(const QString &sql);
    // Tables with their checksums, routines with their text and parameter
    // character sets, and the database's character set.
    QStringList fingerprint(const QString &database);
    QStringList checksums(const QString &database);
    QStringList routines(const QString &database);
    TOutcome restore(const QString &archive, const std::function<void(NRestoreStage)> &progress = {});
    // The restore in a child process that is killed when the stage begins,
    // as the program killed there. True when it died so.
    bool restoreKilledAt(const QString &archive, NRestoreStage stage);

    QString m_dir;
    QTemporaryDir m_files;
    QString m_oldArchive;
    QString m_newArchive;
    QStringList m_old;
    QStringList m_new;
    qint64 m_loadMs = 0;
    int m_rows = 60000;
};

bool TestRestoreKill::serverUp()
{
    QSqlDatabase::removeDatabase(QStringLiteral("kill"));
    QProcess up;
    up.setProcessChannelMode(QProcess::MergedChannels);
    up.start(QStringLiteral(KALVONTE_SOURCE_DIR "/scripts/db-up"),
             {QStringLiteral("--port"), QString::number(serverPort()), QStringLiteral("--dir"), m_dir,
              QStringLiteral("--password"), kPassword});
    if (!up.waitForFinished(120000) || up.exitCode() != 0) {
        qWarning("%s", up.readAll().constData());
        return false;
    }
    return db().isOpen();
}

// SIGKILL to the server process, then wait until it is gone.
bool TestRestoreKill::killServer()
{
    QFile pidFile(m_dir + QStringLiteral("/mysqld.pid"));
    if (!pidFile.open(QIODevice::ReadOnly))
        return false;
    const pid_t pid = pid_t(pidFile.readAll().trimmed().toLong());
    if (pid <= 0 || ::kill(pid, SIGKILL) != 0)
        return false;
    for (int i = 0; i < 200; ++i) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly) || stat.readAll().contains(") Z "))
            return true;
        QThread::msleep(50);
    }
    return false;
}

QSqlDatabase TestRestoreKill::db()
{
    QSqlDatabase d = QSqlDatabase::database(QStringLiteral("kill"), false);
    if (!d.isValid()) {
        d = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("kill"));
        d.setHostName(QStringLiteral("127.0.0.1"));
        d.setPort(serverPort());
        d.setUserName(QStringLiteral("root"));
        d.setPassword(kPassword);
    }
    if (!d.isOpen())
        d.open();
    return d;
}

QString TestRestoreKill::exec(const QString &sql)
{
    QSqlQuery q(db());
    return q.exec(sql) ? QString() : q.lastError().text() + QStringLiteral(" in ") + sql.left(200);
}

QStringList TestRestoreKill::rows(const QString &sql)
{
    QStringList out;
    QSqlQuery q(db());
    if (!q.exec(sql))
        return {QStringLiteral("<error> ") + q.lastError().text()};
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i)
            values << q.value(i).toString();
        out << values.join(u'|');
    }
    return out;
}

QStringList TestRestoreKill::fingerprint(const QString &database)
{
    QStringList out;
    const QString name = u'\'' + database + u'\'';
    out << rows(QStringLiteral("SELECT DEFAULT_CHARACTER_SET_NAME FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = ")
                + name);
    out << checksums(database);
    out << routines(database);
    out << rows(QStringLiteral("SELECT SPECIFIC_NAME, PARAMETER_NAME, CHARACTER_SET_NAME FROM "
                               "information_schema.PARAMETERS WHERE SPECIFIC_SCHEMA = %1 ORDER BY 1, 2").arg(name));
    return out;
}

QStringList TestRestoreKill::routines(const QString &database)
{
    return rows(QStringLiteral("SELECT ROUTINE_NAME, ROUTINE_DEFINITION FROM information_schema.ROUTINES WHERE "
                               "ROUTINE_SCHEMA = '%1' ORDER BY ROUTINE_NAME").arg(database));
}

QStringList TestRestoreKill::checksums(const QString &database)
{
    QStringList out;
    for (const QString &table : rows(QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES WHERE "
                                                    "TABLE_SCHEMA = '%1' ORDER BY TABLE_NAME").arg(database)))
        out << table + u'=' + rows(QStringLiteral("CHECKSUM TABLE `%1`.`%2`").arg(database, table)).value(0).section(u'|', 1);
    return out;
}

TOutcome TestRestoreKill::restore(const QString &archive, const std::function<void(NRestoreStage)> &progress)
{
    TOutcome out;
    try {
        RestoreDatabase(archive, QStringLiteral("127.0.0.1"), serverPort(), kTarget, kPassword, QStringLiteral("root"), {},
                        progress);
    } catch (const EArError &e) {
        out.threw = true;
        out.message = e.message();
    }
    return out;
}

bool TestRestoreKill::restoreKilledAt(const QString &archive, NRestoreStage stage)
{
    const pid_t pid = fork();
    if (pid == 0) {
        try {
            RestoreDatabase(archive, QStringLiteral("127.0.0.1"), serverPort(), kTarget, kPassword,
                            QStringLiteral("root"), {}, [stage](NRestoreStage s) {
                                if (s == stage)
                                    ::raise(SIGKILL);
                            });
        } catch (...) {
        }
        _exit(0);
    }
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

void TestRestoreKill::initTestCase()
{
    m_rows = qEnvironmentVariableIntValue("KALVONTE_RESTORE_KILL_ROWS");
    if (m_rows <= 0)
        m_rows = 60000;
    m_dir = QStringLiteral("/dev/shm/kalvonte-restore-kill-%1").arg(QCoreApplication::applicationPid());
    QDir(m_dir).removeRecursively();
    QVERIFY2(serverUp(), "the private server did not start");

    // The old shop (utf8mb4, a small stock card) and the one in the backup
    // (latin1, a table more, another routine, the large stock card).
    const auto shop = [&](const QString &name, const QString &charset, int cards, const QString &routineBody) {
        const QString d = u'`' + name + u'`';
        for (const QString &sql : {
                 QStringLiteral("DROP DATABASE IF EXISTS %1").arg(d),
                 QStringLiteral("CREATE DATABASE %1 CHARACTER SET %2").arg(d, charset),
                 QStringLiteral("CREATE TABLE %1.gudang (idgudang INT PRIMARY KEY, nama VARCHAR(50)) ENGINE=InnoDB").arg(d),
                 QStringLiteral("CREATE TABLE %1.barang (kodebarang VARCHAR(20) PRIMARY KEY, nama VARCHAR(80)) "
                                "ENGINE=InnoDB").arg(d),
                 QStringLiteral("CREATE TABLE %1.kartu_stok (id INT AUTO_INCREMENT PRIMARY KEY, kodebarang VARCHAR(20), "
                                "idgudang INT, qty DECIMAL(19,4), tanggal DATETIME, keterangan VARCHAR(100), "
                                "FOREIGN KEY (kodebarang) REFERENCES barang (kodebarang) ON UPDATE CASCADE, "
                                "FOREIGN KEY (idgudang) REFERENCES gudang (idgudang)) ENGINE=InnoDB").arg(d),
                 QStringLiteral("INSERT INTO %1.gudang SELECT seq, CONCAT('Gudang ', seq) FROM %1.seq_1_to_5").arg(d),
                 QStringLiteral("INSERT INTO %1.barang SELECT CONCAT('B', seq), CONCAT('%2 ', seq) FROM %1.seq_1_to_500")
                     .arg(d, name),
                 QStringLiteral("INSERT INTO %1.kartu_stok (kodebarang, idgudang, qty, tanggal, keterangan) "
                                "SELECT CONCAT('B', 1 + MOD(seq, 500)), 1 + MOD(seq, 5), seq / 7, "
                                "'2024-01-01' + INTERVAL seq MINUTE, CONCAT('%2 ', seq) FROM %1.seq_1_to_%3")
                     .arg(d, name).arg(cards),
                 QStringLiteral("CREATE PROCEDURE %1.sp_stok(IN kode VARCHAR(20), OUT n DECIMAL(19,4)) %2")
                     .arg(d, routineBody),
             })
            QCOMPARE(exec(sql), QString());
    };
    shop(QStringLiteral("src_old"), QStringLiteral("utf8mb4"), 1000,
         QStringLiteral("SELECT SUM(qty) INTO n FROM kartu_stok WHERE kodebarang = kode"));
    shop(QStringLiteral("src_new"), QStringLiteral("latin1"), m_rows,
         QStringLiteral("SELECT COUNT(*) INTO n FROM kartu_stok WHERE kodebarang = kode"));
    QCOMPARE(exec(QStringLiteral("CREATE TABLE src_new.baru (id INT PRIMARY KEY) ENGINE=InnoDB")), QString());

    for (const auto &[source, archive] : {std::pair{QStringLiteral("src_old"), &m_oldArchive},
                                          std::pair{QStringLiteral("src_new"), &m_newArchive}}) {
        const QString target = m_files.filePath(source + QStringLiteral(".sql"));
        try {
            BackupDatabase(target, QStringLiteral("127.0.0.1"), true, serverPort(), source, kPassword, QStringLiteral("root"));
        } catch (const EArError &e) {
            QFAIL(qPrintable(e.message()));
        }
        *archive = target + QStringLiteral(".qxb");
    }
    m_old = fingerprint(QStringLiteral("src_old"));
    m_new = fingerprint(QStringLiteral("src_new"));
    QVERIFY(m_old != m_new);
}

void TestRestoreKill::cleanupTestCase()
{
    QSqlDatabase::removeDatabase(QStringLiteral("kill"));
    if (m_dir.isEmpty())
        return;
    QProcess::execute(QStringLiteral(KALVONTE_SOURCE_DIR "/scripts/db-down"),
                      {QStringLiteral("--port"), QString::number(serverPort()), QStringLiteral("--dir"), m_dir});
    QDir(m_dir).removeRecursively();
}

void TestRestoreKill::killedRestore_data()
{
    // When the server (or the program) is killed: a share of the script's
    // measured load time, or the moment a step begins. What the start-up
    // then says of the restore's state.
    QTest::addColumn<double>("share");
    QTest::addColumn<int>("stage");
    QTest::addColumn<bool>("program");
    QTest::addColumn<QString>("state");
    const QString notDone = QStringLiteral("Restore database toko pernah terhenti sebelum selesai dan tidak terjadi: tabel "
                                           "dan data database toko masih yang lama.");
    const QString staging = QStringLiteral("Database toko_kv_restore tersisa dari restore database toko yang terhenti");
    QTest::newRow("not killed") << -1.0 << -1 << false << "";
    QTest::newRow("early in the script") << 0.15 << -1 << false << "";
    QTest::newRow("late in the script") << 0.8 << -1 << false << "";
    QTest::newRow("before the routines change") << -1.0 << int(NRestoreStage::Routines) << false
                                                << notDone + " Prosedurnya juga masih yang lama.";
    QTest::newRow("program, between a routine's drop and its new text")
        << -1.0 << int(NRestoreStage::RoutineMade) << true
        << notDone + " Prosedur berikut terhapus: sp_stok.\n" + staging;
    QTest::newRow("before the tables change places")
        << -1.0 << int(NRestoreStage::Swap) << false
        << notDone + " Prosedur berikut sudah diganti dengan yang dari file backup: sp_stok.";
    QTest::newRow("program, before the tables change places")
        << -1.0 << int(NRestoreStage::Swap) << true
        << notDone + " Prosedur berikut sudah diganti dengan yang dari file backup: sp_stok.\n" + staging;
    QTest::newRow("after the tables changed places")
        << -1.0 << int(NRestoreStage::DropOld) << false
        << "Restore database toko pernah terhenti setelah tabelnya ditukar: restore itu sudah terjadi";
}

void TestRestoreKill::killedRestore()
{
    QFETCH(double, share);
    QFETCH(int, stage);
    QFETCH(bool, program);
    QFETCH(QString, state);

    // The shop as it was; a staging copy left by a killed run goes too.
    const TOutcome first = restore(m_oldArchive);
    QVERIFY2(!first.threw, qPrintable(first.message));
    QCOMPARE(fingerprint(kTarget), m_old);
    QCOMPARE(rows(QStringLiteral("SELECT SCHEMA_NAME FROM information_schema.SCHEMATA WHERE SCHEMA_NAME LIKE "
                                 "'toko\\_%'")),
             QStringList());

    QElapsedTimer loading;
    std::thread killer;
    std::atomic<bool> killed = false;
    // A timed kill is meant for the script: a load faster than the one
    // measured has moved on, and the kill is then left out.
    std::atomic<int> stageNow = -1;
    TOutcome outcome;
    if (program) {
        killed = restoreKilledAt(m_newArchive, NRestoreStage(stage));
        outcome.threw = true;
    } else {
        outcome = restore(m_newArchive, [&](NRestoreStage s) {
            stageNow = int(s);
            if (s == NRestoreStage::LoadScript) {
                loading.start();
                if (share > 0) {
                    killer = std::thread([this, &killed, &stageNow, delay = qint64(m_loadMs * share)] {
                        QThread::msleep(delay);
                        if (stageNow == int(NRestoreStage::LoadScript))
                            killed = killServer();
                    });
                }
            } else if (s == NRestoreStage::Routines && share < 0 && stage < 0) {
                m_loadMs = loading.elapsed();
            }
            if (int(s) == stage && !killed)
                killed = killServer();
        });
        if (killer.joinable())
            killer.join();
        if (killed)
            QVERIFY2(serverUp(), "the server did not come back");
    }

    const QStringList now = fingerprint(kTarget);
    const QStringList kept = KeptRestoreCopies(db(), kTarget);
    // What the next start-up says; a restore then keeps the copies.
    const QStringList notes = RestoreLeftoverNotes(db(), kTarget);
    const auto nextRestoreKeepsTheCopies = [&] {
        const TOutcome again = restore(m_oldArchive);
        QVERIFY2(!again.threw, qPrintable(again.message));
        QCOMPARE(KeptRestoreCopies(db(), kTarget), kept);
        for (const QString &copy : kept)
            QCOMPARE(exec(QStringLiteral("DROP DATABASE `%1`").arg(copy)), QString());
    };
    qInfo("%s", qPrintable(notes.join(u'\n')));
    QStringList rest = notes;
    if (!state.isEmpty()) {
        QCOMPARE(kept.size(), 1);
        QVERIFY2(notes.first().contains(kept.first()), qPrintable(notes.first()));
        for (const QString &said : state.split(u'\n')) {
            QVERIFY2(!rest.isEmpty() && rest.first().startsWith(said), qPrintable(notes.join(u'\n')));
            rest.removeFirst();
        }
    }
    // The staging database stays where the server went away with it.
    QVERIFY2(rest.isEmpty() || (rest.size() == 1 && rest.first().startsWith(QStringLiteral("Database toko_kv_restore "))),
             qPrintable(notes.join(u'\n')));
    if (stage == int(NRestoreStage::DropOld)) {
        // Killed after the tables changed places: the restore is done, and
        // the old database is whole under the name the next start gives.
        QVERIFY(killed);
        QCOMPARE(now, m_new);
        QCOMPARE(fingerprint(kept.first()), m_old);
        nextRestoreKeepsTheCopies();
        return;
    }
    if (!outcome.threw) {
        QVERIFY(!killed || share > 0);   // a timed kill may come after the end
        QCOMPARE(now, m_new);
        QCOMPARE(kept, QStringList());
        return;
    }
    QVERIFY(killed);
    if (stage < 0) {
        // Killed in the script: nothing changed, nothing kept.
        QCOMPARE(kept, QStringList());
        QCOMPARE(now, m_old);
        return;
    }
    // The tables never moved: the old ones are in place and the kept copy
    // holds none, only the old routines.
    QCOMPARE(checksums(kept.first()), QStringList());
    QCOMPARE(checksums(kTarget), checksums(QStringLiteral("src_old")));
    if (!program) {
        qInfo("%s", qPrintable(outcome.message));
        QVERIFY2(outcome.message.size() < 600 && outcome.message.count(u'\n') < 4, qPrintable(outcome.message));
        QVERIFY2(outcome.message.contains(kept.first()), qPrintable(outcome.message));
    }
    if (stage == int(NRestoreStage::Swap)) {
        // Killed between the routines and the tables: the old tables with
        // the whole set of new routines; the old ones are kept.
        QCOMPARE(routines(kTarget), routines(QStringLiteral("src_new")));
        QCOMPARE(routines(kept.first()), routines(QStringLiteral("src_old")));
    } else if (stage == int(NRestoreStage::RoutineMade)) {
        QCOMPARE(routines(kTarget), QStringList());
        QCOMPARE(routines(kept.first()), routines(QStringLiteral("src_old")));
    } else {
        QCOMPARE(now, m_old);
    }
    nextRestoreKeepsTheCopies();
}

QTEST_GUILESS_MAIN(TestRestoreKill)
#include "tst_restore_kill_db.moc"

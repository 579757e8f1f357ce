/*
 * Drives the main window's start-up against a scratch retail database. Each test writes the
 * settings file that decides whether the connection works, and swaps the login and set-up dialog
 * hooks for counters or for scripted dialog steps, so the connect loop runs without modal windows.
 * A recording prompter answers the question asked before the dialog and keeps every message shown.
 * init builds fresh objects and a temporary settings folder for every test and data row, while
 * initTestCase creates the shared scratch database once. Other tests read the warehouse and mode
 * keys from hand-written files, reload the background, and kill the connection in the middle of an
 * upgrade.
 */
#include "ArAction.h"
#include "ArApplication.h"
#include "ArConnection.h"
#include "ArDB.h"
#include "ArGuard.h"
#include "ArIniFile.h"
#include "DatabaseScripts.h"
#include "MenuUtamaForm.h"
#include "RecordingPrompter.h"
#include "ScratchDatabase.h"
#include "SettingDBForm.h"
#include "ShellTests.h"
#include "TypeUnit.h"

#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <thread>

namespace {

// The first prompt expected whenever the stored settings fail to connect; tests compare the
// prompter's texts against it.
const QString kQuestion = QStringLiteral("Ganti setting database kemudian mencoba terkoneksi dengan database lagi?");

// Holds a read lock on the table from another connection until the
// upgrade's ALTER of it waits, then kills the upgrading connection.
std::thread killWhenAlterWaits(const QString &database, const QString &table, std::atomic_bool &locked)
{
    // locked is captured by reference, so the caller's atomic must outlive the thread; the caller
    // joins it before its later checks.
    return std::thread([database, table, &locked] {
        ScratchDatabase::withOtherConnection(database, [&table, &locked](QSqlDatabase &db) {
            QSqlQuery q(db);
            // A READ lock held by another session makes any ALTER TABLE on this table wait for its
            // metadata lock, which keeps the upgrade paused until the kill below.
            q.exec(QStringLiteral("LOCK TABLES `") + table + QStringLiteral("` READ"));
            locked = true;
            // 200 polls of 50 ms give the upgrade about ten seconds to reach its ALTER before the
            // lock is simply released.
            for (int tries = 0; tries < 200; ++tries) {
                // Only a session in this database that waits on the metadata lock while running an
                // ALTER TABLE matches; the first match's id is killed.
                q.exec(QStringLiteral("SELECT id FROM information_schema.processlist WHERE db = DATABASE() "
                                      "AND state LIKE 'Waiting for table metadata lock' "
                                      "AND info LIKE 'ALTER TABLE%'"));
                if (q.next()) {
                    q.exec(QStringLiteral("KILL ") + q.value(0).toString());
                    break;
                }
                QThread::msleep(50);
            }
            // Runs after the kill or after giving up, so the table is never left locked for later
            // tests.
            q.exec(QStringLiteral("UNLOCK TABLES"));
        });
    });
}

} // namespace

// The start-up sequence of the main window: the connect loop with the
// set-up dialog, then settings, background, warehouse and login.
class TestStartup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void application_mode_data();
    void application_mode();
    void transaction_warehouse_data();
    void transaction_warehouse();
    void no_setting_file_data();
    void no_setting_file();
    void wrong_password_fixed_in_the_dialog();
    void missing_database_created_from_the_dialog();
    void good_connection_goes_straight_to_login();
    void background_kept_without_its_file_data();
    void background_kept_without_its_file();
    void lost_connection_during_the_upgrade_connects_again();

private:
    // extra is raw INI text that the database keys are added to, so one file can also carry other
    // sections.
    void writeSettings(const QString &database, const QString &password, const QByteArray &extra = {});
    // The set-up dialog as the user would work it, without its modal loop.
    std::function<bool()> dialogSteps(const std::function<void(TfrmSettingDB &)> &steps);

    // Opened once in initTestCase and shared by every test; tests that move the applog version put
    // it back.
    ScratchDatabase m_db;
    std::unique_ptr<TArDB> m_arDB;
    std::unique_ptr<RecordingPrompter> m_prompter;
    // Replaced in each init, so every test and data row starts with an empty folder and no
    // settings file.
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<TfrmMenuUtama> m_menu;
    // Counted by the login hook so tests can check whether start-up reached the login step.
    int m_logins = 0;
    // Counted by both the default dialog hook and dialogSteps.
    int m_dialogs = 0;
    // The database the set-up dialog creates; dropped before its test and again in
    // cleanupTestCase.
    const QString m_created = QStringLiteral("kt_shell_startup_new");
};

void TestStartup::initTestCase()
{
    InstallShellServices();
    SCRATCH_OPEN(m_db);
    // Returns error text, empty on success.
    const QString created = CreateRetailScratch(m_db);
    QVERIFY2(created.isEmpty(), qPrintable(created));
    // Stores the company setting as the 'Nama' label, a CHAR(127), the name and a trailing CR LF;
    // good_connection_goes_straight_to_login expects only the name back.
    m_db.exec(QStringLiteral("REPLACE INTO setting (nama, nilai) VALUES ('company', CONCAT('Nama', CHAR(127), "
                             "'Toko Sumber Rejeki', CHAR(13), CHAR(10)))"));
}

void TestStartup::cleanupTestCase()
{
    // Removes the database made from the dialog, so the next run finds it missing again.
    QSqlQuery(m_db.db()).exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(m_created));
}

void TestStartup::init()
{
    // A fresh prompter per test keeps texts() to this test's messages only.
    m_prompter = std::make_unique<RecordingPrompter>();
    m_folder = std::make_unique<QTemporaryDir>();
    // Both the program paths and the settings folder point into the temporary folder, so
    // ImagesPath and the settings file land there.
    SetAppPaths(m_folder->path());
    m_arDB = std::make_unique<TArDB>();
    m_arDB->SetSettingsFolder(m_folder->path());
    m_menu = std::make_unique<TfrmMenuUtama>();
    m_logins = 0;
    m_dialogs = 0;
    // The default hooks count the call and return false, as if the login or the dialog were
    // cancelled; tests needing a working dialog replace FShowSettingDB with dialogSteps.
    m_menu->FShowLogin = [this] {
        ++m_logins;
        return false;
    };
    m_menu->FShowSettingDB = [this] {
        ++m_dialogs;
        return false;
    };
    ClearSetting();
    // A value no test row expects, so a start-up that does not read the warehouse setting shows up
    // in the comparison.
    IdTempatTransaksi = QStringLiteral("old");
}

void TestStartup::cleanup()
{
    // Destroyed in reverse order of creation; the folder stays until the next init replaces it.
    m_menu.reset();
    m_arDB.reset();
    m_prompter.reset();
}

void TestStartup::writeSettings(const QString &database, const QString &password, const QByteArray &extra)
{
    TArIniFile ini(m_arDB->SettingsFile());
    // The extra content goes in first, so the writes below add to it.
    ini.setContent(extra);
    ini.writeString(QStringLiteral("database"), QStringLiteral("server"), ScratchDatabase::host());
    ini.writeString(QStringLiteral("database"), QStringLiteral("username"), ScratchDatabase::user());
    // Stored with ivInverted, and read back the same way in wrong_password_fixed_in_the_dialog.
    ini.writeString(QStringLiteral("database"), QStringLiteral("password"), password, TArIniFile::ivInverted);
    ini.writeString(QStringLiteral("database"), QStringLiteral("databasename"), database);
    ini.writeInteger(QStringLiteral("database"), QStringLiteral("port"), ScratchDatabase::port());
    ini.save();
}

std::function<bool()> TestStartup::dialogSteps(const std::function<void(TfrmSettingDB &)> &steps)
{
    return [this, steps] {
        // Counts like the default hook, so m_dialogs stays comparable whichever hook runs.
        ++m_dialogs;
        TfrmSettingDB dialog;
        // Fills the fields from the failed connection's settings, which is why the wrong password
        // is shown.
        dialog.LoadFromConnection(m_arDB->FDBCon);
        // show instead of exec keeps the dialog non-modal so steps can click its buttons; the
        // result is Accepted only if btnOK accepted it.
        dialog.show();
        steps(dialog);
        return dialog.result() == QDialog::Accepted;
    };
}

void TestStartup::transaction_warehouse_data()
{
    QTest::addColumn<QByteArray>("content");   // "-": no file
    QTest::addColumn<QString>("id");
    // Section and key names match case-insensitively, and an empty value, "null" and " NULL" all
    // read as no warehouse.
    QTest::newRow("no file") << QByteArray("-") << "";
    QTest::newRow("no section") << QByteArray("[database]\r\nserver=x\r\n") << "";
    QTest::newRow("empty") << QByteArray("[tempattransaksi]\r\nidtoko=\r\n") << "";
    QTest::newRow("null") << QByteArray("[tempattransaksi]\r\nidtoko=null\r\n") << "";
    QTest::newRow("NULL in capitals") << QByteArray("[tempattransaksi]\r\nidtoko= NULL\r\n") << "";
    QTest::newRow("a warehouse") << QByteArray("[TempatTransaksi]\r\nIDTOKO=2\r\n") << "2";
}

void TestStartup::transaction_warehouse()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, id);
    // Each data row gets a new folder from init, so a file from an earlier row cannot be read
    // here.
    const QString file = QDir(m_folder->path()).filePath(QStringLiteral("setting.ini"));
    if (content != "-") {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QCOMPARE(ReadTempatTransaksi(file), id);
}

void TestStartup::application_mode_data()
{
    QTest::addColumn<QByteArray>("content");   // "-": no file
    QTest::addColumn<int>("mode");
    QTest::newRow("no file") << QByteArray("-") << 0;
    QTest::newRow("no key") << QByteArray("[database]\r\nserver=x\r\n") << 0;
    QTest::newRow("accounting") << QByteArray("[aplikasi]\r\nmode=1\r\n") << 1;
    QTest::newRow("small shop") << QByteArray("[Aplikasi]\r\nMODE= 2\r\n") << 2;
    // A value out of range or not a number falls back to mode 0, and a space after the equals sign
    // is accepted.
    QTest::newRow("out of range") << QByteArray("[aplikasi]\r\nmode=7\r\n") << 0;
    QTest::newRow("not a number") << QByteArray("[aplikasi]\r\nmode=satu\r\n") << 0;
}

void TestStartup::application_mode()
{
    QFETCH(QByteArray, content);
    QFETCH(int, mode);
    const QString file = QDir(m_folder->path()).filePath(QStringLiteral("setting.ini"));
    // Removed before and after, so neither an earlier row's file nor this one is read by the next
    // row.
    QFile::remove(file);
    if (content != "-") {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QCOMPARE(int(ReadAppMode(file)), mode);
    QFile::remove(file);
}

void TestStartup::no_setting_file_data()
{
    QTest::addColumn<bool>("changeSettings");
    QTest::newRow("user gives up") << false;
    QTest::newRow("dialog cancelled") << true;
}

void TestStartup::no_setting_file()
{
    QFETCH(bool, changeSettings);
    // false gives up at the question; true opens the default dialog hook, which cancels, so
    // start-up fails either way.
    m_prompter->answer(changeSettings);
    // No settings file exists in the fresh folder, so the first connection attempt fails.
    QVERIFY(!m_menu->StartUp());
    QCOMPARE(m_prompter->texts(), QStringList{kQuestion});
    QCOMPARE(m_dialogs, changeSettings ? 1 : 0);
    QCOMPARE(m_logins, 0);
    QVERIFY(!m_arDB->Connected());
}

void TestStartup::wrong_password_fixed_in_the_dialog()
{
    // The wrong password makes the first attempt fail and brings up the question and then the
    // dialog.
    writeSettings(m_db.name(), QStringLiteral("salah"));
    m_prompter->answer(true);
    QString shownPassword;
    m_menu->FShowSettingDB = dialogSteps([&](TfrmSettingDB &dialog) {
        shownPassword = dialog.edtPassword->text();
        QVERIFY(!dialog.chkServerDefault->isChecked());
        dialog.edtPassword->setText(ScratchDatabase::password());
        dialog.btnTestKoneksi->click();
        dialog.btnOK->click();
    });

    // The accepted dialog saves the corrected settings, and the loop then connects and reaches the
    // login once.
    QVERIFY(m_menu->StartUp());
    QCOMPARE(shownPassword, QStringLiteral("salah"));   // the failed attempt itself shows nothing
    QCOMPARE(m_prompter->texts(), (QStringList{kQuestion, QStringLiteral("Setting disimpan")}));
    QCOMPARE(m_dialogs, 1);
    QCOMPARE(m_logins, 1);
    QVERIFY(m_arDB->Connected());
    QCOMPARE(TArIniFile(m_arDB->SettingsFile())
                 .readString(QStringLiteral("database"), QStringLiteral("password"), {}, TArIniFile::ivInverted),
             ScratchDatabase::password());
}

void TestStartup::missing_database_created_from_the_dialog()
{
    // Dropped first so the dialog's connection test finds the server but no database.
    QSqlQuery(m_db.db()).exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(m_created));
    writeSettings(m_created, ScratchDatabase::password());
    m_prompter->answer(true);
    QStringList status;
    m_menu->FShowSettingDB = dialogSteps([&](TfrmSettingDB &dialog) {
        dialog.btnTestKoneksi->click();
        // The create button must be enabled after a test that finds the server without the
        // database.
        QVERIFY(dialog.btnBuatDB->isEnabled());
        dialog.btnBuatDB->click();
        dialog.btnOK->click();
        // Read before the dialog leaves scope at the end of the steps.
        status = dialog.StatusLines();
    });

    QVERIFY(m_menu->StartUp());
    QVERIFY2(status.contains(QStringLiteral("Server terhubung tetapi database tidak ditemukan")),
             qPrintable(status.join(u'|')));
    QVERIFY(status.contains(QStringLiteral("Mencoba membuat database... Database berhasil dibuat")));
    QCOMPARE(m_logins, 1);
    QCOMPARE(m_arDB->FDBCon->databaseName(), m_created);
    // The new database holds the two seeded users.
    QCOMPARE(m_db.value(QStringLiteral("SELECT COUNT(*) FROM `%1`.`user`").arg(m_created)).toInt(), 2);
    // The version date equals the last upgrade step's, so creation left the database fully
    // upgraded.
    QCOMPARE(m_db.value(QStringLiteral("SELECT aupdate FROM `%1`.applog WHERE aid = 1").arg(m_created)).toDate(),
             UpgradeSteps().last().date);
}

void TestStartup::good_connection_goes_straight_to_login()
{
    // The warehouse section rides along in the same settings file.
    writeSettings(m_db.name(), ScratchDatabase::password(), "[tempattransaksi]\r\nidtoko=2\r\n");
    QDir(m_folder->path()).mkpath(QStringLiteral("images"));
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    // A 40 by 30 picture saved under the default name in the temporary images folder.
    QVERIFY(picture.save(ImagesPath + QStringLiteral("bg.jpg")));

    QVERIFY(m_menu->StartUp());
    QVERIFY(m_prompter->messages().isEmpty());
    QCOMPARE(m_dialogs, 0);
    QCOMPARE(m_logins, 1);
    // The name written in initTestCase comes back without its label or trailing CR LF.
    QCOMPARE(SettingCompany[cpNama], QStringLiteral("Toko Sumber Rejeki"));
    QCOMPARE(IdTempatTransaksi, QStringLiteral("2"));
    QVERIFY(!m_menu->Background().isNull());
    QCOMPARE(m_menu->StatusText(0), QStringLiteral("Terhubung"));
    QCOMPARE(m_menu->StatusText(4), QStringLiteral("Login : "));
    // The login was cancelled: still logged out, login offered again.
    QVERIFY(m_menu->Action(QStringLiteral("_Login"))->isEnabled());
    QVERIFY(!m_menu->Action(QStringLiteral("_Logout"))->isEnabled());
}

void TestStartup::background_kept_without_its_file_data()
{
    QTest::addColumn<QString>("setting");   // the background file, in the images folder
    QTest::addColumn<QByteArray>("content"); // of that file; empty: no file
    QTest::addColumn<bool>("replaced");
    QTest::newRow("named file missing") << "hilang.jpg" << QByteArray() << false;
    // An empty setting leaves the background setting untouched, so the removed bg.jpg is the file
    // looked for; content "png" means a real red picture, any other non-empty content is raw
    // bytes.
    QTest::newRow("bg.jpg removed") << "" << QByteArray() << false;
    QTest::newRow("not a picture") << "rusak.jpg" << QByteArray("bukan gambar") << false;
    QTest::newRow("another picture") << "baru.png" << QByteArray("png") << true;
}

// The reload after the program settings are saved keeps the picture shown
// when the new file cannot be read; a readable one replaces it.
void TestStartup::background_kept_without_its_file()
{
    QFETCH(QString, setting);
    QFETCH(QByteArray, content);
    QVERIFY(QDir(m_folder->path()).mkpath(QStringLiteral("images")));
    const auto picture = [](Qt::GlobalColor colour) {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(colour);
        return image;
    };
    QVERIFY(picture(Qt::darkGreen).save(ImagesPath + QStringLiteral("bg.jpg")));
    m_menu->ReloadBackground();
    // Pixel (20, 15) is the centre of the 40 by 30 picture; the green component over 80 shows the
    // dark green one is loaded.
    QVERIFY(m_menu->Background().toImage().pixelColor(20, 15).green() > 80);

    // Removing bg.jpg leaves the second reload with nothing to read under the default name.
    QVERIFY(QFile::remove(ImagesPath + QStringLiteral("bg.jpg")));
    if (!setting.isEmpty())
        SettingPengaturan[pgBackground] = ImagesPath + setting;
    if (content == "png") {
        QVERIFY(picture(Qt::red).save(ImagesPath + setting));
    } else if (!content.isEmpty()) {
        QFile file(ImagesPath + setting);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    m_menu->ReloadBackground();
    const QColor shown = m_menu->Background().toImage().pixelColor(20, 15);
    QVERIFY(!m_menu->Background().isNull());
    // A red centre pixel means the new picture replaced the green one; otherwise the green one
    // stayed.
    QTEST(shown.red() > 200 && shown.green() < 50, "replaced");
}

void TestStartup::lost_connection_during_the_upgrade_connects_again()
{
    writeSettings(m_db.name(), ScratchDatabase::password());
    // The last step whose first statement alters `setting` is due again,
    // with every step after it.
    QDate last;
    // Keeps the last step in list order whose first statement alters setting, so its ALTER is the
    // one that waits on the lock.
    for (const TUpgradeStep &step : UpgradeSteps()) {
        const QList<TSqlStatement> statements = step.statements();
        if (!statements.isEmpty() && statements.first().sql.startsWith(QStringLiteral("ALTER TABLE `setting`")))
            last = step.date;
    }
    QVERIFY(last.isValid());
    // Dating applog one day before that step makes it and every later step due.
    m_db.exec(QStringLiteral("UPDATE applog SET aupdate = '") + last.addDays(-1).toString(Qt::ISODate)
              + QStringLiteral("' WHERE aid = 1"));

    std::atomic_bool locked = false;
    // The thread is started before StartUp so the lock is already held when the upgrade arrives.
    std::thread killer = killWhenAlterWaits(m_db.name(), QStringLiteral("setting"), locked);
    // The ALTER must find the table locked, or it would not wait.
    for (int i = 0; i < 500 && !locked; ++i)
        QThread::msleep(10);
    QVERIFY(locked);
    // As the program runs it: the start-up under the slot guard.
    const bool ran = RunGuarded(m_menu.get(), [this] { m_menu->StartUp(); });
    // Joined before the checks, since a joinable std::thread destroyed by an early return ends the
    // program.
    killer.join();
    QVERIFY(!ran);
    QCOMPARE(m_prompter->texts(), QStringList{QStringLiteral("Database terputus, sedang mencoba koneksi ulang\r\n"
                                                             "Koneksi sudah tersambung kembali.\r\n"
                                                             "Data belum tersimpan, silakan ulangi.")});
    QCOMPARE(m_logins, 0);
    // Connected again, and the step is still due for the next start.
    QVERIFY(m_arDB->FDBCon->ping());
    // The interrupted step left the version date where it was set, so it runs again next time.
    QCOMPARE(m_db.value(QStringLiteral("SELECT DATE(aupdate) FROM applog WHERE aid = 1")).toDate(), last.addDays(-1));
    // Brings the shared database back to the latest version for any later use.
    m_db.exec(QStringLiteral("UPDATE applog SET aupdate = '") + UpgradeSteps().last().date.toString(Qt::ISODate)
              + QStringLiteral("' WHERE aid = 1"));
}

QTEST_MAIN(TestStartup)
#include "tst_startup_db.moc"

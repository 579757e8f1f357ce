/*
 * Drives TfrmSettingDB against the test server as a user would: pointAt shows and activates the
 * dialog, unticks chkServerDefault and types server, port, user, password and database through
 * TypeInto. Tests then click buttons and read StatusLines, button states, the RecordingPrompter's
 * messages and the settings file. initTestCase puts a one-row barang table into the scratch
 * database as a marker, and two extra databases named by m_created and m_created2 are dropped
 * before use and again in cleanupTestCase. init gives each test a fresh TArDB whose settings
 * folder is a new temporary folder, a fresh prompter and no logged-in user.
 */
#include "ArBackup.h"
#include "ArConnection.h"
#include "ArDB.h"
#include "ArIniFile.h"
#include "BundledServer.h"
#include "DatabaseCreation.h"
#include "RecordingPrompter.h"
#include "ScratchDatabase.h"
#include "SettingDBForm.h"
#include "TypeUnit.h"
#include "WindowTyping.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// The database set-up dialog against the test server: the default-server
// rule, the error table, creating and saving, the sample data and backups.
class TestSettingDB : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void default_server_rule_data();
    void default_server_rule();
    void port_takes_digits_only();
    void connection_status_data();
    void connection_status();
    void create_and_save();
    void sample_data_only_on_the_created_database();
    void backup_writes_an_archive();
    void backup_failure_is_reported();

private:
    // Returns false as soon as the window fails to become active or any typing step fails, so
    // callers wrap it in QVERIFY.
    static bool pointAt(TfrmSettingDB &dialog, const QString &database, const QString &server = ScratchDatabase::host(),
                 const QString &password = ScratchDatabase::password());
    void dropDatabase(const QString &name);
    QVariant value(const QString &sql);

    ScratchDatabase m_db;
    std::unique_ptr<TArDB> m_arDB;
    std::unique_ptr<RecordingPrompter> m_prompter;
    // Made each TArDB's settings folder in init, so a save never touches a real settings file and
    // each test starts without one.
    std::unique_ptr<QTemporaryDir> m_folder;
    const QString m_created = QStringLiteral("kt_shell_settingdb_new");
    const QString m_created2 = QStringLiteral("kt_shell_settingdb_new2");
};

void TestSettingDB::initTestCase()
{
    SCRATCH_OPEN(m_db);
    // A marker the sample data must not wipe.
    m_db.exec(QStringLiteral("CREATE TABLE barang (kodebarang VARCHAR(30) PRIMARY KEY)"));
    // The single row sample_data_only_on_the_created_database expects to still count 1 after its
    // refused fill.
    m_db.exec(QStringLiteral("INSERT INTO barang VALUES ('B-001')"));
}

void TestSettingDB::cleanupTestCase()
{
    // Both are dropped whether or not the tests that created them passed.
    dropDatabase(m_created);
    dropDatabase(m_created2);
}

void TestSettingDB::init()
{
    m_prompter = std::make_unique<RecordingPrompter>();
    m_arDB = std::make_unique<TArDB>();
    m_folder = std::make_unique<QTemporaryDir>();
    m_arDB->SetSettingsFolder(m_folder->path());
    // Each test starts logged out; connection_status sets its own user id.
    CurrentUser = TUser();
}

void TestSettingDB::cleanup()
{
    m_arDB.reset();
    m_prompter.reset();
    CurrentUser = TUser();
}

// Shown, another server chosen and its fields typed.
bool TestSettingDB::pointAt(TfrmSettingDB &dialog, const QString &database, const QString &server,
                            const QString &password)
{
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    // Typed keys reach only the active window, so the dialog is shown and activated before
    // anything is typed.
    if (!QTest::qWaitForWindowActive(&dialog))
        return false;
    // A click toggles the box, so it is clicked only when ticked; x 8 at half its height lands on
    // the box itself.
    if (dialog.chkServerDefault->isChecked())
        QTest::mouseClick(dialog.chkServerDefault, Qt::LeftButton, {}, QPoint(8, dialog.chkServerDefault->height() / 2));
    // && stops at the first failed TypeInto and returns false without typing the remaining fields.
    return !dialog.chkServerDefault->isChecked() && TypeInto(dialog.edtServer, server)
        && TypeInto(dialog.edtPort, QString::number(ScratchDatabase::port()))
        && TypeInto(dialog.edtUsername, ScratchDatabase::user()) && TypeInto(dialog.edtPassword, password)
        && TypeInto(dialog.edtDatabase, database);
}

void TestSettingDB::dropDatabase(const QString &name)
{
    // IF EXISTS keeps dropping a database that was never made from being an error.
    QSqlQuery(m_db.db()).exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(name));
}

QVariant TestSettingDB::value(const QString &sql)
{
    return m_db.value(sql);
}

void TestSettingDB::default_server_rule_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("checked");

    // Rows: the bundled values, or nothing set at all, give a ticked box; any one of user, port or
    // password differing gives an unticked one.
    const QString user = BundledServer::User;
    const QString password = BundledServer::Password;
    QTest::newRow("bundled server, the data module's own values") << user << BundledServer::Port << password << true;
    QTest::newRow("another password") << user << BundledServer::Port << "zorpk27" << false;
    QTest::newRow("nothing set") << "" << 0 << "" << true;
    QTest::newRow("another user") << "kasir" << BundledServer::Port << "" << false;
    QTest::newRow("another port") << user << 3306 << "" << false;
}

void TestSettingDB::default_server_rule()
{
    QFETCH(QString, user);
    QFETCH(int, port);
    QFETCH(QString, password);
    QFETCH(bool, checked);

    TArConnection connection;
    // The host is empty, yet the dialog is expected to show "localhost".
    connection.setHostName(QString());
    connection.setUserName(user);
    connection.setPort(port);
    connection.setPassword(password);
    TfrmSettingDB dialog;
    dialog.LoadFromConnection(&connection);
    QCOMPARE(dialog.edtServer->text(), QStringLiteral("localhost"));
    QCOMPARE(dialog.edtDatabase->text(), QStringLiteral("qx_akuntansi"));
    QCOMPARE(dialog.chkServerDefault->isChecked(), checked);
    QCOMPARE(dialog.edtPassword->isEnabled(), !checked);
    // Unticked, the connection's own user and password show; ticking the box then replaces them.
    if (!checked) {
        QCOMPARE(dialog.edtUsername->text(), user);
        QCOMPARE(dialog.edtPassword->text(), password);
        QTest::mouseClick(dialog.chkServerDefault, Qt::LeftButton, {},
                          QPoint(4, dialog.chkServerDefault->height() / 2));
        QVERIFY(dialog.chkServerDefault->isChecked());
    }
    // Whichever way the box got ticked, the fields end with the bundled port, user and password,
    // and all three are disabled.
    QCOMPARE(dialog.edtPort->text(), QString::number(BundledServer::Port));
    QCOMPARE(dialog.edtUsername->text(), QString(BundledServer::User));
    QCOMPARE(dialog.edtPassword->text(), QString(BundledServer::Password));
    for (QLineEdit *e : {dialog.edtPort, dialog.edtUsername, dialog.edtPassword})
        QVERIFY(!e->isEnabled());
}

void TestSettingDB::port_takes_digits_only()
{
    TfrmSettingDB dialog;
    dialog.LoadFromConnection(m_arDB->FDBCon);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    if (dialog.chkServerDefault->isChecked())
        QTest::mouseClick(dialog.chkServerDefault, Qt::LeftButton, {},   // the port is typed only for another server
                          QPoint(8, dialog.chkServerDefault->height() / 2));
    // Only digits are taken: "9a3-9x3" loses its letters and dash and leaves "9393".
    QVERIFY(TypeInto(dialog.edtPort, QStringLiteral("9a3-9x3")));
    QCOMPARE(dialog.edtPort->text(), QStringLiteral("9393"));
}

void TestSettingDB::connection_status_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("database");
    QTest::addColumn<int>("iduser");
    QTest::addColumn<QString>("status");
    // simpan: btnOK and btnBackupData enabled and m_arDB connected; buatDB: btnBuatDB enabled;
    // restore: both restore buttons enabled.
    QTest::addColumn<bool>("simpan");
    QTest::addColumn<bool>("buatDB");
    QTest::addColumn<bool>("restore");

    const QString host = ScratchDatabase::host();
    const QString port = QString::number(ScratchDatabase::port());
    const QString pw = ScratchDatabase::password();
    const QString db = m_db.name();
    const QString connecting = QStringLiteral("Mencoba terkoneksi dengan database....");
    QTest::newRow("connected") << host << port << pw << db << 0 << connecting + " Database terhubung." << true << false
                               << false;
    // The same as "connected" but for user id 1, which alone turns the restore buttons on.
    QTest::newRow("connected as the administrator") << host << port << pw << db << 1
                                                    << connecting + " Database terhubung." << true << false << true;
    QTest::newRow("localhost goes over TCP") << "localhost" << port << pw << db << 0
                                             << connecting + " Database terhubung." << true << false << false;
    // A reachable server without the database offers creating and restoring but not saving, even
    // for user id 0.
    QTest::newRow("missing database") << host << port << pw << "kt_shell_tidak_ada" << 0
                                      << "Server terhubung tetapi database tidak ditemukan" << false << true << true;
    QTest::newRow("no server on the port") << host << "1" << pw << db << 0 << "Tidak dapat terkoneksi ke server"
                                           << false << false << false;
    // 1045 is MySQL's access-denied code, expected at the end of the status line.
    QTest::newRow("wrong password") << host << port << "salah" << db << 0 << "Kode : 1045" << false << false << false;
    // An empty port is caught by the dialog's own range check, which reports code 0.
    QTest::newRow("port that is no number") << host << "" << pw << db << 0
                                            << "Terjadi kesalahan \nPesan : Port harus berupa angka 0 sampai 65535"
                                               "\nKode : 0"
                                            << false << false << false;
}

void TestSettingDB::connection_status()
{
    QFETCH(QString, server);
    QFETCH(QString, port);
    QFETCH(QString, password);
    QFETCH(QString, database);
    QFETCH(int, iduser);
    QFETCH(QString, status);
    QFETCH(bool, simpan);
    QFETCH(bool, buatDB);
    QFETCH(bool, restore);

    // Set before the dialog is built and connects.
    CurrentUser.iduser = iduser;
    TfrmSettingDB dialog;
    QVERIFY(pointAt(dialog, database, server, password));
    // Typed again after pointAt so the row's port, "" and "1" included, replaces the scratch port.
    QVERIFY(TypeInto(dialog.edtPort, port));
    QTest::mouseClick(dialog.btnTestKoneksi, Qt::LeftButton);

    const QStringList lines = dialog.StatusLines();
    QCOMPARE(lines.last(), QString());   // every handler ends with an empty line
    // The line before the trailing empty one holds the outcome; endsWith allows text before it, as
    // "Database terhubung." comes after the "Mencoba..." prefix on the same line.
    const QString shown = lines.value(lines.size() - 2);
    QVERIFY2(shown == status || shown.endsWith(status), qPrintable(lines.join(u'|')));
    QCOMPARE(dialog.btnOK->isEnabled(), simpan);
    QCOMPARE(dialog.btnBackupData->isEnabled(), simpan);
    QCOMPARE(dialog.btnBuatDB->isEnabled(), buatDB);
    QCOMPARE(dialog.btnRestoreData->isEnabled(), restore);
    QCOMPARE(dialog.btnRestoreDataPembelian->isEnabled(), restore);
    // The dialog's test connection leaves m_arDB connected exactly when saving is allowed.
    QCOMPARE(m_arDB->Connected(), simpan);
    QVERIFY(dialog.btnTestKoneksi->isEnabled());
    // No outcome here shows a prompt; connection results appear only in the status lines.
    QVERIFY(m_prompter->messages().isEmpty());
}

void TestSettingDB::create_and_save()
{
    // Dropped first so the test connection finds the database missing and offers btnBuatDB.
    dropDatabase(m_created);
    TfrmSettingDB dialog;
    QVERIFY(pointAt(dialog, m_created));
    // Typed now and looked for later under [backup] in the saved settings.
    QVERIFY(TypeInto(dialog.edtDirBackup, QStringLiteral("/srv/cadangan")));
    QTest::mouseClick(dialog.btnTestKoneksi, Qt::LeftButton);
    QVERIFY(dialog.btnBuatDB->isEnabled());
    QVERIFY(!dialog.btnFillMasterData->isEnabled());
    QCOMPARE(dialog.focusWidget(), dialog.btnBuatDB);   // the keyboard goes on to the next step

    // What the progress dialog says while the creation runs.
    QStringList said;
    // A 0 ms timer fires whenever the event loop runs during creation and records each new
    // progress label once, skipping consecutive repeats.
    QTimer watch;
    watch.setInterval(0);
    connect(&watch, &QTimer::timeout, [&] {
        auto *progress = dialog.findChild<QProgressDialog *>(QStringLiteral("dlgBuatDB"));
        if (progress && progress->isVisible() && (said.isEmpty() || said.last() != progress->labelText())) {
            said.append(progress->labelText());
            // A screenshot of the third label is saved only when the environment variable names a
            // folder.
            if (const QString shots = qEnvironmentVariable("KALVONTE_SHOTS"); !shots.isEmpty() && said.size() == 3)
                progress->grab().save(QDir(shots).filePath(QStringLiteral("buat-database.png")));
        }
    });
    watch.start();
    // Space on the focused btnBuatDB starts creation; keyClick returns once it is over, the timer
    // having fired inside it.
    QTest::keyClick(dialog.focusWidget(), Qt::Key_Space);
    watch.stop();
    QStringList expected;
    // Step i is expected as "<step>... (i+1 dari 5)", so the first reads "... (1 dari 5)"; the 5
    // is fixed text, so CreationSteps() must hold five steps for the comparison to pass.
    for (qsizetype i = 0; i < CreationSteps().size(); ++i)
        expected.append(QStringLiteral("%1... (%2 dari 5)").arg(CreationSteps().at(i)).arg(i + 1));
    QCOMPARE(said, expected);
    const auto *progress = dialog.findChild<QProgressDialog *>(QStringLiteral("dlgBuatDB"));
    QVERIFY(!progress || !progress->isVisible());
    QCOMPARE(dialog.focusWidget(), dialog.btnOK);
    QVERIFY2(dialog.StatusLines().contains(QStringLiteral("Mencoba membuat database... Database berhasil dibuat")),
             qPrintable(dialog.StatusLines().join(u'|')));
    QVERIFY(!dialog.btnBuatDB->isEnabled());
    QVERIFY(dialog.btnOK->isEnabled());
    QVERIFY(dialog.btnFillMasterData->isEnabled());
    QCOMPARE(value(QStringLiteral("SELECT uname FROM `%1`.`user` WHERE iduser = 1").arg(m_created)).toString(),
             QStringLiteral("admin"));
    QVERIFY(!QFileInfo::exists(m_arDB->SettingsFile()));   // not saved before "Simpan"

    // Cleared so the only message compared is the one the save shows.
    m_prompter->clear();
    QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(m_prompter->texts(), QStringList{QStringLiteral("Setting disimpan")});
    const TArIniFile ini(m_arDB->SettingsFile());
    QCOMPARE(ini.readString(QStringLiteral("database"), QStringLiteral("databasename")), m_created);
    QCOMPARE(ini.readString(QStringLiteral("database"), QStringLiteral("port")),
             QString::number(ScratchDatabase::port()));
    // Read back with ivInverted the password matches, while the raw file never holds it as plain
    // text.
    QCOMPARE(ini.readString(QStringLiteral("database"), QStringLiteral("password"), {}, TArIniFile::ivInverted),
             ScratchDatabase::password());
    QVERIFY(!ini.content().contains(ScratchDatabase::password().toUtf8()));
    QCOMPARE(ini.readString(QStringLiteral("backup"), QStringLiteral("directory")), QStringLiteral("/srv/cadangan"));
    // Level 1 gets one active user_hakakses row per menu, MenuCount in all.
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM `%1`.user_hakakses WHERE idlevel = 1 AND status = 1")
                       .arg(m_created)).toInt(),
             MenuCount);
}

void TestSettingDB::sample_data_only_on_the_created_database()
{
    dropDatabase(m_created2);
    TfrmSettingDB dialog;
    QVERIFY(pointAt(dialog, m_created2));
    QTest::mouseClick(dialog.btnTestKoneksi, Qt::LeftButton);
    QTest::mouseClick(dialog.btnBuatDB, Qt::LeftButton);
    // The fill button is enabled as soon as the database is created.
    QVERIFY(dialog.btnFillMasterData->isEnabled());
    // The window manager gives the keyboard back once the progress closes.
    if (QApplication::activeWindow() != &dialog)
        QApplication::setActiveWindow(&dialog);
    // A row added before the fill; afterwards the table must hold exactly 2 rows.
    m_db.exec(QStringLiteral("INSERT INTO `%1`.gudang (idgudang, asalgudang) VALUES (9, 'Cabang')").arg(m_created2));

    // Another database typed in afterwards: asked by name, nothing happens on No.
    m_prompter->clear();
    // The marker database typed in place of the one just created.
    QVERIFY(TypeInto(dialog.edtDatabase, m_db.name()));
    m_prompter->answer(false);
    QTest::mouseClick(dialog.btnFillMasterData, Qt::LeftButton);
    QCOMPARE(m_prompter->messages().size(), 1);
    QCOMPARE(m_prompter->messages().first().kind, mkConfirm);
    // The question quotes the database by name, and answering No leaves barang at its single row.
    QVERIFY(m_prompter->lastText().contains(QStringLiteral("\"%1\"").arg(m_db.name())));
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM barang")).toInt(), 1);

    // The database just made is filled without a question.
    m_prompter->clear();
    // Back on the database just created, the fill runs with only its completion message.
    QVERIFY(TypeInto(dialog.edtDatabase, m_created2));
    QTest::mouseClick(dialog.btnFillMasterData, Qt::LeftButton);
    QCOMPARE(m_prompter->texts(), QStringList{QStringLiteral("Pengisian contoh data master selesai")});
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM `%1`.gudang").arg(m_created2)).toInt(), 2);
    QVERIFY(dialog.StatusLines().contains(QStringLiteral("Mengisi contoh data master... Selesai")));
}

void TestSettingDB::backup_writes_an_archive()
{
    TfrmSettingDB dialog;
    QVERIFY(pointAt(dialog, m_db.name()));
    QVERIFY(TypeInto(dialog.edtDirBackup, m_folder->path()));
    QTest::mouseClick(dialog.btnTestKoneksi, Qt::LeftButton);
    QVERIFY(dialog.btnBackupData->isEnabled());

    // A dump that takes its time: the dialog is disabled while it runs, and
    // events keep coming.
    const QString realDump = FindDatabaseTool({QStringLiteral("mariadb-dump"), QStringLiteral("mysqldump")});
    QVERIFY(!realDump.isEmpty());
    QTemporaryDir tools;
    QFile slow(tools.filePath(QStringLiteral("mariadb-dump")));
    QVERIFY(slow.open(QIODevice::WriteOnly));
    slow.write(QStringLiteral("#!/bin/sh\nsleep 0.3\nexec '%1' \"$@\"\n").arg(realDump).toUtf8());
    slow.close();
    slow.setPermissions(slow.permissions() | QFileDevice::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", tools.path().toLocal8Bit() + ':' + path);
    // PATH is set back on every exit.
    const auto restorePath = qScopeGuard([&] { qputenv("PATH", path); });

    bool seenBusy = false;
    // Every 5 ms it notes whether the dialog was busy with pnlData and the backup button both
    // disabled.
    QTimer probe;
    probe.setInterval(5);
    connect(&probe, &QTimer::timeout, this, [&] {
        if (dialog.isBusy() && !dialog.pnlData->isEnabled() && !dialog.btnBackupData->isEnabled())
            seenBusy = true;
    });
    probe.start();
    // The probe can fire during the backup only because the dialog keeps processing events while
    // the dump runs.
    QTest::mouseClick(dialog.btnBackupData, Qt::LeftButton);
    probe.stop();
    QVERIFY(seenBusy);
    QVERIFY(dialog.pnlData->isEnabled());
    QVERIFY(dialog.btnBackupData->isEnabled());

    QVERIFY2(dialog.StatusLines().contains(QStringLiteral("Mencoba proses backup database.... Selesai")),
             qPrintable(dialog.StatusLines().join(u'|')));
    const QStringList archives = QDir(m_folder->path()).entryList({QStringLiteral("*.sql.qxb")});
    QCOMPARE(archives.size(), 1);
    // The archive name is "<host>_<port>_<database>_" followed by a timestamp shaped like
    // yyyymmdd_HHnn and ".sql.qxb", so its length must be the prefix plus 13 + 8 = 21 characters.
    const QString prefix = QStringLiteral("%1_%2_%3_").arg(ScratchDatabase::host()).arg(ScratchDatabase::port())
                               .arg(m_db.name());
    QVERIFY2(archives.first().startsWith(prefix), qPrintable(archives.first()));
    QCOMPARE(archives.first().size(), prefix.size() + QStringLiteral("yyyymmdd_HHnn.sql.qxb").size());
    // A successful backup shows no prompt at all.
    QVERIFY(m_prompter->messages().isEmpty());
}

void TestSettingDB::backup_failure_is_reported()
{
    TfrmSettingDB dialog;
    QVERIFY(pointAt(dialog, m_db.name()));
    QVERIFY(TypeInto(dialog.edtDirBackup, m_folder->path()));
    QTest::mouseClick(dialog.btnTestKoneksi, Qt::LeftButton);
    // Typed after the successful test connection; the backup takes the typed password, so it fails
    // although the dialog connected.
    QVERIFY(TypeInto(dialog.edtPassword, QStringLiteral("salah")));   // the tool gets the typed values
    QTest::mouseClick(dialog.btnBackupData, Qt::LeftButton);

    QVERIFY2(dialog.StatusLines().contains(QStringLiteral("Mencoba proses backup database.... Gagal")),
             qPrintable(dialog.StatusLines().join(u'|')));
    QCOMPARE(m_prompter->messages().size(), 1);
    QCOMPARE(m_prompter->messages().first().kind, mkError);
    // A failed backup leaves no archive behind.
    QVERIFY(QDir(m_folder->path()).entryList({QStringLiteral("*.qxb")}).isEmpty());
    QVERIFY(dialog.pnlData->isEnabled());
    QVERIFY(dialog.btnBackupData->isEnabled());
    // After the failure the dialog is enabled again and no longer busy.
    QVERIFY(!dialog.isBusy());
}

QTEST_MAIN(TestSettingDB)
#include "tst_settingdb_db.moc"

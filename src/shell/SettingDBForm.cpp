/*
 * Builds the database set-up dialog and its button handlers. Each handler opens with a HandlerEnd,
 * which settles the cursor and adds a blank status line when the handler ends, and reports through
 * AddStatus, which can add a result to an earlier line. Connection attempts go through connectWith
 * on the shared ArDB connection. On failure, ShowConnectError reads the error code to decide which
 * buttons stay on, and code 1049 records the target in m_missing, which mayRestore then checks.
 * Backup and restore run under BusyDialog, whose m_busy flag makes reject and closeEvent refuse to
 * close. Partial restores pass a prepare step that empties transactions in the staging copy.
 */
#include "SettingDBForm.h"

#include "ArBackup.h"
#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBError.h"
#include "ArFunctions.h"
#include "ArGuard.h"
#include "ArIndonesian.h"
#include "ArIniFile.h"
#include "ArPasswordChar.h"
#include "ArServerFields.h"
#include "DatabaseCreation.h"
#include "DatabaseUpgrade.h"
#include "RestoreData.h"
#include "SqlScript.h"
#include "TypeUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QVBoxLayout>

namespace {

// The first status line of a connection attempt; its index is kept so kConnected can be added to
// the same line on success.
const QString kConnecting = QStringLiteral("Mencoba terkoneksi dengan database....");
const QString kConnected = QStringLiteral("Database terhubung.");
const QString kSelesai = QStringLiteral("Selesai");

// Ends every handler, whatever happened: the normal cursor and an empty
// status line.
class HandlerEnd
{
public:
    // With hourglass false the cursor is left alone; the backup and restore handlers pass false
    // and rely on BusyDialog instead.
    explicit HandlerEnd(TfrmSettingDB *dialog, bool hourglass = true)
        : m_dialog(dialog), m_hourglass(hourglass)
    {
        if (m_hourglass)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~HandlerEnd()
    {
        if (m_hourglass)
            QApplication::restoreOverrideCursor();
        // Runs on every exit, including by exception, so each handler's output in the status box
        // ends with a blank line.
        m_dialog->AddStatus(QString());
    }

private:
    TfrmSettingDB *m_dialog;
    bool m_hourglass;
};

// The steps of "Buat Database" in a progress dialog over the set-up dialog;
// the windows repaint after every statement. Gone when the creation ends,
// before its closing box or its error.
class CreationProgress
{
public:
    // The range runs from 0 to the number of creation steps, so setValue(step) shows how many
    // steps are finished.
    explicit CreationProgress(QWidget *parent)
        : m_dialog(QString(), QString(), 0, int(CreationSteps().size()), parent)
    {
        m_dialog.setObjectName(QStringLiteral("dlgBuatDB"));
        m_dialog.setWindowTitle(QStringLiteral("Buat Database"));
        m_dialog.setCancelButton(nullptr);   // a half-made database is dropped only on an error
        m_dialog.setWindowModality(Qt::WindowModal);
        // Zero shows the dialog at the first setValue instead of after Qt's default delay.
        m_dialog.setMinimumDuration(0);
        m_dialog.setMinimumWidth(380);
    }

    // The label and value change only when the step changes; a step at or past the count hides the
    // dialog. Example with 5 steps: show(0) sets "... (1 dari 5)", a second show(0) only processes
    // events, and show(5) hides it.
    void show(int step)
    {
        const int count = int(CreationSteps().size());
        if (step != m_step) {
            m_step = step;
            if (step >= count) {
                m_dialog.hide();
                return;
            }
            m_dialog.setLabelText(
                QStringLiteral("%1... (%2 dari %3)").arg(CreationSteps().at(step)).arg(step + 1).arg(count));
            m_dialog.setValue(step);
        }
        // Runs even when the step is unchanged, so paint events are handled after every statement.
        // User input is excluded, so nothing can be clicked in the middle of the creation.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

private:
    QProgressDialog m_dialog;
    // -1 matches no real step, so the first call with a step of 0 or more sets the label.
    int m_step = -1;
};

// Keeps the dialog disabled while an external tool runs; the windows still
// repaint, since the wait processes events.
class BusyDialog
{
public:
    // The button that started the tool, then the dialog's panels.
    BusyDialog(bool &busy, std::initializer_list<QWidget *> parts)
        : m_busy(busy), m_parts(parts)
    {
        // Set first, so reject and closeEvent refuse to close the dialog while the tool runs.
        m_busy = true;
        for (QWidget *part : m_parts)
            part->setEnabled(false);
    }
    // Re-enables each part and clears the flag however the handler ends, including when
    // restoreFromFile throws.
    ~BusyDialog()
    {
        for (QWidget *part : m_parts)
            part->setEnabled(true);
        m_busy = false;
    }

private:
    // Refers to the dialog's m_busy, so the dialog must outlive this object, as it does when the
    // object is a local in a handler.
    bool &m_busy;
    QList<QWidget *> m_parts;
};

// The script check comes first, so a script error gives the server's message even if it is also an
// EArError; what() is the last resort.
QString errorMessage(const std::exception &error)
{
    if (const auto *script = dynamic_cast<const ESqlScriptError *>(&error))
        return script->serverMessage();
    if (const auto *e = dynamic_cast<const EArError *>(&error))
        return e->message();
    return QString::fromLocal8Bit(error.what());
}

// Errors without a code return 0, which matches neither 18 nor 1049 in ShowConnectError.
int errorCode(const std::exception &error)
{
    if (const auto *db = dynamic_cast<const EDatabaseError *>(&error))
        return db->code();
    if (const auto *script = dynamic_cast<const ESqlScriptError *>(&error))
        return script->errorCode();
    return 0;
}

// With autoDefault off, Enter in an edit does not press a button just because it has focus.
QPushButton *button(const QString &name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

QLineEdit *edit(const QString &name, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

} // namespace

// Children are created in the initializer list with pnlSetDB and pnlData as parents, so every
// member exists before the body lays them out. pnlData, btnOK, btnBatal and pnlButton come from
// TfrmDialog.
TfrmSettingDB::TfrmSettingDB(QWidget *parent)
    : TfrmDialog(parent)
    , pnlSetDB(new QGroupBox(QStringLiteral("Koneksi "), pnlData))
    , edtServer(edit(QStringLiteral("edtServer"), pnlSetDB))
    , edtDatabase(edit(QStringLiteral("edtDatabase"), pnlSetDB))
    , edtPort(edit(QStringLiteral("edtPort"), pnlSetDB))
    , edtUsername(edit(QStringLiteral("edtUsername"), pnlSetDB))
    , edtPassword(edit(QStringLiteral("edtPassword"), pnlSetDB))
    , chkServerDefault(new QCheckBox(QStringLiteral("Menggunakan server bawaan dari aplikasi (Direkomendasikan)"),
                                     pnlSetDB))
    , btnTestKoneksi(button(QStringLiteral("btnTestKoneksi"), QStringLiteral("Test Koneksi"), pnlSetDB))
    , btnBuatDB(button(QStringLiteral("btnBuatDB"), QStringLiteral("Buat Database"), pnlSetDB))
    , btnFillMasterData(button(QStringLiteral("btnFillMasterData"), QStringLiteral("Isi data contoh Master"), pnlSetDB))
    , mmoKeterangan(new QPlainTextEdit(pnlData))
    , mmoStatus(new QPlainTextEdit(pnlData))
    , edtDirBackup(edit(QStringLiteral("edtDirBackup"), pnlData))
    , btnBackupData(button(QStringLiteral("btnBackupData"), QStringLiteral("Backup data"), pnlData))
    , btnRestoreData(button(QStringLiteral("btnRestoreData"), QStringLiteral("Restore all data"), pnlData))
    , btnRestoreDataBarang(button(QStringLiteral("btnRestoreDataBarang"), QStringLiteral("Restore data barang"), pnlData))
    , btnRestoreDataPembelian(
          button(QStringLiteral("btnRestoreDataPembelian"), QStringLiteral("Restore stok dan beli"), pnlData))
{
    setObjectName(QStringLiteral("frmSettingDB"));
    setWindowTitle(QStringLiteral("Setting Database"));
    pnlSetDB->setObjectName(QStringLiteral("pnlSetDB"));
    chkServerDefault->setObjectName(QStringLiteral("chkServerDefault"));
    mmoKeterangan->setObjectName(QStringLiteral("mmoKeterangan"));
    mmoStatus->setObjectName(QStringLiteral("mmoStatus"));
    btnOK->setText(QStringLiteral("Simpan"));
    btnBatal->setText(QStringLiteral("Batal"));

    edtServer->setText(QStringLiteral("localhost"));
    // Accepts at most five digits, or an empty text, while typing. port() still checks the range,
    // because 99999 passes this pattern.
    edtPort->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), edtPort));
    SetPasswordChar(edtUsername, u'#');
    SetPasswordChar(edtPassword, u'#');
    chkServerDefault->setChecked(true);

    // Connection fields.
    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("Nama Server"), edtServer);
    fields->addRow(QStringLiteral("Nama Database"), edtDatabase);
    fields->addRow(QStringLiteral("Port"), edtPort);
    fields->addRow(QStringLiteral("Username"), edtUsername);
    fields->addRow(QStringLiteral("Password"), edtPassword);
    auto *connectionButtons = new QHBoxLayout;
    connectionButtons->addWidget(btnTestKoneksi);
    connectionButtons->addWidget(btnBuatDB);
    connectionButtons->addWidget(btnFillMasterData);
    auto *setLayout = new QVBoxLayout(pnlSetDB);
    setLayout->addLayout(fields);
    setLayout->addWidget(chkServerDefault);
    setLayout->addLayout(connectionButtons);

    auto *grpKeterangan = new QGroupBox(QStringLiteral(" Keterangan "), pnlData);
    (new QVBoxLayout(grpKeterangan))->addWidget(mmoKeterangan);
    mmoKeterangan->setReadOnly(true);
    mmoKeterangan->setPlainText(
        QStringLiteral("Bila menggunakan server bawaan, maka USERNAME, PASSWORD dan PORT tidak perlu diganti.\n\n"
                       "Bila aplikasi berada di server, NAMA SERVER diisi localhost, bila sebagai komputer klien, "
                       "maka NAMA SERVER diisi nama komputer yang sudah terinstall server database."));

    auto *grpStatus = new QGroupBox(QStringLiteral("Status "), pnlData);
    (new QVBoxLayout(grpStatus))->addWidget(mmoStatus);
    mmoStatus->setReadOnly(true);

    auto *grpBackup = new QGroupBox(QStringLiteral("Backup Restore "), pnlData);
    auto *backupLayout = new QGridLayout(grpBackup);
    backupLayout->addWidget(new QLabel(QStringLiteral("Directory"), grpBackup), 0, 0);
    backupLayout->addWidget(edtDirBackup, 0, 1, 1, 3);
    backupLayout->addWidget(btnBackupData, 1, 0);
    backupLayout->addWidget(btnRestoreData, 1, 1);
    backupLayout->addWidget(btnRestoreDataBarang, 1, 2);
    backupLayout->addWidget(btnRestoreDataPembelian, 1, 3);

    auto *grid = new QGridLayout(pnlData);
    grid->addWidget(pnlSetDB, 0, 0);
    grid->addWidget(grpKeterangan, 0, 1);
    grid->addWidget(grpStatus, 1, 0, 1, 2);
    grid->addWidget(grpBackup, 2, 0, 1, 2);
    grid->setRowStretch(1, 1);
    resize(760, 600);

    // Everything beyond Test Koneksi starts disabled; a connection test, or its failure, decides
    // which of these come on.
    for (QPushButton *b : {btnBuatDB, btnFillMasterData, btnBackupData, btnRestoreData, btnRestoreDataBarang,
                           btnRestoreDataPembelian, btnOK})
        b->setEnabled(false);

    setTabOrder(edtServer, edtDatabase);
    setTabOrder(edtDatabase, edtPort);
    setTabOrder(edtPort, edtUsername);
    setTabOrder(edtUsername, edtPassword);
    setTabOrder(edtPassword, chkServerDefault);
    setTabOrder(chkServerDefault, btnTestKoneksi);
    edtServer->setFocus();

    // The backup folder: setting.ini, else the program's folder.
    const QString folder = ArDB ? ArDB->SettingsFolder() : QCoreApplication::applicationDirPath();
    const TArIniFile ini(QDir(folder).filePath(QStringLiteral("setting.ini")));
    // The folder itself, with native separators, is the default when setting.ini has no backup
    // directory.
    edtDirBackup->setText(ini.readString(QStringLiteral("backup"), QStringLiteral("directory"),
                                         QDir::toNativeSeparators(QDir::cleanPath(folder))));

    // The chooser opens in the folder held by the backup-folder edit at the moment of the restore.
    ChooseBackupFile = [this](const QString &dir) {
        return GetOpenFileName(this, QStringLiteral("Buka File Backup"), dir,
                               QStringLiteral("Backup Database (*.qxb *.sql)"));
    };

    connect(chkServerDefault, &QCheckBox::clicked, this, [this] { chkServerDefaultClick(); });
    ConnectGuarded(btnTestKoneksi, &QPushButton::clicked, this, [this] { btnTestKoneksiClick(); });
    ConnectGuarded(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    ConnectGuarded(btnBuatDB, &QPushButton::clicked, this, [this] { btnBuatDBClick(); });
    ConnectGuarded(btnFillMasterData, &QPushButton::clicked, this, [this] { btnFillMasterDataClick(); });
    ConnectGuarded(btnBackupData, &QPushButton::clicked, this, [this] { btnBackupDataClick(); });
    ConnectGuarded(btnRestoreData, &QPushButton::clicked, this, [this] { btnRestoreDataClick(); });
    ConnectGuarded(btnRestoreDataBarang, &QPushButton::clicked, this, [this] { btnRestoreDataBarangClick(); });
    ConnectGuarded(btnRestoreDataPembelian, &QPushButton::clicked, this, [this] { btnRestoreDataPembelianClick(); });
    // A restore offered for a missing database goes no further than that database.
    for (QLineEdit *edit : {edtServer, edtPort, edtDatabase}) {
        // Acts only while a missing database is recorded and the user is not iduser 1. Moving the
        // edits away from the recorded target disables restore, and moving them back enables it
        // again.
        connect(edit, &QLineEdit::textChanged, this, [this] {
            if (!m_missing.isEmpty() && CurrentUser.iduser != 1)
                enableRestore(mayRestore());
        });
    }
}

void TfrmSettingDB::LoadFromConnection(const TArConnection *connection)
{
    TServerFields{edtServer, edtDatabase, edtPort, edtUsername, edtPassword, chkServerDefault}
        .load(connection, QStringLiteral("qx_akuntansi"));
    // Applied after loading, so the default-server rule sees the loaded values.
    chkServerDefaultClick();
}

void TfrmSettingDB::chkServerDefaultClick()
{
    TServerFields{edtServer, edtDatabase, edtPort, edtUsername, edtPassword, chkServerDefault}.applyDefault();
}

int TfrmSettingDB::AddStatus(const QString &text, int line)
{
    if (line < 0 || line >= m_status.size()) {
        m_status.append(text);
        line = int(m_status.size()) - 1;
    } else {
        m_status[line] += u' ' + text;
    }
    mmoStatus->setPlainText(m_status.join(u'\n'));
    mmoStatus->verticalScrollBar()->setValue(mmoStatus->verticalScrollBar()->maximum());
    return line;
}

void TfrmSettingDB::ShowConnectError(const std::exception &error)
{
    // Creation, saving and sample data go off first; only the missing-database branch turns
    // anything back on.
    btnBuatDB->setEnabled(false);
    btnOK->setEnabled(false);
    btnFillMasterData->setEnabled(false);
    const int code = errorCode(error);
    if (code == 18) {
        AddStatus(QStringLiteral("Tidak dapat terkonesi dengan database"));
    } else if (code == 1049) {
        // Records the target from the current edits, so mayRestore allows a restore into it only
        // while the edits still match.
        m_missing = target();
        AddStatus(QStringLiteral("Server terhubung tetapi database tidak ditemukan"));
        btnBuatDB->setEnabled(true);
        // Turned on here for any user; the textChanged handler and restoreFromFile check
        // mayRestore again against later edits.
        enableRestore(true);
    } else if (EDatabaseError::IsNoServerCode(code)) {
        AddStatus(QStringLiteral("Tidak dapat terkoneksi ke server"));
    } else {
        AddStatus(QStringLiteral("Terjadi kesalahan \nPesan : ") + errorMessage(error) + QStringLiteral("\nKode : ")
                  + QString::number(code));
    }
}

void TfrmSettingDB::enableRestore(bool enable)
{
    btnRestoreData->setEnabled(enable);
    btnRestoreDataBarang->setEnabled(enable);
    btnRestoreDataPembelian->setEnabled(enable);
}

QString TfrmSettingDB::target() const
{
    // This is the value stored in m_missing; a change to the server, port or database name makes
    // the two differ.
    return edtServer->text().trimmed() + u'\n' + edtPort->text().trimmed() + u'\n' + edtDatabase->text().trimmed();
}

bool TfrmSettingDB::mayRestore() const
{
    // Example: after a test hits 1049 on server A, port 3306, database X, a non-administrator may
    // restore while the edits still read A, 3306, X; any change returns false.
    return CurrentUser.iduser == 1 || (!m_missing.isEmpty() && m_missing == target());
}

int TfrmSettingDB::port() const
{
    bool ok = false;
    // Throws rather than falling back to a default, so a bad port surfaces as an EArError in the
    // calling handler. Example: "70000" parses but exceeds 65535; an empty text fails toInt.
    const int value = edtPort->text().trimmed().toInt(&ok);
    if (!ok || value < 0 || value > 65535)
        throw EArError(QStringLiteral("Port harus berupa angka 0 sampai 65535"));
    return value;
}

bool TfrmSettingDB::connectWith(const QString &database)
{
    // Without ArDB this returns false, and the handlers treat that like a failed connection with
    // no error text.
    if (!ArDB)
        return false;
    return ArDB->ConnectTo(edtServer->text().trimmed(), port(), edtUsername->text(), edtPassword->text(), database);
}

void TfrmSettingDB::btnTestKoneksiClick()
{
    HandlerEnd end(this);
    btnTestKoneksi->setEnabled(false);
    const int line = AddStatus(kConnecting);
    btnBackupData->setEnabled(false);
    enableRestore(false);
    // Clears m_missing and turns backup and restore off first, so only the outcome of this attempt
    // decides them.
    m_missing.clear();
    try {
        if (connectWith(edtDatabase->text().trimmed())) {
            AddStatus(kConnected, line);
            btnOK->setEnabled(true);
            btnBackupData->setEnabled(true);
            // After a successful connection, restore is offered only to iduser 1.
            enableRestore(CurrentUser.iduser == 1);
        } else {
            // A false return adds no status text, so the pending line stays at kConnecting.
            btnFillMasterData->setEnabled(false);
        }
    } catch (const EArError &e) {
        ShowConnectError(e);
    }
    btnTestKoneksi->setEnabled(true);
    focusNextStep();
}

void TfrmSettingDB::focusNextStep()
{
    // The keyboard goes on where the user is to go next.
    for (QPushButton *next : {btnBuatDB, btnOK, btnTestKoneksi}) {
        if (next->isEnabled()) {
            next->setFocus();
            return;
        }
    }
}

void TfrmSettingDB::btnOKClick()
{
    // These flags carry the outcome out of the inner block, so HandlerEnd restores the cursor and
    // adds its blank line before the message box and accept.
    bool saved = false;
    bool failed = false;
    {
        HandlerEnd end(this);
        btnOK->setEnabled(false);
        const int line = AddStatus(kConnecting);
        try {
            if (connectWith(edtDatabase->text().trimmed())) {
                AddStatus(kConnected, line);
                // The upgrade comes before saving, so an upgrade that throws stops before anything
                // is written.
                UpgradeDatabase(ArDB->FDBCon->database());
                ArDB->SaveConnection(QString(), QStringLiteral("database"));
                SetDefaultHakAkses(1, ArDB->FDBCon);
                saveBackupFolder();
                AddStatus(QStringLiteral("Setting disimpan"));
                saved = true;
            }
        } catch (const EArError &e) {
            ShowConnectError(e);
            failed = true;
        }
    }
    if (saved) {
        ShowInfo(QStringLiteral("Setting disimpan"));
        accept();
    } else if (!failed) {
        btnOK->setEnabled(true);
    }
}

void TfrmSettingDB::saveBackupFolder()
{
    TArIniFile ini(ArDB->SettingsFile());
    // Only the backup folder is written here; the connection values were saved by SaveConnection
    // just before.
    ini.writeString(QStringLiteral("backup"), QStringLiteral("directory"), edtDirBackup->text());
    ini.save();
}

void TfrmSettingDB::btnBuatDBClick()
{
    HandlerEnd end(this);
    btnBuatDB->setEnabled(false);
    btnOK->setEnabled(false);
    const int line = AddStatus(kConnecting);
    // Connects without a database name, creates this database with status and progress callbacks,
    // then points the connection at it and records it in m_created.
    const QString name = edtDatabase->text().trimmed();
    try {
        // No default database: a user allowed only on the new database may
        // still create it.
        if (!connectWith(QString()))
            return;
        AddStatus(kConnected, line);
        // Made only after the connection succeeds, so a failed connection shows no progress
        // dialog; on an error it is destroyed before ShowConnectError runs.
        CreationProgress progress(this);
        CreateRetailDatabase(
            ArDB->FDBCon->database(), name, [this](const QString &text, int l) { return AddStatus(text, l); },
            TDatabaseScripts::BuiltIn(), [&progress](int step) { progress.show(step); });
        ArDB->FDBCon->setDatabaseName(name);
        // Joined with "|" and the parsed port, the same shape btnFillMasterDataClick builds for
        // its comparison.
        m_created = edtServer->text().trimmed() + u'|' + QString::number(port()) + u'|' + name;
        btnOK->setEnabled(true);
        btnFillMasterData->setEnabled(true);
    } catch (const EArError &e) {
        ShowConnectError(e);
    }
    focusNextStep();
}

void TfrmSettingDB::btnFillMasterDataClick()
{
    const QString name = edtDatabase->text().trimmed();
    // Uses the port text as typed, while m_created holds the parsed number, so a port typed as
    // "03306" does not match 3306 and the confirmation is shown.
    const QString target = edtServer->text().trimmed() + u'|' + edtPort->text().trimmed() + u'|' + name;
    // Only the database made here is emptied without asking.
    if (target != m_created
        && !ShowConfirm(QStringLiteral("Semua data di database \"%1\" akan dihapus dan diganti data contoh.\r\n"
                                       "Anda yakin melanjutkan proses?").arg(name)))
        return;
    HandlerEnd end(this);
    const int line = AddStatus(QStringLiteral("Mencoba terkoneksi dengan database..."));
    try {
        // A false return ends the handler with no message; HandlerEnd still adds the blank line.
        if (!connectWith(name))
            return;
        AddStatus(kConnected, line);
        FillSampleMasterData(ArDB->FDBCon->database(),
                             [this](const QString &text, int l) { return AddStatus(text, l); });
    } catch (const EArError &e) {
        ShowConnectError(e);
    }
}

// ---- backup and restore ------------------------------------------------------

void TfrmSettingDB::btnBackupDataClick()
{
    // Returns before HandlerEnd and BusyDialog exist, so nothing changes on screen without an open
    // connection.
    if (!ArDB || !ArDB->Connected())
        return;
    HandlerEnd end(this, false);
    BusyDialog busy(m_busy, {btnBackupData, pnlData, pnlButton});
    const int line = AddStatus(QStringLiteral("Mencoba proses backup database...."));
    try {
        const QString folder = edtDirBackup->text().trimmed();
        // Checked before the tool runs, so a missing folder fails with its own message through the
        // catch below.
        if (!QFileInfo(folder).isDir())
            throw EArError(QStringLiteral("Folder backup \"%1\" tidak ditemukan").arg(folder));
        const int p = port();
        const QString target = BackupFileName(folder, edtServer->text().trimmed(), p, edtDatabase->text().trimmed(),
                                              QDateTime::currentDateTime());
        ArDB->BackupDatabase(target, edtServer->text().trimmed(), true, p, edtDatabase->text().trimmed(),
                             edtPassword->text(), edtUsername->text());
        AddStatus(kSelesai, line);
    } catch (const EArError &e) {
        AddStatus(QStringLiteral("Gagal"), line);
        AddStatus(QStringLiteral("Pesan kesalahan : ") + e.message());
        // Rethrown after the status lines; BusyDialog and HandlerEnd unwind first and re-enable
        // the dialog.
        throw;
    }
}

int TfrmSettingDB::restoreFromFile(const std::function<void(const QString &staging)> &prepare)
{
    // Order: permission, confirmation, file choice, then RestoreDatabase with prepare. The two
    // user cancels return -1; success returns the line that received kSelesai.
    if (!mayRestore()) {
        // The buttons go off so a stale enabled state is not offered again.
        enableRestore(false);
        throw EArError(QStringLiteral("Restore hanya bisa ke database yang tidak ditemukan saat Test Koneksi.\r\n"
                                      "Restore ke database yang sudah ada hanya bisa oleh Administrator yang sudah login."));
    }
    if (!ShowConfirm(QStringLiteral("Proses ini akan mengganti isi database dengan isi file backup.\r\n"
                                    "Data yang sudah ditimpa tidak dapat dikembalikan\r\n"
                                    "Sebaiknya lakukan proses backup terlebih dahulu\r\n"
                                    "Anda yakin melanjutkan proses?")))
        return -1;
    const QString file = ChooseBackupFile ? ChooseBackupFile(edtDirBackup->text().trimmed()) : QString();
    if (file.isEmpty())
        return -1;
    const int line = AddStatus(QStringLiteral("Mencoba proses restore database...."));
    const QString database = edtDatabase->text().trimmed();
    try {
        // A false return means the file's extension was not accepted; turning it into an EArError
        // sends it down the same failure path.
        if (!ArDB->RestoreDatabase(file, edtServer->text().trimmed(), port(), database, edtPassword->text(),
                                   edtUsername->text(), prepare))
            throw EArError(QStringLiteral("File backup harus berekstensi .qxb atau .sql"));
    } catch (const EArError &e) {
        // With a prepare step, connectAndUpgrade may have moved the connection to the staging
        // copy, so it goes back to the database before the failure is reported.
        if (prepare)
            reconnectQuietly(database);
        AddStatus(QStringLiteral("Gagal"), line);
        AddStatus(QStringLiteral("Pesan kesalahan : ") + e.message());
        throw;
    }
    AddStatus(kSelesai, line);
    return line;
}

void TfrmSettingDB::connectAndUpgrade(const QString &database)
{
    // Called inside prepare with the staging name; "Restructure table" is shown before the upgrade
    // starts.
    ArDB->ConnectTo(edtServer->text().trimmed(), port(), edtUsername->text(), edtPassword->text(), database);
    AddStatus(QStringLiteral("Restructure table"));
    UpgradeDatabase(ArDB->FDBCon->database());
}

// After a partial restore the retail connection goes back to the database,
// whatever happened to the staging copy it worked on.
void TfrmSettingDB::reconnectQuietly(const QString &database)
{
    // Every EArError is swallowed: this runs on failure paths and after success, and a failed
    // reconnect must not replace the restore's own outcome.
    try {
        ArDB->ConnectTo(edtServer->text().trimmed(), port(), edtUsername->text(), edtPassword->text(), database);
    } catch (const EArError &) {
    }
}

void TfrmSettingDB::btnRestoreDataClick()
{
    if (!ArDB)
        return;
    HandlerEnd end(this, false);
    BusyDialog busy(m_busy, {btnRestoreData, pnlData, pnlButton});
    // No prepare step: the file replaces the database as it is, and the connection is not moved
    // afterwards.
    restoreFromFile();
}

// The partial restores empty the transactions in the staging copy, so the
// database is replaced only by the finished result.
void TfrmSettingDB::btnRestoreDataBarangClick()
{
    if (!ArDB)
        return;
    HandlerEnd end(this, false);
    BusyDialog busy(m_busy, {btnRestoreDataBarang, pnlData, pnlButton});
    // Runs on the staging copy during RestoreDatabase: connect and upgrade first, then
    // KosongkanTransaksi on that same connection.
    const int restored = restoreFromFile([this](const QString &staging) {
        connectAndUpgrade(staging);
        const int line = AddStatus(QStringLiteral("Membersihkan transaksi"));
        KosongkanTransaksi(ArDB->FDBCon);
        AddStatus(kSelesai, line);
    });
    // Only after a finished restore: a cancel (-1) never moved the connection, and the failure
    // path reconnects inside restoreFromFile.
    if (restored >= 0)
        reconnectQuietly(edtDatabase->text().trimmed());
}

void TfrmSettingDB::btnRestoreDataPembelianClick()
{
    if (!ArDB)
        return;
    HandlerEnd end(this, false);
    BusyDialog busy(m_busy, {btnRestoreDataPembelian, pnlData, pnlButton});
    const int restored = restoreFromFile([this](const QString &staging) {
        connectAndUpgrade(staging);
        const int line = AddStatus(QStringLiteral("Membersihkan transaksi penjualan dan retur jual...."));
        try {
            // KosongkanPenjualan throws on its first failing statement; the catch only marks the
            // line, and the rethrow reaches restoreFromFile, which reconnects and reports the
            // message.
            KosongkanPenjualan(ArDB->FDBCon);
        } catch (const EArError &) {
            AddStatus(QStringLiteral("Gagal"), line);
            throw;
        }
        AddStatus(kSelesai, line);
    });
    // Returns the connection from the staging copy to the restored database, as in
    // btnRestoreDataBarangClick.
    if (restored >= 0)
        reconnectQuietly(edtDatabase->text().trimmed());
}

// ---- closing -------------------------------------------------------------------

void TfrmSettingDB::reject()
{
    // A running tool's work must not lose its dialog.
    if (m_busy)
        return;
    TfrmDialog::reject();
}

void TfrmSettingDB::closeEvent(QCloseEvent *event)
{
    // The tool's wait processes events, so the close button can arrive while m_busy is set;
    // ignoring the event keeps the window open, as reject does for Escape.
    if (m_busy) {
        event->ignore();
        return;
    }
    TfrmDialog::closeEvent(event);
}

bool ShowSettingDB()
{
    // A stack object run with exec, so every handler has finished before this returns.
    TfrmSettingDB dialog(QApplication::activeWindow());
    // With no ArDB, the fields load from a null connection.
    dialog.LoadFromConnection(ArDB ? ArDB->FDBCon : nullptr);
    return dialog.exec() == QDialog::Accepted;
}

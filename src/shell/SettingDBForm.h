#pragma once

#include "DialogForm.h"

#include <QStringList>

#include <exception>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class TArConnection;

// "Setting Database": points the workstation at the retail database. Every
// connection attempt uses the program's retail connection itself, which stays
// on the values tried; only "Simpan" writes them to setting.ini. The same
// dialog creates a missing database and runs backups and restores.
class TfrmSettingDB : public TfrmDialog
{
    Q_OBJECT

public:
    explicit TfrmSettingDB(QWidget *parent = nullptr);

    // Asks for the file to restore, starting in the folder; empty when
    // cancelled. A file dialog unless replaced.
    std::function<QString(const QString &folder)> ChooseBackupFile;

    // Fills the fields from the connection and applies the default-server rule.
    void LoadFromConnection(const TArConnection *connection);

    // With line -1 adds the text as a new status line and returns its index;
    // otherwise appends a blank and the text to that line.
    int AddStatus(const QString &text, int line = -1);
    const QStringList &StatusLines() const { return m_status; }

    // Disables what a failed connection makes useless and adds the status
    // line for the error.
    void ShowConnectError(const std::exception &error);

    void chkServerDefaultClick();
    void btnTestKoneksiClick();
    void btnOKClick();
    void btnBuatDBClick();
    void btnFillMasterDataClick();
    void btnBackupDataClick();
    void btnRestoreDataClick();
    void btnRestoreDataBarangClick();
    void btnRestoreDataPembelianClick();

    // True while a backup or restore tool runs.
    bool isBusy() const { return m_busy; }

protected:
    void reject() override;
    void closeEvent(QCloseEvent *event) override;

private:
    friend class TestRestore;
    friend class TestSettingDB;
    friend class TestStartup;

    QGroupBox *pnlSetDB;
    QLineEdit *edtServer;
    QLineEdit *edtDatabase;
    QLineEdit *edtPort;
    QLineEdit *edtUsername;
    QLineEdit *edtPassword;
    QCheckBox *chkServerDefault;
    QPushButton *btnTestKoneksi;
    QPushButton *btnBuatDB;
    QPushButton *btnFillMasterData;
    QPlainTextEdit *mmoKeterangan;
    QPlainTextEdit *mmoStatus;
    QLineEdit *edtDirBackup;
    QPushButton *btnBackupData;
    QPushButton *btnRestoreData;
    QPushButton *btnRestoreDataBarang;
    QPushButton *btnRestoreDataPembelian;

    int port() const;
    bool connectWith(const QString &database);
    void enableRestore(bool enable);
    // Server, port and database name as the edits hold them.
    QString target() const;
    // The logged-in administrator restores anywhere; anyone else only into
    // the database that the last attempt found missing.
    bool mayRestore() const;
    // Steps 1 to 4 of every restore, `prepare` working on the staging copy
    // before it replaces the database; the status line, or -1 when the user
    // stopped.
    int restoreFromFile(const std::function<void(const QString &staging)> &prepare = {});
    // Connects the retail connection to the database and brings it up to date.
    void connectAndUpgrade(const QString &database);
    void reconnectQuietly(const QString &database);
    void saveBackupFolder();
    void focusNextStep();

    QStringList m_status;
    bool m_busy = false;
    // The database that "Buat Database" made: server, port and name.
    QString m_created;
    // The database the last connection attempt found missing (error 1049):
    // server, port and name; empty otherwise.
    QString m_missing;
};

// Shows the dialog on the retail connection's values; true when it was
// closed by a successful "Simpan".
bool ShowSettingDB();

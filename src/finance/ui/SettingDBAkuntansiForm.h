#pragma once

#include "DialogForm.h"

#include <QStringList>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class TArConnection;

// "Database Akuntansi": points the workstation at the accounting database.
// Every attempt uses the accounting connection itself; only "Simpan" writes
// the values to the section databaseakuntansi of setting.ini, and only after
// a test connected.
class TfrmSettingDBAkuntansi : public TfrmDialog
{
    Q_OBJECT

public:
    explicit TfrmSettingDBAkuntansi(QWidget *parent = nullptr);

    // Fills the edits from the connection and applies the bundled-server rule.
    void LoadFromConnection(const TArConnection *connection);
    const QStringList &StatusLines() const { return m_status; }

    void chkServerDefaultClick();
    void btnTestKoneksiClick();
    void btnOKClick();

private:
    friend class TestFinanceWindows;

    QLineEdit *edtServer;
    QLineEdit *edtDatabase;
    QLineEdit *edtPort;
    QLineEdit *edtUsername;
    QLineEdit *edtPassword;
    QCheckBox *chkServerDefault;
    QPushButton *btnTestKoneksi;
    QPlainTextEdit *mmoStatus;
    QStringList m_status;

    // With line -1 a new status line, else text appended to that line.
    int addStatus(const QString &text, int line = -1);
    // Connects with the edits' values; the status lines of the outcome.
    bool coba();
};

// Shows the dialog on the accounting connection's saved values; true when
// it closed after a successful "Simpan".
bool ShowSettingDBAkuntansi();

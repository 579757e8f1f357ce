/*
 * Edits the accounting database's server, database, port, user and password, tests a connection
 * with them on ArDB's accounting connection FAkCon, and saves them under the databaseakuntansi
 * section. OK stays disabled until a test connects, and it goes off again on any typed edit or
 * click on the default-server box. btnOKClick tests once more before saving. Status text is kept
 * as lines in m_status and rewritten whole into the read-only memo after each change.
 * ShowSettingDBAkuntansi loads the saved values into FAkCon, fills the edits from it and runs the
 * dialog modally.
 */
#include "SettingDBAkuntansiForm.h"

#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBError.h"
#include "ArFunctions.h"
#include "ArForms.h"
#include "ArGuard.h"
#include "ArPasswordChar.h"
#include "ArServerFields.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

// Loading in ShowSettingDBAkuntansi and saving in btnOKClick both use this section name, so they
// read and write the same place.
const QString kSection = QStringLiteral("databaseakuntansi");

QLineEdit *edit(const QString &name, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

} // namespace

TfrmSettingDBAkuntansi::TfrmSettingDBAkuntansi(QWidget *parent)
    : TfrmDialog(parent)
    , edtServer(edit(QStringLiteral("edtServer"), pnlData))
    , edtDatabase(edit(QStringLiteral("edtDatabase"), pnlData))
    , edtPort(edit(QStringLiteral("edtPort"), pnlData))
    , edtUsername(edit(QStringLiteral("edtUsername"), pnlData))
    , edtPassword(edit(QStringLiteral("edtPassword"), pnlData))
    , chkServerDefault(new QCheckBox(QStringLiteral("Menggunakan server bawaan dari aplikasi (Direkomendasikan)"),
                                     pnlData))
    , btnTestKoneksi(new QPushButton(QStringLiteral("Test Koneksi"), pnlData))
    , mmoStatus(new QPlainTextEdit(pnlData))
{
    setObjectName(QStringLiteral("frmSettingDBAkuntansi"));
    setWindowTitle(QStringLiteral("Database Akuntansi"));
    chkServerDefault->setObjectName(QStringLiteral("chkServerDefault"));
    btnTestKoneksi->setObjectName(QStringLiteral("btnTestKoneksi"));
    // Not auto-default, so focusing the test button does not give it the Enter key's
    // default-button role.
    btnTestKoneksi->setAutoDefault(false);
    mmoStatus->setObjectName(QStringLiteral("mmoStatus"));
    mmoStatus->setReadOnly(true);
    mmoStatus->setFocusPolicy(Qt::NoFocus);
    btnOK->setText(QStringLiteral("Simpan"));
    btnBatal->setText(QStringLiteral("Batal"));
    // Takes at most five digits; an empty port passes and reaches ConnectTo as 0 through toInt.
    edtPort->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), edtPort));
    // Both the username and the password show '#' in place of their characters.
    SetPasswordChar(edtUsername, u'#');
    SetPasswordChar(edtPassword, u'#');

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("Nama Server"), edtServer);
    fields->addRow(QStringLiteral("Nama Database"), edtDatabase);
    fields->addRow(QStringLiteral("Port"), edtPort);
    fields->addRow(QStringLiteral("Username"), edtUsername);
    fields->addRow(QStringLiteral("Password"), edtPassword);
    auto *grpStatus = new QGroupBox(QStringLiteral("Status "), pnlData);
    (new QVBoxLayout(grpStatus))->addWidget(mmoStatus);
    auto *layout = new QVBoxLayout(pnlData);
    layout->addLayout(fields);
    layout->addWidget(chkServerDefault);
    layout->addWidget(btnTestKoneksi, 0, Qt::AlignLeft);
    layout->addWidget(grpStatus, 1);
    resize(520, 440);
    // Disabled at start: saving needs a test that connected.
    btnOK->setEnabled(false);

    setTabOrder(edtServer, edtDatabase);
    setTabOrder(edtDatabase, edtPort);
    setTabOrder(edtPort, edtUsername);
    setTabOrder(edtUsername, edtPassword);
    setTabOrder(edtPassword, chkServerDefault);
    setTabOrder(chkServerDefault, btnTestKoneksi);
    edtServer->setFocus();

    // Only user clicks emit clicked; LoadFromConnection calls the handler itself after filling the
    // edits.
    connect(chkServerDefault, &QCheckBox::clicked, this, [this] { chkServerDefaultClick(); });
    ConnectGuarded(btnTestKoneksi, &QPushButton::clicked, this, [this] { btnTestKoneksiClick(); });
    ConnectGuarded(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    // Other values need a new test before they can be saved.
    for (QLineEdit *e : {edtServer, edtDatabase, edtPort, edtUsername, edtPassword})
        connect(e, &QLineEdit::textEdited, this, [this] { btnOK->setEnabled(false); });
}

void TfrmSettingDBAkuntansi::LoadFromConnection(const TArConnection *c)
{
    TServerFields{edtServer, edtDatabase, edtPort, edtUsername, edtPassword, chkServerDefault}
        .load(c, QStringLiteral("qx_akuntansi_v3"));
    // Applies the default-server rule to the loaded values, which also disables OK.
    chkServerDefaultClick();
}

void TfrmSettingDBAkuntansi::chkServerDefaultClick()
{
    TServerFields{edtServer, edtDatabase, edtPort, edtUsername, edtPassword, chkServerDefault}.applyDefault();
    btnOK->setEnabled(false);
}

// A line outside the list, including -1, starts a new line; a valid index extends that line.
// Example: on an empty list, addStatus("Mencoba...") returns 0, and addStatus(" Database
// terhubung.", 0) then makes it one line. The whole memo text is reset on every call.
int TfrmSettingDBAkuntansi::addStatus(const QString &text, int line)
{
    if (line < 0 || line >= m_status.size()) {
        m_status.append(text);
        line = int(m_status.size()) - 1;
    } else {
        m_status[line] += text;
    }
    mmoStatus->setPlainText(m_status.join(u'\n'));
    return line;
}

bool TfrmSettingDBAkuntansi::coba()
{
    // Wait cursor for the blocking attempt; it is restored after the try block, both on success
    // and after a caught error.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int line = addStatus(QStringLiteral("Mencoba terkoneksi dengan database...."));
    bool ok = false;
    try {
        ArDB->ConnectTo(edtServer->text().trimmed(), edtPort->text().trimmed().toInt(), edtUsername->text(),
                        edtPassword->text(), edtDatabase->text().trimmed(), ArDB->FAkCon);
        // Success is judged by isConnected after the call. On success the text is appended to the
        // attempt's own status line.
        ok = ArDB->FAkCon->isConnected();
        if (ok)
            addStatus(QStringLiteral(" Database terhubung."), line);
    } catch (const EArError &e) {
        const auto *db = dynamic_cast<const EDatabaseError *>(&e);
        // Only database errors carry a code; any other EArError counts as 0 and gets the general
        // message showing "Kode : 0".
        const int code = db ? db->code() : 0;
        if (code == 18)
            addStatus(QStringLiteral("Tidak dapat terkonesi dengan database"));
        else if (code == 1049)
            addStatus(QStringLiteral("Server terhubung tetapi database tidak ditemukan"));
        else if (code == 2003 || EDatabaseError::IsNoServerCode(code))
            addStatus(QStringLiteral("Tidak dapat terkoneksi ke server"));
        else
            addStatus(QStringLiteral("Terjadi kesalahan \nPesan : ") + e.message() + QStringLiteral("\nKode : ")
                      + QString::number(code));
    }
    QApplication::restoreOverrideCursor();
    return ok;
}

void TfrmSettingDBAkuntansi::btnTestKoneksiClick()
{
    // The button is disabled while the attempt runs, then OK takes the test's outcome.
    btnTestKoneksi->setEnabled(false);
    const bool ok = coba();
    btnOK->setEnabled(ok);
    btnTestKoneksi->setEnabled(true);
    // An empty line separates this attempt from the next.
    addStatus(QString());
    (ok ? static_cast<QWidget *>(btnOK) : btnTestKoneksi)->setFocus();
}

void TfrmSettingDBAkuntansi::btnOKClick()
{
    // Returns at once unless a passed test has enabled OK.
    if (!btnOK->isEnabled())
        return;
    // Tests again right before saving; a failure disables OK and saves nothing.
    if (!coba()) {
        btnOK->setEnabled(false);
        addStatus(QString());
        return;
    }
    // Saves FAkCon's values, the ones coba just connected with, under kSection.
    ArDB->SaveConnection(QString(), kSection, ArDB->FAkCon);
    addStatus(QStringLiteral("Setting disimpan"));
    ShowInfo(QStringLiteral("Setting disimpan"));
    accept();
}

bool ShowSettingDBAkuntansi()
{
    // Without ArDB there is no connection to edit, so there is no dialog and the result is false.
    if (!ArDB)
        return false;
    TfrmSettingDBAkuntansi dialog(QApplication::activeWindow());
    // Order matters: the saved section is read into FAkCon first, then copied into the edits.
    ArDB->LoadConnection(kSection, ArDB->FAkCon);
    dialog.LoadFromConnection(ArDB->FAkCon);
    // True when the dialog was accepted, which btnOKClick does only after saving.
    return ExecModal(&dialog) == QDialog::Accepted;
}

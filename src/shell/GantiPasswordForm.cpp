/*
 * Changes the logged-in user's password. SimpanPassword writes the server's md5 digest and updates
 * CurrentUser; the dialog checks the old and the repeated new password before calling it.
 */
#include "GantiPasswordForm.h"

#include "ArSqlText.h"

#include "ArConnection.h"
#include "ArDB.h"
#include "ArErrors.h"
#include "ArFunctions.h"
#include "ArGuard.h"
#include "ArPasswordChar.h"
#include "TypeUnit.h"

#include <QApplication>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

void SimpanPassword(const QString &password, TArConnection *connection)
{
    TArConnection *c = ResolveConnection(connection);
    // With no connection the call returns without change and without error.
    if (!c)
        return;
    const int rows = c->exec(SqlFormat(" update `user` set pwd=md5(%1)  where iduser = %2",
                                       {SqlStr(password), SqlInt(CurrentUser.iduser)}));
    // No row updated means the user's row was not found; CurrentUser then keeps its old password.
    if (rows == 0)
        throw EArError(QStringLiteral("Data pengguna tidak ditemukan, password tidak diganti"));
    // This kept password is what btnOKClick compares the old password against the next time.
    CurrentUser.password = password;
}

TfrmGantiPassword::TfrmGantiPassword(QWidget *parent)
    : TfrmDialog(parent)
    , edtPwdLama(new QLineEdit(pnlData))
    , edtPwdBaru(new QLineEdit(pnlData))
    , edtRePwd(new QLineEdit(pnlData))
{
    setObjectName(QStringLiteral("frmGantiPassword"));
    setWindowTitle(QStringLiteral("Ganti Password"));
    edtPwdLama->setObjectName(QStringLiteral("edtPwdLama"));
    edtPwdBaru->setObjectName(QStringLiteral("edtPwdBaru"));
    edtRePwd->setObjectName(QStringLiteral("edtRePwd"));
    SetPasswordChar(edtPwdLama, u'#');
    SetPasswordChar(edtPwdBaru, u'?');
    SetPasswordChar(edtRePwd, u'?');
    auto *form = new QFormLayout(pnlData);
    form->addRow(QStringLiteral("Password Lama"), edtPwdLama);
    form->addRow(QStringLiteral("Password Baru"), edtPwdBaru);
    form->addRow(QStringLiteral("Ulangi password baru"), edtRePwd);
    resize(380, 170);
    edtPwdLama->setFocus();
    ConnectGuarded(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
}

void TfrmGantiPassword::btnOKClick()
{
    // The old password is checked against the one kept in memory since login or the last change,
    // not against the database.
    if (edtPwdLama->text() != CurrentUser.password) {
        edtPwdLama->setFocus();
        ShowWarning(QStringLiteral("Password lama salah"), true);
    }
    if (edtPwdBaru->text() != edtRePwd->text()) {
        // Focus goes to the field to retype before the warning is shown.
        edtPwdBaru->setFocus();
        ShowWarning(QStringLiteral("Password baru tidak sama"), true);
    }
    // A database error leaves the dialog open; the guard shows it.
    SimpanPassword(edtPwdBaru->text());
    ShowInfo(QStringLiteral("Password berhasil diganti"));
    accept();
}

bool ShowGantiPassword()
{
    TfrmGantiPassword dialog(QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted;
}

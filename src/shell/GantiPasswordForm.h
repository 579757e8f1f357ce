#pragma once

#include "DialogForm.h"

class QLineEdit;
class TArConnection;

// Stores the digest of a new password for the logged-in user and keeps the
// new password in CurrentUser. Throws EDatabaseError, and EArError when the
// user's row is gone.
void SimpanPassword(const QString &password, TArConnection *connection = nullptr);

// The password change of the logged-in user.
class TfrmGantiPassword : public TfrmDialog
{
    Q_OBJECT

public:
    explicit TfrmGantiPassword(QWidget *parent = nullptr);

private:
    friend class TestLogin;

    QLineEdit *edtPwdLama;
    QLineEdit *edtPwdBaru;
    QLineEdit *edtRePwd;

    void btnOKClick();
};

// Shows the dialog modally; true when the password was changed.
bool ShowGantiPassword();

#pragma once

#include "DialogForm.h"

class QLabel;
class QLineEdit;
class TArConnection;
struct TUser;

// Logs the user in: reads the active user with that name (any letter case)
// whose stored digest equals the server's md5() of the password, and the
// rights of the user's level. Fills `user` and returns true; returns false
// and leaves `user` alone when there is no such user. Throws EDatabaseError.
bool LoginUser(const QString &uname, const QString &password, TUser &user, TArConnection *connection = nullptr);

// The login dialog. OK logs in into CurrentUser and closes; a failed login
// says "Username atau password login salah" and keeps the dialog open.
class TfrmLogin : public TfrmDialog
{
    Q_OBJECT

public:
    explicit TfrmLogin(QWidget *parent = nullptr);

private:
    friend class TestLogin;

    QLabel *imgLogin;
    QLineEdit *edtUsername;
    QLineEdit *edtPassword;

    void btnOKClick();
};

// Shows the login dialog modally; true when a user logged in.
bool ShowLogin();

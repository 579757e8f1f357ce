/*
 * Logs a user in by name and password and builds the user's rights per menu from the level's
 * rights rows. It also offers the modal login dialog that fills CurrentUser; ShowLogin lets only
 * one such dialog exist at a time.
 */
#include "LoginForm.h"

#include "ArSqlText.h"

#include "ArConnection.h"
#include "ArDB.h"
#include "ArFunctions.h"
#include "ArGuard.h"
#include "ArPasswordChar.h"
#include "TypeUnit.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStyle>

bool LoginUser(const QString &uname, const QString &password, TUser &user, TArConnection *connection)
{
    TArConnection *c = ResolveConnection(connection);
    if (!c)
        return false;
    // Ordered by menu, so that a row past the last menu ends only rows that
    // come after every real one.
    const QString sql = SqlFormat(" select u.*, h.* from user u "
                                  " left join user_hakakses h on h.idlevel=u.idlevel "
                                  " where u.aktif =1 "
                                  "      and u.uname = %1"
                                  "     and u.pwd=md5(%2)"
                                  " order by h.idmenu",
                                  {SqlStr(uname), SqlStr(password)}).text();
    // The join gives one row per rights row of the level, each repeating the user's columns; a
    // level without rights gives one row with Null rights columns.
    QSqlQuery q = c->query(sql);
    // No row means a wrong name or password, or an inactive user; the query is finished and false
    // returned.
    if (!q.next()) {
        c->finish(q, sql);
        return false;
    }
    // The user's fields are read from the first row only.
    const QSqlRecord record = q.record();
    const auto column = [&](const char *name) { return record.indexOf(QLatin1String(name)); };
    const int iduser = q.value(column("iduser")).toInt();
    const int idlevel = q.value(column("idlevel")).toInt();
    const int idkaryawan = q.value(column("idkaryawan")).toInt();
    const QString name = q.value(column("uname")).toString();
    const QString nama = q.value(column("nama")).toString();
    const int menuColumn = column("idmenu");
    std::array<int, 5> rightColumns{};
    // A right column missing from the result gets index -1 and is skipped below.
    for (std::size_t i = 0; i < HakActions.size(); ++i)
        rightColumns[i] = record.indexOf(HakActionColumn(HakActions[i]));

    THakAkses hak;
    ClearHakAkses(hak);
    // A do-while, since the first row was already fetched above.
    do {
        const QVariant menu = q.value(menuColumn);
        if (menu.isNull())
            continue;   // a level without rights rows
        const int m = menu.toInt();
        if (m > MenuCount)
            break;
        if (m < 1)
            continue;
        for (std::size_t i = 0; i < HakActions.size(); ++i) {
            // Menu m lands in slot m-1: a row for menu 15 with one right column at 1 sets that bit
            // in hak[14].
            if (rightColumns[i] >= 0 && q.value(rightColumns[i]).toInt() == 1)
                hak[m - 1] |= HakActions[i];
        }
    } while (q.next());
    c->finish(q, sql);
    SetUser(iduser, idlevel, idkaryawan, user, hak, nama, password, name);
    return true;
}

TfrmLogin::TfrmLogin(QWidget *parent)
    : TfrmDialog(parent)
    , imgLogin(new QLabel(pnlData))
    , edtUsername(new QLineEdit(pnlData))
    , edtPassword(new QLineEdit(pnlData))
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Login"));
    // No title-bar buttons: the dialog ends through its own buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    edtUsername->setObjectName(QStringLiteral("edtUsername"));
    edtPassword->setObjectName(QStringLiteral("edtPassword"));
    imgLogin->setObjectName(QStringLiteral("imgLogin"));
    SetPasswordChar(edtPassword, u'*');
    imgLogin->setFixedSize(64, 64);
    imgLogin->setPixmap(QApplication::style()->standardIcon(QStyle::SP_DialogYesButton).pixmap(64, 64));

    auto *row = new QHBoxLayout(pnlData);
    row->addWidget(imgLogin, 0, Qt::AlignTop);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Username"), edtUsername);
    form->addRow(QStringLiteral("Password"), edtPassword);
    row->addLayout(form, 1);
    resize(360, 160);
    setTabOrder(edtUsername, edtPassword);
    setTabOrder(edtPassword, btnOK);
    setTabOrder(btnOK, btnBatal);
    edtUsername->setFocus();

    ConnectGuarded(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    // Enter in the password logs in at once.
    edtPassword->setProperty("arWantsEnter", true);
    // Enter in the password presses OK, so it takes the same guarded path as a click.
    connect(edtPassword, &QLineEdit::returnPressed, btnOK, &QPushButton::click);
}

void TfrmLogin::btnOKClick()
{
    if (!LoginUser(edtUsername->text(), edtPassword->text(), CurrentUser)) {
        // Focus returns to the username before the error shows.
        edtUsername->setFocus();
        ShowError(QStringLiteral("Username atau password login salah"), true);
    }
    accept();
}

bool ShowLogin()
{
    // One login dialog at a time.
    static QPointer<TfrmLogin> open;
    // A call while a dialog is open, also one from that dialog's own event loop, returns false.
    if (open)
        return false;
    TfrmLogin dialog(QApplication::activeWindow());
    // QPointer clears itself when the dialog is destroyed at the end of this function, so a later
    // call can open a new one.
    open = &dialog;
    return dialog.exec() == QDialog::Accepted;
}

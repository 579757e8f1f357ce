#pragma once

#include "ArFormServices.h"
#include "ArForms.h"
#include "TypeUnit.h"

#include <QDialog>
#include <QTest>

#include <functional>

// The framework checks rights through the logged-in user, as the program
// wires it; the user starts as nobody.
struct UserSession
{
    UserSession()
    {
        TFormServices services;
        services.CheckHakAkses = [](int menu, THakRights rights) { return CheckHakAkses(menu, rights); };
        services.UserName = [] { return CurrentUser.nama; };
        SetFormServices(services);
        CurrentUser = TUser();
    }
    ~UserSession()
    {
        SetFormServices({});
        SetModalRunner({});
        CurrentUser = TUser();
    }

    // Logs a user in with the rights its level holds in the database.
    static void login(int iduser, int idlevel, const QString &nama = QStringLiteral("Penguji"))
    {
        SetUser(iduser, idlevel, 0, CurrentUser, LoadHakAkses(idlevel), nama, QStringLiteral("rahasia"),
                nama.toLower());
    }
};

// Modal windows run through this instead of a nested event loop: the step
// works on the window, which then closes with its own result (rejected when
// the step leaves it open).
inline void RunModalWith(std::function<void(QDialog *)> step)
{
    SetModalRunner([step = std::move(step)](QDialog *dialog) {
        dialog->setResult(0);
        dialog->show();
        step(dialog);
        const int result = dialog->result();
        dialog->hide();
        return result;
    });
}

// A real double click: press, release, double click, release.
inline void doubleClick(QWidget *widget, QPoint pos)
{
    QTest::mousePress(widget, Qt::LeftButton, {}, pos);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, pos);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, pos);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, pos);
}

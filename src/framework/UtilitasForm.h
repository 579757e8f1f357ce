#pragma once

#include "ArAction.h"
#include "ArDB.h"
#include "ArFormServices.h"
#include "ArForms.h"
#include "HakAkses.h"
#include "TransaksiForm.h"

#include <QApplication>
#include <QDate>
#include <QVariant>

#include <functional>

// Opens a utility entry window modally: refused without the right on its
// menu entry (haTambah with a Null key, else haUbah); an open one of the
// class is closed; then it runs as every entry window does.
template <class T>
void ShowUtilitas(int menuIndex, const QVariant &key, const std::function<void()> &afterSaved)
{
    if (!FormHakAkses(menuIndex, key.isNull() ? haTambah : haUbah))
        RefuseAccess();
    CloseForms(QLatin1String(T::staticMetaObject.className()), qApp, false);
    T form(QApplication::activeWindow());
    ExecTransaksiForm(form, key, afterSaved, [&] { form._OnLoad->execute(); });
}

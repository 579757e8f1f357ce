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

// The retail connection of the stock windows.
inline TArConnection *RetailStok()
{
    return ArDB->FDBCon;
}

// Opens a utility entry window modally: refused without the right on its
// menu entry (haTambah with a Null key, else haUbah); an open one of the
// class is closed; `afterSaved` becomes its _OnAfterSaved; then _OnLoad
// (with a key) or _OnClearForm runs.
template <class T>
void ShowUtilitas(int menuIndex, const QVariant &key, const std::function<void()> &afterSaved)
{
    if (!FormHakAkses(menuIndex, key.isNull() ? haTambah : haUbah))
        RefuseAccess();
    CloseForms(QLatin1String(T::staticMetaObject.className()), qApp, false);
    T form(QApplication::activeWindow());
    if (afterSaved)
        form._OnAfterSaved->setOnExecute(afterSaved);
    form.SetKey(key);
    if (!key.isNull())
        form._OnLoad->execute();
    else
        form._OnClearForm->execute();
    CenterOnMainWindow(&form);
    ExecModal(&form);
}

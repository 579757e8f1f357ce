#pragma once

#include "ArForms.h"
#include "ArFormServices.h"
#include "ArQuery.h"
#include "TypeUnit.h"

#include <QString>
#include <QVariant>

#include <utility>

class QAbstractButton;
class QWidget;
class TfrmData;

// Runs a list window as a picker: no owner, the button panel only with the
// access right of the menu, picker mode on. "NewData" opens on a new row when
// the add right is held (focus on `newDataFocus`); any other keyword fills
// the search. The window is centred on the main window and run modally.
// Returns the chosen row's key and name fields; a null key when none.
std::pair<QVariant, QString> RunListPicker(TfrmData *form, int menu, const QString &keyword,
                                           QWidget *newDataFocus, const QString &keyField,
                                           const QString &nameField);

// A control with a button at its right, in a row of their own.
QWidget *WithButton(QWidget *control, QAbstractButton *button, QWidget *parent);

// The show routine of a list window gated by the access right of the menu:
// an open window is brought to the front and read again, otherwise a new one
// is shown.
template <class T>
void ShowGatedList(int menu)
{
    if (!CheckHakAkses(menu, haStatus))
        RefuseAccess();
    const bool open = IsFormOpen(QLatin1String(T::staticMetaObject.className()));
    T *form = ShowListForm<T>();
    if (open)
        RefreshDataset(form->qryDaftar, rmFirst);
}

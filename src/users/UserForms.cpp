/*
 * Helpers shared by the user windows. One runs a list window as a picker and reads the key and
 * name of the chosen row. The other places a control and a button side by side in their own row.
 */
#include "UserForms.h"

#include "ArAction.h"
#include "ArDataset.h"
#include "DataForm.h"

#include <QAbstractButton>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>

std::pair<QVariant, QString> RunListPicker(TfrmData *form, int menu, const QString &keyword,
                                           QWidget *newDataFocus, const QString &keyField,
                                           const QString &nameField)
{
    // The callback starts a new row through the form's insert action and then focuses newDataFocus
    // when one is given. RunListPickerForm decides whether it is called.
    const bool chosen = RunListPickerForm(form, menu, keyword, [form, newDataFocus] {
        form->_Insert->execute();
        if (newDataFocus)
            newDataFocus->setFocus();
    });
    if (!chosen)
        return {};
    // Both values come from the list query's current row, which is the row chosen when the picker
    // returned true.
    return {form->qryDaftar->value(keyField), form->qryDaftar->asString(nameField)};
}

QWidget *WithButton(QWidget *control, QAbstractButton *button, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    // Zero margins keep the row aligned with plain controls in a form. Stretch 1 gives the control
    // all the spare width.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(control, 1);
    layout->addWidget(button);
    return row;
}

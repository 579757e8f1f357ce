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
    form->SetOwner(nullptr);
    form->pnlButton->setVisible(FormHakAkses(menu, 1));
    form->SetPilihMode(true);
    if (keyword == QLatin1String("NewData")) {
        form->edtKeyword->clear();
        RefreshDataset(form->qryDaftar, rmFirst);
        if (FormHakAkses(menu, 2)) {
            form->_Insert->execute();
            if (newDataFocus)
                newDataFocus->setFocus();
        }
    } else {
        form->edtKeyword->setText(keyword);
        RefreshDataset(form->qryDaftar, rmFirst);
        form->edtKeyword->setFocus();
    }
    CenterOnMainWindow(form);
    if (ExecModal(form) != QDialog::Accepted || !form->HasRows())
        return {};
    return {form->qryDaftar->value(keyField), form->qryDaftar->asString(nameField)};
}

QWidget *WithButton(QWidget *control, QAbstractButton *button, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(control, 1);
    layout->addWidget(button);
    return row;
}

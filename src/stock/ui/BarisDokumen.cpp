/*
 * Helpers shared by the entry windows of line-based documents. They pair a read-only field with
 * its picker button, move the cursor through a line grid on Enter, and wrap TfrmTransaksi::Save.
 * The wrapper takes the document number out of the transaction, then runs the optional receipt
 * preview and the opener's after-save action.
 */
#include "BarisDokumen.h"

#include "ArAction.h"
#include "ArDB.h"
#include "ArFormServices.h"
#include "ArGuard.h"
#include "TransaksiForm.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

QHBoxLayout *FieldAndButton(QLineEdit *edit, QPushButton *button, const char *editName, const char *buttonName)
{
    edit->setObjectName(QLatin1String(editName));
    edit->setReadOnly(true);
    auto *row = new QHBoxLayout;
    row->addWidget(edit);
    // A null button leaves the field alone in the row. A given button is fixed at 28 pixels wide.
    if (button) {
        button->setObjectName(QLatin1String(buttonName));
        button->setFixedWidth(28);
        row->addWidget(button);
    }
    return row;
}

void LanjutSelBaris(QTableWidget *grid, int lines, std::initializer_list<int> urutan,
                    const std::function<void(int row)> &pick)
{
    const int row = grid->currentRow();
    if (row < 0)
        return;
    // Rows at or past `lines` are the new-line row, where Enter hands over to `pick`.
    if (row >= lines) {
        pick(row);
        return;
    }
    const int column = grid->currentColumn();
    // With urutan {1, 3, 4}: from column 3 the cursor goes to 4. From 4, the last, or from column
    // 2, which is not listed, it goes to column 1 of the next row.
    for (auto it = urutan.begin(); it != urutan.end(); ++it) {
        if (*it == column && it + 1 != urutan.end()) {
            grid->setCurrentCell(row, *(it + 1));
            return;
        }
    }
    grid->setCurrentCell(row + 1, *urutan.begin());
}

bool SimpanDokumenBaris(TfrmTransaksi *form, const QString &pesan, QCheckBox *cetak, int nota,
                        const std::function<QString()> &simpan, QString &saved)
{
    QString nomor;
    TSaveSteps steps;
    steps.Connection = RetailConnection();
    steps.After = asClear;
    steps.Message = pesan;
    if (cetak && cetak->isChecked())
        steps.Print = [&nomor, nota] { FormPrintNota(nota, nomor, srPreview); };
    if (!form->Save([&] { nomor = simpan(); }, steps))
        return false;
    saved = nomor;
    // The after-save action runs only when a handler is set. It runs after the commit, so a
    // failure in it does not undo the save.
    if (form->_OnAfterSaved->onExecute())
        RunGuarded(form, [form] { form->_OnAfterSaved->execute(); });
    return true;
}

/*
 * Builds the modal OK/Cancel dialog on top of the base window. The title panel is hidden, the base
 * lays out the data area and the button row, and the button row takes the title panel's palette.
 * Only btnBatal is connected, to reject. cancelButton and dataArea give the base the Cancel button
 * and the place for the content.
 */
#include "DialogForm.h"

#include <QFrame>
#include <QPushButton>

TfrmDialog::TfrmDialog(QWidget *parent)
    : TfrmBase(parent)
    , pnlData(new QFrame(this))
    , pnlButton(new QFrame(this))
    , btnOK(new QPushButton(QStringLiteral("OK"), pnlButton))
    , btnBatal(new QPushButton(QStringLiteral("Cancel"), pnlButton))
{
    // Fixed-size dialog frame that shows only the title and the close button.
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    pnlTitle->hide();
    pnlData->setObjectName(QStringLiteral("pnlData"));
    pnlButton->setObjectName(QStringLiteral("pnlButton"));
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnBatal->setObjectName(QStringLiteral("btnBatal"));
    layoutClientAndButtons(pnlData, pnlButton, btnOK, btnBatal);
    pnlButton->setAutoFillBackground(true);
    pnlButton->setPalette(pnlTitle->palette());
    SetGlyph(btnOK, 8);
    SetGlyph(btnBatal, 9);
    // Cancel rejects the dialog; OK is left for each dialog to connect.
    connect(btnBatal, &QPushButton::clicked, this, &QDialog::reject);
}

QAbstractButton *TfrmDialog::cancelButton() const
{
    return btnBatal;
}

QWidget *TfrmDialog::dataArea() const
{
    return pnlData;
}

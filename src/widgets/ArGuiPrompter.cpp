/*
 * Shows messages and questions as modal QMessageBox dialogs parented to the active window, with
 * Indonesian button texts; fitCaption widens each box just before exec so its title fits.
 * focusControl brings a control into view by making the stacked and tabbed pages around it current
 * before focusing it.
 */
#include "ArGuiPrompter.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>

namespace {

// A short text makes a narrow box whose title bar cuts the caption: the box
// is made wide enough for the caption beside the title bar's buttons.
void fitCaption(QMessageBox &box)
{
    // Only a QGridLayout is widened; a box with another layout stays as it is.
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid)
        return;
    // A title 100 pixels wide asks for 100 * 3 / 2 + 180 = 330 pixels, through a spacer in a new
    // row spanning every column.
    const int width = box.fontMetrics().horizontalAdvance(box.windowTitle()) * 3 / 2 + 180;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

} // namespace

bool TGuiPrompter::message(NMsgKind kind, const QString &caption, const QString &text)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(caption);
    box.setText(text);
    switch (kind) {
    case mkConfirm: {
        box.setIcon(QMessageBox::Question);
        QPushButton *yes = box.addButton(QStringLiteral("&Ya"), QMessageBox::YesRole);
        QPushButton *no = box.addButton(QStringLiteral("&Tidak"), QMessageBox::NoRole);
        box.setDefaultButton(yes);
        box.setEscapeButton(no);
        fitCaption(box);
        box.exec();
        // Esc or closing the box answers no; only the yes button returns true.
        return box.clickedButton() == yes;
    }
    case mkInfo:
        box.setIcon(QMessageBox::Information);
        break;
    case mkWarning:
        box.setIcon(QMessageBox::Warning);
        break;
    case mkError:
        box.setIcon(QMessageBox::Critical);
        break;
    }
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    fitCaption(box);
    box.exec();
    // Boxes that are not questions always return false.
    return false;
}

NChoice TGuiPrompter::choose(const QString &caption, const QString &text)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(caption);
    box.setText(text);
    box.setIcon(QMessageBox::Question);
    QPushButton *yes = box.addButton(QStringLiteral("&Ya"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(QStringLiteral("&Tidak"), QMessageBox::NoRole);
    QPushButton *cancel = box.addButton(QStringLiteral("&Batal"), QMessageBox::RejectRole);
    // A bare Enter neither saves nor discards.
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    fitCaption(box);
    box.exec();
    if (box.clickedButton() == yes)
        return chYes;
    // Anything but yes or no counts as cancel.
    return box.clickedButton() == no ? chNo : chCancel;
}

void TGuiPrompter::focusControl(QObject *control)
{
    auto *widget = qobject_cast<QWidget *>(control);
    if (!widget)
        return;
    // Walk up: each stacked page on the way becomes the current one.
    for (QWidget *child = widget, *parent = widget->parentWidget(); parent;
         child = parent, parent = parent->parentWidget()) {
        // A tab widget's pages sit in a QStackedWidget whose parent is the tab widget, so the page
        // is made current in both.
        if (auto *stack = qobject_cast<QStackedWidget *>(parent)) {
            stack->setCurrentWidget(child);
            if (auto *tabs = qobject_cast<QTabWidget *>(stack->parentWidget()))
                tabs->setCurrentWidget(child);
        }
    }
    widget->setFocus(Qt::OtherFocusReason);
}

/*
 * Edits a model cell with a combo box filled from the fixed list: createEditor builds it,
 * setEditorData selects the cell's text in it, and setModelData writes the chosen text back.
 */
#include "ArPickListDelegate.h"

#include <QComboBox>

TPickListDelegate::TPickListDelegate(const QStringList &items, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_items(items)
{
}

QWidget *TPickListDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *box = new QComboBox(parent);
    box->addItems(m_items);
    return box;
}

void TPickListDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *box = static_cast<QComboBox *>(editor);
    // findText gives -1 for a value not in the list; qMax turns that into item 0.
    box->setCurrentIndex(qMax(0, box->findText(index.data().toString())));
}

void TPickListDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    model->setData(index, static_cast<QComboBox *>(editor)->currentText());
}

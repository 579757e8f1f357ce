#pragma once

#include <QStringList>
#include <QStyledItemDelegate>

// A grid cell whose value is one of a fixed list: its editor is a drop-down
// of the list (typing its first letters chooses one), opened on the cell's
// value.
class TPickListDelegate : public QStyledItemDelegate
{
public:
    TPickListDelegate(const QStringList &items, QObject *parent);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    QStringList m_items;
};

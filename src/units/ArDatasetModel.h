#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <QStringList>

#include <functional>

class TArDataset;
class TArField;

// Grid adapter of a dataset: one row per visible row, one column per shown
// field. Follows the dataset's changes; edits made through setData() go
// through the dataset and are posted at once.
class TArDatasetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using DisplayFunction = std::function<QString(const TArField &, const QVariant &)>;

    explicit TArDatasetModel(TArDataset *dataset = nullptr, QObject *parent = nullptr);
    ~TArDatasetModel() override;

    void setDataset(TArDataset *dataset);
    TArDataset *dataset() const;
    // The fields shown, in order; empty: every visible field.
    void setColumns(const QStringList &fields);
    int fieldOfColumn(int column) const;
    int columnOfField(QStringView name) const;
    // Turns a value into the text of a cell (display formats); by default the
    // plain text of the value.
    void setDisplayFunction(DisplayFunction function);
    void setEditable(bool editable) { m_editable = editable; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Errors are shown through ShowDBError and give false.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    // A cell's post was refused (and said so) while the current event runs:
    // the row change that follows the same key or click is refused with it.
    bool postRefused() const { return m_refused; }

private:
    void mapColumns();
    bool usable() const;

    QPointer<TArDataset> m_dataset;
    QStringList m_columnNames;
    QList<int> m_columns;
    DisplayFunction m_display;
    bool m_editable = false;
    bool m_resetting = false;
    bool m_refused = false;
};

/*
 * Adapts a TArDataset to a Qt table model: each dataset signal about resets, inserted, removed or
 * changed rows is relayed as the matching model notification, rows are the dataset's visible rows,
 * and columns map through m_columns to field indexes. m_columns is rebuilt by mapColumns inside a
 * model reset whenever the dataset or the chosen names change. Between aboutToReset and resetDone,
 * usable() is false, so views read no rows. setData moves the cursor, sets the value and posts at
 * once; a refused post raises m_refused until the event loop next runs.
 */
#include "ArDatasetModel.h"

#include "ArDBError.h"
#include "ArDataset.h"
#include "ArField.h"

#include <QTimer>

TArDatasetModel::TArDatasetModel(TArDataset *dataset, QObject *parent)
    : QAbstractTableModel(parent)
{
    setDataset(dataset);
}

TArDatasetModel::~TArDatasetModel() = default;

TArDataset *TArDatasetModel::dataset() const
{
    return m_dataset.data();
}

// The whole switch runs inside one model reset, so views never pair the old columns with the new
// dataset's rows.
void TArDatasetModel::setDataset(TArDataset *dataset)
{
    beginResetModel();
    // Dropping every connection from the old dataset keeps its signals from reaching this model
    // after the switch.
    if (m_dataset)
        disconnect(m_dataset, nullptr, this, nullptr);
    m_dataset = dataset;
    if (dataset) {
        // m_resetting makes usable() false until resetDone, so rowCount and data report nothing
        // while the dataset replaces its rows.
        connect(dataset, &TArDataset::aboutToReset, this, [this] {
            m_resetting = true;
            beginResetModel();
        });
        connect(dataset, &TArDataset::resetDone, this, [this] {
            // Fields can change with a reset, so columns are remapped before views are told the
            // reset ended.
            mapColumns();
            m_resetting = false;
            endResetModel();
        });
        connect(dataset, &TArDataset::rowAboutToBeInserted, this, [this](int row) { beginInsertRows({}, row, row); });
        connect(dataset, &TArDataset::rowInserted, this, [this] { endInsertRows(); });
        connect(dataset, &TArDataset::rowAboutToBeRemoved, this, [this](int row) { beginRemoveRows({}, row, row); });
        connect(dataset, &TArDataset::rowRemoved, this, [this] { endRemoveRows(); });
        // Changes for rows the model does not report are dropped; while unusable, rowCount is 0
        // and every row is ignored.
        connect(dataset, &TArDataset::rowChanged, this, [this](int row) {
            if (row >= 0 && row < rowCount() && columnCount() > 0)
                Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
        });
        // Clearing m_columns inside a reset makes views drop the columns of a dataset that is
        // going away.
        connect(dataset, &QObject::destroyed, this, [this] {
            beginResetModel();
            m_columns.clear();
            endResetModel();
        });
    }
    mapColumns();
    endResetModel();
}

void TArDatasetModel::setColumns(const QStringList &fields)
{
    beginResetModel();
    m_columnNames = fields;
    mapColumns();
    endResetModel();
}

void TArDatasetModel::mapColumns()
{
    m_columns.clear();
    if (!m_dataset)
        return;
    // With no names chosen, each field flagged Visible becomes a column in field order, using its
    // Index as the field index.
    if (m_columnNames.isEmpty()) {
        for (const TArField &f : m_dataset->fields()) {
            if (f.Visible)
                m_columns.append(f.Index);
        }
        return;
    }
    // Names the dataset lacks are skipped, so column numbers count only the names that resolve.
    for (const QString &name : std::as_const(m_columnNames)) {
        const int i = m_dataset->fieldIndex(name);
        if (i >= 0)
            m_columns.append(i);
    }
}

bool TArDatasetModel::usable() const
{
    return m_dataset && !m_resetting && m_dataset->isActive();
}

int TArDatasetModel::fieldOfColumn(int column) const
{
    return column >= 0 && column < m_columns.size() ? m_columns[column] : -1;
}

int TArDatasetModel::columnOfField(QStringView name) const
{
    if (!m_dataset)
        return -1;
    // Gives -1 both for an unknown name and for a field that is not shown.
    return int(m_columns.indexOf(m_dataset->fieldIndex(name)));
}

void TArDatasetModel::setDisplayFunction(DisplayFunction function)
{
    m_display = std::move(function);
    // Every cell's text may change with the function, so all cells are announced, for the display
    // role only.
    if (rowCount() > 0 && columnCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::DisplayRole});
}

int TArDatasetModel::rowCount(const QModelIndex &parent) const
{
    // Zero rows while unusable keeps views from reading a closed dataset or one in the middle of a
    // reset.
    return parent.isValid() || !usable() ? 0 : m_dataset->recordCount();
}

int TArDatasetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_dataset ? 0 : int(m_columns.size());
}

QVariant TArDatasetModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || !usable())
        return {};
    const TArField &field = m_dataset->field(m_columns[index.column()]);
    switch (role) {
    case Qt::DisplayRole: {
        // index.row() is a visible row number; the value is read without moving the cursor.
        const QVariant v = m_dataset->value(index.row(), field.Index);
        return m_display ? m_display(field, v) : TArField::text(v);
    }
    case Qt::EditRole:
        return m_dataset->value(index.row(), field.Index);
    case Qt::TextAlignmentRole:
        return field.isNumeric() ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant TArDatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || !m_dataset)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Horizontal && section >= 0 && section < m_columns.size())
        return m_dataset->field(m_columns[section]).caption();
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags TArDatasetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // A cell is editable only when the model allows edits, the dataset is not read-only and the
    // field is not ReadOnly.
    if (index.isValid() && m_editable && usable() && !m_dataset->isReadOnly()
        && !m_dataset->field(m_columns[index.column()]).ReadOnly)
        f |= Qt::ItemIsEditable;
    return f;
}

bool TArDatasetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !checkIndex(index, CheckIndexOption::IndexIsValid) || !usable())
        return false;
    try {
        // setValue works on the cursor's row, so the cursor moves first; setRecNo posts any
        // pending edit of the previous row.
        if (m_dataset->recNo() != index.row())
            m_dataset->setRecNo(index.row());
        m_dataset->setValue(m_columns[index.column()], value);
        m_dataset->post();
    } catch (const std::exception &e) {
        // A failed post is a failed save, not a list to reload: the edit stays.
        ShowDBError(nullptr, e);
        // The zero-delay timer clears the flag once control returns to the event loop, so
        // postRefused() is true only for the rest of the current event.
        m_refused = true;
        QTimer::singleShot(0, this, [this] { m_refused = false; });
        return false;
    }
    return true;
}

#pragma once

#include "ArField.h"
#include "ArRawRows.h"

#include "ArSqlText.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QObject>
#include <QStringList>
#include <QVariant>

#include <concepts>
#include <functional>

class QSqlQuery;
class TArConnection;
class TArDataset;
class TDecimal;

// Runs a statement and reads its fields and rows the way a dataset holds
// them, each row with room for `spare` more values. Throws EDatabaseError.
void FetchRows(TArConnection *connection, const QString &sql, QList<TArField> &fields, QList<QVariantList> &rows,
               int spare = 0);

struct TFetchedRows
{
    QList<TArField> fields;
    QList<QVariantList> rows;
};
// Reads several statements at the same time, as FetchRows does: the first on
// the connection, each other on a connection of its own to the same database,
// opened for it and closed after, so the others see only committed data and
// no temporary tables. A statement whose connection fails runs afterwards on
// the connection. Results in the statements' order; `spare` is for the first.
// `then` runs on each result (with its index) in the thread that read it.
QList<TFetchedRows> FetchRowsAtOnce(TArConnection *connection, const QStringList &sqls, int spare = 0,
                                    const std::function<void(int, TFetchedRows &)> &then = {});

// Runs the work over 0..count in slices on a few threads when the count is
// large (one slice otherwise); the work must only read shared data and
// write its own slice.
void ForEachSlice(int count, const std::function<void(int begin, int end)> &work);

// One row of a dataset as seen by a filter.
class TArRecord
{
public:
    TArRecord(const TArDataset &dataset, int storageRow) : m_dataset(dataset), m_row(storageRow) {}
    QVariant value(int field) const;
    QVariant value(QStringView name) const;
    // The value itself, without a copy.
    const QVariant &at(int field) const;
    // The row's place among the stored rows: it holds until rows are
    // loaded, inserted or removed (filters and sorting keep it).
    int storageRow() const { return m_row; }

private:
    const TArDataset &m_dataset;
    int m_row;
};

// A position in a dataset that survives a refresh: the key of the row.
class TArBookmark
{
public:
    bool isNull() const { return m_row < 0; }

private:
    friend class TArDataset;
    QVariantList m_key;
    int m_row = -1;
};

// A fully fetched, in-memory result of a query with a cursor, the way every
// list, grid, picker and report of the program reads data.
//
// The rows are read at once (open, refresh), so lists scroll, sort, filter
// and locate without the server. Edits go through edit()/insert()/append(),
// setValue() and post(); post() writes the change to the table named by
// setUpdateTable() (by default the table the columns come from, keyed by its
// primary key) and deleteRecord() deletes there. A dataset without SQL
// (createDataset) keeps its rows in memory only.
//
// The cursor, recordCount() and row numbers refer to the visible rows: those
// the filter lets through, in sort order.
class TArDataset : public QObject
{
    Q_OBJECT

public:
    enum NState { dsInactive, dsBrowse, dsEdit, dsInsert };
    Q_ENUM(NState)
    enum NUpdateKind { ukModify, ukInsert, ukDelete };
    enum NLocateOption { loCaseInsensitive = 1, loPartialKey = 2 };
    Q_DECLARE_FLAGS(LocateOptions, NLocateOption)

    using Filter = std::function<bool(const TArRecord &)>;
    using Hook = std::function<void(TArDataset &)>;
    using PostHandler = std::function<void(TArDataset &, NUpdateKind)>;
    using Loader = std::function<void(TArConnection *, QList<TArField> &, QList<QVariantList> &)>;

    explicit TArDataset(QObject *parent = nullptr);
    ~TArDataset() override;

    // ---- source -----------------------------------------------------------
    // The connection of the query; none means the retail connection.
    void setConnection(TArConnection *connection);
    TArConnection *connection() const;
    void setSQL(const QString &sql);
    void setSQL(const TSqlText &sql) { setSQL(sql.text()); }
    const QString &sql() const { return m_sql; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }
    // Where edits are posted. Without key fields the table's primary key is
    // used; a table without one is matched on all posted columns. Rows of a
    // query that lacks a column of the primary key are not changed or deleted.
    void setUpdateTable(const QString &table, const QStringList &keyFields = {});
    const QString &updateTable() const { return m_updateTable; }
    // Reads the fields and rows on open and refresh instead of the one
    // statement: a list put together from several statements. The SQL text
    // is kept for what checks it.
    void setLoader(Loader loader) { m_loader = std::move(loader); }

    // ---- opening ----------------------------------------------------------
    // Runs the query and reads every row. Throws EDatabaseError; the dataset
    // is then unchanged.
    void open();
    void close();
    // Posts a pending edit, runs the query again and stays on the same row
    // (by key) when it still exists.
    void refresh();
    bool isActive() const { return m_state != dsInactive; }
    // Replaces the rows of some keys by fresh rows of the same query and
    // keeps the others: the keys given and those of the fresh rows, as the
    // text of the key field. A key's fresh rows take the place of its first
    // old row, or come at the end; a given key without fresh rows loses its
    // rows. Posts a pending edit first and stays on the same row when it is
    // still there.
    void mergeRows(int keyField, const QSet<QString> &keys, QList<QVariantList> &&rows);
    // An empty dataset of the given fields, without SQL: edits stay in memory.
    void createDataset(const QList<TArField> &fields);
    // Takes the rows of the current result of a query that has just run (a
    // procedure's result set); they stay in memory, as with createDataset.
    void loadResult(QSqlQuery &query);

    // ---- fields -----------------------------------------------------------
    int fieldCount() const { return int(m_fields.size()); }
    const QList<TArField> &fields() const { return m_fields; }
    TArField &field(int index) { return m_fields[index]; }
    const TArField &field(int index) const { return m_fields[index]; }
    // -1 when there is no such field (letter case ignored).
    int fieldIndex(QStringView name) const;
    // Throws EArError when there is no such field.
    TArField &fieldByName(QStringView name);
    const TArField &fieldByName(QStringView name) const;
    QStringList fieldNames() const;

    // ---- cursor -----------------------------------------------------------
    int recordCount() const { return int(m_view.size()); }
    bool isEmpty() const { return m_view.isEmpty(); }
    // Row number of the cursor (0-based), -1 when there is no row.
    int recNo() const { return m_cursor; }
    // The stored rows, visible or not (see TArRecord::storageRow), and the
    // stored row shown at a visible row.
    int storedRowCount() const { return m_rows.count(); }
    int storageRowAt(int row) const { return m_view[row]; }
    // Posts a pending edit before moving. False when the row does not exist.
    bool setRecNo(int row);
    void first();
    void last();
    void next();
    void prior();
    // bof: a move before the first row was tried (or there is none); eof likewise at the end.
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }

    // ---- values -----------------------------------------------------------
    // Values of the cursor's row; while editing, the edited values.
    QVariant value(int field) const;
    QVariant value(QStringView name) const;
    // Value of any visible row.
    QVariant value(int row, int field) const;
    // The same without a copy, valid until the rows change.
    const QVariant &at(int row, int field) const;
    // The value before the current edit.
    QVariant oldValue(QStringView name) const;
    bool isNull(QStringView name) const { return value(name).isNull(); }
    QString asString(QStringView name) const;
    int asInteger(QStringView name) const;
    qint64 asLargeInt(QStringView name) const;
    double asFloat(QStringView name) const;
    TDecimal asDecimal(QStringView name) const;
    bool asBoolean(QStringView name) const;
    QDate asDate(QStringView name) const;
    QDateTime asDateTime(QStringView name) const;

    // ---- editing ----------------------------------------------------------
    NState state() const { return m_state; }
    void edit();
    // A new row before the cursor's row (insert) or at the end (append).
    void insert();
    void append();
    // Edits the current row when browsing. The value is converted to the
    // field's kind (EArError when it does not fit).
    void setValue(int field, const QVariant &value);
    void setValue(QStringView name, const QVariant &value);
    // Exact decimals (only TDecimal itself: integers take the QVariant one).
    template <typename T>
        requires std::same_as<T, TDecimal>
    void setValue(QStringView name, const T &value) { setDecimal(name, value); }
    void setDecimal(QStringView name, const TDecimal &value);
    bool isModified() const;
    // Writes the edit; on an error the dataset stays in its edit state.
    void post();
    void cancel();
    void deleteRecord();
    // Posts a pending edit.
    void checkBrowseMode();

    // Hooks: defaults for new rows, checks before a post or delete (throw to
    // refuse), and a replacement for the SQL that posts.
    void setOnNewRecord(Hook hook) { m_onNewRecord = std::move(hook); }
    void setBeforePost(Hook hook) { m_beforePost = std::move(hook); }
    void setAfterPost(Hook hook) { m_afterPost = std::move(hook); }
    void setBeforeDelete(Hook hook) { m_beforeDelete = std::move(hook); }
    void setPostHandler(PostHandler handler) { m_postHandler = std::move(handler); }

    // ---- searching --------------------------------------------------------
    // Moves to the first visible row whose fields equal the values; numbers
    // compare by value, dates as dates.
    bool locate(const QStringList &fields, const QVariantList &values, LocateOptions options = {});
    bool locate(const QString &field, const QVariant &value, LocateOptions options = {});
    // The same without moving: the row number or -1.
    int findRow(const QStringList &fields, const QVariantList &values, LocateOptions options = {}) const;

    // Bookmarks hold the row's key (the update key, else the first field).
    TArBookmark bookmark() const;
    bool bookmarkValid(const TArBookmark &bookmark) const;
    bool gotoBookmark(const TArBookmark &bookmark);

    // ---- order and filter -------------------------------------------------
    // Stable sort by the fields; an empty list restores the query's order.
    void sort(const QStringList &fields, Qt::SortOrder order = Qt::AscendingOrder);
    const QStringList &sortFields() const { return m_sortFields; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }
    void setFilter(Filter filter);
    // Rows that contain the keyword (letter case ignored) in one of the
    // fields, or in any field when none are named. An empty keyword shows all.
    void setKeywordFilter(const QString &keyword, const QStringList &fields = {});
    void clearFilter() { setFilter({}); }
    bool isFiltered() const { return bool(m_filter); }

Q_SIGNALS:
    void aboutToReset();
    void resetDone();
    // The stored rows were replaced as a whole (open, refresh, close), inside
    // a reset and before the filter and the sort run over the new rows.
    void rowsReplaced();
    // The stored rows were merged (mergeRows), before the filter and the sort
    // ran: for each stored row the stored row it was, -1 for a fresh one.
    void rowsMerged(const QList<int> &origin);
    void rowAboutToBeInserted(int row);
    void rowInserted(int row);
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);
    void rowChanged(int row);
    void currentChanged(int row);
    void stateChanged(TArDataset::NState state);

private:
    friend class TArRecord;

    struct Target
    {
        bool resolved = false;
        QString table;
        QList<int> postFields;   // dataset fields that are columns of the table
        QList<int> keyFields;    // empty: match on all posted fields
        int autoField = -1;      // the AUTO_INCREMENT column
        QString missingKey;      // a primary key column the query does not read
    };

    // The stored rows: one block of `width` values per row, one row after
    // the other (no allocation per row).
    struct Rows
    {
        TCellBlock cells;
        int width = 0;

        // Rows without fields hold nothing.
        int count() const { return width ? int(qsizetype(cells.size()) / width) : 0; }

        const QVariant *row(int storage) const { return cells.data() + qsizetype(storage) * width; }
        QVariant *row(int storage) { return cells.data() + qsizetype(storage) * width; }
        // Missing values are null, values beyond the width are dropped.
        static Rows of(int width, QList<QVariantList> &&lists);
        void append(QVariantList &&values);
        void assign(int storage, const QVariantList &values);
        void remove(int storage);
        QVariantList list(int storage) const;
        void clear();
    };

    TArConnection *activeConnection() const;
    void read(QList<TArField> &fields, Rows &rows) const;
    void load(const QList<TArField> &fields, Rows &&rows);
    void load(const QList<TArField> &fields, QList<QVariantList> &&rows);
    void rebuildView(int keepStorageRow);
    void applySort();
    int storageRow(int row) const { return m_view[row]; }
    void moveTo(int row);
    void setState(NState state);
    void requireWritable(const char *action);
    void startInsert(int row);
    void removeStorageRow(int storage);
    const Target &target();
    void postToDatabase(NUpdateKind kind);
    QString whereClause(const QVariant *values) const;
    QVariantList keyOf(int storage) const;
    QList<int> bookmarkFields() const;
    bool matches(int storage, const QList<int> &fields, const QVariantList &values, LocateOptions options) const;

    TArConnection *m_connection = nullptr;
    QString m_sql;
    bool m_readOnly = false;
    QString m_updateTable;
    QStringList m_updateKeys;
    Target m_target;

    QList<TArField> m_fields;
    QHash<QString, int> m_fieldIndex;
    Rows m_rows;                    // in query order, plus appended rows
    QList<int> m_view;              // visible rows: storage indexes in display order
    int m_cursor = -1;
    bool m_bof = true;
    bool m_eof = true;
    NState m_state = dsInactive;
    QVariantList m_buffer;
    QList<bool> m_changed;
    int m_insertStorage = -1;

    QStringList m_sortFields;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    Filter m_filter;

    Hook m_onNewRecord;
    Hook m_beforePost;
    Hook m_afterPost;
    Hook m_beforeDelete;
    PostHandler m_postHandler;
    Loader m_loader;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TArDataset::LocateOptions)

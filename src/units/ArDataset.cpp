/*
 * Keeps a query's result in memory as a flat block of cells, `width` per row, and offers a
 * filtered and sorted view over it with a cursor, an edit buffer and the writing of edits back to
 * the database. `m_rows` holds rows by storage number, `m_view` maps each view row to a storage
 * number, and the cursor and most public row numbers are view rows. An edit lives in `m_buffer`
 * with `m_changed` flags until `post` sends it through the post handler or generated
 * INSERT/UPDATE/DELETE, and only then copies it into storage. Moving, sorting, filtering and
 * locating call `checkBrowseMode` first, so a pending edit is posted before the cursor moves.
 * `FetchRows` and `FetchRowsAtOnce` read plain results, the latter several statements in parallel
 * on extra connections.
 */
#include "ArDataset.h"
#include "ArSqlText.h"

#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBError.h"
#include "ArDecimal.h"
#include "ArRawRows.h"
#include "ArSQL.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QSet>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

// Table names by alias (and by themselves) from the FROM and JOIN clauses.
QHash<QString, QString> tableAliases(const QString &sql)
{
    // Group 1 is the table or database name, group 2 the table after a dot, and group 3 the word
    // that follows, which may be an alias. For "FROM shop.item i", group 2 gives "item" and group
    // 3 gives "i"; for "FROM item WHERE", group 3 gives "WHERE".
    static const QRegularExpression re(
        QStringLiteral(R"(\b(?:FROM|JOIN)\s+`?([\w$]+)`?(?:\.`?([\w$]+)`?)?(?:\s+(?:AS\s+)?`?([\w$]+)`?)?)"),
        QRegularExpression::CaseInsensitiveOption);
    // Words that can follow a table name and that the pattern would otherwise take for an alias;
    // they are never stored as aliases.
    static const QSet<QString> keywords = {
        QStringLiteral("where"), QStringLiteral("left"), QStringLiteral("right"), QStringLiteral("inner"),
        QStringLiteral("outer"), QStringLiteral("cross"), QStringLiteral("join"), QStringLiteral("on"),
        QStringLiteral("order"), QStringLiteral("group"), QStringLiteral("limit"), QStringLiteral("having"),
        QStringLiteral("union"), QStringLiteral("natural"), QStringLiteral("straight_join"),
        QStringLiteral("using"), QStringLiteral("for"), QStringLiteral("lock"), QStringLiteral("window"),
    };
    QHash<QString, QString> map;
    auto it = re.globalMatch(sql);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // db.table keeps the table part.
        const QString table = (m.captured(2).isEmpty() ? m.captured(1) : m.captured(2)).toLower();
        // The table also maps to itself, so a field whose origin is the bare table name resolves
        // too. When a name repeats, the later match wins.
        map.insert(table, table);
        const QString alias = m.captured(3).toLower();
        if (!alias.isEmpty() && !keywords.contains(alias))
            map.insert(alias, table);
    }
    return map;
}

// Literal of a field's value in posted SQL. Decimals hold checked number
// text (from the server or from TArField::convert) and go in bare.
QString literal(const TArField &field, const QVariant &value)
{
    // A null decimal is not taken bare: it goes through TArSQL::SQLValue like every other value.
    if (!value.isNull() && field.Kind == fkDecimal)
        return value.toString();
    return TArSQL::SQLValue(value, true);
}

QString condition(const TArField &field, const QVariant &value)
{
    // A null value gives "IS NULL", because "= NULL" matches no row in SQL.
    return SqlName(field.Name).text() + (value.isNull() ? QStringLiteral(" IS NULL") : QStringLiteral(" = ") + literal(field, value));
}

// Never returns, so callers such as `requireWritable` and `mergeRows` stop at it.
[[noreturn]] void notActive()
{
    throw EArError(QStringLiteral("Data belum dibuka"));
}

} // namespace

// ---- TArRecord ---------------------------------------------------------------

QVariant TArRecord::value(int field) const
{
    const TArDataset::Rows &rows = m_dataset.m_rows;
    // An out-of-range field gives a null variant instead of throwing.
    return field >= 0 && field < rows.width ? rows.row(m_row)[field] : QVariant();
}

const QVariant &TArRecord::at(int field) const
{
    // Does no range check: the field must lie below the row width.
    return m_dataset.m_rows.row(m_row)[field];
}

QVariant TArRecord::value(QStringView name) const
{
    // Unlike the index overload, an unknown name throws, from `fieldByName`.
    return value(m_dataset.fieldByName(name).Index);
}

// ---- source ----------------------------------------------------------------

TArDataset::TArDataset(QObject *parent)
    : QObject(parent)
{
}

TArDataset::~TArDataset() = default;

void TArDataset::setConnection(TArConnection *connection)
{
    // The cached posting target depends on the connection, the SQL and the update table, so each
    // of these setters clears it and `target` resolves it again at the next post or bookmark.
    m_connection = connection;
    m_target = {};
}

TArConnection *TArDataset::connection() const
{
    return m_connection;
}

TArConnection *TArDataset::activeConnection() const
{
    // Without its own connection the dataset uses the retail connection, or null when there is
    // none.
    return ResolveConnection(m_connection);
}

void TArDataset::setSQL(const QString &sql)
{
    m_sql = sql;
    m_target = {};
}

void TArDataset::setUpdateTable(const QString &table, const QStringList &keyFields)
{
    m_updateTable = table;
    m_updateKeys = keyFields;
    m_target = {};
}

// ---- opening ----------------------------------------------------------------

namespace {

void readFields(QSqlQuery &q, QList<TArField> &fields)
{
    const QSqlRecord record = q.record();
    const int n = int(record.count());
    fields.reserve(n);
    for (int i = 0; i < n; ++i) {
        TArField f = TArField::fromSqlField(record.field(i));
        // Index is the column's position in the result, which is also its cell offset within a
        // row.
        f.Index = i;
        fields.append(f);
    }
}

// Reads the fields and every row of a query that has just run into one block
// of values, one row after the other.
void readBlock(QSqlQuery &q, QList<TArField> &fields, TCellBlock &cells)
{
    readFields(q, fields);
    const int n = int(fields.size());
    // `ReadRawRows` may fill the cells itself: its callback gets the row count, sizes the block to
    // count × n cells and returns where to write them. When it returns false, the rows are read
    // one by one through `QSqlQuery::next`.
    const bool raw = ReadRawRows(q, fields, [&](int count) {
        cells.reserve(qsizetype(count) * n);
        AdviseLargeBlock(cells.data(), qsizetype(cells.capacity() * sizeof(QVariant)));
        cells.resize(qsizetype(count) * n);
        return cells.data();
    });
    if (raw)
        return;
    // `QSqlQuery::size` is -1 when the driver cannot tell, so only a positive count reserves
    // space.
    if (q.size() > 0)
        cells.reserve(qsizetype(q.size()) * n);
    const TArField *field = fields.constData();
    while (q.next()) {
        for (int i = 0; i < n; ++i)
            cells.push_back(field[i].fromSql(q.value(i)));
    }
}

} // namespace

namespace {

QSqlQuery startQuery(TArConnection *connection, const QString &sql)
{
    // Code 2006 is one of the lost-connection codes, so `HandleDBError` treats a dataset with no
    // connection as one whose connection was lost.
    if (!connection)
        throw EDatabaseError(2006, QStringLiteral("Tidak terhubung ke database"), sql);
    if (sql.trimmed().isEmpty())
        throw EArError(QStringLiteral("Perintah SQL kosong"));
    return connection->query(sql);
}

} // namespace

void FetchRows(TArConnection *connection, const QString &sql, QList<TArField> &fields, QList<QVariantList> &rows,
               int spare)
{
    QSqlQuery q = startQuery(connection, sql);
    TCellBlock cells;
    readBlock(q, fields, cells);
    // `finish` comes only after every row has been read from the query.
    connection->finish(q, sql);
    const int n = int(fields.size());
    // A result with no columns gives no rows.
    const qsizetype count = n ? qsizetype(cells.size()) / n : 0;
    rows.reserve(rows.size() + count);
    for (qsizetype r = 0; r < count; ++r) {
        QVariantList row;
        // `spare` only reserves room for columns that the caller appends later; each row holds
        // exactly n values.
        row.reserve(n + spare);
        for (int i = 0; i < n; ++i)
            row.append(std::move(cells[r * n + i]));
        rows.append(std::move(row));
    }
}

void ForEachSlice(int count, const std::function<void(int begin, int end)> &work)
{
    // Fewer than 20000 items run as one slice on the calling thread; otherwise the hardware thread
    // count, kept within 1 to 4, sets the slice count (an unknown count of 0 becomes 1). Slice s
    // covers count·s/slices up to count·(s+1)/slices: for 30000 items on 4 slices the caller takes
    // 0–7500 and three threads take 7500–15000, 15000–22500 and 22500–30000. `work` runs at the
    // same time on disjoint ranges.
    const int slices = count < 20000 ? 1 : int(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    std::vector<std::thread> threads;
    for (int slice = 1; slice < slices; ++slice)
        threads.emplace_back(work, int(qint64(count) * slice / slices), int(qint64(count) * (slice + 1) / slices));
    work(0, int(qint64(count) / slices));
    for (std::thread &t : threads)
        t.join();
}

QList<TFetchedRows> FetchRowsAtOnce(TArConnection *connection, const QStringList &sqls, int spare,
                                    const std::function<void(int, TFetchedRows &)> &then)
{
    // One result per statement, in the order of `sqls`.
    QList<TFetchedRows> result(sqls.size());
    if (sqls.isEmpty())
        return result;
    // Throws EDatabaseError 2006 when there is no connection at all; an empty list has already
    // returned.
    TArConnection *c = RequireConnection(connection);
    std::vector<char> done(sqls.size(), 0);
    std::vector<std::thread> threads;
    // Each statement after the first runs on its own thread over its own connection, built from
    // the settings of `c`. The first runs on `c` itself on the calling thread, and only it gets
    // `spare`.
    for (qsizetype i = 1; i < sqls.size(); ++i) {
        threads.emplace_back([&, i] {
            // The driver counts its instances without a lock: made and freed one at a time.
            static std::mutex driverCount;
            std::optional<TArConnection> side;
            {
                const std::lock_guard lock(driverCount);
                // The connection is made under the lock, and it is freed under the same lock
                // below.
                side.emplace();
            }
            try {
                side->setHostName(c->hostName());
                side->setPort(c->port());
                side->setUserName(c->userName());
                side->setPassword(c->password());
                side->setDatabaseName(c->databaseName());
                side->connect();
                FetchRows(&*side, sqls[i], result[i].fields, result[i].rows);
                // For these statements `then` runs on the worker thread, at the same time as the
                // other workers and the calling thread.
                if (then)
                    then(int(i), result[i]);
                done[i] = 1;
            } catch (...) {
                // Any failure here is swallowed: failing to connect, a failing query, or a `then`
                // that threw. The result is emptied and `done` stays 0, so the statement runs
                // again on `c` after the join.
                result[i] = {};
            }
            const std::lock_guard lock(driverCount);
            side.reset();
        });
    }
    try {
        FetchRows(c, sqls[0], result[0].fields, result[0].rows, spare);
        if (then)
            then(0, result[0]);
    } catch (...) {
        // The threads hold `result`, `done` and `c` by reference, and destroying a thread that can
        // still be joined calls std::terminate, so every thread is joined before the error goes
        // on.
        for (std::thread &t : threads)
            t.join();
        throw;
    }
    for (std::thread &t : threads)
        t.join();
    // Statements whose worker failed run again here, one after another on `c`; errors on this
    // second try reach the caller.
    for (qsizetype i = 1; i < sqls.size(); ++i) {
        if (!done[i]) {
            FetchRows(c, sqls[i], result[i].fields, result[i].rows);
            if (then)
                then(int(i), result[i]);
        }
    }
    return result;
}

// ---- stored rows ---------------------------------------------------------------

TArDataset::Rows TArDataset::Rows::of(int width, QList<QVariantList> &&lists)
{
    // Each list is cut or padded to `width` by `append`.
    Rows rows;
    rows.width = width;
    rows.cells.reserve(lists.size() * width);
    for (QVariantList &values : lists)
        rows.append(std::move(values));
    return rows;
}

void TArDataset::Rows::append(QVariantList &&values)
{
    // Values beyond the width are dropped and missing ones stored as null: with width 3, a list of
    // 2 values gets a null third cell.
    const qsizetype n = std::min<qsizetype>(values.size(), width);
    for (qsizetype i = 0; i < n; ++i)
        cells.push_back(std::move(values[i]));
    for (qsizetype i = n; i < width; ++i)
        cells.push_back(QVariant());
}

void TArDataset::Rows::assign(int storage, const QVariantList &values)
{
    // Fields beyond the end of `values` become null.
    QVariant *cell = row(storage);
    for (int i = 0; i < width; ++i)
        cell[i] = i < values.size() ? values[i] : QVariant();
}

void TArDataset::Rows::remove(int storage)
{
    // Every later row moves down one storage number, so callers must renumber the storage numbers
    // they hold, as `removeStorageRow` does.
    const auto first = cells.begin() + qsizetype(storage) * width;
    cells.erase(first, first + width);
}

QVariantList TArDataset::Rows::list(int storage) const
{
    const QVariant *cell = row(storage);
    return QVariantList(cell, cell + width);
}

void TArDataset::Rows::clear()
{
    cells.clear();
}

void TArDataset::read(QList<TArField> &fields, Rows &rows) const
{
    // A loader replaces the query: it gets the active connection, which may be null, and fills the
    // fields and rows itself.
    if (m_loader) {
        QList<QVariantList> list;
        m_loader(activeConnection(), fields, list);
        rows = Rows::of(int(fields.size()), std::move(list));
        return;
    }
    TArConnection *connection = activeConnection();
    QSqlQuery q = startQuery(connection, m_sql);
    // Rows are read straight into the cell block; `width` is set from the field count afterwards.
    readBlock(q, fields, rows.cells);
    rows.width = int(fields.size());
    connection->finish(q, m_sql);
}

void TArDataset::open()
{
    // Opening an open dataset does nothing; `refresh` reads again.
    if (isActive())
        return;
    QList<TArField> fields;
    Rows rows;
    read(fields, rows);
    load(fields, std::move(rows));
}

void TArDataset::refresh()
{
    if (!isActive()) {
        open();
        return;
    }
    // A pending edit is posted before the rows are read again. Afterwards the cursor goes to the
    // row with the bookmarked key, or else to the same row number kept in range: with the cursor
    // at 7 and 5 rows left, it lands on row 4.
    checkBrowseMode();
    const TArBookmark mark = bookmark();
    const int oldRow = m_cursor;
    QList<TArField> fields;
    Rows rows;
    read(fields, rows);
    load(fields, std::move(rows));
    if (!gotoBookmark(mark) && !m_view.isEmpty())
        moveTo(qBound(0, oldRow, int(m_view.size()) - 1));
}

// Replaces, removes and adds rows by the string value of `keyField`. Each new row takes the place
// of the first old row with the same key, and all old rows with that key go. New rows with a key
// not present are added at the end, and old rows whose key is in `keys` but not among the new rows
// are dropped.
void TArDataset::mergeRows(int keyField, const QSet<QString> &keys, QList<QVariantList> &&rows)
{
    if (!isActive())
        notActive();
    checkBrowseMode();
    const TArBookmark mark = bookmark();
    // `replaced` holds every key that is removed from the old rows: those named in `keys` plus
    // those of the new rows.
    QSet<QString> replaced = keys;
    QHash<QString, QList<int>> fresh;
    for (int i = 0; i < rows.size(); ++i) {
        const QString key = rows[i].value(keyField).toString();
        fresh[key].append(i);
        replaced.insert(key);
    }
    Rows merged;
    merged.width = m_rows.width;
    merged.cells.reserve((m_rows.count() + rows.size()) * m_rows.width);
    QList<int> origin;
    origin.reserve(m_rows.count() + rows.size());
    QSet<QString> placed;
    auto place = [&](const QString &key) {
        placed.insert(key);
        for (const int i : fresh.value(key)) {
            merged.append(std::move(rows[i]));
            // Emptying a placed row marks it as used, so the loop below skips it; a new row that
            // came in empty is skipped too.
            rows[i].clear();
            origin.append(-1);
        }
    };
    // With a key field out of range, every old row's key is the empty string.
    const bool hasKey = keyField >= 0 && keyField < m_rows.width;
    for (int s = 0, count = m_rows.count(); s < count; ++s) {
        const QString key = hasKey ? m_rows.row(s)[keyField].toString() : QString();
        if (!replaced.contains(key)) {
            QVariant *cell = m_rows.row(s);
            for (int i = 0; i < m_rows.width; ++i)
                merged.cells.push_back(std::move(cell[i]));
            // `origin` lists, for each merged row, its old storage number, or -1 for a new row.
            // `rowsMerged` hands it on so that listeners can map old rows to new.
            origin.append(s);
        } else if (!placed.contains(key)) {
            place(key);
        }
    }
    for (int i = 0; i < rows.size(); ++i) {
        if (!rows[i].isEmpty()) {
            const QString key = rows[i].value(keyField).toString();
            if (!placed.contains(key))
                place(key);
        }
    }
    // `aboutToReset` comes before the rows are swapped, and `resetDone` only after the view has
    // been rebuilt.
    Q_EMIT aboutToReset();
    m_rows = std::move(merged);
    m_buffer.clear();
    m_changed.clear();
    m_insertStorage = -1;
    Q_EMIT rowsMerged(origin);
    rebuildView(-1);
    m_cursor = m_view.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.isEmpty();
    Q_EMIT resetDone();
    gotoBookmark(mark);
    Q_EMIT currentChanged(m_cursor);
}

void TArDataset::createDataset(const QList<TArField> &fields)
{
    // The SQL is cleared, so a later post has no SQL to go through: only a post handler or the
    // local rows take edits. Each field's Index is set to its position.
    close();
    m_sql.clear();
    QList<TArField> indexed = fields;
    for (int i = 0; i < indexed.size(); ++i)
        indexed[i].Index = i;
    Rows rows;
    rows.width = int(indexed.size());
    load(indexed, std::move(rows));
}

void TArDataset::loadResult(QSqlQuery &query)
{
    QList<TArField> fields;
    Rows rows;
    // The query is read before `close`, so the old rows stay in place until the new ones are in
    // hand.
    readBlock(query, fields, rows.cells);
    rows.width = int(fields.size());
    close();
    m_sql.clear();
    m_target = {};
    load(fields, std::move(rows));
}

void TArDataset::load(const QList<TArField> &fields, QList<QVariantList> &&rows)
{
    load(fields, Rows::of(int(fields.size()), std::move(rows)));
}

void TArDataset::load(const QList<TArField> &fields, Rows &&rows)
{
    Q_EMIT aboutToReset();
    // Display settings made on the fields survive a refresh of the same query.
    QHash<QString, TArField> previous;
    // Settings are matched by lower-case name and carried over only when the field kind has not
    // changed. `close` keeps `m_fields`, so they survive a close followed by a load.
    for (const TArField &f : std::as_const(m_fields))
        previous.insert(f.Name.toLower(), f);
    m_fields = fields;
    m_fieldIndex.clear();
    for (TArField &f : m_fields) {
        const auto it = previous.constFind(f.Name.toLower());
        if (it != previous.constEnd() && it->Kind == f.Kind) {
            f.DisplayLabel = it->DisplayLabel;
            f.DisplayFormat = it->DisplayFormat;
            f.EditFormat = it->EditFormat;
            f.Visible = it->Visible;
            f.ReadOnly = it->ReadOnly;
        }
        // Keys are lower case, so every name lookup ignores letter case; when two fields share a
        // name, the last one wins.
        m_fieldIndex.insert(f.Name.toLower(), f.Index);
    }
    m_rows = std::move(rows);
    m_buffer.clear();
    m_changed.clear();
    m_insertStorage = -1;
    Q_EMIT rowsReplaced();
    // If any sort field is gone, the whole sort is dropped, not just that field.
    for (const QString &name : std::as_const(m_sortFields)) {
        if (fieldIndex(name) < 0) {
            m_sortFields.clear();
            break;
        }
    }
    // Read before the state is set, so `stateChanged` fires only when the dataset was inactive.
    const bool wasActive = isActive();
    m_state = dsBrowse;
    rebuildView(-1);
    m_cursor = m_view.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.isEmpty();
    Q_EMIT resetDone();
    Q_EMIT currentChanged(m_cursor);
    if (!wasActive)
        Q_EMIT stateChanged(m_state);
}

void TArDataset::close()
{
    // Closing leaves the fields in place; only rows, view, buffer and cursor are cleared.
    if (!isActive())
        return;
    Q_EMIT aboutToReset();
    m_rows.clear();
    m_view.clear();
    m_buffer.clear();
    m_changed.clear();
    m_insertStorage = -1;
    m_cursor = -1;
    m_bof = m_eof = true;
    m_state = dsInactive;
    Q_EMIT rowsReplaced();
    Q_EMIT resetDone();
    Q_EMIT currentChanged(-1);
    Q_EMIT stateChanged(m_state);
}

// ---- fields -------------------------------------------------------------------

int TArDataset::fieldIndex(QStringView name) const
{
    // Ignores letter case; -1 for an unknown name.
    return m_fieldIndex.value(name.toString().toLower(), -1);
}

TArField &TArDataset::fieldByName(QStringView name)
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw EArError(QStringLiteral("Field %1 tidak ditemukan").arg(name));
    return m_fields[i];
}

const TArField &TArDataset::fieldByName(QStringView name) const
{
    // Shares the throwing lookup of the non-const overload.
    return const_cast<TArDataset *>(this)->fieldByName(name);
}

QStringList TArDataset::fieldNames() const
{
    QStringList names;
    for (const TArField &f : m_fields)
        names.append(f.Name);
    return names;
}

// ---- view -------------------------------------------------------------------

void TArDataset::rebuildView(int keepStorageRow)
{
    m_view.clear();
    const int count = m_rows.count();
    m_view.reserve(count);
    for (int s = 0; s < count; ++s) {
        // The row being inserted stays in view even when the filter rejects it.
        if (!m_filter || s == m_insertStorage || m_filter(TArRecord(*this, s)))
            m_view.append(s);
    }
    applySort();
    // With a storage row given, the cursor follows it; when it has been filtered out, the cursor
    // goes to the first row, or to -1 on an empty view. With -1 the caller sets the cursor itself.
    if (keepStorageRow >= 0) {
        const qsizetype at = m_view.indexOf(keepStorageRow);
        m_cursor = at >= 0 ? int(at) : (m_view.isEmpty() ? -1 : 0);
    }
}

namespace {

// One sort field's values, read once from the rows so that comparing two
// rows converts nothing. Orders as TArField::compare with letter case ignored.
class SortColumn
{
public:
    // Reads the rows in `view` only; the others keep no value.
    SortColumn(const TArField &field, const QVariant *cells, int width, int count, const QList<int> &view)
        : m_field(field), m_cells(cells), m_width(width)
    {
        // Every vector is sized for all storage rows and indexed by storage number, but only the
        // rows in the view are filled.
        const int f = field.Index;
        const auto rows = [this](int r) { return m_cells + qsizetype(r) * m_width; };
        const qsizetype n = count;
        m_null.resize(n);
        for (const int r : view)
            m_null[r] = rows(r)[f].isNull();
        switch (field.Kind) {
        // Booleans become 0 or 1 and dates Julian days, so all these kinds compare as plain
        // integers.
        case fkSmallInt: case fkWord: case fkInteger: case fkLargeInt: case fkBoolean: case fkDate:
            m_kind = Integer;
            m_integers.resize(n);
            for (const int r : view) {
                const QVariant &v = rows(r)[f];
                if (m_null[r])
                    continue;
                if (field.Kind == fkBoolean)
                    m_integers[r] = v.toBool() ? 1 : 0;
                else if (field.Kind == fkDate)
                    m_integers[r] = v.toDate().toJulianDay();
                else
                    m_integers[r] = v.toLongLong();
            }
            break;
        case fkFloat:
            m_kind = Float;
            m_floats.resize(n);
            for (const int r : view)
                m_floats[r] = m_null[r] ? 0.0 : rows(r)[f].toDouble();
            break;
        case fkDecimal:
            m_kind = Decimal;
            m_decimals.resize(n);
            for (const int r : view) {
                if (!m_null[r])
                    m_decimals[r] = TDecimal::fromVariant(rows(r)[f]);
            }
            break;
        case fkDateTime:
            m_kind = DateTime;
            m_dateTimes.resize(n);
            for (const int r : view) {
                if (!m_null[r])
                    m_dateTimes[r] = rows(r)[f].toDateTime();
            }
            break;
        // Text is folded once per row here, not once per comparison.
        case fkString: case fkUnknown:
            m_kind = Text;
            m_texts.resize(n);
            m_surrogates.resize(n);
            for (const int r : view) {
                if (!m_null[r])
                    m_texts[r] = foldedKey(rows(r)[f].toString(), m_surrogates[r]);
            }
            break;
        // These kinds keep no values; each comparison goes through `TArField::compare`.
        case fkTime: case fkBlob:
            m_kind = Variant;   // rare in lists: compared as stored
            break;
        }
    }

    int compare(int a, int b) const
    {
        // Nulls sort before every value, and two nulls are equal.
        if (m_null[a] || m_null[b])
            return m_null[a] == m_null[b] ? 0 : (m_null[a] ? -1 : 1);
        auto order = [](const auto &x, const auto &y) { return x < y ? -1 : (y < x ? 1 : 0); };
        switch (m_kind) {
        case Integer:
            return order(m_integers[a], m_integers[b]);
        case Float:
            return order(m_floats[a], m_floats[b]);
        case Decimal:
            return order(m_decimals[a], m_decimals[b]);
        case DateTime:
            return order(m_dateTimes[a], m_dateTimes[b]);
        case Text: {
            // Text with surrogate pairs falls through to `TArField::compare` with letter case
            // ignored.
            if (m_surrogates[a] || m_surrogates[b])
                break;
            // The keys are already folded, so a case-sensitive compare of them gives the
            // case-insensitive order: "apple" and "Banana" compare as "apple" and "banana".
            const int c = QString::compare(m_texts[a], m_texts[b], Qt::CaseSensitive);
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        case Variant:
            break;
        }
        const int f = m_field.Index;
        return m_field.compare(m_cells[qsizetype(a) * m_width + f], m_cells[qsizetype(b) * m_width + f],
                               Qt::CaseInsensitive);
    }

private:
    enum Kind { Integer, Float, Decimal, DateTime, Text, Variant };

    // Each UTF-16 unit folded on its own, as QString::compare folds them
    // when it ignores letter case: the folded keys compare the same way
    // with case. Text with surrogate pairs (folded as pairs) is compared as
    // stored.
    static QString foldedKey(const QString &text, char &surrogates)
    {
        qsizetype i = 0;
        const qsizetype n = text.size();
        const QChar *p = text.constData();
        // Skips ASCII that holds no capital letter; when that covers the whole text, nothing needs
        // folding.
        while (i < n && p[i].unicode() < 0x80 && !(p[i].unicode() >= u'A' && p[i].unicode() <= u'Z'))
            ++i;
        if (i == n)
            return text;   // nothing to fold: shared, not copied
        QString key = text;
        QChar *q = key.data();
        for (; i < n; ++i) {
            const char16_t u = q[i].unicode();
            if (QChar::isSurrogate(u)) {
                surrogates = 1;
                return text;
            }
            // Each UTF-16 unit is folded on its own.
            q[i] = QChar(char16_t(QChar::toCaseFolded(char32_t(u))));
        }
        return key;
    }

    // Held by reference: a SortColumn must not outlive the dataset's field list, and `applySort`
    // keeps its columns local.
    const TArField &m_field;
    const QVariant *m_cells;
    int m_width;
    Kind m_kind = Variant;
    std::vector<char> m_null;
    std::vector<qint64> m_integers;
    std::vector<double> m_floats;
    std::vector<TDecimal> m_decimals;
    std::vector<QDateTime> m_dateTimes;
    std::vector<QString> m_texts;
    std::vector<char> m_surrogates;
};

} // namespace

void TArDataset::applySort()
{
    if (m_sortFields.isEmpty())
        return;
    std::vector<SortColumn> columns;
    columns.reserve(m_sortFields.size());
    // Unknown sort field names throw here, from `fieldByName`.
    for (const QString &name : std::as_const(m_sortFields))
        columns.emplace_back(fieldByName(name), m_rows.cells.data(), m_rows.width, m_rows.count(),
                             std::as_const(m_view));
    const bool descending = m_sortOrder == Qt::DescendingOrder;
    // The sort is stable, so equal rows keep their storage order. Descending flips each
    // comparison, which also moves nulls after every value.
    std::stable_sort(m_view.begin(), m_view.end(), [&](int a, int b) {
        for (const SortColumn &column : columns) {
            const int c = column.compare(a, b);
            if (c != 0)
                return descending ? c > 0 : c < 0;
        }
        return false;
    });
}

void TArDataset::sort(const QStringList &fields, Qt::SortOrder order)
{
    // Every name is checked before anything changes, so an unknown field throws and leaves the
    // sort as it was.
    for (const QString &name : fields)
        fieldByName(name);
    checkBrowseMode();
    // Remembers the storage row under the cursor, so the cursor stays on the same record after the
    // view is reordered.
    const int keep = m_cursor >= 0 ? storageRow(m_cursor) : -1;
    Q_EMIT aboutToReset();
    m_sortFields = fields;
    m_sortOrder = order;
    rebuildView(keep);
    Q_EMIT resetDone();
    Q_EMIT currentChanged(m_cursor);
}

void TArDataset::setFilter(Filter filter)
{
    checkBrowseMode();
    const int keep = m_cursor >= 0 ? storageRow(m_cursor) : -1;
    Q_EMIT aboutToReset();
    m_filter = std::move(filter);
    rebuildView(keep);
    // With no row kept, the cursor goes to the first row; `m_bof` holds at row 0 and on an empty
    // view.
    if (keep < 0)
        m_cursor = m_view.isEmpty() ? -1 : 0;
    m_bof = m_cursor <= 0;
    m_eof = m_view.isEmpty();
    Q_EMIT resetDone();
    Q_EMIT currentChanged(m_cursor);
}

void TArDataset::setKeywordFilter(const QString &keyword, const QStringList &fields)
{
    const QString word = keyword.trimmed();
    // A blank keyword removes the filter.
    if (word.isEmpty()) {
        setFilter({});
        return;
    }
    QList<int> columns;
    for (const QString &name : fields)
        columns.append(fieldByName(name).Index);
    // With no fields named, every field is searched.
    if (columns.isEmpty()) {
        for (const TArField &f : std::as_const(m_fields))
            columns.append(f.Index);
    }
    setFilter([columns, word](const TArRecord &record) {
        for (const int c : columns) {
            // A row passes when the display text of any searched field contains the word, ignoring
            // letter case.
            if (TArField::text(record.value(c)).contains(word, Qt::CaseInsensitive))
                return true;
        }
        return false;
    });
}

// ---- cursor -----------------------------------------------------------------

void TArDataset::moveTo(int row)
{
    // Neither posts nor sets BOF and EOF; its callers do.
    if (row == m_cursor)
        return;
    m_cursor = row;
    Q_EMIT currentChanged(row);
}

bool TArDataset::setRecNo(int row)
{
    // `row` is a view row; one out of range returns false without posting a pending edit.
    if (row < 0 || row >= m_view.size())
        return false;
    checkBrowseMode();
    moveTo(row);
    m_bof = m_eof = false;
    return true;
}

void TArDataset::first()
{
    checkBrowseMode();
    moveTo(m_view.isEmpty() ? -1 : 0);
    m_bof = true;
    m_eof = m_view.isEmpty();
}

void TArDataset::last()
{
    checkBrowseMode();
    // On an empty view this moves to -1.
    moveTo(int(m_view.size()) - 1);
    m_eof = true;
    m_bof = m_view.isEmpty();
}

void TArDataset::next()
{
    checkBrowseMode();
    // At the last row the cursor stays put and only `m_eof` is set, which ends a loop of the form
    // "while not EOF, read, then next".
    if (m_cursor + 1 < m_view.size()) {
        moveTo(m_cursor + 1);
        m_bof = m_eof = false;
    } else {
        m_eof = true;
    }
}

void TArDataset::prior()
{
    checkBrowseMode();
    if (m_cursor > 0) {
        moveTo(m_cursor - 1);
        m_bof = m_eof = false;
    } else {
        m_bof = true;
    }
}

// ---- values -----------------------------------------------------------------

QVariant TArDataset::value(int field) const
{
    if (field < 0 || field >= m_fields.size())
        throw EArError(QStringLiteral("Field nomor %1 tidak ada").arg(field));
    if (m_cursor < 0)
        return {};
    // While editing or inserting, the current row reads from the buffer, so unposted edits are
    // visible.
    if (m_state == dsEdit || m_state == dsInsert)
        return m_buffer[field];
    return m_rows.row(storageRow(m_cursor))[field];
}

QVariant TArDataset::value(QStringView name) const
{
    return value(fieldByName(name).Index);
}

QVariant TArDataset::value(int row, int field) const
{
    return at(row, field);
}

const QVariant &TArDataset::at(int row, int field) const
{
    static const QVariant none;
    // Other rows, and the current row in browse mode, read from storage.
    if (row == m_cursor && (m_state == dsEdit || m_state == dsInsert))
        return field >= 0 && field < m_buffer.size() ? m_buffer[field] : none;
    return field >= 0 && field < m_rows.width ? m_rows.row(storageRow(row))[field] : none;
}

QVariant TArDataset::oldValue(QStringView name) const
{
    const int f = fieldByName(name).Index;
    // The stored value from before the edit; null while inserting, since nothing is stored yet.
    if (m_cursor < 0 || m_state == dsInsert)
        return {};
    return m_rows.row(storageRow(m_cursor))[f];
}

QString TArDataset::asString(QStringView name) const
{
    return TArField::text(value(name));
}

int TArDataset::asInteger(QStringView name) const
{
    return int(asLargeInt(name));
}

qint64 TArDataset::asLargeInt(QStringView name) const
{
    const QVariant v = value(name);
    // Other types go through TDecimal and round half to even: "2.5" gives 2 and "3.5" gives 4.
    // `asInteger` then narrows this to int.
    if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
        return v.toLongLong();
    return TDecimal::fromVariant(v).roundHalfEven(0).toInt64();
}

double TArDataset::asFloat(QStringView name) const
{
    const QVariant v = value(name);
    // Text is parsed as a number, which gives 0 when it does not parse.
    return v.typeId() == QMetaType::QString ? v.toString().toDouble() : v.toDouble();
}

TDecimal TArDataset::asDecimal(QStringView name) const
{
    return TDecimal::fromVariant(value(name));
}

bool TArDataset::asBoolean(QStringView name) const
{
    const QVariant v = value(name);
    // Text is true when it holds a non-zero number: "0.00" is false.
    if (v.typeId() == QMetaType::QString)
        return !TDecimal::fromVariant(v).isZero();
    return v.toBool();
}

QDate TArDataset::asDate(QStringView name) const
{
    return value(name).toDate();
}

QDateTime TArDataset::asDateTime(QStringView name) const
{
    const QVariant v = value(name);
    // A date alone becomes the start of that day.
    return v.typeId() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
}

// ---- editing ----------------------------------------------------------------

void TArDataset::setState(NState state)
{
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}

void TArDataset::requireWritable(const char *action)
{
    if (!isActive())
        notActive();
    // `action` is the verb put into the read-only message.
    if (m_readOnly)
        throw EArError(QStringLiteral("Data hanya dapat dibaca, tidak dapat %1").arg(QString::fromLatin1(action)));
}

void TArDataset::edit()
{
    requireWritable("diubah");
    if (m_state == dsEdit || m_state == dsInsert)
        return;
    // Editing an empty view appends a row instead.
    if (m_view.isEmpty()) {
        append();
        return;
    }
    // The buffer starts as a copy of the stored row, with no field marked changed.
    m_buffer = m_rows.list(storageRow(m_cursor));
    m_changed = QList<bool>(m_fields.size(), false);
    setState(dsEdit);
}

void TArDataset::insert()
{
    requireWritable("ditambah");
    checkBrowseMode();
    // Inserts before the cursor row, or at the top when there is no cursor; `append` inserts after
    // the last view row.
    startInsert(m_cursor < 0 ? 0 : m_cursor);
}

void TArDataset::append()
{
    requireWritable("ditambah");
    checkBrowseMode();
    startInsert(int(m_view.size()));
}

void TArDataset::startInsert(int row)
{
    Q_EMIT rowAboutToBeInserted(row);
    // The new row always goes at the end of storage; only its view position varies.
    m_rows.append(QVariantList());
    m_insertStorage = m_rows.count() - 1;
    m_view.insert(row, m_insertStorage);
    m_buffer = QVariantList(m_fields.size());
    m_changed = QList<bool>(m_fields.size(), false);
    m_cursor = row;
    m_bof = m_eof = false;
    m_state = dsInsert;
    Q_EMIT rowInserted(row);
    Q_EMIT currentChanged(row);
    Q_EMIT stateChanged(m_state);
    // The new-record callback can fill in defaults; if it throws, the insert is cancelled and the
    // error goes on.
    if (m_onNewRecord) {
        try {
            m_onNewRecord(*this);
        } catch (...) {
            cancel();
            throw;
        }
    }
}

void TArDataset::setValue(int field, const QVariant &value)
{
    if (field < 0 || field >= m_fields.size())
        throw EArError(QStringLiteral("Field nomor %1 tidak ada").arg(field));
    const TArField &f = m_fields[field];
    if (f.ReadOnly)
        throw EArError(QStringLiteral("%1 tidak dapat diubah").arg(f.caption()));
    // The value is converted before `edit`, so a value that cannot be converted throws while the
    // dataset is still in browse mode.
    const QVariant converted = f.convert(value);
    if (m_state != dsEdit && m_state != dsInsert)
        edit();
    const QVariant &current = m_buffer[field];
    // Strings must also match exactly as text, not only by `f.compare`, for the value to count as
    // unchanged.
    const bool same = current.isNull() == converted.isNull() && f.compare(current, converted) == 0
        && (f.Kind != fkString || current.toString() == converted.toString());
    // While inserting, every field set counts as changed and goes into the INSERT. While editing,
    // the flag compares with the stored row, so setting a value back to its original clears it.
    if (m_state == dsInsert) {
        m_changed[field] = true;
    } else {
        const QVariant &original = m_rows.row(storageRow(m_cursor))[field];
        m_changed[field] = !(original.isNull() == converted.isNull() && f.compare(original, converted) == 0
                             && (f.Kind != fkString || original.toString() == converted.toString()));
    }
    // An unchanged value emits no `rowChanged`.
    if (same)
        return;
    m_buffer[field] = converted;
    Q_EMIT rowChanged(m_cursor);
}

void TArDataset::setValue(QStringView name, const QVariant &value)
{
    setValue(fieldByName(name).Index, value);
}

void TArDataset::setDecimal(QStringView name, const TDecimal &value)
{
    setValue(fieldByName(name).Index, QVariant::fromValue(value));
}

bool TArDataset::isModified() const
{
    return (m_state == dsEdit || m_state == dsInsert) && m_changed.contains(true);
}

void TArDataset::checkBrowseMode()
{
    if (m_state == dsEdit || m_state == dsInsert)
        post();
}

void TArDataset::post()
{
    if (m_state != dsEdit && m_state != dsInsert)
        return;
    // The before-post callback can throw to stop the post; the dataset then stays in edit or
    // insert with its buffer.
    if (m_beforePost)
        m_beforePost(*this);
    const NUpdateKind kind = m_state == dsInsert ? ukInsert : ukModify;
    // An insert is always posted, even with no field set; an edit only when a field changed. A
    // post handler replaces the generated SQL, and with neither only the local rows change.
    if (kind == ukInsert || isModified()) {
        if (m_postHandler)
            m_postHandler(*this, kind);
        else if (!m_sql.isEmpty())
            postToDatabase(kind);
    }
    // The buffer reaches storage only after the database post has succeeded; when that throws, the
    // edit stays open to be tried again or cancelled.
    m_rows.assign(storageRow(m_cursor), m_buffer);
    m_buffer.clear();
    m_changed.clear();
    m_insertStorage = -1;
    setState(dsBrowse);
    Q_EMIT rowChanged(m_cursor);
    if (m_afterPost)
        m_afterPost(*this);
}

void TArDataset::cancel()
{
    // Cancelling an insert removes its storage row; `stateChanged` is emitted only after the row
    // is gone.
    if (m_state == dsInsert) {
        const int storage = m_insertStorage;
        m_state = dsBrowse;
        m_buffer.clear();
        m_changed.clear();
        removeStorageRow(storage);
        Q_EMIT stateChanged(m_state);
        return;
    }
    if (m_state == dsEdit) {
        m_buffer.clear();
        m_changed.clear();
        setState(dsBrowse);
        Q_EMIT rowChanged(m_cursor);
    }
}

void TArDataset::deleteRecord()
{
    requireWritable("dihapus");
    if (m_state == dsInsert) {
        cancel();
        return;
    }
    if (m_view.isEmpty())
        throw EArError(QStringLiteral("Tidak ada data untuk dihapus"));
    // A pending edit is discarded, not posted, before the delete. The before-delete callback can
    // throw to stop it, and the row leaves storage only after the handler or the DELETE succeeds.
    cancel();
    if (m_beforeDelete)
        m_beforeDelete(*this);
    if (m_postHandler)
        m_postHandler(*this, ukDelete);
    else if (!m_sql.isEmpty())
        postToDatabase(ukDelete);
    removeStorageRow(storageRow(m_cursor));
}

void TArDataset::removeStorageRow(int storage)
{
    // A storage row that is not in the view is left in storage as well.
    const int row = int(m_view.indexOf(storage));
    if (row < 0)
        return;
    Q_EMIT rowAboutToBeRemoved(row);
    m_view.removeAt(row);
    m_rows.remove(storage);
    // Storage numbers above the removed row move down one, matching `Rows::remove`.
    for (int &s : m_view) {
        if (s > storage)
            --s;
    }
    if (m_insertStorage > storage)
        --m_insertStorage;
    else if (m_insertStorage == storage)
        m_insertStorage = -1;
    // The cursor is kept in range: it moves to the last view row, or to -1 when the view is empty.
    if (m_cursor >= m_view.size())
        m_cursor = int(m_view.size()) - 1;
    m_eof = m_view.isEmpty();
    Q_EMIT rowRemoved(row);
    // The cursor's row is another one now even when its number stayed.
    Q_EMIT currentChanged(m_cursor);
}

// ---- posting through SQL -------------------------------------------------------

const TArDataset::Target &TArDataset::target()
{
    // Resolved once and cached until `setConnection`, `setSQL`, `setUpdateTable` or `loadResult`
    // clears it.
    if (m_target.resolved)
        return m_target;
    Target t;
    t.resolved = true;
    const QHash<QString, QString> aliases = tableAliases(m_sql);
    t.table = m_updateTable;
    // Without an update table, the target is guessed from the field origins, and only when they
    // all resolve to one table: origins "i" and "item" with the alias i for item give "item".
    if (t.table.isEmpty()) {
        QSet<QString> tables;
        for (const TArField &f : std::as_const(m_fields)) {
            if (!f.Origin.isEmpty())
                tables.insert(aliases.value(f.Origin.toLower(), f.Origin.toLower()));
        }
        if (tables.size() == 1)
            t.table = *tables.cbegin();
    }
    if (t.table.isEmpty()) {
        m_target = t;
        return m_target;
    }
    TArConnection *connection = activeConnection();
    if (!connection)
        throw EDatabaseError(2006, QStringLiteral("Tidak terhubung ke database"));
    QStringList columns;
    QStringList primary;
    QString autoColumn;
    try {
        // In SHOW COLUMNS, column 0 is the name, 3 the key kind and 5 the extra flags that mark
        // auto_increment.
        const QString sql = QStringLiteral("SHOW COLUMNS FROM ") + SqlName(t.table).text();
        QSqlQuery q = connection->query(sql);
        while (q.next()) {
            const QString name = q.value(0).toString().toLower();
            columns.append(name);
            if (q.value(3).toString() == u"PRI")
                primary.append(name);
            if (q.value(5).toString().contains(QStringLiteral("auto_increment"), Qt::CaseInsensitive))
                autoColumn = name;
        }
        connection->finish(q, sql);
    } catch (const EDatabaseError &e) {
        // Not a table (a derived table): nothing to post to. Any other
        // failure is the server's, and the post says so.
        if (e.code() != 1146)
            throw;
        // An empty table name here makes `postToDatabase` throw that the target is unknown.
        m_target = Target{true, {}, {}, {}, -1};
        return m_target;
    }
    const QString table = t.table.toLower();
    for (const TArField &f : std::as_const(m_fields)) {
        const QString name = f.Name.toLower();
        // A field is posted only when its origin resolves to the target table and its name is a
        // column of that table; computed and joined fields stay out.
        const bool fromTable = !f.Origin.isEmpty()
            && aliases.value(f.Origin.toLower(), f.Origin.toLower()) == table;
        if (!fromTable || !columns.contains(name))
            continue;
        t.postFields.append(f.Index);
        if (name == autoColumn)
            t.autoField = f.Index;
    }
    // Explicit update keys override the primary key. A missing explicit key throws now; a missing
    // primary-key column is recorded in `missingKey`, and `whereClause` reports it at post time.
    const QStringList keys = m_updateKeys.isEmpty() ? primary : m_updateKeys;
    for (const QString &k : keys) {
        const int i = fieldIndex(k);
        if (i < 0) {
            if (!m_updateKeys.isEmpty())
                throw EArError(QStringLiteral("Kunci %1 tidak ada di data").arg(k));
            // The other columns would match rows outside the query as well.
            t.keyFields.clear();
            t.missingKey = k;
            break;
        }
        t.keyFields.append(i);
    }
    m_target = t;
    return m_target;
}

QString TArDataset::whereClause(const QVariant *values) const
{
    if (!m_target.missingKey.isEmpty())
        throw EArError(QStringLiteral("Data tabel %1 tidak dapat dikenali: kolom kunci %2 tidak ada di data")
                           .arg(m_target.table, m_target.missingKey));
    QStringList parts;
    if (!m_target.keyFields.isEmpty()) {
        for (const int k : m_target.keyFields)
            parts.append(condition(m_fields[k], values[k]));
    } else {
        // Without a key every posted column must match; one row at most.
        for (const int f : m_target.postFields) {
            // Without a key, float and blob fields are left out of the match, and LIMIT 1 limits
            // the change to one row.
            if (m_fields[f].Kind != fkFloat && m_fields[f].Kind != fkBlob)
                parts.append(condition(m_fields[f], values[f]));
        }
    }
    if (parts.isEmpty())
        throw EArError(QStringLiteral("Data tabel %1 tidak dapat dikenali tanpa kunci").arg(m_target.table));
    return QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "))
        + (m_target.keyFields.isEmpty() ? QStringLiteral(" LIMIT 1") : QString());
}

void TArDataset::postToDatabase(NUpdateKind kind)
{
    const Target &t = target();
    if (t.table.isEmpty())
        throw EArError(QStringLiteral("Tabel tujuan penyimpanan data tidak diketahui"));
    TArConnection *connection = activeConnection();
    if (!connection)
        throw EDatabaseError(2006, QStringLiteral("Tidak terhubung ke database"));
    // A changed value that has no column to go to would be lost silently.
    if (kind != ukDelete) {
        // Runs before any SQL is built, so nothing is sent when a changed field has no column.
        for (int f = 0; f < m_changed.size(); ++f) {
            if (m_changed[f] && !t.postFields.contains(f))
                throw EArError(QStringLiteral("%1 tidak dapat disimpan ke tabel %2")
                                   .arg(m_fields[f].caption(), t.table));
        }
    }
    const QString table = SqlName(t.table).text();
    const int storage = storageRow(m_cursor);
    switch (kind) {
    case ukInsert: {
        QStringList columns;
        QStringList values;
        for (const int f : t.postFields) {
            // Only fields that were set are listed; the other columns take the table's defaults.
            if (!m_changed[f])
                continue;
            columns.append(SqlName(m_fields[f].Name).text());
            values.append(literal(m_fields[f], m_buffer[f]));
        }
        const QString sql = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns.join(QStringLiteral(", "))
            + QStringLiteral(") VALUES (") + values.join(QStringLiteral(", ")) + u')';
        qint64 id = 0;
        connection->exec(sql, &id);
        // The new auto-increment value goes into the buffer only when that field was left null and
        // the server returned an id above 0.
        if (t.autoField >= 0 && m_buffer[t.autoField].isNull() && id > 0)
            m_buffer[t.autoField] = m_fields[t.autoField].convert(id);
        break;
    }
    case ukModify: {
        QStringList sets;
        for (const int f : t.postFields) {
            if (m_changed[f])
                sets.append(SqlName(m_fields[f].Name).text() + QStringLiteral(" = ") + literal(m_fields[f], m_buffer[f]));
        }
        // An edit that changed no posted column sends nothing.
        if (sets.isEmpty())
            return;
        const QString sql = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + sets.join(QStringLiteral(", "))
            + whereClause(m_rows.row(storage));
        // When no row is affected, the post fails as EDatabaseError::rowGone and the edit stays
        // open.
        if (connection->exec(sql) == 0)
            throw EDatabaseError::rowGone(sql, connection);
        break;
    }
    case ukDelete:
        // A row already deleted elsewhere is simply gone.
        connection->exec(QStringLiteral("DELETE FROM ") + table + whereClause(m_rows.row(storage)));
        break;
    }
}

// ---- searching ----------------------------------------------------------------

bool TArDataset::matches(int storage, const QList<int> &fields, const QVariantList &values,
                         LocateOptions options) const
{
    // `loCaseInsensitive` applies to the string compare and to `f.compare`.
    const Qt::CaseSensitivity cs = options.testFlag(loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const QVariant *row = m_rows.row(storage);
    for (int i = 0; i < fields.size(); ++i) {
        const TArField &f = m_fields[fields[i]];
        const QVariant &have = row[fields[i]];
        const QVariant &want = values[i];
        // A null matches only a null.
        if (want.isNull() || have.isNull()) {
            if (want.isNull() != have.isNull())
                return false;
            continue;
        }
        if (f.Kind == fkString) {
            const QString h = have.toString();
            const QString w = want.toString();
            // `loPartialKey` matches a prefix, and only for string fields; other kinds still need
            // an equal value.
            if (options.testFlag(loPartialKey) ? !h.startsWith(w, cs) : QString::compare(h, w, cs) != 0)
                return false;
        } else if (f.compare(have, want, cs) != 0) {
            return false;
        }
    }
    return true;
}

int TArDataset::findRow(const QStringList &fields, const QVariantList &values, LocateOptions options) const
{
    if (fields.size() != values.size())
        throw EArError(QStringLiteral("Jumlah field dan nilai pencarian berbeda"));
    QList<int> indexes;
    QVariantList wanted;
    for (int i = 0; i < fields.size(); ++i) {
        const TArField &f = fieldByName(fields[i]);
        indexes.append(f.Index);
        try {
            // Search values are converted to the field's kind before comparing them.
            wanted.append(f.convert(values[i]));
        } catch (const EArError &) {
            return -1;   // a value that cannot be in this field matches nothing
        }
    }
    // Searches in view order, so filtered-out rows are never found; the result is a view row.
    for (int row = 0; row < m_view.size(); ++row) {
        if (matches(m_view[row], indexes, wanted, options))
            return row;
    }
    return -1;
}

bool TArDataset::locate(const QStringList &fields, const QVariantList &values, LocateOptions options)
{
    checkBrowseMode();
    const int row = findRow(fields, values, options);
    if (row < 0)
        return false;
    moveTo(row);
    m_bof = m_eof = false;
    return true;
}

bool TArDataset::locate(const QString &field, const QVariant &value, LocateOptions options)
{
    return locate(QStringList{field}, QVariantList{value}, options);
}

// ---- bookmarks ----------------------------------------------------------------

QList<int> TArDataset::bookmarkFields() const
{
    // Bookmarks use the target's key fields when a target can be resolved, otherwise the first
    // field, so they locate a row by its values, not by its number.
    if (!m_sql.isEmpty() || !m_updateKeys.isEmpty()) {
        try {
            const Target &t = const_cast<TArDataset *>(this)->target();
            if (!t.keyFields.isEmpty())
                return t.keyFields;
        } catch (const EArError &) {
            // no key to be had: fall back to the first field
        }
    }
    return m_fields.isEmpty() ? QList<int>{} : QList<int>{0};
}

QVariantList TArDataset::keyOf(int storage) const
{
    QVariantList key;
    for (const int f : bookmarkFields())
        key.append(m_rows.row(storage)[f]);
    return key;
}

TArBookmark TArDataset::bookmark() const
{
    TArBookmark b;
    if (m_cursor < 0)
        return b;
    b.m_row = m_cursor;
    const QList<int> fields = bookmarkFields();
    for (const int f : fields)
        b.m_key.append(m_state == dsEdit ? m_rows.row(storageRow(m_cursor))[f] : value(f));
    return b;
}

bool TArDataset::bookmarkValid(const TArBookmark &bookmark) const
{
    if (bookmark.isNull())
        return false;
    QStringList names;
    for (const int f : bookmarkFields())
        names.append(m_fields[f].Name);
    // Valid only when the key has as many values as there are bookmark fields and some view row
    // still holds them.
    return names.size() == bookmark.m_key.size() && findRow(names, bookmark.m_key) >= 0;
}

bool TArDataset::gotoBookmark(const TArBookmark &bookmark)
{
    if (!bookmarkValid(bookmark))
        return false;
    QStringList names;
    for (const int f : bookmarkFields())
        names.append(m_fields[f].Name);
    // `locate` posts any pending edit before it moves the cursor.
    return locate(names, bookmark.m_key);
}

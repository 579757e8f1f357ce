/*
 * Most helpers resolve the connection first and give up with false or null when it yields none;
 * they then build SQL with TArSQL and run it through ExecDirect or the connection's exec.
 * OpenQuery and ExecStoredProc hand back owned objects that are already opened or run.
 * RefreshDataset works in three separately guarded stages: post, refresh, reposition. SortDataset
 * switches direction when the same field list is asked for again.
 */
#include "ArQuery.h"

#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBError.h"
#include "ArDataset.h"
#include "ArSQL.h"
#include "ArStoredProc.h"

#include <QRegularExpression>

bool ExecDirect(const QString &sql, TArConnection *connection, int *rowsAffected)
{
    TArConnection *c = ResolveConnection(connection);
    if (!c)
        return false;
    const int rows = c->exec(sql);
    // rowsAffected is set only after exec returns, so an exception from exec leaves it untouched.
    if (rowsAffected)
        *rowsAffected = rows;
    return true;
}

bool ExecSQL(const QString &sql, TArConnection *connection, int *rowsAffected)
{
    return ExecDirect(sql, connection, rowsAffected);
}

bool ExecInsert(const QString &table, const QStringList &columns, const QVariantList &values, bool quoted,
                TArConnection *connection)
{
    // The connection is checked before building, so without one the result is false, even for an
    // incomplete statement.
    if (!ResolveConnection(connection))
        return false;
    TArSQL builder;
    builder.TableName = table;
    builder.Quoted = quoted;
    builder.SetColumns(columns);
    if (!values.isEmpty())
        builder.AddRow(values);
    const QString sql = builder.GetInsertSQL();
    // An empty statement from the builder throws rather than returning false, which keeps it apart
    // from a missing connection.
    if (sql.isEmpty())
        throw EArError(QStringLiteral("Perintah INSERT ke tabel %1 tidak lengkap").arg(table));
    return ExecDirect(sql, connection);
}

bool ExecUpdate(const QString &table, const QStringList &columns, const QVariantList &values,
                const QStringList &whereColumns, const QVariantList &whereValues, bool quoted,
                TArConnection *connection)
{
    if (!ResolveConnection(connection))
        return false;
    TArSQL builder;
    const QString sql = builder.BuildUpdate(table, columns, values, whereColumns, whereValues, quoted);
    if (sql.isEmpty())
        throw EArError(QStringLiteral("Perintah UPDATE tabel %1 ditolak: kolom, nilai atau kunci tidak lengkap").arg(table));
    return ExecDirect(sql, connection);
}

bool ExecDelete(const QString &table, const QStringList &whereColumns, const QVariantList &whereValues,
                bool quoted, TArConnection *connection)
{
    if (!ResolveConnection(connection))
        return false;
    TArSQL builder;
    const QString sql = builder.BuildDelete(table, whereColumns, whereValues, {}, quoted);
    if (sql.isEmpty())
        throw EArError(QStringLiteral("Perintah DELETE tabel %1 ditolak: kunci tidak lengkap").arg(table));
    return ExecDirect(sql, connection);
}

qint64 ExecSaveRow(const QString &table, const QStringList &columns, const QVariantList &values,
                   const QString &keyColumn, const QVariant &oldKey, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    TArSQL builder;
    // A null oldKey means INSERT, and exec fills id through its second argument. Otherwise the
    // UPDATE matches keyColumn against oldKey, so a key changed in the window still finds the
    // stored row.
    if (oldKey.isNull()) {
        builder.TableName = table;
        builder.Quoted = true;
        builder.SetColumns(columns);
        builder.AddRow(values);
        qint64 id = 0;
        c->exec(builder.GetInsertSQL(), &id);
        return id;
    }
    const QString update = builder.BuildUpdate(table, columns, values, {keyColumn}, {oldKey}, true);
    if (update.isEmpty())
        throw EArError(QStringLiteral("Perintah UPDATE tabel %1 ditolak: kolom, nilai atau kunci tidak lengkap").arg(table));
    // Zero affected rows means no row held oldKey; the error carries the statement.
    if (c->exec(update) == 0)
        throw EDatabaseError::rowGone(update, c);
    return 0;
}

namespace {

std::unique_ptr<TArDataset> newQuery(const QString &sql, TArConnection *connection, bool readOnly)
{
    TArConnection *c = ResolveConnection(connection);
    if (!c)
        return nullptr;
    auto dataset = std::make_unique<TArDataset>();
    // Connection and read-only are set before the text and the open, so the dataset opens as
    // asked. Blank text (spaces only) returns a closed dataset rather than null.
    dataset->setConnection(c);
    dataset->setReadOnly(readOnly);
    dataset->setSQL(sql);
    if (!sql.trimmed().isEmpty())
        dataset->open();
    return dataset;
}

} // namespace

std::unique_ptr<TArDataset> OpenQuery(const QString &sql, TArConnection *connection)
{
    return newQuery(sql, connection, false);
}

std::unique_ptr<TArDataset> OpenROQuery(const QString &sql, TArConnection *connection)
{
    return newQuery(sql, connection, true);
}

std::unique_ptr<TArStoredProc> ExecStoredProc(const QString &name, const QVariantList &values,
                                              TArConnection *connection)
{
    TArConnection *c = ResolveConnection(connection);
    if (!c)
        return nullptr;
    auto proc = std::make_unique<TArStoredProc>();
    proc->setConnection(c);
    proc->setProcedureName(name);
    proc->setParams(values);
    // An empty name returns a procedure object with its parameters set but not run.
    if (!proc->procedureName().isEmpty())
        proc->execProc();
    return proc;
}

void RefreshDataset(TArDataset *dataset, NRefreshMode mode)
{
    if (!dataset)
        return;
    // The post of a pending edit is a save: its failure is always told, and
    // the edit stays to be posted again (a lost connection would otherwise
    // reopen the dataset over it without a word).
    try {
        dataset->checkBrowseMode();
    } catch (const std::exception &e) {
        ShowDBError(nullptr, e);
        return;
    }
    TArBookmark mark;
    QVariant firstValue;
    bool locateFirst = false;
    try {
        // A position is captured only when the dataset is open on a row; otherwise the bookmark
        // and locate restores below find nothing to do.
        if (dataset->isActive() && dataset->recNo() >= 0) {
            if (mode == rmBookmark)
                mark = dataset->bookmark();
            if (mode == rmLocate && dataset->fieldCount() > 0) {
                firstValue = dataset->value(0);
                locateFirst = true;
            }
        }
        // A dataset without SQL text is not pinged. A failed ping reconnects before the refresh,
        // so the refresh does not run over a dropped link.
        TArConnection *c = dataset->sql().isEmpty() ? nullptr : ResolveConnection(dataset->connection());
        if (c && !c->ping())
            Reconnect(c);
        if (dataset->isActive())
            dataset->refresh();
        else
            dataset->open();
    } catch (const std::exception &e) {
        // The error is handled here and repositioning still runs; each of its steps checks
        // isActive or the bookmark first.
        HandleDBError(dataset, e);
    }
    try {
        switch (mode) {
        case rmBookmark:
            // A bookmark to a row that the refresh removed is skipped, and the cursor stays where
            // the refresh left it.
            if (dataset->bookmarkValid(mark))
                dataset->gotoBookmark(mark);
            break;
        case rmLocate:
            if (locateFirst && dataset->isActive())
                dataset->locate(dataset->field(0).Name, firstValue);
            break;
        case rmFirst:
            if (dataset->isActive())
                dataset->first();
            break;
        case rmNone:
            break;
        }
    } catch (const std::exception &e) {
        HandleDBError(dataset, e);
    }
}

void SortDataset(TArDataset *dataset, const QString &fieldNames)
{
    if (!dataset)
        return;
    QStringList fields;
    // Splits on ";" or "," and trims, so "Nama; Kode" and "nama,kode" give the same list, which is
    // compared case-insensitively with the current sort fields.
    for (const QString &name : fieldNames.split(QRegularExpression(QStringLiteral("[;,]")), Qt::SkipEmptyParts)) {
        if (!name.trimmed().isEmpty())
            fields.append(name.trimmed());
    }
    bool same = fields.size() == dataset->sortFields().size();
    for (int i = 0; same && i < fields.size(); ++i)
        same = fields[i].compare(dataset->sortFields()[i], Qt::CaseInsensitive) == 0;
    // Sorted ascending by Nama, asking for "nama" again sorts descending, while asking for "Kode"
    // sorts ascending; an empty list never switches direction.
    if (same && !fields.isEmpty())
        dataset->sort(fields, dataset->sortOrder() == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder);
    else
        dataset->sort(fields, Qt::AscendingOrder);
}

std::unique_ptr<TArDataset> OpenQuery(const TSqlText &sql, TArConnection *connection)
{
    return OpenQuery(sql.text(), connection);
}

std::unique_ptr<TArDataset> OpenROQuery(const TSqlText &sql, TArConnection *connection)
{
    return OpenROQuery(sql.text(), connection);
}

#pragma once

#include "ArSqlText.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class TArConnection;
class TArDataset;
class TArStoredProc;

// How RefreshDataset puts the cursor back.
enum NRefreshMode {
    rmBookmark = 0,   // on the row that was current
    rmLocate = 1,     // on the row with the same first-field value
    rmFirst = 2,      // on the first row
    rmNone = 3,       // where the refresh leaves it
};

// Query helpers. A null connection means the retail connection; without any
// connection they do nothing and return false or null. Server errors are
// thrown as EDatabaseError, so that a save can roll back.

// Run SQL text (one statement or several separated by ";"); rowsAffected
// receives the rows affected by the last one.
bool ExecSQL(const QString &sql, TArConnection *connection = nullptr, int *rowsAffected = nullptr);
bool ExecDirect(const QString &sql, TArConnection *connection = nullptr, int *rowsAffected = nullptr);
inline bool ExecSQL(const TSqlText &sql, TArConnection *connection = nullptr, int *rowsAffected = nullptr)
{
    return ExecSQL(sql.text(), connection, rowsAffected);
}
inline bool ExecDirect(const TSqlText &sql, TArConnection *connection = nullptr, int *rowsAffected = nullptr)
{
    return ExecDirect(sql.text(), connection, rowsAffected);
}

// INSERT of one row, UPDATE and DELETE by key columns, built by TArSQL (a
// null value is SQL NULL). An UPDATE or DELETE without key columns is
// refused with EArError.
bool ExecInsert(const QString &table, const QStringList &columns, const QVariantList &values, bool quoted,
                TArConnection *connection = nullptr);
bool ExecUpdate(const QString &table, const QStringList &columns, const QVariantList &values,
                const QStringList &whereColumns, const QVariantList &whereValues, bool quoted,
                TArConnection *connection = nullptr);
bool ExecDelete(const QString &table, const QStringList &whereColumns, const QVariantList &whereValues,
                bool quoted, TArConnection *connection = nullptr);

// Saves one row of an entry window: INSERT when oldKey is null (returns the
// new auto-increment id, 0 without one), else UPDATE of the row whose key
// column holds oldKey, refused with EDatabaseError when that row is gone
// (deleted on another workstation). Values are quoted.
qint64 ExecSaveRow(const QString &table, const QStringList &columns, const QVariantList &values,
                   const QString &keyColumn, const QVariant &oldKey, TArConnection *connection);

// A new dataset on the query, opened when the text is not empty; read-only
// for OpenROQuery.
std::unique_ptr<TArDataset> OpenQuery(const QString &sql, TArConnection *connection = nullptr);
std::unique_ptr<TArDataset> OpenROQuery(const QString &sql, TArConnection *connection = nullptr);
std::unique_ptr<TArDataset> OpenQuery(const TSqlText &sql, TArConnection *connection = nullptr);
std::unique_ptr<TArDataset> OpenROQuery(const TSqlText &sql, TArConnection *connection = nullptr);

// A new call of a stored procedure with the values by position, run when the
// name is not empty. Read OUT parameters with param().
std::unique_ptr<TArStoredProc> ExecStoredProc(const QString &name, const QVariantList &values,
                                              TArConnection *connection = nullptr);

// Posts a pending edit, reopens a lost connection, refreshes (or opens) the
// dataset and puts the cursor back by the mode. Errors are shown through
// HandleDBError and not thrown. A failed post is shown as a failed save and
// keeps the edit; nothing is refreshed then.
void RefreshDataset(TArDataset *dataset, NRefreshMode mode = rmBookmark);

// Sorts by the fields (names separated by ";"), ascending; the same fields
// again switch between ascending and descending.
void SortDataset(TArDataset *dataset, const QString &fieldNames);

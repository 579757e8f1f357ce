#pragma once

#include "ArField.h"

#include <QList>
#include <QVariant>

#include <functional>

class QSqlQuery;

// Reads every row of a query that has just run (before its first next())
// straight from the client library's buffered result: each cell gets the
// value field.fromSql(query.value(i)) gives, without the driver's text per
// cell, converted on a few threads. `begin` runs first with the number of
// rows; `row` gives where row r's values go (room for every field) and is
// called from those threads. False, with nothing read, when the result is
// not a buffered result of a plain (not prepared) MariaDB statement, or a
// column is of a kind left to the driver (TIME, BIT).
bool ReadRawRows(QSqlQuery &query, const QList<TArField> &fields, const std::function<void(int count)> &begin,
                 const std::function<QVariant *(int row)> &row);

// Off: every value is read through the driver, as ReadRawRows must match.
void SetRawRowReading(bool on);

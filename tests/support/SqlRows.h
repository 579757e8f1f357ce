#pragma once

#include <QString>
#include <QStringList>

class QSqlDatabase;

// The rows of a query, each as its values joined by "|" (SQL NULL as
// "NULL", date-times as yyyy-MM-dd hh:mm:ss), in the order the server sends
// them. Fails the running test when the query is refused (the list then
// holds the error).
QStringList SqlRows(const QSqlDatabase &db, const QString &sql);

// The first value of the first row as text; empty when there is none.
QString SqlValue(const QSqlDatabase &db, const QString &sql);

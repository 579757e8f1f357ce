/*
 * Turns query results into text rows for tests, joining each row's values with '|'. NULL becomes
 * NULL, and dates and date-times use fixed formats.
 */
#include "SqlRows.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace {

QString text(const QVariant &value)
{
    if (value.isNull())
        return QStringLiteral("NULL");
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    default:
        return value.toString();
    }
}

} // namespace

QStringList SqlRows(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(sql)) {
        const QString error = sql + u'\n' + q.lastError().text();
        QTest::qFail(qPrintable(error), __FILE__, __LINE__);
        // The error is returned as the only row, so it also shows up when the rows are compared.
        return {error};
    }
    QStringList rows;
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i)
            values.append(text(q.value(i)));
        rows.append(values.join(u'|'));
    }
    return rows;
}

QString SqlValue(const QSqlDatabase &db, const QString &sql)
{
    const QStringList rows = SqlRows(db, sql);
    // Returns the first row's first value, which is cut short if it contains '|'.
    return rows.isEmpty() ? QString() : rows.first().section(u'|', 0, 0);
}

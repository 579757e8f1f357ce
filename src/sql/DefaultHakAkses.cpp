#include "DefaultHakAkses.h"

#include "SqlScript.h"
#include "TypeUnit.h"

#include <QSqlDatabase>
#include <QSqlQuery>

void SetDefaultHakAkses(const QSqlDatabase &db, int idlevel)
{
    const QString sql = DefaultHakAksesSQL(idlevel);
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw ESqlScriptError::fromQuery(q, {sql, 0});
}

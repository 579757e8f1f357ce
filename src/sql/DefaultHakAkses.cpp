#include "DefaultHakAkses.h"

#include "SqlScript.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>

namespace {

constexpr int kMenuCount = 48;

const QStringList &rightColumns()
{
    static const QStringList columns{QStringLiteral("status"), QStringLiteral("tambah"), QStringLiteral("ubah"),
                                     QStringLiteral("hapus"), QStringLiteral("cetak")};
    return columns;
}

} // namespace

void SetDefaultHakAkses(const QSqlDatabase &db, int idlevel)
{
    QStringList rows;
    QString sql;
    if (idlevel == 1) {
        QStringList updates;
        for (const QString &column : rightColumns())
            updates.append(QStringLiteral("%1=values(%1)").arg(column));
        for (int menu = 1; menu <= kMenuCount; ++menu)
            rows.append(QStringLiteral("(1,%1, 1, 1, 1, 1, 1)").arg(menu));
        sql = QStringLiteral(" insert into user_hakakses (idlevel, idmenu, %1) values %2 on duplicate key update %3")
                  .arg(rightColumns().join(QStringLiteral(", ")), rows.join(u','), updates.join(u','));
    } else {
        for (int menu = 1; menu <= kMenuCount; ++menu)
            rows.append(QStringLiteral("(%1,%2)").arg(idlevel).arg(menu));
        sql = QStringLiteral("insert ignore into user_hakakses (idlevel, idmenu) values ") + rows.join(u',');
    }
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw ESqlScriptError::fromQuery(q, {sql, 0});
}

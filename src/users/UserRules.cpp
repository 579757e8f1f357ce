#include "UserRules.h"

#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBError.h"
#include "ArFunctions.h"

#include <QSqlQuery>

QString UserEditRefusal(const TUserRow &row, const TUser &current)
{
    if (row.iduser == current.iduser && row.iduser != AdminUserId)
        return QStringLiteral("User sedang aktif jadi tidak bisa diedit");
    return {};
}

QString UserPostRefusal(const TUserRow &old, const TUserRow &changed, int otherActiveAdmins)
{
    if (old.idlevel != AdminLevelId || !old.aktif || otherActiveAdmins > 0)
        return {};
    if (!changed.aktif)
        return QStringLiteral("User Administrator terakhir tidak bisa dinonaktifkan");
    if (changed.idlevel != AdminLevelId)
        return QStringLiteral("User Administrator terakhir tidak bisa dipindah ke level lain");
    return {};
}

QString UserDeleteAdminRefusal(const TUserRow &row, int otherActiveAdmins)
{
    if (row.idlevel == AdminLevelId && otherActiveAdmins == 0)
        return QStringLiteral("Administrator tidak dapat dihapus");
    return {};
}

QString UserDeleteRefusal(const TUserRow &row, const TUser &current)
{
    if (row.iduser == current.iduser)
        return QStringLiteral("User sedang aktif jadi tidak bisa dihapus");
    if (row.iduser == AdminUserId)
        return QStringLiteral("User Administrator tidak bisa dihapus");
    if (row.iduser == KasirUserId)
        return QStringLiteral("User Kasir tidak bisa dihapus");
    return {};
}

QString LevelEditRefusal(int idlevel)
{
    if (idlevel == AdminLevelId)
        return QStringLiteral("User Level Administrator tidak bisa diedit");
    if (idlevel == KasirLevelId)
        return QStringLiteral("User Level Kasir tidak bisa diedit");
    return {};
}

QString LevelDeleteAdminRefusal(int idlevel)
{
    if (idlevel < KasirLevelId)
        return QStringLiteral("Administrator tidak dapat dihapus");
    return {};
}

QString LevelDeleteRefusal(int idlevel)
{
    if (idlevel == AdminLevelId)
        return QStringLiteral("User Level Administrator tidak bisa dihapus");
    if (idlevel == KasirLevelId)
        return QStringLiteral("User Level Kasir tidak bisa dihapus");
    return {};
}

bool LevelRightsLocked(int idlevel, const TUser &current)
{
    return idlevel == current.idlevel || idlevel == AdminLevelId;
}

int OtherActiveAdmins(int iduser, TArConnection *connection)
{
    TArConnection *c = ResolveConnection(connection);
    if (!c)
        throw EDatabaseError(2006, QStringLiteral("Tidak terhubung ke database"));
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM `user` u WHERE u.idlevel = %1 AND u.aktif = 1 "
                                       "AND u.iduser <> %2")
                            .arg(AdminLevelId)
                            .arg(iduser);
    QSqlQuery q = c->query(sql);
    return q.next() ? q.value(0).toInt() : 0;
}

QString HakAksesTitle(NHakAction action)
{
    QString title = HakActionColumn(action);
    if (!title.isEmpty())
        title[0] = title[0].toUpper();
    return title;
}

QString HakAksesSQL(int idlevel)
{
    QString sql = QStringLiteral(" select (case idmenu ");
    for (int menu = 1; menu <= MenuCount; ++menu)
        sql += QStringLiteral(" when %1 then %2").arg(menu).arg(QuoteSQL(DaftarMenu(menu)));
    sql += QStringLiteral(" end)menuname ");
    for (NHakAction action : HakActions)
        sql += QStringLiteral(", ") + HakAksesTitle(action);
    sql += QStringLiteral(", idlevel, idmenu  from user_hakakses  where idmenu between 1 and %1"
                          " and idlevel = %2 order by idmenu")
               .arg(MenuCount)
               .arg(idlevel);
    return sql;
}

QString HakAksesColumnSQL(int idlevel, NHakAction action, bool on)
{
    return QStringLiteral(" update user_hakakses set %1=%2 where idlevel=%3")
        .arg(HakActionColumn(action), on ? QStringLiteral("1") : QStringLiteral("0"))
        .arg(idlevel);
}

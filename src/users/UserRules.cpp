/*
 * Holds the guards that refuse edits and deletes of protected users and levels, and the SQL that
 * reads and bulk-sets a level's rights. The guards only compare row values and the logged-in user,
 * returning a warning text or an empty string. OtherActiveAdmins is the only one that reads the
 * database, and its count is what UserPostRefusal and UserDeleteAdminRefusal take. The rights SQL
 * builds its column list from HakActions, so the grid titles and the updated column come from the
 * same list of actions.
 */
#include "UserRules.h"

#include "ArSqlText.h"

#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBError.h"
#include "ArFunctions.h"

#include <QSqlQuery>

QString UserEditRefusal(const TUserRow &row, const TUser &current)
{
    // Example: logged-in user 5 opening row 5 is refused, user 1 opening row 1 passes, and any
    // other row passes.
    if (row.iduser == current.iduser && row.iduser != AdminUserId)
        return QStringLiteral("User sedang aktif jadi tidak bisa diedit");
    return {};
}

QString UserPostRefusal(const TUserRow &old, const TUserRow &changed, int otherActiveAdmins)
{
    // Only an active level-1 user with no other active level-1 user is checked. Example: old
    // idlevel 1, aktif true, 0 others, and changed aktif false gives the deactivation warning;
    // with 1 other admin every change passes.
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
    // Below 2 means level 1 and any id of 0 or less.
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
    TArConnection *c = RequireConnection(connection);
    // The given user is left out, so the count says whether another administrator remains once
    // that user changes or goes.
    const TSqlText sql = SqlFormat("SELECT COUNT(*) FROM `user` u WHERE u.idlevel = %1 AND u.aktif = 1 "
                                   "AND u.iduser <> %2", {SqlInt(AdminLevelId), SqlInt(iduser)});
    QSqlQuery q = c->query(sql);
    // No result row counts as 0, which the guards read as no other administrator.
    return q.next() ? q.value(0).toInt() : 0;
}

QString HakAksesTitle(NHakAction action)
{
    // Only the first letter is raised, so a column "tambah" is titled "Tambah"; an empty column
    // name stays empty.
    QString title = HakActionColumn(action);
    if (!title.isEmpty())
        title[0] = title[0].toUpper();
    return title;
}

QString HakAksesSQL(int idlevel)
{
    // The CASE turns each menu number into its name from DaftarMenu, one WHEN branch per menu; the
    // WHERE clause keeps the rows to that same range, so each row gets a name.
    TSqlText sql = " select (case idmenu ";
    for (int menu = 1; menu <= MenuCount; ++menu)
        sql += SqlFormat(" when %1 then %2", {SqlInt(menu), SqlStr(DaftarMenu(menu))});
    sql += " end)menuname ";
    // Each right is selected under its capitalised title, which becomes the grid's column name.
    for (NHakAction action : HakActions)
        sql += ", " + SqlName(HakAksesTitle(action));
    sql += SqlFormat(", idlevel, idmenu  from user_hakakses  where idmenu between 1 and %1"
                     " and idlevel = %2 order by idmenu", {SqlInt(MenuCount), SqlInt(idlevel)});
    return sql.text();
}

QString HakAksesColumnSQL(int idlevel, NHakAction action, bool on)
{
    // There is no idmenu filter, so every rights row of the level is set, whatever its menu
    // number.
    return SqlFormat(" update user_hakakses set %1=%2 where idlevel=%3",
                     {SqlName(HakActionColumn(action)), SqlBool(on), SqlInt(idlevel)})
        .text();
}

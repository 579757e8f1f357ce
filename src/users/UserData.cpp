/*
 * Checks, writes and deletes rows of the `user` table. CheckUser tests the required fields in
 * order and, for a changed user, asks UserPostRefusal about the stored row against the new one.
 * SaveUser asks the same administrator rule again inside its transaction, with the relevant rows
 * locked, before ExecSaveRow writes the row. DeleteUser issues one delete by key. SaveUser and
 * DeleteUser resolve their connection through RequireConnection.
 */
#include "UserData.h"

#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBError.h"
#include "ArQuery.h"
#include "ArSqlText.h"
#include "ArSQL.h"
#include "ArTransaction.h"
#include "UserRules.h"

#include <QSqlQuery>

namespace {

const QString kTable = QStringLiteral("`user`");

// The order must match the values list built in SaveUser, position by position.
const QStringList &userColumns()
{
    static const QStringList columns{
        QStringLiteral("iduser"), QStringLiteral("uname"), QStringLiteral("nama"),   QStringLiteral("idkaryawan"),
        QStringLiteral("pwd"),    QStringLiteral("idlevel"), QStringLiteral("aktif"), QStringLiteral("tgledit"),
    };
    return columns;
}

TUserRow rowOf(const TUserRecord &user)
{
    // Only the key, the level and the active flag matter to the rules. aktif counts as active only
    // when it converts to 1, and a null iduser gives key 0.
    return {user.iduser.toInt(), user.idlevel.toInt(), user.aktif.toInt() == 1};
}

// Another workstation may change an administrator at the same time: the
// rule is asked again with the administrators' rows locked.
void refuseLastAdministrator(const TUserRecord &user, const QVariant &oldId, TArConnection *c)
{
    // The lock covers every active administrator and the changed user, taken in key order. A
    // second save of an administrator then waits until this transaction ends.
    const TSqlText lock = SqlFormat("SELECT iduser, idlevel, aktif FROM `user` "
                                    "WHERE (idlevel = %1 AND aktif = 1) OR iduser = %2 ORDER BY iduser FOR UPDATE",
                                    {SqlInt(AdminLevelId), SqlValue(oldId)});
    QSqlQuery q = c->query(lock);
    // If the stored row is gone, `before` keeps level 0 and inactive.
    TUserRow before{oldId.toInt(), 0, false};
    while (q.next()) {
        // Only the changed user's own row is read. The other administrator rows are fetched just
        // so their locks are held.
        if (q.value(0).toInt() == before.iduser)
            before = {before.iduser, q.value(1).toInt(), q.value(2).toInt() == 1};
    }
    c->finish(q, lock.text());
    // OtherActiveAdmins runs on the same connection, so it counts within this transaction after
    // the lock.
    const QString refusal = UserPostRefusal(before, rowOf(user), OtherActiveAdmins(before.iduser, c));
    if (!refusal.isEmpty())
        throw EArError(refusal);
}

} // namespace

TCheckResult CheckUser(const TUserRecord &user, const TUserRecord *old, TArConnection *connection)
{
    // A value of only spaces counts as empty, and the first missing field is the only one
    // reported.
    if (user.uname.trimmed().isEmpty())
        return RequiredCheck(QStringLiteral("uname"), QStringLiteral("Username"));
    if (user.nama.trimmed().isEmpty())
        return RequiredCheck(QStringLiteral("nama"), QStringLiteral("Nama Pengguna"));
    if (user.idlevel.isNull())
        return RequiredCheck(QStringLiteral("idlevel"), QStringLiteral("Nama Level"));
    // A new user has no stored row and skips the administrator rule.
    if (old) {
        const TUserRow before = rowOf(*old);
        const QString refusal = UserPostRefusal(before, rowOf(user), OtherActiveAdmins(before.iduser, connection));
        if (!refusal.isEmpty())
            return {refusal, QString()};
    }
    return {};
}

void SaveUser(TUserRecord &user, const QVariant &oldId, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    // For example, idkaryawan 0 is written as NULL, while a null value stays null.
    if (!user.idkaryawan.isNull() && user.idkaryawan.toInt() == 0)
        user.idkaryawan = QVariant();
    const QVariantList values{user.iduser, user.uname,   user.nama,  user.idkaryawan,
                              user.pwd,    user.idlevel, user.aktif, user.tgledit};
    qint64 id = 0;
    // The check and the write share one transaction, so the locks hold until the row is committed.
    RunTransaction([&] {
        if (!oldId.isNull())
            refuseLastAdministrator(user, oldId, c);
        id = ExecSaveRow(kTable, userColumns(), values, QStringLiteral("iduser"), oldId, c);
    }, c);
    // Only a new user takes the generated key; an id of 0 leaves iduser null.
    if (user.iduser.isNull() && id > 0)
        user.iduser = id;
}

void DeleteUser(const QVariant &iduser, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    TArSQL sql;
    c->exec(sql.BuildDelete(kTable, {QStringLiteral("iduser")}, {iduser}, {}, true));
}

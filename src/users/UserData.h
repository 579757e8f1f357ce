#pragma once

#include "ArCheck.h"

#include <QString>
#include <QVariant>

class TArConnection;

// A row of `user` as the user window writes it.
struct TUserRecord
{
    QVariant iduser;      // null for a new user
    QString uname;
    QString nama;
    QVariant idkaryawan;  // null (or 0) without an employee
    QVariant pwd;         // the stored MD5 of the password
    QVariant idlevel;     // null while no level is chosen
    QVariant aktif;
    QVariant tgledit;
};

// The first refusal of saving the user: the required username, display name
// and level (fields "uname", "nama", "idlevel"), then for a changed user
// (`old` is its stored row) the last active administrator, who is neither
// deactivated nor moved. Throws EDatabaseError.
TCheckResult CheckUser(const TUserRecord &user, const TUserRecord *old, TArConnection *connection = nullptr);

// Writes the user in one transaction: a new one when `oldId` is null (its
// key is then set), otherwise the row of `oldId`. Employee 0 is stored as
// none. Throws EDatabaseError, also when the changed row is gone.
void SaveUser(TUserRecord &user, const QVariant &oldId, TArConnection *connection = nullptr);

// Removes the user. Throws EDatabaseError.
void DeleteUser(const QVariant &iduser, TArConnection *connection = nullptr);

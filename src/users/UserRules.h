#pragma once

#include "TypeUnit.h"

#include <QString>

class TArConnection;

// The protected records: users 1 (administrator) and 2 (cashier), levels 1
// (Administrator) and 2 (Kasir).
constexpr int AdminUserId = 1;
constexpr int KasirUserId = 2;
constexpr int AdminLevelId = 1;
constexpr int KasirLevelId = 2;

// A user row as the guards see it.
struct TUserRow
{
    int iduser = 0;
    int idlevel = 0;
    bool aktif = true;
};

// Each guard returns the warning that refuses the step, empty when allowed.

// Editing a user: the logged-in user may edit the own record only as user 1.
QString UserEditRefusal(const TUserRow &row, const TUser &current);
// Saving an existing user: an active administrator may not be deactivated or
// moved to another level while no other active administrator exists, or
// nobody could manage users any more.
QString UserPostRefusal(const TUserRow &old, const TUserRow &changed, int otherActiveAdmins);
// Deleting a user, before anything is asked: an administrator while no other
// active administrator exists.
QString UserDeleteAdminRefusal(const TUserRow &row, int otherActiveAdmins);
// Deleting a user, after the question: the logged-in user, users 1 and 2.
QString UserDeleteRefusal(const TUserRow &row, const TUser &current);

// Editing a level: levels 1 and 2.
QString LevelEditRefusal(int idlevel);
// Deleting a level, before anything is asked: level ids below 2.
QString LevelDeleteAdminRefusal(int idlevel);
// Deleting a level or one of its rights rows: levels 1 and 2.
QString LevelDeleteRefusal(int idlevel);
// The rights of the logged-in user's level and of level 1 are not edited in
// the grid: "Setting Hak Akses" only grants level 1 everything again.
bool LevelRightsLocked(int idlevel, const TUser &current);

// Active users of level 1 other than the given one. Throws EDatabaseError.
int OtherActiveAdmins(int iduser, TArConnection *connection = nullptr);

// The rights grid query of a level: the menu name as "menuname", the five
// rights (titled "Status", "Tambah", ...), idlevel and idmenu, by menu number.
QString HakAksesSQL(int idlevel);
// Grid title of a right ("Status", "Tambah", ...).
QString HakAksesTitle(NHakAction action);
// Sets one right on every menu of a level.
QString HakAksesColumnSQL(int idlevel, NHakAction action, bool on);

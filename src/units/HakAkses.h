#pragma once

#include <QFlags>
#include <QtGlobal>

// Rights on one menu entry, bits of one byte. The names less "ha" are the
// columns of user_hakakses.
enum NHakAction : quint8 {
    haStatus = 1,   // may open the entry
    haTambah = 2,   // may add
    haUbah = 4,     // may change
    haHapus = 8,    // may delete
    haCetak = 16,   // may print
};
// A set of rights, as a rights check asks for them.
Q_DECLARE_FLAGS(THakRights, NHakAction)
Q_DECLARE_OPERATORS_FOR_FLAGS(THakRights)

#pragma once

#include "DatabaseUpgrade.h"

class QSqlDatabase;

// Creates the retail database `name` on the server the connection is open
// on (any current database) and leaves the connection in it: the tables, the
// routines, the upgrade, the emptying and seed rows and the rights of level 1,
// with the status line "Mencoba membuat database..." completed by "Database
// berhasil dibuat" and the closing information box. A refused statement adds
// its "Pesan kesalahan : ..." line and is thrown as ESqlScriptError; a
// database that this call created is then dropped again, one that existed
// before is left as it is.
void CreateRetailDatabase(const QSqlDatabase &db, const QString &name, const TStatusFunc &status = {},
                          const TDatabaseScripts &scripts = TDatabaseScripts::BuiltIn());

// Empties the connection's current database and seeds it, then runs the
// sample master data, with their status lines and the closing information
// box. A refused statement adds its line and is thrown as ESqlScriptError.
void FillSampleMasterData(const QSqlDatabase &db, const TStatusFunc &status = {},
                          const TDatabaseScripts &scripts = TDatabaseScripts::BuiltIn());

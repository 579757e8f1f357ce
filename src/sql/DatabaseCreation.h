#pragma once

#include "DatabaseUpgrade.h"

#include <QStringList>

class QSqlDatabase;

// Creates the retail database `name` on the server the connection is open
// on (any current database) and leaves the connection in it: the tables, the
// routines, the upgrade, the emptying and seed rows and the rights of level 1,
// with the status line "Mencoba membuat database..." completed by "Database
// berhasil dibuat" and the closing information box. A refused statement adds
// its "Pesan kesalahan : ..." line and is thrown as ESqlScriptError; a
// database that this call created is then dropped again, one that existed
// before is left as it is.
//
// progress is told the index in CreationSteps() of each step as it begins,
// the same index again between the step's statements (so that a window can
// repaint), and CreationSteps().size() once the database stands, before the
// closing box. It stays free of widgets: the caller shows what it is told.
using TProgressFunc = std::function<void(int step)>;
void CreateRetailDatabase(const QSqlDatabase &db, const QString &name, const TStatusFunc &status = {},
                          const TDatabaseScripts &scripts = TDatabaseScripts::BuiltIn(),
                          const TProgressFunc &progress = {});

// The steps of a creation, in the order they run, named for the person who
// waits: tables, routines, upgrade, seed rows, the administrator's rights.
const QStringList &CreationSteps();

// Empties the connection's current database and seeds it, then runs the
// sample master data, with their status lines and the closing information
// box. A refused statement adds its line and is thrown as ESqlScriptError.
void FillSampleMasterData(const QSqlDatabase &db, const TStatusFunc &status = {},
                          const TDatabaseScripts &scripts = TDatabaseScripts::BuiltIn());

#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

class QSqlDatabase;

// Where the database server's command-line tools are looked for: beside the
// program first, then on the path. Returns the empty text when none is found.
QString FindDatabaseTool(const QStringList &names);

// folder + "/" + server_port_database_yyyymmdd_HHnn.sql
QString BackupFileName(const QString &folder, const QString &server, int port, const QString &database,
                       const QDateTime &when);

// Dumps the database (with its routines, after a first line with its
// character set) into `target`, or, with pack, into
// the archive `target` + ".qxb". The dump tool's exit status is checked: on
// failure nothing is left behind and EArError says why. The password travels
// in the tool's environment, never on its command line.
void BackupDatabase(const QString &target, const QString &server, bool pack, int port, const QString &database,
                    const QString &password, const QString &user);

// The steps of a restore, each told before it begins.
enum class NRestoreStage {
    LoadScript,   // the script runs into the staging database
    Prepare,      // the caller's work on the staging database
    Routines,     // the target gets the routines and character set of the copy
    RoutineMade,  // one routine of the copy is made in place of the target's, just dropped
    Swap,         // the tables change places in one statement
    DropOld,      // the kept copy of the old database is dropped
};
using TRestoreProgress = std::function<void(NRestoreStage)>;
// Work on the restored copy before it replaces the database: given the
// staging database's name. What it throws fails the restore.
using TRestorePrepare = std::function<void(const QString &staging)>;

// Replaces the database with the content of a ".sql" script or a ".qxb"
// archive (extension in any letter case); returns false for any other file.
// The script is loaded into a staging database on the same server (routine
// definers left out, so the routines run on any server) and `prepare` runs
// there; only then do the routines and character set of the copy replace
// the database's, and all tables change places in one RENAME TABLE. Any
// failure leaves the database as it was and throws EArError with a short
// message; only when the server goes away during the exchange does the
// message name the database that keeps the old routines (and the old tables,
// if they moved). A restore cut off after the tables moved leaves the old
// data whole in that database: KeptRestoreCopies names it.
bool RestoreDatabase(const QString &file, const QString &server, int port, const QString &database,
                     const QString &password, const QString &user, const TRestorePrepare &prepare = {},
                     const TRestoreProgress &progress = {});

// The databases in which restores of `database` that were cut off kept the
// old tables or only the old routines ("<database>_lama_<timestamp>"),
// oldest first. A restore never drops them.
QStringList KeptRestoreCopies(const QSqlDatabase &db, const QString &database);
// For the start-up, one text for each thing restores of `database` that were
// cut off left: per kept copy what state the restore left (done, the old
// data kept there; or not done, the old tables in place with which routines
// replaced by the backup's or dropped), then the staging database.
QStringList RestoreLeftoverNotes(const QSqlDatabase &db, const QString &database);

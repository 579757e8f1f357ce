#pragma once

#include <QDateTime>
#include <QString>

// Where the database server's command-line tools are looked for: beside the
// program first, then on the path. Returns the empty text when none is found.
QString FindDatabaseTool(const QStringList &names);

// folder + "/" + server_port_database_yyyymmdd_HHnn.sql
QString BackupFileName(const QString &folder, const QString &server, int port, const QString &database,
                       const QDateTime &when);

// Dumps the database (with its routines) into `target`, or, with pack, into
// the archive `target` + ".qxb". The dump tool's exit status is checked: on
// failure nothing is left behind and EArError says why. The password travels
// in the tool's environment, never on its command line.
void BackupDatabase(const QString &target, const QString &server, bool pack, int port, const QString &database,
                    const QString &password, const QString &user);

// Replaces the database with the content of a ".sql" script or a ".qxb"
// archive (extension in any letter case); returns false for any other file.
// The script is read and checked before the database is dropped. Routine
// definers are left out, so the routines run on any server. Throws EArError
// when a step fails.
bool RestoreDatabase(const QString &file, const QString &server, int port, const QString &database,
                     const QString &password, const QString &user);

#pragma once

#include <QString>
#include <QStringList>

// Backup archives (".qxb"): a 32-bit little-endian entry count, then per entry
// the name length, the name (8-bit, no folder), the uncompressed size and the
// file as one zlib stream. No compressed length is stored.

// Writes an archive of the files; an empty list writes nothing. The archive
// appears only when complete. Throws EArError on failure.
void PackFiles(const QStringList &files, const QString &archivePath);

// Writes every entry into the folder under its stored name, replacing existing
// files, and returns the written paths. The whole archive is read and checked
// first: names with a folder part or too long as written, sizes out of range,
// damaged streams, bytes after the last entry and a count that does not match
// are refused (EArError) with no file written or replaced; so is an entry
// whose name is taken by a folder.
QStringList UnpackFiles(const QString &archivePath, const QString &folder);

// True when the path has the backup archive's extension, in any letter case.
bool IsBackupArchive(const QString &path);

// Unpack mode of the program: unpacks the archive into its own folder and
// renames the unpacked "backupdatabase.sql" after the archive, every
// occurrence of the archive's extension removed from its name
// (toko.QXB gives toko). Returns the new path; throws EArError on failure.
QString UnpackBackupArchive(const QString &archivePath);

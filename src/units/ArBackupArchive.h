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
// files, and returns the written paths. Names with a folder part, sizes out of
// range and damaged streams are refused (EArError) before any file is replaced.
QStringList UnpackFiles(const QString &archivePath, const QString &folder);

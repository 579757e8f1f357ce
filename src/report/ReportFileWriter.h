#pragma once

#include <QByteArray>
#include <QString>

class QSaveFile;

// Shared by the exports: atomic writes and the error they raise.
namespace ReportFileWriter {

[[noreturn]] void fail(const QString &path, const QString &reason);
// Writes the bytes to a new file that replaces `path` only when complete.
void write(const QString &path, const QByteArray &bytes);
// Opens a save file for writing; throws on failure.
void open(QSaveFile &file);
void commit(QSaveFile &file);

} // namespace ReportFileWriter

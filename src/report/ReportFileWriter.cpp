/*
 * Turns QSaveFile failures into EArError with the path in native separators and the device's error
 * text. write chains open, one full write and commit, so a short write throws before commit and
 * leaves the old file in place.
 */
#include "ReportFileWriter.h"

#include "ArErrors.h"

#include <QDir>
#include <QSaveFile>

namespace ReportFileWriter {

void fail(const QString &path, const QString &reason)
{
    throw EArError(QStringLiteral("Tidak bisa menulis file %1: %2").arg(QDir::toNativeSeparators(path), reason));
}

void open(QSaveFile &file)
{
    if (!file.open(QIODevice::WriteOnly))
        fail(file.fileName(), file.errorString());
}

void commit(QSaveFile &file)
{
    if (!file.commit())
        fail(file.fileName(), file.errorString());
}

void write(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    open(file);
    if (file.write(bytes) != bytes.size())
        fail(path, file.errorString());
    commit(file);
}

} // namespace ReportFileWriter

/*
 * Packs files into a ".qxb" archive, unpacks and checks one, and turns an unpacked backup archive
 * into a script named after it. PackFiles writes the entry count and then, per file, its name, its
 * size and one zlib stream from deflateFile. UnpackFiles reads the same layout back: inflateEntry
 * inflates each entry into a numbered scratch file and leaves the read position on the next
 * entry's header. Existing files are replaced only after every entry has been read and checked.
 * Each failure throws EArError through fail or damaged.
 */
#include "ArBackupArchive.h"

#include "ArErrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <zlib.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

// The size is written as a signed 32-bit field, so a larger file could not be stored.
constexpr qint64 MaxEntrySize = 0x7FFFFFFF;   // sizes are signed 32-bit
// Bounds the count read from an archive, so a damaged header cannot start an endless unpack.
constexpr qint32 MaxEntries = 1024;
constexpr qint32 MaxNameLength = 255;
constexpr int Chunk = 64 * 1024;

[[noreturn]] void fail(const QString &message)
{
    throw EArError(message);
}

[[noreturn]] void damaged(const QString &archive)
{
    fail(QStringLiteral("File backup rusak atau tidak dikenali: %1").arg(archive));
}

void writeInt(QIODevice &out, qint32 value)
{
    char buf[4];
    qToLittleEndian(value, buf);
    if (out.write(buf, 4) != 4)
        fail(out.errorString());
}

bool readInt(QIODevice &in, qint32 &value)
{
    char buf[4];
    if (in.read(buf, 4) != 4)
        return false;
    value = qFromLittleEndian<qint32>(buf);
    return true;
}

void deflateFile(QFile &source, QIODevice &out)
{
    // Zeroing the stream leaves zalloc, zfree and opaque null, which makes zlib use its own
    // allocator.
    z_stream zs{};
    if (deflateInit(&zs, Z_BEST_COMPRESSION) != Z_OK)
        fail(QStringLiteral("zlib tidak dapat dipakai"));
    // Calls deflateEnd on every way out, including when fail throws.
    std::unique_ptr<z_stream, int (*)(z_stream *)> guard(&zs, deflateEnd);
    std::vector<char> inBuf(Chunk), outBuf(Chunk);
    int flush = Z_NO_FLUSH;
    do {
        const qint64 n = source.read(inBuf.data(), Chunk);
        if (n < 0)
            fail(source.errorString());
        // The last read chunk is compressed with Z_FINISH, which ends the stream. An empty file
        // reads 0 bytes, is already at its end, and still gets a complete, empty stream.
        flush = source.atEnd() ? Z_FINISH : Z_NO_FLUSH;
        zs.next_in = reinterpret_cast<Bytef *>(inBuf.data());
        zs.avail_in = uInt(n);
        do {
            zs.next_out = reinterpret_cast<Bytef *>(outBuf.data());
            zs.avail_out = Chunk;
            deflate(&zs, flush);
            const qint64 have = Chunk - zs.avail_out;
            // A completely full output buffer means deflate may have more to give, so the inner
            // loop runs again with the same input.
            if (out.write(outBuf.data(), have) != have)
                fail(out.errorString());
        } while (zs.avail_out == 0);
    } while (flush != Z_FINISH);
}

// A plain file name: no folder part, no parent reference, no drive.
bool isPlainName(const QString &name)
{
    // Refusing "." and ".." and every separator keeps an entry from being written outside the
    // target folder.
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral(".."))
        return false;
    for (const QChar c : name) {
        // The colon keeps out drive letters and alternate streams. Codes below 32 keep control
        // characters out of the name.
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 32)
            return false;
    }
    return true;
}

// Inflates exactly `size` bytes into `out`, leaving `in` right after the stream.
void inflateEntry(QFile &in, QIODevice &out, qint64 size, const QString &archive)
{
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        fail(QStringLiteral("zlib tidak dapat dipakai"));
    std::unique_ptr<z_stream, int (*)(z_stream *)> guard(&zs, inflateEnd);
    std::vector<char> inBuf(Chunk), outBuf(Chunk);
    qint64 written = 0;
    for (;;) {
        // Input is refilled only once the last chunk is used up. Bytes that zlib has not yet taken
        // stay in zs for the next round.
        if (zs.avail_in == 0) {
            const qint64 n = in.read(inBuf.data(), Chunk);
            if (n <= 0)
                damaged(archive);   // truncated
            zs.next_in = reinterpret_cast<Bytef *>(inBuf.data());
            zs.avail_in = uInt(n);
        }
        zs.next_out = reinterpret_cast<Bytef *>(outBuf.data());
        zs.avail_out = Chunk;
        const int ret = inflate(&zs, Z_NO_FLUSH);
        // Z_BUF_ERROR with no input left only means zlib needs more input, so the loop reads again
        // instead of failing.
        if (ret != Z_OK && ret != Z_STREAM_END && !(ret == Z_BUF_ERROR && zs.avail_in == 0))
            damaged(archive);
        const qint64 have = Chunk - zs.avail_out;
        written += have;
        // Stops as soon as the stream gives more bytes than the header promised, before the excess
        // is written.
        if (written > size)
            damaged(archive);
        if (out.write(outBuf.data(), have) != have)
            fail(out.errorString());
        if (ret == Z_STREAM_END)
            break;
    }
    // Give back what was read past the end of the stream.
    if (!in.seek(in.pos() - zs.avail_in))
        fail(in.errorString());
    // A stream that ends early, short of the stated size, is just as damaged as one that runs
    // over.
    if (written != size)
        damaged(archive);
}

} // namespace

void PackFiles(const QStringList &files, const QString &archivePath)
{
    if (files.isEmpty())
        return;
    // QSaveFile writes to a temporary file. If fail throws before commit, that file is thrown away
    // and no partial archive appears.
    QSaveFile out(archivePath);
    if (!out.open(QIODevice::WriteOnly))
        fail(QStringLiteral("Tidak dapat menulis %1: %2").arg(archivePath, out.errorString()));
    writeInt(out, qint32(files.size()));
    for (const QString &path : files) {
        QFile source(path);
        if (!source.open(QIODevice::ReadOnly))
            fail(QStringLiteral("Tidak dapat membaca %1: %2").arg(path, source.errorString()));
        if (source.size() > MaxEntrySize)
            fail(QStringLiteral("File terlalu besar untuk diarsipkan: %1").arg(path));
        // Only the file name is stored, so two paths with the same name in different folders give
        // entries of the same name.
        const QByteArray name = QFileInfo(path).fileName().toLatin1();
        writeInt(out, qint32(name.size()));
        if (out.write(name) != name.size())
            fail(out.errorString());
        // The header holds the uncompressed size. No compressed length is stored, so readers find
        // the end of each stream by inflating it.
        writeInt(out, qint32(source.size()));
        deflateFile(source, out);
    }
    if (!out.commit())
        fail(QStringLiteral("Tidak dapat menulis %1: %2").arg(archivePath, out.errorString()));
}

QStringList UnpackFiles(const QString &archivePath, const QString &folder)
{
    QFile in(archivePath);
    if (!in.open(QIODevice::ReadOnly))
        fail(QStringLiteral("Tidak dapat membaca %1: %2").arg(archivePath, in.errorString()));
    const QDir dir(folder);
    qint32 count = 0;
    // The count is checked before any file or folder is made.
    if (!readInt(in, count) || count < 0 || count > MaxEntries)
        damaged(archivePath);

    // The whole archive is read and checked into a scratch folder beside the
    // targets, one entry file open at a time; only then are files replaced.
    QTemporaryDir scratch(dir.filePath(QStringLiteral(".unpack-XXXXXX")));
    if (!scratch.isValid())
        fail(QStringLiteral("Tidak dapat menulis di %1: %2").arg(folder, scratch.errorString()));
    QStringList names;
    for (qint32 i = 0; i < count; ++i) {
        qint32 nameLength = 0;
        if (!readInt(in, nameLength) || nameLength <= 0 || nameLength > MaxNameLength)
            damaged(archivePath);
        const QByteArray rawName = in.read(nameLength);
        if (rawName.size() != nameLength)
            damaged(archivePath);
        // A name is refused if it is not plain, if it repeats an earlier one ignoring case, or if
        // it is too long in the file system's encoding. Ignoring case lets no two entries land on
        // the same file where letter case is not told apart.
        const QString name = QString::fromLatin1(rawName);
        // The name is written in the file system's encoding: its length there counts.
        if (!isPlainName(name) || names.contains(name, Qt::CaseInsensitive)
            || QFile::encodeName(name).size() > MaxNameLength)
            damaged(archivePath);
        qint32 size = 0;
        if (!readInt(in, size) || size < 0)
            damaged(archivePath);
        // Scratch files are named by entry index, so a name from the archive is never used before
        // all entries pass their checks.
        QFile file(scratch.filePath(QString::number(i)));
        if (!file.open(QIODevice::WriteOnly))
            fail(QStringLiteral("Tidak dapat menulis %1: %2").arg(file.fileName(), file.errorString()));
        inflateEntry(in, file, size, archivePath);
        if (!file.flush())
            fail(QStringLiteral("Tidak dapat menulis %1: %2").arg(file.fileName(), file.errorString()));
        file.close();
        names << name;
    }
    // Any bytes after the last stream mean the stored count is lower than the entries present.
    if (!in.atEnd())
        damaged(archivePath);   // bytes after the last entry: the count is wrong

    // A folder in the way of an entry would stop the replacing half-way.
    for (const QString &name : std::as_const(names)) {
        // A symbolic link to a folder is not refused here: the rename replaces the link itself.
        const QFileInfo target(dir.filePath(name));
        if (target.isDir() && !target.isSymLink())
            fail(QStringLiteral("Tidak dapat menulis %1: sudah ada folder dengan nama itu").arg(target.filePath()));
    }
    QStringList targets;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString target = dir.filePath(names[i]);
        std::error_code error;
        // std::filesystem::rename replaces an existing file at the target. The scratch folder sits
        // in the target folder, so each move stays on one file system.
        std::filesystem::rename(QFile::encodeName(scratch.filePath(QString::number(i))).toStdString(),
                                QFile::encodeName(target).toStdString(), error);
        if (error)
            fail(QStringLiteral("Tidak dapat menulis %1: %2").arg(target, QString::fromLocal8Bit(error.message())));
        targets << target;
    }
    return targets;
}

bool IsBackupArchive(const QString &path)
{
    return QFileInfo(path).suffix().compare(QStringLiteral("qxb"), Qt::CaseInsensitive) == 0;
}

QString UnpackBackupArchive(const QString &archivePath)
{
    // The archive is unpacked into the folder it lives in.
    const QFileInfo info(archivePath);
    const QString folder = info.absolutePath();
    UnpackFiles(info.absoluteFilePath(), folder);
    const QString extension = u'.' + info.suffix();
    // The removed extension is the archive's own suffix, so its letter case matches. toko.QXB
    // gives the suffix "QXB", the extension ".QXB" and the target toko.
    const QString target = QDir(folder).filePath(info.fileName().remove(extension, Qt::CaseSensitive));
    const QString script = QDir(folder).filePath(QStringLiteral("backupdatabase.sql"));
    // An archive named backupdatabase.sql.qxb already gives the script its final name, so there is
    // nothing to rename.
    if (target != script) {
        // QFile::rename does not overwrite, so an older file with the target name is removed
        // first.
        QFile::remove(target);
        if (!QFile::rename(script, target))
            fail(QStringLiteral("Tidak dapat mengganti nama %1 menjadi %2").arg(script, target));
    }
    return target;
}

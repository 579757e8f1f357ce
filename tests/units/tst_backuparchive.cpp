/*
 * Tests the backup archive format and the functions that pack and unpack it. Archives are built
 * either with PackFiles or by hand from little-endian counts, name lengths, names, uncompressed
 * sizes and zlib streams, so that malformed cases can be forged byte by byte. The tests check the
 * exact byte layout, round trips across several entries, and unpacking under a low open-file
 * limit. They check that refused archives write or replace nothing, inside the output folder or
 * beside it. They also check the single-script mode that names the script after the archive.
 */
#include "ArBackupArchive.h"
#include "ArErrors.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <zlib.h>

#include <sys/resource.h>

namespace {

// Writes v low byte first into four bytes, so 1 becomes 01 00 00 00, as the archive stores every
// count, length and size.
QByteArray le32(qint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    return QByteArray(b, 4);
}

QByteArray zlibOf(const QByteArray &data)
{
    // compressBound gives the worst-case output size, so the buffer always fits; compress2 then
    // lowers len to the bytes it really wrote.
    uLongf len = compressBound(uLong(data.size()));
    QByteArray out(int(len), Qt::Uninitialized);
    compress2(reinterpret_cast<Bytef *>(out.data()), &len, reinterpret_cast<const Bytef *>(data.constData()),
              uLong(data.size()), Z_BEST_COMPRESSION);
    out.truncate(int(len));
    return out;
}

// One archive entry: name length, name, the size argument, then the compressed stream. The size is
// passed separately so that tests can store a size that disagrees with the stream.
QByteArray entry(const QByteArray &name, qint32 size, const QByteArray &stream)
{
    return le32(qint32(name.size())) + name + le32(size) + stream;
}

void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    // QVERIFY inside a helper records the failure and returns only from this helper, so the
    // calling test goes on.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestBackupArchive : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void oneEntryLayout();
    void roundTripSeveralEntries();
    void emptyListWritesNothing();
    void manyEntriesUnderAFileLimit();
    // Each _data function adds rows, and QtTest runs the test of the same name once per row.
    void hostileArchives_data();
    void hostileArchives();
    void refusedArchiveReplacesNothing_data();
    void refusedArchiveReplacesNothing();
    void unpackMode_data();
    void unpackMode();
};

void TestBackupArchive::oneEntryLayout()
{
    QTemporaryDir tmp;
    // 1000 bytes cycling through the eight characters of "INSERT;\n" (i % 8), so the stream
    // compresses well and its stored size is known.
    QByteArray script(1000, Qt::Uninitialized);
    for (int i = 0; i < script.size(); ++i)
        script[i] = char("INSERT;\n"[i % 8]);
    const QString sql = tmp.filePath(QStringLiteral("backupdatabase.sql"));
    writeFile(sql, script);
    const QString archive = tmp.filePath(QStringLiteral("a.sql.qxb"));
    PackFiles({sql}, archive);

    const QByteArray bytes = readFile(archive);
    // The header is 4 + 4 + 18 + 4 = 30 bytes: count 1, name length 18, the bare file name without
    // its folder, then the uncompressed size 1000. The zlib stream therefore starts at offset 30.
    QCOMPARE(bytes.left(30), le32(1) + le32(18) + QByteArray("backupdatabase.sql") + le32(1000));
    QCOMPARE(bytes.mid(30, 2), QByteArray("\x78\xDA"));   // zlib header, best compression

    QDir(tmp.path()).mkdir(QStringLiteral("out"));
    const QStringList written = UnpackFiles(archive, tmp.filePath(QStringLiteral("out")));
    QCOMPARE(written, QStringList{tmp.filePath(QStringLiteral("out/backupdatabase.sql"))});
    QCOMPARE(readFile(written.first()), script);
}

void TestBackupArchive::roundTripSeveralEntries()
{
    // Entries follow each other with no stored compressed length: the reader
    // must stop exactly at each stream's end, also across buffer boundaries.
    QTemporaryDir tmp;
    // 300 KiB of seeded random bytes barely compress, so this stream is long, and the run is
    // reproducible through the fixed seed.
    QByteArray noise(300 * 1024, Qt::Uninitialized);
    QRandomGenerator rng(42);
    for (char &c : noise)
        c = char(rng.bounded(256));
    // The empty file sits between two others, so a zero-size entry must not disturb the reading of
    // the entry after it.
    const QList<QPair<QString, QByteArray>> files{
        {QStringLiteral("acak.bin"), noise},
        {QStringLiteral("kosong.sql"), QByteArray()},
        {QStringLiteral("teks.sql"), QByteArray("SELECT 'é';\n").repeated(5000)},
    };
    QStringList paths;
    for (const auto &[name, data] : files) {
        paths << tmp.filePath(name);
        writeFile(paths.last(), data);
    }
    const QString archive = tmp.filePath(QStringLiteral("x.qxb"));
    PackFiles(paths, archive);

    const QString out = tmp.filePath(QStringLiteral("out"));
    QDir().mkpath(out);
    // A file already present in the output folder must be overwritten by the archive's entry of
    // the same name.
    writeFile(out + QStringLiteral("/teks.sql"), "old content");   // replaced
    UnpackFiles(archive, out);
    for (const auto &[name, data] : files)
        QCOMPARE(readFile(out + u'/' + name), data);
}

void TestBackupArchive::emptyListWritesNothing()
{
    QTemporaryDir tmp;
    // An empty list of files produces no archive file at all.
    PackFiles({}, tmp.filePath(QStringLiteral("x.qxb")));
    QVERIFY(!QFile::exists(tmp.filePath(QStringLiteral("x.qxb"))));
    // An input that does not exist throws, and no partial archive is left behind.
    QVERIFY_THROWS_EXCEPTION(EArError, PackFiles({tmp.filePath(QStringLiteral("missing.sql"))},
                                                 tmp.filePath(QStringLiteral("y.qxb"))));
    QVERIFY(!QFile::exists(tmp.filePath(QStringLiteral("y.qxb"))));
}

// 1,024 entries (the most an archive holds) unpack with far fewer files
// allowed open at once.
void TestBackupArchive::manyEntriesUnderAFileLimit()
{
    QTemporaryDir tmp;
    const QString out = tmp.filePath(QStringLiteral("out"));
    QDir().mkpath(out);
    // Each entry holds its own index as text, so entry 1023 must unpack to the four bytes "1023".
    QByteArray archive = le32(1024);
    for (int i = 0; i < 1024; ++i) {
        const QByteArray data = QByteArray::number(i);
        archive += entry("f" + QByteArray::number(i) + ".txt", qint32(data.size()), zlibOf(data));
    }
    const QString path = tmp.filePath(QStringLiteral("banyak.qxb"));
    writeFile(path, archive);

    rlimit old{};
    QCOMPARE(getrlimit(RLIMIT_NOFILE, &old), 0);
    rlimit low = old;
    // Only the soft limit is lowered to 128, well below the 1024 outputs; the hard limit is
    // unchanged, so the old limit can be set again afterwards.
    low.rlim_cur = 128;
    QCOMPARE(setrlimit(RLIMIT_NOFILE, &low), 0);
    QStringList written;
    QString error;
    // The error is caught instead of checked at once so that the limit is restored before any
    // QVERIFY can return from this test.
    try {
        written = UnpackFiles(path, out);
    } catch (const EArError &e) {
        error = e.message();
    }
    setrlimit(RLIMIT_NOFILE, &old);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(written.size(), 1024);
    QCOMPARE(readFile(out + QStringLiteral("/f1023.txt")), QByteArray("1023"));
}

void TestBackupArchive::hostileArchives_data()
{
    QTest::addColumn<QByteArray>("archive");
    const QByteArray data("hello hello hello");
    const QByteArray z = zlibOf(data);
    const qint32 n = qint32(data.size());
    // good is one valid entry named ok.sql; most rows below wrap it, or a variant of it, in a
    // wrong count or a wrong field.
    const QByteArray good = entry("ok.sql", n, z);

    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("short count") << QByteArray("\x01\x00", 2);
    QTest::newRow("negative count") << le32(-1) + good;
    QTest::newRow("absurd count") << le32(1 << 30) + good;
    QTest::newRow("count beyond entries") << le32(2) + good;
    QTest::newRow("zero name length") << le32(1) + entry("", n, z);
    // A name length of 2^30 followed by a single byte, so the reader must not trust the length
    // before checking the data it has.
    QTest::newRow("absurd name length") << le32(1) + le32(1 << 30) + QByteArray("x");
    QTest::newRow("parent folder") << le32(1) + entry("../evil.sql", n, z);
    QTest::newRow("dot dot") << le32(1) + entry("..", n, z);
    QTest::newRow("sub folder") << le32(1) + entry("sub/evil.sql", n, z);
    QTest::newRow("absolute") << le32(1) + entry("/tmp/evil.sql", n, z);
    QTest::newRow("backslash") << le32(1) + entry("..\\evil.sql", n, z);
    QTest::newRow("drive") << le32(1) + entry("C:evil.sql", n, z);
    QTest::newRow("duplicate name") << le32(2) + good + good;
    QTest::newRow("negative size") << le32(1) + entry("ok.sql", -1, z);
    // The stored size is off by one from the real decompressed length in either direction.
    QTest::newRow("size too large") << le32(1) + entry("ok.sql", n + 1, z);
    QTest::newRow("size too small") << le32(1) + entry("ok.sql", n - 1, z);
    QTest::newRow("truncated stream") << le32(1) + entry("ok.sql", n, z.left(z.size() - 3));
    QTest::newRow("garbage stream") << le32(1) + entry("ok.sql", n, QByteArray(40, '\x55'));
    QTest::newRow("good then bad") << le32(2) + good + entry("b.sql", n, QByteArray(10, '\x01'));
    // The first entry is valid, so the over-long second name must be found before the first entry
    // is written.
    QTest::newRow("later name over 255 bytes") << le32(2) + good + entry(QByteArray(256, 'b'), n, z);
    QTest::newRow("trailing bytes") << le32(1) + good + QByteArray("\0", 1);
    // A count of 1 followed by two whole entries: the second counts as data past the archive's
    // end.
    QTest::newRow("count below entries") << le32(1) + good + entry("b.sql", n, z);
}

void TestBackupArchive::hostileArchives()
{
    QFETCH(QByteArray, archive);
    QTemporaryDir tmp;
    const QString base = tmp.filePath(QStringLiteral("base"));
    const QString out = base + QStringLiteral("/out");
    QDir().mkpath(out);
    const QString path = base + QStringLiteral("/x.qxb");
    writeFile(path, archive);

    // A pre-existing ok.sql that any good entry would replace, so the test can see that nothing
    // was replaced.
    writeFile(out + QStringLiteral("/ok.sql"), "lama");

    QVERIFY_THROWS_EXCEPTION(EArError, UnpackFiles(path, out));
    // Nothing written or replaced: not in the folder, not beside it.
    QCOMPARE(QDir(out).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("ok.sql")});
    QCOMPARE(readFile(out + QStringLiteral("/ok.sql")), QByteArray("lama"));
    // Listing the parent folder as well, hidden entries included, catches entries written outside
    // out through "..", and any temporary files left behind.
    QCOMPARE(QDir(base).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             (QStringList{QStringLiteral("out"), QStringLiteral("x.qxb")}));
    QVERIFY(!QFile::exists(QStringLiteral("/tmp/evil.sql")));
}

void TestBackupArchive::refusedArchiveReplacesNothing_data()
{
    QTest::addColumn<QByteArray>("secondName");
    QTest::addColumn<bool>("folderInTheWay");
    // 200 Latin-1 bytes that become 400 bytes as a file name.
    QTest::newRow("name too long as written") << QByteArray(200, '\xE9') << false;
    // A folder already bearing the second entry's name keeps that entry from being written as a
    // file.
    QTest::newRow("folder of an entry's name") << QByteArray("lain.sql") << true;
}

// The first entry would replace an existing file; a later one cannot be
// written: the archive is refused before the first is replaced.
void TestBackupArchive::refusedArchiveReplacesNothing()
{
    QFETCH(QByteArray, secondName);
    QFETCH(bool, folderInTheWay);
    QTemporaryDir tmp;
    const QString out = tmp.filePath(QStringLiteral("out"));
    QDir().mkpath(out);
    writeFile(out + QStringLiteral("/backupdatabase.sql"), "OLD");
    if (folderInTheWay)
        QDir().mkpath(out + u'/' + QString::fromLatin1(secondName));
    const QByteArray data("NEW");
    const QString path = tmp.filePath(QStringLiteral("x.qxb"));
    writeFile(path, le32(2) + entry("backupdatabase.sql", 3, zlibOf(data)) + entry(secondName, 3, zlibOf(data)));

    QVERIFY_THROWS_EXCEPTION(EArError, UnpackFiles(path, out));
    QCOMPARE(readFile(out + QStringLiteral("/backupdatabase.sql")), QByteArray("OLD"));
    // Only files are listed, so the folder made for the second row does not count.
    QCOMPARE(QDir(out).entryList(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("backupdatabase.sql")});
}

void TestBackupArchive::unpackMode_data()
{
    QTest::addColumn<QString>("archiveName");
    QTest::addColumn<QString>("scriptName");
    // The expected script name removes ".qxb" without regard to case, from every place it appears,
    // as the third row shows.
    QTest::newRow("capitals") << "toko.QXB" << "toko";
    QTest::newRow("backup name") << "localhost_9393_db_20190719_1030.sql.qxb" << "localhost_9393_db_20190719_1030.sql";
    QTest::newRow("every occurrence") << "a.qxb.b.qxb" << "a.b";
}

void TestBackupArchive::unpackMode()
{
    QFETCH(QString, archiveName);
    QTemporaryDir tmp;
    // The source lies in a subfolder, so the script's location must come from the archive's folder
    // and not from the packed file.
    const QString sql = tmp.filePath(QStringLiteral("src/backupdatabase.sql"));
    QDir().mkpath(tmp.filePath(QStringLiteral("src")));
    writeFile(sql, "CREATE TABLE t (a INT);");
    const QString archive = tmp.filePath(archiveName);
    PackFiles({sql}, archive);
    QVERIFY(IsBackupArchive(archive));

    const QString script = UnpackBackupArchive(archive);
    QTEST(QFileInfo(script).fileName(), "scriptName");
    QCOMPARE(QFileInfo(script).absolutePath(), QFileInfo(tmp.path()).absoluteFilePath());
    QCOMPARE(readFile(script), QByteArray("CREATE TABLE t (a INT);"));
    // The entry's stored name is not used for the unpacked script.
    QVERIFY(!QFile::exists(tmp.filePath(QStringLiteral("backupdatabase.sql"))));
    // Neither path exists: a name with a different extension, and the bare word without its dot,
    // are not taken as archives.
    QVERIFY(!IsBackupArchive(QStringLiteral("x.sql")));
    QVERIFY(!IsBackupArchive(QStringLiteral("qxb")));
}

QTEST_GUILESS_MAIN(TestBackupArchive)
#include "tst_backuparchive.moc"

/*
 * Builds .xls workbooks byte by byte and checks that ReadXlsSheet either reads each one or refuses
 * it with the expected words. record() and its helpers write the records, and workbookStream()
 * assembles a one-sheet stream from them. compound() wraps that stream in a compound file, whose
 * header, allocation table and directory the test rows then damage at chosen places.
 * readsOrRefuses writes each row's bytes to buku.xls and reads sheet Sheet1. It compares either
 * the refusal or the heading, the row numbers and the last cell of the first row, and it limits
 * both time and memory growth.
 */
#include "ArErrors.h"
#include "PeakMemory.h"
#include "XlsSheet.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cstring>

namespace {

constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 FreeSector = 0xFFFFFFFF;
constexpr quint32 FatSector = 0xFFFFFFFD;
constexpr quint32 DifatSector = 0xFFFFFFFC;

void put16(QByteArray &b, qint64 at, quint16 v)
{
    qToLittleEndian(v, b.data() + at);
}

void put32(QByteArray &b, qint64 at, quint32 v)
{
    qToLittleEndian(v, b.data() + at);
}

QByteArray le16(quint16 v)
{
    QByteArray b(2, 0);
    put16(b, 0, v);
    return b;
}

QByteArray le32(quint32 v)
{
    QByteArray b(4, 0);
    put32(b, 0, v);
    return b;
}

// The id and the body length come first as 16-bit little-endian values, then the body.
QByteArray record(quint16 id, const QByteArray &body)
{
    return le16(id) + le16(quint16(body.size())) + body;
}

// The record is 20 bytes in all, a size workbookStream() counts on when it locates the sheet
// record.
QByteArray bof(quint16 kind)
{
    return record(0x0809, le16(0x0600) + le16(kind) + QByteArray(12, 0));
}

// Row, column, XF 0, then the index into the shared strings.
QByteArray labelSst(int row, int column, quint32 index)
{
    return record(0x00FD, le16(quint16(row)) + le16(quint16(column)) + le16(0) + le32(index));
}

// The double's 8 bytes are copied as they lie in memory. Passing xf as 1 makes the value read as a
// date.
QByteArray numberCell(int row, int column, double value, int xf = 0)
{
    QByteArray v(8, 0);
    std::memcpy(v.data(), &value, 8);
    return record(0x0203, le16(quint16(row)) + le16(quint16(column)) + le16(quint16(xf)) + v);
}

// A 16-bit character count, a flag byte of 0, then one byte per character.
QByteArray latin(const QByteArray &text)
{
    return le16(quint16(text.size())) + QByteArray(1, 0) + text;
}

// A workbook stream of one sheet "Sheet1": its shared strings (`sst`, the
// SST record and its CONTINUE records whole), its cell records and further
// records of the globals. XF 0 shows numbers, XF 1 dates.
QByteArray workbookStream(const QByteArray &sst, const QByteArray &cells, const QByteArray &globalRecords = {})
{
    const QByteArray sheetName = record(0x0085, le32(0) + le16(0) + QByteArray(1, 6) + QByteArray(1, 0) + "Sheet1");
    QByteArray globals = bof(0x0005) + record(0x00E0, le16(0) + le16(0) + QByteArray(16, 0))
                         + record(0x00E0, le16(0) + le16(14) + QByteArray(16, 0)) + sheetName + globalRecords + sst + record(0x000A, {});
    const qint64 sheetAt = globals.size();
    // The sheet's offset is written only once globals is complete, because its size depends on sst
    // and globalRecords. The BOF's 20 bytes, two records of 4 + 20 and the sheet record's own
    // 4-byte header put the offset field at byte 72.
    put32(globals, bof(0x0005).size() + 2 * (4 + 20) + 4, quint32(sheetAt));
    QByteArray stream = globals + bof(0x0010) + cells + record(0x000A, {});
    // Streams of 4,096 bytes and more live in the file's own sectors.
    if (stream.size() < 4096)
        stream.append(QByteArray(4096 - stream.size(), 0));
    return stream;
}

QByteArray sst(const QList<QByteArray> &strings)
{
    // The total and the distinct count are both the number of strings given.
    QByteArray body = le32(quint32(strings.size())) + le32(quint32(strings.size()));
    for (const QByteArray &s : strings)
        body += latin(s);
    return record(0x00FC, body);
}

// A compound file of 512-byte sectors: the allocation table first, then
// the workbook stream, then the directory.
struct TCompound
{
    QByteArray bytes;
    int fatSectors = 0;
    int streamStart = 0;
    int streamSectors = 0;
    int directory = 0;

    // The 512-byte header comes first, so sector 0 starts at byte 512.
    qint64 sectorAt(int s) const { return 512 + qint64(s) * 512; }
    // Entry s lies in table sector s / 128 at byte (s % 128) * 4, and the table starts at sector
    // 0. So entry 130 is at 512 + 512 + 8 = 1032.
    quint32 fat(int s) const { return qFromLittleEndian<quint32>(bytes.constData() + sectorAt(s / 128) + (s % 128) * 4); }
    void setFat(int s, quint32 v) { put32(bytes, sectorAt(s / 128) + (s % 128) * 4, v); }
};

TCompound compound(const QByteArray &stream)
{
    TCompound c;
    c.streamSectors = int((stream.size() + 511) / 512);
    const int used = c.streamSectors + 1;
    // This gives floor(used / 127) + 1 table sectors, always above used / 127, so their 128
    // entries each cover the used sectors and the table's own. A 4,096-byte stream takes 8 sectors
    // with used 9, giving one table sector, the stream in sectors 1 to 8, the directory in 9 and a
    // file of 5,632 bytes.
    c.fatSectors = (used + 127) / 127;
    c.streamStart = c.fatSectors;
    c.directory = c.streamStart + c.streamSectors;
    const int sectors = c.directory + 1;
    c.bytes = QByteArray(512 + qint64(sectors) * 512, 0);
    QByteArray &b = c.bytes;
    b.replace(0, 8, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    put16(b, 0x18, 0x3E);
    put16(b, 0x1A, 3);
    put16(b, 0x1C, 0xFFFE);
    put16(b, 0x1E, 9);
    put16(b, 0x20, 6);
    put32(b, 0x2C, quint32(c.fatSectors));
    put32(b, 0x30, quint32(c.directory));
    put32(b, 0x38, 4096);
    put32(b, 0x3C, EndOfChain);
    put32(b, 0x44, EndOfChain);
    // The header's 109 slots name table sectors 0 to fatSectors - 1; the remaining slots are
    // unused.
    for (int i = 0; i < 109; ++i)
        put32(b, 0x4C + i * 4, i < c.fatSectors ? quint32(i) : FreeSector);
    for (int s = 0; s < c.fatSectors * 128; ++s)
        c.setFat(s, FreeSector);
    for (int s = 0; s < c.fatSectors; ++s)
        c.setFat(s, FatSector);
    // Each stream sector names the next one, and the last ends the chain.
    for (int s = 0; s < c.streamSectors; ++s)
        c.setFat(c.streamStart + s, s + 1 < c.streamSectors ? quint32(c.streamStart + s + 1) : EndOfChain);
    c.setFat(c.directory, EndOfChain);
    b.replace(c.sectorAt(c.streamStart), stream.size(), stream);
    // Entries are 128 bytes each. Only the root, type 5, puts 1 at 0x4C, which leads from it to
    // entry 1, the Workbook.
    auto entry = [&](int i, const QString &name, int type, quint32 start, quint32 size) {
        const qint64 at = c.sectorAt(c.directory) + i * 128;
        for (int k = 0; k < name.size(); ++k)
            put16(b, at + 2 * k, name.at(k).unicode());
        put16(b, at + 0x40, quint16((name.size() + 1) * 2));
        b[at + 0x42] = char(type);
        put32(b, at + 0x44, FreeSector);
        put32(b, at + 0x48, FreeSector);
        put32(b, at + 0x4C, type == 5 ? 1 : FreeSector);
        put32(b, at + 0x74, start);
        put32(b, at + 0x78, size);
    };
    entry(0, QStringLiteral("Root Entry"), 5, EndOfChain, 0);
    entry(1, QStringLiteral("Workbook"), 2, quint32(c.streamStart), quint32(stream.size()));
    return c;
}

QByteArray sound()
{
    // The heading row holds Kode and Tanggal. Row 2 holds Gula and 45000 in XF 1, which is
    // expected back as 2023-03-15.
    return compound(workbookStream(sst({"Kode", "Tanggal", "Gula"}), labelSst(0, 0, 0) + labelSst(0, 1, 1)
                                                                         + labelSst(1, 0, 2) + numberCell(1, 1, 45000, 1)))
        .bytes;
}

// Every sector and the file grown to `sectors` sectors, the new ones free.
void grow(TCompound *c, int sectors)
{
    c->bytes.append(QByteArray(512 + qint64(sectors) * 512 - c->bytes.size(), 0));
}

QString cannotRead(const QString &file)
{
    return QStringLiteral("File \"%1\" bukan file Excel 97-2003 (.xls) yang bisa dibaca.\r\n"
                          "Simpan file dengan format \"Excel 97-2003 Workbook (*.xls)\" lalu ulangi.")
        .arg(file);
}

} // namespace

// Workbooks from outside, sound and crafted: each read or refused in words
// naming the file, within a second and a few MB beyond the cells it holds.
class TestXlsRead : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsOrRefuses_data();
    void readsOrRefuses();
};

void TestXlsRead::readsOrRefuses_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");   // empty: read
    QTest::addColumn<QList<int>>("rowNumbers");
    QTest::addColumn<QString>("lastCell");   // of the first row read

    const QString cannot = cannotRead(QStringLiteral("buku.xls"));
    const QByteArray heading = sst({"Kode"});
    // Row indexes are 0-based and row numbers 1-based: the heading is row 1, so the data row is
    // row 2.
    QTest::newRow("sound") << sound() << QString() << QList<int>{2} << QStringLiteral("2023-03-15");

    // Rows and columns: 65,536 and 256 at most.
    QTest::newRow("last row and column of the format")
        << compound(workbookStream(heading, labelSst(0, 0, 0) + numberCell(65535, 255, 7))).bytes << QString()
        << QList<int>{65536} << QStringLiteral("7");
    {
        // One cell a row in the last column: kept without the empty cells before it.
        QByteArray far;
        // Row index r holds the value r, so the first row read, number 2, ends in 1.
        for (int r = 1; r < 65536; ++r)
            far += numberCell(r, 255, r);
        QList<int> all;
        for (int r = 2; r <= 65536; ++r)
            all.append(r);
        QTest::newRow("65,535 rows with a cell in column IV")
            << compound(workbookStream(heading, labelSst(0, 0, 0) + far)).bytes << QString() << all
            << QStringLiteral("1");
    }
    const QString column = QStringLiteral("File \"buku.xls\" rusak: sheet \"Sheet1\" berisi sel di kolom ke-%1 (baris "
                                          "ke-%2), padahal file Excel 97-2003 paling banyak 256 kolom.");
    // Row index 4 and column index 256 are reported 1-based, as column 257 of row 5.
    QTest::newRow("column 257") << compound(workbookStream(heading, labelSst(0, 0, 0) + numberCell(4, 256, 1))).bytes
                                << column.arg(257).arg(5) << QList<int>() << QString();
    QTest::newRow("row and column 65535")
        << compound(workbookStream(heading, labelSst(0, 0, 0) + numberCell(65535, 65535, 1))).bytes
        << column.arg(65536).arg(65536) << QList<int>() << QString();
    QByteArray wide;
    // Odd rows put a cell in column 65535. The first of them, row index 1, is the one reported, as
    // row 2.
    for (int r = 1; r <= 3000; ++r)
        wide += numberCell(r, r % 2 ? 65535 : 0, r);
    QTest::newRow("3,000 rows with a cell in column 65535")
        << compound(workbookStream(heading, labelSst(0, 0, 0) + wide)).bytes << column.arg(65536).arg(2)
        << QList<int>() << QString();

    // The container.
    QByteArray shift = sound();
    // compound() writes 9 here, the shift for its 512-byte sectors.
    put16(shift, 0x1E, 16);
    QTest::newRow("sector shift 16") << shift << cannot << QList<int>() << QString();
    {
        TCompound c = compound(workbookStream(heading, labelSst(0, 0, 0)));
        // Two table sectors are claimed, and the second header slot names sector 0, the same as
        // the first.
        put32(c.bytes, 0x2C, 2);
        put32(c.bytes, 0x4C + 4, 0);   // the table's sector named twice
        QTest::newRow("allocation sector repeated") << c.bytes << cannot << QList<int>() << QString();
    }
    {
        TCompound c = compound(workbookStream(heading, labelSst(0, 0, 0)));
        // The directory's table entry names the directory itself, so following its chain never
        // ends.
        c.setFat(c.directory, quint32(c.directory));
        QTest::newRow("directory chain looping") << c.bytes << cannot << QList<int>() << QString();
    }
    {
        // The 60,000 extra bytes spread the stream over many sectors, and the one before the last
        // points back to the first.
        TCompound c = compound(workbookStream(heading, labelSst(0, 0, 0) + QByteArray(60000, 0)));
        c.setFat(c.streamStart + c.streamSectors - 2, quint32(c.streamStart));
        QTest::newRow("stream chain looping") << c.bytes << cannot << QList<int>() << QString();
    }
    {
        // 1 MB: 2,000 table sectors asked for, the DIFAT sector naming itself next.
        TCompound c = compound(workbookStream(heading, labelSst(0, 0, 0)));
        // 2,048 sectors of 512 bytes make the 1 MB. 0x44 names sector 2040, and that sector's last
        // four bytes, where the next DIFAT sector is named, name 2040 again.
        grow(&c, 2048);
        put32(c.bytes, 0x2C, 2000);
        put32(c.bytes, 0x44, 2040);
        put32(c.bytes, c.sectorAt(2040) + 508, 2040);
        c.setFat(2040, DifatSector);
        QTest::newRow("DIFAT looping") << c.bytes << cannot << QList<int>() << QString();
    }
    {
        TCompound c = compound(workbookStream(heading, labelSst(0, 0, 0)));
        grow(&c, 300);
        // 200 table sectors exceed the header's 109 slots, so the rest would come from sector
        // 5000, which a 300-sector file lacks.
        put32(c.bytes, 0x2C, 200);
        put32(c.bytes, 0x44, 5000);
        QTest::newRow("DIFAT past the end of the file") << c.bytes << cannot << QList<int>() << QString();
    }
    {
        QByteArray small = sound().left(600);
        // 600 bytes keep the header and 88 bytes of sector 0. The 110 table sectors need sector 7,
        // which starts at byte 4,096.
        put32(small, 0x2C, 110);
        put32(small, 0x44, 7);
        QTest::newRow("600 bytes, DIFAT past the end") << small << cannot << QList<int>() << QString();
    }
    {
        TCompound c = compound(workbookStream(heading, labelSst(0, 0, 0)));
        // The Workbook entry's size field is set far beyond the file's length.
        put32(c.bytes, c.sectorAt(c.directory) + 128 + 0x78, 0x7FFFFFFF);
        QTest::newRow("stream larger than the file") << c.bytes << cannot << QList<int>() << QString();
    }
    // 3,000 bytes stop inside the stream, which is padded to at least 4,096 bytes.
    QTest::newRow("cut short") << sound().left(3000) << cannot << QList<int>() << QString();

    // The records.
    QTest::newRow("date 1e20")
        << compound(workbookStream(heading, labelSst(0, 0, 0) + numberCell(1, 0, 1e20, 1))).bytes
        << QStringLiteral("Baris ke-2 kolom A sheet \"Sheet1\" di file \"buku.xls\" berisi tanggal setelah tahun 9999.\r\n"
                          "Perbaiki isi sel itu lalu ulangi.")
        << QList<int>() << QString();
    // Column index 27 is AB, since 26 is AA. The test expects 2958466 to fall past 9999, and
    // 2958465.5 is noon of the day before.
    QTest::newRow("date 10000-01-01")
        << compound(workbookStream(heading, labelSst(0, 0, 0) + numberCell(3, 27, 2958466, 1))).bytes
        << QStringLiteral("Baris ke-4 kolom AB sheet \"Sheet1\" di file \"buku.xls\" berisi tanggal setelah tahun 9999.\r\n"
                          "Perbaiki isi sel itu lalu ulangi.")
        << QList<int>() << QString();
    QTest::newRow("date 9999-12-31")
        << compound(workbookStream(heading, labelSst(0, 0, 0) + numberCell(1, 0, 2958465.5, 1))).bytes << QString()
        << QList<int>{2} << QStringLiteral("9999-12-31 12:00:00");
    {
        // "Teh 🍵 hijau" counted in code points (11, not 12 units), split
        // over a CONTINUE record inside the surrogate pair.
        const QString teh = QStringLiteral("Teh \U0001F375 hijau");
        QByteArray units;
        for (QChar ch : teh)
            units += le16(ch.unicode());
        auto split = [&](quint16 count) {
            // The first record stops after 10 bytes, that is 5 units: "Teh " and the high
            // surrogate. The second record opens with its own flag byte 1, then the low surrogate
            // and the rest.
            const QByteArray first = le32(3) + le32(3) + latin("Kode") + le16(count) + QByteArray(1, 1) + units.left(10);
            const QByteArray rest = QByteArray(1, 1) + units.mid(10) + latin("Gula");
            return record(0x00FC, first) + record(0x003C, rest);
        };
        // 12 units are written but only 11 are counted, so what follows is read out of step and
        // the file is refused.
        QTest::newRow("string split over CONTINUE, counted in code points")
            << compound(workbookStream(split(11), labelSst(0, 0, 0) + labelSst(1, 0, 1))).bytes << cannot
            << QList<int>() << QString();
        // The same counted in 16-bit units reads whole.
        QTest::newRow("string split over CONTINUE")
            << compound(workbookStream(split(12), labelSst(0, 0, 0) + labelSst(1, 0, 1))).bytes << QString()
            << QList<int>{2} << teh;
    }
    // Both counts say 0xFFFFFFFF, yet only one string follows.
    QTest::newRow("four billion shared strings")
        << compound(workbookStream(record(0x00FC, le32(0xFFFFFFFF) + le32(0xFFFFFFFF) + latin("Kode")),
                                   labelSst(0, 0, 0)))
               .bytes
        << cannot << QList<int>() << QString();
    {
        // 100,000 XFs sharing a format of 8,000 letters: each format looked at once.
        QByteArray styles = record(0x041E, le16(200) + latin(QByteArray(8000, '0')));
        // The two XFs workbookStream() writes come first, so the cell's XF 3 is one of these, all
        // of them on format 200.
        for (int i = 0; i < 100000; ++i)
            styles += record(0x00E0, le16(0) + le16(200) + QByteArray(16, 0));
        QTest::newRow("100,000 XFs of one long format")
            << compound(workbookStream(heading, labelSst(0, 0, 0) + numberCell(1, 0, 5, 3), styles)).bytes
            << QString() << QList<int>{2} << QStringLiteral("5");
    }
    // The cell record's header claims 65535 body bytes, more than the rest of the padded stream
    // holds.
    QTest::newRow("record past the stream")
        << compound(workbookStream(heading, labelSst(0, 0, 0) + le16(0x0203) + le16(0xFFFF))).bytes
        << QStringLiteral("Sheet \"Sheet1\" di file \"buku.xls\" tidak bisa dibaca.") << QList<int>() << QString();
}

void TestXlsRead::readsOrRefuses()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    QFETCH(QList<int>, rowNumbers);
    QFETCH(QString, lastCell);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("buku.xls"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    TPeakMemory memory;
    // Memory is checked only when measuring could start. The timer covers the read alone, not the
    // writing of the file.
    const bool peak = memory.start();
    QElapsedTimer t;
    t.start();
    QString refused;
    TXlsSheet sheet;
    try {
        sheet = ReadXlsSheet(path, QStringLiteral("Sheet1"));
    } catch (const EArError &e) {
        refused = e.message();
    }
    const qint64 ms = t.elapsed();
    const qint64 grown = memory.grownKb();
    QCOMPARE(refused, message);
    if (message.isEmpty()) {
        QCOMPARE(sheet.headings.value(0), QStringLiteral("Kode"));
        QCOMPARE(sheet.rowNumbers, rowNumbers);
        QCOMPARE(sheet.rows.first().cells.last().asText(), lastCell);
    }
    QVERIFY2(ms < 1000, qPrintable(QStringLiteral("%1 ms").arg(ms)));
    // A cell record of 14 bytes becomes a cell of 40 and, alone in its row,
    // the row's lists: 16 times the file at most, besides a few MB.
    if (peak)
        QVERIFY2(grown < bytes.size() / 1024 * 16 + 8 * 1024, qPrintable(QStringLiteral("%1 KB").arg(grown)));
}

QTEST_GUILESS_MAIN(TestXlsRead)
#include "tst_xlsread.moc"

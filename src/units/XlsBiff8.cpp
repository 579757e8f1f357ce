/*
 * Reads legacy Excel workbooks in two stages. TCompoundFile::load checks a compound file's header,
 * builds its sector allocation table from the header and the DIFAT chain, and reads the directory,
 * the mini table and the mini stream. TCompoundFile::stream then follows a named stream's sector
 * chain. TBiff8Book::load walks a BIFF8 stream's global records up to EOF, keeping the date mode,
 * formats, XF formats, worksheet offsets and shared strings. readSheet, called after load, uses
 * these to turn one worksheet's cell records into rows, marking numbers as dates or times when
 * their XF's format is a date format.
 */
#include "XlsBiff8.h"

#include <QDateTime>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Chain markers: either one ends a sector chain in TCompoundFile::chain.
constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 FreeSector = 0xFFFFFFFF;
// Day 10000-01-01 counted from 1899-12-30: the first a sheet cannot show.
constexpr double SerialLimit = 2958466;

quint16 u16(const char *p)
{
    return qFromLittleEndian<quint16>(p);
}

quint32 u32(const char *p)
{
    return qFromLittleEndian<quint32>(p);
}

quint16 u16(const QByteArray &b, qint64 at)
{
    return u16(b.constData() + at);
}

quint32 u32(const QByteArray &b, qint64 at)
{
    return u32(b.constData() + at);
}

// Copying the bits with memcpy reads the little-endian double without reinterpreting the pointer.
double f64(const char *p)
{
    const quint64 bits = qFromLittleEndian<quint64>(p);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// Bit 1 set means a signed 30-bit integer in the upper bits, else the upper 30 bits of a double
// whose low 32 bits are zero; bit 0 divides by 100. Example: 0x193 has both bits set, 0x193 >> 2 =
// 100, and 100 / 100 gives 1.0.
double rkValue(quint32 rk)
{
    double d;
    if (rk & 2) {
        // The signed shift keeps the sign of negative integers.
        d = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFC) << 32;
        std::memcpy(&d, &bits, sizeof d);
    }
    return rk & 1 ? d / 100 : d;
}

// The strings of an SST and its CONTINUE records joined; a string that goes
// on in the next record starts that piece with a flag byte of its own.
class TStringReader
{
public:
    // m_ends holds the end offset of each joined record, in order; m_data is held by reference, so
    // the reader must not outlive the array.
    TStringReader(const QByteArray &data, QList<qint64> ends) : m_data(data), m_ends(std::move(ends)) {}

    bool has(qint64 n) const { return n <= m_data.size() - m_pos; }
    void skip(qint64 n) { m_pos += n; }

    // An XLUnicodeRichExtendedString; false when it runs past the data.
    bool string(QString *out)
    {
        if (!has(3))
            return false;
        const char *p = m_data.constData() + m_pos;
        const quint16 count = u16(p);
        quint8 flags = quint8(p[2]);
        m_pos += 3;
        qint64 extra = 0;
        if (flags & 0x08) {
            if (!has(2))
                return false;
            // Each rich-text run takes 4 bytes. These runs and the extended data are skipped after
            // the characters, not read.
            extra += qint64(u16(m_data, m_pos)) * 4;
            m_pos += 2;
        }
        if (flags & 0x04) {
            if (!has(4))
                return false;
            extra += u32(m_data, m_pos);
            m_pos += 4;
        }
        out->clear();
        out->reserve(count);
        while (out->size() < count) {
            const qint64 end = pieceEnd();
            // Bit 0 of the flags chooses 16-bit or 8-bit characters. It is read again for each
            // piece, since a continued string may change width.
            const int width = flags & 0x01 ? 2 : 1;
            // Only whole characters left in the current piece are taken. Example: 5 one-byte
            // characters with 3 bytes left in the piece take 3 here and 2 after the next flag
            // byte.
            const qint64 take = qMin<qint64>((end - m_pos) / width, count - out->size());
            // Zero means the piece has no whole character left, such as a single byte when
            // characters are 16-bit.
            if (take <= 0)
                return false;
            const char *at = m_data.constData() + m_pos;
            if (width == 1) {
                out->append(QLatin1String(at, take));
            } else {
                for (qint64 i = 0; i < take; ++i)
                    out->append(QChar(u16(at + 2 * i)));
            }
            m_pos += take * width;
            if (out->size() < count) {
                // A string may only go on at exactly a piece boundary, where the next byte is the
                // new flags.
                if (m_pos != end || !has(1))
                    return false;
                flags = quint8(m_data.at(m_pos++));
            }
        }
        // A string cut inside a surrogate pair was counted in code points,
        // not in the format's 16-bit units: what follows is no string.
        if (!out->isEmpty() && out->back().isHighSurrogate())
            return false;
        if (!has(extra))
            return false;
        m_pos += extra;
        return true;
    }

private:
    // Returns the end of the piece that holds m_pos, moving m_piece forward only. Reads must
    // therefore go forward, and past the last end the data's size is used.
    qint64 pieceEnd()
    {
        while (m_piece < m_ends.size() && m_ends.at(m_piece) <= m_pos)
            ++m_piece;
        return m_piece < m_ends.size() ? m_ends.at(m_piece) : m_data.size();
    }

    const QByteArray &m_data;
    QList<qint64> m_ends;
    qsizetype m_piece = 0;
    qint64 m_pos = 0;
};

struct TRecord
{
    quint16 id = 0;
    // Points into the buffer passed to nextRecord, so it is valid only while that buffer is
    // unchanged.
    const char *body = nullptr;
    int size = 0;
};

// The record at `*pos`, moving past it; false at the end or when the record
// runs past the stream.
bool nextRecord(const QByteArray &data, qint64 *pos, TRecord *record)
{
    // Each record is a 16-bit id and a 16-bit body length, then the body.
    if (*pos < 0 || data.size() - *pos < 4)
        return false;
    const char *p = data.constData() + *pos;
    const quint16 length = u16(p + 2);
    if (data.size() - *pos - 4 < length)
        return false;
    record->id = u16(p);
    record->body = p + 4;
    record->size = length;
    *pos += 4 + length;
    return true;
}

// A short string of a record (LABEL, BOUNDSHEET, FORMAT, STRING): the count
// is 8 bits in BOUNDSHEET, 16 bits elsewhere; cut at the record's end.
QString shortString(const TRecord &r, int at, bool byteCount)
{
    // At least the count and flags must fit. Run counts and extended sizes are skipped, and
    // characters are cut to the bytes the record holds.
    if (at + (byteCount ? 2 : 3) > r.size)
        return {};
    const int count = byteCount ? quint8(r.body[at]) : u16(r.body + at);
    at += byteCount ? 1 : 2;
    const quint8 flags = quint8(r.body[at++]);
    if (flags & 0x08)
        at += 2;
    if (flags & 0x04)
        at += 4;
    if (at >= r.size)
        return {};
    const int width = flags & 0x01 ? 2 : 1;
    const int n = qMin(count, (r.size - at) / width);
    if (width == 1)
        return QLatin1String(r.body + at, n);
    QString out(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i)
        out[i] = QChar(u16(r.body + at + 2 * i));
    return out;
}

bool isDateFormat(int index, const QString &format)
{
    // Built-in format indexes 14–22 and 45–47 count as dates without looking at any format text.
    if ((index >= 14 && index <= 22) || (index >= 45 && index <= 47))
        return true;
    if (format.isEmpty())
        return false;
    // Letters of dates and times outside quotes and brackets ("[Red]", "[$Rp]").
    bool quoted = false;
    int bracket = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        // A backslash escapes the next character, so "\d" does not count as a day.
        if (c == u'\\') {
            ++i;
        } else if (c == u'"') {
            quoted = !quoted;
        } else if (!quoted && c == u'[') {
            ++bracket;
        } else if (!quoted && c == u']') {
            bracket = qMax(0, bracket - 1);
        } else if (!quoted && !bracket && QStringLiteral("dmyhsDMYHS").contains(c)) {
            return true;
        }
    }
    return false;
}

TXlsCell numberCell(double value)
{
    TXlsCell cell;
    cell.kind = TXlsCell::ckNumber;
    cell.number = value;
    return cell;
}

TXlsCell textCell(const QString &s)
{
    TXlsCell cell;
    cell.kind = TXlsCell::ckText;
    cell.text = s;
    return cell;
}

} // namespace

// ---- TCompoundFile ----------------------------------------------------------

bool TCompoundFile::load(const QByteArray &bytes)
{
    *this = TCompoundFile();
    // The header must carry the compound-file signature and fill the first 512 bytes.
    static const char magic[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    if (bytes.size() < 512 || !bytes.startsWith(QByteArray(magic, 8)))
        return false;
    // Sectors of 512 bytes (version 3) or 4,096 (version 4), mini sectors of 64.
    const int sectorShift = u16(bytes, 0x1E);
    // The value at 0x1E is the sector shift, 9 or 12. The mini sector shift at 0x20 must be 6.
    if ((sectorShift != 9 && sectorShift != 12) || u16(bytes, 0x20) != 6)
        return false;
    m_sectorSize = 1 << sectorShift;
    if (bytes.size() <= m_sectorSize)
        return false;
    m_bytes = bytes;
    // Streams smaller than this cutoff live in the mini stream (see stream()).
    m_cutoff = u32(bytes, 0x38);
    const quint32 fatSectors = u32(bytes, 0x2C);
    const quint32 firstDir = u32(bytes, 0x30);
    const quint32 firstMiniFat = u32(bytes, 0x3C);
    quint32 difat = u32(bytes, 0x44);
    // The header fills sector -1; a last sector may be cut short.
    const qint64 sectors = (bytes.size() - 1) / m_sectorSize;
    auto sectorAt = [&](quint32 s) { return (qint64(s) + 1) * m_sectorSize; };
    auto whole = [&](quint32 s) { return s < sectors && sectorAt(s) + m_sectorSize <= bytes.size(); };
    // Each FAT sector must be a distinct sector of the file, so more of them than sectors cannot
    // be right.
    if (fatSectors > sectors)
        return false;

    // The sectors of the allocation table, from the header and the DIFAT
    // chain; no sector serves twice.
    std::vector<bool> used(size_t(sectors), false);
    QList<quint32> fatList;
    fatList.reserve(fatSectors);
    // The header itself lists up to 109 FAT sectors, starting at 0x4C.
    for (int i = 0; i < 109 && quint32(fatList.size()) < fatSectors; ++i)
        fatList.append(u32(bytes, 0x4C + i * 4));
    while (quint32(fatList.size()) < fatSectors) {
        // `used` is shared with the FAT sectors below, so a loop in the DIFAT chain or a sector
        // used twice is refused.
        if (!whole(difat) || used[difat])
            return false;
        used[difat] = true;
        const qint64 at = sectorAt(difat);
        for (int i = 0; i < m_sectorSize / 4 - 1 && quint32(fatList.size()) < fatSectors; ++i)
            fatList.append(u32(bytes, at + i * 4));
        // The last 4 bytes of a DIFAT sector name the next DIFAT sector; the others list FAT
        // sectors.
        difat = u32(bytes, at + m_sectorSize - 4);
    }
    const qint64 perSector = m_sectorSize / 4;
    m_fat.reserve(qMin<qint64>(qint64(fatSectors) * perSector, sectors));
    for (quint32 s : std::as_const(fatList)) {
        if (!whole(s) || used[s])
            return false;
        used[s] = true;
        // Entries past the file's last sector name nothing.
        for (qint64 i = 0; i < perSector && m_fat.size() < sectors; ++i)
            m_fat.append(u32(bytes, sectorAt(s) + i * 4));
    }

    QByteArray directory;
    if (!chain(m_fat, bytes, firstDir, m_sectorSize, m_sectorSize, 0, &directory) || directory.isEmpty())
        return false;
    // Directory entries are 128 bytes each. Their index is the order in which they are read here.
    for (qint64 at = 0; at + 128 <= directory.size(); at += 128) {
        const char *d = directory.constData() + at;
        Entry e;
        const int nameBytes = qMin<int>(u16(d + 0x40), 64);
        // The name's byte length includes the closing null. Example: 10 bytes reads i = 0, 2, 4,
        // 6, giving 4 characters.
        for (int i = 0; i + 1 < nameBytes - 1; i += 2)
            e.name.append(QChar(u16(d + i)));
        e.type = quint8(d[0x42]);
        e.start = u32(d + 0x74);
        // Version 3 files may leave garbage in the size's high half.
        e.size = m_sectorSize == 512 ? u32(d + 0x78) : qFromLittleEndian<quint64>(d + 0x78);
        m_entries.append(e);
    }
    // The first entry must be the root (type 5); its chain holds the mini stream.
    if (m_entries.isEmpty() || m_entries.first().type != 5)
        return false;

    // The small streams: unreadable only when one of them is asked for.
    QByteArray miniFat;
    if (chain(m_fat, bytes, firstMiniFat, m_sectorSize, m_sectorSize, 0, &miniFat)) {
        m_miniFat.reserve(miniFat.size() / 4);
        for (qint64 at = 0; at + 4 <= miniFat.size(); at += 4)
            m_miniFat.append(u32(miniFat, at));
    }
    const Entry &root = m_entries.first();
    if (root.size > 0 && !chain(m_fat, bytes, root.start, m_sectorSize, m_sectorSize, root.size, &m_miniStream))
        m_miniStream.clear();
    return true;
}

// offset is where sector 0 starts: one sector in for the file, since the header comes first, and 0
// inside the mini stream. A size of 0 reads until a chain marker; otherwise reading stops once
// size bytes are held and the output is cut to size.
bool TCompoundFile::chain(const QList<quint32> &table, const QByteArray &data, quint32 start, int sectorSize,
                          qint64 offset, quint64 size, QByteArray *out)
{
    out->clear();
    if (data.size() <= offset || size > quint64(data.size() - offset))
        return false;
    // The sectors inside the data that the table names.
    const qint64 count = qMin<qint64>(table.size(), (data.size() - offset + sectorSize - 1) / sectorSize);
    std::vector<bool> seen(size_t(qMax<qint64>(count, 0)), false);
    if (size > 0)
        out->reserve(qint64(size));
    for (quint32 s = start; s != EndOfChain && s != FreeSector;) {
        if (size > 0 && quint64(out->size()) >= size)
            break;
        // `seen` refuses a chain that loops back on itself.
        if (s >= count || seen[s])
            return false;
        seen[s] = true;
        const qint64 at = offset + qint64(s) * sectorSize;
        // A last sector cut short by the end of the data adds only the bytes present.
        out->append(data.constData() + at, qMin<qint64>(sectorSize, data.size() - at));
        s = table.at(s);
    }
    if (size == 0)
        return true;
    if (quint64(out->size()) < size)
        return false;
    out->truncate(qint64(size));
    return true;
}

// Only stream entries (type 2) match, compared without case, and the first match wins. The pointer
// stays valid until the next load.
const TCompoundFile::Entry *TCompoundFile::find(const QString &name) const
{
    for (const Entry &e : m_entries) {
        if (e.type == 2 && e.name.compare(name, Qt::CaseInsensitive) == 0)
            return &e;
    }
    return nullptr;
}

bool TCompoundFile::hasStream(const QString &name) const
{
    return find(name) != nullptr;
}

QByteArray TCompoundFile::stream(const QString &name) const
{
    const Entry *e = find(name);
    if (!e || e->size == 0)
        return {};
    QByteArray out;
    // A size below the cutoff is read from the mini stream and the mini table; a larger one from
    // the file and the main table. A broken chain gives an empty array.
    const bool read = e->size < m_cutoff ? chain(m_miniFat, m_miniStream, e->start, m_miniSize, 0, e->size, &out)
                                         : chain(m_fat, m_bytes, e->start, m_sectorSize, m_sectorSize, e->size, &out);
    return read ? out : QByteArray();
}

// ---- TBiff8Book ---------------------------------------------------------------

bool TBiff8Book::load(const QByteArray &workbook)
{
    *this = TBiff8Book();
    m_data = workbook;
    qint64 pos = 0;
    TRecord r;
    // BOF of the globals: BIFF8 (0x0600), workbook globals (5).
    if (!nextRecord(m_data, &pos, &r) || r.id != 0x0809 || r.size < 4 || u16(r.body) != 0x0600
        || u16(r.body + 2) != 0x0005)
        return false;
    // Only an EOF record returns true. Running out of records first, or a broken SST, returns
    // false.
    while (nextRecord(m_data, &pos, &r)) {
        switch (r.id) {
        case 0x000A: { // EOF
            // Each format looked at once, however many XFs share it.
            QHash<int, bool> dates;
            // m_xfDate is indexed by XF number, that is, by the order of XF records, as m_xfFormat
            // is.
            m_xfDate.reserve(m_xfFormat.size());
            for (int format : std::as_const(m_xfFormat)) {
                auto known = dates.constFind(format);
                if (known == dates.cend())
                    known = dates.insert(format, isDateFormat(format, m_formats.value(format)));
                m_xfDate.append(*known);
            }
            return true;
        }
        case 0x0022:   // DATEMODE
            // Value 1 selects the 1904 date system used by number().
            m_1904 = r.size >= 2 && u16(r.body) == 1;
            break;
        case 0x041E:   // FORMAT
            if (r.size >= 2)
                m_formats.insert(u16(r.body), shortString(r, 2, false));
            break;
        case 0x00E0:   // XF
            if (r.size >= 4)
                m_xfFormat.append(u16(r.body + 2));
            break;
        case 0x0085:   // BOUNDSHEET: worksheets only (not charts or macros)
            if (r.size >= 8 && quint8(r.body[5]) == 0) {
                // The stream offset of the sheet's BOF. m_offsets and m_names stay parallel, so
                // readSheet's index counts worksheets only.
                m_offsets.append(u32(r.body));
                m_names.append(shortString(r, 6, true));
            }
            break;
        case 0x00FC: { // SST and its CONTINUE records
            QByteArray data(r.body, r.size);
            QList<qint64> ends{data.size()};
            TRecord next;
            qint64 peek = pos;
            // CONTINUE records (0x003C) are joined. pos moves past them, so the main loop does not
            // see them again.
            while (nextRecord(m_data, &peek, &next) && next.id == 0x003C) {
                data.append(next.body, next.size);
                ends.append(data.size());
                pos = peek;
            }
            if (data.size() < 8)
                return false;
            // The unique count at offset 4 is the number of strings; the total at offset 0 is
            // skipped by skip(8).
            const quint32 unique = u32(data, 4);
            TStringReader reader(data, ends);
            reader.skip(8);
            // Each string takes 3 bytes at least.
            m_sst.reserve(qMin<qint64>(unique, (data.size() - 8) / 3));
            for (quint32 i = 0; i < unique; ++i) {
                QString s;
                if (!reader.string(&s))
                    return false;
                m_sst.append(s);
            }
            break;
        }
        default:
            break;
        }
    }
    return false;
}

bool TBiff8Book::number(double value, int xf, TXlsCell *cell) const
{
    *cell = numberCell(value);
    // Non-finite, negative or non-date values, and XF indexes past the table, stay plain numbers
    // and succeed.
    if (!std::isfinite(value) || value < 0 || xf >= m_xfDate.size() || !m_xfDate.at(xf))
        return true;
    if (value >= SerialLimit)
        return false;
    const double days = std::floor(value);
    const qint64 ms = std::llround((value - days) * 86400000.0);
    // The time is capped at 23:59:59 and cut to whole seconds, so rounding never reaches the next
    // day. Example: 0.75 gives 64,800,000 ms, 18:00:00.
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(qMin<qint64>(ms, 86399000)) / 1000 * 1000);
    const QDate date = (m_1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30)).addDays(qint64(days));
    if (date.year() > 9999)
        return false;
    // A fraction on day 0 is a time only. A whole day, including 0, is a date; anything else is a
    // date and time.
    if (days == 0 && ms > 0) {
        cell->kind = TXlsCell::ckTime;
        cell->text = time.toString(QStringLiteral("hh:mm:ss"));
    } else if (ms > 0) {
        cell->kind = TXlsCell::ckDateTime;
        cell->text = date.toString(Qt::ISODate) + u' ' + time.toString(QStringLiteral("hh:mm:ss"));
    } else {
        cell->kind = TXlsCell::ckDate;
        cell->text = date.toString(Qt::ISODate);
    }
    return true;
}

bool TBiff8Book::readSheet(int index, QList<TXlsRow> *rows, TXlsFault *fault) const
{
    rows->clear();
    *fault = TXlsFault();
    // Every early false reports the sheet as damaged. Only EOF clears the fault.
    fault->kind = TXlsFault::xfDamaged;
    if (index < 0 || index >= m_offsets.size())
        return false;
    qint64 pos = m_offsets.at(index);
    TRecord r;
    if (!nextRecord(m_data, &pos, &r) || r.id != 0x0809)
        return false;
    // A column past the format's is refused.
    auto put = [&](int row, int column, TXlsCell &&cell) {
        if (column >= MaxColumns) {
            *fault = {TXlsFault::xfColumn, row, column};
            return false;
        }
        // Rows grow to hold the highest row seen. A later record for the same cell overwrites the
        // earlier one.
        if (row >= rows->size())
            rows->resize(row + 1);
        (*rows)[row].at(column) = std::move(cell);
        return true;
    };
    auto putNumber = [&](int row, int column, double value, int xf) {
        TXlsCell cell;
        if (!number(value, xf, &cell)) {
            *fault = {TXlsFault::xfDate, row, column};
            return false;
        }
        return put(row, column, std::move(cell));
    };
    int formulaRow = -1, formulaColumn = -1;
    while (nextRecord(m_data, &pos, &r)) {
        const char *b = r.body;
        bool ok = true;
        switch (r.id) {
        case 0x000A:   // EOF
            *fault = TXlsFault();
            return true;
        case 0x00FD:   // LABELSST
            if (r.size >= 10) {
                const quint32 i = u32(b + 6);
                // A shared-string index past the table gives empty text rather than failing.
                ok = put(u16(b), u16(b + 2), textCell(i < quint32(m_sst.size()) ? m_sst.at(i) : QString()));
            }
            break;
        case 0x0204:   // LABEL
        case 0x00D6:   // RSTRING
            if (r.size >= 6)
                ok = put(u16(b), u16(b + 2), textCell(shortString(r, 6, false)));
            break;
        case 0x0203:   // NUMBER
            if (r.size >= 14)
                ok = putNumber(u16(b), u16(b + 2), f64(b + 6), u16(b + 4));
            break;
        case 0x027E:   // RK
            if (r.size >= 10)
                ok = putNumber(u16(b), u16(b + 2), rkValue(u32(b + 6)), u16(b + 4));
            break;
        case 0x00BD: { // MULRK: cells from a first column on, the last column at the end
            if (r.size < 6)
                break;
            const int row = u16(b);
            int column = u16(b + 2);
            // Each 6-byte entry is an XF and an RK value; the final 2 bytes are not read. Example:
            // a 24-byte body holds entries at 4, 10 and 16 for three columns.
            for (int at = 4; ok && at + 6 <= r.size - 2; at += 6)
                ok = putNumber(row, column++, rkValue(u32(b + at + 2)), u16(b + at));
            break;
        }
        case 0x0205:   // BOOLERR: a truth value is a number, an error nothing
            // Byte 7 at zero marks a boolean, stored as 0 or 1; error codes put no cell.
            if (r.size >= 8 && b[7] == 0)
                ok = put(u16(b), u16(b + 2), numberCell(quint8(b[6])));
            break;
        case 0x0006: { // FORMULA: its last result
            if (r.size < 14)
                break;
            const int row = u16(b), column = u16(b + 2);
            // Bytes 12–13 at 0xFFFF mark a non-number result whose type is byte 6. Type 2 puts no
            // cell.
            if (u16(b + 12) != 0xFFFF) {
                ok = putNumber(row, column, f64(b + 6), u16(b + 4));
            } else if (quint8(b[6]) == 0) {
                formulaRow = row;   // the text follows in a STRING record
                formulaColumn = column;
            } else if (quint8(b[6]) == 1) {
                ok = put(row, column, numberCell(quint8(b[8])));
            } else if (quint8(b[6]) == 3) {
                ok = put(row, column, textCell(QString()));
            }
            break;
        }
        case 0x0207:   // STRING
            // A STRING fills only the most recent text formula. A STRING with no formula waiting
            // is ignored.
            if (formulaRow >= 0)
                ok = put(formulaRow, formulaColumn, textCell(shortString(r, 0, false)));
            formulaRow = formulaColumn = -1;
            break;
        default:
            break;
        }
        if (!ok)
            return false;
    }
    // A stream that ends with no EOF keeps the damaged fault.
    return false;
}

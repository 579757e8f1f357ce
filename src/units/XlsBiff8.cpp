#include "XlsBiff8.h"

#include <QDateTime>
#include <QtEndian>

#include <cmath>
#include <cstring>

namespace {

constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 FreeSector = 0xFFFFFFFF;

quint16 u16(const QByteArray &b, qint64 at)
{
    return qFromLittleEndian<quint16>(b.constData() + at);
}

quint32 u32(const QByteArray &b, qint64 at)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}

double f64(const QByteArray &b, qint64 at)
{
    const quint64 bits = qFromLittleEndian<quint64>(b.constData() + at);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

double rkValue(quint32 rk)
{
    double d;
    if (rk & 2) {
        d = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFC) << 32;
        std::memcpy(&d, &bits, sizeof d);
    }
    return rk & 1 ? d / 100 : d;
}

// Record bodies of the stream one after the other; a string that goes on in
// a CONTINUE record starts each piece with its own flag byte.
class TRecordReader
{
public:
    TRecordReader(const QByteArray &data, QList<qint64> ends) : m_data(data), m_ends(std::move(ends)) {}

    bool has(qint64 n) const { return m_pos + n <= m_data.size(); }
    qint64 pos() const { return m_pos; }
    void skip(qint64 n) { m_pos += n; }
    quint8 byte() { return quint8(m_data.at(m_pos++)); }
    quint16 word()
    {
        const quint16 v = u16(m_data, m_pos);
        m_pos += 2;
        return v;
    }
    quint32 dword()
    {
        const quint32 v = u32(m_data, m_pos);
        m_pos += 4;
        return v;
    }

    // An XLUnicodeRichExtendedString; false when the data runs out.
    bool string(QString *out)
    {
        if (!has(3))
            return false;
        const quint16 count = word();
        quint8 flags = byte();
        quint16 runs = 0;
        quint32 ext = 0;
        if (flags & 0x08) {
            if (!has(2))
                return false;
            runs = word();
        }
        if (flags & 0x04) {
            if (!has(4))
                return false;
            ext = dword();
        }
        out->clear();
        out->reserve(count);
        while (out->size() < count) {
            const qint64 end = pieceEnd();
            const int width = flags & 0x01 ? 2 : 1;
            const qint64 take = qMin<qint64>((end - m_pos) / width, count - out->size());
            if (take <= 0)
                return false;
            for (qint64 i = 0; i < take; ++i) {
                out->append(width == 2 ? QChar(u16(m_data, m_pos)) : QChar(quint8(m_data.at(m_pos))));
                m_pos += width;
            }
            if (out->size() < count) {
                // The string goes on in the next record, with a flag byte of its own.
                if (m_pos != end || !has(1))
                    return false;
                flags = byte();
            }
        }
        m_pos += qint64(runs) * 4 + ext;
        return m_pos <= m_data.size();
    }

private:
    qint64 pieceEnd() const
    {
        for (qint64 e : m_ends) {
            if (e > m_pos)
                return e;
        }
        return m_data.size();
    }

    const QByteArray &m_data;
    QList<qint64> m_ends;
    qint64 m_pos = 0;
};

// A short string of a record (LABEL, BOUNDSHEET, FORMAT, STRING): the
// count is 8 bits in BOUNDSHEET, 16 bits elsewhere.
QString shortString(const QByteArray &body, qint64 at, bool byteCount)
{
    if (at + (byteCount ? 2 : 3) > body.size())
        return {};
    const int count = byteCount ? quint8(body.at(at)) : u16(body, at);
    at += byteCount ? 1 : 2;
    const quint8 flags = quint8(body.at(at++));
    if (flags & 0x08)
        at += 2;
    if (flags & 0x04)
        at += 4;
    QString out;
    for (int i = 0; i < count; ++i) {
        if (flags & 0x01) {
            if (at + 2 > body.size())
                break;
            out.append(QChar(u16(body, at)));
            at += 2;
        } else {
            if (at + 1 > body.size())
                break;
            out.append(QChar(quint8(body.at(at++))));
        }
    }
    return out;
}

struct TRecord
{
    quint16 id;
    QByteArray body;
};

// Reads the record at `*pos` and moves past it; false at the end or when
// the record runs past the stream.
bool nextRecord(const QByteArray &data, qint64 *pos, TRecord *record)
{
    if (*pos + 4 > data.size())
        return false;
    record->id = u16(data, *pos);
    const quint16 length = u16(data, *pos + 2);
    if (*pos + 4 + length > data.size())
        return false;
    record->body = data.mid(*pos + 4, length);
    *pos += 4 + length;
    return true;
}

bool isDateFormat(int index, const QString &format)
{
    if ((index >= 14 && index <= 22) || (index >= 45 && index <= 47))
        return true;
    if (format.isEmpty())
        return false;
    // Letters of dates and times outside quotes and brackets ("[Red]", "[$Rp]").
    bool quoted = false;
    int bracket = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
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

} // namespace

// ---- TCompoundFile ----------------------------------------------------------

bool TCompoundFile::load(const QByteArray &bytes)
{
    static const char magic[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    if (bytes.size() < 512 || !bytes.startsWith(QByteArray(magic, 8)))
        return false;
    m_bytes = bytes;
    const int sectorShift = u16(bytes, 0x1E);
    const int miniShift = u16(bytes, 0x20);
    if (sectorShift < 7 || sectorShift > 16 || miniShift < 2 || miniShift >= sectorShift)
        return false;
    m_sectorSize = 1 << sectorShift;
    m_miniSize = 1 << miniShift;
    m_cutoff = u32(bytes, 0x38);
    const quint32 fatSectors = u32(bytes, 0x2C);
    const quint32 firstDir = u32(bytes, 0x30);
    const quint32 firstMiniFat = u32(bytes, 0x3C);
    const quint32 miniFatSectors = u32(bytes, 0x40);
    quint32 difat = u32(bytes, 0x44);
    const qint64 sectors = (bytes.size() - 512 + m_sectorSize - 1) / m_sectorSize;
    auto sectorAt = [&](quint32 s) { return qint64(512) + qint64(s) * m_sectorSize; };

    // The sectors of the allocation table, from the header and the DIFAT chain.
    QList<quint32> fatList;
    for (int i = 0; i < 109 && quint32(fatList.size()) < fatSectors; ++i)
        fatList.append(u32(bytes, 0x4C + i * 4));
    for (int guard = 0; quint32(fatList.size()) < fatSectors && difat < sectors && guard < sectors; ++guard) {
        const qint64 at = sectorAt(difat);
        for (int i = 0; i < m_sectorSize / 4 - 1 && quint32(fatList.size()) < fatSectors; ++i)
            fatList.append(u32(bytes, at + i * 4));
        difat = u32(bytes, at + m_sectorSize - 4);
    }
    m_fat.clear();
    for (quint32 s : std::as_const(fatList)) {
        if (s >= sectors || sectorAt(s) + m_sectorSize > bytes.size())
            return false;
        for (int i = 0; i < m_sectorSize / 4; ++i)
            m_fat.append(u32(bytes, sectorAt(s) + i * 4));
    }

    const QByteArray directory = chain(m_fat, bytes, firstDir, m_sectorSize, 512, 0);
    if (directory.isEmpty())
        return false;
    m_entries.clear();
    for (qint64 at = 0; at + 128 <= directory.size(); at += 128) {
        Entry e;
        const int nameBytes = qMin<int>(u16(directory, at + 0x40), 64);
        for (int i = 0; i + 1 < nameBytes - 1; i += 2)
            e.name.append(QChar(u16(directory, at + i)));
        e.type = quint8(directory.at(at + 0x42));
        e.start = u32(directory, at + 0x74);
        e.size = u32(directory, at + 0x78);
        m_entries.append(e);
    }
    if (m_entries.isEmpty() || m_entries.first().type != 5)
        return false;

    const QByteArray miniFat = chain(m_fat, bytes, firstMiniFat, m_sectorSize, 512, quint64(miniFatSectors) * m_sectorSize);
    m_miniFat.clear();
    for (qint64 at = 0; at + 4 <= miniFat.size(); at += 4)
        m_miniFat.append(u32(miniFat, at));
    m_miniStream = chain(m_fat, bytes, m_entries.first().start, m_sectorSize, 512, m_entries.first().size);
    return true;
}

QByteArray TCompoundFile::chain(const QList<quint32> &table, const QByteArray &data, quint32 start, int sectorSize,
                                qint64 offset, quint64 size) const
{
    QByteArray out;
    quint32 s = start;
    for (qsizetype guard = 0; s != EndOfChain && s != FreeSector && guard <= table.size(); ++guard) {
        const qint64 at = offset + qint64(s) * sectorSize;
        if (s >= quint32(table.size()) || at + sectorSize > data.size()) {
            // A last sector cut short at the end of the file still holds its bytes.
            if (at < data.size() && at >= offset)
                out += data.mid(at, sectorSize);
            break;
        }
        out += data.mid(at, sectorSize);
        s = table.at(s);
    }
    if (size > 0)
        out.truncate(qint64(qMin<quint64>(size, quint64(out.size()))));
    return out;
}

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
    if (!e)
        return {};
    QByteArray out = e->size < m_cutoff ? chain(m_miniFat, m_miniStream, e->start, m_miniSize, 0, e->size)
                                        : chain(m_fat, m_bytes, e->start, m_sectorSize, 512, e->size);
    return quint64(out.size()) == e->size ? out : QByteArray();
}

// ---- TBiff8Book ---------------------------------------------------------------

bool TBiff8Book::load(const QByteArray &workbook)
{
    m_data = workbook;
    qint64 pos = 0;
    TRecord r;
    // BOF of the globals: BIFF8 (0x0600), workbook globals (5).
    if (!nextRecord(m_data, &pos, &r) || r.id != 0x0809 || r.body.size() < 4 || u16(r.body, 0) != 0x0600
        || u16(r.body, 2) != 0x0005)
        return false;
    while (nextRecord(m_data, &pos, &r)) {
        switch (r.id) {
        case 0x000A:   // EOF
            return true;
        case 0x0022:   // DATEMODE
            m_1904 = r.body.size() >= 2 && u16(r.body, 0) == 1;
            break;
        case 0x041E:   // FORMAT
            if (r.body.size() >= 2)
                m_formats.insert(u16(r.body, 0), shortString(r.body, 2, false));
            break;
        case 0x00E0:   // XF
            if (r.body.size() >= 4)
                m_xfFormat.append(u16(r.body, 2));
            break;
        case 0x0085:   // BOUNDSHEET: worksheets only (not charts or macros)
            if (r.body.size() >= 8) {
                if (quint8(r.body.at(5)) == 0) {
                    m_offsets.append(u32(r.body, 0));
                    m_names.append(shortString(r.body, 6, true));
                }
            }
            break;
        case 0x00FC: { // SST and its CONTINUE records
            QByteArray data = r.body;
            QList<qint64> ends{data.size()};
            TRecord next;
            qint64 peek = pos;
            while (nextRecord(m_data, &peek, &next) && next.id == 0x003C) {
                data += next.body;
                ends.append(data.size());
                pos = peek;
            }
            if (data.size() < 8)
                return false;
            const quint32 unique = u32(data, 4);
            TRecordReader reader(data, ends);
            reader.skip(8);
            m_sst.reserve(qMin<quint32>(unique, 1u << 20));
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

TXlsCell TBiff8Book::number(double value, int xf) const
{
    TXlsCell cell;
    cell.kind = TXlsCell::ckNumber;
    cell.number = value;
    const int format = xf >= 0 && xf < m_xfFormat.size() ? m_xfFormat.at(xf) : 0;
    if (!std::isfinite(value) || value < 0 || !isDateFormat(format, m_formats.value(format)))
        return cell;
    const double days = std::floor(value);
    const qint64 ms = std::llround((value - days) * 86400000.0);
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(qMin<qint64>(ms, 86399000)) / 1000 * 1000);
    const QDate date = (m_1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30)).addDays(qint64(days));
    if (days == 0 && ms > 0) {
        cell.kind = TXlsCell::ckTime;
        cell.text = time.toString(QStringLiteral("hh:mm:ss"));
    } else if (ms > 0) {
        cell.kind = TXlsCell::ckDateTime;
        cell.text = date.toString(Qt::ISODate) + u' ' + time.toString(QStringLiteral("hh:mm:ss"));
    } else {
        cell.kind = TXlsCell::ckDate;
        cell.text = date.toString(Qt::ISODate);
    }
    return cell;
}

bool TBiff8Book::readSheet(int index, QHash<quint64, TXlsCell> *cells, int *rowCount, int *columnCount) const
{
    cells->clear();
    *rowCount = 0;
    *columnCount = 0;
    if (index < 0 || index >= m_offsets.size())
        return false;
    qint64 pos = m_offsets.at(index);
    TRecord r;
    if (!nextRecord(m_data, &pos, &r) || r.id != 0x0809)
        return false;
    auto put = [&](int row, int column, const TXlsCell &cell) {
        cells->insert(key(row, column), cell);
        *rowCount = qMax(*rowCount, row + 1);
        *columnCount = qMax(*columnCount, column + 1);
    };
    auto text = [](const QString &s) {
        TXlsCell cell;
        cell.kind = TXlsCell::ckText;
        cell.text = s;
        return cell;
    };
    int formulaRow = -1, formulaColumn = -1;
    while (nextRecord(m_data, &pos, &r)) {
        const QByteArray &b = r.body;
        switch (r.id) {
        case 0x000A:   // EOF
            return true;
        case 0x00FD:   // LABELSST
            if (b.size() >= 10) {
                const quint32 i = u32(b, 6);
                put(u16(b, 0), u16(b, 2), text(i < quint32(m_sst.size()) ? m_sst.at(i) : QString()));
            }
            break;
        case 0x0204:   // LABEL
        case 0x00D6:   // RSTRING
            if (b.size() >= 6)
                put(u16(b, 0), u16(b, 2), text(shortString(b, 6, false)));
            break;
        case 0x0203:   // NUMBER
            if (b.size() >= 14)
                put(u16(b, 0), u16(b, 2), number(f64(b, 6), u16(b, 4)));
            break;
        case 0x027E:   // RK
            if (b.size() >= 10)
                put(u16(b, 0), u16(b, 2), number(rkValue(u32(b, 6)), u16(b, 4)));
            break;
        case 0x00BD: { // MULRK
            if (b.size() < 6)
                break;
            const int row = u16(b, 0);
            int column = u16(b, 2);
            for (qint64 at = 4; at + 6 <= b.size() - 2; at += 6)
                put(row, column++, number(rkValue(u32(b, at + 2)), u16(b, at)));
            break;
        }
        case 0x0205:   // BOOLERR: a truth value is a number, an error nothing
            if (b.size() >= 8 && b.at(7) == 0)
                put(u16(b, 0), u16(b, 2), number(quint8(b.at(6)), 0));
            break;
        case 0x0006: { // FORMULA: its last result
            if (b.size() < 14)
                break;
            const int row = u16(b, 0), column = u16(b, 2);
            if (quint16(u16(b, 12)) != 0xFFFF) {
                put(row, column, number(f64(b, 6), u16(b, 4)));
            } else if (quint8(b.at(6)) == 0) {
                formulaRow = row;   // the text follows in a STRING record
                formulaColumn = column;
            } else if (quint8(b.at(6)) == 1) {
                put(row, column, number(quint8(b.at(8)), 0));
            } else if (quint8(b.at(6)) == 3) {
                put(row, column, text(QString()));
            }
            break;
        }
        case 0x0207:   // STRING
            if (formulaRow >= 0)
                put(formulaRow, formulaColumn, text(shortString(b, 0, false)));
            formulaRow = formulaColumn = -1;
            break;
        default:
            break;
        }
    }
    return false;
}

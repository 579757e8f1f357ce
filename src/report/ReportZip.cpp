/*
 * Builds a ZIP archive in memory. add() appends each entry's local header and bytes to m_data and
 * its central directory record to m_directory; finish() returns data, directory and end record in
 * one buffer. Entries are stored uncompressed, so both size fields equal the data length.
 */
#include "ReportZip.h"

#include <QtEndian>

#include <zlib.h>

namespace {

// ZIP fields are little-endian.
void put16(QByteArray &out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void put32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

constexpr quint16 DosDate = (2020 - 1980) << 9 | 1 << 5 | 1;   // fixed: same bytes for the same report
constexpr quint16 Utf8Names = 0x0800;

} // namespace

void TReportZip::add(const QString &name, const QByteArray &data)
{
    const QByteArray n = name.toUtf8();
    // The CRC-32 of the data goes into both headers; offset is where this entry's local header
    // starts, and its directory record points there.
    const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef *>(data.constData()), uInt(data.size())));
    const quint32 offset = quint32(m_data.size());

    put32(m_data, 0x04034b50);
    put16(m_data, 10);                  // version needed
    put16(m_data, Utf8Names);
    put16(m_data, 0);                   // stored
    put16(m_data, 0);                   // time
    put16(m_data, DosDate);
    put32(m_data, crc);
    put32(m_data, quint32(data.size()));
    put32(m_data, quint32(data.size()));
    put16(m_data, quint16(n.size()));
    put16(m_data, 0);
    m_data += n;
    m_data += data;

    put32(m_directory, 0x02014b50);
    put16(m_directory, 20);             // made by
    put16(m_directory, 10);
    put16(m_directory, Utf8Names);
    put16(m_directory, 0);
    put16(m_directory, 0);
    put16(m_directory, DosDate);
    put32(m_directory, crc);
    put32(m_directory, quint32(data.size()));
    put32(m_directory, quint32(data.size()));
    put16(m_directory, quint16(n.size()));
    put16(m_directory, 0);              // extra
    put16(m_directory, 0);              // comment
    put16(m_directory, 0);              // disk
    put16(m_directory, 0);              // internal attributes
    put32(m_directory, 0);              // external attributes
    put32(m_directory, offset);
    m_directory += n;
    ++m_count;
}

QByteArray TReportZip::finish()
{
    // finish() works on a copy and leaves the builder unchanged, so it can be called again, also
    // after further add() calls.
    QByteArray out = m_data;
    const quint32 offset = quint32(out.size());
    out += m_directory;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, quint16(m_count));
    put16(out, quint16(m_count));
    put32(out, quint32(m_directory.size()));
    // The directory starts right after all local entries, so its offset is their total length.
    put32(out, offset);
    put16(out, 0);
    return out;
}

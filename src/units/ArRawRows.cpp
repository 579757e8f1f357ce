/*
 * Fills a caller-given block of QVariants straight from a MariaDB client result that is already
 * held in memory, without the Qt driver's conversion of each cell. ReadRawRows first checks that
 * the query and its result allow this. columnsOf then chooses how each column's values are made,
 * and cell turns each cell's text into a value, falling back to driverValue whenever a fast path
 * cannot read the text. Rows are fetched in chunks on the calling thread and converted through
 * ForEachSlice. SetRawRowReading switches the whole path off, and AdviseLargeBlock is a separate
 * helper for the block's memory.
 */
#include "ArRawRows.h"

#include "ArDataset.h"
#include "ArErrors.h"

#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>

#include <mysql.h>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// Atomic so the switch can be set from one thread while another thread is in ReadRawRows; each
// call reads it once, at its start.
std::atomic<bool> rawReading{true};

// How a column's cells are made.
enum NWay { wText, wExact, wInt, wLong, wFloat, wDate, wDateTime, wBytes, wDriver };

// How one result column is read: chosen once by columnsOf and then used for every row of that
// column.
struct TColumn
{
    NWay way = wDriver;
    int meta = 0;                 // the driver's type of the column's values
    // Points into the fields list passed to ReadRawRows, so it may only be used while that list
    // lives unchanged.
    const TArField *field = nullptr;
};

// The value the driver gives for a cell that is not NULL (its text read as
// the column's type; DECIMAL and DOUBLE stay text at high precision).
QVariant driverValue(int meta, const char *p, unsigned long len)
{
    // BLOB bytes are kept as they are; every other type is first decoded from UTF-8 and then read
    // by its meta type.
    if (meta == QMetaType::QByteArray)
        return QByteArray(p, qsizetype(len));
    QString val = QString::fromUtf8(p, qsizetype(len));
    switch (meta) {
    case QMetaType::LongLong: return val.toLongLong();
    case QMetaType::ULongLong: return val.toULongLong();
    case QMetaType::Char: case QMetaType::Short: case QMetaType::Int: return val.toInt();
    case QMetaType::UChar: case QMetaType::UShort: case QMetaType::UInt: return val.toUInt();
    case QMetaType::QDate: return QDate::fromString(val, Qt::ISODate);
    case QMetaType::QDateTime:
        if (val.isEmpty())
            return QDateTime();
        // Compact datetimes get separators inserted at positions 4, 7, 10, 13 and 16 of the
        // growing text, giving yyyy-MM-ddThh:mm:ss, which the ISO parse accepts.
        if (val.size() == 14)   // yyyyMMddhhmmss
            val.insert(4, u'-').insert(7, u'-').insert(10, u'T').insert(13, u':').insert(16, u':');
        return QDateTime::fromString(val, Qt::ISODate);
    default:
        return val;
    }
}

// Plain decimal digits; -1 when one is not.
int digits(const char *p, int n)
{
    int v = 0;
    for (int i = 0; i < n; ++i) {
        // Subtracting '0' as unsigned wraps every character below '0' to a huge number, so the one
        // test d > 9 rejects both sides: '/' wraps around and ':' gives 10.
        const unsigned d = unsigned(p[i] - '0');
        if (d > 9)
            return -1;
        v = v * 10 + int(d);
    }
    return v;
}

bool parseInteger(const char *p, unsigned long len, qint64 &out)
{
    const bool negative = len > 0 && *p == '-';
    if (negative) {
        ++p;
        --len;
    }
    // At most 18 digits, so v * 10 + d can never overflow qint64; longer text, empty text or a
    // lone '-' returns false and the caller falls back to the driver.
    if (len == 0 || len > 18)
        return false;
    qint64 v = 0;
    for (unsigned long i = 0; i < len; ++i) {
        const unsigned d = unsigned(p[i] - '0');
        if (d > 9)
            return false;
        v = v * 10 + d;
    }
    out = negative ? -v : v;
    return true;
}

// yyyy-MM-dd at the start.
bool parseDate(const char *p, unsigned long len, QDate &date)
{
    // The length test comes first, so p[4] and p[7] are only read when ten characters are there.
    if (len < 10 || p[4] != '-' || p[7] != '-')
        return false;
    const int y = digits(p, 4), m = digits(p + 5, 2), d = digits(p + 8, 2);
    if (y < 0 || m < 0 || d < 0)
        return false;
    // A month or day of 00 still passes here and makes an invalid QDate; the caller decides what
    // that means.
    date = QDate(y, m, d);
    return true;
}

QVariant cell(const TColumn &c, const char *p, unsigned long len)
{
    // Each fast case returns its value directly; a case that cannot read its text breaks out to
    // the driver's conversion, passed through the field's fromSql below.
    switch (c.way) {
    case wText:
        return QString::fromUtf8(p, qsizetype(len));
    case wExact:
        // Decimal columns arrive as text at high precision; their characters are ASCII digits,
        // sign and point, so Latin-1 reads them with no UTF-8 decoding.
        return QString::fromLatin1(p, qsizetype(len));
    case wInt: {
        qint64 v;
        // Values outside int's range, such as 3000000000 in an INT UNSIGNED column, go to the
        // driver instead of being cut.
        if (parseInteger(p, len, v) && v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
            return int(v);
        break;
    }
    case wLong: {
        qint64 v;
        if (parseInteger(p, len, v))
            return qlonglong(v);
        break;
    }
    case wFloat:
        return QByteArrayView(p, qsizetype(len)).toDouble();
    case wDate: {
        QDate d;
        if (len == 10 && parseDate(p, len, d))
            return d.isValid() ? QVariant(d) : QVariant();   // zero dates read as null
        break;
    }
    case wDateTime: {
        QDate d;
        // Only the exact 19-character yyyy-MM-dd hh:mm:ss shape is read here; text with fractional
        // seconds is longer and goes to the driver.
        if (len == 19 && p[10] == ' ' && p[13] == ':' && p[16] == ':' && parseDate(p, len, d) && d.isValid()) {
            const QTime t(digits(p + 11, 2), digits(p + 14, 2), digits(p + 17, 2));
            if (t.isValid()) {
                const QDateTime dt(d, t);
                return dt.isValid() ? QVariant(dt) : QVariant();   // a local time that does not exist
            }
        }
        break;
    }
    case wBytes:
        return QByteArray(p, qsizetype(len));
    case wDriver:
        break;
    }
    return c.field->fromSql(driverValue(c.meta, p, len));
}

bool columnsOf(const QSqlQuery &query, const QList<TArField> &fields, std::vector<TColumn> &columns)
{
    const QSqlRecord record = query.record();
    // A column count other than the fields' count refuses the raw path entirely.
    if (record.count() != fields.size())
        return false;
    columns.resize(fields.size());
    for (int i = 0; i < fields.size(); ++i) {
        TColumn &c = columns[i];
        const TArField &f = fields[i];
        const QSqlField sqlField = record.field(i);
        c.field = &f;
        c.meta = sqlField.metaType().id();
        // A BIT column, or a TIME or boolean field, makes the whole read fall back to the driver,
        // not just that column.
        if (sqlField.typeID() == MYSQL_TYPE_BIT || f.Kind == fkTime || f.Kind == fkBoolean)
            return false;
        const int m = c.meta;
        // A fast way is chosen only when the driver's meta type is the one the fast parser expects
        // for the field kind; any other pairing keeps wDriver for that column.
        switch (f.Kind) {
        case fkString:
            c.way = m == QMetaType::QString ? wText : wDriver;
            break;
        case fkDecimal:
            c.way = m == QMetaType::Double ? wExact : wDriver;
            break;
        case fkFloat:
            c.way = m == QMetaType::Double ? wFloat : wDriver;
            break;
        case fkSmallInt: case fkWord: case fkInteger:
            c.way = m == QMetaType::Char || m == QMetaType::Short || m == QMetaType::Int || m == QMetaType::UChar
                    || m == QMetaType::UShort || m == QMetaType::UInt ? wInt : wDriver;
            break;
        case fkLargeInt:
            c.way = m == QMetaType::LongLong || m == QMetaType::UInt ? wLong : wDriver;
            break;
        case fkDate:
            c.way = m == QMetaType::QDate ? wDate : wDriver;
            break;
        case fkDateTime:
            c.way = m == QMetaType::QDateTime ? wDateTime : wDriver;
            break;
        case fkBlob:
            c.way = m == QMetaType::QByteArray ? wBytes : wDriver;
            break;
        default:
            c.way = wDriver;
        }
    }
    return true;
}

} // namespace

void AdviseLargeBlock(void *data, qsizetype bytes)
{
#if defined(Q_OS_LINUX) && defined(MADV_HUGEPAGE)
    constexpr quintptr huge = 2 * 1024 * 1024;
    // The start is rounded up and the end rounded down to 2 MiB boundaries, so only whole huge
    // pages inside the block are advised: a block at 0x10001000 of 5 MiB gives 0x10200000 to
    // 0x10400000, a single 2 MiB stretch.
    const quintptr from = (quintptr(data) + huge - 1) & ~(huge - 1);
    const quintptr to = (quintptr(data) + quintptr(bytes)) & ~(huge - 1);
    // A block that contains no whole aligned huge page gets no advice.
    if (to > from)
        madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
#else
    Q_UNUSED(data);
    Q_UNUSED(bytes);
#endif
}

void SetRawRowReading(bool on)
{
    rawReading = on;
}

bool ReadRawRows(QSqlQuery &query, const QList<TArField> &fields, const std::function<QVariant *(int count)> &place)
{
    // When any precondition fails, false is returned before place is called, so the caller can
    // read through the driver with nothing written.
    if (!rawReading || fields.isEmpty() || !query.isActive() || !query.isSelect() || query.at() != QSql::BeforeFirstRow
        || query.numericalPrecisionPolicy() != QSql::HighPrecision || !query.result())
        return false;
    const QVariant handle = query.result()->handle();
    // The driver's handle is accepted only when its type name is one of the two spellings of a
    // MYSQL_RES pointer.
    if (!handle.isValid()
        || (qstrcmp(handle.typeName(), "MYSQL_RES*") != 0 && qstrcmp(handle.typeName(), "st_mysql_res*") != 0))
        return false;
    // The variant holds the pointer itself; the checks that follow refuse a null result, one
    // without stored rows, a prepared statement's result, and any count that disagrees with the
    // fields or the query.
    MYSQL_RES *res = *static_cast<MYSQL_RES *const *>(handle.constData());
    // Only a stored result of a plain statement: a prepared one's handle is
    // its metadata, without rows.
    if (!res || !res->data || res->is_ps || mysql_num_fields(res) != unsigned(fields.size())
        || qint64(mysql_num_rows(res)) != query.size() || query.size() > std::numeric_limits<int>::max())
        return false;
    std::vector<TColumn> columns;
    if (!columnsOf(query, fields, columns))
        return false;
    const MYSQL_FIELD *info = mysql_fetch_fields(res);
    const QSqlRecord record = query.record();
    // The client library's column types must equal those the driver reported for the record,
    // column by column.
    for (int i = 0; i < fields.size(); ++i) {
        if (int(info[i].type) != record.field(i).typeID())
            return false;
    }

    // query.size() was checked to fit int, so count and every row index fit int; cell offsets use
    // qsizetype because count * n can exceed int.
    const int count = int(query.size());
    const int n = int(fields.size());
    // In this function place is called once, after all checks, even for zero rows; it must give
    // room for count * n unconstructed values.
    QVariant *const cells = place(count);
    // Starts at the first row regardless of where the library's cursor stood.
    mysql_data_seek(res, 0);
    // The row pointers and lengths of a chunk are taken one after the other,
    // then its values are made on a few threads.
    constexpr int chunk = 32768;
    std::vector<MYSQL_ROW> rows(std::min(count, chunk));
    std::vector<unsigned long> lengths(rows.size() * n);
    int done = 0;
    while (done < count) {
        int k = std::min(count - done, chunk);
        for (int r = 0; r < k; ++r) {
            rows[r] = mysql_fetch_row(res);
            if (!rows[r]) {
                // Cannot be with a stored result; every value is made all the same.
                for (QVariant *v = cells + qsizetype(done + r) * n; v != cells + qsizetype(count) * n; ++v)
                    ::new (v) QVariant();
                // k = r limits conversion to the rows actually fetched; the null values made above
                // cover the rest, so the whole block is constructed before the throw below.
                k = r;
                break;
            }
            // The library's lengths are for the current row and are replaced by the next fetch, so
            // each row's lengths are copied; the row pointers of a stored result stay with its
            // rows.
            const unsigned long *len = mysql_fetch_lengths(res);
            std::memcpy(lengths.data() + qsizetype(r) * n, len, sizeof(unsigned long) * n);
        }
        ForEachSlice(k, [&](int from, int to) {
            // A value with the same text as the one above shares it.
            std::vector<const char *> lastText(n, nullptr);
            std::vector<unsigned long> lastLength(n, 0);
            std::vector<QVariant> last(n);
            for (int r = from; r < to; ++r) {
                QVariant *out = cells + qsizetype(done + r) * n;
                const MYSQL_ROW text = rows[r];
                const unsigned long *len = lengths.data() + qsizetype(r) * n;
                for (int i = 0; i < n; ++i) {
                    const char *p = text[i];
                    const TColumn &c = columns[i];
                    // A null pointer is SQL NULL and becomes an invalid QVariant; integer columns
                    // are always parsed and never looked up in the cache.
                    if (!p) {
                        ::new (out + i) QVariant();
                    } else if (c.way == wInt || c.way == wLong) {
                        ::new (out + i) QVariant(cell(c, p, len[i]));
                    } else if (lastText[i] && lastLength[i] == len[i] && std::memcmp(lastText[i], p, len[i]) == 0) {
                        ::new (out + i) QVariant(last[i]);
                    } else {
                        // The cache holds only the latest distinct text per column, so the same
                        // date on 1000 consecutive rows is made once and copied.
                        last[i] = cell(c, p, len[i]);
                        lastText[i] = p;
                        lastLength[i] = len[i];
                        ::new (out + i) QVariant(last[i]);
                    }
                }
            }
        });
        // Fewer rows than this chunk should hold means the result ended early; the error is thrown
        // only after every cell has been constructed.
        if (k < std::min(count - done, chunk))
            throw EArError(QStringLiteral("Hasil query terputus"));
        done += k;
    }
    // Where the driver would look for the rows, should anyone ask it.
    mysql_data_seek(res, 0);
    return true;
}

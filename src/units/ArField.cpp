/*
 * Maps result columns to field kinds and moves values between three forms: what the server sent,
 * what the program assigns, and plain text. fromSqlField picks a kind from the MySQL protocol type
 * number and falls back on the Qt meta type. fromSql normalizes a value read from the server.
 * convert checks an assigned value and throws EArError through invalid when it does not fit.
 * compare orders two values by kind with nulls first, and text renders any held value as exact,
 * ISO-style text. DECIMAL values are held as text and parsed with TDecimal wherever they are
 * checked or compared.
 */
#include "ArField.h"

#include "ArDecimal.h"
#include "ArErrors.h"

#include <QDate>
#include <QDateTime>
#include <QSqlField>
#include <QTime>

#include <limits>

namespace {

// Column type numbers of the MySQL client protocol.
enum MysqlType {
    // Only the numbers tested in fromSqlField are listed; a column with any other number is
    // classified by kindByMetaType.
    myDecimal = 0, myTiny = 1, myShort = 2, myLong = 3, myFloat = 4, myDouble = 5,
    myTimestamp = 7, myLongLong = 8, myInt24 = 9, myDate = 10, myTime = 11, myDateTime = 12,
    myYear = 13, myNewDate = 14, myBit = 16, myNewDecimal = 246,
};

// Used when the protocol type number is not one fromSqlField handles. Any meta type not listed,
// text included, becomes fkString.
NFieldKind kindByMetaType(int typeId)
{
    switch (typeId) {
    case QMetaType::Char: case QMetaType::SChar: case QMetaType::Short: return fkSmallInt;
    case QMetaType::UChar: case QMetaType::UShort: return fkWord;
    case QMetaType::Int: return fkInteger;
    case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong: return fkLargeInt;
    case QMetaType::Double: case QMetaType::Float: return fkFloat;
    case QMetaType::Bool: return fkBoolean;
    case QMetaType::QDate: return fkDate;
    case QMetaType::QTime: return fkTime;
    case QMetaType::QDateTime: return fkDateTime;
    case QMetaType::QByteArray: return fkBlob;
    default: return fkString;
    }
}

// The message shows the rejected value through text() and names the field by caption(), so by its
// display label when one is set. Being noreturn, callers need no return after it.
[[noreturn]] void invalid(const TArField &field, const QVariant &value)
{
    throw EArError(QStringLiteral("Nilai \"%1\" tidak sesuai untuk %2").arg(TArField::text(value), field.caption()));
}

// Only text and byte arrays count as blank: "  " is blank, but an integer 0 or a false bool is
// not.
bool isBlankText(const QVariant &value)
{
    return (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray)
        && value.toString().trimmed().isEmpty();
}

// Formats are tried in order and the first valid result wins. Text with only a date matches the
// last one and gives midnight of that day. Text none of them matches gets a last try as ISO 8601,
// whose result may still be invalid.
QDateTime parseDateTime(const QString &text)
{
    const QString t = text.trimmed();
    for (const char *format : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
        const QDateTime dt = QDateTime::fromString(t, QString::fromLatin1(format));
        if (dt.isValid())
            return dt;
    }
    return QDateTime::fromString(t, Qt::ISODate);
}

// Gives an invalid QTime when no format matches; an hour above 23 fails, so fromSql keeps such
// text unchanged.
QTime parseTime(const QString &text)
{
    const QString t = text.trimmed();
    for (const char *format : {"HH:mm:ss", "HH:mm:ss.zzz", "HH:mm"}) {
        const QTime time = QTime::fromString(t, QString::fromLatin1(format));
        if (time.isValid())
            return time;
    }
    return {};
}

// Bytes are read big-endian: {0x01, 0x00} gives 256. A text value is taken one byte per character
// through Latin-1.
qint64 bitValue(const QVariant &value)
{
    const QByteArray bytes = value.typeId() == QMetaType::QByteArray ? value.toByteArray()
                                                                    : value.toString().toLatin1();
    qint64 v = 0;
    for (const char b : bytes)
        v = (v << 8) | uchar(b);
    return v;
}

} // namespace

TArField::TArField(const QString &name, NFieldKind kind, int size, int scale)
    : Name(name), Kind(kind), Size(size), Scale(scale)
{
}

// A negative length from the driver means unknown and becomes Size 0.
TArField TArField::fromSqlField(const QSqlField &field)
{
    TArField f;
    f.Name = field.name();
    f.Origin = field.tableName();
    f.Size = field.length() < 0 ? 0 : int(field.length());
    switch (field.typeID()) {
    case myDecimal: case myNewDecimal:
        f.Kind = fkDecimal;
        // The driver's precision becomes the number of decimals; a negative value is read as 0.
        f.Scale = field.precision() < 0 ? 0 : int(field.precision());
        break;
    case myInt24: case myYear: f.Kind = fkInteger; break;
    case myLongLong: f.Kind = fkLargeInt; break;
    case myFloat: case myDouble: f.Kind = fkFloat; break;
    // Only BIT(1) is a boolean; wider bit columns are held as bytes.
    case myBit: f.Kind = field.length() == 1 ? fkBoolean : fkBlob; break;
    case myDate: case myNewDate: f.Kind = fkDate; break;
    case myTime: f.Kind = fkTime; break;
    case myTimestamp: case myDateTime: f.Kind = fkDateTime; break;
    default: f.Kind = kindByMetaType(field.metaType().id());
    }
    return f;
}

bool TArField::isNumeric() const
{
    return isInteger() || Kind == fkFloat || Kind == fkDecimal;
}

bool TArField::isInteger() const
{
    return Kind == fkSmallInt || Kind == fkWord || Kind == fkInteger || Kind == fkLargeInt;
}

// A null value stays null whatever the kind.
QVariant TArField::fromSql(const QVariant &value) const
{
    if (value.isNull())
        return {};
    switch (Kind) {
    case fkSmallInt: case fkWord: case fkInteger:
        return value.toInt();
    case fkLargeInt:
        return value.toLongLong();
    case fkFloat:
        // Floats are parsed from the value's text form.
        return value.toString().toDouble();
    case fkDecimal:
        // Kept as the server's exact text so no digit is lost through a double.
        return value.toString();
    case fkBoolean:
        return bitValue(value) != 0;
    case fkDate: {
        const QDate d = value.toDate();
        return d.isValid() ? QVariant(d) : QVariant();   // zero dates read as null
    }
    case fkTime: {
        if (value.typeId() == QMetaType::QTime)
            return value;
        const QTime t = parseTime(value.toString());
        return t.isValid() ? QVariant(t) : value;       // durations beyond a day stay text
    }
    case fkDateTime: {
        const QDateTime dt = value.toDateTime();
        return dt.isValid() ? QVariant(dt) : QVariant();
    }
    case fkBlob:
        // Text is turned back into bytes one byte per character through Latin-1.
        return value.typeId() == QMetaType::QString ? value.toString().toLatin1() : value.toByteArray();
    case fkString: case fkUnknown:
        break;
    }
    return value.toString();
}

QVariant TArField::convert(const QVariant &value) const
{
    if (value.isNull())
        return {};
    // Blank text counts as null for every kind but text and bytes, so clearing a number or date
    // field stores NULL instead of failing.
    if (Kind != fkString && Kind != fkBlob && isBlankText(value))
        return {};
    switch (Kind) {
    case fkSmallInt: case fkWord: case fkInteger: case fkLargeInt: {
        bool ok = false;
        // Booleans become 0 or 1. Everything else goes through TDecimal, so "12.0" is accepted as
        // 12 while "12.5" is rejected because it differs from its truncation.
        const TDecimal d = value.typeId() == QMetaType::Bool ? TDecimal(value.toBool() ? 1 : 0)
                                                               : TDecimal::fromVariant(value, &ok);
        if ((!ok && value.typeId() != QMetaType::Bool) || d != d.truncate(0))
            invalid(*this, value);
        const qint64 v = d.toInt64();
        // Large integers keep all 64 bits; other integer kinds must fit an int, so 3000000000
        // passes for fkLargeInt but is rejected for fkInteger.
        if (Kind == fkLargeInt)
            return QVariant(qlonglong(v));
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            invalid(*this, value);
        return int(v);
    }
    case fkFloat: {
        if (value.metaType() == QMetaType::fromType<TDecimal>())
            return value.value<TDecimal>().toDouble();
        bool ok = false;
        const double d = value.typeId() == QMetaType::QString ? value.toString().trimmed().toDouble(&ok)
                                                                : value.toDouble(&ok);
        if (!ok)
            invalid(*this, value);
        return d;
    }
    case fkDecimal: {
        bool ok = false;
        const TDecimal d = TDecimal::fromVariant(value, &ok);
        if (!ok)
            invalid(*this, value);
        // Stored as text with the field's decimals, at most four: with Scale 2, 1.235 becomes
        // "1.24"; with Scale 6 it is written with four.
        return d.toString(qMin(Scale, int(TDecimal::Places)));
    }
    case fkBoolean:
        if (value.typeId() == QMetaType::QString) {
            const QString t = value.toString().trimmed().toLower();
            // Text not in this list, such as "0" or "no", gives false rather than an error.
            return t == u"1" || t == u"true" || t == u"t" || t == u"y" || t == u"ya";
        }
        return value.toBool();
    case fkDate: {
        QDate d;
        if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime)
            d = value.toDate();
        else
            d = parseDateTime(value.toString()).date();
        if (!d.isValid())
            invalid(*this, value);
        return d;
    }
    case fkTime: {
        const QTime t = value.typeId() == QMetaType::QTime || value.typeId() == QMetaType::QDateTime
            ? value.toTime() : parseTime(value.toString());
        if (!t.isValid())
            invalid(*this, value);
        return t;
    }
    case fkDateTime: {
        QDateTime dt;
        if (value.typeId() == QMetaType::QDateTime)
            dt = value.toDateTime();
        else if (value.typeId() == QMetaType::QDate)
            dt = value.toDate().startOfDay();
        else
            dt = parseDateTime(value.toString());
        if (!dt.isValid())
            invalid(*this, value);
        return dt;
    }
    case fkBlob:
        return value.toByteArray();
    case fkString: case fkUnknown:
        break;
    }
    // Text and unknown kinds are stored in the form text() gives, so dates become ISO text and
    // decimals their SQL text.
    return text(value);
}

// Returns -1, 0 or 1. A null equals only a null and sorts before every other value.
int TArField::compare(const QVariant &a, const QVariant &b, Qt::CaseSensitivity cs) const
{
    const bool an = a.isNull();
    const bool bn = b.isNull();
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    auto order = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    switch (Kind) {
    case fkSmallInt: case fkWord: case fkInteger: case fkLargeInt:
        return order(a.toLongLong(), b.toLongLong());
    case fkFloat:
        return order(a.toDouble(), b.toDouble());
    case fkDecimal:
        // Decimals are compared exactly, so "1.50" and "1.5" are equal.
        return order(TDecimal::fromVariant(a), TDecimal::fromVariant(b));
    case fkBoolean:
        return order(a.toBool(), b.toBool());
    case fkDate:
        return order(a.toDate(), b.toDate());
    case fkDateTime:
        return order(a.toDateTime(), b.toDateTime());
    case fkTime:
        // Times kept as text, such as durations beyond a day, fall through to text comparison.
        if (a.typeId() == QMetaType::QTime && b.typeId() == QMetaType::QTime)
            return order(a.toTime(), b.toTime());
        break;
    case fkBlob:
        return order(a.toByteArray(), b.toByteArray());
    case fkString: case fkUnknown:
        break;
    }
    const int c = QString::compare(a.toString(), b.toString(), cs);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Doubles get 15 significant digits, so 0.1 + 0.2 prints as "0.3"; byte arrays are decoded as
// UTF-8.
QString TArField::text(const QVariant &value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate: return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime: return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime: return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::Double: return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::QByteArray: return QString::fromUtf8(value.toByteArray());
    default: break;
    }
    // Checked after the switch because TDecimal is a user meta type that none of the listed ids
    // matches.
    if (value.metaType() == QMetaType::fromType<TDecimal>())
        return value.value<TDecimal>().toSql();
    return value.toString();
}

/*
 * Turns report values held in QVariant into numbers, truth values, display texts and an order.
 * format() takes a number path when the value is a number type, or text under an "n<d>" or "f<d>"
 * format. Next it tries a date path for date types or text under a date pattern, and otherwise
 * falls back to the variant's own text. Grouped numbers are built digit by digit in grouped() with
 * Indonesian separators, and dates go through FormatTimestamp with a per-thread cache of the last
 * result. compare() reuses toNumber, toDateTime and format, so its order follows the same rules.
 */
#include "ReportValue.h"

#include "ArDecimal.h"
#include "ArFunctions.h"

#include <QDateTime>
#include <QLocale>
#include <QVariant>

#include <limits>

namespace ReportValue {

namespace {

// One shared Indonesian locale, built on first use.
const QLocale &indonesian()
{
    static const QLocale locale(QLocale::Indonesian, QLocale::Indonesia);
    return locale;
}

// Text longer than ten characters is read as an ISO date-time or as "yyyy-MM-dd HH:mm:ss", and
// only a valid result sets hasTime; shorter text is read as an ISO date at midnight. A bare time
// sits on a fixed base date, and other types give an invalid QDateTime.
QDateTime toDateTime(const QVariant &value, bool *hasTime)
{
    *hasTime = false;
    switch (value.typeId()) {
    case QMetaType::QDate:
        return QDateTime(value.toDate(), QTime(0, 0));
    case QMetaType::QDateTime:
        *hasTime = true;
        return value.toDateTime();
    case QMetaType::QTime:
        *hasTime = true;
        return QDateTime(QDate(1899, 12, 30), value.toTime());
    case QMetaType::QString: {
        const QString s = value.toString().trimmed();
        if (s.size() > 10) {
            QDateTime dt = QDateTime::fromString(s, Qt::ISODate);
            if (!dt.isValid())
                dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            *hasTime = dt.isValid();
            return dt;
        }
        return QDateTime(QDate::fromString(s, Qt::ISODate), QTime(0, 0));
    }
    default:
        return {};
    }
}

// d with `decimals` places, grouped with Indonesian separators: the text of
// TDecimal::toLocaleString, built in one go.
QString grouped(const TDecimal &d, int decimals)
{
    static const QString group = indonesian().groupSeparator();
    static const QString point = indonesian().decimalPoint();
    static const QString minus = indonesian().negativeSign();
    // The fast path needs a one-character group separator, decimal point and minus sign; otherwise
    // the locale's own formatting is used.
    if (group.size() != 1 || point.size() != 1 || minus.size() != 1)
        return d.toLocaleString(indonesian(), decimals);
    // Rounding first makes it exact to drop the extra fraction digits below.
    const TDecimal r = d.roundHalfUp(decimals);
    // Beyond 64 bits (never an amount) the long way.
    if (r.abs() > TDecimal::fromScaled(std::numeric_limits<std::int64_t>::max() - 1))
        return d.toLocaleString(indonesian(), decimals);
    const std::int64_t scaled = r.scaled();
    // The magnitude is taken as -(scaled+1)+1 in unsigned arithmetic, so the most negative value
    // does not overflow when negated.
    const std::uint64_t a = scaled < 0 ? std::uint64_t(-(scaled + 1)) + 1 : std::uint64_t(scaled);
    std::uint64_t whole = a / TDecimal::Scale;
    std::uint64_t fraction = a % TDecimal::Scale;
    char16_t digits[24];
    int n = 0;
    // Integer digits are collected least significant first; the do-while gives "0" for a zero
    // whole part.
    do {
        digits[n++] = char16_t(u'0' + whole % 10);
        whole /= 10;
    } while (whole);
    char16_t out[64];
    int o = 0;
    if (scaled < 0)
        out[o++] = minus[0].unicode();
    for (int i = n - 1; i >= 0; --i) {
        out[o++] = digits[i];
        // A group separator follows every digit whose count of remaining digits is a multiple of
        // three: 1234567.5 with two decimals gives "1.234.567,50".
        if (i > 0 && i % 3 == 0)
            out[o++] = group[0].unicode();
    }
    if (decimals > 0) {
        out[o++] = point[0].unicode();
        char16_t places[TDecimal::Places];
        // All TDecimal::Places fraction digits are produced, then only the first decimals are
        // kept; decimals never exceeds Places here, because isNumberFormat refuses larger counts.
        for (int i = TDecimal::Places - 1; i >= 0; --i) {
            places[i] = char16_t(u'0' + fraction % 10);
            fraction /= 10;
        }
        for (int i = 0; i < decimals; ++i)
            out[o++] = places[i];
    }
    return QString(reinterpret_cast<const QChar *>(out), o);
}

// The text of a date or time under a date format. The rows of a report
// repeat their dates: the last text is kept for the next value.
QString timestamp(const QString &fmt, const QVariant &value, const QDateTime &dt, bool hasTime)
{
    // Without a format, time-only values use hours, minutes and seconds; other values use the
    // date, with the time added when hasTime is set.
    const QString &pattern = !fmt.isEmpty() ? fmt
        : value.typeId() == QMetaType::QTime ? QStringLiteral("hh:nn:ss")
        : hasTime ? QStringLiteral("dd/mm/yyyy hh:nn:ss") : QStringLiteral("dd/mm/yyyy");
    thread_local QString lastFormat;
    thread_local QDate lastDate;
    thread_local QTime lastTime;
    thread_local QString lastText;
    const QDate date = dt.date();
    const QTime time = dt.time();
    // The cache answers only when date, time and pattern all match the last call. lastFormat is
    // null until the first call, so that call always formats.
    if (date == lastDate && time == lastTime && pattern == lastFormat && !lastFormat.isNull())
        return lastText;
    lastText = FormatTimestamp(pattern, dt);
    lastFormat = pattern;
    lastDate = date;
    lastTime = time;
    return lastText;
}

} // namespace

bool isNumberType(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return value.metaType() == QMetaType::fromType<TDecimal>();
    }
}

bool isDateType(const QVariant &value)
{
    const int t = value.typeId();
    return t == QMetaType::QDate || t == QMetaType::QDateTime || t == QMetaType::QTime;
}

bool toNumber(const QVariant &value, TDecimal *out)
{
    if (value.isNull()) {
        *out = TDecimal();
        return true;
    }
    if (value.metaType() == QMetaType::fromType<TDecimal>()) {
        *out = value.value<TDecimal>();
        return true;
    }
    if (value.typeId() == QMetaType::Bool) {
        *out = TDecimal(value.toBool() ? 1 : 0);
        return true;
    }
    // Text is trimmed before parsing, while byte arrays and number types go through fromVariant.
    // On failure out is left untouched, and dates and other types return false.
    if (isNumberType(value) || value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray) {
        bool ok = false;
        const TDecimal d = value.typeId() == QMetaType::QString
                               ? TDecimal::fromString(value.toString().trimmed(), &ok)
                               : TDecimal::fromVariant(value, &ok);
        if (ok)
            *out = d;
        return ok;
    }
    return false;
}

bool isTrue(const QVariant &value)
{
    if (value.isNull())
        return false;
    // Any date or time value counts as true.
    if (isDateType(value))
        return true;
    TDecimal d;
    if (toNumber(value, &d))
        return !d.isZero();
    // Text that is not a number is true when non-empty; "0" was already found false through
    // toNumber.
    return !value.toString().isEmpty();
}

bool isNumberFormat(const QString &format, int *decimals, bool *grouped)
{
    // Exactly two characters: a kind letter and one digit no larger than TDecimal::Places. "N2"
    // gives 2 decimals, grouped; "f0" gives none, ungrouped; "n10" is refused by its length.
    if (format.size() != 2 || !format[1].isDigit() || int(format[1].digitValue()) > TDecimal::Places)
        return false;
    const QChar kind = format[0].toLower();
    if (kind != u'n' && kind != u'f')
        return false;
    if (decimals)
        *decimals = format[1].digitValue();
    if (grouped)
        *grouped = kind == u'n';
    return true;
}

bool isValidFormat(const QString &format)
{
    // Any other format is accepted when it contains at least one date letter, so "dd" passes and
    // "x" does not.
    if (format.isEmpty() || isNumberFormat(format))
        return true;
    for (QChar c : format) {
        switch (c.toLower().unicode()) {
        case u'd': case u'm': case u'y': case u'h': case u'n': case u's':
            return true;
        default:
            break;
        }
    }
    return false;
}

QString format(const QVariant &value, const QString &fmt, bool hideZero)
{
    if (value.isNull() || value.typeId() == QMetaType::QByteArray)
        return {};
    int decimals = 0;
    bool grouped = false;
    const bool numberFormat = isNumberFormat(fmt, &decimals, &grouped);
    // A non-empty format that is not a number format counts as a date pattern.
    const bool dateFormat = !fmt.isEmpty() && !numberFormat;

    // Text under a number format is parsed; text that does not parse drops to the later cases and
    // is shown unchanged.
    if (isNumberType(value) || (numberFormat && value.typeId() == QMetaType::QString)) {
        TDecimal d;
        if (toNumber(value, &d)) {
            if (hideZero && d.isZero())
                return {};
            if (numberFormat)
                return grouped ? ReportValue::grouped(d, decimals) : d.toString(decimals).replace(u'.', u',');
            // Without a number format, the plain decimal text from toSql is shown with a comma as
            // the decimal point.
            return d.toSql().replace(u'.', u',');
        }
    }
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("Ya") : QStringLiteral("Tidak");

    // A date value under a number format also lands here and gets the default pattern, because
    // dateFormat is false.
    if (isDateType(value) || (dateFormat && value.typeId() == QMetaType::QString)) {
        bool hasTime = false;
        // A date is only formatted: no time zone to look up.
        const QDateTime dt = value.typeId() == QMetaType::QDate
            ? QDateTime(value.toDate(), QTime(0, 0), Qt::UTC)
            : toDateTime(value, &hasTime);
        if (dt.isValid())
            return timestamp(dateFormat ? fmt : QString(), value, dt, hasTime);
    }
    // Under hideZero, text that reads as zero, such as "0", is hidden too.
    if (hideZero && value.typeId() == QMetaType::QString) {
        TDecimal d;
        if (toNumber(value, &d) && d.isZero())
            return {};
    }
    return value.toString();
}

int compare(const QVariant &a, const QVariant &b)
{
    const bool aText = a.typeId() == QMetaType::QString;
    const bool bText = b.typeId() == QMetaType::QString;
    TDecimal x, y;
    // Numbers compare by value unless both sides are text or either side is a date. 9 against "10"
    // compares numerically, but "9" against "10" falls to text order, where "10" comes first. Null
    // counts as 0.
    if (!(aText && bText) && !isDateType(a) && !isDateType(b) && toNumber(a, &x) && toNumber(b, &y))
        return x < y ? -1 : (y < x ? 1 : 0);
    if (isDateType(a) && isDateType(b)) {
        bool t = false;
        const QDateTime p = toDateTime(a, &t), q = toDateTime(b, &t);
        return p < q ? -1 : (q < p ? 1 : 0);
    }
    // Dates mixed with other values, and all remaining cases, compare by their default display
    // texts.
    const int c = format(a).compare(format(b));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

} // namespace ReportValue

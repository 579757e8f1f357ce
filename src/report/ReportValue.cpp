#include "ReportValue.h"

#include "ArDecimal.h"
#include "ArFunctions.h"

#include <QDateTime>
#include <QLocale>
#include <QVariant>

namespace ReportValue {

namespace {

const QLocale &indonesian()
{
    static const QLocale locale(QLocale::Indonesian, QLocale::Indonesia);
    return locale;
}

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
    if (isDateType(value))
        return true;
    TDecimal d;
    if (toNumber(value, &d))
        return !d.isZero();
    return !value.toString().isEmpty();
}

bool isNumberFormat(const QString &format, int *decimals, bool *grouped)
{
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
    const bool dateFormat = !fmt.isEmpty() && !numberFormat;

    if (isNumberType(value) || (numberFormat && value.typeId() == QMetaType::QString)) {
        TDecimal d;
        if (toNumber(value, &d)) {
            if (hideZero && d.isZero())
                return {};
            if (numberFormat) {
                return grouped ? d.toLocaleString(indonesian(), decimals)
                               : d.toString(decimals).replace(u'.', u',');
            }
            return d.toSql().replace(u'.', u',');
        }
    }
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("Ya") : QStringLiteral("Tidak");

    if (isDateType(value) || (dateFormat && value.typeId() == QMetaType::QString)) {
        bool hasTime = false;
        const QDateTime dt = toDateTime(value, &hasTime);
        if (dt.isValid()) {
            if (dateFormat)
                return FormatTimestamp(fmt, dt);
            if (value.typeId() == QMetaType::QTime)
                return FormatTimestamp(QStringLiteral("hh:nn:ss"), dt);
            return FormatTimestamp(hasTime ? QStringLiteral("dd/mm/yyyy hh:nn:ss") : QStringLiteral("dd/mm/yyyy"), dt);
        }
    }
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
    if (!(aText && bText) && !isDateType(a) && !isDateType(b) && toNumber(a, &x) && toNumber(b, &y))
        return x < y ? -1 : (y < x ? 1 : 0);
    if (isDateType(a) && isDateType(b)) {
        bool t = false;
        const QDateTime p = toDateTime(a, &t), q = toDateTime(b, &t);
        return p < q ? -1 : (q < p ? 1 : 0);
    }
    const int c = format(a).compare(format(b));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

} // namespace ReportValue

#include "ArSqlText.h"

#include "ArDecimal.h"
#include "ArFunctions.h"

#include <QDateTime>
#include <QVariant>

TSqlText SqlStr(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    out += u'\'';
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\'': out += QStringLiteral("''"); break;
        case u'\\': out += QStringLiteral("\\\\"); break;
        case 0:     out += QStringLiteral("\\0"); break;
        case u'\n': out += QStringLiteral("\\n"); break;
        case u'\r': out += QStringLiteral("\\r"); break;
        case 0x1A:  out += QStringLiteral("\\Z"); break;
        default:    out += c;
        }
    }
    out += u'\'';
    return TSqlText::Raw(out);
}

TSqlText SqlInt(qint64 value)
{
    return TSqlText::Raw(QString::number(value));
}

TSqlText SqlNum(double value)
{
    return TSqlText::Raw(FloatToSQL(value));
}

TSqlText SqlDec(const TDecimal &value)
{
    return TSqlText::Raw(value.toSql());
}

TSqlText SqlBool(bool value)
{
    return value ? TSqlText("1") : TSqlText("0");
}

TSqlText SqlNull()
{
    return TSqlText("NULL");
}

TSqlText SqlKey(const QVariant &value)
{
    return value.isNull() || !value.isValid() ? SqlNull() : SqlInt(value.toLongLong());
}

TSqlText SqlDate(const QDate &value)
{
    CheckSqlDate(value);
    return value.isValid() ? SqlStr(value.toString(QStringLiteral("yyyy-MM-dd"))) : SqlNull();
}

TSqlText SqlDateTime(const QDateTime &value)
{
    CheckSqlDate(value.date());
    return value.isValid() ? SqlStr(value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))) : SqlNull();
}

TSqlText SqlTime(const QTime &value)
{
    return value.isValid() ? SqlStr(value.toString(QStringLiteral("HH:mm:ss"))) : SqlNull();
}

TSqlText SqlName(const QString &name)
{
    QString quoted = name;
    quoted.replace(u'`', QStringLiteral("``"));
    return TSqlText::Raw(u'`' + quoted + u'`');
}

TSqlText SqlQualifiedName(const QString &schema, const QString &name)
{
    return SqlName(schema) + "." + SqlName(name);
}

TSqlText SqlValue(const QVariant &value)
{
    if (value.isNull())
        return SqlNull();
    if (value.metaType() == QMetaType::fromType<TSqlText>())
        return value.value<TSqlText>();
    if (value.metaType() == QMetaType::fromType<TDecimal>())
        return SqlDec(value.value<TDecimal>());
    switch (value.typeId()) {
    case QMetaType::Bool:
        return SqlBool(value.toBool());
    case QMetaType::Int: case QMetaType::Short: case QMetaType::Char: case QMetaType::SChar:
    case QMetaType::Long: case QMetaType::LongLong:
        return SqlInt(value.toLongLong());
    case QMetaType::UInt: case QMetaType::UShort: case QMetaType::UChar:
    case QMetaType::ULong: case QMetaType::ULongLong:
        return TSqlText::Raw(QString::number(value.toULongLong()));
    case QMetaType::Double: case QMetaType::Float:
        return SqlNum(value.toDouble());
    case QMetaType::QDate:
        return SqlDate(value.toDate());
    case QMetaType::QTime:
        return SqlTime(value.toTime());
    case QMetaType::QDateTime:
        return SqlDateTime(value.toDateTime());
    case QMetaType::QByteArray:
        return TSqlText::Raw(QStringLiteral("X'") + QString::fromLatin1(value.toByteArray().toHex()) + u'\'');
    default:
        return SqlStr(value.toString());
    }
}

namespace {

// `text` in a LIKE pattern, its own %, _ and escape character escaped.
QString likeLiteral(const QString &text)
{
    QString pattern;
    pattern.reserve(text.size() + 2);
    for (const QChar c : text) {
        if (c == u'%' || c == u'_' || c == u'\\')
            pattern += u'\\';
        pattern += c;
    }
    return pattern;
}

} // namespace

TSqlText SqlLikePrefix(const QString &prefix)
{
    return SqlStr(likeLiteral(prefix) + u'%');
}

TSqlText SqlLikeContains(const QString &text)
{
    return SqlStr(QLatin1Char('%') + likeLiteral(text) + QLatin1Char('%'));
}

TSqlText SqlJoin(std::initializer_list<TSqlText> parts, const TSqlText &separator)
{
    return SqlJoin<std::initializer_list<TSqlText>>(parts, separator);
}

TSqlText SqlKunciIn(const QList<TSqlText> &columns, const QList<QList<TSqlText>> &rows)
{
    if (rows.size() == 1) {
        QList<TSqlText> equal;
        for (qsizetype i = 0; i < columns.size(); ++i)
            equal.append(SqlFormat("%1=%2", {columns[i], rows.first()[i]}));
        return "(" + SqlJoin(equal, " AND ") + ")";
    }
    QList<TSqlText> values;
    for (const QList<TSqlText> &row : rows)
        values.append("(" + SqlJoin(row, ",") + ")");
    return SqlFormat("(%1) IN (%2)", {SqlJoin(columns, ", "), SqlJoin(values, ",")});
}

TSqlText SqlFormat(const TSqlText &syntax, std::initializer_list<TSqlText> pieces)
{
    const QString &in = syntax.text();
    const TSqlText *args = pieces.begin();
    const qsizetype count = qsizetype(pieces.size());
    QString out;
    out.reserve(in.size() + 16 * count);
    qsizetype i = 0;
    while (i < in.size()) {
        const QChar c = in.at(i);
        if (c == u'%' && i + 1 < in.size() && in.at(i + 1).isDigit()) {
            // The whole number after the %: "%12" names the twelfth piece or none.
            qsizetype end = i + 1;
            qsizetype number = 0;
            while (end < in.size() && in.at(end).isDigit()) {
                if (number <= count)
                    number = number * 10 + in.at(end).digitValue();
                ++end;
            }
            if (number >= 1 && number <= count) {
                out += args[number - 1].text();
                i = end;
                continue;
            }
            out += QStringView(in).mid(i, end - i);
            i = end;
            continue;
        }
        out += c;
        ++i;
    }
    return TSqlText::Raw(out);
}

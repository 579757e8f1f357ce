/*
 * Works out what a table column can hold, meaning a character count or a numeric range, from its
 * type text in information_schema. Checks values and duplicate-key errors against those columns.
 * Column types are cached per lower-case "database.table" in one static hash shared by all
 * connections, which ClearColumnLimits empties. FieldLimits and ColumnLimits reload a table once
 * when a column is missing from its cached entry. CekBatasKolom turns the first value out of range
 * into a message for the user.
 */
#include "ArColumnLimits.h"

#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBError.h"
#include "ArDataset.h"
#include "ArField.h"
#include "ArQuery.h"
#include "ArSqlText.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>

#include <memory>

namespace {

// An exponent of zero or less gives 1.
TDecimal powerOfTen(int exponent)
{
    TDecimal d(1);
    for (int i = 0; i < exponent; ++i)
        d *= TDecimal(10);
    return d;
}

void integerRange(TColumnLimits &l, int bits, bool isUnsigned)
{
    l.numeric = true;
    l.integer = true;
    // For signed types the span is half the range. TINYINT gives span 128 and the range -128..127.
    // TINYINT UNSIGNED gives span 256 and the range 0..255.
    const __int128 span = __int128(1) << (isUnsigned ? bits : bits - 1);
    const auto toDecimal = [](__int128 v) { return TDecimal::fromString(QString::number(qlonglong(v))); };
    if (isUnsigned) {
        l.minimum = TDecimal();
        // 2^64 - 1 does not fit a qlonglong; a BIGINT UNSIGNED takes the signed maximum.
        l.maximum = bits == 64 ? toDecimal((__int128(1) << 63) - 1) : toDecimal(span - 1);
    } else {
        l.minimum = toDecimal(-span);
        l.maximum = toDecimal(span - 1);
    }
}

using TTableColumns = QHash<QString, QString>;   // lower-case column name -> COLUMN_TYPE

QHash<QString, TTableColumns> &tableCache()
{
    // Function-local static, so it is built on first use and outlives every connection.
    static QHash<QString, TTableColumns> cache;
    return cache;
}

const TTableColumns *tableColumns(TArConnection *connection, const QString &table, bool reload)
{
    // The database name is part of the key, so tables of the same name on different databases keep
    // separate entries.
    const QString key = connection->databaseName().toLower() + u'.' + table.toLower();
    auto &cache = tableCache();
    if (!reload) {
        if (auto it = cache.constFind(key); it != cache.constEnd())
            return &*it;
    }
    TTableColumns columns;
    try {
        const auto rows = OpenROQuery(SqlFormat("SELECT COLUMN_NAME, COLUMN_TYPE FROM information_schema.COLUMNS "
                                                "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = %1",
                                                {SqlStr(table)}),
                                      connection);
        // A failed query returns null without caching, so the next call tries again. A table with
        // no columns is cached as an empty entry.
        if (!rows)
            return nullptr;
        for (rows->first(); !rows->eof(); rows->next())
            columns.insert(rows->value(0).toString().toLower(), rows->value(1).toString());
    } catch (const std::exception &) {
        return nullptr;
    }
    // The returned pointer points into the cache, and later inserts into the cache may move
    // entries.
    return &*cache.insert(key, columns);
}

} // namespace

TColumnLimits LimitsOfColumn(const QString &name, const QString &columnType)
{
    TColumnLimits l;
    // Captures the type word, the optional length and scale in parentheses, and the rest, where
    // "unsigned" is looked for. The text is lowered first, so matching ignores case.
    static const QRegularExpression typeRe(QStringLiteral("^\\s*(\\w+)\\s*(?:\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\))?(.*)$"));
    const auto m = typeRe.match(columnType.toLower());
    if (!m.hasMatch())
        return l;
    const QString type = m.captured(1);
    const int length = m.captured(2).toInt();
    const int scale = m.captured(3).toInt();
    const bool isUnsigned = m.captured(4).contains(QLatin1String("unsigned"));
    if (type == u"varchar" || type == u"char")
        l.maxChars = length;
    else if (type == u"tinytext")
        l.maxChars = 255;
    else if (type == u"text")
        l.maxChars = 65535;
    else if (type == u"tinyint")
        integerRange(l, 8, isUnsigned);
    else if (type == u"smallint")
        integerRange(l, 16, isUnsigned);
    else if (type == u"mediumint")
        integerRange(l, 24, isUnsigned);
    else if (type == u"int" || type == u"integer")
        integerRange(l, 32, isUnsigned);
    else if (type == u"bigint")
        integerRange(l, 64, isUnsigned);
    else if (type == u"decimal" || type == u"numeric") {
        // A decimal without a length gets precision 10. For decimal(10,2), precision minus scale
        // is 8, so the bound starts from 10^8.
        const int precision = length > 0 ? length : 10;
        l.numeric = true;
        l.scale = scale;
        // Our decimals hold four places: a wider scale is cut to them.
        std::int64_t step = 1;
        // Step is 10 to the power of (Places minus scale). A scale of Places or more leaves step
        // at 1.
        for (int i = scale; i < TDecimal::Places; ++i)
            step *= 10;
        l.maximum = powerOfTen(precision - scale) - TDecimal::fromScaled(step);
        l.minimum = isUnsigned ? TDecimal() : -l.maximum;
    }
    // Any numeric column whose name contains "persen", in any case, is clamped to 0..100, whatever
    // its type allows.
    if (l.numeric && name.contains(QLatin1String("persen"), Qt::CaseInsensitive)) {
        l.minimum = std::max(l.minimum, TDecimal());
        l.maximum = std::min(l.maximum, TDecimal(100));
    }
    return l;
}

TColumnLimits FieldLimits(const TArDataset &dataset, const QString &field)
{
    const int index = dataset.fieldIndex(field);
    if (index < 0)
        return {};
    const TArField &f = dataset.field(index);
    // A field without its own table falls back to the dataset's update table. With neither, there
    // is no connection and only the field's own size is used.
    const QString table = f.Origin.isEmpty() ? dataset.updateTable() : f.Origin;
    TArConnection *connection = nullptr;
    try {
        connection = table.isEmpty() ? nullptr : ResolveConnection(dataset.connection());
    } catch (const std::exception &) {
    }
    if (connection && connection->isConnected()) {
        const QString column = f.Name.toLower();
        const TTableColumns *columns = tableColumns(connection, table, false);
        // A column missing from the cached entry may have been added since the entry was cached,
        // so the table is read once more.
        if (columns && !columns->contains(column))
            columns = tableColumns(connection, table, true);
        if (columns && columns->contains(column))
            return LimitsOfColumn(f.Name, columns->value(column));
    }
    TColumnLimits l;
    // With no information_schema data, only string fields get a limit: their declared size.
    if (f.Kind == fkString)
        l.maxChars = f.Size;
    return l;
}

TColumnLimits ColumnLimits(const QString &table, const QString &column, TArConnection *connection)
{
    try {
        connection = ResolveConnection(connection);
    } catch (const std::exception &) {
        connection = nullptr;
    }
    if (!connection || !connection->isConnected())
        return {};
    const TTableColumns *columns = tableColumns(connection, table, false);
    if (columns && !columns->contains(column.toLower()))
        columns = tableColumns(connection, table, true);
    if (!columns || !columns->contains(column.toLower()))
        return {};
    return LimitsOfColumn(column, columns->value(column.toLower()));
}

QString CekBatasKolom(std::initializer_list<TNilaiKolom> nilai, TArConnection *connection)
{
    const QLocale id(QLocale::Indonesian, QLocale::Indonesia);
    // Uses the fewest decimals that show the value unchanged, at most Places. 12.5 gives one
    // decimal and 12 gives none.
    const auto angka = [&](const TDecimal &d) {
        int decimals = 0;
        while (decimals < TDecimal::Places && d.roundHalfUp(decimals) != d)
            ++decimals;
        return d.toLocaleString(id, decimals);
    };
    for (const TNilaiKolom &n : nilai) {
        const TColumnLimits l = ColumnLimits(n.table, n.column, connection);
        // Columns that are not numeric, or that cannot be looked up, are skipped. An empty result
        // means every value fits.
        if (!l.numeric)
            continue;
        if (n.value > l.maximum)
            return QStringLiteral("%1 %2 melebihi batas yang bisa disimpan (%3)")
                .arg(n.label, angka(n.value), angka(l.maximum));
        if (n.value < l.minimum)
            return QStringLiteral("%1 %2 kurang dari batas yang bisa disimpan (%3)")
                .arg(n.label, angka(n.value), angka(l.minimum));
    }
    return {};
}

void ClearColumnLimits()
{
    tableCache().clear();
}

QStringList DuplicateKeyColumns(const EDatabaseError &error)
{
    // 1062 is the MySQL duplicate-entry error. Other errors give an empty list.
    if (error.code() != 1062)
        return {};
    // The key name may come as "table.key". The optional prefix is dropped, so only the index name
    // is kept.
    static const QRegularExpression keyRe(QStringLiteral("for key '(?:[^'.]*\\.)?([^']+)'"));
    // Takes the table written right after INSERT, INSERT IGNORE, REPLACE, UPDATE or UPDATE IGNORE
    // at the start of the statement, with or without backticks.
    static const QRegularExpression tableRe(
        QStringLiteral("^\\s*(?:insert(?:\\s+ignore)?\\s+into|replace\\s+into|update(?:\\s+ignore)?)\\s+`?(\\w+)`?"),
        QRegularExpression::CaseInsensitiveOption);
    const auto key = keyRe.match(error.message());
    const auto table = tableRe.match(error.sql());
    if (!key.hasMatch() || !table.hasMatch())
        return {};
    QStringList columns;
    try {
        TArConnection *connection = ResolveConnection(error.connection());
        if (!connection)
            return {};
        const auto rows = OpenROQuery(SqlFormat("SELECT COLUMN_NAME FROM information_schema.STATISTICS "
                                                "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = %1 "
                                                "AND INDEX_NAME = %2 ORDER BY SEQ_IN_INDEX",
                                                {SqlStr(table.captured(1)), SqlStr(key.captured(1))}),
                                      connection);
        if (!rows)
            return {};
        // Columns come in index order (SEQ_IN_INDEX), so a composite key lists them as declared.
        for (rows->first(); !rows->eof(); rows->next())
            columns.append(rows->value(0).toString());
    } catch (const std::exception &) {
        return {};
    }
    return columns;
}

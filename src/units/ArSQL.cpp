/*
 * Builds INSERT, UPDATE and DELETE text for TArSQL from its columns, rows and key conditions.
 * Every list of values or assignments goes through ListWriter, which joins items and adds a line
 * break once the counted length passes 50. Each value counts by its raw text from SQLValue, not by
 * its quoted, escaped form. BuildUpdate and BuildDelete clear the builder, fill it and call the
 * matching Get method, so they replace whatever state it held.
 */
#include "ArSQL.h"

#include "ArDecimal.h"
#include "ArErrors.h"
#include "ArFunctions.h"
#include "ArSqlText.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace {

const QString kBreak = QStringLiteral("\r\n\t");
constexpr int kBreakAfter = 50;

// Joins items with a separator and breaks long lists: once more than 50
// characters were counted, a CR LF TAB goes after the next separator and the
// count starts again.
class ListWriter
{
public:
    explicit ListWriter(QString separator) : m_separator(std::move(separator)) {}

    // With items counted 30 and 25, the third add writes the separator, sees 55 > 50, writes the
    // break, resets the count and then writes its item.
    void add(const QString &item, qsizetype counted)
    {
        if (m_items > 0) {
            m_text += m_separator;
            breakIfLong();
        }
        m_text += item;
        m_count += counted;
        ++m_items;
    }

    // The DELETE list checks for the break before its separator.
    void addBreakFirst(const QString &item, qsizetype counted)
    {
        // The break goes before the separator, so a long WHERE list continues on the next line
        // with " AND item".
        breakIfLong();
        if (m_items > 0)
            m_text += m_separator;
        m_text += item;
        m_count += counted;
        ++m_items;
    }

    bool isEmpty() const { return m_items == 0; }
    const QString &text() const { return m_text; }

private:
    void breakIfLong()
    {
        if (m_count > kBreakAfter) {
            m_text += kBreak;
            m_count = 0;
        }
    }

    QString m_separator;
    QString m_text;
    // Characters counted since the last break, not the length of m_text; callers pass the raw
    // length of each item.
    qsizetype m_count = 0;
    int m_items = 0;
};

// "column=value" items of SET and WHERE lists.
void addAssignments(ListWriter &list, const QStringList &columns, const QVariantList &values,
                    bool quoted, bool breakFirst)
{
    for (qsizetype i = 0; i < columns.size(); ++i) {
        QString raw;
        const QString written = TArSQL::SQLValue(values.value(i), quoted, &raw);
        const QString item = columns[i] + u'=' + written;
        // The count is the name, '=' and the raw value: a quoted 'x' assigned to column a counts
        // 3, for a=x, with no quotes or escapes counted.
        const qsizetype counted = columns[i].size() + 1 + raw.size();
        if (breakFirst)
            list.addBreakFirst(item, counted);
        else
            list.add(item, counted);
    }
}

} // namespace

void TArSQL::Clear()
{
    TableName.clear();
    // Clear also restores the defaults of plain INSERT mode and unquoted text.
    Mode = smInsert;
    Quoted = false;
    Tail.clear();
    m_columns.clear();
    m_rows.clear();
    m_whereColumns.clear();
    m_whereValues.clear();
    m_noUpdateColumns.clear();
}

int TArSQL::AddRow(const QVariantList &values)
{
    if (values.isEmpty())
        throw EArError(QStringLiteral("Baris data tanpa nilai tidak dapat ditambahkan"));
    // At most MaxRows, 65535, rows; the limit is checked before appending, so the 65536th call
    // throws.
    if (m_rows.size() >= MaxRows)
        throw EArError(QStringLiteral("Jumlah baris melebihi batas %1").arg(MaxRows));
    m_rows.append(values);
    return int(m_rows.size() - 1);
}

void TArSQL::DeleteRow(int index)
{
    if (index < 0 || index >= m_rows.size())
        throw EArError(QStringLiteral("Baris %1 tidak ada").arg(index));
    m_rows.removeAt(index);
}

QString TArSQL::SQLValue(const QVariant &value, bool quoted, QString *raw)
{
    // Text goes in as it stands without Quoted; everything else by its type
    // (an expression, a TSqlText, always as it stands).
    const bool text = value.typeId() == QMetaType::QString && !value.isNull();
    const QString written = text && !quoted ? value.toString() : SqlValue(value).text();
    // Text counts as its unescaped self even when quoted; a hex literal X'0a0b' counts as 0a0b;
    // another quoted literal loses its two quotes; a TSqlText counts in full, quotes included.
    if (raw) {
        // What the value counts toward the line breaks: its text without quotes.
        if (text)
            *raw = value.toString();
        else if (written.startsWith(QStringLiteral("X'")))
            *raw = written.mid(2, written.size() - 3);
        else if (written.startsWith(u'\'') && value.metaType() != QMetaType::fromType<TSqlText>())
            *raw = written.mid(1, written.size() - 2);
        else
            *raw = written;
    }
    return written;
}

QString TArSQL::GetInsertSQL() const
{
    // A blank or whitespace-only table name, no columns or no rows give the empty text.
    if (TableName.trimmed().isEmpty() || m_columns.isEmpty() || m_rows.isEmpty())
        return {};

    const QString columnPart = u'(' + m_columns.join(QStringLiteral(", ")) + u')';

    QStringList rows;
    rows.reserve(m_rows.size());
    for (const QVariantList &row : m_rows) {
        ListWriter values(QStringLiteral(", "));
        for (const QVariant &v : row) {
            QString raw;
            const QString written = SQLValue(v, Quoted, &raw);
            values.add(written, raw.size());
        }
        rows.append(u'(' + values.text() + u')');
    }

    QString updatePart;
    // Upsert modes add ON DUPLICATE KEY UPDATE; columns named in NoUpdateColumns, compared
    // case-insensitively, are left out, and if every column is left out the clause is omitted.
    if (Mode == smUpsert || Mode == smUpsertAdd) {
        ListWriter items(QStringLiteral(", "));
        for (const QString &c : m_columns) {
            if (m_noUpdateColumns.contains(c, Qt::CaseInsensitive))
                continue;
            const QString plain = c + QStringLiteral("=VALUES(") + c + u')';
            const QString item = Mode == smUpsert
                ? plain
                : c + u'=' + c + QStringLiteral("+VALUES(") + c + u')';
            // smUpsertAdd items are counted by the length of the plain c=VALUES(c) form, so both
            // modes break lines at the same places.
            items.add(item, plain.size());
        }
        if (!items.isEmpty())
            updatePart = QStringLiteral("\r\nON DUPLICATE KEY UPDATE \r\n\t") + items.text();
    }

    // Only smInsertIgnore changes the head; the upsert modes use plain INSERT followed by the
    // clause above.
    const QString head = Mode == smInsertIgnore ? QStringLiteral("INSERT IGNORE ") : QStringLiteral("INSERT ");
    return head + QStringLiteral("INTO ") + TableName + QStringLiteral(" \r\n\t") + columnPart
        + QStringLiteral("\r\n VALUES \r\n\t") + rows.join(QStringLiteral(", \r\n\t")) + updatePart;
}

QString TArSQL::GetUpdateSQL() const
{
    // Only the first row is used, and its value count must equal the column count; without key
    // columns no text is built.
    if (TableName.trimmed().isEmpty() || m_columns.isEmpty() || m_rows.isEmpty()
        || m_columns.size() != m_rows.first().size()
        || m_whereColumns.size() != m_whereValues.size() || m_whereColumns.isEmpty())
        return {};

    ListWriter set(QStringLiteral(", "));
    addAssignments(set, m_columns, m_rows.first(), Quoted, false);
    ListWriter where(QStringLiteral(" AND "));
    addAssignments(where, m_whereColumns, m_whereValues, Quoted, false);

    return QStringLiteral("UPDATE ") + TableName + QStringLiteral(" SET \r\n\t") + set.text()
        + QStringLiteral("\r\nWHERE ") + where.text();
}

QString TArSQL::GetDeleteSQL() const
{
    // DELETE needs the same non-empty key lists of equal length.
    if (TableName.trimmed().isEmpty() || m_whereColumns.size() != m_whereValues.size()
        || m_whereColumns.isEmpty())
        return {};

    ListWriter where(QStringLiteral(" AND "));
    addAssignments(where, m_whereColumns, m_whereValues, Quoted, true);

    // Tail follows the WHERE list on its own line, written as given.
    return QStringLiteral("DELETE FROM ") + TableName + QStringLiteral(" \r\nWHERE ") + where.text()
        + QStringLiteral("\r\n\t ") + Tail;
}

QString TArSQL::BuildUpdate(const QString &table, const QStringList &columns, const QVariantList &values,
                            const QStringList &whereColumns, const QVariantList &whereValues,
                            bool quoted, NSQLMode mode)
{
    Clear();
    TableName = table;
    Quoted = quoted;
    Mode = mode;
    SetColumns(columns);
    SetWhereColumns(whereColumns);
    SetWhereValues(whereValues);
    // With no values no row is added, and GetUpdateSQL then returns the empty text.
    if (!values.isEmpty())
        AddRow(values);
    return GetUpdateSQL();
}

QString TArSQL::BuildDelete(const QString &table, const QStringList &whereColumns,
                            const QVariantList &whereValues, const QString &tail, bool quoted)
{
    Clear();
    TableName = table;
    Quoted = quoted;
    Tail = tail;
    SetWhereColumns(whereColumns);
    SetWhereValues(whereValues);
    return GetDeleteSQL();
}

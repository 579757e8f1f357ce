#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

enum NSQLMode {
    smInsert = 0,        // INSERT
    smInsertIgnore = 1,  // INSERT IGNORE
    smUpsert = 2,        // ... ON DUPLICATE KEY UPDATE c=VALUES(c)
    smUpsertAdd = 3,     // ... ON DUPLICATE KEY UPDATE c=c+VALUES(c)
};

// Builds INSERT, UPDATE and DELETE text from a table name, column lists,
// value rows and key conditions.
//
// Values are variants. A null variant is SQL NULL, always written bare; the
// text "null" is ordinary text. Text is quoted and escaped when Quoted is set
// and written as given otherwise (numbers, expressions, sub-selects, @vars).
// Numbers, decimals and booleans are written as numbers; dates, times and
// binary data always as literals.
//
// UPDATE and DELETE without key columns give no text: a statement that would
// change or remove every row of a table is never built.
class TArSQL
{
public:
    static constexpr int MaxRows = 65535;

    QString TableName;
    NSQLMode Mode = smInsert;
    bool Quoted = false;
    QString Tail;         // appended to the DELETE text

    void Clear();
    void SetColumns(const QStringList &columns) { m_columns = columns; }
    void SetWhereColumns(const QStringList &columns) { m_whereColumns = columns; }
    void SetWhereValues(const QVariantList &values) { m_whereValues = values; }
    void SetNoUpdateColumns(const QStringList &columns) { m_noUpdateColumns = columns; }

    // Appends a row of at least one value and returns its index. Throws
    // EArError when the row is empty or the row limit is reached.
    int AddRow(const QVariantList &values);
    void DeleteRow(int index);
    void ClearRows() { m_rows.clear(); }

    const QStringList &Columns() const { return m_columns; }
    const QList<QVariantList> &Rows() const { return m_rows; }
    const QStringList &WhereColumns() const { return m_whereColumns; }
    const QVariantList &WhereValues() const { return m_whereValues; }
    const QStringList &NoUpdateColumns() const { return m_noUpdateColumns; }

    // Each returns the statement, or the empty text when it cannot be built.
    QString GetInsertSQL() const;
    QString GetUpdateSQL() const;
    QString GetDeleteSQL() const;

    QString BuildUpdate(const QString &table, const QStringList &columns, const QVariantList &values,
                        const QStringList &whereColumns, const QVariantList &whereValues,
                        bool quoted, NSQLMode mode = smInsert);
    QString BuildDelete(const QString &table, const QStringList &whereColumns,
                        const QVariantList &whereValues, const QString &tail, bool quoted);

    // The value as written into a statement. `raw` receives the text without
    // quotes, which counts toward the line breaks.
    static QString SQLValue(const QVariant &value, bool quoted, QString *raw = nullptr);

private:
    QStringList m_columns;
    QList<QVariantList> m_rows;
    QStringList m_whereColumns;
    QVariantList m_whereValues;
    QStringList m_noUpdateColumns;
};

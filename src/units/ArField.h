#pragma once

#include <QString>
#include <QVariant>

class QSqlField;
class TDecimal;

// Kinds of dataset fields, from the column types of a result.
enum NFieldKind {
    fkUnknown,
    fkString,     // CHAR, VARCHAR, TEXT, ENUM, SET
    fkSmallInt,   // TINYINT, SMALLINT
    fkWord,       // TINYINT UNSIGNED, SMALLINT UNSIGNED
    fkInteger,    // MEDIUMINT, INT, YEAR
    fkLargeInt,   // BIGINT, INT UNSIGNED
    fkFloat,      // FLOAT, DOUBLE
    fkDecimal,    // DECIMAL: exact text, read with TDecimal
    fkBoolean,    // BIT(1)
    fkDate,
    fkTime,
    fkDateTime,   // DATETIME, TIMESTAMP
    fkBlob,       // binary strings and BLOBs
};

// A field of a dataset: its name, kind and presentation.
//
// Values are held as: QString (text, and the exact text of DECIMAL), int
// (small and 32-bit integers), qlonglong (large integers), double (floats),
// bool, QDate, QTime, QDateTime, QByteArray; SQL NULL as a null QVariant.
class TArField
{
public:
    QString Name;
    NFieldKind Kind = fkString;
    int Size = 0;            // characters of text, digits of numbers
    int Scale = 0;           // decimals of DECIMAL
    QString Origin;          // table (or its alias in the query) of the column; empty for expressions
    QString DisplayLabel;    // caption in grids; the name when empty
    QString DisplayFormat;   // used by the display formatter of the grid adapter
    QString EditFormat;
    bool Visible = true;
    bool ReadOnly = false;
    int Index = -1;

    TArField() = default;
    TArField(const QString &name, NFieldKind kind, int size = 0, int scale = 0);
    static TArField fromSqlField(const QSqlField &field);

    QString caption() const { return DisplayLabel.isEmpty() ? Name : DisplayLabel; }
    bool isNumeric() const;
    bool isInteger() const;

    // A value as the server sent it, in the field's form.
    QVariant fromSql(const QVariant &value) const;
    // A value assigned by the program, in the field's form. Throws EArError
    // when it does not fit (text that is no number for a number field, ...).
    QVariant convert(const QVariant &value) const;
    // Null-safe comparison by kind (numbers by value, text ignoring letter
    // case when asked); nulls sort first.
    int compare(const QVariant &a, const QVariant &b, Qt::CaseSensitivity cs = Qt::CaseSensitive) const;

    // The value as plain text: exact decimals, ISO dates, "" for null.
    static QString text(const QVariant &value);
};

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// One cell of a sheet as the workbook stores it.
struct TXlsCell
{
    enum NKind { ckEmpty, ckNumber, ckText, ckDate, ckDateTime, ckTime };
    NKind kind = ckEmpty;
    double number = 0;   // ckNumber
    QString text;        // ckText; dates as yyyy-MM-dd, date-times with " hh:mm:ss", times hh:mm:ss

    bool isEmpty() const { return kind == ckEmpty || (kind == ckText && text.trimmed().isEmpty()); }
    // What the cell shows as text: a number with every digit of its value
    // (no exponent, no ".0"), a date as yyyy-MM-dd, text as it is.
    QString asText() const;
};

// A row of a sheet: the cells the workbook holds, by column.
struct TXlsRow
{
    QList<quint16> columns;   // ascending
    QList<TXlsCell> cells;    // one for each of `columns`

    // The cell under a column; nullptr when the row has none there.
    const TXlsCell *find(int column) const;
    // The cell under a column, made empty when the row has none there.
    TXlsCell &at(int column);
};

// A sheet of an Excel 97-2003 workbook: the headings of its first row and
// the rows below it. Fully blank rows are left out; each row keeps its row
// number in the sheet (the heading row is 1).
struct TXlsSheet
{
    QString fileName;
    QString sheetName;
    QStringList headings;
    QList<TXlsRow> rows;
    QList<int> rowNumbers;

    // The column of a heading, matched without regard to letter case or
    // surrounding spaces; -1 when the sheet has none.
    int column(const QString &heading) const;
    // The cell of a row under a column; empty where the row has none.
    const TXlsCell &cell(int row, int column) const;
    void setCell(int row, int column, const TXlsCell &cell);
};

// Reads a sheet. Throws EArError with a message for the user naming the
// file when it is missing, is no .xls workbook or is damaged, or when it has
// no sheet of that name; no other exception.
TXlsSheet ReadXlsSheet(const QString &fileName, const QString &sheetName);
// The same from the file's bytes; `fileName` only names it in messages.
TXlsSheet ReadXlsBytes(QByteArray bytes, const QString &fileName, const QString &sheetName);

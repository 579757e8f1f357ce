#pragma once

#include "ArDecimal.h"

#include <QDate>
#include <QString>
#include <QStringList>

struct TXlsCell;
struct TXlsSheet;

// One row of an import sheet, read by heading. A cell that does not convert
// throws EArError with the reason.
class TArConnection;

class TBarisImpor
{
public:
    TBarisImpor(const TXlsSheet &sheet, int row)
        : m_sheet(sheet), m_row(row) {}

    const TXlsCell &sel(const QString &judul) const;
    // The cell's text; numbers with every digit.
    QString teks(const QString &judul) const;
    // A number; an empty cell is 0.
    TDecimal angka(const QString &judul) const;
    // A number that goes into the table's column: beyond the column's range
    // it is refused naming the sheet's column.
    TDecimal angka(const QString &judul, const QString &table, const QString &column, TArConnection *c) const;
    // A whole number; an empty cell is 0.
    qint64 bulat(const QString &judul) const;
    // A text that goes into the table's column: longer than the column
    // holds it is refused naming the sheet's column.
    QString teks(const QString &judul, const QString &table, const QString &column, TArConnection *c) const;
    // One of the choices, letter case ignored, written as listed.
    QString pilihan(const QString &judul, const QStringList &pilihan) const;
    // 0 or 1; an empty cell is 0.
    bool bendera(const QString &judul) const;
    // A number not below 0 that goes into the table's column.
    TDecimal harga(const QString &judul, const QString &table, const QString &column, TArConnection *c) const;
    // A date; invalid for an empty cell.
    QDate tanggal(const QString &judul) const;
    // The row number in the sheet.
    int nomor() const;

private:
    [[noreturn]] void tolak(const QString &judul, const QString &bukan) const;

    const TXlsSheet &m_sheet;
    int m_row;
};

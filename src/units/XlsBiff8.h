#pragma once

#include "XlsSheet.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

// The streams of an OLE compound file (the container of .xls workbooks).
// Every table and chain is checked against the file: sectors of 512 or
// 4,096 bytes, every sector inside the file, every chain visited once.
class TCompoundFile
{
public:
    // False when the bytes are no compound file or its tables are damaged.
    bool load(const QByteArray &bytes);
    bool hasStream(const QString &name) const;
    // The stream of a name (letter case ignored); empty when missing or damaged.
    QByteArray stream(const QString &name) const;

private:
    struct Entry
    {
        QString name;
        int type = 0;
        quint32 start = 0;
        quint64 size = 0;
    };
    // The bytes of the chain from `start` through `table`, `size` of them
    // (0: the whole chain). False when a sector lies outside `data`, the
    // chain loops or ends early.
    static bool chain(const QList<quint32> &table, const QByteArray &data, quint32 start, int sectorSize,
                      qint64 offset, quint64 size, QByteArray *out);
    const Entry *find(const QString &name) const;

    QByteArray m_bytes;
    int m_sectorSize = 512;
    int m_miniSize = 64;
    quint32 m_cutoff = 4096;
    QList<quint32> m_fat, m_miniFat;
    QByteArray m_miniStream;
    QList<Entry> m_entries;
};

// Why a sheet was not read: its records damaged, a cell beyond the format's
// 256 columns, or a date the program cannot store (row and column from 0).
struct TXlsFault
{
    enum NKind { xfNone, xfDamaged, xfColumn, xfDate };
    NKind kind = xfNone;
    int row = 0;
    int column = 0;
};

// An Excel 97-2003 (BIFF8) workbook stream read by its records: the sheet
// names, and the cells of a sheet as TXlsCell.
class TBiff8Book
{
public:
    static constexpr int MaxColumns = 256;

    // False when the stream is no BIFF8 workbook or its records are damaged.
    bool load(const QByteArray &workbook);
    const QStringList &sheetNames() const { return m_names; }
    // The rows of the sheet at `index`, row 0 first. False with the reason
    // in `fault` when it cannot be read.
    bool readSheet(int index, QList<TXlsRow> *rows, TXlsFault *fault) const;

private:
    // A number cell, a date when its format is one; false for a date
    // beyond the year 9999.
    bool number(double value, int xf, TXlsCell *cell) const;

    QByteArray m_data;
    QStringList m_names;
    QList<quint32> m_offsets;
    QStringList m_sst;
    QList<int> m_xfFormat;          // format index of each XF
    QList<bool> m_xfDate;           // whether each XF shows a date or time
    QHash<int, QString> m_formats;  // format strings by index
    bool m_1904 = false;
};

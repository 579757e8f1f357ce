#pragma once

#include "XlsSheet.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

// The streams of an OLE compound file (the container of .xls workbooks).
class TCompoundFile
{
public:
    // False when the bytes are no compound file or its tables are damaged.
    bool load(const QByteArray &bytes);
    bool hasStream(const QString &name) const;
    // The stream of a name (letter case ignored); empty when missing.
    QByteArray stream(const QString &name) const;

private:
    struct Entry
    {
        QString name;
        int type = 0;
        quint32 start = 0;
        quint64 size = 0;
    };
    QByteArray chain(const QList<quint32> &table, const QByteArray &data, quint32 start, int sectorSize,
                     qint64 offset, quint64 size) const;
    const Entry *find(const QString &name) const;

    QByteArray m_bytes;
    int m_sectorSize = 512;
    int m_miniSize = 64;
    quint32 m_cutoff = 4096;
    QList<quint32> m_fat, m_miniFat;
    QByteArray m_miniStream;
    QList<Entry> m_entries;
};

// An Excel 97-2003 (BIFF8) workbook stream read by its records: the sheet
// names, and the cells of a sheet as TXlsCell.
class TBiff8Book
{
public:
    // False when the stream is no BIFF8 workbook or its records are damaged.
    bool load(const QByteArray &workbook);
    const QStringList &sheetNames() const { return m_names; }
    // The cells of the sheet at `index`, by row and column; the dimensions
    // through rowCount and columnCount. False when its records are damaged.
    bool readSheet(int index, QHash<quint64, TXlsCell> *cells, int *rowCount, int *columnCount) const;

    static quint64 key(int row, int column) { return (quint64(quint32(row)) << 16) | quint16(column); }

private:
    TXlsCell number(double value, int xf) const;

    QByteArray m_data;
    QStringList m_names;
    QList<quint32> m_offsets;
    QStringList m_sst;
    QList<int> m_xfFormat;          // format index of each XF
    QHash<int, QString> m_formats;  // format strings by index
    bool m_1904 = false;
};

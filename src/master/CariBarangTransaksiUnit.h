#pragma once

#include "ArDecimal.h"
#include "ArSqlText.h"

#include <QString>
#include <QStringList>
#include <QVariant>

// A line of a sale or a purchase as the document-line picker returns it:
// the item in its base unit, the line's net unit price and its quantity as
// a whole number. The key is empty when nothing was chosen.
struct TBarangTransaksi
{
    QString kodebarang;
    QString kode;
    QString nama;
    QString satuan;
    QVariant idsatuan;
    TDecimal harganota;   // price less the line's three discounts
    int qty = 0;
};

// The picker's statement: the lines of sale `nomor` ("jual") or of purchase
// `nomor` (any other kind) whose item is of group "barang" and not among
// `kecuali` (item keys).
TSqlText CariBarangTransaksiSQL(const QString &jenis, const QString &nomor, const QStringList &kecuali);

// The document-line picker "Cari Barang" over those lines, the keyword in
// its search; a typed "(" goes into the grid.
TBarangTransaksi CariBarangTransaksi(const QString &keyword, const QString &jenis, const QString &nomor,
                                     const QStringList &kecuali);

#pragma once

#include "ArSqlText.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

// What the stock-card list shows: a date range and, on the filtered route,
// the sort panel's filters (each Null or empty when off).
struct TFilterKartuStok
{
    QDate dari;
    QDate sampai;          // the whole day counts
    bool saring = false;   // the sort panel's route
    QVariant idgudang;
    QVariant idmerk;
    QVariant idtipe;
    QVariant idkategori;
    QString kodebarang;
    int jenis = 0;         // movement kind (1..10); 0: every kind
};

// The names of the ten movement kinds, in kind order, as the kind filter
// lists them.
QStringList NamaJenisTransaksi();

// The card's rows of the range with each row's opening balance `stokawal`
// (its item's balance in its warehouse before the range) and the names the
// list shows; ordered as the route says.
TSqlText SqlDaftarKartuStok(const TFilterKartuStok &filter);

// One row per item and warehouse with movements in the range: `stokawal`,
// the range's `stok_in` and `stok_out` and the closing balance `stokakhir`.
TSqlText SqlLaporanKartuStok(const TFilterKartuStok &filter);

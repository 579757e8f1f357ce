#pragma once

#include "ArSqlText.h"
#include "ArDecimal.h"

#include <QDate>
#include <QString>
#include <QVariant>

// One filter of a stock report: off (`semua`) or limited to one key. On with
// a Null key it matches nothing.
struct TSaringan
{
    bool semua = true;
    QVariant kunci;
};

// The item activity: what entered a cost layer, left one or left without
// stock in the range, per item and warehouse.
struct TFilterAktifitas
{
    QDate dari;
    QDate sampai;   // both days count
    TSaringan gudang, kategori, barang, merk, tipe;
    bool semuaGrup = false;
    QString grup = QStringLiteral("Barang");   // "Barang" or "Jasa"
};

// Rows: notrans, kodebarang, tanggal, qtymasuk, qtykeluar, idgudang,
// hargamasuk, hargakeluar (base units), with kode, nama, asalgudang,
// kategori, merk and tipe. A slice costs what its own layer (document, item
// and warehouse) cost.
TSqlText SqlAktifitasBarang(const TFilterAktifitas &filter);

// "Laporan Stok Akhir": stock on hand per item and warehouse.
struct TFilterStokAkhir
{
    TSaringan gudang, kategori, merk;
    bool tampilkanNol = true;   // also rows with stock <= 0 ...
    TDecimal minStok;           // ... else only those above this
};

// One row per item and warehouse with a stock row (the chosen warehouse
// only, when one is chosen); an item without one once, with totalstok 0 and
// no warehouse. hargajual: the level-1 price per base unit.
TSqlText SqlLaporanStokAkhir(const TFilterStokAkhir &filter);

// "Laporan History Barang": the stock of every open goods item on the day,
// rebuilt from the cost layers. `fifo`: one row per layer open on the day
// (its rest `stok`, its cost `hpp`); the item's open shortfall is taken from
// its first row. Otherwise one row per item: its whole stock (all its layers
// less its open shortfall) at its last cost. `nilai` = stok x hpp. Without
// `tampilkanNol` only rows with stok > 0.
TSqlText SqlLaporanStokPertanggal(const QDate &hari, bool fifo, bool tampilkanNol);

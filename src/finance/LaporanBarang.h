#pragma once

#include "ArSqlText.h"

#include <QDate>
#include <QString>

// Barcode labels: one row per goods item (closed ones too), by name within
// the optional inclusive range. The supplier (any one the item was bought
// from, empty when none) comes as `suplier` and, as the item list gives it
// to the same layouts, `supplier`; `harga` is the item's highest price.
struct TFilterLabel
{
    bool dari = false;
    QString namaDari;
    bool sampai = false;
    QString namaSampai;
};
TSqlText SqlLabelBarang(const TFilterLabel &f);

// The price list: every item with a price at `level`, with that price
// (`hargajual`) and its category; only items changed on or after `hari`
// unless `abaikanTanggal`.
TSqlText SqlDaftarBarang(int level, bool abaikanTanggal, const QDate &hari);
// The price levels present.
TSqlText SqlLevelHarga();

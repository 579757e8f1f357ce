#pragma once

#include "CariBarangUnit.h"

// The item search with the customers' own prices: one row per item, place
// that stocks it and customer price. Its list ends in "WHERE TRUE", so that
// the caller's extra SQL (the customer, a UNION) continues it.
TSqlText CariBarangHargaPelangganSQL();

// The sales invoice's extra SQL: goods stocked in the warehouse with a price
// row of the customer and not a bonus item, then (UNION) every service, one
// row per customer price it has (of any customer) or one priced 0, without
// stock or warehouse.
TSqlText HargaPelangganJualSQL(const QVariant &idpelanggan, const QVariant &idgudang);

// The chosen row (hargajual: the customer price per base unit, totalstok:
// the stock of the row's place), or an empty kodebarang.
void CariBarangHargaPelanggan(const QString &keyword, const TSqlText &extraSQL, TDataBarang &data);

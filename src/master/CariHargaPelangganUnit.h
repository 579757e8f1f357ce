#pragma once

#include "CariBarangUnit.h"

// The item search with the customers' own prices: one row per item, place
// that stocks it and customer price. Its list ends in "WHERE TRUE", so that
// the caller's extra SQL (the customer, a UNION) continues it.
TSqlText CariBarangHargaPelangganSQL();

// The chosen row (hargajual: the customer price per base unit, totalstok:
// the stock of the row's place), or an empty kodebarang.
void CariBarangHargaPelanggan(const QString &keyword, const TSqlText &extraSQL, TDataBarang &data);

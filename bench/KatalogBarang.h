#pragma once

#include <QString>

#include <memory>

class ScratchDatabase;
class TArDB;

// Opens the scratch database with the retail schema and a data module on it,
// every right granted; the empty text, else what went wrong.
QString BukaDatabaseBench(ScratchDatabase &db, std::unique_ptr<TArDB> &dataModule);

// The item catalogue of the benchmarks: `items` items "B0000001"... with
// barcodes "899" + 9 digits, each in places 1 to 3 (stock 0 to 34 or a few
// below zero) and priced on levels 1 to 4 (level l: 2000 - 50 l per piece,
// level 4 per box of 12).
void BuatKatalogBarang(const ScratchDatabase &db, int items);

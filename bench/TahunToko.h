#pragma once

#include <QDate>
#include <QString>

class TArConnection;

// The generated year of one shop (2025): at scale 1, 20,000 items in 3
// warehouses, 100,000 sales of 5 lines, 3,650 purchases of 20 lines, 1,000
// adjustments of 5 lines and 500 transfers of 5 lines, with their stock
// card; the documents are rows only (no cost layers).
inline const QDate kAwal(2025, 1, 1);
inline const QDate kAkhir(2025, 12, 31);

struct TSkala
{
    int items, sales, purchases, adjustments, transfers;
};

// The scale's share of the full year, at least one of each.
TSkala SkalaTahun(double scale);
// Creates the database afresh and fills it.
void generate(TArConnection &con, const QString &database, const TSkala &s);

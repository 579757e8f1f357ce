#pragma once

#include <QStringList>
#include <QTest>

class QSqlDatabase;

// Checks the cost layers, slices and shortfalls against the stock on hand and
// returns one line per fault (none when all hold):
// - for every item of group "Barang" and warehouse, stokakhir equals the
//   available quantity of the open layers less the open shortfalls, and the
//   balance of its stock card (without the exchanges' rows, kinds 7 to 10);
// - no layer has a negative available (or taken, or settled) quantity;
// - a layer is closed, with a date, exactly when nothing is left;
// - a shortfall's settled part lies between 0 and its quantity, and it is
//   settled, with a date, exactly when nothing is open;
// - per item and warehouse the layers' settled quantity equals the
//   shortfalls' settled quantity, and the layers' taken quantity equals the
//   sum of the slices.
QStringList CheckStockInvariants(const QSqlDatabase &db);

// Fails the running test with the faults of CheckStockInvariants, if any.
#define VERIFY_STOCK_INVARIANTS(db)                                             \
    do {                                                                        \
        const QStringList stockFaults_ = CheckStockInvariants(db);              \
        QVERIFY2(stockFaults_.isEmpty(), qPrintable(stockFaults_.join(u'\n'))); \
    } while (false)

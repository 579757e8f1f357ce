#pragma once

#include <QDate>

class TArConnection;

// The shop's February of the transaction-report tests, written straight
// into the tables (the reports only read them). Every figure the tests
// expect is worked out in TransaksiFixture.cpp.
void IsiTransaksiFixture(TArConnection *connection);

inline QDate Feb(int day)
{
    return QDate(2026, 2, day);
}

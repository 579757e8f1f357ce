#pragma once

#include "ArSqlText.h"

#include <QDate>
#include <QString>

class TArConnection;

// The sales forecast: a least-squares line through the monthly sales
// totals of the months from `awal` to `hariIni` (both months whole, a
// month without sales as 0), extended three months ahead.
//
// The points live in the connection's own temporary table tblhitungtemp
// (bulan, tahun, Xi, Yi, XiYi, Xi2): two workstations never share rows.
// History rows carry XiYi, forecast rows leave it NULL.
struct TForecast
{
    bool cukup = false;   // false: no spread, no forecast rows
    int n = 0;            // history points
    double b = 0;         // slope
    double a = 0;         // intercept
};

extern const QString kForecastBelumCukup;   // "Data penjualan belum cukup untuk membuat forecast"

// Fills tblhitungtemp on `connection` and returns the line. Throws
// EDatabaseError.
TForecast HitungForecast(TArConnection *connection, const QDate &awal, const QDate &hariIni);

// The datasets over the last twelve points (set @a first, see
// SqlForecastBatas): the main one (Yi on history rows), "forecast" (Yi on
// forecast rows) and "realdata" (Yi on all rows), each with namabulan.
enum NForecastData { fdLapForecast, fdForecast, fdRealData };
TSqlText SqlForecastBatas();
TSqlText SqlForecastData(NForecastData data);

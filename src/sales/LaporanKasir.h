#pragma once

#include "ArSqlText.h"

#include <QDate>
#include <QString>
#include <QVariant>

// The cashier reports over a date range.
struct TFilterLaporanKasir
{
    QDate dari, sampai;
    QVariant idkaryawan;         // Null: every cashier
    QString grup;                // "Barang" or "Jasa"; empty: every kind
};

// "Laporan Harian Shift Kasir": the shift closes with the cashier's name
// (kasir, the employee of the closing user) and the receiver (namadiberi).
TSqlText SqlLaporanShiftKasir(const TFilterLaporanKasir &f);
// "Laporan Penjualan Kasir": items sold at the cash register per cashier,
// item and unit: jumlah and total after the line discounts.
TSqlText SqlLaporanPenjualanKasir(const TFilterLaporanKasir &f);
// "Laporan Transaksi Kasir": the cash-register sales with their total and
// payment type (jjenisbayar).
TSqlText SqlLaporanTransaksiKasir(const TFilterLaporanKasir &f);

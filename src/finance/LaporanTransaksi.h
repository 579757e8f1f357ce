#pragma once

#include "ArSqlText.h"
#include "LaporanStok.h"

#include <QDate>
#include <QString>
#include <QVariant>

// The options of the transaction reports. Each statement reads what it
// needs; the dates bound every report (both days count).
struct TFilterTransaksi
{
    QDate dari;
    QDate sampai;
    // The margin reports: limited to one warehouse when `perGudang`.
    bool perGudang = true;
    QVariant gudang;
    // Item kind: all, or `barang`.`grup` = jenis ("Barang" or "Jasa").
    bool semuaJenis = true;
    QString jenis;
    TSaringan supplier, pelanggan, karyawan;
    // Payables and receivables: the dates count only with `gunakanTanggal`;
    // settled documents only with `cetakLunas`.
    bool gunakanTanggal = false;
    bool cetakLunas = false;
};

// Gross margin, one row per sales line, with the five datasets the layout
// reads by name.
TSqlText SqlMarginPenjualan(const TFilterTransaksi &f);   // frdsPenjualan
TSqlText SqlMarginPotongan(const TFilterTransaksi &f);    // frdsPotongan
TSqlText SqlMarginPajak(const TFilterTransaksi &f);       // frdsPajak
TSqlText SqlMarginRetur(const TFilterTransaksi &f);       // frdsRetur
TSqlText SqlMarginPenukaran(const TFilterTransaksi &f);   // frdsPenukaran

// Sales lines with their sale: `detail` without the margin columns (the
// item kind filters it, the newest first), else per group with HPP and
// MarginKotor; `tanpaTukarTambah` leaves out the trade-in item's lines.
// `total` is the sale's subtotal less its percent and nominal discounts;
// `totalnota` carries the sale's whole total on its first line only, so
// a sum over the rows counts each sale once. The line's discounts also
// come as diskpersendetail and disknilaidetail, as the sales list names them.
TSqlText SqlPenjualanPerBaris(const TFilterTransaksi &f, bool detail, bool tanpaTukarTambah);
// Sales per item, day, warehouse and price.
TSqlText SqlDataPenjualan(const TFilterTransaksi &f);
// Purchase lines with their purchase (`detail`: without nonota, due date
// and term). `totalnota` as for the sales.
TSqlText SqlPembelianPerBaris(const TFilterTransaksi &f, bool detail);
// One row per purchase ("Laporan" of the purchase data).
TSqlText SqlPembelianPerNota(const TFilterTransaksi &f);
// Open credit purchases (sisaHutang) and credit sales (sisapiutang).
TSqlText SqlLapHutang(const TFilterTransaksi &f);
TSqlText SqlLapPiutang(const TFilterTransaksi &f);
// Six rows: namatransaksi, debit, kredit, jenistrans.
TSqlText SqlLabaRugi(const TFilterTransaksi &f);
// Twelve rows: keterangan, nominal.
TSqlText SqlKonsolidasiAkhir(const TFilterTransaksi &f);
// One row per day of purchases or sales.
TSqlText SqlAkumulasiPembelian(const TFilterTransaksi &f);
TSqlText SqlAkumulasiPenjualan(const TFilterTransaksi &f);
// Thirteen rows: keterangan, masuk, keluar.
TSqlText SqlCashOnHand(const TFilterTransaksi &f);
// One row per serving staff of a sale and line of that sale.
TSqlText SqlDetailPekerjaan(const TFilterTransaksi &f);

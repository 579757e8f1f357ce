#pragma once

#include "ArDecimal.h"
#include "ArSqlText.h"
#include "Pelunasan.h"

#include <QDate>
#include <QVariant>

// What the outstanding list of payables (credit purchases) or receivables
// (credit sales) shows.
struct TFilterHutang
{
    NPelunasan jenis = NPelunasan::Hutang;
    bool gunakanTanggal = true; // the invoice date within dari..sampai
    QDate dari;
    QDate sampai;
    bool semuaPihak = true;     // otherwise only idpihak (none chosen: nothing)
    QVariant idpihak;
    bool tampilkanLunas = false;
};

// One row per credit invoice, by due date: its key (`nofaktur` / `nonota`),
// `tanggal`, `jatuhtempo`, `total`, `terbayar`, what is open (`sisaHutang` /
// `sisapiutang`, by the rule of SqlSisaFaktur), `bataswaktu` (days past due),
// `bataswaktulengkap` ("+n" overdue, "0" or "-n" not yet due, "" settled),
// the party's name (`supplier` / `pelanggan`) and key.
TSqlText SqlDataHutang(const TFilterHutang &filter);
// The lines of one invoice with their net `subtotalDetail`.
TSqlText SqlDetailHutang(NPelunasan jenis, const QString &faktur);

// The reminder: the credit invoices due before `batas` with something
// open, by due date (`nofaktur`/`nonota`, `namasupplier`/`namapelanggan`,
// `tanggal`, `jatuhtempo`, `total`, `sisaHutang`, `bataswaktu` as above).
TSqlText SqlReminderHutang(NPelunasan jenis, const QDate &batas);
// The sum of what they leave open (one row, one value).
TSqlText SqlTotalReminder(NPelunasan jenis, const QDate &batas);
// Open items whose stock over all warehouses is under their own limit, or
// under `limitUmum` when they have none; each item once.
TSqlText SqlStokLimit(const TDecimal &limitUmum);
// Purchase and stock-taking lines that expire within 30 days (or have
// expired) while their goods are still in a cost layer; each line once,
// with `harisebelumexp` the days from today to the expiry date.
TSqlText SqlBarangKadaluarsa();

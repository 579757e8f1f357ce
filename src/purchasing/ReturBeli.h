#pragma once

#include "ArCheck.h"
#include "ArDecimal.h"
#include "ArErrors.h"
#include "ArSqlText.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

class TArConnection;

// One line of a purchase return. `sisaDasar` is what of the invoice line is
// still returnable in base units, every other return of the invoice counted
// and this return's own lines not; the limit of the line is that in the
// line's unit.
struct TBarisReturBeli
{
    QString kodebarang;
    QString kode;
    QString namabarang;
    TDecimal qty;            // in the line's unit
    int idsatuan = 0;
    QString satuan;
    TDecimal faktor = 1;     // base units in one line unit
    QString memo;
    TDecimal sisaDasar;
    int idsatuanBeli = 0;    // the unit the invoice line was bought in
    QString satuanBeli;
    TDecimal faktorBeli = 1;

    // "Qty Beli": the limit in the line's unit, cut (never rounded up) to
    // four places so that it never exceeds what is left.
    TDecimal qtybeli() const;
};

struct TReturBeli
{
    QString noreturbeli;     // empty until the first save
    QDate tanggal;
    QString nofaktur;
    QDate tanggalbeli;
    QString namasupplier;
    QString alamat;
    QVariant idkaryawan;
    QString namakaryawan;
    QVariant idgudang;
    QString asalgudang;
    QString memo;
    QVariant iduser;
    QList<TBarisReturBeli> baris;
};

// The invoice a return is made of, for the entry's header.
struct TFakturReturBeli
{
    QString nofaktur;
    QDate tanggal;
    QString namasupplier;
    QString alamat;
    QVariant idgudang;
    QString asalgudang;
    bool tt = false;         // has a trade-in line: no return
};

// A quantity typed into a line, capped to the limit with the information
// PesanReturBeli::QtyMelebihi, or set to 0 when below 0.
struct TQtyReturBeli
{
    TDecimal qty;
    QString message;
};
TQtyReturBeli BatasiQtyReturBeli(const TDecimal &qty, const TDecimal &batas);

// The first refusal in the entry's order: "Nomor Faktur Pembelian",
// "Karyawan", "Gudang" (" harus diisi"), no date, then per line a
// quantity below 0 or above its limit, or an item on two lines (field
// "baris", `baris` its index).
struct TCheckReturBeli : TCheckResult
{
    int baris = -1;
};
TCheckReturBeli CheckReturBeli(const TReturBeli &dokumen);

class EReturBeliDitolak : public EArError
{
public:
    explicit EReturBeliDitolak(const QString &message) : EArError(message) {}
};

namespace PesanReturBeli {
inline const QString TT = QStringLiteral("Barang TT tidak bisa di retur");
inline const QString QtyMelebihi = QStringLiteral("Qty melebihi stok penjualan");
inline const QString NotaKosong = QStringLiteral("No.Nota Pembelian harus diisi");
inline const QString Tersimpan = QStringLiteral("Your data has been saved successfully.");
inline const QString HapusPosting =
    QStringLiteral("Retur beli %1 sudah diposting. Lakukan unposting dulu sebelum menghapusnya.");
}

// The invoice's header; empty nofaktur when it does not exist.
TFakturReturBeli BacaFakturReturBeli(const QString &nofaktur, TArConnection *connection = nullptr);

// The invoice's lines as return lines of quantity 0 in the unit they were
// bought in, with what is still returnable; the lines of return `kecuali`
// (the one being changed) are not counted as returned.
QList<TBarisReturBeli> BarisFakturReturBeli(const QString &nofaktur, const QString &kecuali = {},
                                            TArConnection *connection = nullptr);
// The item picker's extra text for a return on the invoice: nothing of the
// item list, then (UNION) the invoice's lines with the line's unit, its
// `hargabeli` as `hargajual`, what of it the invoice's other returns (not
// `kecuali`) left as `totalstok` and the invoice's warehouse.
TSqlText PilihBarangReturBeliSQL(const QString &nofaktur, const QString &kecuali = {});

// The units a line may take: the item's base unit and the unit it was
// bought in on the invoice, with their factors.
struct TSatuanReturBeli
{
    int idsatuan = 0;
    QString satuan;
    TDecimal faktor;
};
QList<TSatuanReturBeli> SatuanReturBeli(const TBarisReturBeli &baris, TArConnection *connection = nullptr);
// A new unit for a line: its factor, and the quantity capped to the new limit.
void GantiSatuanReturBeli(TBarisReturBeli &baris, const TSatuanReturBeli &satuan);

// Saves and posts a return in one transaction (run again after a deadlock)
// and returns its number. The invoice is read under lock: refused when gone
// or with a trade-in line; every line must be an item of the invoice with no
// more than is still returnable. A changed return is read again under lock
// and refused when gone or posted; its lines and stock-card rows are
// replaced, and a journal it still has is removed (UnpostingDenganJurnal,
// src/finance). The header is written unposted, then the stock posting of
// src/stock takes the goods out of the return's warehouse (card, stock on
// hand, layers first in first out, shortfalls), and the invoice gets
// `retur` = 1. Throws EArError or EDatabaseError; nothing is written then.
QString SimpanReturBeli(const TReturBeli &dokumen, TArConnection *connection = nullptr);

// A stored return with its names and its lines' limits. Throws EArError
// "Data tidak ditemukan".
TReturBeli MuatReturBeli(const QString &noreturbeli, TArConnection *connection = nullptr);

// Whether the return exists and is not posted (read without lock).
bool BolehUbahReturBeli(const QString &noreturbeli, TArConnection *connection = nullptr);

// The list's toggle in one transaction, the flag re-read under lock
// (refused when another workstation toggled it already). Unposting a return
// posted to the accounting database removes its journal there first.
void UbahPostingReturBeli(const QString &noreturbeli, bool posting, TArConnection *connection = nullptr);

// Deletes an unposted return in one transaction: its lines, header and
// stock-card rows, and the invoice's `retur` recomputed (0 once no return
// names it); a journal it still has goes through UnpostingDenganJurnal,
// after the retail commit.
void HapusReturBeli(const QString &noreturbeli, TArConnection *connection = nullptr);

// The list of a date range, the lines of one return, and the list report's
// rows (one per line) of a range.
QString DataReturBeliSQL(const QDate &dari, const QDate &sampai);
QString DetailReturBeliSQL(const QString &noreturbeli);
QString LaporanReturBeliSQL(const QDate &dari, const QDate &sampai);

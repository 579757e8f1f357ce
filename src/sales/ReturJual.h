#pragma once

#include "ArCheck.h"
#include "ArDecimal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

class TArConnection;

// One line of a sales return: one per item.
struct TBarisReturJual
{
    QString kodebarang;
    QString kode;
    QString namabarang;
    TDecimal qty;                // returned, in the line's unit
    TDecimal qtyjual;            // the cap of qty, in the line's unit
    int idsatuan = 0;
    QString satuan;
    QString memo;
    TDecimal jumlahasli;         // what is still returnable, in the unit sold
    TDecimal jumlahkonv = 1;     // base units in one unit sold
    int idsatuanasli = 0;        // the unit the item was sold in
};

struct TReturJual
{
    QString noreturjual;         // empty for a new return
    QString nonota;              // the sale
    QDate tanggal;
    QVariant idkaryawan;
    QVariant idgudangretur;
    QString memo;
    QVariant iduser;
    QList<TBarisReturJual> baris;
    // Shown only.
    QString namakaryawan;
    QString asalgudang;
    QDate tanggaljual;
    QString pelanggan;
    QString alamat;
};

// The sale a return is for, as its header shows it: date, customer and
// address, and its warehouse (the default return warehouse). Throws EArError
// "Data tidak ditemukan".
struct TJualRetur
{
    QString nonota;
    QDate tanggal;
    QString pelanggan;
    QString alamat;
    QVariant idgudang;
    QString asalgudang;
};
TJualRetur BacaJualRetur(const QString &nonota, TArConnection *connection = nullptr);
// An item of the sale as a new return line: quantity 0, the cap what is
// left; empty kodebarang when the sale has no such item (by code or key).
TBarisReturJual BarisReturJual(const QString &nonota, const QString &kode, const QString &kecuali = {},
                               TArConnection *connection = nullptr);

inline const QString PesanQtyMelebihiJual = QStringLiteral("Qty melebihi stok penjualan");

// What of a sale's item is still returnable: the quantity sold less what
// every return of the sale (but `kecuali`, the return being changed) took
// back, in the unit of the sale's line.
struct TSisaReturJual
{
    QString kodebarang;
    QString kode;
    QString namabarang;
    int idsatuan = 0;            // the unit sold
    QString satuan;
    TDecimal faktor = 1;         // base units in one unit sold
    TDecimal sisa;               // in the unit sold
};
QList<TSisaReturJual> SisaReturJual(const QString &nonota, const QString &kecuali = {},
                                    TArConnection *connection = nullptr);

// A typed quantity above the cap: cut back to it, with the message.
struct TQtyRetur
{
    TDecimal qty;
    QString message;
};
TQtyRetur BatasiQtyRetur(const TDecimal &qty, const TDecimal &qtyjual);
// A unit change: the cap in the new unit (factor: base units in one of it).
TDecimal QtyJualSatuan(const TBarisReturJual &baris, const TDecimal &faktor);
// The units a line may take: the unit sold and the item's base unit.
struct TSatuanRetur
{
    int idsatuan = 0;
    QString satuan;
    TDecimal faktor = 1;
};
QList<TSatuanRetur> SatuanReturJual(const TBarisReturJual &baris, TArConnection *connection = nullptr);
// The line in another unit: its cap follows, a quantity above the new cap is
// cut back to it (the message in the result).
TQtyRetur GantiSatuanRetur(TBarisReturJual &baris, const TSatuanRetur &satuan);

// "Nomor Nota Penjualan", "Karyawan", "Gudang Retur" (" harus diisi"), then
// a negative quantity (field "baris").
TCheckResult CheckReturJual(const TReturJual &retur);

// Saves and posts a return in one transaction (run again after a deadlock):
// the sale read under lock, each line checked against what is still
// returnable (refused with "Qty melebihi stok penjualan"), header and lines,
// the stock posting of src/stock (card, a layer per line, stock on hand,
// shortfalls of the return warehouse settled), the sale's `retur` flag. A
// changed return is read again under lock and refused when gone or posted,
// and loses a journal it still has (UnpostingDenganJurnal, src/finance).
// Returns the number; throws EArError or EDatabaseError with nothing written.
QString SimpanReturJual(const TReturJual &retur, const QDate &tanggalSesuai = {},
                        TArConnection *connection = nullptr);

// The list's posting toggle, each in one transaction with the flag re-read
// under lock. Unposting is refused when later documents took from its layers
// ("Barang sudah digunakan di penjualan tidak dapat di unposting"); a return
// posted to the accounting database loses its journal there.
void PostingReturJual(const QString &noreturjual, const QDate &tanggalSesuai, TArConnection *connection = nullptr);
void UnpostingReturJual(const QString &noreturjual, TArConnection *connection = nullptr);

// Deletes an unposted return with its lines and card rows, and recomputes
// its sale's `retur` flag, in one transaction; a journal it still has goes
// through UnpostingDenganJurnal.
void HapusReturJual(const QString &noreturjual, TArConnection *connection = nullptr);
// The sale's `retur`: 1 while a return names it, else 0.
void CheckRetur(const QString &nonota, TArConnection *connection = nullptr);

// A return with its names and lines, for a change ("Data tidak ditemukan").
TReturJual MuatReturJual(const QString &noreturjual, TArConnection *connection = nullptr);

// The list and its lines.
QString DataReturJualSQL(const QDate &dari, const QDate &sampai);
QString DetailReturJualSQL(const QString &noreturjual);
// The list report: one row per line.
QString LaporanReturJualSQL(const QDate &dari, const QDate &sampai);

#pragma once

#include "ArCheck.h"
#include "ArDecimal.h"
#include "ArSqlText.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

class TArConnection;

// One line of a transfer, in the item's base unit.
struct TBarisMutasi
{
    QString kodebarang;
    QString kode;        // the item's own code
    QString namabarang;
    TDecimal qty;        // to transfer ("Qty Mutasi")
    TDecimal qtyada;     // on hand at the source when picked ("Qty Tersedia")
    int idsatuan = 0;
    QString satuan;
};

// A transfer of stock from one warehouse (the source) to another.
struct TMutasiStok
{
    QString nomor;       // empty until the first save
    QDate tanggal;
    QVariant idkaryawan;
    QString namakaryawan;
    int idgudangAsal = 0;
    QString gudangAsal;
    int idgudangTujuan = 0;
    QString gudangTujuan;
    QString memo;
    QVariant iduser;
    QList<TBarisMutasi> baris; // lines without an item are not saved
};

// A typed quantity as the entry takes it: above the quantity available it
// becomes that quantity ("Qty melebihi stok persediaan"), below 0 it
// becomes 0 ("Qty tidak boleh minus."); otherwise it stays, without message.
struct TQtyMutasi
{
    TDecimal qty;
    QString message;
};
TQtyMutasi BatasiQtyMutasi(const TDecimal &qty, const TDecimal &qtyada);

// The first refusal, in the entry's order: "Karyawan", "Gudang Asal",
// "Gudang Tujuan" (" harus diisi"), source equal to target, no date, a
// warehouse not on file ("Gudang Asal/Tujuan tidak ditemukan"), then per
// line an item not on file ("Barang dengan kode <kode> tidak ditemukan"), a
// quantity below 0 or above the quantity available, beyond its
// column (read through the connection; none: the retail connection), or an
// item on a second line (field "baris", the line's index in `baris`).
struct TCheckMutasi : TCheckResult
{
    int baris = -1;
};
TCheckMutasi CheckMutasi(const TMutasiStok &dokumen, TArConnection *connection = nullptr);

// Saves and posts a transfer in one transaction (run again after a
// deadlock) and returns its number: the header, the lines, then the stock
// effects through PostDokumenStok (card rows, stock on hand at both ends,
// layers taken at the source and built at the target) and the target's
// storage place of every item. A new transfer takes its number inside the
// transaction once its stock rows are locked and its layers taken, so that
// its number is held for its writes and the COMMIT alone. A changed one is read again under lock: refused when it is
// gone or posted; its header, lines and card rows are replaced. Throws
// EArError for a refused check or document, EDatabaseError for the
// database; nothing is written then.
QString SimpanMutasi(const TMutasiStok &dokumen, TArConnection *connection = nullptr);

// Reads a transfer for a change; each line's available quantity is the
// item's card balance at the source over all dates. Throws EArError "Data
// tidak ditemukan" when it does not exist.
TMutasiStok MuatMutasi(const QString &nomor, TArConnection *connection = nullptr);

// An item of group "Barang" by its key (or code; the key wins) as a new
// line: base unit, quantity 0 and the stock on hand at the source as
// available. None when there is no such item.
std::optional<TBarisMutasi> BacaBarangMutasi(const QString &kode, int idgudangAsal,
                                             TArConnection *connection = nullptr);
// What the item picker adds to its list for a transfer: goods kept at the
// source with a level-1 price and stock there.
TSqlText SyaratCariBarangMutasi(int idgudangAsal);

// Whether the transfer may be changed or deleted: it exists and is not posted.
bool BolehUbahMutasi(const QString &nomor, TArConnection *connection = nullptr);

// Posts (`posting` true) or unposts a stored transfer in one transaction,
// with its flag read again under lock: refused when another workstation
// changed it to that already or deleted it. Unposting is refused with
// EUnpostingDitolak when anything was taken from the transfer's layers at
// the target. Nothing changes on a refusal.
void UbahPostingMutasi(const QString &nomor, bool posting, TArConnection *connection = nullptr);

// Deletes an unposted transfer (lines, header and card rows) in one
// transaction, with its flag read under lock: a posted one is refused, since
// deleting takes back no stock effect.
void HapusMutasi(const QString &nomor, TArConnection *connection = nullptr);

// The transfer list of a date range, the lines of one transfer, and the
// report rows (one per line) of a range.
TSqlText SqlDaftarMutasi(const QDate &dari, const QDate &sampai);
TSqlText SqlDetailMutasi(const QString &nomor);
TSqlText SqlLaporanMutasi(const QDate &dari, const QDate &sampai);

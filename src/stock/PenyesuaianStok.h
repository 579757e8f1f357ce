#pragma once

#include "ArCheck.h"
#include "ArDecimal.h"
#include "ArSqlText.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>
#include <utility>

class TArConnection;

// One line of a stock adjustment: the quantity counted at a storage place
// against the stock on hand there, both in the line's unit.
struct TBarisPenyesuaian
{
    QString kodebarang;
    QString kode;          // the item's own code, as typed
    QString namabarang;
    int idgudang = 0;
    QString asalgudang;
    TDecimal qty;          // counted ("Sekarang")
    TDecimal qtyada;       // on hand before the adjustment ("Sebelum")
    int idsatuan = 0;      // the entry types lines in the item's base unit
    QString satuan;
    TDecimal harga;        // per line unit; the item's cost by default
    QString memo;
    QDate kadaluarsa;      // "Tgl Kadaluarsa"; null when not given

    // The stored line quantity: negative takes stock out.
    TDecimal qtyadj() const { return qty - qtyada; }
};

struct TPenyesuaianStok
{
    // Consignment stock-in: type 8, only items marked konsinyasi.
    bool konsinyasi = false;
    QString nomor;         // empty until the first save
    QDate tanggal;
    QVariant idtipe;       // stoktaking_tipe.id; 8 (consignment) is not for this entry
    QString tipe;
    QVariant idkaryawan;
    QString namakaryawan;
    QVariant iduser;
    QString memo;
    QList<TBarisPenyesuaian> baris;
};

// The value of the counted stock: sum of qty x harga.
TDecimal TotalPenyesuaian(const TPenyesuaianStok &dokumen);

// The document type of consignment stock-in.
constexpr int kTipeKonsinyasi = 8;

// The first refusal, in the window's order: "Tipe" (none for consignment), "Karyawan", no line
// ("Detail data barang belum diisi"), a line whose item is not on file
// ("Barang dengan kode <kode> tidak ditemukan"), without a place or with
// one not on file ("Penyimpanan barang <kode> tidak ditemukan"), a negative
// count or price, a count, price or value beyond what its columns hold (read
// through the connection; none: the retail connection), an item twice at one
// place (field "baris", the line's index in `baris`).
struct TCheckPenyesuaian : TCheckResult
{
    int baris = -1;
};
TCheckPenyesuaian CheckPenyesuaian(const TPenyesuaianStok &dokumen, TArConnection *connection = nullptr);

// Saves and posts the document in one transaction (run again after a
// deadlock) and returns its number. A new document takes its number inside
// the transaction, so a failed save takes none. A changed document is read
// again under lock: refused when it is gone or another workstation posted
// it; its header, lines and stock-card rows are replaced. The stock effects
// go through PostDokumenStok. `tanggalSesuai` dates the settled shortfalls
// (null: the document's date). Throws EArError for a refused check or
// document, EDatabaseError for the database; nothing is written then.
QString SimpanPenyesuaian(const TPenyesuaianStok &dokumen, const QDate &tanggalSesuai = {},
                          TArConnection *connection = nullptr);

// Reads a document for a change: its lines with the stock on hand as the
// stock card has it up to the end of the document's day. Throws EArError
// "Data tidak ditemukan" when it does not exist.
TPenyesuaianStok MuatPenyesuaian(const QString &nomor, TArConnection *connection = nullptr);

// An item of group "Barang" by its key (or code; the key wins) as a new
// line at a place: base unit, the item's cost as price, the current stock
// on hand as "Sebelum" and a count of 0. None when no such item exists.
std::optional<TBarisPenyesuaian> BacaBarangPenyesuaian(const QString &kode, int idgudang,
                                                       TArConnection *connection = nullptr);

// A consignment item as a new line: as BacaBarangPenyesuaian, but only
// items marked konsinyasi, and "Sebelum" is the stock card's balance at the
// place up to the end of `tanggal`.
std::optional<TBarisPenyesuaian> BacaBarangKonsinyasi(const QString &kode, int idgudang, const QDate &tanggal,
                                                      TArConnection *connection = nullptr);

// The condition the item picker adds for consignment stock-in.
TSqlText SaringBarangKonsinyasi();

// Whether the document may be changed: it exists and is not posted.
bool BolehUbahPenyesuaian(const QString &nomor, TArConnection *connection = nullptr);

// The posting toggle of the adjustment and consignment lists, in one
// transaction (run again after a deadlock): the document's posting flag is
// read again under lock and must still be what the list showed
// (`postingTampil`), else it is refused with a message and nothing changes,
// so that a document toggled on another workstation meanwhile is never
// posted or unposted twice. Posted: its stock effects are taken back
// (refused with EUnpostingDitolak when later documents took from its
// layers); otherwise they are applied again. `tanggalSesuai` dates settled
// shortfalls (null: the document's date). Returns the new flag.
bool TogglePostingPenyesuaian(const QString &nomor, bool postingTampil, const QDate &tanggalSesuai = {},
                              TArConnection *connection = nullptr);

// A document the bulk toggle left as it was, and why.
struct TPostingGagal
{
    QString nomor;
    QString pesan;
};
// "Posting Semua" (`posting` true) and "Unposting Semua": toggles each
// listed document (number, flag as shown) whose flag differs from
// `posting`, each in its own transaction; a refused or failed one stays as
// it was and the walk goes on. Returns those left.
QList<TPostingGagal> PostingSemuaPenyesuaian(const QList<std::pair<QString, bool>> &daftar, bool posting,
                                             const QDate &tanggalSesuai = {}, TArConnection *connection = nullptr);

// Deletes an unposted document (lines, header and any stock-card row of
// kind 4 with its number) in one transaction. A posted one is refused: the
// delete takes back no stock effect. Throws EArError for a refusal and
// EDatabaseError (1451: the document is referred to) for the database.
void HapusPenyesuaian(const QString &nomor, TArConnection *connection = nullptr);

// Deletes every header without lines, of any type, date or flag, in one
// statement; returns how many. A header that gets lines meanwhile is
// protected by its lines' foreign key (error 1451, nothing deleted).
int HapusPenyesuaianKosong(TArConnection *connection = nullptr);

// The message of a failed delete: "Data sudah digunakan, jadi tidak bisa
// dihapus" for error 1451, else the error's text and code.
QString PesanHapusGagal(int code, const QString &text);

// What the adjustment and consignment lists show: the documents of a date
// range, of type 8 (`konsinyasi`) or of every other type. With `saring`
// (the sort panel) the item filters given also hold: a document is listed
// when one of its lines matches them all.
struct TFilterPenyesuaian
{
    QDate dari;
    QDate sampai;
    bool konsinyasi = false;
    bool saring = false;
    QVariant idgudang;
    QVariant idkategori;
    QVariant idmerk;
    QVariant idtipe;            // item type
    QVariant idtipePenyesuaian; // adjustment type
    QString kodebarang;
};

// The list: every header column, the type name `tipe` and `total1`, the
// value of the adjustments (sum of qty x harga), by date and number.
TSqlText SqlDaftarPenyesuaian(const TFilterPenyesuaian &filter);
// A document's lines with the item code, place and unit names.
TSqlText SqlDetailPenyesuaian(const QString &nomor);
// The report: one row per line of the listed documents, with its header.
TSqlText SqlLaporanPenyesuaian(const TFilterPenyesuaian &filter);

#pragma once

#include "ArCheck.h"
#include "ArDecimal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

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

    // The stored line quantity: negative takes stock out.
    TDecimal qtyadj() const { return qty - qtyada; }
};

struct TPenyesuaianStok
{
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

// The first refusal, in the window's order: "Tipe", "Karyawan", no line
// ("Detail data barang belum diisi"), a line without a place, an item twice
// at one place (field "baris", the line's index in `baris`).
struct TCheckPenyesuaian : TCheckResult
{
    int baris = -1;
};
TCheckPenyesuaian CheckPenyesuaian(const TPenyesuaianStok &dokumen);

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

// An item of group "Barang" by its code (or key) as a new line at a place:
// base unit, the item's cost as price, the current stock on hand as
// "Sebelum" and a count of 0. None when no such item exists.
std::optional<TBarisPenyesuaian> BacaBarangPenyesuaian(const QString &kode, int idgudang,
                                                       TArConnection *connection = nullptr);

// Whether the document may be changed: it exists and is not posted.
bool BolehUbahPenyesuaian(const QString &nomor, TArConnection *connection = nullptr);

#pragma once

#include "DokumenOrder.h"
#include "Pembelian.h"

#include <QDateTime>

// Supplier orders: what the shop asked a supplier to deliver. An order has
// no stock effect; its lines are priced and discounted like a purchase's
// (TBarisBeli, HitungBarisBeli), its totals are a purchase's without freight.
struct TOrderSupplier : TKepalaOrder
{
    QVariant idsupplier;
    QString namasupplier;
    QList<TBarisBeli> baris;
};

struct TTotalOrder
{
    TDecimal subtotal;
    TDecimal disknominal;
    TDecimal pajaknominal;
    TDecimal total;
    TDecimal kembalian;      // what "Bayar" exceeds the total by
    TDecimal kurangBayar;    // total less what was paid net of change
};

TTotalOrder HitungTotalOrder(const TOrderSupplier &order);

// The first refusal: "Supplier", "Karyawan", then the lines' and the
// total's refusals of a purchase (CheckBeli; field "baris" with `baris`).
TCheckBeli CheckOrder(const TOrderSupplier &order);

// Saves the order in one transaction and returns its number: the credit
// limit (the purchase's rule and message) under the supplier's lock, the
// header with posting 1, the lines with the items' current cost. A changed
// order is read again under lock and refused when it is gone or posted; its
// lines keep the arrival state (cancelled, arrived, receipt, purchase
// number) they had per item. Throws EArError (EBeliDitolak for refusals) or
// EDatabaseError; nothing is written then.
QString SimpanOrderSupplier(const TOrderSupplier &order, TArConnection *connection = nullptr);

// An order with its names and lines. Throws EArError "Data tidak
// ditemukan" when it does not exist.
TOrderSupplier MuatOrderSupplier(const QString &nomor, TArConnection *connection = nullptr);

// A unit of the entry panel's unit field with its price.
struct TSatuanHargaOrder
{
    int idsatuan = 0;
    QString satuan;
    TDecimal faktor;
    TDecimal harga;
};
// The units an item is ordered in from the entry panel: its base unit
// (factor 1) at `hargaDasar`, then its other units, each at the price of its
// own price row (`barang_harga` in that unit, the lowest level when several
// have one) or, without one, at its factor times `hargaDasar`.
QList<TSatuanHargaOrder> SatuanHargaOrder(const QString &kodebarang, const TDecimal &hargaDasar,
                                          TArConnection *connection = nullptr);

// The stock of an item summed over all warehouses ("Tersedia").
TDecimal StokSemuaGudang(const QString &kodebarang, TArConnection *connection = nullptr);

// The list's posting toggle: sets `posting` (1 or 0) with the row read under
// lock; refused when the order is gone or already so. No other effect.
void PostingOrderSupplier(const QString &nomor, bool posting, TArConnection *connection = nullptr);

// Deletes an unposted order's lines and header; purchases made from its
// lines stay.
void HapusOrderSupplier(const QString &nomor, TArConnection *connection = nullptr);

// The list: orders of a date range with supplier and amounts; the lines of
// one order; the print rows (one per line) of the range.
QString DataOrderSupplierSQL(const QDate &dari, const QDate &sampai);
QString DetailOrderSupplierSQL(const QString &nomor);
QString LaporanOrderSupplierSQL(const QDate &dari, const QDate &sampai);

// The entry's quick list of items: not bonus items nor closed ones, with
// the text in their code, barcode or name; by name, at most 50 rows. With a
// price level only the items priced at that level.
QString DaftarBarangOrderSQL(const QString &teks, const QVariant &idharga = {});

// ---- Arrival of ordered goods ----

enum NStatusDatang { sdSemua, sdBelumDatang, sdDatang, sdBatal };

// An order line in the goods-status window, with its status as loaded.
struct TBarisStatusOrder
{
    QString nomor;
    int nourut = 0;
    QVariant idsupplier;
    QString kodebarang;
    QString kode;
    QString namabarang;
    TDecimal qty;            // in the order line's unit
    QString satuan;
    TDecimal hargabeli;      // per that unit
    bool batal = false;
    bool datang = false;
    QString nofakturbeli;
    bool batalSblm = false;
    bool datangSblm = false;

    bool berubah() const { return batal != batalSblm || datang != datangSblm; }
};

// The lines of the orders dated in the range (both days whole) with the
// status filter, by order number and line.
QList<TBarisStatusOrder> MuatStatusOrder(const QDate &dari, const QDate &sampai, NStatusDatang filter,
                                         TArConnection *connection = nullptr);

// The "Penerimaan Barang" group.
struct TPenerimaanBarang
{
    QVariant idkaryawan;
    QString namakaryawan;
    QString pengirim;
    QDateTime tanggal;
    QVariant idgudang;
    QString asalgudang;
    QVariant iduser;
};

// "Karyawan penerima harus diisi" (field "idkaryawan"), then
// "Tempat/Wadah harus diisi" (field "idgudang").
TCheckResult CheckPenerimaan(const TPenerimaanBarang &terima);

struct THasilStatusOrder
{
    QStringList nofaktur;    // purchases made, one per supplier
    int dilewati = 0;        // changed lines another save had changed first
};

// Saves the changed lines in one transaction: the lines are locked and
// their status read again; a line whose stored status is no longer the one
// loaded was saved elsewhere and is left as it is. The others get their
// status and the receipt data; those newly arrived and not cancelled become
// purchases (SimpanBeli: term 1, memo "input dari order supplier", the
// receiving employee and warehouse, the receipt's day), one per supplier,
// each line in its order unit with its factor, and carry the purchase's
// number. A line that carries a purchase number never makes another.
// `tanggalSesuai` dates settled shortfalls (the server's day).
THasilStatusOrder SimpanStatusOrder(const QList<TBarisStatusOrder> &baris, const TPenerimaanBarang &terima,
                                    const QDate &tanggalSesuai, TArConnection *connection = nullptr);

// An order line as a purchase line: the order's unit with its factor, the
// order's price, the item's level-1 selling price.
TBarisBeli BarisBeliDariOrder(const QString &kodebarang, const QString &namabarang, const TDecimal &qty,
                              int idsatuan, const TDecimal &hargabeli, TArConnection *connection = nullptr);

inline const QString MemoBeliDariOrder = QStringLiteral("input dari order supplier");

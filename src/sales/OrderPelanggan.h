#pragma once

#include "OrderSupplier.h"
#include "PenjualanBarang.h"

#include <QDateTime>

// Customer orders: goods a customer asked for, collected or delivered
// later. An order has no stock effect; its lines are priced like a sale's.
struct TBarisOrderJual : TBarisJual
{
    QVariant idsupplier;     // Null: the item was never bought
    QString supplier;
};

struct TOrderPelanggan : TKepalaOrder
{
    TOrderPelanggan() { diskabc = QStringLiteral("0"); }

    QVariant idpelanggan;
    QString namapelanggan;
    QVariant idharga;        // the customer's price level, for the item searches
    QList<TBarisOrderJual> baris;
};

struct TTotalOrderPelanggan
{
    TDecimal subtotal;
    TDecimal disknominal;
    TDecimal pajaknominal;
    TDecimal total;
    TDecimal kembalian;      // what "Bayar" exceeds the total by
};

TTotalOrderPelanggan HitungTotalOrderPelanggan(const TOrderPelanggan &order);

// "Pelanggan", "Karyawan", then the lines' refusals of a sale (field
// "baris" with `baris`).
TCheckJual CheckOrderPelanggan(const TOrderPelanggan &order);

// The supplier of the item's latest purchase; Null when never bought.
std::pair<QVariant, QString> SupplierBarangOrder(const QString &kodebarang, TArConnection *connection = nullptr);

// Saves the order in one transaction and returns its number (kind 22): the
// credit limit of a sale under the customer's lock, the header with posting
// 1, the lines with the items' current cost and status "Belum Siap". A
// changed order is read again under lock and refused when gone or posted;
// its lines keep, per item, the status, dates, supplier and document
// numbers they had. Throws EJualDitolak for refusals, EArError or
// EDatabaseError; nothing is written then.
QString SimpanOrderPelanggan(const TOrderPelanggan &order, TArConnection *connection = nullptr);

// An order with its names, the customer's price level and the lines (each
// with its price per base unit). Throws EJualDitolak when it is gone.
TOrderPelanggan MuatOrderPelanggan(const QString &nomor, TArConnection *connection = nullptr);

// The list's posting toggle, read under lock; refused when gone or already so.
void PostingOrderPelanggan(const QString &nomor, bool posting, TArConnection *connection = nullptr);

// Deletes an unposted order's lines and header; documents made stay.
void HapusOrderPelanggan(const QString &nomor, TArConnection *connection = nullptr);

// ---- Status of ordered goods ----

inline const QString StatusBelumSiap = QStringLiteral("Belum Siap");
// The statuses of an order line, in the order the window offers them.
inline const QStringList StatusOrderPelanggan{QStringLiteral("Belum Siap"), QStringLiteral("Datang"),
                                              QStringLiteral("Dikirim"), QStringLiteral("Dikirim Langsung"),
                                              QStringLiteral("Batal")};

// An order line in the goods-status window, with its status as loaded.
struct TBarisStatusOrderPelanggan
{
    QString nomor;
    int nourut = 0;
    QVariant idpelanggan;
    QVariant idsupplier;     // Null: never bought
    QString supplier;
    QString kodebarang;
    QString namabarang;
    TDecimal qty;
    QString satuan;
    TDecimal hargabeli;      // the order line's cost
    TDecimal hargajual;
    QString nofakturbeli;
    QString nonotajual;
    QString status;
    QString statusSblm;

    bool berubah() const { return status != statusSblm; }
};

// Lines of the orders dated in the range (both days whole) with the status.
QList<TBarisStatusOrderPelanggan> MuatStatusOrderPelanggan(const QDate &dari, const QDate &sampai,
                                                           const QString &status,
                                                           TArConnection *connection = nullptr);

// The "Penerimaan dan Pengiriman Barang" group.
struct TPengirimanOrder
{
    QVariant idkaryawan;
    QDateTime tglditerima;
    QVariant idgudang;
    QDateTime tgldikirim;
    QVariant iduser;
};

// "Karyawan penerima harus diisi", then "Tempat/Wadah harus diisi".
TCheckResult CheckPengirimanOrder(const TPengirimanOrder &kirim);

struct THasilStatusOrderPelanggan
{
    QStringList nofakturbeli;   // purchases made, one per supplier
    QStringList nonotajual;     // sales made, one per customer
    int dilewati = 0;           // changed lines another save had changed first
};

// Saves the changed lines in one transaction: lines locked and their status
// read again, a line no longer as loaded left alone. The others get their
// status and dates; those now "Datang"/"Dikirim" become purchases
// (SimpanBeli, one per supplier, term 1, memo "input dari order supplier"),
// those now "Dikirim"/"Dikirim Langsung" sales (SimpanJual, one per
// customer, cash, no invoice number, dari 2, memo "input dari order
// pelanggan", dated "Tanggal Dikirim", never held to the stock on hand),
// each line in its order unit with its factor; the numbers are written back on the lines. A line to be
// bought without a supplier refuses the save (EJualDitolak naming it).
THasilStatusOrderPelanggan SimpanStatusOrderPelanggan(const QList<TBarisStatusOrderPelanggan> &baris,
                                                      const TPengirimanOrder &kirim, const QDate &tanggalSesuai,
                                                      const TOpsiSimpanJual &opsi,
                                                      TArConnection *connection = nullptr);

inline const QString MemoJualDariOrder = QStringLiteral("input dari order pelanggan");

// The list: orders of a date range with customer and amounts; the lines of
// one order; the print rows (one per line) of the range.
QString DataOrderPelangganSQL(const QDate &dari, const QDate &sampai);
QString DetailOrderPelangganSQL(const QString &nomor);
QString LaporanOrderPelangganSQL(const QDate &dari, const QDate &sampai);

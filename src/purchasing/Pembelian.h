#pragma once

#include "ArCheck.h"
#include "ArDecimal.h"
#include "ArErrors.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

class QSqlQuery;
class TArConnection;

// One line of a purchase. Prices and the three discounts are per unit of the
// line's unit; `hargabelitemp` is the reference price per base unit, from
// which a unit change prices the line again.
struct TBarisBeli
{
    QString kodebarang;
    QString kode;
    QString namabarang;
    TDecimal qty;
    int idsatuan = 0;
    QString satuan;
    TDecimal faktor = 1;     // base units in one line unit
    TDecimal hargabeli;
    TDecimal hargabelitemp;
    TDecimal diskpersen;
    TDecimal disknominal;    // diskpersen / 100 x hargabeli
    TDecimal disknilai;
    QString diskabc = QStringLiteral("0");
    TDecimal diskabcnominal;
    TDecimal hargajual;
    TDecimal hargajual_lama;
    QString memo;
    QString status = QStringLiteral("-"); // "-", "Bonus" or "TT"
    QDate kadaluarsa;

    TDecimal disktotal() const { return disknominal + disknilai + diskabcnominal; }
    TDecimal subtotal() const { return (hargabeli - disktotal()) * qty; }
};

struct TPembelian
{
    QString nofaktur;        // empty until the first save
    bool adaNoNota = true;   // the supplier's invoice number is given (may be empty)
    QString nonota;
    QDate tanggal;
    QTime jam;               // a time of day of the document (arrival of ordered goods): written with
                             // `tanggal` and `jatuhtempo`; none: dates only
    QVariant idsupplier;
    QString namasupplier;
    QString alamat;
    QString telp;
    QVariant idkaryawan;
    QString namakaryawan;
    QVariant idgudang;
    QString asalgudang;
    QVariant idtermin;
    QString termin;
    QDate jatuhtempo;
    TDecimal diskpersen;
    TDecimal disknilai;
    QString diskabc = QStringLiteral("0+0+0");
    TDecimal diskabcnominal;
    TDecimal pajakpersen;
    TDecimal biayaangkut;
    QString memo;
    QVariant iduser;
    QList<TBarisBeli> baris;
};

// The document's figures.
struct TTotalBeli
{
    TDecimal subtotal;       // sum of the lines' subtotals
    TDecimal disknominal;    // diskpersen / 100 x subtotal
    TDecimal pajaknominal;   // on the subtotal less the three discounts
    TDecimal total;          // with freight where the entry has it
};

// The line's derived amounts from its price, discounts and quantity.
void HitungBarisBeli(TBarisBeli &baris);
// A new unit: the price becomes factor x the reference price (a typed price
// is replaced), the discounts and subtotal follow; the selling price stays.
void GantiSatuanBeli(TBarisBeli &baris, int idsatuan, const QString &satuan, const TDecimal &faktor);
// Document totals; the restricted entry has no freight (`denganAngkut` off).
TTotalBeli HitungTotalBeli(const TPembelian &dokumen, bool denganAngkut = true);

// The due date of a term from a date: years, then months (the day kept where
// the month has it, else its last day), then days.
QDate JatuhTempoBeli(const QDate &tanggal, int hari, int bulan, int tahun);

// The first refusal in the window's order: "Supplier", "Karyawan", "Termin
// Pembayaran", "Gudang", then a line without a positive quantity, a negative
// price or discount, an item on two lines (field "baris", `baris` its index),
// a quantity or price beyond what its column holds (read through the
// connection; none: the retail connection), then a total below 0 with or
// without freight or beyond its column (field "diskpersen").
struct TCheckBeli : TCheckResult
{
    int baris = -1;
};
TCheckBeli CheckBeli(const TPembelian &dokumen, TArConnection *connection = nullptr);

inline const QString PesanTotalBeliMinus =
    QStringLiteral("Total pembelian tidak boleh kurang dari 0, silakan kurangi diskonnya");

// A refusal of the credit limit, of a change, posting, unposting or delete.
class EBeliDitolak : public EArError
{
public:
    explicit EBeliDitolak(const QString &message) : EArError(message) {}
};

// What a supplier owes on its credit purchases: per purchase its total with
// freight less what payments settled of it, each purchase once; `kecuali`
// (the purchase being changed) left out.
TDecimal HutangSupplier(const QVariant &idsupplier, const QString &kecuali = {}, TArConnection *connection = nullptr);

struct TOpsiSimpanBeli
{
    bool denganAngkut = true; // off: a new purchase has freight 0, a change keeps the stored one
    QDate tanggalSesuai;      // date of settled shortfalls (the server's day); null: the purchase's
};

// Saves and posts the purchase in one transaction (run again after a
// deadlock) and returns its number: the credit limit under the supplier's
// lock, the header and lines, then the stock posting of src/stock (stock
// card, layers at the net price per base unit, last cost and selling price,
// stock on hand, settlement of earlier shortfalls). A changed purchase is
// read again under lock and refused when it is gone, posted or a sale's
// trade-in purchase (PesanBeli::TT); its lines and stock-card rows are
// replaced, and a journal it still has is removed from the accounting
// database (UnpostingDenganJurnal, src/finance). Throws EArError
// (EBeliDitolak for the limit) or EDatabaseError; nothing is written then.
QString SimpanBeli(const TPembelian &dokumen, const TOpsiSimpanBeli &opsi = {}, TArConnection *connection = nullptr);

// A purchase with its names and lines, for a change. Throws EArError "Data
// tidak ditemukan" when it does not exist.
TPembelian MuatBeli(const QString &nofaktur, TArConnection *connection = nullptr);

// A stored line from the first twelve columns of a statement: kodebarang,
// kode, namabarang, qty, idsatuan, satuan, the unit's factor, hargabeli,
// diskpersen, disknilai, diskabc, diskabcnominal.
TBarisBeli BacaBarisBeli(const QSqlQuery &query);

// An item as a new line: base unit, its last cost as price, its level-1
// selling price per base unit, quantity 1. Empty kodebarang when not found.
TBarisBeli BarisBarangBeli(const QString &kodebarang, TArConnection *connection = nullptr);

// The units an item is bought in: its base unit (factor 1) and its
// conversion units with their factor.
struct TSatuanBeli
{
    int idsatuan = 0;
    QString satuan;
    TDecimal faktor;
};
QList<TSatuanBeli> SatuanBarangBeli(const QString &kodebarang, TArConnection *connection = nullptr);

// The posting toggle of the list, each in one transaction with the row's
// flags read under lock. Unposting is refused, changing nothing, for a
// purchase with a trade-in line, a return, a payment or pieces taken from
// its layers; a purchase posted to the accounting database loses its
// journal there (UnpostingDenganJurnal, src/finance), and is refused while
// that database is not connected. Posting again applies the stock effects
// as the save does, settling shortfalls on `tanggalSesuai`.
void UnpostBeli(const QString &nofaktur, TArConnection *connection = nullptr);
void PostBeli(const QString &nofaktur, const QDate &tanggalSesuai, TArConnection *connection = nullptr);

// Deletes an unposted purchase without return or payment in one
// transaction: its lines, header and stock-card rows; a journal it still
// has goes through UnpostingDenganJurnal. A sale's trade-in purchase is
// refused (PesanBeli::TT): it goes with its sale.
void HapusBeli(const QString &nofaktur, TArConnection *connection = nullptr);

// Messages of the refusals.
namespace PesanBeli {
inline const QString TT = QStringLiteral("Barang TT dapat dirubah melalui penjualan");
inline const QString Retur = QStringLiteral("Pembelian ini sudah diretur, tidak dapat di unposting");
inline const QString Bayar = QStringLiteral("Pembelian ini sudah dibayar, tidak dapat di unposting");
inline const QString Dipakai = QStringLiteral("Data sudah digunakan, jadi tidak bisa dihapus");
inline const QString HapusPosting = QStringLiteral(
    "Pembelian yang sudah diposting tidak dapat dihapus, lakukan unposting terlebih dahulu");
}

// The credit-limit refusal for a supplier's name.
QString PesanBatasHutang(const QString &namasupplier);

// The list's range and the criteria of its sort panel (unset: any). The
// item criteria keep a purchase with at least one such line.
struct TFilterBeli
{
    QDate dari;
    QDate sampai;
    QVariant idgudang;
    QVariant idsupplier;
    QVariant idkategori;
    QVariant idmerk;
    QVariant idtipe;
    QString kodebarang;
};

// The list statements: purchases with supplier and warehouse names and
// their computed columns, and the lines of one purchase.
QString DataBeliSQL(const QDate &dari, const QDate &sampai);
QString DataBeliSQL(const TFilterBeli &filter);
// The list report: one row per line of the purchases of the range with the
// purchase's header, term and names; the item criteria select lines.
QString LaporanBeliSQL(const TFilterBeli &filter);
QString DataBeliSemuaSQL();
QString DetailBeliSQL(const QString &nofaktur);

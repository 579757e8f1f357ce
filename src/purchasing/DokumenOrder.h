#pragma once

#include "Pembelian.h"

#include <QDateTime>

#include <utility>

class TSqlText;

// What the supplier and the customer orders share: the header's fields,
// its row, its posting flag, the list's toggle and delete, and the
// purchase that arrived order lines become.

// The header fields of an order but its party.
struct TKepalaOrder
{
    QString nomor;           // empty until the first save
    QDateTime tanggal;
    QDateTime perkiraantglsiap;
    QString alamat;
    QVariant idkaryawan;
    QString namakaryawan;
    TDecimal diskpersen;
    TDecimal disknilai;
    QString diskabc;
    TDecimal diskabcnominal;
    TDecimal pajakpersen;
    TDecimal bayar;
    bool nonCash = false;
    QString nokartu;
    QVariant idbank;         // Null: none
    QVariant idjenisbayar;   // Null: none
    QString memo;
    QVariant iduser;
};

// An order document's tables and refusals.
struct TJenisOrder
{
    QString tabel;           // the header; its lines are in tabel + "detail"
    QString kolomPihak;      // the party's key column of the header
    bool statusBarang;       // the header has the goods flags brgsiap and brgdijual
    void (*tolak)(const QString &message);   // throws the document's refusal
    // The lines' columns a save keeps per item: flags (read as 0 when NULL),
    // then the others; a line whose first one holds `statusAwal` keeps
    // nothing (empty: every line keeps them).
    QStringList flagStatus;
    QStringList kolomStatus;
    QString statusAwal;

    QString tabelDetail() const { return tabel + QStringLiteral("detail"); }
};

// The figures the header stores besides its fields.
struct TAngkaKepalaOrder
{
    TDecimal subtotal;
    TDecimal disknominal;
    TDecimal pajaknominal;
    TDecimal kembalian;
};

// "Order <nomor> tidak ditemukan, mungkin sudah dihapus di komputer lain."
[[noreturn]] void TolakOrderTidakAda(const TJenisOrder &jenis, const QString &nomor);
// Inside the save of a changed order: refused when it is gone or posted.
void CekOrderBolehDiubah(const TJenisOrder &jenis, const QString &nomor, TArConnection *c);
// Inserts the header, or updates that of a changed order, with posting 1
// (and cleared goods flags).
void TulisKepalaOrder(const TJenisOrder &jenis, const QString &nomor, const TKepalaOrder &o,
                      const QVariant &idpihak, const TAngkaKepalaOrder &angka, TArConnection *c);
// Replaces an order's lines by `insert` (none when empty); the lines of each
// item then get back the status columns they had, read under lock.
void GantiBarisOrder(const TJenisOrder &jenis, const QString &nomor, const TSqlText &insert,
                     const QStringList &kodebarang, TArConnection *c);
// The header's fields from diskpersen on, read from column `kolom` of a
// query selecting diskpersen, disknilai, diskabc, diskabcnominal,
// pajakpersen, bayar, jenisbayar, nokartu, NULLIF(idbank,0),
// NULLIF(idjenisbayar,0), memo, iduser in this order.
void BacaKepalaOrder(const QSqlQuery &q, int kolom, TKepalaOrder &o);

// The list's posting toggle: sets `posting` with the row read under lock;
// refused when the order is gone or already so. No other effect.
void PostingOrder(const TJenisOrder &jenis, const QString &nomor, bool posting, TArConnection *connection);
// Deletes an unposted order's lines and header; documents made from its
// lines stay.
void HapusOrder(const TJenisOrder &jenis, const QString &nomor, TArConnection *connection);

// An order line's key: its order's number and its place.
using TKunciBaris = std::pair<QString, int>;
// "(nomor, nourut) IN (...)" over the keys of the lines; empty for none.
TSqlText SyaratKunciBaris(const QList<TKunciBaris> &kunci, const QString &alias);
template <class TBaris>
QList<TKunciBaris> KunciBarisOrder(const QList<TBaris> &baris)
{
    QList<TKunciBaris> kunci;
    for (const TBaris &b : baris)
        kunci.append({b.nomor, b.nourut});
    return kunci;
}
// Writes a document's number into a column of the order lines it was made from.
void TandaiBarisOrder(const TJenisOrder &jenis, const QString &kolom, const QString &nomorDokumen,
                      const QList<TKunciBaris> &kunci, TArConnection *c);

// "Karyawan penerima harus diisi" (field "idkaryawan"), then
// "Tempat/Wadah harus diisi" (field "idgudang").
TCheckResult CheckPenerima(const QVariant &idkaryawan, const QVariant &idgudang);

// Who received arrived order lines, where and when.
struct TTerimaOrder
{
    QVariant idkaryawan;
    QVariant idgudang;
    QDateTime tanggal;   // "Tanggal Diterima": the purchase's date and time
    QVariant iduser;
};

// The purchase of arrived order lines from one supplier (SimpanBeli: no
// invoice number, due on its day, term 1, memo "input dari order
// supplier"); its number.
QString SimpanBeliDariOrder(const QVariant &idsupplier, const QList<TBarisBeli> &baris, const TTerimaOrder &terima,
                            const TOpsiSimpanBeli &opsi, TArConnection *c);

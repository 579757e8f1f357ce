#pragma once

#include "ArDecimal.h"
#include "ArSqlText.h"

#include <QDate>
#include <QSqlQuery>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class TArConnection;

// The stock documents whose lines the stock and cost-layer operations read.
enum NDokumenStok {
    dsPenjualan,   // jual / jualdetail: out of the header's warehouse
    dsPembelian,   // beli / belidetail: into the header's warehouse
    dsPenyesuaian, // stoktaking / stoktaking_detail: signed qty, warehouse per line
                   // (adjustment, consignment stock-in, negative-stock repair)
    dsMutasi,      // mutasistok / mutasistok_detail: out of the source, into the target
    dsReturBeli,   // returbeli / returbeli_detail: out of the header's warehouse
    dsReturJual,   // returjual / returjual_detail: into the header's return warehouse
};

// One line of a stock document, with its quantity in base units.
struct TBarisStok
{
    int nourut = 0;          // the line's number where its table has one, else 0
    QString kodebarang;
    int idgudang = 0;        // the line's warehouse; a transfer's source
    int idgudangTujuan = 0;  // a transfer's target, else 0
    TDecimal qty;            // as stored, in the line's unit (signed for adjustments)
    TDecimal faktor;         // unit factor of the line
    QString faktorTeks;      // the factor as the database gave it (8 decimals), where faktor rounds it; may be empty
    TDecimal qtyDasar;       // qty x faktor
    TDecimal hargapokok;     // the item's last cost per base unit
    bool berstok = true;     // the item's group is "Barang"; services have no stock
    int adaTempat = -1;      // 1 or 0: the item had its barang_stok row in the line's warehouse when the line
                             // was read; -1: not read

    // What the line takes out of stock, in base units (0 for incoming lines).
    TDecimal keluar(NDokumenStok jenis) const;
    // The change of stok at idgudang when the document is posted (signed).
    TDecimal perubahanStok(NDokumenStok jenis) const;
};

// A line of only item and warehouses: what KunciBarang needs of a line not
// written yet.
inline TBarisStok BarisKunci(const QString &kodebarang, int idgudang, int idgudangTujuan = 0)
{
    TBarisStok b;
    b.kodebarang = kodebarang;
    b.idgudang = idgudang;
    b.idgudangTujuan = idgudangTujuan;
    return b;
}

// The lines of an entry that carry an item: a row left empty in the grid is
// no line.
template <class TBaris>
QList<TBaris> BarisBerisi(const QList<TBaris> &baris)
{
    QList<TBaris> isi;
    for (const TBaris &b : baris) {
        if (!b.kodebarang.trimmed().isEmpty())
            isi.append(b);
    }
    return isi;
}

struct TDokumenStok
{
    NDokumenStok jenis = dsPenjualan;
    QString nomor;
    QDate tanggal;           // the document's date (a sale's time is dropped)
    QList<TBarisStok> baris; // in line order
    // The lines' costs were read with them, before the stock rows' locks.
    bool hargaTerbaca = false;
    // A purchase or adjustment that leaves its items' costs as they are:
    // their rows are held shared, as a sale's, not for update.
    bool barangBersama = false;
};

// Reads a document and its lines. Throws EArError when the document does not
// exist and EDatabaseError on a failed query.
TDokumenStok BacaDokumenStok(NDokumenStok jenis, const QString &nomor, TArConnection *connection = nullptr);

// The lines of a document to be posted, read as BacaBarisDokumenStok reads
// them but without the items' costs (0: the posting reads them under the
// stock rows' locks), with the header and the lines locked until the
// transaction ends (the items' rows are not): refused as UbahPostingDokumen
// refuses when the document does not exist or is posted already. The caller turns the flag
// to 1 later in the transaction. The date is the header's also without lines.
TDokumenStok BacaDokumenStokUntukPosting(NDokumenStok jenis, const QString &nomor, const TSqlText &lain,
                                         const std::function<void(const QSqlQuery &, int kolom)> &bacaLain,
                                         TArConnection *connection = nullptr);

// Turns the posting flag to `posting` in one statement that locks the header
// row until the transaction ends. Throws EArError when the flag was that
// already ("sudah diposting" / "belum diposting") or the document does not
// exist.
void UbahPostingDokumen(NDokumenStok jenis, const QString &nomor, bool posting, TArConnection *connection = nullptr);
// The posting flag of a stored document, read under lock until the
// transaction ends: the re-read before a document is changed, posted,
// unposted or deleted. `nama` names the document in the refusal ("Mutasi"):
// EArError "<nama> <nomor> tidak ditemukan, ..." when it is gone.
bool PostingDokumenTerkunci(NDokumenStok jenis, const QString &nomor, const QString &nama, TArConnection *connection);
// Before a stored document is replaced: refused with EArError when it is gone
// or another workstation posted it.
void CekDokumenBelumPosting(NDokumenStok jenis, const QString &nomor, const QString &nama, TArConnection *connection);
// Whether a document exists and is not posted (read without lock, for the
// list's edit button).
bool DokumenBolehDiubah(NDokumenStok jenis, const QString &nomor, TArConnection *connection = nullptr);
// Deletes an unposted document in a transaction of its own: its lines, its
// header and its stock-card rows of the kind's movement. Refused with
// EArError `pesanSudahPosting` (%1: the number) when it is posted.
void HapusDokumenStok(NDokumenStok jenis, const QString &nomor, const QString &nama, const QString &pesanSudahPosting,
                      TArConnection *connection = nullptr);
// The lines alone, with the document's date from its header (null without
// lines), for a caller that holds the header already.
TDokumenStok BacaBarisDokumenStok(NDokumenStok jenis, const QString &nomor, TArConnection *connection = nullptr);
// The same read with more columns of each line: `lain`, expressions over the
// line (d) and its header (h), read by `bacaLain` from column `kolom` on.
TDokumenStok BacaBarisDokumenStok(NDokumenStok jenis, const QString &nomor, const TSqlText &lain,
                                  const std::function<void(const QSqlQuery &, int kolom)> &bacaLain,
                                  TArConnection *connection = nullptr);

// The unit factor of an item in a unit, the one rule of the stock card, the
// layers and stokakhir: jumlahkonv x jumlahasli of the item's conversion to
// that unit when it is not the base unit and the product is above 0; 1
// otherwise (base unit, no conversion row, a factor not above 0).
TDecimal FaktorSatuan(const QString &kodebarang, const QVariant &idsatuan, TArConnection *connection = nullptr);
// A quantity in a unit as base units, as the stock-card routines take it:
// times the factor (up to 8 decimals, as DECIMAL(38,8) holds it), rounded
// half away from zero to 4 places.
TDecimal QtyDasar(const TDecimal &qty, const QString &faktor);
// That factor in SQL, from the line's unit, the item's base unit and the
// alias of the joined barang_satuan row of the line's unit.
TSqlText FaktorSatuanSQL(const TSqlText &satuan, const TSqlText &dasar, const TSqlText &konversi);
// The same factor looked up for item `kode` (no joined conversion row): 1
// without a conversion to `satuan`.
TSqlText FaktorSatuanBarangSQL(const TSqlText &kode, const TSqlText &satuan, const TSqlText &dasar);
// A price of one `satuan` as the price of one base unit: divided by that
// factor; 0 without a price.
TSqlText HargaDasarSQL(const TSqlText &harga, const TSqlText &satuan, const TSqlText &dasar, const TSqlText &konversi);

// A line of a document not written yet.
struct TBarisStokBaru
{
    int nourut = 0;
    QString kodebarang;
    int idgudang = 0;
    TDecimal qty;       // in the line's unit
    QVariant idsatuan;
};

// The stock lines of a document before it is written, for a save that takes
// its number as late as it can: unit factor, the item's cost, whether it has
// stock and its place in the line's warehouse, as BacaBarisDokumenStok reads
// them beside stored lines, all in one statement; in line order. An unknown
// item gives factor 1, cost 0 and no stock.
TDokumenStok BarisDokumenStokBaru(NDokumenStok jenis, const QDate &tanggal, const QList<TBarisStokBaru> &baris,
                                  TArConnection *connection = nullptr);

// The read of BarisDokumenStokBaru as a part of another statement: its
// columns (over barang b, from `kolom()` on) and joins (after a one-row
// table), then each row read. Each item comes once with each of its
// conversions to the lines' units and says which lines are its own as the
// database compares codes; each line takes the factor of its unit's row.
class TBarisBaruBlok
{
public:
    explicit TBarisBaruBlok(const QList<TBarisStokBaru> &baris);
    TSqlText kolom() const;
    TSqlText gabung() const;
    // The read alone: its columns from the first on.
    TSqlText select() const;
    // Returns false for the row without an item.
    bool baca(const QSqlQuery &q, int kolom);
    TDokumenStok dokumen(NDokumenStok jenis, const QDate &tanggal) const;

private:
    // The warehouse of every line, if they share one.
    std::optional<int> gudangTunggal() const;

    QList<TBarisStokBaru> m_baris;
    QList<TBarisStok> m_stok;
    QList<bool> m_ada;
    QStringList m_faktor;
};

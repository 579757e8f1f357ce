#pragma once

#include "DokumenStok.h"
#include "ArSqlText.h"
#include "HargaPokok.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class TArConnection;
class QSqlQuery;

// What a document kind's posting needs besides the document itself. The
// warehouses are the document's own (header or line), as its stock-card
// routine reads them, so that card, stock on hand and layers agree.
struct TOpsiPosting
{
    // Movement kind of the document's stock-card rows (deleted on unposting)
    // and of the slices of an adjustment or purchase return; 0: the kind's
    // own (sale 1, purchase 2, transfer 3, adjustment 4, purchase return 5,
    // sales return 6). A transfer's slices are always of kind 1.
    int jenisTransaksi = 0;
    // Date of slices, shortfalls and layers closed by taking; null: the
    // document's date.
    QDate tanggal;
    // Date of settled shortfalls and of layers closed by settling (the stock
    // windows pass the server's date); null: the document's date.
    QDate tanggalSesuai;
    // Sales only: write each line's cost into jualdetail.hargapokok, as the
    // setting pgHPP says.
    bool tulisHargaPokok = false;
    NMetodeHPP metode = mhFIFO;
    // Writes the stock card through the kind's server routine
    // (sp_kartu_stok_*) rather than the rows the posting computes itself:
    // the reference those rows are compared with.
    bool rutinKartu = false;
};

// The movement kind of a document kind's stock-card rows.
int JenisTransaksiDokumen(NDokumenStok jenis);

// Applies a stored document's stock effects, in this order: its posting flag
// turned to 1 with the header locked (refused when it is 1 already), its
// lines read, the stock on hand (which locks the items' stock rows in key
// order, see KunciBarang), the kind's stock-card routine (sp_kartu_stok_*:
// card rows and the layers of incoming lines), the settlement of open
// shortfalls with the new layers, the taking of outgoing lines from the
// layers. Each kind of change is one statement for the whole document.
// A sale computes its card rows as the register's sale does (see
// SiapkanPostingJual) and writes them in one statement instead of calling
// its routine.
//
// The caller writes the document's header (posting 0) and lines first; a
// document that writes barang itself (purchase, adjustment) should lock its
// items with KunciBarang before its lines are written. Locks the
// transaction holds already are not taken again. Both functions run only
// inside the caller's transaction (they throw otherwise) and neither
// commits nor shows anything: every error is thrown and the caller rolls
// back, so that nothing is half-applied.
void PostDokumenStok(NDokumenStok jenis, const QString &nomor, const TOpsiPosting &opsi = {},
                     TArConnection *connection = nullptr);

// The same posting for a sale whose number is taken inside its save, so that
// the number's row, which every such save holds from taking it to its
// COMMIT, is held as briefly as can be. SiapkanPostingJual needs no number:
// the stock on hand (locking the items' stock rows in key order unless held
// already), the items' kept card balances brought up to date (so that the
// card routine adds no history) and the taking from the layers, giving each line's cost when
// opsi.tulisHargaPokok. The caller then takes the number and writes the
// header with posting 1 and the lines with those costs;
// SelesaikanPostingJual writes the stock card (sp_kartu_stok_jual) and the
// slices and shortfalls under the number. Inside the caller's transaction.
//
// Given the values the sale's header and lines are written with (TKartuJual),
// SiapkanPostingJual also computes the stock-card rows, as
// sp_kartu_stok_jual would, with their running balances (one read over the
// kept balances and the rows after them), brings the kept balances past
// those rows and adds missing barang_stok rows; SelesaikanPostingJual then
// writes the card rows in one INSERT, so that the number's row is held for
// writes alone. Without it the routine writes them under the number. The
// lines' item costs are read again under the stock rows' locks, so the
// caller may read the lines before it holds them.
struct TKartuJual
{
    QDateTime tanggal;     // the header's time
    QVariant iduser;       // NULL: none
    TDecimal diskpersen;   // the header's discount in percent
    TDecimal disknilai;    // and as an amount
    TDecimal subtotal;
    struct TBaris
    {
        TDecimal hargajual;
        TDecimal diskpersen;
        TDecimal disknilai;
    };
    QMap<int, TBaris> baris; // by line number
};
struct TPostingJual
{
    TPakaiTertunda pakai;
    // The card rows computed before the number (kartuSiap), in line order.
    struct TBarisKartu
    {
        QString kodebarang;
        int idgudang = 0;
        int nourut = 0;
        TDecimal qty;    // out, in base units
        TDecimal saldo;  // the item's card before the sale
        // The price per base unit: a value, or an expression of constants
        // with the routine's roundings (NULL when the header's subtotal is 0).
        TSqlText harga;
    };
    bool kartuSiap = false;
    QDateTime tanggal;
    QVariant iduser;       // NULL: none
    QList<TBarisKartu> kartu;
};
// A sold line's card price per base unit, worked out as the card's SQL
// expression does on the server: (price - discount % of it - discount) times
// (1 - the header's discount % - its discount over the subtotal), rounded to
// DECIMAL(19,4), over the unit factor (DECIMAL(38,8) as text), rounded to
// DECIMAL(19,4) again; each quotient rounded half away from zero to its
// dividend's decimals plus 4, as MariaDB rounds it. A subtotal of 0 gives an
// empty value (NULL). Returns false, `harga` untouched, when a value lies
// outside what is worked out exactly here (the expression is sent then).
bool HargaKartuJual(const TKartuJual &kartu, const TKartuJual::TBaris &baris, const QString &faktor,
                    std::optional<TDecimal> &harga);
// What the card rows of a document's items are computed from, read by the
// statement that writes (and so locks) their stock rows, each key once its
// row is locked: each item and warehouse's last card number and balance (the
// kept balance and the card rows after it, so that the read does not grow
// with the card) and, for a document that takes from layers, the open
// layers.
struct TKartuTerbaca
{
    QHash<QString, std::pair<int, TDecimal>> akhir; // by item and warehouse as compared
    QList<TLayerTerbaca> layer;
    // A sale's read: the open layers with something left, oldest first, as
    // far as its lines take them. Per item and warehouse read: the number of
    // layers read where the read stopped at its limit (there may be more),
    // -1 where none is left beyond them.
    QHash<QString, qsizetype> layerDibaca;
    // A sale's read: the stock on hand as its statement left each stock row,
    // by (KodeBanding(kodebarang), idgudang).
    QHash<std::pair<QString, int>, TDecimal> stok;
    // A purchase's or adjustment's read: the costs of the items it locked,
    // by KodeBanding(kodebarang).
    QHash<QString, QVariant> hargapokok;
};

// A sale's stock rows posted in the round trip that reads its new lines, so
// that SiapkanPostingJual sends no statement of its own to lock them. The
// caller's `select` goes first and `baca` gets its rows; the stock rows are
// posted behind it as if each line moved its quantity in its own unit as
// stock (what the read says is not known yet), and the card read comes back
// under their locks (a line of 1000 or more is left at 0 until then).
// SiapkanPostingJual, given the document the read gave,
// brings the stock rows to what its lines move with its held writes. Inside
// the caller's transaction.
struct TStokDiMuka
{
    TDokumenStok dikira;   // the lines as their stock rows were posted
    bool terkirim = false; // false: nothing posted (no stock rows, or a database without kept balances)
    bool tanpaSaldo = false; // the database keeps no card balances
    TKartuTerbaca kartu;
};
TStokDiMuka PostStokBersamaBacaan(const TSqlText &select, const QList<TBarisStokBaru> &baris,
                                  const std::function<void(QSqlQuery &)> &baca, TArConnection *connection);

TPostingJual SiapkanPostingJual(const TDokumenStok &dokumen, const TOpsiPosting &opsi,
                                TArConnection *connection = nullptr);
TPostingJual SiapkanPostingJual(const TDokumenStok &dokumen, const TKartuJual &kartu, const TOpsiPosting &opsi,
                                TArConnection *connection = nullptr, const TStokDiMuka *diMuka = nullptr);
// A sale of new lines: the lines read (BarisDokumenStokBaru) and their stock
// rows posted in one round trip, then SiapkanPostingJual.
TPostingJual SiapkanPostingJualBaru(const QDate &tanggal, const QList<TBarisStokBaru> &baris, const TKartuJual &kartu,
                                    const TOpsiPosting &opsi, TArConnection *connection = nullptr);
void SelesaikanPostingJual(const TPostingJual &posting, const QString &nomor, TArConnection *connection = nullptr);

// A new transfer posted before its number is taken, as a sale is, so that
// the number's row is held for its writes alone. SiapkanPostingMutasi,
// given the lines as BarisDokumenStokBaru reads them with their target
// (idgudangTujuan), in the order the stored lines are read (by item): the
// stock rows at both ends posted as the card is read (which locks them),
// the items' costs read under those locks and the layers taken at the
// source. SelesaikanPostingMutasi then writes under the number the card
// rows, the slices and shortfalls and the target layers. `tanggal` and
// `iduser` are the header's as SQL values. Without kept card balances
// (kartuSiap false) nothing was written: the caller writes the transfer
// and posts it with PostDokumenStok. Inside the caller's transaction.
struct TPostingMutasi
{
    bool kartuSiap = false;
    TSqlText tanggal;
    TSqlText iduser;
    struct TBarisKartu
    {
        QString kodebarang;
        int idgudang = 0;
        int nourut = 0;
        bool masuk = false;   // into the target; else out of the source
        TSqlText qty;
        TSqlText harga;
    };
    QList<TBarisKartu> kartu;
    TPakaiTertunda pakai;
};
TPostingMutasi SiapkanPostingMutasi(const TDokumenStok &dokumen, const TSqlText &tanggal, const TSqlText &iduser,
                                    const TOpsiPosting &opsi = {}, TArConnection *connection = nullptr);
void SelesaikanPostingMutasi(const TPostingMutasi &posting, const QString &nomor, TArConnection *connection = nullptr);

// A new purchase or stock adjustment posted before its number is taken, as
// a transfer is, so that no wait on another workstation's items holds the
// number. SiapkanPostingMasuk, given the lines as BarisDokumenStokBaru reads
// them (an adjustment's quantities signed) and what the card takes from the
// lines (TKartuMasuk, one per line in the same order): the items' rows
// locked for update and the stock rows posted as the card is read (which
// locks them), then what the kind's routine (sp_kartu_stok_beli,
// sp_kartu_stok_taking) and the posting after it would write, worked out
// here: the card rows, the items' cost, a purchase's selling prices and
// kept balances, the barang_stok rows, the layers of incoming lines with the
// open shortfalls they settle, and the taking of an adjustment's outgoing
// lines. What needs no number goes with the held writes; SelesaikanPostingMasuk
// writes the rest under the number. The caller writes the header (posting
// 1) and the lines. A line's item must be on file. Without kept card
// balances (kartuSiap false) only the items' rows were locked: the caller
// writes the document and posts it with PostDokumenStok. Inside the
// caller's transaction.
struct TKartuMasuk
{
    TSqlText tanggal;   // the header's date as the card takes it
    TSqlText iduser;
    struct TBaris
    {
        // Per unit of the line: a purchase's price less its discounts, an
        // adjustment's price.
        TDecimal harga;
        TDecimal hargajual;  // a purchase's selling price, as its line holds it
        QVariant idsatuan;   // a purchase's unit of the line
    };
    QList<TBaris> baris;
};
struct TPostingMasuk
{
    bool kartuSiap = false;
    NDokumenStok jenis = dsPembelian;
    TSqlText tanggal;
    TSqlText iduser;
    QDate tanggalLayer;
    struct TBarisKartu
    {
        QString kodebarang;
        int idgudang = 0;
        int nourut = 0;
        TDecimal qty;    // in base units, signed
        TDecimal harga;  // per base unit
        TDecimal saldo;  // a purchase's card before it
    };
    QList<TBarisKartu> kartu;
    QList<TLayerBaru> layer;
    QList<TDecimal> hargaLayer;  // per layer
    QDate tanggalSesuai;
    TPakaiTertunda pakai;
};
TPostingMasuk SiapkanPostingMasuk(const TDokumenStok &dokumen, const TKartuMasuk &kartu, const TOpsiPosting &opsi = {},
                                  TArConnection *connection = nullptr);
void SelesaikanPostingMasuk(const TPostingMasuk &posting, const QString &nomor, TArConnection *connection = nullptr);

// Reverses a posted document (refused when its flag is not 1): the flag
// becomes 0, the stock on hand is given back (and the items locked); for an
// incoming document or a transfer, refused with EUnpostingDitolak when
// anything was taken from its layers; settlements handed back, its layers
// deleted, what it took given back, its stock-card rows of the movement kind
// deleted.
void UnpostDokumenStok(NDokumenStok jenis, const QString &nomor, const TOpsiPosting &opsi = {},
                       TArConnection *connection = nullptr);

// Posts (`posting` true) or unposts a stored document in a transaction of
// its own, after its flag was re-read under lock: refused with EArError when
// another workstation did so already. `nama` names it in the refusal.
void UbahPostingDokumenStok(NDokumenStok jenis, const QString &nomor, bool posting, const TOpsiPosting &opsi,
                            const QString &nama, TArConnection *connection = nullptr);


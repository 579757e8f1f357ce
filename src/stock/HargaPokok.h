#pragma once

#include "ArErrors.h"
#include "DokumenStok.h"
#include "StokBarang.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QSqlQuery>
#include <QString>

class TArConnection;

// First-in-first-out cost layers per item and warehouse:
//   barang_hpp        one layer per incoming document, item and warehouse
//   barang_hpp_pakai  one slice per piece an outgoing document took from a layer
//   barang_hpp_minus  a shortfall: what left without a layer, per outgoing
//                     document, item and warehouse, settled by later stock
// All quantities are in base units. The operations run inside the caller's
// transaction and neither commit nor show anything; every database error is
// thrown. Each locks the stock rows of the items and warehouses it touches
// (see KunciBarang) unless the transaction holds them already, so that two
// workstations never take the same pieces. Each kind of change is one
// statement for the whole document.

// The cost a sale line carries: the pieces it took ("FIFO") or the item's
// last cost (any other value of the setting pgHPP).
enum NMetodeHPP { mhFIFO, mhHargaPokokTerakhir };
NMetodeHPP MetodeHPP(const QString &pgHPP);

struct TOpsiPakai
{
    explicit TOpsiPakai(int jenis = jtPenjualan, bool jual = false, NMetodeHPP metodeHPP = mhFIFO,
                        const QDate &tgl = QDate())
        : jenisTransaksi(jenis), modeJual(jual), metode(metodeHPP), tanggal(tgl) {}

    int jenisTransaksi;  // slice kind: 1 sales, 4 adjustments, 5 purchase returns
    bool modeJual;       // write jualdetail.hargapokok (sales only)
    NMetodeHPP metode;   // used in sale mode
    QDate tanggal;       // of slices, shortfalls and closings; null: the document's date
};

// Takes the outgoing lines of a document from the open layers of the item in
// the line's warehouse, oldest first (date, then document number); what no
// layer covers becomes a shortfall at the item's cost. In sale mode each
// sale line gets its cost per sale unit.
void PostPakaiHargaPokok(const TDokumenStok &dokumen, const TOpsiPakai &opsi, TArConnection *connection = nullptr);
void PostPakaiHargaPokok(NDokumenStok jenis, const QString &nomor, const TOpsiPakai &opsi,
                         TArConnection *connection = nullptr);

// The taking above in two steps, for a sale that takes its number as late
// as it can: AmbilLayerHargaPokok (no number needed) locks the items, takes
// the lines from the layers and changes them, and gives back what is to be
// written under the number, and each sale line's cost in sale mode;
// TulisPakaiHargaPokok writes the slices and shortfalls under the number.
// The caller writes the line costs with the lines.
struct TPakaiTertunda
{
    struct TIrisan
    {
        QString kodebarang;
        int idgudang = 0;
        int nourut = 0;
        QString notrans;       // the layer
        TDecimal qty;
        QDate tanggalLayer;
    };
    struct TKurang
    {
        QString kodebarang;
        int idgudang = 0;
        TDecimal qty;
        TDecimal hpp;          // per base unit
    };
    int jenis = jtPenjualan;   // of the slices
    QDate tanggal;             // of slices and shortfalls
    QDate tanggalDokumen;      // of a transfer's target layers
    QList<TIrisan> irisan;
    QList<TKurang> kurang;
    QList<TKurang> tujuan;     // a transfer's target layers, per line
    QMap<int, TDecimal> hargapokok; // sale mode: each line's cost per sale unit, by line number
};
TPakaiTertunda AmbilLayerHargaPokok(const TDokumenStok &dokumen, const TOpsiPakai &opsi,
                                    TArConnection *connection = nullptr);
// Whether a line of the document goes out, and so takes from layers. The
// open layers of its items and warehouses, read by a caller with its own
// statement after the stock rows are locked, each item's in date and then
// number order, and the taking from them.
bool AmbilDariLayer(const TDokumenStok &dokumen);
struct TLayerTerbaca
{
    int gudang = 0;
    QString notrans;
    QString kode;
    QDate tanggal;
    TDecimal sisa;
    TDecimal hpp;
};
TPakaiTertunda AmbilLayerHargaPokok(const TDokumenStok &dokumen, const TOpsiPakai &opsi,
                                    const QList<TLayerTerbaca> &terbaca, TArConnection *connection = nullptr);
void TulisPakaiHargaPokok(const TPakaiTertunda &pakai, const QString &nomor, TArConnection *connection = nullptr);
// A stored sale's line costs (pakai.hargapokok, sale mode) written to its
// lines; with `posting`, its posting flag turned to 1 in the same statement.
void TulisHargaPokokJual(const TPakaiTertunda &pakai, const QString &nomor, bool posting,
                         TArConnection *connection = nullptr);

// A transfer: takes its lines at the source (slices of kind 1) and builds the
// transfer's layer of each line at the target, holding the whole line at the
// value that left the source (a part no source layer covered at the item's
// cost).
void PostPakaiHargaPokokMutasi(const QString &nomor, TArConnection *connection = nullptr);

// Settles the open shortfalls of the item and warehouse, oldest first, with
// what is available in the document's own layers (written already by its
// stock-card routine); a layer used up is closed on the settlement date.
void PostPenyesuaianMinus(const QString &nomor, const QDate &tanggalSesuai, TArConnection *connection = nullptr);
// The same settlement worked out before the document's layers are written,
// for a document that takes its number late: each layer (item, warehouse,
// quantity) settles the open shortfalls of its item and warehouse, read
// under the stock rows' locks the caller holds; their changes go with the
// held writes, and each layer gets what it settled and whether that used it
// up, which its row is written with.
struct TLayerBaru
{
    QString kodebarang;
    int idgudang = 0;
    TDecimal qty;
    TDecimal dulu;       // settled
    bool habis = false;  // used up on tanggalSesuai
};
// `minus`, when given, holds the open shortfalls of the layers' items and
// warehouses (or more) as MinusTerbukaSQL read them under those locks.
struct TMinusTerbuka
{
    QString kodebarang;
    int idgudang = 0;
    QString notrans;
    TDecimal sisa;
};
void SesuaikanMinusLayerBaru(QList<TLayerBaru> &layer, const QDate &tanggalSesuai,
                             TArConnection *connection = nullptr, const QList<TMinusTerbuka> *minus = nullptr);
TSqlText MinusTerbukaSQL(const QList<std::pair<QString, int>> &keys);
QList<TMinusTerbuka> BacaMinusTerbuka(QSqlQuery &q);

// Gives back what an outgoing document took, from its slices: the quantity
// returns to the newest used layers of the item and warehouse. Its shortfalls
// are deleted, and the part of them that later stock had settled is taken
// back from the newest layers that carry settlements, so that the stock is as
// if the document had never been posted. It reads and then deletes the
// slices itself: do not delete them before.
void UnpostPakaiHargaPokok(const QString &nomor, TArConnection *connection = nullptr);
// The same, measured against the document's lines: where the slices of a
// line are gone (deleted before), its quantity less its own shortfall is
// given back to the newest used layers all the same; what no layer can take
// back throws EArError, so that nothing is given back in silence.
void UnpostPakaiHargaPokok(const TDokumenStok &dokumen, TArConnection *connection = nullptr);

// Hands the settlements made with an incoming document's layers back to the
// shortfalls of the item and warehouse, newest first. The caller deletes the
// layers afterwards (HapusLayerHargaPokok).
void UnpostPenyesuaianMinus(const QString &nomor, TArConnection *connection = nullptr);

// A transfer: refused when its target layers were taken from; otherwise
// gives back at the source and deletes the target layers.
void UnpostPakaiHargaPokokMutasi(const QString &nomor, TArConnection *connection = nullptr);

// The refusal of unposting an incoming document whose layers were taken from.
class EUnpostingDitolak : public EArError
{
public:
    EUnpostingDitolak();
};

// Throws EUnpostingDitolak when anything was taken from the document's layers.
void CekUnposting(const QString &nomor, TArConnection *connection = nullptr);

// Deletes the document's layers.
void HapusLayerHargaPokok(const QString &nomor, TArConnection *connection = nullptr);

#pragma once

#include "ArErrors.h"
#include "HargaPokok.h"

#include <QDate>

#include <functional>

class TArConnection;

// Where a replay stands: day `hari` of `jumlahHari`, and document `dokumen`
// of the `jumlahDokumen` of the day's current step (0 of 0 between steps).
struct TProgresHargaPokok
{
    int hari = 0;
    int jumlahHari = 0;
    int dokumen = 0;
    int jumlahDokumen = 0;
};
using TLaporHargaPokok = std::function<void(const TProgresHargaPokok &)>;

// Refusal of a range: documents dated after it took from or settled against
// what the replay would rebuild. Thrown before anything changed; `sampai` is
// the date of the last stock document, through which the range would hold.
// Or documents dated before it took from its layers (saved after them):
// `dari` is the date the range must start from, `sampai` is null then.
class ERentangHargaPokok : public EArError
{
public:
    explicit ERentangHargaPokok(const QDate &sampai);
    static ERentangHargaPokok mulai(const QDate &dari);
    const QDate &sampai() const { return m_sampai; }
    const QDate &dari() const { return m_dari; }

private:
    ERentangHargaPokok(const QString &message, const QDate &dari);

    QDate m_sampai;
    QDate m_dari;
};

// The end a range must reach so that no document after it took from one of
// its layers or had a settlement with its layers or shortfalls: the date of
// the last stock document, or a null date when the range stands as it is.
QDate BatasRentangHargaPokok(const QDate &dari, const QDate &sampai, TArConnection *connection = nullptr);

// The start a range must reach back to so that no document dated before it
// took from one of its layers: the earliest such document's date, again
// for the longer range until none is left; a null date when the range
// stands as it is.
QDate AwalRentangHargaPokok(const QDate &dari, const QDate &sampai, TArConnection *connection = nullptr);

// Throws the cost layers, slices and shortfalls dated from `dari` to
// `sampai` away and builds them again from the posted stock documents of
// those days, day by day: stock-takings (layers, settlements, negative
// lines), purchase layers, transfers, purchase settlements, sales-return
// layers and their settlements, sales (rewriting each line's cost by
// `metode`), purchase returns; then rebuilds stokakhir from the layers and
// shortfalls. Settlements and takings of the range on what lies outside it
// are handed back first. One transaction (run again after a deadlock): any
// failure leaves every table as it was and is thrown; so does a document of
// the range posted elsewhere while the range was cleared (EArError). Throws
// ERentangHargaPokok, changing nothing, when the range would have to reach
// further (BatasRentangHargaPokok, AwalRentangHargaPokok). `dari` after
// `sampai` replays nothing and only rebuilds stokakhir.
void PenyesuaianHargaPokok(const QDate &dari, const QDate &sampai, NMetodeHPP metode,
                           const TLaporHargaPokok &lapor = {}, TArConnection *connection = nullptr);

// stokakhir of every stocked item and warehouse (barang_stok, rows that
// exist, open layers and shortfalls) from the layers and shortfalls; items
// that are not of group "Barang" get 0. Inside the caller's transaction.
void BangunStokAkhir(TArConnection *connection = nullptr);

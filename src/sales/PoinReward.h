#pragma once

#include "ArDecimal.h"
#include "ArErrors.h"
#include "ArSqlText.h"

#include <QDate>
#include <QString>
#include <QVariant>

class TArConnection;

// A reward of the catalogue as its picker returns it; id Null when nothing
// was chosen.
struct TDataItemPoin
{
    QVariant id;
    int jumlahpoin = 0;
    QString jenisreward;
    QString kodebarang;
    QString kode;
    QString namabarang;
    TDecimal nilaipenukaran;
    TDecimal diskonnominal;
    TDecimal diskonpersen;
    TDecimal hargapokok;   // the item's cost
    TDecimal hargajual;    // the item's level-1 price
};

// The catalogue's rows as the picker lists them, `extra` appended.
TSqlText SqlItemPoin(const TSqlText &extra = {});
// What the picker offers for a kind: rewards whose points are at most what
// the shown balance leaves after the rewards already in the reward table.
TSqlText SyaratItemPoin(const QString &jenisreward, qint64 totalpoin);
// A chosen reward with its item's cost and level-1 price.
TDataItemPoin BacaItemPoin(const QVariant &id, TArConnection *connection = nullptr);

// Adds a chosen reward to the reward table (SiapkanRewardPOS): one piece,
// the level-1 price, and a cost of 0 for a discount, else by the setting:
// "FIFO" the item's oldest open layer, "HPPTerakhir" its last cost, any
// other value 0.
void TambahRewardPOS(const TDataItemPoin &item, const QString &pgHPP, TArConnection *connection = nullptr);

// The points the rows take (jumlahpoin x pieces, at least once) and give back
// when deleted (jumlahpoin x pieces for "Gratis", jumlahpoin for others).
inline const TSqlText SqlPoinDitukar("COALESCE(SUM(jumlahpoin*IF(jmlbarang<=0,1,jmlbarang)),0)");
inline const TSqlText SqlPoinKembali("COALESCE(SUM(IF(jenisreward='Gratis',jumlahpoin*jmlbarang,jumlahpoin)),0)");

// A redemption made from the list, loaded for a change: its rows copied into
// the (emptied) reward table; `totalpoin` is the customer's balance plus
// what this redemption gives back.
struct TPenukaranPoin
{
    QString nomor;
    QVariant idpelanggan;
    QString pelanggan;
    qint64 totalpoin = 0;
    QString nonota;
};
TPenukaranPoin MuatPenukaranPoin(const QString &nomor, TArConnection *connection = nullptr);

// Saves the reward table as the customer's redemption (a new number of kind
// 18 when `nomor` is empty, else its rows replaced) in one transaction with
// the customer's balance read under lock: refused with EPoinKurang when the
// rows take more than the balance (plus what the old rows give back), and
// the redemption of a sale refused. Returns the number.
QString SimpanPenukaranPoin(const QString &nomor, const QVariant &idpelanggan, const QVariant &iduser,
                            TArConnection *connection = nullptr);
// Deletes a redemption made from the list, giving its points back, in one
// transaction; one of a sale is refused, and one that is gone (another
// workstation deleted it) with PesanPoin::TidakAda.
void HapusPenukaranPoin(const QString &nomor, TArConnection *connection = nullptr);
// Whether the redemption is stored.
bool AdaPenukaranPoin(const QString &nomor, TArConnection *connection = nullptr);

namespace PesanPoin {
inline const QString UbahJual = QStringLiteral("Data ini dapat diubah melalui menu penjualan");
inline const QString HapusJual = QStringLiteral("Data ini dapat dihapus melalui menu penjualan");
inline const QString Kosong = QStringLiteral("Reward yang ditukar masih kosong");
inline const QString Pelanggan = QStringLiteral("Pelanggan harus diisi");
inline const QString TidakAda =
    QStringLiteral("Data penukaran poin %1 tidak ditemukan, mungkin sudah dihapus di komputer lain.");
inline const QString Gagal = QStringLiteral("Data gagal dihapus");
}

// The redemptions between two dates, both whole days.
TSqlText SqlDaftarPenukaranPoin(const QDate &dari, const QDate &sampai);

// The basket's reward line follows the reward table: the reward lines of
// an earlier redemption go, the first free item of this one comes in
// (TambahRewardKeranjang). True when a line came in.
bool GantiRewardKeranjang(TArConnection *connection = nullptr);

// The catalogue's editing copy `reward_temp`: dropped, created and filled
// with the catalogue, so the rows get ids 1, 2, 3 ... in that order.
void BuatRewardTemp(TArConnection *connection = nullptr);
// Replaces the catalogue by the editing copy with its ids, in one transaction.
void SimpanRewardPoin(TArConnection *connection = nullptr);

// The barter settings' editing copies `barangbarter_temp` and
// `barangbarterdefault_temp`, created when missing and filled from the
// settings with the items' codes and names.
void BuatBarterTemp(TArConnection *connection = nullptr);
// Replaces both settings by the copies, in one transaction.
void SimpanBarter(TArConnection *connection = nullptr);

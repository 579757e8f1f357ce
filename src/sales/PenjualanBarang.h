#pragma once

#include "ArCheck.h"
#include "ArDecimal.h"
#include "ArErrors.h"
#include "ArSqlText.h"
#include "DataJual.h"
#include "HargaPokok.h"
#include "KeranjangPOS.h"
#include "PenjualanPOS.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <QVariant>

class TArConnection;

// One line of a sales invoice. Price and discounts are per unit of the
// line's unit; `hargajualtemp` is the price per base unit a unit change
// prices the line from.
struct TBarisJual
{
    QString kodebarang;
    QString kode;
    QString namabarang;
    QString grup;
    TDecimal qty;
    TDecimal qtyada;             // stock shown, in the line's unit
    int idsatuan = 0;
    QString satuan;
    TDecimal faktor = 1;         // base units in one line unit
    TDecimal hargapokok;         // the item's cost per base unit
    TDecimal hargajual;
    TDecimal hargajualtemp;
    TDecimal hargaasli;
    TDecimal diskpersen;
    TDecimal disknominal;        // diskpersen / 100 x hargajual
    TDecimal disknilai;
    QString diskabc = QStringLiteral("0");
    TDecimal diskabcnominal;
    QString memo;
    QString status = QStringLiteral("-"); // "-", "Bonus" or "TT"

    bool tt() const { return status == QLatin1String("TT"); }
    bool jasa() const { return grup.compare(QLatin1String("Jasa"), Qt::CaseInsensitive) == 0; }
    TDecimal disktotal() const { return disknominal + disknilai + diskabcnominal; }
    TDecimal subtotal() const { return qty * (hargajual - disktotal()); }
};

struct TPenjualanBarang
{
    QString nonota;              // empty for a new sale
    bool adaFaktur = true;       // "No Faktur" ticked: nofaktur required
    QString nofaktur;
    QDate tanggal;
    QTime jam;                   // null: the server's time at the first save of the day
    QVariant idkaryawan;
    QVariant idpelanggan;
    QVariant idtermin = 1;
    QDate jatuhtempo;
    QVariant idgudang;
    TDecimal diskpersen;
    TDecimal disknilai;
    QString diskabc = QStringLiteral("0+0+0");
    TDecimal diskabcnominal;
    TDecimal pajakpersen;
    QString memo;
    bool nonCash = false;
    QString nokartu;
    int idbank = 0;
    int idjenisbayar = 0;
    QVariant iduser;
    QList<TBarisJual> baris;
    QList<TStaffPOS> staff;
    QList<TRewardPOS> reward;
};

struct TTotalJual
{
    TDecimal subtotal;           // ordinary and bonus lines less trade-in lines
    TDecimal disknominal;        // diskpersen / 100 x subtotal
    TDecimal pajaknominal;       // on the subtotal less the three discounts
    TDecimal total;
};

// disknominal from the price and the percentage.
void HitungBarisJual(TBarisJual &baris);
TTotalJual HitungTotalJual(const TPenjualanBarang &dokumen);

// The first refusal in the window's order: "nofaktur" (while ticked),
// "Pelanggan", "Karyawan", "Termin Pembayaran", "Gudang", then a line with a
// negative quantity, price or discount, a discount above its price, a value
// beyond its column (read through the connection; none: the retail
// connection), a trade-in item on two lines (field "baris", `baris` its
// index); then the header's percentages outside 0 to 100 ("diskpersen",
// "pajakpersen"), a discount below 0 ("disknilai"), header discounts taking
// the total below 0 or a total beyond its column ("diskpersen").
struct TCheckJual : TCheckResult
{
    int baris = -1;
};
TCheckJual CheckJual(const TPenjualanBarang &dokumen, TArConnection *connection = nullptr);

inline const QString PesanTotalJualMinus =
    QStringLiteral("Total penjualan tidak boleh kurang dari 0, silakan kurangi diskonnya");

// A refusal of the credit limit or of a change: EJualDitolak (DataJual.h).

QString PesanBatasPiutang(const QString &namapelanggan);

// What a customer owes on its credit sales: per sale its total less what
// receipts settled of it, each sale once; `kecuali` (the sale being edited)
// left out.
TDecimal PiutangPelanggan(const QVariant &idpelanggan, const QString &kecuali = {},
                          TArConnection *connection = nullptr);

struct TOpsiSimpanJual
{
    NMetodeHPP metode = mhFIFO;  // pgHPP
    TDecimal batasPoin;          // pgNominalBatasPoin
    qint64 pengali = 0;          // pgPengali
    QDate tanggalSesuai;         // settled shortfalls of the trade-in; null: the sale's date
    // The stock limit (selling without stock off, or the restricted entry):
    // the goods within the stock on hand, checked again under the stock
    // rows' locks.
    bool batasStok = false;
};
// The settings' options, the stock limit included (pgJualStokNol "0").
TOpsiSimpanJual OpsiSimpanJualDariSetting();

struct THasilSimpanJual
{
    QString nonota;
    QString nofakturBeli;        // the trade-in purchase, empty without one
    QString nomorReward;         // empty without redemptions
    int poin = 0;                // earned
};

// Saves and posts a sales invoice in one transaction (run again after a
// deadlock): the credit limit under the customer's lock, the sale (dari 2 when
// new) and its lines other than trade-in ones, the stock posting of src/stock
// (card, stock on hand, layers, each line's cost), the staff, the points
// earned and redeemed (refused with EPoinKurang below 0) and the redemptions;
// trade-in lines become a cash purchase linked to the sale (beli.nonota),
// posted like every purchase. An edited sale is read again under lock and
// refused when gone or posted, and loses a journal it still has
// (UnpostingDenganJurnal, src/finance); its points and earlier redemptions are given
// back before they are booked again, its trade-in purchase keeps its number
// (unposted and replaced, or removed when no trade-in line is left). Throws
// EArError or EDatabaseError with nothing written.
THasilSimpanJual SimpanJual(const TPenjualanBarang &dokumen, const TOpsiSimpanJual &opsi = OpsiSimpanJualDariSetting(),
                            TArConnection *connection = nullptr);

// A new line of `kodebarang` in its base unit with its stock in `idgudang`,
// priced per base unit by the customer's level (1 without a customer); with
// `hargaPelanggan` the customer's own price comes first. Empty kodebarang
// when there is no such item.
TBarisJual BarisBarangJual(const QString &kodebarang, const QVariant &idpelanggan, const QVariant &idgudang,
                           bool hargaPelanggan, TArConnection *connection = nullptr);

// The items the entry's item picker lists (CariBarang's extra condition):
// not bonus items; goods kept in `idgudang` (any warehouse when none is
// chosen), with stock there unless `tanpaStok`; every service.
// idpelanggan >= 0 keeps goods priced at that customer's level (0: the first level).
TSqlText SyaratBarangJual(const QVariant &idgudang, bool tanpaStok, int idpelanggan = -1);
// Why a typed item is not one the picker lists, empty when it is: "Barang <kode>
// adalah barang bonus, tidak bisa dijual", goods without a price at the
// customer's level (nor, with `hargaPelanggan`, one of the customer's own),
// "Barang <kode> tidak disimpan di gudang <gudang>", "Stok barang <kode> di
// gudang <gudang> habis".
QString TolakBarangJual(const QString &kodebarang, const QVariant &idgudang, bool tanpaStok,
                        const QVariant &idpelanggan, bool hargaPelanggan, TArConnection *connection = nullptr);

// A changed quantity or price (TAturanJual, KeranjangPOS.h): a price below
// cost raised to it unless jualRugi, a quantity above the stock cut to it
// unless jualStokNol or a service; the percent amount follows the price.
THasilUbah PeriksaBarisJual(TBarisJual &baris, const TAturanJual &aturan);
// Another unit: priced from the base-unit price, the quantity cut to the
// stock whatever jualStokNol.
THasilUbah GantiSatuanJual(TBarisJual &baris, int idsatuan, const QString &satuan, const TDecimal &faktor,
                           const TAturanJual &aturan);

// A stored sale as the entry edits it: header, lines (its trade-in lines
// from the linked purchase, each line's stock in the sale's warehouse), staff
// and redemptions. Throws EJualDitolak when it is gone.
TPenjualanBarang MuatJual(const QString &nonota, TArConnection *connection = nullptr);

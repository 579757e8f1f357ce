#pragma once

#include "ArDBError.h"
#include "ArDecimal.h"
#include "HargaPokok.h"
#include "KeranjangPOS.h"
#include "ArSqlText.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

class TArConnection;

// ---------------------------------------------------------------------------
// Payment of a cash-register sale

// What the payment dialog hands to the save.
struct THasilPembayaranPOS
{
    TDecimal abcNominal;          // basket total - total after the cascade a, b, c
    TDecimal nilai;               // "Diskon Nilai"
    TDecimal persen;              // "Diskon (%)"
    TDecimal persenNominal;       // persen x basket total / 100
    TDecimal pajakPersen;         // "Pajak (%)"
    TDecimal pajakNominal;
    TDecimal pembulatan;          // "Pembulatan"
    TDecimal bayar;               // "Bayar"
    TDecimal totalDiskon;         // nilai + persenNominal + abcNominal
    TDecimal kembali;             // "Kembali"
    QString abc = QStringLiteral("0+0+0");
    QString nomorKartu;           // "Nomor"
    QString jenisBayar = QStringLiteral("Cash");   // "Cash" or "Non Cash"
    QString cetak = QStringLiteral("N");           // "Y": print the receipt
    int idbank = 0;
    int idjenisbayar = 0;
    bool diterima = false;
};

// The arithmetic of the payment dialog, field by field as the cashier types:
// each setter recomputes what depends on it. The tax amount follows only a
// change of the tax percent, so a discount entered after the tax leaves the
// tax on the undiscounted total. Every change of the total copies it into the
// paid amount.
class TPembayaranPOS
{
public:
    // Opening: every input 0, the basket total T.
    explicit TPembayaranPOS(const TDecimal &subtotal = {});

    void setDiskonPersen(const TDecimal &persen);        // its amount = persen x T / 100
    void setDiskonPersenNominal(const TDecimal &nominal);
    void setDiskonNilai(const TDecimal &nilai);
    void setDiskonABC(const TDecimal &a, const TDecimal &b, const TDecimal &c);
    void setPajakPersen(const TDecimal &persen);         // tax on the discounted total
    void setPajakNominal(const TDecimal &nominal);
    void setBayar(const TDecimal &bayar);

    const TDecimal &subtotal() const { return m_subtotal; }
    const TDecimal &diskonPersen() const { return m_persen; }
    const TDecimal &diskonPersenNominal() const { return m_persenNominal; }
    const TDecimal &diskonNilai() const { return m_nilai; }
    const TDecimal &abcA() const { return m_abc.a; }
    const TDecimal &abcB() const { return m_abc.b; }
    const TDecimal &abcC() const { return m_abc.c; }
    const TDecimal &abcNominal() const { return m_abcNominal; }
    const TDecimal &pajakPersen() const { return m_pajakPersen; }
    const TDecimal &pajakNominal() const { return m_pajakNominal; }
    const TDecimal &totalDiskon() const { return m_totalDiskon; }
    // T - total discount + tax, before rounding.
    const TDecimal &hasil() const { return m_hasil; }
    const TDecimal &pembulatan() const { return m_pembulatan; }
    const TDecimal &total() const { return m_total; }
    const TDecimal &bayar() const { return m_bayar; }
    const TDecimal &kembali() const { return m_kembali; }
    // The paid amount does not cover the total.
    bool kurang() const { return m_kembali.isNegative(); }
    // "a+b+c" of the three percentages.
    QString abcText() const;

    // The amounts of the result record (the other fields are the dialog's).
    THasilPembayaranPOS hasilBayar() const;

private:
    void hitung();

    TDecimal m_subtotal, m_persen, m_persenNominal, m_nilai, m_abcNominal;
    TDiskonABC m_abc;
    TDecimal m_pajakPersen, m_pajakNominal, m_totalDiskon, m_hasil, m_pembulatan, m_total, m_bayar, m_kembali;
};

// Rounding of a result to a multiple of 100: Round(result / 100) x 100 -
// result, a half going to the even hundred (12,350 -> +50, 12,250 -> -50).
TDecimal PembulatanSeratus(const TDecimal &hasil);

inline const QString PesanBayarKurang =
    QStringLiteral("Jumlah pembayaran masih kurang, silakan inputkan dengan benar");
inline const QString PesanTotalMinus =
    QStringLiteral("Total pembayaran tidak boleh kurang dari 0, silakan kurangi diskonnya");

// ---------------------------------------------------------------------------
// Points

// Points a sale earns: 0 unless the customer counts points (hitungpoin 1);
// otherwise Floor(amount / batas) x pengali. A step amount of 0 (an empty
// option) earns 0.
int PoinPenjualan(bool hitungPoin, const TDecimal &amount, const TDecimal &batas, qint64 pengali);

// ---------------------------------------------------------------------------
// The sale

// A reward redeemed for the sale (a row of the reward table).
struct TRewardPOS
{
    int idx = 0;
    int jumlahpoin = 0;
    QString jenisreward = QStringLiteral("Gratis");
    TDecimal nilaipenukaran;
    TDecimal diskonnominal;
    TDecimal diskonpersen;
    QString kodebarang;
    QString kode;
    QString namabarang;
    int jmlbarang = 0;
    TDecimal hargapokok;
    TDecimal hargajual;

    // The points it takes: jumlahpoin x jmlbarang (at least once).
    qint64 poin() const { return qint64(jumlahpoin) * (jmlbarang <= 0 ? 1 : jmlbarang); }
};

// A serving staff member chosen in the payment dialog.
struct TStaffPOS
{
    int idkaryawan = 0;
    int idjabatan = 0;
    QString jabatan;
    QString karyawan;
};

inline constexpr char TabelStaffPOS[] = "staffjual_temp";

// The reward columns of rewardpoin_penukaran and its temporary table, and
// one reward's values in their order.
TSqlText KolomRewardSQL();
TSqlText NilaiRewardSQL(const TRewardPOS &reward);
// The rewards of `dari`: a table with its filter and order.
QList<TRewardPOS> BacaRewardDari(const TSqlText &dari, TArConnection *connection = nullptr);
// Replaces a sale's jualstaff rows with these staff.
void SimpanStaffJual(const QString &nonota, const QList<TStaffPOS> &staff, TArConnection *connection);

// A save whose COMMIT went out without an answer and whose look-up failed
// too: the sale may be stored under this number and time.
struct TSimpanRagu
{
    QString nonota;
    QDateTime tanggal;
    bool ada() const { return !nonota.isEmpty(); }
};

// One cash-register sale: the basket as read when the cashier paid, and the
// payment. The save works from this record alone, so it can run again after
// a lost connection or a retry with the same result.
struct TPenjualanPOS
{
    int idgudang = 1;
    int idpelanggan = 1;
    int idtermin = 1;
    QDate jatuhtempo = QDate(1899, 12, 30);
    int idkaryawan = 0;           // the cashier
    int iduser = 0;
    QList<TBarisKeranjang> baris;  // lines with an item
    QList<TRewardPOS> reward;
    QList<TStaffPOS> staff;
    THasilPembayaranPOS bayar;
    TSimpanRagu ragu;             // an earlier save of this basket that may be stored

    // Sum of the line subtotals.
    TDecimal subtotal() const;
    // Points redeemed.
    qint64 poinDitukar() const;
    bool adaBarter() const;
};

// Reads basket, reward table and staff table of the connection into a sale
// (lines with an empty item are left out). The staff table may be missing.
void BacaKeranjangPOS(TPenjualanPOS &penjualan, TArConnection *connection = nullptr);

// The staff table's rows; none while the table is missing.
QList<TStaffPOS> BacaStaffPOS(TArConnection *connection = nullptr);
// Drops and creates the staff table.
void BuatStaffPOS(TArConnection *connection = nullptr);
// Adds an employee once.
void TambahStaffPOS(const TStaffPOS &staff, TArConnection *connection = nullptr);

// Writes a sale's basket, rewards and staff back into fresh temporary
// tables: after a lost connection, whose temporary tables are gone, the
// basket is as it was before the failed save.
void PulihkanKeranjangPOS(const TPenjualanPOS &penjualan, TArConnection *connection = nullptr);

struct TOpsiSimpanPOS
{
    NMetodeHPP metode = mhFIFO;   // pgHPP
    TDecimal batasPoin;           // pgNominalBatasPoin
    qint64 pengali = 0;           // pgPengali
    // pgJualStokNol "0": the goods within the stock on hand of the register's
    // warehouse, checked under the stock rows' locks.
    bool batasStok = false;
    // Tests: runs after the number was taken, in each attempt (from 1).
    std::function<void(int attempt, const QString &nonota)> setelahNomor;
};

// The register's refusal of a quantity above the stock on hand (the save
// adds the item's name).
inline const QString PesanMelebihiStokKasir = QStringLiteral("Jumlah Barang melebihi dari jumlah barang yang tersedia!");

// The cashier's texts: the sale may be stored under the number; the sale is
// stored under it and is not saved again.
QString PesanPenjualanMungkinTersimpan(const QString &nonota);
QString PesanPenjualanSudahTersimpan(const QString &nonota);

// The COMMIT's answer was lost and the sale could not be looked up: a
// lost-connection error like the COMMIT's, with the number it may be under.
class EPenjualanMungkinTersimpan : public EDatabaseError
{
public:
    EPenjualanMungkinTersimpan(const EDatabaseError &error, const TSimpanRagu &ragu);
    TSimpanRagu ragu;
};

// A basket whose earlier save is found stored: not saved a second time.
class EPenjualanSudahTersimpan : public EArError
{
public:
    explicit EPenjualanSudahTersimpan(const QString &nonota);
    QString nonota;
};

// Looks up the sale's earlier uncertain save (`ragu`) on the connection and
// throws EPenjualanSudahTersimpan when it is stored; nothing without one. A
// failed look-up throws its database error: unknown is never "not stored".
void CekPenjualanRagu(const TPenjualanPOS &penjualan, TArConnection *connection = nullptr);

// The options as the program settings have them.
TOpsiSimpanPOS OpsiSimpanPOSDariSetting();

struct THasilSimpanPOS
{
    QString nonota;
    QDateTime tanggal;
    int poin = 0;                 // earned
    QString nomorReward;          // empty without rewards
    QString nomorPenyesuaian;     // the barter adjustment, empty without barter
    int ulang = 0;                // attempts run again (lock conflicts, a taken number)
};

// Refusals of the save that the cashier can mend (EArError).
class EPoinKurang : public EArError
{
public:
    EPoinKurang(qint64 saldo, qint64 didapat, qint64 ditukar);
};

// Saves and posts a cash-register sale in one transaction: the sale (dari 1,
// posting 1) and its lines with each item's cost and consignment flag, the
// stock card, stock on hand and cost layers through the stock posting, the
// customer's points (earned less redeemed, refused with EPoinKurang when
// that takes the locked balance below 0), the redeemed rewards, the barter
// items taken in as one stock adjustment, the serving staff.
//
// A deadlock, a lock time-out or a number another workstation took in the
// meantime runs the whole save again. Nothing outside the database is
// touched: the basket stays until the caller empties it after this returned.
// A line of quantity 0 or below is refused ("Jumlah Barang <nama> harus
// diisi"), an item not on file too ("Barang dengan kode <kode> tidak
// ditemukan");
// with the stock limit (opsi.batasStok) goods beyond the stock on
// hand of the warehouse, read under the stock rows' locks, are refused with
// PesanMelebihiStokKasir.
// Throws EArError or EDatabaseError with nothing written. A sale with an
// uncertain earlier save is first looked up (CekPenjualanRagu). A connection
// lost on the COMMIT is opened again and the sale looked up: found, the save
// returns; not found, the error is thrown; the look-up failing too throws
// EPenjualanMungkinTersimpan with the number (in each case the basket went
// with the old session: PulihkanKeranjangPOS).
THasilSimpanPOS SimpanPenjualanPOS(const TPenjualanPOS &penjualan, const TOpsiSimpanPOS &opsi = OpsiSimpanPOSDariSetting(),
                                   TArConnection *connection = nullptr);


#pragma once

#include "ArDecimal.h"
#include "DiskonABC.h"

#include "ArSqlText.h"

#include <QList>
#include <QString>
#include <QVariant>

class TArConnection;

// The cash register's basket: the lines of the sale being rung up, in a
// temporary table of the retail connection (private to the workstation, gone
// with the connection), and the rewards redeemed for it.
inline constexpr char TabelKeranjangPOS[] = "jualdetailtempPOS";
inline constexpr char TabelRewardPOS[] = "rewardpoin_penukaran_temp";
// The reward table's name as SQL.
TSqlText SqlTabelRewardPOS();

// Drops and creates both tables on the connection.
void BuatKeranjangPOS(TArConnection *connection = nullptr);
// Creates the reward table when it is missing; a basket and its rewards stay.
void SiapkanRewardPOS(TArConnection *connection = nullptr);
// Empties both tables. DELETE, not TRUNCATE: inside an open transaction it
// commits nothing by itself and rolls back with it.
void KosongkanKeranjangPOS(TArConnection *connection = nullptr);
// Whether both tables exist on the connection (they vanish with a lost one).
bool AdaKeranjangPOS(TArConnection *connection = nullptr);

// The discount of one line per unit: a percentage of the price, a nominal
// amount and a cascade "a+b+c"; they add up.
struct TDiskonBaris
{
    TDecimal persen;             // diskpersen
    TDecimal persenNominal;      // disknominal: persen x price / 100
    TDecimal nilai;              // disknilai
    QString abc = QStringLiteral("0+0+0");
    TDecimal abcNominal;         // diskabcnominal
    TDecimal total() const { return persenNominal + nilai + abcNominal; }
};

// The line discount of a price: percent x price / 100, the nominal amount,
// and the cascade's amount on the price; "a+b+c" as text.
TDiskonBaris HitungDiskonBaris(const TDecimal &harga, const TDecimal &persen, const TDecimal &nilai,
                               const TDiskonABC &abc);

// Why a line discount on this price is refused: a negative part, or a total
// above the price; empty when it is allowed.
QString CheckDiskonBaris(const QString &namabarang, const TDecimal &harga, const TDiskonBaris &diskon);

// A line of the basket, as stored.
struct TBarisKeranjang
{
    QString kodebarang;
    int nourut = 0;
    QString namabarang;
    TDecimal qty;                // in the line's unit
    TDecimal qtyada;             // stock on hand when the line was made, base units
    QVariant idsatuan;
    QString satuan;
    TDecimal hargajual;          // per line unit
    TDiskonBaris diskon;
    TDecimal disktotal;          // per unit
    TDecimal subtotal;
    QString status = QStringLiteral("-");   // "-" or "Bonus"
    QVariant kodebarangbarter;
    QString namabarangbarter;
    TDecimal hargajualtemp;      // price per base unit when the line was made
    QString grup;                // "Barang" or "Jasa"

    bool bonus() const { return status == QLatin1String("Bonus"); }
    // The item handed in on this line; empty when none.
    QString barter() const { return kodebarangbarter.toString(); }
};

// qty x (price - discount per unit).
TDecimal SubtotalBaris(const TDecimal &qty, const TDecimal &hargajual, const TDecimal &disktotal);

// A line to add from the entry row.
struct TBarisBaru
{
    QString kodebarang;
    QString namabarang;
    QString grup;
    TDecimal qty;
    TDecimal bonus;              // not 0: a bonus line of this quantity, free
    QString awalanBonus = QStringLiteral("(Bonus) "); // before a bonus line's name
    QVariant idsatuan;
    QString satuan;
    TDecimal jumlahasli = 1;     // base units in one line unit
    TDecimal hargajual;          // per line unit
    TDecimal hargajualtemp;      // per base unit
    TDecimal qtyada;             // base units
    TDiskonBaris diskon;
};

enum class THasilTambah {
    Baru,              // a new line
    Bertambah,         // the item was in the basket: its quantity grew
    BonusSudahAda,     // a bonus for an item already in the basket: nothing written
};

// The name a bonus line carries: "(Bonus) " + name, cut to the column.
QString NamaBonus(const QString &nama);
// The width of the name columns.
inline constexpr int PanjangNamaBarang = 50;

// Adds a line: a bonus line, or an ordinary one that for an item already in
// the basket only adds its quantity and recomputes that line's subtotal with
// its own price and discount. A new line gets the next line number and the
// item's default barter item; a refused discount of a new line throws
// EArError (CheckDiskonBaris). One statement, which gives the line as stored
// back into `tersimpan` (not for BonusSudahAda).
THasilTambah TambahBarisKeranjang(const TBarisBaru &baris, TArConnection *connection = nullptr,
                                  TBarisKeranjang *tersimpan = nullptr);
// The first free-item reward of the reward table as a basket line named
// "(Reward) " + its name: its pieces in the item's base unit at the
// reward's price, free, through the bonus path. False when the table holds
// no free item (or its item is in the basket as a bonus already).
bool TambahRewardKeranjang(TArConnection *connection = nullptr);
// Adds to the quantity of the item's line and recomputes its subtotal.
void TambahQtyKeranjang(const QString &kodebarang, const TDecimal &qty, TArConnection *connection = nullptr);
void HapusBarisKeranjang(const QString &kodebarang, TArConnection *connection = nullptr);
// Writes a line's changeable columns back by its item.
void SimpanBarisKeranjang(const TBarisKeranjang &baris, TArConnection *connection = nullptr);
// Sets a line's discount and recomputes its subtotal; throws EArError with
// CheckDiskonBaris's message for a discount refused on the line's price.
void SetDiskonBarisKeranjang(const QString &kodebarang, const TDiskonBaris &diskon,
                             TArConnection *connection = nullptr);
// Sets a line's barter item; a null code clears it.
void SetBarterKeranjang(const QString &kodebarang, const QVariant &kodebarangbarter, const QString &nama,
                        TArConnection *connection = nullptr);

QList<TBarisKeranjang> BacaKeranjang(TArConnection *connection = nullptr);
// The sum of the subtotals.
TDecimal TotalKeranjang(TArConnection *connection = nullptr);
int JumlahBarisKeranjang(TArConnection *connection = nullptr);

// A unit an item is sold in: its conversion rows other than the base unit,
// then the base unit with factor 1.
struct TSatuanJual
{
    QVariant idsatuan;
    QString satuan;
    TDecimal jumlahasli = 1;     // base units in one of this unit
};
QList<TSatuanJual> SatuanJualBarang(const QString &kodebarang, TArConnection *connection = nullptr);
// The unit of the list with this id; the base unit's factor 1 when none.
TSatuanJual CariSatuan(const QList<TSatuanJual> &daftar, const QVariant &idsatuan);

// The item's last cost per base unit.
TDecimal HargaPokokBarang(const QString &kodebarang, TArConnection *connection = nullptr);

// The barter items: "-" (code Null) first, then every item of barang_barter.
struct TBarter
{
    QVariant kodebarang;
    QString kode;
    QString nama;
};
QList<TBarter> DaftarBarter(TArConnection *connection = nullptr);

// The cash register's item list: items on sale (not bonus, not closed) of
// the warehouse and price level, one row per item, with their price per base
// unit and stock; only items with stock unless `stokNol`; services always.
// Narrowed on the server to codes, barcodes and names that match `cari`,
// at most `batas` rows. Columns: kodebarang, kode, Barcode, nama, hargajual,
// totalstok.
TSqlText DaftarBarangKasirSQL(int idgudang, int idharga, bool stokNol, const QString &cari, int batas);

// What a change of a line's quantity, price, discount or unit does to it
// (the line in `baris` is changed in place).
struct TAturanJual
{
    bool jualRugi = false;       // pgJualRugi "1": prices below cost stay
    bool jualStokNol = false;    // pgJualStokNol not "0": no stock limit
};
struct THasilUbah
{
    bool hargaDinaikkan = false; // the price was below cost and raised
    bool qtyDipotong = false;    // the quantity exceeded the stock and was cut back
};
// `jumlahasli` is the base units in one unit of the line (of this item),
// `hargapokok` the item's cost per base unit. A price below cost per base
// unit is raised to cost x jumlahasli; a quantity whose base units exceed the
// stock is cut to the stock in line units. The percent and cascade amounts
// follow the price, and the subtotal follows. A discount then above the price
// (its nominal part does not follow) throws EArError with CheckDiskonBaris's
// message and leaves the line unchanged.
THasilUbah PeriksaBaris(TBarisKeranjang &baris, const TDecimal &jumlahasli, const TDecimal &hargapokok,
                        const TAturanJual &aturan);
// A new unit for the line: its price is jumlahasli x the price per base unit
// stored when the line was made, then the checks of PeriksaBaris (a refused
// discount leaves the line in its old unit).
THasilUbah GantiSatuanBaris(TBarisKeranjang &baris, const QVariant &idsatuan, const QString &satuan,
                            const TDecimal &jumlahasli, const TDecimal &hargapokok, const TAturanJual &aturan);
// The price below cost raised as above, for the entry row.
TDecimal HargaMinimal(const TDecimal &harga, const TDecimal &jumlahasli, const TDecimal &hargapokok,
                      bool jualRugi);
// Whether qty line units exceed the stock on hand (base units).
bool MelebihiStok(const TDecimal &qty, const TDecimal &jumlahasli, const TDecimal &stok);

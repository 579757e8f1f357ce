#pragma once

#include "ArCheck.h"
#include "ArDecimal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <utility>

class TArConnection;

// The working tables of the item entry, temporary tables of the connection:
// price levels, unit conversions, storage places, customer prices and the
// opening stock per storage place.
extern const char *const kBarangHargaTemp;
extern const char *const kBarangSatuanTemp;
extern const char *const kBarangStokTemp;
extern const char *const kBarangHargaPelangganTemp;
extern const char *const kStokAwalTemp;

// The item row of `barang` as the item entry writes it. A null key is
// stored as none.
struct TBarangRecord
{
    QVariant kodebarang;   // null for a new item: the save takes a new code
    QString kode;
    QString barcode;
    QString nama;
    QString memo;
    QString grup = QStringLiteral("Barang");
    QVariant idkategori;
    QVariant idtipe;
    QVariant idmerk;
    QVariant idwarna;
    QVariant idukuran;
    QVariant idsatuan;     // the base unit
    TDecimal hargapokok;   // per base unit
    TDecimal limitstok;
    bool berpajak = false;
    bool multisatuan = false;
    bool konsinyasi = false;
    bool tutup = false;
    bool bonus = false;
};

// What the save takes besides the item: who saves and the date of the
// opening-stock document.
struct TOpsiSimpanBarang
{
    QVariant iduser;
    QVariant idkaryawan;
    QDate tanggal;
};

struct TBarangTersimpan
{
    QString kodebarang;
    QString nostoktaking; // the opening-stock document
};

// Creates the five working tables when missing and empties them.
void BuatTabelKerjaBarang(TArConnection *connection = nullptr);

// The next internal item code from the item-code counter (sp_kode), inside
// the caller's transaction. Throws EArError when the counter is missing.
QString KodeBarangBaru(TArConnection *connection = nullptr);

// Reads an item into a record and its price levels, conversions, places
// (with their stock on hand) and customer prices into the emptied working
// tables; `totalStok` gets the stock on hand over all places. Throws EArError
// when the item does not exist.
TBarangRecord MuatBarang(const QString &kodebarang, TDecimal *totalStok = nullptr,
                         TArConnection *connection = nullptr);

// The first refusal, in the window's order: "Kode", "Nama", "Grup",
// "Kategori" (not for "Jasa"), "Satuan" (fields "kode", "nama", "grup",
// "idkategori", "idsatuan").
TCheckResult CheckBarang(const TBarangRecord &barang);

// The refusal of a new base unit or group of an item with stock-card rows.
extern const char *const kSatuanGrupTetap;
// The refusals against the database and the working tables, in this order:
// kSatuanGrupTetap (field "idsatuan" or "grup"); a barcode another item has,
// naming the first such item (field "barcode"); a conversion (with
// multisatuan) whose "Qty Asli" is not above 0 (field "satuan"); a level or
// customer price in a unit that is neither the base unit nor one of the
// item's conversions (the stored ones without multisatuan; fields "harga",
// "hargapelanggan"); opening stock other than 0 on an item that is not
// "Barang" (field "stokawal").
TCheckResult CheckKerjaBarang(const TBarangRecord &barang, TArConnection *connection = nullptr);
// The same checks for an item written without the working tables, as the
// import writes one: CheckBarang, kSatuanGrupTetap, the barcode, and for a
// stored item its stored prices other than level 1 (which is written in the
// base unit) in a unit that is neither the base unit nor a stored conversion.
TCheckResult CheckImporBarang(const TBarangRecord &barang, TArConnection *connection = nullptr);

// Writes the whole item in one transaction (run again after a deadlock):
// the item row (a new code from sp_kode for a new item), its price levels
// with a price and a unit, its conversions (only with multisatuan), its
// places, its customer prices, and an opening-stock adjustment of type 1
// from the opening-stock table, posted through the stock engine. Only reads
// the working tables. Throws EArError or EDatabaseError; nothing is then
// written.
TBarangTersimpan SimpanBarang(const TBarangRecord &barang, const TOpsiSimpanBarang &opsi,
                              TArConnection *connection = nullptr);

// Working-table edits of the window.
// The sixteen price levels, keeping the existing ones.
void PastikanLevelHarga(TArConnection *connection = nullptr);
// A level without price and unit: not saved.
void KosongkanLevelHarga(int idharga, TArConnection *connection = nullptr);
// Every storage place not yet in the opening-stock table, with its stock.
void IsiStokAwal(TArConnection *connection = nullptr);
// Every customer without a price yet, at price 0 in the unit.
void TambahSemuaPelanggan(const QVariant &idsatuan, const QString &satuan, TArConnection *connection = nullptr);
// A customer's row at price 0 in the unit, unless the customer has one;
// returns whether a row was added.
bool TambahHargaPelanggan(int idpelanggan, const QString &nama, const QVariant &idsatuan, const QString &satuan,
                          TArConnection *connection = nullptr);
// All customer prices in the unit (a new base unit).
void UbahSatuanHargaPelanggan(const QVariant &idsatuan, const QString &satuan, TArConnection *connection = nullptr);
// Customers whose name or id contains the typed text, as (id, name).
QList<std::pair<int, QString>> CariPelangganTeks(const QString &text, TArConnection *connection = nullptr);
// The highest unit cost of the item's open layers; 0 without any.
TDecimal HargaPokokMinimal(const QVariant &kodebarang, TArConnection *connection = nullptr);

// The refusal of deleting an item still in use.
extern const char *const kBarangDipakai;
// Deletes an item with its own rows (price levels, conversions, places,
// customer prices) in one transaction. An item that any other table names
// (documents, stock card, cost layers, stock on hand, settings) is refused
// with EArError kBarangDipakai and nothing is deleted; a missing item
// deletes nothing.
void HapusBarang(const QString &kodebarang, TArConnection *connection = nullptr);

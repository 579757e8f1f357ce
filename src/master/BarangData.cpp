/*
 * Keeps an item (barang) and its child rows through five temporary work tables.
 * BuatTabelKerjaBarang creates and empties them, MuatBarang fills them from a stored item, and
 * PastikanLevelHarga through UbahSatuanHargaPelanggan edit them. SimpanBarang checks them and
 * copies them back in one transaction, together with an opening-stock stocktaking that is posted
 * to stock. MySQL temporary tables belong to one session, so every call for one item must use the
 * same connection, with BuatTabelKerjaBarang run on it first. The Check functions report the first
 * rule broken, and HapusBarang deletes only items no other table refers to.
 */
#include "BarangData.h"

#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBError.h"
#include "ArErrors.h"
#include "ArSqlText.h"
#include "ArTransaction.h"
#include "PostingStok.h"
#include "StokBarang.h"
#include "TypeUnit.h"

#include <QSqlQuery>

// Names of the work tables. They repeat the first column of kDefinisi, which creates the tables,
// so a rename must change both places.
const char *const kBarangHargaTemp = "barang_hargatemp";
const char *const kBarangSatuanTemp = "barang_satuantemp";
const char *const kBarangStokTemp = "barang_stoktemp";
const char *const kBarangHargaPelangganTemp = "barang_harga_pelanggantemp";
const char *const kStokAwalTemp = "stoktakingtemp";

namespace {

// Key columns are NOT NULL; customer prices are exact decimals like every
// other amount.
const char *const kDefinisi[][2] = {
    {"barang_hargatemp",
     "`idharga` int(11) NOT NULL, `hargajual` decimal(19,4) DEFAULT NULL, `idsatuan` int(11) DEFAULT NULL, "
     "`satuan` varchar(30) DEFAULT NULL, `tanda` varchar(2) DEFAULT '/', PRIMARY KEY (`idharga`)"},
    {"barang_satuantemp",
     "`jumlahkonv` decimal(19,4) DEFAULT 1.0000, `idsatuan_konv` int(11) NOT NULL, "
     "`satuan_konv` varchar(30) DEFAULT NULL, `tanda` varchar(2) DEFAULT '=', `jumlahasli` decimal(19,4) DEFAULT 0.0000, "
     "`idsatuan_asli` int(11) NOT NULL, `satuan_asli` varchar(30) DEFAULT NULL, PRIMARY KEY (`idsatuan_konv`)"},
    {"barang_stoktemp",
     "`idgudang` int(11) NOT NULL, `asalgudang` varchar(20) DEFAULT NULL, `stok` decimal(19,4) DEFAULT 0.0000, "
     "PRIMARY KEY (`idgudang`)"},
    {"barang_harga_pelanggantemp",
     "`idpelanggan` int(11) NOT NULL, `pelanggan` varchar(50) DEFAULT NULL, `hargajual` decimal(19,4) DEFAULT 0.0000, "
     "`tanda` char(1) DEFAULT NULL, `satuan` varchar(30) DEFAULT NULL, `idsatuan` int(11) NOT NULL DEFAULT 0, "
     "PRIMARY KEY (`idpelanggan`, `idsatuan`)"},
    {"stoktakingtemp",
     "`idgudang` int(11) NOT NULL, `asalgudang` varchar(20) DEFAULT NULL, `stok` decimal(19,4) DEFAULT 0.0000, "
     "PRIMARY KEY (`idgudang`)"},
};

TSqlText tabel(const char *name)
{
    return SqlName(QString::fromLatin1(name));
}

// A key of a lookup: NULL when none is chosen (or 0).
TSqlText kunci(const QVariant &key)
{
    // Examples: Null, "", "  " and "0" give SQL NULL; 12 or "12" give the number 12; "A7" fails
    // toLongLong and is written as the string 'A7'. CheckBarang and cekBarangTersimpan compare
    // against SqlNull() through this same rule, so a key of 0 counts as missing there too.
    if (key.isNull() || key.toString().trimmed().isEmpty() || key.toString() == QLatin1String("0"))
        return SqlNull();
    bool ok = false;
    const qint64 id = key.toLongLong(&ok);
    return ok ? SqlInt(id) : SqlStr(key.toString());
}

QVariant nilai(const QSqlQuery &q, const char *column)
{
    return q.value(QString::fromLatin1(column));
}


// Writes the item row from b, with kode as kodebarang. The same column list feeds both the INSERT
// for a new item and the UPDATE for a stored one. Every write stamps tgledit with the server time
// and sets send_monitoring back to 0. kode and grup are stored trimmed, and lookup keys go through
// kunci.
void tulisBarang(const TBarangRecord &b, const QString &kode, const TOpsiSimpanBarang &opsi, TArConnection *c)
{
    const TSqlText k = SqlStr(kode);
    const QList<std::pair<TSqlText, TSqlText>> kolom = {
        {"`kode`", SqlStr(b.kode.trimmed())},
        {"`Barcode`", SqlStr(b.barcode)},
        {"`nama`", SqlStr(b.nama)},
        {"`memo`", SqlStr(b.memo)},
        {"`idtipe`", kunci(b.idtipe)},
        {"`idkategori`", kunci(b.idkategori)},
        {"`idsatuan`", kunci(b.idsatuan)},
        {"`hargapokok`", SqlDec(b.hargapokok)},
        {"`berpajak`", SqlBool(b.berpajak)},
        {"`multisatuan`", SqlBool(b.multisatuan)},
        {"`konsinyasi`", SqlBool(b.konsinyasi)},
        {"`tutup`", SqlBool(b.tutup)},
        {"`iduser`", kunci(opsi.iduser)},
        {"`grup`", SqlStr(b.grup.trimmed())},
        {"`idmerk`", kunci(b.idmerk)},
        {"`bonus`", SqlBool(b.bonus)},
        {"`tgledit`", "current_timestamp"},
        {"`limitstok`", SqlDec(b.limitstok)},
        {"`send_monitoring`", "0"},
        {"`idwarna`", kunci(b.idwarna)},
        {"`idukuran`", kunci(b.idukuran)},
    };
    if (b.kodebarang.isNull()) {
        // A plain INSERT: an upsert would rewrite (and re-key) the item that
        // already holds the same `kode`.
        QList<TSqlText> names{"`kodebarang`"}, values{k};
        for (const auto &[name, value] : kolom) {
            names.append(name);
            values.append(value);
        }
        c->exec(SqlFormat("INSERT INTO `barang` (%1) VALUES (%2)",
                          {SqlJoin(names, TSqlText(",")), SqlJoin(values, TSqlText(","))}));
        return;
    }
    // FOR UPDATE holds the row to the end of the transaction. HapusBarang locks the same row
    // first, so either the delete waits, or the row is already gone and the error below is raised
    // instead of an UPDATE that changes nothing.
    QSqlQuery ada = c->query(SqlFormat("SELECT kodebarang FROM barang WHERE kodebarang=%1 FOR UPDATE", {k}));
    if (!ada.next())
        throw EArError(QStringLiteral("Data barang tidak ditemukan, mungkin sudah dihapus di komputer lain."));
    QList<TSqlText> set;
    for (const auto &[name, value] : kolom)
        set.append(name + TSqlText("=") + value);
    c->exec(SqlFormat("UPDATE `barang` SET %1 WHERE `kodebarang`=%2", {SqlJoin(set, TSqlText(",")), k}));
}

// Writes a stocktaking header and one line per row of stoktakingtemp, then posts it as a stock
// adjustment. The header total is the summed opening quantity times hargapokok: 10 in one
// warehouse and 5 in another at 2000 give 15 × 2000 = 30000. The header is written even when the
// table is empty; it then has total 0 and no lines.
void tulisStokAwal(const TBarangRecord &b, const QString &kode, const QString &nomor, const TOpsiSimpanBarang &opsi,
                   TArConnection *c)
{
    const TSqlText k = SqlStr(kode);
    QSqlQuery total = c->query(SqlFormat("SELECT COALESCE(SUM(stok),0) FROM %1", {tabel(kStokAwalTemp)}));
    const TDecimal jumlah = total.next() ? TDecimal::fromVariant(total.value(0)) : TDecimal();
    c->exec(SqlFormat("INSERT INTO stoktaking (nostoktaking, tanggal, idtipe, memo, total, idkaryawan, iduser, posting) "
                      "VALUES (%1,%2,1,'stok awal',%3,%4,%5,0)",
                      {SqlStr(nomor), SqlDate(opsi.tanggal), SqlDec(jumlah * b.hargapokok), kunci(opsi.idkaryawan),
                       kunci(opsi.iduser)}));

    // The stock rows are locked before the lines hold the item's row.
    TDokumenStok dokumen;
    dokumen.jenis = dsPenyesuaian;
    QSqlQuery tempat = c->query(SqlFormat("SELECT idgudang FROM %1 ORDER BY idgudang", {tabel(kStokAwalTemp)}));
    while (tempat.next()) {
        TBarisStok baris;
        baris.kodebarang = kode;
        baris.idgudang = tempat.value(0).toInt();
        dokumen.baris.append(baris);
    }
    // KunciBarang runs only when there are lines to lock.
    if (!dokumen.baris.isEmpty())
        KunciBarang(dokumen, c);
    // Line numbers follow idgudang: rows for warehouses 7 and 2 become nourut 1 for warehouse 2
    // and nourut 2 for warehouse 7. A NULL stok is written as 0, and every line carries the item's
    // base unit and hargapokok.
    c->exec(SqlFormat("INSERT INTO stoktaking_detail (nostoktaking, nourut, kodebarang, idgudang, namabarang, qty, "
                      "idsatuan, harga, memo) "
                      "SELECT %1, ROW_NUMBER() OVER (ORDER BY idgudang), %2, idgudang, %3, COALESCE(stok,0), %4, %5, '' "
                      "FROM %6",
                      {SqlStr(nomor), k, SqlStr(b.nama), kunci(b.idsatuan), SqlDec(b.hargapokok),
                       tabel(kStokAwalTemp)}));
    // Posts the document under the same dsPenyesuaian kind the lock list used, with the number
    // just inserted.
    PostDokumenStok(dsPenyesuaian, nomor, {}, c);
}

} // namespace

// Asks the stored procedure sp_kode for the next code of the "Barang" series through a session
// variable, trims the result and refuses it when empty.
QString KodeBarangBaru(TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    // The variable is cleared first, so a value left by an earlier call on this connection cannot
    // be returned when the procedure sets nothing.
    c->exec(TSqlText("SET @kode_barang_baru := NULL"));
    c->exec(TSqlText("CALL sp_kode('Barang', @kode_barang_baru)"));
    QSqlQuery q = c->query(TSqlText("SELECT @kode_barang_baru"));
    const QString kode = q.next() ? q.value(0).toString().trimmed() : QString();
    // Never an empty key: the series may be missing from tempnomor.
    if (kode.isEmpty())
        throw EArError(QStringLiteral("Kode barang baru tidak dapat dibuat: penomoran \"Barang\" tidak ada "
                                      "di tabel tempnomor."));
    return kode;
}

// Run this on the connection before any other call here. The tables outlive a call, so emptying
// each one after creating it keeps the previous item's rows out of the next.
void BuatTabelKerjaBarang(TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    for (const auto &def : kDefinisi) {
        c->exec(SqlFormat("CREATE TEMPORARY TABLE IF NOT EXISTS %1 (%2)",
                          {tabel(def[0]), TSqlText::Raw(QString::fromLatin1(def[1]))}));
        c->exec(SqlFormat("TRUNCATE %1", {tabel(def[0])}));
    }
}

// Reads the item row into a TBarangRecord and reloads every work table from its stored rows.
// totalStok, when not null, receives the stock summed over all warehouses in stokakhir, or 0 when
// there is none. Lookup keys stay raw QVariants, so an absent key is Null.
TBarangRecord MuatBarang(const QString &kodebarang, TDecimal *totalStok, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    const TSqlText k = SqlStr(kodebarang);
    QSqlQuery q = c->query(SqlFormat(
        "SELECT b.*, COALESCE((SELECT SUM(stok) FROM stokakhir WHERE kodebarang=%1),0) AS totalstok "
        "FROM barang b WHERE b.kodebarang=%1",
        {k}));
    // A missing row is reported with the same message tulisBarang uses.
    if (!q.next())
        throw EArError(QStringLiteral("Data barang tidak ditemukan, mungkin sudah dihapus di komputer lain."));
    TBarangRecord b;
    b.kodebarang = kodebarang;
    b.kode = nilai(q, "kode").toString();
    b.barcode = nilai(q, "Barcode").toString();
    b.nama = nilai(q, "nama").toString();
    b.memo = nilai(q, "memo").toString();
    b.grup = nilai(q, "grup").toString();
    b.idkategori = nilai(q, "idkategori");
    b.idtipe = nilai(q, "idtipe");
    b.idmerk = nilai(q, "idmerk");
    b.idwarna = nilai(q, "idwarna");
    b.idukuran = nilai(q, "idukuran");
    b.idsatuan = nilai(q, "idsatuan");
    b.hargapokok = TDecimal::fromVariant(nilai(q, "hargapokok"));
    b.limitstok = TDecimal::fromVariant(nilai(q, "limitstok"));
    // Flags are stored as integers; any nonzero value counts as true.
    b.berpajak = nilai(q, "berpajak").toInt() != 0;
    b.multisatuan = nilai(q, "multisatuan").toInt() != 0;
    b.konsinyasi = nilai(q, "konsinyasi").toInt() != 0;
    b.tutup = nilai(q, "tutup").toInt() != 0;
    b.bonus = nilai(q, "bonus").toInt() != 0;
    if (totalStok)
        *totalStok = TDecimal::fromVariant(nilai(q, "totalstok"));

    // Empties all five tables, stoktakingtemp included, so an edited item starts with no opening
    // stock and SimpanBarang writes only what the user adds. barang_stoktemp then gets each
    // assigned warehouse with its current stock summed from stokakhir.
    for (const auto &def : kDefinisi)
        c->exec(SqlFormat("TRUNCATE %1", {tabel(def[0])}));
    c->exec(SqlFormat("INSERT INTO %1 (idharga, hargajual, idsatuan, satuan, tanda) "
                      "SELECT bh.idharga, bh.hargajual, bh.idsatuan, s.satuan, '/' FROM barang_harga bh "
                      "LEFT JOIN satuan s ON s.idsatuan = bh.idsatuan WHERE bh.kodebarang=%2",
                      {tabel(kBarangHargaTemp), k}));
    c->exec(SqlFormat("INSERT INTO %1 (jumlahkonv, idsatuan_konv, satuan_konv, tanda, jumlahasli, idsatuan_asli, "
                      "satuan_asli) "
                      "SELECT bs.jumlahkonv, bs.idsatuan_konv, s1.satuan, '=', bs.jumlahasli, bs.idsatuan_asli, s2.satuan "
                      "FROM barang_satuan bs LEFT JOIN satuan s1 ON s1.idsatuan = bs.idsatuan_konv "
                      "LEFT JOIN satuan s2 ON s2.idsatuan = bs.idsatuan_asli WHERE bs.kodebarang=%2",
                      {tabel(kBarangSatuanTemp), k}));
    c->exec(SqlFormat("INSERT INTO %1 (idgudang, asalgudang, stok) "
                      "SELECT bt.idgudang, g.asalgudang, COALESCE((SELECT SUM(stok) FROM stokakhir "
                      "WHERE kodebarang=%2 AND idgudang=bt.idgudang),0) "
                      "FROM barang_stok bt LEFT JOIN gudang g ON g.idgudang = bt.idgudang WHERE bt.kodebarang=%2",
                      {tabel(kBarangStokTemp), k}));
    // A missing unit is loaded as 0, because idsatuan is NOT NULL and part of the key.
    // SimpanBarang turns that 0 back into NULL with NULLIF.
    c->exec(SqlFormat("INSERT INTO %1 (idpelanggan, pelanggan, hargajual, tanda, satuan, idsatuan) "
                      "SELECT bhp.idpelanggan, p.nama, bhp.hargajual, '/', s.satuan, COALESCE(bhp.idsatuan,0) "
                      "FROM barang_harga_pelanggan bhp LEFT JOIN pelanggan p ON p.idpelanggan = bhp.idpelanggan "
                      "LEFT JOIN satuan s ON s.idsatuan = bhp.idsatuan WHERE bhp.kodebarang=%2",
                      {tabel(kBarangHargaPelangganTemp), k}));
    return b;
}

// Checks the fields that need no database and returns the first one missing, in this order: kode,
// nama, grup, then kategori unless grup is "Jasa", then satuan. An empty result means every check
// passed.
TCheckResult CheckBarang(const TBarangRecord &b)
{
    if (b.kode.trimmed().isEmpty())
        return RequiredCheck(QStringLiteral("kode"), QStringLiteral("Kode"));
    if (b.nama.trimmed().isEmpty())
        return RequiredCheck(QStringLiteral("nama"), QStringLiteral("Nama"));
    if (b.grup.trimmed().isEmpty())
        return RequiredCheck(QStringLiteral("grup"), QStringLiteral("Grup"));
    // Through kunci, a kategori of 0 counts as missing, just like Null.
    if (b.grup != QLatin1String("Jasa") && kunci(b.idkategori) == SqlNull())
        return RequiredCheck(QStringLiteral("idkategori"), QStringLiteral("Kategori"));
    if (kunci(b.idsatuan) == SqlNull())
        return RequiredCheck(QStringLiteral("idsatuan"), QStringLiteral("Satuan"));
    return {};
}

// Both failures in cekBarangTersimpan share this message; the field returned with it tells which
// one failed.
const char *const kSatuanGrupTetap =
    "Satuan dasar / grup barang tidak dapat diubah karena barang sudah memiliki transaksi";

namespace {

// Stock, layers and card rows are counted in the base unit of goods; a
// barcode scans one item.
TCheckResult cekBarangTersimpan(const TBarangRecord &b, const TSqlText &k, TArConnection *c)
{
    // For a stored item with any kartu_stok row, neither the base unit nor grup may change. The
    // stored unit is turned into SQL text the way kunci does it, so a stored NULL equals an empty
    // new key. grup is compared trimmed and case-insensitively, so "barang " matches "Barang".
    if (!b.kodebarang.isNull()) {
        QSqlQuery q = c->query(SqlFormat("SELECT idsatuan, grup, EXISTS (SELECT 1 FROM kartu_stok WHERE kodebarang=%1) "
                                         "FROM barang WHERE kodebarang=%1",
                                         {k}));
        if (q.next() && q.value(2).toInt() != 0) {
            const TSqlText satuan = q.value(0).isNull() ? SqlNull() : SqlInt(q.value(0).toLongLong());
            if (satuan != kunci(b.idsatuan))
                return {QString::fromUtf8(kSatuanGrupTetap), QStringLiteral("idsatuan")};
            if (q.value(1).toString().trimmed().compare(b.grup.trimmed(), Qt::CaseInsensitive) != 0)
                return {QString::fromUtf8(kSatuanGrupTetap), QStringLiteral("grup")};
        }
    }
    if (!b.barcode.trimmed().isEmpty()) {
        // <=> is NULL-safe equality. For a new item k is NULL, so the comparison is false for
        // every stored row and NOT keeps them all, searching every item. For a stored item, its
        // own row is skipped. The message names the holder with the lowest kodebarang.
        QSqlQuery q = c->query(SqlFormat("SELECT kode, nama FROM barang WHERE Barcode=%1 AND NOT kodebarang<=>%2 "
                                         "ORDER BY kodebarang LIMIT 1",
                                         {SqlStr(b.barcode), k}));
        if (q.next())
            return {QStringLiteral("Barcode %1 sudah dipakai barang %2 - %3")
                        .arg(b.barcode.trimmed(), q.value(0).toString(), q.value(1).toString()),
                    QStringLiteral("barcode")};
    }
    return {};
}

// A price is in the base unit or a unit the item converts (`konversi`, a
// list of units). `harga` holds idharga, hargajual, idsatuan and satuan;
// `hargaPelanggan` idpelanggan, pelanggan, idsatuan and satuan.
TCheckResult cekSatuanHarga(const TSqlText &harga, const TSqlText &hargaPelanggan, const TSqlText &konversi,
                            const QVariant &idsatuan, TArConnection *c)
{
    // dasar is the base unit, or 0 when none is set. A price row passes when its unit is 0, the
    // base unit or a listed conversion unit. Rows with a NULL unit are not compared either, since
    // <> with NULL is not true. Only priced levels are tested, and the first offender by idharga,
    // then by idpelanggan, is reported with the field harga or hargapelanggan.
    const TSqlText dasar = kunci(idsatuan) == SqlNull() ? SqlInt(0) : kunci(idsatuan);
    const std::pair<TSqlText, QString> daftar[] = {
        {SqlFormat("SELECT CONCAT('level ', h.idharga), COALESCE(s.satuan, h.satuan) FROM %1 h "
                   "LEFT JOIN satuan s ON s.idsatuan=h.idsatuan WHERE h.hargajual IS NOT NULL AND h.idsatuan<>0 "
                   "AND h.idsatuan<>%2 AND h.idsatuan NOT IN (%3) ORDER BY h.idharga LIMIT 1",
                   {harga, dasar, konversi}),
         QStringLiteral("harga")},
        {SqlFormat("SELECT CONCAT('pelanggan ', h.pelanggan), COALESCE(s.satuan, h.satuan) FROM %1 h "
                   "LEFT JOIN satuan s ON s.idsatuan=h.idsatuan WHERE h.idsatuan<>0 "
                   "AND h.idsatuan<>%2 AND h.idsatuan NOT IN (%3) ORDER BY h.idpelanggan LIMIT 1",
                   {hargaPelanggan, dasar, konversi}),
         QStringLiteral("hargapelanggan")},
    };
    for (const auto &[sql, field] : daftar) {
        QSqlQuery q = c->query(sql);
        if (q.next())
            return {QStringLiteral("Harga %1: satuan %2 bukan satuan dasar atau satuan konversi barang ini")
                        .arg(q.value(0).toString(), q.value(1).toString()),
                    field};
    }
    return {};
}

// Returns subquery text, not rows. With k NULL, kodebarang=NULL matches nothing, so a new item
// offers no conversion units and only its base unit is accepted.
TSqlText konversiTersimpan(const TSqlText &k)
{
    return SqlFormat("SELECT idsatuan_konv FROM barang_satuan WHERE kodebarang=%1", {k});
}

} // namespace

// Checks the work tables against the rules that need the database and returns the first failure.
// The order is stored unit, grup and barcode, then conversion quantities, then price units, then
// opening stock for non-goods. It does not repeat CheckBarang; SimpanBarang runs both.
TCheckResult CheckKerjaBarang(const TBarangRecord &b, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    const TSqlText k = b.kodebarang.isNull() ? SqlNull() : SqlStr(b.kodebarang.toString());
    if (const TCheckResult r = cekBarangTersimpan(b, k, c); !r.ok())
        return r;
    if (b.multisatuan) {
        // NOT COALESCE(...) > 0 catches a NULL, zero or negative Qty Asli alike: NULL becomes 0,
        // and 0 > 0 is false.
        QSqlQuery q = c->query(SqlFormat("SELECT 1 FROM %1 WHERE idsatuan_konv IS NOT NULL "
                                         "AND NOT COALESCE(jumlahasli,0) > 0 LIMIT 1",
                                         {tabel(kBarangSatuanTemp)}));
        if (q.next())
            return {QStringLiteral("Qty Asli harus lebih dari 0"), QStringLiteral("satuan")};
    }
    // The kept conversions when "Multi Satuan" is off.
    const TSqlText konversi = b.multisatuan ? SqlFormat("SELECT idsatuan_konv FROM %1", {tabel(kBarangSatuanTemp)})
                                            : konversiTersimpan(k);
    // With Multi Satuan on, prices are checked against the conversions about to be saved. With it
    // off, they are checked against the stored conversions, which SimpanBarang leaves in place.
    if (const TCheckResult r =
            cekSatuanHarga(tabel(kBarangHargaTemp), tabel(kBarangHargaPelangganTemp), konversi, b.idsatuan, c);
        !r.ok())
        return r;
    // Only goods keep stock (the stock engine's rule).
    if (b.grup.trimmed().compare(QLatin1String("Barang"), Qt::CaseInsensitive) != 0) {
        // Any grup other than "Barang", compared case-insensitively, must have every opening
        // quantity at 0; a NULL stok counts as 0.
        QSqlQuery q = c->query(SqlFormat("SELECT 1 FROM %1 WHERE COALESCE(stok,0) <> 0 LIMIT 1",
                                         {tabel(kStokAwalTemp)}));
        if (q.next())
            return {QStringLiteral("Barang jasa tidak memiliki stok, stok awal harus 0"), QStringLiteral("stokawal")};
    }
    return {};
}

// Checks an imported item against stored tables instead of the work tables. A new item gets only
// the field and barcode checks; a stored one also has its stored prices checked against its base
// unit and stored conversions. Each derived table supplies the columns cekSatuanHarga reads, with
// satuan NULL so the unit name comes from the satuan join.
TCheckResult CheckImporBarang(const TBarangRecord &b, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    if (const TCheckResult r = CheckBarang(b); !r.ok())
        return r;
    const TSqlText k = b.kodebarang.isNull() ? SqlNull() : SqlStr(b.kodebarang.toString());
    if (const TCheckResult r = cekBarangTersimpan(b, k, c); !r.ok())
        return r;
    if (b.kodebarang.isNull())
        return {};
    // Level 1 is written in the base unit; the other prices stay as stored.
    return cekSatuanHarga(
        SqlFormat("(SELECT idharga, hargajual, idsatuan, NULL satuan FROM barang_harga WHERE kodebarang=%1 "
                  "AND idharga<>1)", {k}),
        SqlFormat("(SELECT hp.idpelanggan, p.nama pelanggan, hp.idsatuan, NULL satuan FROM barang_harga_pelanggan hp "
                  "LEFT JOIN pelanggan p ON p.idpelanggan=hp.idpelanggan WHERE hp.kodebarang=%1)", {k}),
        konversiTersimpan(k), b.idsatuan, c);
}

// Runs CheckBarang, then CheckKerjaBarang, and throws the first failure's message before any
// write. Inside one transaction it takes a new code for a new item, writes the row, and replaces
// each child table from its work table. It then writes and posts a stocktaking from
// stoktakingtemp, on every save, new or edited. Returns the code and the stocktaking number.
TBarangTersimpan SimpanBarang(const TBarangRecord &barang, const TOpsiSimpanBarang &opsi, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    TCheckResult check = CheckBarang(barang);
    if (check.ok())
        check = CheckKerjaBarang(barang, c);
    if (!check.ok())
        throw EArError(check.message);
    TBarangTersimpan hasil;
    RunTransaction([&] {
        const QString kode = barang.kodebarang.isNull() ? KodeBarangBaru(c) : barang.kodebarang.toString();
        const TSqlText k = SqlStr(kode);
        tulisBarang(barang, kode, opsi, c);

        c->exec(SqlFormat("DELETE FROM barang_harga WHERE kodebarang=%1", {k}));
        // Only levels with both a price and a unit are kept. A level emptied by
        // KosongkanLevelHarga has hargajual NULL and is dropped, and a NULL unit fails <> 0 just
        // as 0 does.
        c->exec(SqlFormat("INSERT INTO barang_harga (kodebarang, idharga, hargajual, idsatuan) "
                          "SELECT %1, bh.idharga, bh.hargajual, bh.idsatuan FROM %2 bh "
                          "WHERE bh.hargajual IS NOT NULL AND bh.idsatuan <> 0",
                          {k, tabel(kBarangHargaTemp)}));
        // With Multi Satuan off, the stored barang_satuan rows are left as they are.
        if (barang.multisatuan) {
            c->exec(SqlFormat("DELETE FROM barang_satuan WHERE kodebarang=%1", {k}));
            c->exec(SqlFormat("INSERT INTO barang_satuan (kodebarang, jumlahkonv, idsatuan_konv, jumlahasli, idsatuan_asli) "
                              "SELECT %1, bs.jumlahkonv, bs.idsatuan_konv, bs.jumlahasli, bs.idsatuan_asli FROM %2 bs "
                              "WHERE bs.idsatuan_konv IS NOT NULL",
                              {k, tabel(kBarangSatuanTemp)}));
        }
        // Each child table is deleted and refilled, so rows removed from a work table disappear
        // from the item too.
        c->exec(SqlFormat("DELETE FROM barang_stok WHERE kodebarang=%1", {k}));
        c->exec(SqlFormat("INSERT INTO barang_stok (kodebarang, idgudang) SELECT %1, bt.idgudang FROM %2 bt",
                          {k, tabel(kBarangStokTemp)}));
        c->exec(SqlFormat("DELETE FROM barang_harga_pelanggan WHERE kodebarang=%1", {k}));
        // A blank price becomes 0, and the placeholder unit 0 becomes NULL.
        c->exec(SqlFormat("INSERT INTO barang_harga_pelanggan (kodebarang, idpelanggan, hargajual, idsatuan) "
                          "SELECT %1, bt.idpelanggan, COALESCE(bt.hargajual,0), NULLIF(bt.idsatuan,0) FROM %2 bt",
                          {k, tabel(kBarangHargaPelangganTemp)}));

        // The number is taken through c, inside the transaction, for the date in opsi.tanggal.
        const QString nomor = GetNomorTransaksi(3, QStringLiteral("stoktaking"), QStringLiteral("nostoktaking"),
                                                opsi.tanggal, QStringLiteral("tanggal"), c);
        tulisStokAwal(barang, kode, nomor, opsi, c);
        hasil = {kode, nomor};
    }, c);
    return hasil;
}

// Makes sure price levels 1 to 16 have rows. INSERT IGNORE skips idharga values already present,
// so their prices stay.
void PastikanLevelHarga(TArConnection *connection)
{
    RequireConnection(connection)->exec(
        SqlFormat("INSERT IGNORE INTO %1 (idharga) VALUES (1),(2),(3),(4),(5),(6),(7),(8),(9),(10),(11),(12),(13),(14),(15),(16)", {tabel(kBarangHargaTemp)}));
}

// The row stays, and its price, unit and unit name become NULL, so SimpanBarang leaves the level
// out of barang_harga.
void KosongkanLevelHarga(int idharga, TArConnection *connection)
{
    RequireConnection(connection)->exec(
        SqlFormat("UPDATE %1 SET hargajual=NULL, idsatuan=NULL, satuan=NULL WHERE idharga=%2",
                  {tabel(kBarangHargaTemp), SqlInt(idharga)}));
}

// Copies every assigned warehouse into the opening-stock table with its stok. Warehouses already
// there keep their entered quantity, because INSERT IGNORE skips duplicate idgudang keys. After
// MuatBarang, stok in barang_stoktemp is the current stock.
void IsiStokAwal(TArConnection *connection)
{
    RequireConnection(connection)->exec(
        SqlFormat("INSERT IGNORE INTO %1 (idgudang, asalgudang, stok) SELECT idgudang, asalgudang, stok FROM %2",
                  {tabel(kStokAwalTemp), tabel(kBarangStokTemp)}));
}

// Adds every customer not yet listed in any unit, at price 0 in the given unit. A Null idsatuan
// converts to 0, which SimpanBarang saves as NULL.
void TambahSemuaPelanggan(const QVariant &idsatuan, const QString &satuan, TArConnection *connection)
{
    RequireConnection(connection)->exec(
        SqlFormat("INSERT IGNORE INTO %1 (idpelanggan, pelanggan, hargajual, tanda, satuan, idsatuan) "
                  "SELECT p.idpelanggan, p.nama, 0, '/', %2, %3 FROM pelanggan p "
                  "WHERE NOT EXISTS (SELECT 1 FROM %1 t WHERE t.idpelanggan = p.idpelanggan)",
                  {tabel(kBarangHargaPelangganTemp), SqlStr(satuan), SqlInt(idsatuan.toLongLong())}));
}

// Adds one customer at price 0 unless it is already listed in any unit. The result is true when
// exec reports more than zero.
bool TambahHargaPelanggan(int idpelanggan, const QString &nama, const QVariant &idsatuan, const QString &satuan,
                          TArConnection *connection)
{
    return RequireConnection(connection)->exec(
               SqlFormat("INSERT INTO %1 (idpelanggan, pelanggan, hargajual, tanda, satuan, idsatuan) "
                         "SELECT %2, %3, 0, '/', %4, %5 FROM DUAL "
                         "WHERE NOT EXISTS (SELECT 1 FROM %1 t WHERE t.idpelanggan = %2)",
                         {tabel(kBarangHargaPelangganTemp), SqlInt(idpelanggan), SqlStr(nama), SqlStr(satuan),
                          SqlInt(idsatuan.toLongLong())}))
           > 0;
}

// Moves every customer price in the table to one unit and keeps the prices.
void UbahSatuanHargaPelanggan(const QVariant &idsatuan, const QString &satuan, TArConnection *connection)
{
    RequireConnection(connection)->exec(SqlFormat("UPDATE %1 SET idsatuan=%2, satuan=%3",
                                                  {tabel(kBarangHargaPelangganTemp), SqlInt(idsatuan.toLongLong()),
                                                   SqlStr(satuan)}));
}

// Matches the trimmed text anywhere in the name or the id, ordered by name then id. An empty text
// gives the pattern '%%', which matches any non-NULL name or id.
QList<std::pair<int, QString>> CariPelangganTeks(const QString &text, TArConnection *connection)
{
    const QString t = text.trimmed();
    const TSqlText pola = SqlStr(QLatin1Char('%') + t + QLatin1Char('%'));
    QSqlQuery q = RequireConnection(connection)->query(
        SqlFormat("SELECT idpelanggan, nama FROM pelanggan WHERE nama LIKE %1 OR idpelanggan LIKE %1 "
                  "ORDER BY nama, idpelanggan",
                  {pola}));
    QList<std::pair<int, QString>> hasil;
    while (q.next())
        hasil.append({q.value(0).toInt(), q.value(1).toString()});
    return hasil;
}

// Returns the highest hpp among the item's cost layers with habis=0. A new item (Null key) gets a
// default TDecimal without a query.
TDecimal HargaPokokMinimal(const QVariant &kodebarang, TArConnection *connection)
{
    if (kodebarang.isNull())
        return {};
    QSqlQuery q = RequireConnection(connection)->query(
        SqlFormat("SELECT MAX(hpp) FROM barang_hpp WHERE kodebarang=%1 AND habis=0", {SqlStr(kodebarang.toString())}));
    return q.next() ? TDecimal::fromVariant(q.value(0)) : TDecimal();
}

const char *const kBarangDipakai =
    "Data tidak dapat dihapus karena sudah digunakan dalam proses.\n"
    "Barang yang tidak dipakai lagi dapat ditandai \"Tutup\".";

// Removes an item and its own child rows in one transaction, but only while no other base table of
// the current schema holds its code in a kodebarang column. An item already gone is left as it is,
// without error.
void HapusBarang(const QString &kodebarang, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    const TSqlText k = SqlStr(kodebarang);
    const QStringList milik = {QStringLiteral("barang"), QStringLiteral("barang_harga"),
                               QStringLiteral("barang_satuan"), QStringLiteral("barang_stok"),
                               QStringLiteral("barang_harga_pelanggan")};
    RunTransaction([&] {
        // The item row locked first: a document saved meanwhile waits on it
        // through its foreign key or is seen by the check below.
        QSqlQuery ada = c->query(SqlFormat("SELECT kodebarang FROM barang WHERE kodebarang=%1 FOR UPDATE", {k}));
        if (!ada.next())
            return;
        // Finds every base table with a kodebarang column, so the list follows the schema;
        // TABLE_TYPE leaves views out.
        QSqlQuery kolom = c->query(TSqlText(
            "SELECT c.TABLE_NAME, c.COLUMN_NAME FROM information_schema.COLUMNS c "
            "JOIN information_schema.TABLES t ON t.TABLE_SCHEMA=c.TABLE_SCHEMA AND t.TABLE_NAME=c.TABLE_NAME "
            "WHERE c.TABLE_SCHEMA=DATABASE() AND t.TABLE_TYPE='BASE TABLE' AND c.COLUMN_NAME='kodebarang' "
            "ORDER BY c.TABLE_NAME"));
        QList<TSqlText> dipakai;
        while (kolom.next()) {
            const QString tabel = kolom.value(0).toString();
            // The item's own tables are skipped because they are deleted below; names are matched
            // ignoring case.
            if (milik.contains(tabel, Qt::CaseInsensitive))
                continue;
            dipakai.append(SqlFormat("EXISTS (SELECT 1 FROM %1 WHERE %2=%3)",
                                     {SqlName(tabel), SqlName(kolom.value(1).toString()), k}));
        }
        // All tests run as one SELECT of EXISTS terms joined by OR, giving a single value that is
        // nonzero when any table holds the code. When no other table has the column, no query
        // runs.
        if (!dipakai.isEmpty()) {
            QSqlQuery q = c->query("SELECT " + SqlJoin(dipakai, " OR "));
            if (q.next() && q.value(0).toInt() != 0)
                throw EArError(QString::fromUtf8(kBarangDipakai));
        }
        // Child tables are deleted first and barang last.
        for (const char *t : {"barang_harga_pelanggan", "barang_stok", "barang_satuan", "barang_harga", "barang"})
            c->exec(SqlFormat("DELETE FROM %1 WHERE kodebarang=%2", {SqlName(QString::fromLatin1(t)), k}));
    }, c);
}

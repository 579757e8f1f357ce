/*
 * Keeps a point-of-sale cart in a temporary table with one row per kodebarang, plus a temporary
 * reward table, and supplies the line arithmetic and catalogue queries around them.
 * BuatKeranjangPOS must run first. Temporary tables belong to one session, so every later call
 * must use that same connection. Statements that change quantity or discount recompute subtotal as
 * qty*(hargajual-disktotal), with disktotal per unit. TambahBarisKeranjang merges a repeated scan
 * into the existing row, except bonus lines, which are refused as duplicates. PeriksaBaris and
 * GantiSatuanBaris work on a row in memory, which the caller writes back with
 * SimpanBarisKeranjang.
 */
#include "KeranjangPOS.h"

#include "ArColumnLimits.h"
#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBError.h"
#include "ArSqlText.h"
#include "DokumenStok.h"

#include <QSqlQuery>

namespace {

// The cart table's name, quoted by SqlName, used in every statement below.
TSqlText tabel()
{
    return SqlName(QString::fromLatin1(TabelKeranjangPOS));
}

TDecimal dec(const QVariant &v)
{
    return TDecimal::fromVariant(v);
}

// The column order must match the indices in bacaBaris; both the SELECT and the RETURNING use this
// list.
TSqlText kKolomBaris()
{
    return TSqlText("kodebarang, nourut, namabarang, qty, qtyada, idsatuan, satuan, hargajual, diskpersen, "
                    "disknominal, disknilai, diskabc, diskabcnominal, disktotal, subtotal, status, kodebarangbarter, "
                    "namabarangbarter, hargajualtemp, grup");
}

// A null idsatuan or kodebarangbarter stays a null QVariant rather than 0 or empty text, so SqlKey
// and SqlNull write NULL back later.
TBarisKeranjang bacaBaris(const QSqlQuery &q)
{
    TBarisKeranjang b;
    b.kodebarang = q.value(0).toString();
    b.nourut = q.value(1).toInt();
    b.namabarang = q.value(2).toString();
    b.qty = dec(q.value(3));
    b.qtyada = dec(q.value(4));
    b.idsatuan = q.value(5).isNull() ? QVariant() : QVariant(q.value(5).toInt());
    b.satuan = q.value(6).toString();
    b.hargajual = dec(q.value(7));
    b.diskon.persen = dec(q.value(8));
    b.diskon.persenNominal = dec(q.value(9));
    b.diskon.nilai = dec(q.value(10));
    b.diskon.abc = q.value(11).toString();
    b.diskon.abcNominal = dec(q.value(12));
    b.disktotal = dec(q.value(13));
    b.subtotal = dec(q.value(14));
    b.status = q.value(15).toString();
    b.kodebarangbarter = q.value(16).isNull() ? QVariant() : QVariant(q.value(16).toString());
    b.namabarangbarter = q.value(17).toString();
    b.hargajualtemp = dec(q.value(18));
    b.grup = q.value(19).toString();
    return b;
}

} // namespace

void BuatKeranjangPOS(TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    // Dropping first gives an empty cart even when the table already exists on this connection.
    // The primary key on kodebarang is what the ON DUPLICATE KEY merge and the bonus refusal
    // (error 1062) rely on.
    c->exec(TSqlText(" DROP TEMPORARY TABLE IF EXISTS ") + tabel());
    c->exec(TSqlText(" CREATE TEMPORARY TABLE IF NOT EXISTS ") + tabel()
            + TSqlText(" ("
                       "`kodebarang` varchar(20) NOT NULL,"
                       "`nourut` int(11) NOT NULL,"
                       "`namabarang` varchar(50) DEFAULT NULL,"
                       "`qty` decimal(19,4) DEFAULT NULL,"
                       "`qtyada` decimal(19,4) DEFAULT NULL,"
                       "`idsatuan` int(11) DEFAULT NULL,"
                       "`satuan` varchar(30) NOT NULL,"
                       "`hargajual` decimal(19,4) DEFAULT '0.0000',"
                       "`diskpersen` decimal(19,4) DEFAULT '0.0000',"
                       "`disknominal` decimal(19,4) DEFAULT '0.0000',"
                       "`disknilai` decimal(19,4) DEFAULT '0.0000',"
                       "`diskabc` varchar(20) DEFAULT '0+0+0',"
                       "`diskabcnominal` decimal(19,4) DEFAULT '0.0000',"
                       "`disktotal` decimal(19,4) DEFAULT '0.0000',"
                       "`subtotal` decimal(19,4) DEFAULT '0.0000',"
                       "`memo` varchar(50) DEFAULT NULL,"
                       "`status` enum('-','Bonus') DEFAULT '-',"
                       "`kodebarangbarter` varchar(20) DEFAULT NULL,"
                       "`namabarangbarter` varchar(50) DEFAULT NULL,"
                       "`hargajualtemp` decimal(19,4) DEFAULT '0.0000',"
                       "`grup` enum('Barang','Jasa') DEFAULT NULL,"
                       "PRIMARY KEY (`kodebarang`)"
                       ") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4"));
    // The reward table is dropped too and then recreated empty by SiapkanRewardPOS.
    c->exec(TSqlText(" DROP TEMPORARY TABLE IF EXISTS ") + SqlTabelRewardPOS());
    SiapkanRewardPOS(c);
}

// Called on its own, it keeps an existing reward table and its rows, because of IF NOT EXISTS.
void SiapkanRewardPOS(TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    c->exec(TSqlText(" CREATE TEMPORARY TABLE IF NOT EXISTS ") + SqlTabelRewardPOS()
            + TSqlText(" ("
                       "`idx` INT(11) NOT NULL AUTO_INCREMENT,"
                       "`jumlahpoin` INT(11) DEFAULT NULL,"
                       "`jenisreward` ENUM('Gratis','Diskon Persen','Diskon Nominal') DEFAULT 'Gratis',"
                       "`nilaipenukaran` DECIMAL(19,4) DEFAULT '0.0000',"
                       "`diskonnominal` DECIMAL(19,4) DEFAULT '0.0000',"
                       "`diskonpersen` DECIMAL(5,2) DEFAULT '0.00',"
                       "`kodebarang` VARCHAR(20) DEFAULT NULL,"
                       "`kode` VARCHAR(20) DEFAULT NULL,"
                       "`namabarang` VARCHAR(50) DEFAULT NULL,"
                       "`jmlbarang` INT(11) DEFAULT '0',"
                       "`hargapokok` DECIMAL(19,4) DEFAULT '0.0000',"
                       "`hargajual` DECIMAL(19,4) DEFAULT '0.0000',"
                       "PRIMARY KEY (`idx`)"
                       ") ENGINE=INNODB DEFAULT CHARSET=utf8mb4"));
}

// Empties both tables but keeps them, so no new BuatKeranjangPOS is needed.
void KosongkanKeranjangPOS(TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    c->exec(TSqlText("DELETE FROM ") + tabel());
    c->exec(TSqlText("DELETE FROM ") + SqlTabelRewardPOS());
}

// LIMIT 0 checks that the table exists without reading rows. Error 1146 on either table gives
// false, so true needs both tables. Any other database error is rethrown.
bool AdaKeranjangPOS(TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    try {
        c->query(TSqlText("SELECT 1 FROM ") + tabel() + TSqlText(" LIMIT 0"));
        c->query(TSqlText("SELECT 1 FROM ") + SqlTabelRewardPOS() + TSqlText(" LIMIT 0"));
    } catch (const EDatabaseError &e) {
        if (e.code() == 1146)   // no such table
            return false;
        throw;
    }
    return true;
}

// The percent and the cascade are turned into amounts of harga, while nilai stays as given. All
// the amounts are per unit.
TDiskonBaris HitungDiskonBaris(const TDecimal &harga, const TDecimal &persen, const TDecimal &nilai,
                               const TDiskonABC &abc)
{
    TDiskonBaris d;
    d.persen = persen;
    d.persenNominal = PersenDari(harga, persen);
    d.nilai = nilai;
    d.abc = TeksDiskonABC(abc);
    d.abcNominal = HitungDiskonABC(harga, abc).nominal;
    return d;
}

// Example: qty 3, hargajual 10000 and disktotal 1500 per unit give 3*8500 = 25500.
TDecimal SubtotalBaris(const TDecimal &qty, const TDecimal &hargajual, const TDecimal &disktotal)
{
    return qty * (hargajual - disktotal);
}

// The cut runs after the prefix is added, so a long name loses its tail while "(Bonus) " stays.
QString NamaBonus(const QString &nama)
{
    return (QStringLiteral("(Bonus) ") + nama).left(PanjangNamaBarang);
}

QString CheckDiskonBaris(const QString &nama, const TDecimal &harga, const TDiskonBaris &d)
{
    // Any negative part is refused first. A total equal to the price passes, which a free line
    // whose whole price is nilai needs.
    if (d.persen.isNegative() || d.persenNominal.isNegative() || d.nilai.isNegative() || d.abcNominal.isNegative())
        return QStringLiteral("Diskon barang %1 tidak boleh minus").arg(nama);
    if (d.total() > harga)
        return QStringLiteral("Diskon barang %1 melebihi harga jualnya").arg(nama);
    return {};
}

namespace {

// A line's quantity, price and subtotal as the sale stores them; the
// quantity also leaves the stock on hand.
void cekBatasBaris(const QString &nama, const TDecimal &qty, const TDecimal &harga, const TDecimal &subtotal,
                   TArConnection *c)
{
    // Each value is checked against the column it will be stored in; the quantity is checked
    // against stokakhir.stok. An empty message means everything fits.
    const QString batas = CekBatasKolom(
        {{QStringLiteral("Qty barang %1").arg(nama), qty, QStringLiteral("stokakhir"), QStringLiteral("stok")},
         {QStringLiteral("Harga jual barang %1").arg(nama), harga, QStringLiteral("jualdetail"),
          QStringLiteral("hargajual")},
         {QStringLiteral("Subtotal barang %1").arg(nama), subtotal, QStringLiteral("jual"), QStringLiteral("subtotal")}},
        c);
    if (!batas.isEmpty())
        throw EArError(batas);
}

} // namespace

THasilTambah TambahBarisKeranjang(const TBarisBaru &b, TArConnection *connection, TBarisKeranjang *tersimpan)
{
    TArConnection *c = RequireConnection(connection);
    // A non-zero bonus makes a free line: its quantity is b.bonus, its whole price becomes the
    // nilai discount, its status is 'Bonus', and its subtotal is left as a default TDecimal.
    const bool bonus = !b.bonus.isZero();
    // Line number and default barter item are read by the statement itself,
    // so that a scan costs one round trip.
    const TSqlText nourut = TSqlText("(SELECT IFNULL(MAX(t.nourut),0)+1 FROM ") + tabel() + TSqlText(" t)");
    const TSqlText kodeBarter = SqlFormat(
        "(SELECT d.kodebarangbarter FROM barang_barter_default d WHERE d.kodebarangjual=%1)", {SqlStr(b.kodebarang)});
    const TSqlText namaBarter = SqlFormat(
        "(SELECT x.nama FROM barang_barter_default d JOIN barang x ON x.kodebarang=d.kodebarangbarter "
        "WHERE d.kodebarangjual=%1)",
        {SqlStr(b.kodebarang)});

    TDiskonBaris diskon = b.diskon;
    TDecimal qty = b.qty;
    TDecimal subtotal;
    QString nama = b.namabarang.left(PanjangNamaBarang);
    QString status = QStringLiteral("-");
    // Bonus lines skip CheckDiskonBaris; their discount equals the price by construction.
    if (bonus) {
        diskon = TDiskonBaris();
        diskon.nilai = b.hargajual;
        qty = b.bonus;
        nama = (b.awalanBonus + b.namabarang).left(PanjangNamaBarang);
        status = QStringLiteral("Bonus");
    } else {
        const QString tolak = CheckDiskonBaris(nama, b.hargajual, diskon);
        if (!tolak.isEmpty())
            throw EArError(tolak);
        subtotal = SubtotalBaris(qty, b.hargajual, diskon.total());
    }
    cekBatasBaris(nama, qty, b.hargajual, subtotal, c);

    TSqlText sql = SqlFormat(
        "INSERT INTO %1 (kodebarang, namabarang, qty, idsatuan, satuan, hargajual, diskpersen, disknominal, "
        "disknilai, diskabc, diskabcnominal, disktotal, subtotal, status, nourut, hargajualtemp, grup, qtyada, "
        "kodebarangbarter, namabarangbarter) "
        "SELECT %2,%3,%4,%5,%6,%7,%8,%9,%10,%11,%12,%13,%14,%15,%16,%17,%18,%19,%20,%21",
        {tabel(), SqlStr(b.kodebarang), SqlStr(nama), SqlDec(qty), SqlKey(b.idsatuan), SqlStr(b.satuan),
         SqlDec(b.hargajual), SqlDec(diskon.persen), SqlDec(diskon.persenNominal), SqlDec(diskon.nilai),
         SqlStr(diskon.abc), SqlDec(diskon.abcNominal), SqlDec(diskon.total()), SqlDec(subtotal), SqlStr(status),
         nourut, SqlDec(b.hargajualtemp), b.grup.isEmpty() ? SqlNull() : SqlStr(b.grup), SqlDec(b.qtyada),
         kodeBarter, namaBarter});
    // An ordinary scan of an item already in the cart only raises qty; the row keeps its own price
    // and discount. subtotal uses the qty just raised, as the assignments run left to right.
    // Example: qty 2 plus 1 at 10000 with no discount gives qty 3 and subtotal 30000. Bonus lines
    // have no such clause, so a second one hits error 1062.
    if (!bonus)
        sql += TSqlText(" ON DUPLICATE KEY UPDATE qty=qty+VALUES(qty), subtotal=qty*(hargajual-disktotal)");
    // RETURNING reads the row as stored, whether inserted or merged, in the same round trip.
    sql += TSqlText(" RETURNING ") + kKolomBaris();
    TBarisKeranjang baris;
    try {
        QSqlQuery q = c->query(sql);
        if (q.next())
            baris = bacaBaris(q);
        c->finish(q, sql.text());
    } catch (const EDatabaseError &e) {
        // Only a duplicate bonus becomes BonusSudahAda; every other error is rethrown.
        if (bonus && e.code() == 1062)
            return THasilTambah::BonusSudahAda;
        throw;
    }
    // Example: a row of qty 2 scanned again with qty 1 returns qty 3, which differs from 1, so the
    // result is Bertambah. A new row returns qty 1 and gives Baru.
    if (tersimpan)
        *tersimpan = baris;
    // A line that was there keeps its own quantity besides the added one.
    return baris.qty == qty ? THasilTambah::Baru : THasilTambah::Bertambah;
}

// Takes only the first 'Gratis' reward by idx, with jmlbarang as both the quantity and the bonus.
// Unit and group come from barang through LEFT JOINs. Returns false when there is no such reward
// or the item already has a bonus line; the reward row stays in its table either way.
bool TambahRewardKeranjang(TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    QSqlQuery q = c->query(TSqlText("SELECT r.kodebarang, r.namabarang, r.jmlbarang, r.hargajual, b.idsatuan, "
                                    "s.satuan, b.grup FROM ") + SqlTabelRewardPOS()
                           + TSqlText(" r LEFT JOIN `barang` b ON b.`kodebarang`=r.`kodebarang` "
                                      "LEFT JOIN `satuan` s ON s.`idsatuan`=b.`idsatuan` "
                                      "WHERE r.jenisreward='Gratis' ORDER BY r.idx LIMIT 1"));
    if (!q.next())
        return false;
    TBarisBaru b;
    b.kodebarang = q.value(0).toString();
    b.namabarang = q.value(1).toString();
    b.bonus = b.qty = dec(q.value(2));
    b.hargajual = dec(q.value(3));
    b.idsatuan = q.value(4);
    b.satuan = q.value(5).toString();
    b.grup = q.value(6).toString();
    b.awalanBonus = QStringLiteral("(Reward) ");
    return TambahBarisKeranjang(b, c) != THasilTambah::BonusSudahAda;
}

// The new subtotal uses the raised qty. A kodebarang not in the cart changes no row.
void TambahQtyKeranjang(const QString &kodebarang, const TDecimal &qty, TArConnection *connection)
{
    RequireConnection(connection)->exec(
        SqlFormat("UPDATE %1 SET qty=qty+%3, subtotal=qty*(hargajual-disktotal) WHERE kodebarang=%2",
                  {tabel(), SqlStr(kodebarang), SqlDec(qty)}));
}

void HapusBarisKeranjang(const QString &kodebarang, TArConnection *connection)
{
    RequireConnection(connection)->exec(
        SqlFormat("DELETE FROM %1 WHERE kodebarang=%2", {tabel(), SqlStr(kodebarang)}));
}

// Writes back a row worked out in memory, for example by PeriksaBaris, keyed by kodebarang. It
// stores the caller's disktotal and subtotal as they are and leaves nourut, name and status
// untouched. The barter name is written only together with a barter code.
void SimpanBarisKeranjang(const TBarisKeranjang &b, TArConnection *connection)
{
    cekBatasBaris(b.namabarang, b.qty, b.hargajual, b.subtotal, RequireConnection(connection));
    RequireConnection(connection)->exec(SqlFormat(
        "UPDATE %1 SET qty=%3, idsatuan=%4, satuan=%5, hargajual=%6, diskpersen=%7, disknominal=%8, disknilai=%9, "
        "diskabc=%10, diskabcnominal=%11, disktotal=%12, subtotal=%13, kodebarangbarter=%14, namabarangbarter=%15 "
        "WHERE kodebarang=%2",
        {tabel(), SqlStr(b.kodebarang), SqlDec(b.qty), SqlKey(b.idsatuan), SqlStr(b.satuan), SqlDec(b.hargajual),
         SqlDec(b.diskon.persen), SqlDec(b.diskon.persenNominal), SqlDec(b.diskon.nilai), SqlStr(b.diskon.abc),
         SqlDec(b.diskon.abcNominal), SqlDec(b.disktotal), SqlDec(b.subtotal),
         b.kodebarangbarter.isNull() ? SqlNull() : SqlStr(b.kodebarangbarter.toString()),
         b.kodebarangbarter.isNull() ? SqlNull() : SqlStr(b.namabarangbarter)}));
}

// The discount is checked against the stored name and price. subtotal is recomputed in the same
// statement from the stored qty and price with the new per-unit total. When the row is missing,
// the check is skipped and the UPDATE changes nothing.
void SetDiskonBarisKeranjang(const QString &kodebarang, const TDiskonBaris &d, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    QSqlQuery q = c->query(
        SqlFormat("SELECT namabarang, hargajual FROM %1 WHERE kodebarang=%2", {tabel(), SqlStr(kodebarang)}));
    if (q.next()) {
        const QString tolak = CheckDiskonBaris(q.value(0).toString(), dec(q.value(1)), d);
        if (!tolak.isEmpty())
            throw EArError(tolak);
    }
    c->exec(SqlFormat(
        "UPDATE %1 SET diskpersen=%3, disknominal=%4, disknilai=%5, diskabc=%6, diskabcnominal=%7, disktotal=%8, "
        "subtotal=qty*(hargajual-%8) WHERE kodebarang=%2",
        {tabel(), SqlStr(kodebarang), SqlDec(d.persen), SqlDec(d.persenNominal), SqlDec(d.nilai), SqlStr(d.abc),
         SqlDec(d.abcNominal), SqlDec(d.total())}));
}

void SetBarterKeranjang(const QString &kodebarang, const QVariant &kodebarangbarter, const QString &nama,
                        TArConnection *connection)
{
    // A null or empty code clears both barter columns; the name is ignored then.
    const bool kosong = kodebarangbarter.toString().isEmpty();
    RequireConnection(connection)->exec(
        SqlFormat("UPDATE %1 SET kodebarangbarter=%3, namabarangbarter=%4 WHERE kodebarang=%2",
                  {tabel(), SqlStr(kodebarang), kosong ? SqlNull() : SqlStr(kodebarangbarter.toString()),
                   kosong ? SqlNull() : SqlStr(nama)}));
}

// nourut follows the order of adding, so the cart reads in scan order.
QList<TBarisKeranjang> BacaKeranjang(TArConnection *connection)
{
    QSqlQuery q = RequireConnection(connection)->query(TSqlText("SELECT ") + kKolomBaris() + TSqlText(" FROM ")
                                                      + tabel() + TSqlText(" ORDER BY nourut"));
    QList<TBarisKeranjang> list;
    while (q.next())
        list.append(bacaBaris(q));
    return list;
}

TDecimal TotalKeranjang(TArConnection *connection)
{
    QSqlQuery q = RequireConnection(connection)->query(
        TSqlText("select sum(subtotal) from ") + tabel() + TSqlText(" where nourut <> '' "));
    return q.next() ? dec(q.value(0)) : TDecimal();
}

int JumlahBarisKeranjang(TArConnection *connection)
{
    QSqlQuery q = RequireConnection(connection)->query(TSqlText("SELECT COUNT(*) FROM ") + tabel());
    return q.next() ? q.value(0).toInt() : 0;
}

QList<TSatuanJual> SatuanJualBarang(const QString &kodebarang, TArConnection *connection)
{
    // Conversion units come first (dasar 0) with their factor from FaktorSatuanSQL, and the base
    // unit comes last with factor 1. A conversion entry equal to the base unit is left out, so the
    // base unit appears once.
    QSqlQuery q = RequireConnection(connection)->query(SqlFormat(
        "SELECT bs.idsatuan_konv, s.satuan, %2, 0 dasar FROM barang b "
        "JOIN barang_satuan bs ON bs.kodebarang=b.kodebarang AND bs.idsatuan_konv<>IFNULL(b.idsatuan,0) "
        "LEFT JOIN satuan s ON s.idsatuan=bs.idsatuan_konv WHERE b.kodebarang=%1 "
        "UNION ALL SELECT b.idsatuan, s.satuan, 1, 1 FROM barang b LEFT JOIN satuan s ON s.idsatuan=b.idsatuan "
        "WHERE b.kodebarang=%1 ORDER BY dasar, idsatuan_konv",
        {SqlStr(kodebarang), FaktorSatuanSQL("bs.idsatuan_konv", "b.idsatuan", "bs")}));
    QList<TSatuanJual> list;
    while (q.next()) {
        TSatuanJual u;
        u.idsatuan = q.value(0).isNull() ? QVariant() : QVariant(q.value(0).toInt());
        u.satuan = q.value(1).toString();
        u.jumlahasli = dec(q.value(2));
        // A zero factor becomes 1, so a later multiplication by it never zeroes a price or a
        // quantity.
        if (u.jumlahasli.isZero())
            u.jumlahasli = 1;
        list.append(u);
    }
    return list;
}

// A null or unmatched id gives the last entry, which with SatuanJualBarang's order is the base
// unit. An empty list gives a default TSatuanJual.
TSatuanJual CariSatuan(const QList<TSatuanJual> &daftar, const QVariant &idsatuan)
{
    for (const TSatuanJual &u : daftar) {
        if (!idsatuan.isNull() && u.idsatuan.toInt() == idsatuan.toInt())
            return u;
    }
    return daftar.isEmpty() ? TSatuanJual() : daftar.last();
}

// An unknown item gives a default TDecimal.
TDecimal HargaPokokBarang(const QString &kodebarang, TArConnection *connection)
{
    QSqlQuery q = RequireConnection(connection)->query(
        SqlFormat(" SELECT `hargapokok` FROM barang WHERE kodebarang=%1", {SqlStr(kodebarang)}));
    return q.next() ? dec(q.value(0)) : TDecimal();
}

QList<TBarter> DaftarBarter(TArConnection *connection)
{
    // The first row, named "-" with a null code, is the choice of no barter; the barter items
    // follow by name.
    QSqlQuery q = RequireConnection(connection)->query(TSqlText(
        "SELECT NULL kodebarang, NULL kode, \"-\" nama UNION ALL "
        "(SELECT b.kodebarang, b.kode, b.nama FROM barang_barter x JOIN barang b ON b.kodebarang=x.kodebarang "
        "ORDER BY b.nama)"));
    QList<TBarter> list;
    while (q.next()) {
        TBarter t;
        t.kodebarang = q.value(0).isNull() ? QVariant() : QVariant(q.value(0).toString());
        t.kode = q.value(1).toString();
        t.nama = q.value(2).toString();
        list.append(t);
    }
    return list;
}

// Code and barcode must start with the text, while the name may contain it anywhere. Goods need a
// stock row and a price row for the warehouse and price (inner joins), and exclude bonus and
// closed items. Services use LEFT JOINs, so a service without a price row still appears. stokNol
// false drops goods whose stock is 0 or below.
TSqlText DaftarBarangKasirSQL(int idgudang, int idharga, bool stokNol, const QString &cari, int batas)
{
    const TSqlText awal = SqlLikePrefix(cari);
    const TSqlText isi = SqlLikeContains(cari);
    const TSqlText cocok = SqlFormat("(b.kode LIKE %1 OR b.Barcode LIKE %1 OR b.nama LIKE %2)", {awal, isi});
    const TSqlText harga = HargaDasarSQL("bh.hargajual", "bh.idsatuan", "b.idsatuan", "bt");
    TSqlText barang = SqlFormat(
        "SELECT b.kodebarang, b.kode, b.Barcode, b.nama, "
        "%4 hargajual, "
        "IFNULL(sa.stok,0) totalstok "
        "FROM barang b "
        "JOIN barang_stok bs ON bs.kodebarang=b.kodebarang AND bs.idgudang=%1 "
        "JOIN barang_harga bh ON bh.kodebarang=b.kodebarang AND bh.idharga=%2 "
        "LEFT JOIN barang_satuan bt ON bt.kodebarang=b.kodebarang AND bt.idsatuan_konv=bh.idsatuan "
        "LEFT JOIN stokakhir sa ON sa.kodebarang=b.kodebarang AND sa.idgudang=%1 "
        "WHERE b.grup='Barang' AND IFNULL(b.bonus,0)=0 AND IFNULL(b.tutup,0)=0 AND %3 ",
        {SqlInt(idgudang), SqlInt(idharga), cocok, harga});
    if (!stokNol)
        barang += TSqlText("AND IFNULL(sa.stok,0)>0 ");
    // Each part stops at the limit in its table's order: a prefix that
    // matches most of the catalogue costs no sort of all of it, and a text
    // that matches nothing one plain pass; only the rows found are sorted.
    const TSqlText urut = TSqlText("LIMIT ") + SqlInt(batas);
    barang += urut;
    const TSqlText jasa = SqlFormat(
        "SELECT b.kodebarang, b.kode, b.Barcode, b.nama, "
        "%4 hargajual, 0 totalstok "
        "FROM barang b "
        "LEFT JOIN barang_harga bh ON bh.kodebarang=b.kodebarang AND bh.idharga=%1 "
        "LEFT JOIN barang_satuan bt ON bt.kodebarang=b.kodebarang AND bt.idsatuan_konv=bh.idsatuan "
        "WHERE b.grup='Jasa' AND IFNULL(b.tutup,0)=0 AND %2 %3",
        {SqlInt(idharga), cocok, urut, harga});
    // Example: with batas 20, up to 20 goods and 20 services are found. Their 40 rows are sorted
    // by kode and cut back to 20.
    return TSqlText("(") + barang + TSqlText(") UNION ALL (") + jasa + TSqlText(") ORDER BY kode LIMIT ")
        + SqlInt(batas);
}

// Example: harga 9000 for a box of 12 with hargapokok 1000 gives a minimum of 12000, so 12000 is
// returned. With jualRugi, harga comes back unchanged.
TDecimal HargaMinimal(const TDecimal &harga, const TDecimal &jumlahasli, const TDecimal &hargapokok, bool jualRugi)
{
    if (jualRugi)
        return harga;
    const TDecimal faktor = jumlahasli.isZero() ? TDecimal(1) : jumlahasli;
    // Compared per base unit: price / factor < cost, without dividing.
    const TDecimal minimal = hargapokok * faktor;
    return harga < minimal ? minimal : harga;
}

// stok is in base units. Example: 2 boxes of 12 against stok 20 compare 24 > 20, which gives true.
bool MelebihiStok(const TDecimal &qty, const TDecimal &jumlahasli, const TDecimal &stok)
{
    const TDecimal faktor = jumlahasli.isZero() ? TDecimal(1) : jumlahasli;
    return qty * faktor > stok;
}

THasilUbah PeriksaBaris(TBarisKeranjang &baris, const TDecimal &jumlahasli, const TDecimal &hargapokok,
                        const TAturanJual &aturan)
{
    // Worked on a copy: a refused line stays as it was.
    TBarisKeranjang b = baris;
    THasilUbah hasil;
    const TDecimal faktor = jumlahasli.isZero() ? TDecimal(1) : jumlahasli;
    // The price is raised first, so every discount amount below is worked out from the final
    // price.
    const TDecimal harga = HargaMinimal(b.hargajual, faktor, hargapokok, aturan.jualRugi);
    if (harga != b.hargajual) {
        b.hargajual = harga;
        hasil.hargaDinaikkan = true;
    }
    // Services and jualStokNol skip the cap. Example: qtyada 20 with factor 12 caps qty at
    // floor(20/12) = 1.
    if (!aturan.jualStokNol && b.grup.compare(QLatin1String("Jasa"), Qt::CaseInsensitive) != 0
        && MelebihiStok(b.qty, faktor, b.qtyada)) {
        b.qty = TDecimal::mulDiv(b.qtyada, 1, faktor, TDecimal::Rounding::Floor);
        // Stock below zero leaves nothing to sell, not a line that takes back.
        if (b.qty.isNegative())
            b.qty = TDecimal();
        hasil.qtyDipotong = true;
    }
    b.diskon.persenNominal = PersenDari(b.hargajual, b.diskon.persen);
    // The cascade, like the percent, is a share of the price it now has.
    TDiskonABC abc;
    // The cascade amount is recomputed only when its text parses into at least one part; otherwise
    // abcNominal keeps its old value.
    if (UraiDiskonABC(b.diskon.abc, abc) > 0)
        b.diskon.abcNominal = HitungDiskonABC(b.hargajual, abc).nominal;
    if (b.bonus()) {
        // A free line stays free at any price.
        b.diskon.nilai = b.hargajual;
    }
    // A nominal discount does not follow the price: one above the new price
    // is refused, not cut, since it is what the cashier gave.
    if (const QString tolak = CheckDiskonBaris(b.namabarang, b.hargajual, b.diskon); !tolak.isEmpty())
        throw EArError(tolak);
    // The totals are set only after the check passes, and baris receives them only then.
    b.disktotal = b.diskon.total();
    b.subtotal = SubtotalBaris(b.qty, b.hargajual, b.disktotal);
    baris = b;
    return hasil;
}

THasilUbah GantiSatuanBaris(TBarisKeranjang &baris, const QVariant &idsatuan, const QString &satuan,
                            const TDecimal &jumlahasli, const TDecimal &hargapokok, const TAturanJual &aturan)
{
    // The new price is hargajualtemp times the unit's factor. Example: 1500 with factor 12 gives
    // 18000 before PeriksaBaris applies its minimum and stock cap. If PeriksaBaris throws, baris
    // is left unchanged.
    const TDecimal faktor = jumlahasli.isZero() ? TDecimal(1) : jumlahasli;
    TBarisKeranjang b = baris;
    b.idsatuan = idsatuan;
    b.satuan = satuan;
    b.hargajual = faktor * b.hargajualtemp;
    const THasilUbah hasil = PeriksaBaris(b, faktor, hargapokok, aturan);
    baris = b;
    return hasil;
}

// The reward table's name, quoted like the cart's, used by BuatKeranjangPOS, SiapkanRewardPOS,
// KosongkanKeranjangPOS and TambahRewardKeranjang.
TSqlText SqlTabelRewardPOS()
{
    return SqlName(QString::fromLatin1(TabelRewardPOS));
}

/*
 * Handles point rewards. It covers the reward catalogue rewardpoin and its editing copy, and the
 * reward table named by SqlTabelRewardPOS that gathers one redemption's rewards. It also covers
 * redemptions stored in rewardpoin_penukaran against the customer's totalpoin balance, and the
 * barter settings with their editing copies. A redemption is built by listing catalogue rows
 * (SqlItemPoin with SyaratItemPoin), reading the chosen one with BacaItemPoin and adding it with
 * TambahRewardPOS. SimpanPenukaranPoin then copies the table into rewardpoin_penukaran and lowers
 * the balance, and MuatPenukaranPoin fills the table back from a stored redemption. The catalogue
 * and barter editors create a temporary copy, edit it and save it back, so BuatRewardTemp must
 * precede SimpanRewardPoin and BuatBarterTemp must precede SimpanBarter on the same connection.
 */
#include "PoinReward.h"

#include "KeranjangPOS.h"
#include "PenjualanPOS.h"

#include "ArConnection.h"
#include "ArDB.h"
#include "ArFunctions.h"
#include "ArTransaction.h"
#include "TypeUnit.h"

#include <QSqlQuery>

namespace {

// These are the catalogue columns shared by reward_temp and rewardpoin. Every copy statement lists
// them on both sides so the columns line up by name, and id is added separately where it must be
// kept.
const TSqlText kKolomKatalog("`jumlahpoin`,`jenisreward`,`nilaipenukaran`,`diskonnominal`,`diskonpersen`,"
                             "`kodebarang`,`kode`,`namabarang`");
// These are the reward-table columns a redemption stores. They are copied in both directions,
// including idx, so the order of the rows survives the round trip.
const TSqlText kKolomReward("idx, jumlahpoin, jenisreward, nilaipenukaran, diskonnominal, diskonpersen, kodebarang, "
                            "kode, namabarang, jmlbarang, hargapokok, hargajual");

// Returns the first column of the first row, or a null QVariant when there is no row. Callers then
// get 0 from toInt or toLongLong.
QVariant pertama(TArConnection *c, const TSqlText &sql)
{
    QSqlQuery q = c->query(sql);
    return q.next() ? q.value(0) : QVariant();
}

// The rows of one redemption, locked: whether it exists and its sale.
struct TBaris
{
    // Set as soon as any row of the number is read.
    bool ada = false;
    // Holds the first non-empty sale number among the rows, in idx order.
    QString nonota;
    // Holds the customer of the last row read.
    QVariant idpelanggan;
};

// Reads every row of the redemption with FOR UPDATE, so it must run inside the caller's
// transaction for the locks to last. A sale link shows up if any row carries a non-empty nonota.
TBaris bacaPenukaran(const QString &nomor, TArConnection *c)
{
    QSqlQuery q = c->query(SqlFormat("SELECT COALESCE(nonota,''), idpelanggan FROM rewardpoin_penukaran "
                                     "WHERE nomor=%1 ORDER BY idx FOR UPDATE", {SqlStr(nomor)}));
    TBaris b;
    while (q.next()) {
        b.ada = true;
        if (b.nonota.isEmpty())
            b.nonota = q.value(0).toString();
        b.idpelanggan = q.value(1);
    }
    return b;
}

} // namespace

// WHERE TRUE lets every condition in extra start with AND, as SyaratItemPoin's does.
TSqlText SqlItemPoin(const TSqlText &extra)
{
    return TSqlText("SELECT * FROM `rewardpoin`\nWHERE TRUE") + extra;
}

// Pieces of 0 or less count as one, the same rule as SqlPoinDitukar. For example, with a balance
// of 100 and a table holding one 30-point reward for 2 pieces, only rewards of the kind worth at
// most 100 − 60 = 40 points are offered.
TSqlText SyaratItemPoin(const QString &jenisreward, qint64 totalpoin)
{
    // What the rewards already in the table take is no longer there to spend.
    return SqlFormat(" AND jenisreward=%1 AND jumlahpoin<=(%2 - (SELECT IFNULL(SUM(jumlahpoin*IF(jmlbarang<=0,1,"
                     "jmlbarang)),0) FROM %3))",
                     {SqlStr(jenisreward), SqlInt(totalpoin), SqlTabelRewardPOS()});
}

// The cost comes from barang, and the sale price from barang_harga at idharga 1, taking the first
// row found.
TDataItemPoin BacaItemPoin(const QVariant &id, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    TDataItemPoin d;
    QSqlQuery q = c->query(SqlFormat("SELECT r.id, r.jumlahpoin, r.jenisreward, r.kodebarang, r.kode, r.namabarang, "
                                     "r.nilaipenukaran, r.diskonnominal, r.diskonpersen, "
                                     "(SELECT hargapokok FROM barang WHERE kodebarang=r.kodebarang), "
                                     "(SELECT hargajual FROM barang_harga WHERE idharga=1 AND kodebarang=r.kodebarang "
                                     "LIMIT 1) FROM rewardpoin r WHERE r.id=%1",
                                     {SqlKey(id)}));
    // An unknown id returns the default struct with a null id, which is the same result as
    // choosing nothing.
    if (!q.next())
        return d;
    d.id = q.value(0);
    d.jumlahpoin = q.value(1).toInt();
    d.jenisreward = q.value(2).toString();
    d.kodebarang = q.value(3).toString();
    d.kode = q.value(4).toString();
    d.namabarang = q.value(5).toString();
    d.nilaipenukaran = TDecimal::fromVariant(q.value(6));
    d.diskonnominal = TDecimal::fromVariant(q.value(7));
    d.diskonpersen = TDecimal::fromVariant(q.value(8));
    d.hargapokok = TDecimal::fromVariant(q.value(9));
    d.hargajual = TDecimal::fromVariant(q.value(10));
    return d;
}

// Only "Gratis" rewards get a cost, and discounts keep the zero default. Every call inserts a new
// row with jmlbarang 1, so adding one reward twice gives two rows.
void TambahRewardPOS(const TDataItemPoin &item, const QString &pgHPP, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    SiapkanRewardPOS(c);
    TDecimal hpp;
    if (item.jenisreward == u"Gratis") {
        // FIFO takes the hpp of the oldest layer not yet used up (habis=0), ordered by tanggal and
        // then notrans. When no such layer exists, pertama returns null.
        if (pgHPP == u"FIFO")
            hpp = TDecimal::fromVariant(pertama(c, SqlFormat("SELECT hpp FROM `barang_hpp` WHERE habis=0 AND "
                                                             "kodebarang=%1 ORDER BY tanggal ASC, notrans",
                                                             {SqlStr(item.kodebarang)})));
        else if (pgHPP == u"HPPTerakhir")
            hpp = item.hargapokok;
    }
    c->exec(SqlFormat("INSERT INTO %1 (jumlahpoin, jenisreward, nilaipenukaran, diskonnominal, diskonpersen, "
                      "kodebarang, kode, namabarang, jmlbarang, hargajual, hargapokok) VALUES "
                      "(%2,%3,%4,%5,%6,%7,%8,%9,1,%10,%11)",
                      {SqlTabelRewardPOS(), SqlInt(item.jumlahpoin), SqlStr(item.jenisreward), SqlDec(item.nilaipenukaran),
                       SqlDec(item.diskonnominal), SqlDec(item.diskonpersen), SqlStr(item.kodebarang),
                       SqlStr(item.kode), SqlStr(item.namabarang), SqlDec(item.hargajual), SqlDec(hpp)}));
}

// The header is read from the row with the lowest idx. The balance shown adds back what the whole
// redemption takes via SqlPoinKembali; for example, a balance of 40 and two "Gratis" pieces at 25
// points give 40 + 50 = 90. The reward table is then emptied and refilled with this redemption's
// rows in idx order.
TPenukaranPoin MuatPenukaranPoin(const QString &nomor, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    SiapkanRewardPOS(c);
    TPenukaranPoin p;
    QSqlQuery q = c->query(SqlFormat("SELECT r.nomor, r.idpelanggan, pl.nama, COALESCE(pl.totalpoin,0)+(SELECT "
                                     "%2 FROM rewardpoin_penukaran WHERE nomor=r.nomor), COALESCE(r.nonota,'') "
                                     "FROM rewardpoin_penukaran r LEFT JOIN pelanggan pl ON pl.idpelanggan=r.idpelanggan "
                                     "WHERE r.nomor=%1 ORDER BY r.idx LIMIT 1",
                                     {SqlStr(nomor), SqlPoinKembali}));
    // Thrown before the reward table is touched, so an unknown number leaves the table as it was.
    if (!q.next())
        throw EArError(QStringLiteral("Data tidak ditemukan"));
    p.nomor = q.value(0).toString();
    p.idpelanggan = q.value(1);
    p.pelanggan = q.value(2).toString();
    p.totalpoin = q.value(3).toLongLong();
    p.nonota = q.value(4).toString();
    c->exec(TSqlText("DELETE FROM ") + SqlTabelRewardPOS());
    c->exec(SqlFormat("INSERT INTO %1 (%2) SELECT %2 FROM rewardpoin_penukaran WHERE nomor=%3 ORDER BY idx",
                      {SqlTabelRewardPOS(), kKolomReward, SqlStr(nomor)}));
    return p;
}

QString SimpanPenukaranPoin(const QString &nomorLama, const QVariant &idpelanggan, const QVariant &iduser,
                            TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    // Checked before the transaction opens, so nothing is locked for a missing customer.
    if (KunciKosong(idpelanggan))
        throw EArError(PesanPoin::Pelanggan);
    QString nomor;
    RunTransaction([&] {
        // Reset from nomorLama at the start of each run of the body, so a rerun of the transaction
        // starts again from the caller's number.
        nomor = nomorLama;
        // The balance the points come off, locked for the rest of the save.
        QSqlQuery pel = c->query(SqlFormat("SELECT COALESCE(totalpoin,0) FROM pelanggan WHERE idpelanggan=%1 FOR UPDATE",
                                           {SqlKey(idpelanggan)}));
        if (!pel.next())
            throw EArError(QStringLiteral("Data tidak ditemukan"));
        qint64 saldo = pel.value(0).toLongLong();
        if (!nomor.isEmpty()) {
            const TBaris lama = bacaPenukaran(nomor, c);
            // A redemption linked to a sale is refused as a whole here.
            if (!lama.nonota.isEmpty())
                throw EArError(PesanPoin::UbahJual);
            // The old rows give their points back before the new ones are charged. With the same
            // customer the points go into saldo, so the check below can use them; with another
            // customer they go straight to that customer's balance.
            if (lama.ada) {
                const qint64 kembali = pertama(c, SqlFormat("SELECT %1 FROM rewardpoin_penukaran WHERE nomor=%2",
                                                            {SqlPoinKembali, SqlStr(nomor)}))
                                           .toLongLong();
                // The old rows' points go back to their own customer.
                if (lama.idpelanggan.toString() == idpelanggan.toString())
                    saldo += kembali;
                else
                    c->exec(SqlFormat("UPDATE pelanggan SET totalpoin=COALESCE(totalpoin,0)+%1 WHERE idpelanggan=%2",
                                      {SqlInt(kembali), SqlKey(lama.idpelanggan)}));
                c->exec(SqlFormat("DELETE FROM rewardpoin_penukaran WHERE nomor=%1", {SqlStr(nomor)}));
            }
        }
        // This refusal comes after the old rows were deleted, and the exception rolls that delete
        // back.
        const QVariant jumlah = pertama(c, TSqlText("SELECT COUNT(*) FROM ") + SqlTabelRewardPOS());
        if (jumlah.toInt() == 0)
            throw EArError(PesanPoin::Kosong);
        // For example, rows of 20 points × 3 pieces and 15 points × 0 pieces take 60 + 15 = 75
        // points.
        const qint64 ditukar = pertama(c, TSqlText("SELECT ") + SqlPoinDitukar + TSqlText(" FROM ") + SqlTabelRewardPOS())
                                   .toLongLong();
        if (ditukar > saldo)
            throw EPoinKurang(saldo, 0, ditukar);
        // The server's clock dates the redemption and picks its numbering period (kind 18).
        const QDateTime sekarang = pertama(c, TSqlText("SELECT NOW()")).toDateTime();
        if (nomor.isEmpty())
            nomor = GetNomorTransaksi(18, QStringLiteral("rewardpoin_penukaran"), QStringLiteral("nomor"),
                                      sekarang.date(), QStringLiteral("tanggal"), c);
        // Every row gets the same number, customer, time and user, while idx and the reward
        // columns come from the reward table in its order.
        c->exec(SqlFormat("INSERT INTO rewardpoin_penukaran (nomor, %1, idpelanggan, tanggal, iduser) "
                          "SELECT %2, %1, %3, %4, %5 FROM %6 ORDER BY idx",
                          {kKolomReward, SqlStr(nomor), SqlKey(idpelanggan), SqlDateTime(sekarang), SqlKey(iduser),
                           SqlTabelRewardPOS()}));
        // The balance is written as an absolute value, saldo − ditukar, computed from the locked
        // read plus any points given back above.
        c->exec(SqlFormat("UPDATE pelanggan SET totalpoin=%1 WHERE idpelanggan=%2",
                          {SqlInt(saldo - ditukar), SqlKey(idpelanggan)}));
    }, c);
    return nomor;
}

void HapusPenukaranPoin(const QString &nomor, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    RunTransaction([&] {
        const TBaris b = bacaPenukaran(nomor, c);
        // A missing number means no rows were read, for example because another workstation
        // deleted them.
        if (!b.ada)
            throw EArError(PesanPoin::TidakAda.arg(nomor));
        if (!b.nonota.isEmpty())
            throw EArError(PesanPoin::HapusJual);
        // The points given back are SqlPoinKembali over the stored rows, credited to the customer
        // those rows name before the rows are deleted.
        c->exec(SqlFormat("UPDATE pelanggan SET totalpoin=COALESCE(totalpoin,0)+(SELECT %1 FROM rewardpoin_penukaran "
                          "WHERE nomor=%2) WHERE idpelanggan=%3",
                          {SqlPoinKembali, SqlStr(nomor), SqlKey(b.idpelanggan)}));
        c->exec(SqlFormat("DELETE FROM `rewardpoin_penukaran` WHERE `nomor`=%1", {SqlStr(nomor)}));
    }, c);
}

// Reads without a lock or a transaction.
bool AdaPenukaranPoin(const QString &nomor, TArConnection *connection)
{
    QSqlQuery q = RequireConnection(connection)->query(
        SqlFormat("SELECT 1 FROM rewardpoin_penukaran WHERE nomor=%1 LIMIT 1", {SqlStr(nomor)}));
    return q.next();
}

// For one day d, the range becomes tanggal >= d and tanggal < d + 1.
TSqlText SqlDaftarPenukaranPoin(const QDate &dari, const QDate &sampai)
{
    // The end date counts whole: redemptions carry their time of day.
    return SqlFormat("SELECT rp.* FROM `rewardpoin_penukaran` rp where rp.tanggal >= %1 and rp.tanggal < %2 "
                     "ORDER BY rp.tanggal, rp.nomor, rp.idx",
                     {SqlDate(dari), SqlDate(sampai.addDays(1))});
}

// Removes the basket lines with status 'Bonus' whose name starts with "(Reward) " and returns
// whatever TambahRewardKeranjang reports for the current reward table.
bool GantiRewardKeranjang(TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    c->exec(SqlFormat("DELETE FROM %1 WHERE status='Bonus' AND namabarang LIKE '(Reward) %'",
                      {SqlName(QString::fromLatin1(TabelKeranjangPOS))}));
    return TambahRewardKeranjang(c);
}

// Dropping the table first restarts AUTO_INCREMENT, so the rows are renumbered in the order of the
// catalogue's ids rather than keeping their old id values.
void BuatRewardTemp(TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    c->exec(TSqlText("DROP TEMPORARY TABLE IF EXISTS reward_temp"));
    c->exec(TSqlText("CREATE TEMPORARY TABLE reward_temp (`id` INT(11) NOT NULL AUTO_INCREMENT, "
                     "`jumlahpoin` INT(11) DEFAULT 0, "
                     "`jenisreward` ENUM('Gratis','Diskon Nominal','Diskon Persen') DEFAULT 'Gratis', "
                     "`nilaipenukaran` DECIMAL(19,4) DEFAULT 0.0000, `diskonnominal` DECIMAL(19,4) DEFAULT 0.0000, "
                     "`diskonpersen` DECIMAL(5,2) DEFAULT 0.00, `kodebarang` VARCHAR(20) DEFAULT NULL, "
                     "`kode` VARCHAR(20) DEFAULT NULL, `namabarang` VARCHAR(50) DEFAULT NULL, PRIMARY KEY (`id`)) "
                     "ENGINE=InnoDB DEFAULT CHARSET=utf8mb4"));
    c->exec(TSqlText(" INSERT INTO reward_temp (") + kKolomKatalog + TSqlText(") SELECT ") + kKolomKatalog
            + TSqlText(" FROM rewardpoin ORDER BY id"));
}

// The catalogue is deleted and refilled with the copy's ids inside one transaction, so a failing
// insert leaves the old catalogue in place. reward_temp is a temporary table and must exist on
// this connection.
void SimpanRewardPoin(TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    RunTransaction([&] {
        c->exec(TSqlText(" DELETE FROM rewardpoin "));
        c->exec(TSqlText(" INSERT INTO `rewardpoin` (id,") + kKolomKatalog + TSqlText(") SELECT id,") + kKolomKatalog
                + TSqlText(" FROM reward_temp ORDER BY id"));
    }, c);
}

// Unlike BuatRewardTemp, these copies are created only when missing and then emptied, so repeated
// calls on one connection reuse them. The names come in through LEFT JOIN, so a setting whose item
// is gone still appears, with a null code and name.
void BuatBarterTemp(TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    c->exec(TSqlText("CREATE TEMPORARY TABLE IF NOT EXISTS barangbarter_temp (`kodebarang` VARCHAR(20) NOT NULL, "
                     "`kode` VARCHAR(20), `namabarang` VARCHAR(50), PRIMARY KEY (`kodebarang`)) "
                     "ENGINE=InnoDB DEFAULT CHARSET=utf8mb4"));
    c->exec(TSqlText("CREATE TEMPORARY TABLE IF NOT EXISTS barangbarterdefault_temp (`kodebarang` VARCHAR(20) NOT "
                     "NULL, `kode` VARCHAR(20), `namabarang` VARCHAR(50), `kodebarangbarter` VARCHAR(20), "
                     "`kodebarter` VARCHAR(20), `namabarangbarter` VARCHAR(50), PRIMARY KEY (`kodebarang`)) "
                     "ENGINE=InnoDB DEFAULT CHARSET=utf8mb4"));
    c->exec(TSqlText("DELETE FROM barangbarter_temp"));
    c->exec(TSqlText("DELETE FROM barangbarterdefault_temp"));
    c->exec(TSqlText("INSERT INTO barangbarter_temp (kodebarang, kode, namabarang) SELECT bb.kodebarang, b.kode, "
                     "b.nama FROM barang_barter bb LEFT JOIN barang b ON b.kodebarang=bb.kodebarang"));
    c->exec(TSqlText("INSERT INTO barangbarterdefault_temp (kodebarang, kode, namabarang, kodebarangbarter, "
                     "kodebarter, namabarangbarter) SELECT d.kodebarangjual, j.kode, j.nama, d.kodebarangbarter, "
                     "t.kode, t.nama FROM barang_barter_default d LEFT JOIN barang j ON j.kodebarang=d.kodebarangjual "
                     "LEFT JOIN barang t ON t.kodebarang=d.kodebarangbarter"));
}

// Both tables are emptied and refilled together in one transaction.
void SimpanBarter(TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    RunTransaction([&] {
        // DELETE, not TRUNCATE: inside the transaction it rolls back with it.
        c->exec(TSqlText("DELETE FROM barang_barter"));
        // INSERT IGNORE skips copy rows that would break a key of the target instead of failing
        // the save.
        c->exec(TSqlText(" INSERT IGNORE INTO barang_barter (kodebarang)  SELECT kodebarang FROM barangbarter_temp"));
        c->exec(TSqlText("DELETE FROM barang_barter_default"));
        // Default rows with an empty kodebarang are left out.
        c->exec(TSqlText(" INSERT IGNORE INTO barang_barter_default (kodebarangjual, kodebarangbarter)  SELECT "
                         "kodebarang,kodebarangbarter FROM barangbarterdefault_temp WHERE kodebarang<>''"));
    }, c);
}

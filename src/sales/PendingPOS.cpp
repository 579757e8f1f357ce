/*
 * Parks the register's basket and its redeemed rewards as a numbered hold, and brings a hold back,
 * each inside one RunTransaction on the connection RequireConnection gives. The basket and the
 * holds share the columns kKolomBaris and kKolomReward list, so each move is an INSERT ... SELECT
 * naming the same columns on both sides, with pendingke added in front on the hold side.
 * pending_dtl and pending_reward rows are deleted before their pending header.
 */
#include "PendingPOS.h"

#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBError.h"
#include "ArErrors.h"
#include "ArTransaction.h"
#include "KeranjangPOS.h"

#include <QSqlQuery>

namespace {

// The basket's columns, as pending_dtl has them after its number.
const TSqlText kKolomBaris("kodebarang, nourut, namabarang, qty, qtyada, idsatuan, satuan, hargajual, diskpersen, "
                           "disknominal, disknilai, diskabc, diskabcnominal, disktotal, subtotal, memo, status, "
                           "kodebarangbarter, namabarangbarter, hargajualtemp, grup");
// Listed once, so the copy into pending_reward and the copy back into the basket's reward table
// keep the same column order.
const TSqlText kKolomReward("idx, jumlahpoin, jenisreward, nilaipenukaran, diskonnominal, diskonpersen, kodebarang, "
                            "kode, namabarang, jmlbarang, hargapokok, hargajual");

TSqlText keranjang()
{
    return SqlName(QString::fromLatin1(TabelKeranjangPOS));
}

TSqlText reward()
{
    return SqlName(QString::fromLatin1(TabelRewardPOS));
}

// First column of the first row as an int, 0 when there is no row; serves both the COUNT(*) checks
// and the MAX+1 number.
int angka(TArConnection *c, const TSqlText &sql)
{
    QSqlQuery q = c->query(sql);
    return q.next() ? q.value(0).toInt() : 0;
}

} // namespace

// The LEFT JOIN keeps a hold whose customer row is missing, with a Null namapelanggan.
TSqlText DaftarPendingSQL(int iduser)
{
    return SqlFormat(" SELECT p.*, pl.`nama` namapelanggan  FROM `pending` p  LEFT JOIN `pelanggan` pl ON "
                     "pl.`idpelanggan`=p.`idpelanggan`  WHERE p.iduser=%1 ORDER BY p.pendingke",
                     {SqlInt(iduser)});
}

TSqlText DetailPendingSQL(int pendingke)
{
    // The item's code as a cashier knows it, its key when the item is gone.
    return SqlFormat("SELECT COALESCE(b.kode, d.kodebarang) AS kodebarang, d.namabarang, d.qty, d.satuan, "
                     "d.hargajual, d.disktotal FROM pending_dtl d LEFT JOIN barang b ON b.kodebarang=d.kodebarang "
                     "WHERE d.pendingke=%1 ORDER BY d.nourut",
                     {SqlInt(pendingke)});
}

int SimpanPending(int iduser, int idpelanggan, const QString &atasnama, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    int nomor = 0;
    RunTransaction(
        [&] {
            // Checked before a number is taken, so an empty basket writes nothing.
            if (angka(c, TSqlText("SELECT COUNT(*) FROM ") + keranjang()) == 0)
                throw EArError(PesanPendingKosongKeranjang);
            // Highest number of any user plus one, 1 when there is no hold: holds 3 and 7 give 8.
            // The number is only read, not reserved, so two registers can read the same one and
            // collide on the insert below.
            nomor = angka(c, TSqlText(" SELECT IFNULL(MAX(`pendingke`),0)+1 FROM `pending` "));
            try {
                // atasnama is cut to its first 30 characters.
                c->exec(SqlFormat(" INSERT INTO pending (pendingke, iduser, tanggal, idpelanggan, atasnama) VALUES "
                                  " (%1,%2,NOW(),%3,%4)",
                                  {SqlInt(nomor), SqlInt(iduser), SqlInt(idpelanggan), SqlStr(atasnama.left(30))}));
            } catch (EDatabaseError &e) {
                // Another register took the number first.
                if (e.code() == 1062)
                    e.setRunAgain(true);
                throw;
            }
            // %1 stands on both sides, so each basket column lands in the same hold column; %2
            // puts the new number in front of every line.
            c->exec(SqlFormat(" INSERT INTO pending_dtl (pendingke, %1)  SELECT %2, %1 FROM %3",
                              {kKolomBaris, SqlInt(nomor), keranjang()}));
            c->exec(SqlFormat(" INSERT INTO pending_reward (pendingke, %1)  SELECT %2, %1 FROM %3",
                              {kKolomReward, SqlInt(nomor), reward()}));
            // Emptied only after both copies, so a failure before this point rolls back with the
            // basket still full.
            KosongkanKeranjangPOS(c);
        },
        c);
    return nomor;
}

QVariant AmbilPending(int pendingke, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    QVariant pelanggan;
    RunTransaction(
        [&] {
            // FOR UPDATE locks the header, so a second register taking the same hold waits and
            // then finds it gone.
            QSqlQuery q = c->query(SqlFormat("SELECT idpelanggan FROM pending WHERE pendingke=%1 FOR UPDATE",
                                             {SqlInt(pendingke)}));
            const bool ada = q.next();
            pelanggan = ada ? q.value(0) : QVariant();
            // A header without lines is refused like a missing one.
            if (!ada || angka(c, SqlFormat("SELECT COUNT(*) FROM pending_dtl WHERE pendingke=%1", {SqlInt(pendingke)})) == 0)
                throw EArError(PesanPendingKosong);
            // Emptied first, so the hold replaces what the basket held instead of joining it.
            KosongkanKeranjangPOS(c);
            c->exec(SqlFormat(" INSERT INTO %1 (%2)  SELECT %2 FROM pending_dtl WHERE pendingke=%3",
                              {keranjang(), kKolomBaris, SqlInt(pendingke)}));
            c->exec(SqlFormat(" INSERT INTO %1 (%2)  SELECT %2 FROM pending_reward WHERE pendingke=%3",
                              {reward(), kKolomReward, SqlInt(pendingke)}));
            c->exec(SqlFormat(" DELETE FROM pending_reward WHERE pendingke=%1", {SqlInt(pendingke)}));
            c->exec(SqlFormat(" DELETE FROM pending_dtl WHERE pendingke=%1", {SqlInt(pendingke)}));
            c->exec(SqlFormat(" DELETE FROM pending WHERE pendingke=%1", {SqlInt(pendingke)}));
        },
        c);
    return pelanggan;
}

void HapusSemuaPending(int iduser, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    RunTransaction(
        [&] {
            // The user's hold numbers as a subquery; the child deletes run while the headers still
            // exist, since deleting pending first would leave this subquery empty.
            const TSqlText milik = SqlFormat("(SELECT pendingke FROM pending WHERE iduser=%1)", {SqlInt(iduser)});
            c->exec(TSqlText(" DELETE FROM `pending_reward` WHERE pendingke IN ") + milik);
            c->exec(TSqlText(" DELETE FROM `pending_dtl` WHERE pendingke IN ") + milik);
            c->exec(SqlFormat(" DELETE FROM `pending` WHERE iduser=%1", {SqlInt(iduser)}));
        },
        c);
}

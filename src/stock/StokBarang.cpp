#include "StokBarang.h"

#include "ArSqlText.h"

#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBError.h"
#include "ArFunctions.h"

#include <QSqlQuery>

#include <algorithm>

namespace {

void applyStokAkhir(const TDokumenStok &dokumen, int sign, TArConnection *c)
{
    // One statement per document: each row of it adds to its own item and
    // warehouse, lines of the same item included.
    QList<TSqlText> rows;
    auto add = [&](const QString &kode, int gudang, const TDecimal &qty) {
        if (!qty.isZero())
            rows.append(SqlFormat("(%1,%2,%3)", {SqlStr(kode), SqlInt(gudang), SqlDec(qty)}));
    };
    for (const TBarisStok &b : dokumen.baris) {
        if (!b.berstok)
            continue;
        const TDecimal change = b.perubahanStok(dokumen.jenis);
        add(b.kodebarang, b.idgudang, sign < 0 ? -change : change);
        if (dokumen.jenis == dsMutasi)
            add(b.kodebarang, b.idgudangTujuan, sign < 0 ? change : -change);
    }
    if (rows.isEmpty())
        return;
    c->exec("INSERT INTO `stokakhir` (`kodebarang`,`idgudang`,`stok`) VALUES " + SqlJoin(rows, ",")
            + " ON DUPLICATE KEY UPDATE stok=stok+VALUES(stok)");
}

} // namespace

void UbahStokAkhir(const QString &kodebarang, int idgudang, const TDecimal &qty, TArConnection *connection)
{
    RequireConnection(connection)->exec(
        SqlFormat("INSERT INTO `stokakhir` (`kodebarang`,`idgudang`,`stok`) VALUES (%1,%2,%3)"
                       " ON DUPLICATE KEY UPDATE stok=stok+VALUES(stok)", {SqlStr(kodebarang), SqlInt(idgudang), SqlDec(qty)}));
}

void PostStokAkhir(const TDokumenStok &dokumen, TArConnection *connection)
{
    applyStokAkhir(dokumen, 1, RequireConnection(connection));
}

void UnpostStokAkhir(const TDokumenStok &dokumen, TArConnection *connection)
{
    applyStokAkhir(dokumen, -1, RequireConnection(connection));
}

void HapusKartuStok(const QString &kodetransaksi, int jenis, TArConnection *connection)
{
    TSqlText sql = "DELETE FROM `kartu_stok` WHERE `kodetransaksi`=" + SqlStr(kodetransaksi);
    if (jenis != 0)
        sql += " AND `jenistransaksi`=" + SqlInt(jenis);
    RequireConnection(connection)->exec(sql);
}

bool IsLockConflict(const EDatabaseError &error)
{
    return error.code() == 1205 || error.code() == 1213;
}

void RethrowLockConflict(const EDatabaseError &error)
{
    throw EDatabaseError(error.code(),
                         QStringLiteral("Barang sedang diproses di komputer lain. Penyimpanan dibatalkan, "
                                        "silakan ulangi."),
                         error.sql(), error.connection());
}

void KunciBarang(const QStringList &kodebarang, TArConnection *connection)
{
    QStringList codes = kodebarang;
    codes.removeAll(QString());
    if (codes.isEmpty())
        return;
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    QList<TSqlText> quoted;
    quoted.reserve(codes.size());
    for (const QString &code : codes)
        quoted.append(SqlStr(code));
    // One statement over the primary key: the server takes the row locks in
    // key order, so two saves never hold each other's items.
    const TSqlText sql = SqlFormat("SELECT kodebarang FROM barang WHERE kodebarang IN (%1) "
                                   "ORDER BY kodebarang FOR UPDATE", {SqlJoin(quoted, ",")});
    TArConnection *c = RequireConnection(connection);
    try {
        QSqlQuery q = c->query(sql);
        while (q.next()) {
        }
    } catch (const EDatabaseError &e) {
        if (IsLockConflict(e))
            RethrowLockConflict(e);
        throw;
    }
}

void KunciBarang(const TDokumenStok &dokumen, TArConnection *connection)
{
    QStringList codes;
    codes.reserve(dokumen.baris.size());
    for (const TBarisStok &b : dokumen.baris)
        codes.append(b.kodebarang);
    KunciBarang(codes, connection);
}

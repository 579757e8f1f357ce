#include "StokBarang.h"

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
    QStringList rows;
    auto add = [&](const QString &kode, int gudang, const TDecimal &qty) {
        if (!qty.isZero())
            rows.append(QStringLiteral("(%1,%2,%3)").arg(QuoteSQL(kode), QString::number(gudang), qty.toSql()));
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
    c->exec(QStringLiteral("INSERT INTO `stokakhir` (`kodebarang`,`idgudang`,`stok`) VALUES ")
            + rows.join(u',') + QStringLiteral(" ON DUPLICATE KEY UPDATE stok=stok+VALUES(stok)"));
}

} // namespace

void UbahStokAkhir(const QString &kodebarang, int idgudang, const TDecimal &qty, TArConnection *connection)
{
    KoneksiStok(connection)->exec(
        QStringLiteral("INSERT INTO `stokakhir` (`kodebarang`,`idgudang`,`stok`) VALUES (%1,%2,%3)"
                       " ON DUPLICATE KEY UPDATE stok=stok+VALUES(stok)")
            .arg(QuoteSQL(kodebarang), QString::number(idgudang), qty.toSql()));
}

void PostStokAkhir(const TDokumenStok &dokumen, TArConnection *connection)
{
    applyStokAkhir(dokumen, 1, KoneksiStok(connection));
}

void UnpostStokAkhir(const TDokumenStok &dokumen, TArConnection *connection)
{
    applyStokAkhir(dokumen, -1, KoneksiStok(connection));
}

void HapusKartuStok(const QString &kodetransaksi, int jenis, TArConnection *connection)
{
    QString sql = QStringLiteral("DELETE FROM `kartu_stok` WHERE `kodetransaksi`=%1").arg(QuoteSQL(kodetransaksi));
    if (jenis != 0)
        sql += QStringLiteral(" AND `jenistransaksi`=%1").arg(jenis);
    KoneksiStok(connection)->exec(sql);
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
    QStringList quoted;
    quoted.reserve(codes.size());
    for (const QString &code : codes)
        quoted.append(QuoteSQL(code));
    // One statement over the primary key: the server takes the row locks in
    // key order, so two saves never hold each other's items.
    const QString sql = QStringLiteral("SELECT kodebarang FROM barang WHERE kodebarang IN (%1) "
                                       "ORDER BY kodebarang FOR UPDATE").arg(quoted.join(u','));
    TArConnection *c = KoneksiStok(connection);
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

/*
 * Runs a fixed series of SQL checks on one connection, each selecting exactly the rows that break
 * one stock rule, and turns every such row into a line of text through collect. The checks run one
 * after another and all append to the same list, so a refused query adds its own line and does not
 * stop the later checks. An empty result means every check ran and found nothing. The check of
 * kept card balances runs only when the current database has the table kartu_stok_saldo.
 */
#include "StockInvariants.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

namespace {

// Runs a query whose rows are faults; each row becomes "<what>: col=value ...".
void collect(const QSqlDatabase &db, const QString &what, const QString &sql, QStringList *faults)
{
    // Rows are read once from first to last, so no backward scrolling is needed.
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // A refused check becomes a fault of its own, so a broken query can never pass as a clean
    // result.
    if (!q.exec(sql)) {
        faults->append(QStringLiteral("%1: query failed: %2").arg(what, q.lastError().text()));
        return;
    }
    while (q.next()) {
        QStringList fields;
        const QSqlRecord record = q.record();
        // Each column appears under its alias from the select list, and NULL is written as NULL so
        // it cannot be confused with empty text; a row B1, 2, 5, 3 of the first check becomes
        // "stokakhir differs from the layers less the shortfalls: kodebarang=B1 idgudang=2 stok=5
        // model=3".
        for (int i = 0; i < record.count(); ++i)
            fields.append(record.fieldName(i) + u'=' + (q.isNull(i) ? QStringLiteral("NULL") : q.value(i).toString()));
        faults->append(what + QStringLiteral(": ") + fields.join(u' '));
    }
}

} // namespace

QStringList CheckStockInvariants(const QSqlDatabase &db)
{
    QStringList faults;
    // The union of the three tables gives every item and warehouse pair seen anywhere, so a pair
    // with layers but no stokakhir row still shows, with stok 0. Open layers (habis=0) give their
    // remaining quantity and open shortfalls (disesuaikan=0) their unsettled part: layers with 10
    // and 4 left and a shortfall of 5 with 2 settled give model 14-3=11.
    collect(db, QStringLiteral("stokakhir differs from the layers less the shortfalls"), QStringLiteral(
        "SELECT k.kodebarang, k.idgudang, IFNULL(sa.stok,0) stok, IFNULL(l.sisa,0)-IFNULL(m.terbuka,0) model "
        "FROM (SELECT kodebarang, idgudang FROM stokakhir UNION SELECT kodebarang, idgudang FROM barang_hpp "
        "      UNION SELECT kodebarang, idgudang FROM barang_hpp_minus) k "
        "JOIN barang b ON b.kodebarang=k.kodebarang AND b.grup='Barang' "
        "LEFT JOIN stokakhir sa ON sa.kodebarang=k.kodebarang AND sa.idgudang=k.idgudang "
        "LEFT JOIN (SELECT kodebarang, idgudang, SUM(qtybrg-qtypakai-qtypakaidulu) sisa FROM barang_hpp "
        "           WHERE habis=0 GROUP BY kodebarang, idgudang) l "
        "  ON l.kodebarang=k.kodebarang AND l.idgudang=k.idgudang "
        "LEFT JOIN (SELECT kodebarang, idgudang, SUM(qtypakai-qtydisesuaikan) terbuka FROM barang_hpp_minus "
        "           WHERE disesuaikan=0 GROUP BY kodebarang, idgudang) m "
        "  ON m.kodebarang=k.kodebarang AND m.idgudang=k.idgudang "
        "WHERE IFNULL(sa.stok,0) <> IFNULL(l.sisa,0)-IFNULL(m.terbuka,0) ORDER BY k.kodebarang, k.idgudang"),
            &faults);
    // Pairs found only on the stock card are included, with stok 0 when stokakhir has no row for
    // them.
    collect(db, QStringLiteral("stokakhir differs from the stock card"), QStringLiteral(
        "SELECT k.kodebarang, k.idgudang, IFNULL(sa.stok,0) stok, IFNULL(c.saldo,0) kartu "
        "FROM (SELECT kodebarang, idgudang FROM stokakhir UNION SELECT kodebarang, idgudang FROM kartu_stok) k "
        "JOIN barang b ON b.kodebarang=k.kodebarang AND b.grup='Barang' "
        "LEFT JOIN stokakhir sa ON sa.kodebarang=k.kodebarang AND sa.idgudang=k.idgudang "
        "LEFT JOIN (SELECT kodebarang, idgudang, SUM(stok_in-stok_out) saldo FROM kartu_stok "
        // The exchanges' rows (kinds 7 to 10) stay off the stock on hand.
        "           WHERE jenistransaksi NOT BETWEEN 7 AND 10 "
        "           GROUP BY kodebarang, idgudang) c ON c.kodebarang=k.kodebarang AND c.idgudang=k.idgudang "
        "WHERE IFNULL(sa.stok,0) <> IFNULL(c.saldo,0) ORDER BY k.kodebarang, k.idgudang"), &faults);
    collect(db, QStringLiteral("layer with a negative quantity"), QStringLiteral(
        "SELECT notrans, kodebarang, idgudang, qtybrg, qtypakai, qtypakaidulu FROM barang_hpp "
        "WHERE qtybrg-qtypakai-qtypakaidulu<0 OR qtypakai<0 OR qtypakaidulu<0 "
        "ORDER BY kodebarang, idgudang, notrans"), &faults);
    // Each comparison sets two truth values against each other, so a row is listed when habis
    // disagrees with a zero remainder or with a set tglhabis; habis=1 with 2 left, or habis=0 with
    // a date, is a fault.
    collect(db, QStringLiteral("layer closed wrongly"), QStringLiteral(
        "SELECT notrans, kodebarang, idgudang, qtybrg-qtypakai-qtypakaidulu sisa, habis, tglhabis FROM barang_hpp "
        "WHERE (habis<>0) <> (qtybrg-qtypakai-qtypakaidulu=0) OR (habis<>0) <> (tglhabis IS NOT NULL) "
        "ORDER BY kodebarang, idgudang, notrans"), &faults);
    collect(db, QStringLiteral("shortfall settled wrongly"), QStringLiteral(
        "SELECT notrans, kodebarang, idgudang, qtypakai, qtydisesuaikan, disesuaikan, tgldisesuaikan "
        "FROM barang_hpp_minus WHERE qtydisesuaikan<0 OR qtydisesuaikan>qtypakai "
        "OR (disesuaikan<>0) <> (qtypakai=qtydisesuaikan) OR (disesuaikan<>0) <> (tgldisesuaikan IS NOT NULL) "
        "ORDER BY kodebarang, idgudang, notrans"), &faults);
    // Unlike the first two checks, this one and the next cover every item whatever its grup, and
    // every layer and shortfall whether open or closed.
    collect(db, QStringLiteral("layers and shortfalls disagree on what was settled"), QStringLiteral(
        "SELECT k.kodebarang, k.idgudang, IFNULL(l.dulu,0) layers, IFNULL(m.sesuai,0) shortfalls "
        "FROM (SELECT kodebarang, idgudang FROM barang_hpp UNION SELECT kodebarang, idgudang FROM barang_hpp_minus) k "
        "LEFT JOIN (SELECT kodebarang, idgudang, SUM(qtypakaidulu) dulu FROM barang_hpp GROUP BY kodebarang, idgudang) l "
        "  ON l.kodebarang=k.kodebarang AND l.idgudang=k.idgudang "
        "LEFT JOIN (SELECT kodebarang, idgudang, SUM(qtydisesuaikan) sesuai FROM barang_hpp_minus "
        "           GROUP BY kodebarang, idgudang) m ON m.kodebarang=k.kodebarang AND m.idgudang=k.idgudang "
        "WHERE IFNULL(l.dulu,0) <> IFNULL(m.sesuai,0) ORDER BY k.kodebarang, k.idgudang"), &faults);
    collect(db, QStringLiteral("layers and slices disagree on what was taken"), QStringLiteral(
        "SELECT k.kodebarang, k.idgudang, IFNULL(l.pakai,0) layers, IFNULL(s.pakai,0) slices "
        "FROM (SELECT kodebarang, idgudang FROM barang_hpp UNION SELECT kodebarang, idgudang FROM barang_hpp_pakai) k "
        "LEFT JOIN (SELECT kodebarang, idgudang, SUM(qtypakai) pakai FROM barang_hpp GROUP BY kodebarang, idgudang) l "
        "  ON l.kodebarang=k.kodebarang AND l.idgudang=k.idgudang "
        "LEFT JOIN (SELECT kodebarang, idgudang, SUM(qtypakai) pakai FROM barang_hpp_pakai "
        "           GROUP BY kodebarang, idgudang) s ON s.kodebarang=k.kodebarang AND s.idgudang=k.idgudang "
        "WHERE IFNULL(l.pakai,0) <> IFNULL(s.pakai,0) ORDER BY k.kodebarang, k.idgudang"), &faults);
    // Databases made before the kept balances have none to check.
    QSqlQuery kept(db);
    // A query that fails or finds no such table skips the last check without adding a fault.
    if (kept.exec(QStringLiteral("SELECT 1 FROM information_schema.TABLES WHERE TABLE_SCHEMA=DATABASE() "
                                 "AND TABLE_NAME='kartu_stok_saldo'")) && kept.next()) {
        // For each kept balance the card rows of its item and warehouse up to its nourut are
        // summed, all kinds included; baris is the highest such nourut, so a balance kept at a row
        // that does not exist is a fault even when the sum matches, and with no card rows both are
        // 0.
        collect(db, QStringLiteral("kept card balance differs from the card up to its row"), QStringLiteral(
            "SELECT s.kodebarang, s.idgudang, s.nourut, s.saldo, IFNULL(SUM(k.stok_in-k.stok_out),0) kartu, "
            "IFNULL(MAX(k.nourut),0) baris "
            "FROM kartu_stok_saldo s LEFT JOIN kartu_stok k ON k.kodebarang=s.kodebarang AND k.idgudang=s.idgudang "
            "AND k.nourut<=s.nourut GROUP BY s.kodebarang, s.idgudang, s.nourut, s.saldo "
            "HAVING s.saldo <> kartu OR baris <> s.nourut ORDER BY s.kodebarang, s.idgudang"), &faults);
    }
    return faults;
}

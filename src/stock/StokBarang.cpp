#include "StokBarang.h"

#include "ArSqlText.h"

#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBError.h"
#include "ArFunctions.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <stdexcept>

TAdaDiFile AdaDiFile(const QStringList &kodebarang, const QList<int> &idgudang, TArConnection *connection)
{
    QList<TSqlText> kode;
    for (const QString &k : kodebarang) {
        if (!k.trimmed().isEmpty())
            kode.append(SqlStr(k));
    }
    QList<TSqlText> gudang;
    for (int g : idgudang) {
        if (g > 0)
            gudang.append(SqlInt(g));
    }
    TAdaDiFile ada;
    QList<TSqlText> bagian;
    if (!kode.isEmpty())
        bagian.append(SqlFormat("SELECT 'b', kodebarang FROM barang WHERE kodebarang IN (%1)", {SqlJoin(kode, ",")}));
    if (!gudang.isEmpty())
        bagian.append(SqlFormat("SELECT 'g', idgudang FROM gudang WHERE idgudang IN (%1)", {SqlJoin(gudang, ",")}));
    if (bagian.isEmpty())
        return ada;
    QSqlQuery q = RequireConnection(connection)->query(SqlJoin(bagian, " UNION ALL "));
    while (q.next()) {
        if (q.value(0).toString() == QLatin1String("b"))
            ada.barang.insert(KodeBanding(q.value(1).toString()));
        else
            ada.gudang.insert(q.value(1).toInt());
    }
    return ada;
}

QString KodeBanding(const QString &kode)
{
    qsizetype end = kode.size();
    while (end > 0 && kode[end - 1] == u' ')
        --end;
    // Codes are nearly always ASCII: folded without the Unicode tables, and
    // not copied when there is nothing to fold.
    bool upper = false;
    for (qsizetype i = 0; i < end; ++i) {
        const char16_t c = kode[i].unicode();
        if (c >= 0x80)
            return kode.left(end).toCaseFolded();
        upper = upper || (c >= u'A' && c <= u'Z');
    }
    if (!upper)
        return end == kode.size() ? kode : kode.left(end);
    QString folded(end, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(folded.data());
    for (qsizetype i = 0; i < end; ++i) {
        const char16_t c = kode[i].unicode();
        out[i] = c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
    }
    return folded;
}

namespace {

using TBarisStokAkhir = std::pair<QString, int>; // item, warehouse

QString kunciBarang(const QString &kode)
{
    return QStringLiteral("barang:") + KodeBanding(kode);
}

QString kunciStok(const QString &kode, int gudang)
{
    return QStringLiteral("stokakhir:") + KodeBanding(kode) + u'\x1f' + QString::number(gudang);
}

template<class F>
auto lockStatement(F &&statement)
{
    try {
        return statement();
    } catch (const EDatabaseError &e) {
        if (e.isLockConflict())
            RethrowLockConflict(e);
        throw;
    }
}

// Item, warehouse and quantity in the one order every lock is taken in.
struct TPerubahan
{
    QString kode;
    int gudang = 0;
    TDecimal qty;
};

// One row per item and warehouse, summed, in key order. Each code is
// folded once.
QList<TPerubahan> satukan(const QList<TPerubahan> &rows)
{
    struct TKunci
    {
        QString kode;   // folded
        int gudang = 0;
        qsizetype baris = 0;   // in `out`
    };
    QList<TPerubahan> out;
    QList<TKunci> kunci;
    QHash<std::pair<QString, int>, qsizetype> index;
    for (const TPerubahan &r : rows) {
        const QString kode = KodeBanding(r.kode);
        const std::pair<QString, int> key{kode, r.gudang};
        const auto it = index.constFind(key);
        if (it == index.cend()) {
            index.insert(key, out.size());
            kunci.append({kode, r.gudang, out.size()});
            out.append(r);
        } else {
            out[*it].qty += r.qty;
        }
    }
    std::sort(kunci.begin(), kunci.end(), [](const TKunci &a, const TKunci &b) {
        const int order = a.kode.compare(b.kode);
        return order != 0 ? order < 0 : a.gudang < b.gudang;
    });
    QList<TPerubahan> urut;
    urut.reserve(out.size());
    for (const TKunci &k : std::as_const(kunci))
        urut.append(out.at(k.baris));
    return urut;
}

// The statement that adds each row's quantity to its stock row, in key
// order; with lock, also the rows whose quantity is 0, so that all are
// locked. Empty when there is nothing to write.
TSqlText stokAkhirSQL(const QList<TPerubahan> &rows, bool lock)
{
    QList<TSqlText> values;
    for (const TPerubahan &r : rows) {
        if (lock || !r.qty.isZero())
            values.append(SqlFormat("(%1,%2,%3)", {SqlStr(r.kode), SqlInt(r.gudang), SqlDec(r.qty)}));
    }
    if (values.isEmpty())
        return {};
    return "INSERT INTO `stokakhir` (`kodebarang`,`idgudang`,`stok`) VALUES " + SqlJoin(values, ",")
           + " ON DUPLICATE KEY UPDATE stok=stok+VALUES(stok)";
}

// stokAkhirSQL locking every row, returning `kolom` over each.
TSqlText stokAkhirBacaSQL(const QList<TPerubahan> &rows, const TSqlText &kolom)
{
    const TSqlText insert = stokAkhirSQL(rows, true);
    return insert.isEmpty() ? insert : insert + " RETURNING " + kolom;
}

void catatKunciStok(const QList<TPerubahan> &rows, TArConnection *c)
{
    for (const TPerubahan &r : rows)
        c->noteLock(kunciStok(r.kode, r.gudang));
}

void tulisStokAkhir(const QList<TPerubahan> &rows, bool lock, TArConnection *c)
{
    const TSqlText sql = stokAkhirSQL(rows, lock);
    if (sql.isEmpty())
        return;
    lockStatement([&] { return c->exec(sql); });
    if (lock)
        catatKunciStok(rows, c);
}

bool semuaTerkunci(const QList<TPerubahan> &rows, TArConnection *c)
{
    return std::all_of(rows.cbegin(), rows.cend(),
                       [c](const TPerubahan &r) { return c->holdsLock(kunciStok(r.kode, r.gudang)); });
}

QString kunciBarangBersama(const QString &kode)
{
    return QStringLiteral("barang~:") + KodeBanding(kode);
}

// The barang rows of the items not yet held, in key order: for update
// (`bersama` false), or shared, which the lines' foreign keys would take
// later. The statement and the codes it locks, to be noted once it ran;
// empty when every row is held.
TSqlText kunciBarisBarangSQL(const QStringList &kodebarang, bool bersama, TArConnection *c, QStringList &codes)
{
    codes.clear();
    QSet<QString> seen;
    for (const QString &code : kodebarang) {
        if (code.isEmpty() || c->holdsLock(kunciBarang(code)) || (bersama && c->holdsLock(kunciBarangBersama(code)))
            || seen.contains(KodeBanding(code)))
            continue;
        seen.insert(KodeBanding(code));
        codes.append(code);
    }
    if (codes.isEmpty())
        return {};
    std::sort(codes.begin(), codes.end(),
              [](const QString &a, const QString &b) { return KodeBanding(a) < KodeBanding(b); });
    QList<TSqlText> quoted;
    for (const QString &code : std::as_const(codes))
        quoted.append(SqlStr(code));
    return SqlFormat("SELECT kodebarang, hargapokok FROM barang WHERE kodebarang IN (%1) ORDER BY kodebarang %2",
                     {SqlJoin(quoted, ","), bersama ? TSqlText("LOCK IN SHARE MODE") : TSqlText("FOR UPDATE")});
}

void catatKunciBarang(const QStringList &codes, bool bersama, TArConnection *c)
{
    for (const QString &code : codes)
        c->noteLock(bersama ? kunciBarangBersama(code) : kunciBarang(code));
}

void kunciBarisBarang(const QStringList &kodebarang, bool bersama, TArConnection *c)
{
    QStringList codes;
    const TSqlText sql = kunciBarisBarangSQL(kodebarang, bersama, c, codes);
    if (sql.isEmpty())
        return;
    lockStatement([&] {
        QSqlQuery q = c->query(sql);
        while (q.next()) {
        }
        return 0;
    });
    catatKunciBarang(codes, bersama, c);
}

QStringList kodeDokumen(const TDokumenStok &dokumen)
{
    QStringList codes;
    for (const TBarisStok &b : dokumen.baris)
        codes.append(b.kodebarang);
    return codes;
}

// The stock rows a document touches, each with its change when the document
// is posted (sign 1) or unposted (-1).
// Each line's change of its stock rows, as the lines are.
void tambahPerubahan(const TDokumenStok &dokumen, int sign, QList<TPerubahan> &rows)
{
    for (const TBarisStok &b : dokumen.baris) {
        if (b.kodebarang.isEmpty())
            continue;
        const TDecimal change = b.berstok ? b.perubahanStok(dokumen.jenis) : TDecimal();
        rows.append({b.kodebarang, b.idgudang, sign < 0 ? -change : change});
        if (dokumen.jenis == dsMutasi)
            rows.append({b.kodebarang, b.idgudangTujuan, sign < 0 ? change : -change});
    }
}

QList<TPerubahan> perubahanDokumen(const TDokumenStok &dokumen, int sign)
{
    QList<TPerubahan> rows;
    tambahPerubahan(dokumen, sign, rows);
    return satukan(rows);
}

// The items first, then their stock rows: every stock document takes its
// locks in that order. A document that writes barang holds its rows for
// update; any other holds them shared, as its lines' foreign keys would.
void kunciBarangDokumen(const TDokumenStok &dokumen, TArConnection *c)
{
    kunciBarisBarang(kodeDokumen(dokumen), !UbahBarang(dokumen.jenis), c);
}

void applyStokAkhir(const TDokumenStok &dokumen, int sign, TArConnection *c)
{
    // An unposting that writes no barang inserts no row that refers to an
    // item: its stock rows are all it locks.
    if (sign > 0 || UbahBarang(dokumen.jenis))
        kunciBarangDokumen(dokumen, c);
    const QList<TPerubahan> rows = perubahanDokumen(dokumen, sign);
    tulisStokAkhir(rows, !semuaTerkunci(rows, c), c);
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

QSqlQuery PostStokAkhirBaca(const TDokumenStok &dokumen, const TSqlText &kolom, TArConnection *connection,
                            const QList<TSqlText> &sesudah, QString *teks, QHash<QString, QVariant> *hargapokok)
{
    TArConnection *c = RequireConnection(connection);
    const QList<TPerubahan> rows = perubahanDokumen(dokumen, 1);
    const TSqlText sql = stokAkhirBacaSQL(rows, kolom);
    if (sql.isEmpty()) {
        kunciBarangDokumen(dokumen, c);
        return QSqlQuery();
    }
    // The items' rows, the stock rows and what is read after them in one
    // statement.
    QStringList items;
    const bool bersama = !UbahBarang(dokumen.jenis) || dokumen.barangBersama;
    const TSqlText kunci = kunciBarisBarangSQL(kodeDokumen(dokumen), bersama, c, items);
    const QString text = SqlSatuPerintah(QList<TSqlText>{kunci, sql} + sesudah).text();
    if (teks)
        *teks = text;
    QSqlQuery q = lockStatement([&] {
        QSqlQuery r = c->query(text);
        if (!kunci.isEmpty()) {
            while (r.next()) {
                if (hargapokok)
                    hargapokok->insert(KodeBanding(r.value(0).toString()), r.value(1));
            }
            c->nextResult(r, text);
        }
        return r;
    });
    catatKunciBarang(items, bersama, c);
    catatKunciStok(rows, c);
    return q;
}

TSqlText PostStokAkhirBacaSQL(const TDokumenStok &dokumen, const TSqlText &kolom)
{
    if (UbahBarang(dokumen.jenis))
        throw std::logic_error("stock rows of a kind that locks its items first");
    return stokAkhirBacaSQL(perubahanDokumen(dokumen, 1), kolom);
}

TSqlText KunciBarangSQL(const TDokumenStok &dokumen, QStringList &items, TArConnection *connection)
{
    return kunciBarisBarangSQL(kodeDokumen(dokumen), !UbahBarang(dokumen.jenis), RequireConnection(connection), items);
}

void CatatKunciBarang(const TDokumenStok &dokumen, const QStringList &items, TArConnection *connection)
{
    catatKunciBarang(items, !UbahBarang(dokumen.jenis), RequireConnection(connection));
}

QList<std::pair<QString, int>> KunciStokDokumen(const TDokumenStok &dokumen)
{
    QList<std::pair<QString, int>> keys;
    for (const TPerubahan &r : perubahanDokumen(dokumen, 1))
        keys.append({r.kode, r.gudang});
    return keys;
}

void CatatPostStokAkhir(const TDokumenStok &dokumen, TArConnection *connection)
{
    catatKunciStok(perubahanDokumen(dokumen, 1), RequireConnection(connection));
}

void KoreksiStokAkhir(const TDokumenStok &dikira, const TDokumenStok &dokumen, TArConnection *connection)
{
    QList<TPerubahan> rows;
    tambahPerubahan(dokumen, 1, rows);
    tambahPerubahan(dikira, -1, rows);
    const TSqlText sql = stokAkhirSQL(satukan(rows), false);
    if (!sql.isEmpty())
        RequireConnection(connection)->execLater(sql);
}

bool TanpaSaldoKartu(const EDatabaseError &error)
{
    return error.code() == 1146 && error.message().contains(QStringLiteral("kartu_stok_saldo"), Qt::CaseInsensitive);
}

TSqlText KunciBarangGudangIn(const QList<std::pair<QString, int>> &keys, const TSqlText &prefix)
{
    QList<QList<TSqlText>> rows;
    for (const auto &[kode, gudang] : keys)
        rows.append({SqlStr(kode), SqlInt(gudang)});
    return SqlKunciIn({prefix + "kodebarang", prefix + "idgudang"}, rows);
}

void HapusKartuStok(const QString &kodetransaksi, int jenis, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    // The document's rows; compared null-safe, so that NOT of it holds for
    // every other row.
    auto baris = [&](const TSqlText &t, const TSqlText &sama) {
        TSqlText where = SqlFormat("%1.`kodetransaksi`%2%3", {t, sama, SqlStr(kodetransaksi)});
        if (jenis != 0)
            where += SqlFormat(" AND %1.`jenistransaksi`%2%3", {t, sama, SqlInt(jenis)});
        return "(" + where + ")";
    };
    // The kept balances that count the rows lose them and stay on the last
    // row left at or before theirs, so the next save still reads only the
    // rows after them. Both new values come from the old row (a derived
    // table), whatever order the server assigns them in.
    try {
        c->exec(SqlFormat(
            "UPDATE `kartu_stok_saldo` s JOIN (SELECT t.kodebarang, t.idgudang, "
            "t.saldo-(SELECT COALESCE(SUM(k.stok_in-k.stok_out),0) FROM `kartu_stok` k "
            "WHERE k.kodebarang=t.kodebarang AND k.idgudang=t.idgudang AND k.nourut<=t.nourut AND %1) saldo, "
            "COALESCE((SELECT x.nourut FROM `kartu_stok` x WHERE x.kodebarang=t.kodebarang AND x.idgudang=t.idgudang "
            "AND x.nourut<=t.nourut AND NOT %2 ORDER BY x.nourut DESC LIMIT 1),0) nourut "
            "FROM `kartu_stok_saldo` t WHERE (t.kodebarang, t.idgudang) IN "
            "(SELECT k.kodebarang, k.idgudang FROM `kartu_stok` k WHERE %1) GROUP BY t.kodebarang, t.idgudang) d "
            "ON d.kodebarang=s.kodebarang AND d.idgudang=s.idgudang SET s.saldo=d.saldo, s.nourut=d.nourut",
            {baris("k", "="), baris("x", "<=>")}));
    } catch (const EDatabaseError &e) {
        if (!TanpaSaldoKartu(e))
            throw;
    }
    c->exec("DELETE k FROM `kartu_stok` k WHERE " + baris("k", "="));
}

void PerbaruiSaldoKartuStok(const QList<std::pair<QString, int>> &rows, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    QList<TPerubahan> keys;
    for (const auto &[kode, gudang] : rows) {
        if (!kode.isEmpty())
            keys.append({kode, gudang, TDecimal()});
    }
    keys = satukan(keys);
    if (keys.isEmpty())
        return;
    QList<std::pair<QString, int>> where;
    for (const TPerubahan &k : keys)
        where.append({k.kode, k.gudang});
    struct TSaldo
    {
        int nourut = 0;
        TDecimal saldo;
    };
    QHash<QString, TSaldo> kept;
    QSqlQuery q;
    try {
        q = c->query("SELECT kodebarang, idgudang, nourut, saldo FROM `kartu_stok_saldo` WHERE "
                     + KunciBarangGudangIn(where));
    } catch (const EDatabaseError &e) {
        if (TanpaSaldoKartu(e))
            return;
        throw;
    }
    while (q.next())
        kept.insert(kunciStok(q.value(0).toString(), q.value(1).toInt()),
                    {q.value(2).toInt(), TDecimal::fromVariant(q.value(3))});
    // Each key's rows after its balance as a range of the card's key, so
    // that the server reads those rows only.
    QList<TSqlText> tails;
    for (const TPerubahan &k : keys) {
        const TSaldo s = kept.value(kunciStok(k.kode, k.gudang));
        tails.append(SqlFormat("(SELECT kodebarang, idgudang, MAX(nourut) n, %1+COALESCE(SUM(stok_in-stok_out),0) s "
                               "FROM `kartu_stok` WHERE kodebarang=%2 AND idgudang=%3 AND nourut>%4 "
                               "GROUP BY kodebarang, idgudang)",
                               {SqlDec(s.saldo), SqlStr(k.kode), SqlInt(k.gudang), SqlInt(s.nourut)}));
    }
    c->exec("INSERT INTO `kartu_stok_saldo` (kodebarang, idgudang, nourut, saldo) SELECT * FROM ("
            + SqlJoin(tails, " UNION ALL ") + ") t ON DUPLICATE KEY UPDATE nourut=VALUES(nourut), saldo=VALUES(saldo)");
}

void RethrowLockConflict(const EDatabaseError &error)
{
    throw EDatabaseError(error.code(),
                         QStringLiteral("Barang sedang diproses di komputer lain. Penyimpanan dibatalkan, "
                                        "silakan ulangi."),
                         error.sql(), error.connection());
}

bool UbahBarang(NDokumenStok jenis)
{
    return jenis == dsPembelian || jenis == dsPenyesuaian;
}

bool KunciStokAkhir(const QList<std::pair<QString, int>> &rows, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    QList<TPerubahan> open;
    QStringList items;
    for (const auto &[kode, gudang] : rows) {
        if (!kode.isEmpty() && !c->holdsLock(kunciStok(kode, gudang))) {
            open.append({kode, gudang, TDecimal()});
            items.append(kode);
        }
    }
    if (open.isEmpty())
        return false;
    kunciBarisBarang(items, true, c);
    tulisStokAkhir(satukan(open), true, c);
    return true;
}

void KunciBarang(const QStringList &kodebarang, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    QList<TSqlText> quoted;
    for (const QString &code : kodebarang) {
        if (!code.isEmpty())
            quoted.append(SqlStr(code));
    }
    if (quoted.isEmpty())
        return;
    kunciBarisBarang(kodebarang, true, c);
    // One statement over the primary key: the server takes the row locks in
    // key order.
    lockStatement([&] {
        QSqlQuery q = c->query(SqlFormat("SELECT kodebarang, idgudang FROM stokakhir WHERE kodebarang IN (%1) "
                                         "ORDER BY kodebarang, idgudang FOR UPDATE", {SqlJoin(quoted, ",")}));
        while (q.next())
            c->noteLock(kunciStok(q.value(0).toString(), q.value(1).toInt()));
        return 0;
    });
}

void KunciBarang(const TDokumenStok &dokumen, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    // Any other kind's items are held shared with the stock rows not held
    // yet (KunciStokAkhir).
    if (UbahBarang(dokumen.jenis))
        kunciBarangDokumen(dokumen, c);
    QList<std::pair<QString, int>> rows;
    for (const TPerubahan &r : perubahanDokumen(dokumen, 1))
        rows.append({r.kode, r.gudang});
    KunciStokAkhir(rows, c);
}

#include "DokumenStok.h"

#include "ArSqlText.h"

#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBError.h"
#include "ArFunctions.h"
#include "ArTransaction.h"
#include "PostingStok.h"
#include "StokBarang.h"

#include <QSqlQuery>

#include <algorithm>

namespace {

// Names and expressions of the code, never data.
struct TTabelDokumen
{
    TSqlText header;
    TSqlText lines;
    TSqlText key;
    TSqlText gudang;      // warehouse of a line
    TSqlText gudangTujuan;
    TSqlText nourut;      // the line number, or 0
    TSqlText order;
};

const TTabelDokumen &tabel(NDokumenStok jenis)
{
    static const TTabelDokumen tables[] = {
        {"jual", "jualdetail", "nonota", "h.idgudang", "0", "d.nourut", "d.nourut"},
        {"beli", "belidetail", "nofaktur", "h.idgudang", "0", "d.nourut", "d.nourut, d.kodebarang"},
        {"stoktaking", "stoktaking_detail", "nostoktaking", "d.idgudang", "0", "IFNULL(d.nourut,0)",
         "d.nourut, d.kodebarang, d.idgudang"},
        {"mutasistok", "mutasistok_detail", "nomutasistok", "h.idgudang_asal", "h.idgudang_tujuan", "0",
         "d.kodebarang"},
        {"returbeli", "returbeli_detail", "noreturbeli", "h.idgudang", "0", "0", "d.kodebarang"},
        {"returjual", "returjual_detail", "noreturjual", "h.idgudangretur", "0", "0", "d.kodebarang"},
    };
    return tables[jenis];
}

TSqlText headerWhere(const TTabelDokumen &t, const QString &nomor)
{
    return SqlFormat(" WHERE `%1`=%2", {t.key, SqlStr(nomor)});
}

[[noreturn]] void tidakDitemukan(const QString &nomor)
{
    throw EArError(QStringLiteral("Dokumen ") + nomor + QStringLiteral(" tidak ditemukan"));
}

} // namespace

TDecimal TBarisStok::keluar(NDokumenStok jenis) const
{
    switch (jenis) {
    case dsPenjualan:
    case dsMutasi:
    case dsReturBeli:
        return qtyDasar;
    case dsPenyesuaian:
        return qty.isNegative() ? -qtyDasar : TDecimal();
    case dsPembelian:
    case dsReturJual:
        break;
    }
    return {};
}

TDecimal TBarisStok::perubahanStok(NDokumenStok jenis) const
{
    switch (jenis) {
    case dsPenjualan:
    case dsMutasi:
    case dsReturBeli:
        return -qtyDasar;
    case dsPembelian:
    case dsReturJual:
    case dsPenyesuaian:
        break;
    }
    return qtyDasar;
}

namespace {

// A line from the first ten columns of a line read.
TBarisStok barisStok(const QSqlQuery &q)
{
    TBarisStok b;
    b.nourut = q.value(0).toInt();
    b.kodebarang = q.value(1).toString();
    b.idgudang = q.value(2).toInt();
    b.idgudangTujuan = q.value(3).toInt();
    b.qty = TDecimal::fromVariant(q.value(4));
    b.faktor = TDecimal::fromVariant(q.value(5));
    b.faktorTeks = q.value(5).toString();
    b.qtyDasar = TDecimal::fromVariant(q.value(9));
    b.hargapokok = TDecimal::fromVariant(q.value(6));
    b.berstok = q.value(7).toInt() != 0;
    return b;
}

TDokumenStok bacaBaris(NDokumenStok jenis, const QString &nomor, TArConnection *c, const TSqlText &lain = {},
                       const std::function<void(const QSqlQuery &, int)> &bacaLain = {})
{
    const TTabelDokumen &t = tabel(jenis);
    TDokumenStok dok;
    dok.jenis = jenis;
    dok.nomor = nomor;
    const TSqlText sql = SqlFormat(
        "SELECT %1, d.kodebarang, IFNULL(%2,0), IFNULL(%3,0), IFNULL(d.qty,0), %4, IFNULL(b.hargapokok,0), "
        "IFNULL(b.grup='Barang',0), DATE(h.tanggal), "
        "CAST(IFNULL(d.qty,0) * CAST(%4 AS DECIMAL(38,8)) AS DECIMAL(19,4))%10 "
        "FROM `%5` d JOIN `%6` h ON h.`%7`=d.`%7` "
        "LEFT JOIN barang b ON b.kodebarang=d.kodebarang "
        "LEFT JOIN barang_satuan bs ON bs.kodebarang=d.kodebarang AND bs.idsatuan_konv=d.idsatuan "
        "WHERE d.`%7`=%8 ORDER BY %9", {t.nourut, t.gudang, t.gudangTujuan, FaktorSatuanSQL("d.idsatuan", "b.idsatuan", "bs"), t.lines, t.header, t.key, SqlStr(nomor), t.order, lain.isEmpty() ? lain : ", " + lain});
    QSqlQuery q = c->query(sql);
    while (q.next()) {
        dok.tanggal = q.value(8).toDate();
        dok.baris.append(barisStok(q));
        if (bacaLain)
            bacaLain(q, 10);
    }
    return dok;
}

} // namespace

TDokumenStok BacaDokumenStok(NDokumenStok jenis, const QString &nomor, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    const TTabelDokumen &t = tabel(jenis);
    QDate tanggal;
    {
        QSqlQuery q = c->query(SqlFormat("SELECT DATE(tanggal) FROM `%1` WHERE `%2`=%3", {t.header, t.key, SqlStr(nomor)}));
        if (!q.next())
            tidakDitemukan(nomor);
        tanggal = q.value(0).toDate();
    }
    TDokumenStok dok = bacaBaris(jenis, nomor, c);
    dok.tanggal = tanggal;
    return dok;
}

TDokumenStok BacaBarisDokumenStok(NDokumenStok jenis, const QString &nomor, TArConnection *connection)
{
    return bacaBaris(jenis, nomor, RequireConnection(connection));
}

TDokumenStok BacaBarisDokumenStok(NDokumenStok jenis, const QString &nomor, const TSqlText &lain,
                                  const std::function<void(const QSqlQuery &, int)> &bacaLain,
                                  TArConnection *connection)
{
    return bacaBaris(jenis, nomor, RequireConnection(connection), lain, bacaLain);
}

TDokumenStok BacaDokumenStokUntukPosting(NDokumenStok jenis, const QString &nomor, const TSqlText &lain,
                                         const std::function<void(const QSqlQuery &, int)> &bacaLain,
                                         TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    const TTabelDokumen &t = tabel(jenis);
    TDokumenStok dok;
    dok.jenis = jenis;
    dok.nomor = nomor;
    // The items' rows in a subquery, which the locking read leaves unlocked,
    // run once per line: the unit's factor, negative for an item without
    // stock (not of group "Barang", or unknown: factor 1).
    const TSqlText faktor = SqlFormat(
        "IFNULL((SELECT IF(b.grup='Barang', 1, -1) * %1 FROM barang b LEFT JOIN barang_satuan bs "
        "ON bs.kodebarang=d.kodebarang AND bs.idsatuan_konv=d.idsatuan WHERE b.kodebarang=d.kodebarang), -1)",
        {FaktorSatuanSQL("d.idsatuan", "b.idsatuan", "bs")});
    const TSqlText sql = SqlFormat(
        "SELECT %1, d.kodebarang, IFNULL(%2,0), IFNULL(%3,0), IFNULL(d.qty,0), CAST(%4 AS DECIMAL(38,8)), 0, 0, "
        "DATE(h.tanggal), NULL, h.posting <=> 1, d.`%7` IS NULL%10 "
        "FROM `%6` h LEFT JOIN `%5` d ON d.`%7`=h.`%7` "
        "WHERE h.`%7`=%8 ORDER BY %9 FOR UPDATE",
        {t.nourut, t.gudang, t.gudangTujuan, faktor, t.lines, t.header, t.key, SqlStr(nomor), t.order,
         lain.isEmpty() ? lain : ", " + lain});
    QSqlQuery q = c->query(sql);
    bool ada = false;
    while (q.next()) {
        if (!ada && q.value(10).toInt() != 0)
            throw EArError(QStringLiteral("Dokumen ") + nomor + QStringLiteral(" sudah diposting"));
        ada = true;
        dok.tanggal = q.value(8).toDate();
        if (q.value(11).toInt() != 0)
            continue;
        TBarisStok b = barisStok(q);
        QString faktorBaris = q.value(5).toString();
        b.berstok = !faktorBaris.startsWith(u'-');
        if (!b.berstok)
            faktorBaris.remove(0, 1);
        b.faktor = TDecimal::fromString(faktorBaris);
        b.faktorTeks = faktorBaris;
        b.qtyDasar = QtyDasar(b.qty, faktorBaris);
        dok.baris.append(b);
        if (bacaLain)
            bacaLain(q, 12);
    }
    if (!ada)
        tidakDitemukan(nomor);
    return dok;
}

void UbahPostingDokumen(NDokumenStok jenis, const QString &nomor, bool posting, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    const TTabelDokumen &t = tabel(jenis);
    // The flag's test and change in one statement: a second posting of the
    // same document waits for the first and then finds the flag changed.
    const TSqlText test = posting ? TSqlText(" AND NOT (posting <=> 1)") : TSqlText(" AND posting=1");
    if (c->exec(SqlFormat("UPDATE `%1` SET posting=%2", {t.header, SqlBool(posting)}) + headerWhere(t, nomor) + test) > 0)
        return;
    QSqlQuery q = c->query(SqlFormat("SELECT 1 FROM `%1`", {t.header}) + headerWhere(t, nomor));
    if (!q.next())
        tidakDitemukan(nomor);
    throw EArError(QStringLiteral("Dokumen ") + nomor
                   + (posting ? QStringLiteral(" sudah diposting") : QStringLiteral(" belum diposting")));
}

bool PostingDokumenTerkunci(NDokumenStok jenis, const QString &nomor, const QString &nama, TArConnection *connection)
{
    const TTabelDokumen &t = tabel(jenis);
    QSqlQuery q = RequireConnection(connection)->query(SqlFormat("SELECT COALESCE(posting,0) FROM `%1`", {t.header})
                                                       + headerWhere(t, nomor) + TSqlText(" FOR UPDATE"));
    if (!q.next())
        throw EArError(QStringLiteral("%1 %2 tidak ditemukan, mungkin sudah dihapus di komputer lain.").arg(nama, nomor));
    return q.value(0).toInt() == 1;
}

void CekDokumenBelumPosting(NDokumenStok jenis, const QString &nomor, const QString &nama, TArConnection *connection)
{
    if (PostingDokumenTerkunci(jenis, nomor, nama, connection))
        throw EArError(QStringLiteral("%1 %2 sudah diposting di komputer lain.\r\n"
                                      "Batalkan posting di daftar %3 dulu sebelum mengubahnya.")
                           .arg(nama, nomor, nama.toLower()));
}

bool DokumenBolehDiubah(NDokumenStok jenis, const QString &nomor, TArConnection *connection)
{
    const TTabelDokumen &t = tabel(jenis);
    QSqlQuery q = RequireConnection(connection)->query(SqlFormat("SELECT COALESCE(posting,0) FROM `%1`", {t.header})
                                                       + headerWhere(t, nomor));
    return q.next() && q.value(0).toInt() != 1;
}

void HapusDokumenStok(NDokumenStok jenis, const QString &nomor, const QString &nama, const QString &pesanSudahPosting,
                      TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    const TTabelDokumen &t = tabel(jenis);
    RunTransaction([&] {
        if (PostingDokumenTerkunci(jenis, nomor, nama, c))
            throw EArError(pesanSudahPosting.arg(nomor));
        c->exec(SqlFormat("DELETE FROM `%1`", {t.lines}) + headerWhere(t, nomor));
        c->exec(SqlFormat("DELETE FROM `%1`", {t.header}) + headerWhere(t, nomor));
        HapusKartuStok(nomor, JenisTransaksiDokumen(jenis), c);
    }, c);
}

namespace {

// An item's row with the factor of `unit` against its base unit, and the
// item's cost and stock flag.
// With a quantity, also that quantity in base units as the stock-card
// routines take it: times the factor as DECIMAL(38,8), to 4 places; with a
// warehouse, then whether the item has its barang_stok row there.
TSqlText barisSatuanSQL(const TSqlText &lead, const QString &kodebarang, const QVariant &idsatuan,
                        const TSqlText &qty = {}, const TSqlText &gudang = {})
{
    const TSqlText unit = idsatuan.isNull() ? SqlNull() : SqlStr(idsatuan.toString());
    const TSqlText faktor = FaktorSatuanSQL(unit, "b.idsatuan", "bs");
    TSqlText dasar = qty.isEmpty() ? TSqlText()
                                   : SqlFormat(", CAST(%1 * CAST(%2 AS DECIMAL(38,8)) AS DECIMAL(19,4))",
                                               {qty, faktor});
    if (!gudang.isEmpty())
        dasar += SqlFormat(", EXISTS(SELECT 1 FROM barang_stok x WHERE x.kodebarang=b.kodebarang AND x.idgudang=%1)",
                           {gudang});
    return SqlFormat("SELECT %1 %4, IFNULL(b.hargapokok,0), "
                     "IFNULL(b.grup='Barang',0)%5 FROM barang b "
                     "LEFT JOIN barang_satuan bs ON bs.kodebarang=b.kodebarang AND bs.idsatuan_konv=%2 "
                     "WHERE b.kodebarang=%3", {lead, unit, SqlStr(kodebarang), faktor, dasar});
}

} // namespace

// The stock-card routines' expression, so that a NULL unit on either side
// also counts 1.
TSqlText FaktorSatuanSQL(const TSqlText &satuan, const TSqlText &dasar, const TSqlText &konversi)
{
    return SqlFormat("IF(%1 <> %2 AND %3.jumlahkonv * %3.jumlahasli > 0, %3.jumlahkonv * %3.jumlahasli, 1)",
                     {satuan, dasar, konversi});
}

TDecimal QtyDasar(const TDecimal &qty, const QString &faktor)
{
    const qsizetype titik = faktor.indexOf(u'.');
    QString pecahan = titik < 0 ? QString() : faktor.mid(titik + 1);
    pecahan = pecahan.leftJustified(8, u'0', true);
    const long long f8 = (titik < 0 ? faktor : faktor.left(titik)).toLongLong() * 100000000LL + pecahan.toLongLong();
    return TDecimal::mulDiv(qty, TDecimal(f8), TDecimal(100000000), TDecimal::Rounding::HalfUp);
}

TDecimal FaktorSatuan(const QString &kodebarang, const QVariant &idsatuan, TArConnection *connection)
{
    QSqlQuery q = RequireConnection(connection)->query(barisSatuanSQL(TSqlText(), kodebarang, idsatuan));
    return q.next() ? TDecimal::fromVariant(q.value(0)) : TDecimal(1);
}

TDokumenStok BarisDokumenStokBaru(NDokumenStok jenis, const QDate &tanggal, const QList<TBarisStokBaru> &baris,
                                  TArConnection *connection)
{
    TDokumenStok dok;
    dok.jenis = jenis;
    dok.tanggal = tanggal;
    QList<TSqlText> parts;
    for (qsizetype i = 0; i < baris.size(); ++i) {
        const TBarisStokBaru &b = baris[i];
        TBarisStok s;
        s.nourut = b.nourut;
        s.kodebarang = b.kodebarang;
        s.idgudang = b.idgudang;
        s.qty = b.qty;
        s.faktor = TDecimal(1);
        s.qtyDasar = b.qty;
        s.berstok = false;
        dok.baris.append(s);
        parts.append("(" + barisSatuanSQL(SqlInt(i) + TSqlText(","), b.kodebarang, b.idsatuan, SqlDec(b.qty),
                                          SqlInt(b.idgudang)) + ")");
    }
    if (parts.isEmpty())
        return dok;
    QSqlQuery q = RequireConnection(connection)->query(SqlJoin(parts, " UNION ALL "));
    while (q.next()) {
        TBarisStok &s = dok.baris[q.value(0).toInt()];
        s.faktor = TDecimal::fromVariant(q.value(1));
        s.faktorTeks = q.value(1).toString();
        s.qtyDasar = TDecimal::fromVariant(q.value(4));
        s.hargapokok = TDecimal::fromVariant(q.value(2));
        s.berstok = q.value(3).toInt() != 0;
        s.adaTempat = q.value(5).toInt();
    }
    std::stable_sort(dok.baris.begin(), dok.baris.end(),
                     [](const TBarisStok &a, const TBarisStok &b) { return a.nourut < b.nourut; });
    return dok;
}

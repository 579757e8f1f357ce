/*
 * Reads the lines of stock documents (sale, purchase, adjustment, transfer, purchase return, sales
 * return) with each quantity converted to base units, and guards and changes the header's posting
 * flag. A fixed row per document kind gives the header and line tables, the shared key column and
 * the SQL expressions for warehouse, target warehouse, line number and order, and each read fills
 * its query from that row. BacaDokumenStokUntukPosting reads under FOR UPDATE and refuses a posted
 * document; UbahPostingDokumen then turns the flag in the same transaction. TBarisBaruBlok derives
 * the same line values for lines not stored yet: kolom and gabung build one statement, baca
 * applies each result row to the lines it matches, and dokumen assembles them in line order.
 */
#include "DokumenStok.h"

#include "ArSqlText.h"

#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBError.h"
#include "ArFunctions.h"
#include "ArTransaction.h"
#include "PostingStok.h"
#include "StokBarang.h"

#include <QSet>
#include <QSqlQuery>

#include <algorithm>

namespace {

// Names and expressions of the code, never data.
struct TTabelDokumen
{
    TSqlText header;
    TSqlText lines;
    // The column that names the document in both tables: the header read, the line join and the
    // deletes all filter on it.
    TSqlText key;
    TSqlText gudang;      // warehouse of a line
    // The target warehouse expression: "0" for every kind but the transfer.
    TSqlText gudangTujuan;
    TSqlText nourut;      // the line number, or 0
    // The ORDER BY list of a line read; stock taking also orders by warehouse because its lines
    // carry their own.
    TSqlText order;
};

// Indexed by the enum's value, so the rows must stay in NDokumenStok's declaration order:
// dsPenjualan is row 0, dsReturJual row 5.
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

// Only the amount leaving stock, never negative in meaning: adjustment qty -3 at factor 12 has
// qtyDasar -36, so keluar gives 36; a positive adjustment and the incoming kinds give 0.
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

// Outgoing kinds negate the base quantity; incoming kinds and adjustments return it as is, so an
// adjustment keeps its own sign. For a transfer this is the change at the source only.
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

// The inner join to the header means a missing document gives no rows and no error here; the date
// is taken from the rows, so it stays null without lines. Extra columns from `lain` start at
// column 10, which bacaLain receives.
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

// The header is read on its own first so that a missing document throws and a document without
// lines still gets its date.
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

// The header is left-joined to its lines, so a header without lines still yields one row (column
// 11 true) that sets the date and counts as found but adds no line.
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
    // Columns 6 and 7 are fixed at 0 and column 9 is NULL: cost is left for the posting to read,
    // the stock flag comes from the factor's sign, and the base quantity is computed below.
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
        // Every row repeats the same header flag, so only the first row is tested.
        if (!ada && q.value(10).toInt() != 0)
            throw EArError(QStringLiteral("Dokumen ") + nomor + QStringLiteral(" sudah diposting"));
        ada = true;
        dok.tanggal = q.value(8).toDate();
        if (q.value(11).toInt() != 0)
            continue;
        TBarisStok b = barisStok(q);
        QString faktorBaris = q.value(5).toString();
        // A leading minus marks an item without stock and is cut off, so the factor text is
        // positive: an unknown item's -1 becomes "1", and "-12.00000000" becomes "12.00000000"
        // with berstok false.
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
    // No row at all means the header itself is missing.
    if (!ada)
        tidakDitemukan(nomor);
    return dok;
}

// Succeeds only when the UPDATE changed a row. Otherwise a second read tells a missing document
// from a flag already in the asked state. A NULL flag counts as unposted: posting accepts it,
// unposting needs exactly 1.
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

// COALESCE reads a NULL flag as 0, and only the value 1 counts as posted; the row lock lasts until
// the transaction ends.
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

// False both for a missing document and for one with flag 1.
bool DokumenBolehDiubah(NDokumenStok jenis, const QString &nomor, TArConnection *connection)
{
    const TTabelDokumen &t = tabel(jenis);
    QSqlQuery q = RequireConnection(connection)->query(SqlFormat("SELECT COALESCE(posting,0) FROM `%1`", {t.header})
                                                       + headerWhere(t, nomor));
    return q.next() && q.value(0).toInt() != 1;
}

// The locked check comes before the deletes inside the one transaction, so no posting elsewhere
// can come between them. Lines go before the header, filtered by the same key column, then the
// stock-card rows of the kind's transaction type.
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
TSqlText barisSatuanSQL(const QString &kodebarang, const QVariant &idsatuan)
{
    // With a NULL unit the comparison in FaktorSatuanSQL is NULL, not true, so the factor falls to
    // 1.
    const TSqlText unit = idsatuan.isNull() ? SqlNull() : SqlStr(idsatuan.toString());
    return SqlFormat("SELECT %3, IFNULL(b.hargapokok,0), IFNULL(b.grup='Barang',0) FROM barang b "
                     "LEFT JOIN barang_satuan bs ON bs.kodebarang=b.kodebarang AND bs.idsatuan_konv=%1 "
                     "WHERE b.kodebarang=%2", {unit, SqlStr(kodebarang), FaktorSatuanSQL(unit, "b.idsatuan", "bs")});
}

} // namespace

// The stock-card routines' expression, so that a NULL unit on either side
// also counts 1.
TSqlText FaktorSatuanSQL(const TSqlText &satuan, const TSqlText &dasar, const TSqlText &konversi)
{
    // The condition is true only when the unit differs from the base and the product is above 0. A
    // NULL unit or an unmatched conversion row makes it NULL, which IF treats as false: jumlahkonv
    // 12 and jumlahasli 1 give 12, and the base unit gives 1.
    return SqlFormat("IF(%1 <> %2 AND %3.jumlahkonv * %3.jumlahasli > 0, %3.jumlahkonv * %3.jumlahasli, 1)",
                     {satuan, dasar, konversi});
}

TSqlText FaktorSatuanBarangSQL(const TSqlText &kode, const TSqlText &satuan, const TSqlText &dasar)
{
    // A correlated lookup under alias fk; when no conversion row exists the subquery is NULL and
    // COALESCE gives 1.
    return SqlFormat("COALESCE((SELECT %3 FROM barang_satuan fk WHERE fk.kodebarang=%1 AND fk.idsatuan_konv=%2 "
                     "LIMIT 1),1)",
                     {kode, satuan, FaktorSatuanSQL(satuan, dasar, "fk")});
}

TSqlText HargaDasarSQL(const TSqlText &harga, const TSqlText &satuan, const TSqlText &dasar, const TSqlText &konversi)
{
    // Example: a price of 120 for a unit of factor 12 gives 10 per base unit; a NULL price gives
    // 0.
    return SqlFormat("COALESCE(%1/%2,0)", {harga, FaktorSatuanSQL(satuan, dasar, konversi)});
}

// The factor text becomes an integer scaled by 10^8: the integer part times 10^8 plus the fraction
// padded or cut to 8 digits. For "12.5", 1200000000 + 50000000 = 1250000000; qty 3 gives 3 ×
// 1250000000 / 100000000 = 37.5. Empty text gives 0.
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
    QSqlQuery q = RequireConnection(connection)->query(barisSatuanSQL(kodebarang, idsatuan));
    // An unknown item gives no row and so factor 1.
    return q.next() ? TDecimal::fromVariant(q.value(0)) : TDecimal(1);
}

// Per-line state parallel to m_baris: a default stock line, not matched yet, factor text "1".
TBarisBaruBlok::TBarisBaruBlok(const QList<TBarisStokBaru> &baris)
    : m_baris(baris), m_stok(baris.size()), m_ada(baris.size(), false), m_faktor(baris.size(), QStringLiteral("1"))
{
}

// An empty line list has no shared warehouse.
std::optional<int> TBarisBaruBlok::gudangTunggal() const
{
    if (m_baris.isEmpty())
        return std::nullopt;
    const int gudang = m_baris.first().idgudang;
    for (const TBarisStokBaru &b : m_baris) {
        if (b.idgudang != gudang)
            return std::nullopt;
    }
    return gudang;
}

// Columns from kolom() on: 0 item, 1 cost, 2 stock flag, 3 conversion unit, 4 factor, 5 one
// character per line, '1' where the line's code equals this item as the server compares codes
// (lines A, B, A give "101" on A's row), 6 the place flags: one character when the lines share a
// warehouse, else one per line.
TSqlText TBarisBaruBlok::kolom() const
{
    QList<TSqlText> milik, tempat;
    for (const TBarisStokBaru &b : m_baris)
        milik.append("b.kodebarang=" + SqlStr(b.kodebarang));
    // The place of each line's item in its warehouse: once per item, joined,
    // when the lines share one warehouse, as a sale's do.
    if (gudangTunggal()) {
        tempat.append("x.kodebarang IS NOT NULL");
    } else {
        for (const TBarisStokBaru &b : m_baris)
            tempat.append(SqlFormat("IF(b.kodebarang=%1, EXISTS(SELECT 1 FROM barang_stok x "
                                    "WHERE x.kodebarang=b.kodebarang AND x.idgudang=%2), 0)",
                                    {SqlStr(b.kodebarang), SqlInt(b.idgudang)}));
    }
    return SqlFormat("b.kodebarang, IFNULL(b.hargapokok,0), IFNULL(b.grup='Barang',0), bs.idsatuan_konv, %1, "
                     "CONCAT(%2), CONCAT(%3)",
                     {FaktorSatuanSQL("bs.idsatuan_konv", "b.idsatuan", "bs"), SqlJoin(milik, ","),
                      SqlJoin(tempat, ",")});
}

// One row per known item for each of its conversions to any line's unit, or one row with no
// conversion; from a one-row table, so no match still gives one row with a NULL item. The NULL
// placeholders keep each IN list valid when no line has an item or a unit.
TSqlText TBarisBaruBlok::gabung() const
{
    QList<TSqlText> kode, satuan;
    for (const TBarisStokBaru &b : m_baris) {
        kode.append(SqlStr(b.kodebarang));
        if (!b.idsatuan.isNull())
            satuan.append(SqlStr(b.idsatuan.toString()));
    }
    if (kode.isEmpty())
        kode.append(SqlNull());
    if (satuan.isEmpty())
        satuan.append(SqlNull());
    TSqlText sql = SqlFormat("LEFT JOIN barang b ON b.kodebarang IN (%1) "
                             "LEFT JOIN barang_satuan bs ON bs.kodebarang=b.kodebarang AND bs.idsatuan_konv IN (%2)",
                             {SqlJoin(kode, ","), SqlJoin(satuan, ",")});
    // At most one row per item: the key is the item and the warehouse.
    if (const std::optional<int> gudang = gudangTunggal())
        sql += SqlFormat(" LEFT JOIN barang_stok x ON x.kodebarang=b.kodebarang AND x.idgudang=%1", {SqlInt(*gudang)});
    return sql;
}

TSqlText TBarisBaruBlok::select() const
{
    return "SELECT " + kolom() + " FROM (SELECT 1) d " + gabung();
}

// A row updates every line it owns. Cost and stock flag repeat across an item's rows, but the
// factor is taken only from the row whose conversion unit equals the line's unit, so a line in the
// base unit or with no conversion row keeps "1".
bool TBarisBaruBlok::baca(const QSqlQuery &q, int k)
{
    if (q.isNull(k))
        return false;
    const QString milik = q.value(k + 5).toString();
    const QString tempat = q.value(k + 6).toString();
    for (qsizetype i = 0; i < m_baris.size(); ++i) {
        if (i >= milik.size() || milik.at(i) != u'1')
            continue;
        m_ada[i] = true;
        m_stok[i].hargapokok = TDecimal::fromVariant(q.value(k + 1));
        m_stok[i].berstok = q.value(k + 2).toInt() != 0;
        // One place character means the shared-warehouse form and applies to every line; otherwise
        // each line reads its own position.
        const qsizetype t = tempat.size() == 1 ? 0 : i;
        m_stok[i].adaTempat = t < tempat.size() && tempat.at(t) == u'1' ? 1 : 0;
        const QVariant &unit = m_baris[i].idsatuan;
        if (!q.isNull(k + 3) && !unit.isNull() && q.value(k + 3).toLongLong() == unit.toLongLong())
            m_faktor[i] = q.value(k + 4).toString();
    }
    return true;
}

// A line whose item matched no row keeps its qty unconverted, cost 0, no stock and adaTempat -1.
// The stable sort orders by line number and keeps equal numbers in input order.
TDokumenStok TBarisBaruBlok::dokumen(NDokumenStok jenis, const QDate &tanggal) const
{
    TDokumenStok dok;
    dok.jenis = jenis;
    dok.tanggal = tanggal;
    dok.hargaTerbaca = true;
    for (qsizetype i = 0; i < m_baris.size(); ++i) {
        const TBarisStokBaru &b = m_baris[i];
        TBarisStok s = m_stok[i];
        s.nourut = b.nourut;
        s.kodebarang = b.kodebarang;
        s.idgudang = b.idgudang;
        s.qty = b.qty;
        s.faktor = TDecimal::fromString(m_faktor[i]);
        s.faktorTeks = m_faktor[i];
        s.qtyDasar = m_ada[i] ? QtyDasar(b.qty, m_faktor[i]) : b.qty;
        s.berstok = m_ada[i] && s.berstok;
        dok.baris.append(s);
    }
    std::stable_sort(dok.baris.begin(), dok.baris.end(),
                     [](const TBarisStok &x, const TBarisStok &y) { return x.nourut < y.nourut; });
    return dok;
}

// An empty line list skips the query and gives a document with only its kind and date.
TDokumenStok BarisDokumenStokBaru(NDokumenStok jenis, const QDate &tanggal, const QList<TBarisStokBaru> &baris,
                                  TArConnection *connection)
{
    TBarisBaruBlok blok(baris);
    if (!baris.isEmpty()) {
        QSqlQuery q = RequireConnection(connection)->query(blok.select());
        while (q.next())
            blok.baca(q, 0);
    }
    return blok.dokumen(jenis, tanggal);
}

/*
 * Handles sales returns. It works out how much of each sold item can still be returned, converts
 * quantities between units, and checks and saves a return against its sale. It also posts,
 * unposts, deletes and loads returns, and builds the list and report queries. SisaReturJual nets a
 * sale's lines against the sale's other returns, and saving, loading and BarisReturJual all build
 * on its result. Saving, unposting and deleting run inside UnpostingDenganJurnal, and saving locks
 * the sale row before reading the remainder, so two returns of one sale are checked one after the
 * other. Stock goes through the shared stock-document helpers with the dsReturJual kind.
 */
#include "ReturJual.h"

#include "DokumenStok.h"
#include "Jurnal.h"
#include "PostingStok.h"
#include "StokBarang.h"

#include "ArConnection.h"
#include "ArDB.h"
#include "ArErrors.h"
#include "ArFunctions.h"
#include "ArSqlText.h"
#include "ArTransaction.h"
#include "TypeUnit.h"

#include <QHash>
#include <QSqlQuery>

namespace {

// Passed as the document name to every stock helper called here.
const QString kNama = QStringLiteral("Retur Jual");

// Posting options that differ from the defaults only in tanggalSesuai.
TOpsiPosting opsiRetur(const QDate &tanggalSesuai)
{
    TOpsiPosting o;
    o.tanggalSesuai = tanggalSesuai;
    return o;
}

// Header columns for the list, with the employee, warehouse, sale date and the sale's customer.
// The joins are LEFT, so a return still lists when a related row is gone.
TSqlText kolomDaftar()
{
    return TSqlText("SELECT rj.*, k.nama AS namakaryawan, g.asalgudang, j.tanggal AS tanggaljual, "
                    "p.nama AS namapelanggan, p.alamat FROM returjual rj "
                    "LEFT JOIN karyawan k ON k.idkaryawan=rj.idkaryawan "
                    "LEFT JOIN gudang g ON g.idgudang=rj.idgudangretur LEFT JOIN jual j ON j.nonota=rj.nonota "
                    "LEFT JOIN pelanggan p ON p.idpelanggan=j.idpelanggan");
}

} // namespace

// kecuali leaves one return out, so editing a return measures the remainder without its own stored
// quantities. For example, 2 boxes of 12 sold and 6 pieces returned elsewhere give 24 − 6 = 18
// pieces, which is 18 / 12 = 1.5 boxes.
QList<TSisaReturJual> SisaReturJual(const QString &nonota, const QString &kecuali, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    // Everything in base units, then in the unit the item was sold in.
    QSqlQuery r = c->query(SqlFormat(
        "SELECT rjd.kodebarang, SUM(rjd.qty*%3) FROM returjual_detail rjd "
        "JOIN returjual rj ON rj.noreturjual=rjd.noreturjual JOIN barang b ON b.kodebarang=rjd.kodebarang "
        "LEFT JOIN barang_satuan bs ON bs.kodebarang=rjd.kodebarang AND bs.idsatuan_konv=rjd.idsatuan "
        "WHERE rj.nonota=%1 AND rj.noreturjual<>%2 GROUP BY rjd.kodebarang",
        {SqlStr(nonota), SqlStr(kecuali), FaktorSatuanSQL("rjd.idsatuan", "b.idsatuan", "bs")}));
    // Keyed by KodeBanding of the item code, the same key used for the sale lines, so both sides
    // match.
    QHash<QString, TDecimal> kembali;
    while (r.next())
        kembali.insert(KodeBanding(r.value(0).toString()), TDecimal::fromVariant(r.value(1)));
    QSqlQuery q = c->query(SqlFormat(
        "SELECT jd.kodebarang, b.kode, jd.namabarang, jd.idsatuan, st.satuan, jd.qty, %2, b.idsatuan, sb.satuan "
        "FROM jualdetail jd JOIN barang b ON b.kodebarang=jd.kodebarang "
        "LEFT JOIN satuan st ON st.idsatuan=jd.idsatuan LEFT JOIN satuan sb ON sb.idsatuan=b.idsatuan "
        "LEFT JOIN barang_satuan bs ON bs.kodebarang=jd.kodebarang AND bs.idsatuan_konv=jd.idsatuan "
        "WHERE jd.nonota=%1 ORDER BY jd.nourut",
        {SqlStr(nonota), FaktorSatuanSQL("jd.idsatuan", "b.idsatuan", "bs")}));
    QList<TSisaReturJual> hasil;
    QHash<QString, int> posisi;
    while (q.next()) {
        const QString k = KodeBanding(q.value(0).toString());
        const TDecimal faktor = TDecimal::fromVariant(q.value(6));
        const TDecimal dasar = TDecimal::fromVariant(q.value(5)) * faktor;
        // With 1 box (factor 12) and then 5 pieces (factor 1), the total is 12 + 5 = 17. The units
        // differ, so the entry switches to the base unit with factor 1 and sisa 17. With 2 boxes
        // and then 3 boxes, the total is 24 + 36 = 60 and sisa is 60 / 12 = 5 boxes.
        if (posisi.contains(k)) {
            // Sold on several lines: summed, in the item's base unit when
            // the lines' units differ.
            TSisaReturJual &s = hasil[posisi.value(k)];
            TDecimal total = s.sisa * s.faktor + dasar;
            if (s.idsatuan != q.value(3).toInt()) {
                s.idsatuan = q.value(7).toInt();
                s.satuan = q.value(8).toString();
                s.faktor = 1;
            }
            s.sisa = total / s.faktor;
            continue;
        }
        // An item's first line fixes its unit and factor, and its position in the result follows
        // the sale's nourut order.
        TSisaReturJual s;
        s.kodebarang = q.value(0).toString();
        s.kode = q.value(1).toString();
        s.namabarang = q.value(2).toString();
        s.idsatuan = q.value(3).toInt();
        s.satuan = q.value(4).toString();
        s.faktor = faktor;
        // sisa holds the sold quantity in the line's unit until the loop below subtracts the
        // returns.
        s.sisa = TDecimal::fromVariant(q.value(5));
        posisi.insert(k, int(hasil.size()));
        hasil.append(s);
    }
    // Returns are subtracted in base units and the result is divided back into the entry's unit,
    // so it can be fractional.
    for (TSisaReturJual &s : hasil)
        s.sisa = (s.sisa * s.faktor - kembali.value(KodeBanding(s.kodebarang))) / s.faktor;
    return hasil;
}

// Caps the quantity at what was sold and returns the message with it, while an equal quantity
// passes. For example, 7 against 5 gives 5 with PesanQtyMelebihiJual.
TQtyRetur BatasiQtyRetur(const TDecimal &qty, const TDecimal &qtyjual)
{
    if (qty > qtyjual)
        return {qtyjual, PesanQtyMelebihiJual};
    return {qty, {}};
}

// Converts the remainder from the sale's unit into the unit with the given factor: 1.5 boxes of 12
// into pieces (factor 1) gives 1.5 × 12 / 1 = 18. A factor of zero or less keeps the quantity in
// the sale's unit.
TDecimal QtyJualSatuan(const TBarisReturJual &b, const TDecimal &faktor)
{
    if (faktor <= TDecimal())
        return b.jumlahasli;
    return b.jumlahasli * b.jumlahkonv / faktor;
}

// Lists the item's base unit with factor 1. When the sale used a different unit, that unit goes
// first with the sale's factor.
QList<TSatuanRetur> SatuanReturJual(const TBarisReturJual &b, TArConnection *connection)
{
    QSqlQuery q = RequireConnection(connection)->query(SqlFormat(
        "SELECT b.idsatuan, s.satuan, 1 FROM barang b LEFT JOIN satuan s ON s.idsatuan=b.idsatuan "
        "WHERE b.kodebarang=%1",
        {SqlStr(b.kodebarang)}));
    QList<TSatuanRetur> satuan;
    if (q.next())
        satuan.append({q.value(0).toInt(), q.value(1).toString(), TDecimal(1)});
    if (b.idsatuanasli > 0 && (satuan.isEmpty() || satuan.first().idsatuan != b.idsatuanasli)) {
        q = RequireConnection(connection)->query(
            SqlFormat("SELECT satuan FROM satuan WHERE idsatuan=%1", {SqlInt(b.idsatuanasli)}));
        // When the unit row is missing, the sale's unit still appears, with an empty name.
        satuan.prepend({b.idsatuanasli, q.next() ? q.value(0).toString() : QString(), b.jumlahkonv});
    }
    return satuan;
}

// qty is not converted to the new unit, only capped at the recomputed qtyjual. The cap message is
// returned so the caller can show it.
TQtyRetur GantiSatuanRetur(TBarisReturJual &b, const TSatuanRetur &satuan)
{
    b.idsatuan = satuan.idsatuan;
    b.satuan = satuan.satuan;
    b.qtyjual = QtyJualSatuan(b, satuan.faktor);
    const TQtyRetur r = BatasiQtyRetur(b.qty, b.qtyjual);
    b.qty = r.qty;
    return r;
}

// Returns the first refusal. For lines, only those with an item code are checked, and only for a
// negative quantity; the limit against the sale is checked when saving.
TCheckResult CheckReturJual(const TReturJual &d)
{
    if (d.nonota.trimmed().isEmpty())
        return RequiredCheck(QStringLiteral("nonota"), QStringLiteral("Nomor Nota Penjualan"));
    if (KunciKosongSpasi(d.idkaryawan))
        return RequiredCheck(QStringLiteral("idkaryawan"), QStringLiteral("Karyawan"));
    if (KunciKosongSpasi(d.idgudangretur))
        return RequiredCheck(QStringLiteral("idgudangretur"), QStringLiteral("Gudang Retur"));
    if (!d.tanggal.isValid())
        return RequiredCheck(QStringLiteral("tanggal"), QStringLiteral("Tanggal Retur"));
    for (const TBarisReturJual &b : d.baris) {
        if (!b.kodebarang.trimmed().isEmpty() && b.qty.isNegative())
            return {QStringLiteral("Qty retur barang %1 tidak boleh minus").arg(b.kode), QStringLiteral("baris")};
    }
    return {};
}

QString SimpanReturJual(const TReturJual &retur, const QDate &tanggalSesuai, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    const TCheckResult check = CheckReturJual(retur);
    if (!check.ok())
        throw EArError(check.message);
    TReturJual d = retur;
    // Every later step works on this copy, whose lines have been passed through BarisBerisi.
    d.baris = BarisBerisi(retur.baris);
    QString hasil;
    // A changed return loses a journal it still has.
    UnpostingDenganJurnal(sjReturJual, d.noreturjual, [&] {
        // Returns of one sale one after the other: what is still returnable
        // is read under the sale's lock.
        QSqlQuery j = c->query(SqlFormat("SELECT nonota FROM jual WHERE nonota=%1 FOR UPDATE", {SqlStr(d.nonota)}));
        if (!j.next())
            throw EArError(QStringLiteral("Penjualan %1 tidak ditemukan").arg(d.nonota));
        const bool baru = d.noreturjual.isEmpty();
        // An existing return goes through CekDokumenBelumPosting before anything is written.
        if (!baru)
            CekDokumenBelumPosting(dsReturJual, d.noreturjual, kNama, c);
        // Excluding this return's own number keeps its old quantities from counting against it.
        QHash<QString, TSisaReturJual> sisa;
        for (const TSisaReturJual &s : SisaReturJual(d.nonota, d.noreturjual, c))
            sisa.insert(KodeBanding(s.kodebarang), s);
        for (const TBarisReturJual &b : d.baris) {
            const auto it = sisa.constFind(KodeBanding(b.kodebarang));
            if (it == sisa.constEnd())
                throw EArError(QStringLiteral("Barang %1 tidak ada di penjualan %2").arg(b.kode, d.nonota));
            // Both sides are in base units; for example, 10 pieces against 1.5 boxes of 12 means
            // 10 ≤ 18, so it passes.
            if (b.qty * FaktorSatuan(b.kodebarang, b.idsatuan, c) > it->sisa * it->faktor)
                throw EArError(PesanQtyMelebihiJual + QStringLiteral(" (%1)").arg(b.kode));
        }
        // The items and their stock rows before the number, as every stock
        // document takes them.
        TDokumenStok kunci;
        kunci.jenis = dsReturJual;
        for (const TBarisReturJual &b : d.baris)
            kunci.baris.append(BarisKunci(b.kodebarang, d.idgudangretur.toInt()));
        KunciBarang(kunci, c);
        // A new number (kind 5) is taken by the return date, only after every check and lock has
        // passed.
        const QString nomor = baru ? GetNomorTransaksi(5, QStringLiteral("returjual"), QStringLiteral("noreturjual"),
                                                       d.tanggal, QStringLiteral("tanggal"), c)
                                   : d.noreturjual;
        const TSqlText no = SqlStr(nomor);
        // A new return starts with posting 0, and PostDokumenStok below posts it.
        if (baru) {
            c->exec(SqlFormat("INSERT INTO returjual (noreturjual, tanggal, nonota, idkaryawan, idgudangretur, memo, "
                              "iduser, posting) VALUES (%1,%2,%3,%4,%5,%6,%7,0)",
                              {no, SqlDate(d.tanggal), SqlStr(d.nonota), SqlKey(d.idkaryawan),
                               SqlKey(d.idgudangretur), SqlStr(d.memo), SqlKey(d.iduser)}));
        } else {
            // A changed return is reset to posting 0, and its lines and card rows are removed so
            // the post below starts afresh.
            c->exec(SqlFormat("UPDATE returjual SET tanggal=%2, nonota=%3, idkaryawan=%4, idgudangretur=%5, memo=%6, "
                              "iduser=%7, posting=0 WHERE noreturjual=%1",
                              {no, SqlDate(d.tanggal), SqlStr(d.nonota), SqlKey(d.idkaryawan),
                               SqlKey(d.idgudangretur), SqlStr(d.memo), SqlKey(d.iduser)}));
            c->exec(SqlFormat("DELETE FROM returjual_detail WHERE noreturjual=%1", {no}));
            HapusKartuStok(nomor, 0, c);
        }
        QList<TSqlText> rows;
        // Memos are cut to 50 characters, and a unit of 0 or less is stored as NULL.
        for (const TBarisReturJual &b : d.baris)
            rows.append(SqlFormat("(%1,%2,%3,%4,%5)", {no, SqlStr(b.kodebarang), SqlDec(b.qty),
                                                       b.idsatuan > 0 ? SqlInt(b.idsatuan) : SqlNull(),
                                                       SqlStr(b.memo.left(50))}));
        if (!rows.isEmpty())
            c->exec(TSqlText("INSERT INTO returjual_detail (noreturjual, kodebarang, qty, idsatuan, memo) VALUES ")
                    + SqlJoin(rows, TSqlText(",")));
        // The return is posted within the same save, using tanggalSesuai in its options.
        PostDokumenStok(dsReturJual, nomor, opsiRetur(tanggalSesuai), c);
        // Marks the sale as having a return.
        c->exec(SqlFormat("UPDATE jual SET retur=1 WHERE nonota=%1", {SqlStr(d.nonota)}));
        hasil = nomor;
    }, c);
    return hasil;
}

void PostingReturJual(const QString &noreturjual, const QDate &tanggalSesuai, TArConnection *connection)
{
    UbahPostingDokumenStok(dsReturJual, noreturjual, true, opsiRetur(tanggalSesuai), kNama,
                           RequireConnection(connection));
}

// Unposting runs through UnpostingDenganJurnal as saving and deleting do, while PostingReturJual
// calls the stock helper directly.
void UnpostingReturJual(const QString &noreturjual, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    UnpostingDenganJurnal(sjReturJual, noreturjual, [&] {
        UbahPostingDokumenStok(dsReturJual, noreturjual, false, {}, kNama, c);
    }, c);
}

// Recomputes the sale's retur flag from whether any return still names the sale, so it drops back
// to 0 after the last one is deleted.
void CheckRetur(const QString &nonota, TArConnection *connection)
{
    RequireConnection(connection)->exec(
        SqlFormat("UPDATE jual SET retur=IF(EXISTS(SELECT 1 FROM returjual WHERE nonota=%1),1,0) WHERE nonota=%1",
                  {SqlStr(nonota)}));
}

void HapusReturJual(const QString &noreturjual, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    UnpostingDenganJurnal(sjReturJual, noreturjual, [&] {
        QSqlQuery q = c->query(SqlFormat("SELECT nonota FROM returjual WHERE noreturjual=%1 FOR UPDATE",
                                         {SqlStr(noreturjual)}));
        // The sale number is read before the delete because the return row is gone afterwards. An
        // unknown return leaves it empty, and then the sale's flag is not touched.
        const QString nonota = q.next() ? q.value(0).toString() : QString();
        HapusDokumenStok(dsReturJual, noreturjual, kNama,
                         QStringLiteral("Retur jual %1 sudah diposting, lakukan unposting terlebih dahulu"), c);
        if (!nonota.isEmpty())
            CheckRetur(nonota, c);
    }, c);
}

// Each line carries the sale's remainder for the item, excluding this return, in idsatuanasli,
// jumlahasli and jumlahkonv. qtyjual is that remainder converted into the line's own unit through
// the factor of that unit.
TReturJual MuatReturJual(const QString &noreturjual, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    QSqlQuery h = c->query(SqlFormat(
        "SELECT rj.noreturjual, rj.nonota, rj.tanggal, rj.idkaryawan, rj.idgudangretur, rj.memo, rj.iduser, k.nama, "
        "g.asalgudang, j.tanggal, p.nama, p.alamat FROM returjual rj LEFT JOIN karyawan k ON k.idkaryawan=rj.idkaryawan "
        "LEFT JOIN gudang g ON g.idgudang=rj.idgudangretur LEFT JOIN jual j ON j.nonota=rj.nonota "
        "LEFT JOIN pelanggan p ON p.idpelanggan=j.idpelanggan WHERE rj.noreturjual=%1", {SqlStr(noreturjual)}));
    if (!h.next())
        throw EArError(QStringLiteral("Data tidak ditemukan"));
    TReturJual d;
    d.noreturjual = h.value(0).toString();
    d.nonota = h.value(1).toString();
    d.tanggal = h.value(2).toDate();
    d.idkaryawan = h.value(3);
    d.idgudangretur = h.value(4);
    d.memo = h.value(5).toString();
    d.iduser = h.value(6);
    d.namakaryawan = h.value(7).toString();
    d.asalgudang = h.value(8).toString();
    d.tanggaljual = h.value(9).toDate();
    d.pelanggan = h.value(10).toString();
    d.alamat = h.value(11).toString();
    QHash<QString, TSisaReturJual> sisa;
    for (const TSisaReturJual &s : SisaReturJual(d.nonota, d.noreturjual, c))
        sisa.insert(KodeBanding(s.kodebarang), s);
    QSqlQuery q = c->query(SqlFormat(
        "SELECT rjd.kodebarang, b.kode, b.nama, rjd.qty, rjd.idsatuan, st.satuan, rjd.memo, %2 "
        "FROM returjual_detail rjd JOIN barang b ON b.kodebarang=rjd.kodebarang "
        "LEFT JOIN satuan st ON st.idsatuan=rjd.idsatuan "
        "LEFT JOIN barang_satuan bs ON bs.kodebarang=rjd.kodebarang AND bs.idsatuan_konv=rjd.idsatuan "
        "WHERE rjd.noreturjual=%1 ORDER BY rjd.kodebarang",
        {SqlStr(noreturjual), FaktorSatuanSQL("rjd.idsatuan", "b.idsatuan", "bs")}));
    while (q.next()) {
        TBarisReturJual b;
        b.kodebarang = q.value(0).toString();
        b.kode = q.value(1).toString();
        b.namabarang = q.value(2).toString();
        b.qty = TDecimal::fromVariant(q.value(3));
        b.idsatuan = q.value(4).toInt();
        b.satuan = q.value(5).toString();
        b.memo = q.value(6).toString();
        const TSisaReturJual s = sisa.value(KodeBanding(b.kodebarang));
        b.idsatuanasli = s.idsatuan;
        b.jumlahasli = s.sisa;
        b.jumlahkonv = s.faktor;
        b.qtyjual = QtyJualSatuan(b, TDecimal::fromVariant(q.value(7)));
        d.baris.append(b);
    }
    return d;
}

// The fields follow the brace order of TJualRetur, and an unknown sale throws.
TJualRetur BacaJualRetur(const QString &nonota, TArConnection *connection)
{
    QSqlQuery q = RequireConnection(connection)->query(SqlFormat(
        "SELECT j.nonota, j.tanggal, p.nama, p.alamat, j.idgudang, g.asalgudang FROM jual j "
        "LEFT JOIN pelanggan p ON p.idpelanggan=j.idpelanggan LEFT JOIN gudang g ON g.idgudang=j.idgudang "
        "WHERE j.nonota=%1", {SqlStr(nonota)}));
    if (!q.next())
        throw EArError(QStringLiteral("Data tidak ditemukan"));
    return {q.value(0).toString(), q.value(1).toDate(), q.value(2).toString(), q.value(3).toString(), q.value(4),
            q.value(5).toString()};
}

// Finds the first item of the sale whose internal code or display code matches, ignoring case and
// outer spaces. It fills a new line with the remainder as qtyjual in the sale's unit, and no match
// gives a default line with an empty kodebarang.
TBarisReturJual BarisReturJual(const QString &nonota, const QString &kode, const QString &kecuali,
                               TArConnection *connection)
{
    TBarisReturJual b;
    const QString k = kode.trimmed();
    for (const TSisaReturJual &s : SisaReturJual(nonota, kecuali, connection)) {
        if (s.kodebarang.compare(k, Qt::CaseInsensitive) != 0 && s.kode.compare(k, Qt::CaseInsensitive) != 0)
            continue;
        b.kodebarang = s.kodebarang;
        b.kode = s.kode;
        b.namabarang = s.namabarang;
        b.idsatuan = b.idsatuanasli = s.idsatuan;
        b.satuan = s.satuan;
        b.qtyjual = b.jumlahasli = s.sisa;
        b.jumlahkonv = s.faktor;
        break;
    }
    return b;
}

// BETWEEN takes both ends of the range, and the list is newest first.
QString DataReturJualSQL(const QDate &dari, const QDate &sampai)
{
    return (kolomDaftar()
            + SqlFormat(" WHERE rj.tanggal BETWEEN %1 AND %2 ORDER BY rj.tanggal DESC, rj.noreturjual DESC",
                        {SqlDate(dari), SqlDate(sampai)}))
        .text();
}

// The LEFT JOINs keep a line whose item or unit row is gone.
QString DetailReturJualSQL(const QString &noreturjual)
{
    return SqlFormat("SELECT rjd.noreturjual, rjd.kodebarang, b.kode, b.nama AS namabarang, rjd.qty, rjd.idsatuan, "
                     "st.satuan, rjd.memo FROM returjual_detail rjd LEFT JOIN barang b ON b.kodebarang=rjd.kodebarang "
                     "LEFT JOIN satuan st ON st.idsatuan=rjd.idsatuan WHERE rjd.noreturjual=%1 ORDER BY rjd.kodebarang",
                     {SqlStr(noreturjual)})
        .text();
}

// Gives one row per return line with its header columns. The inner join to the lines leaves out
// returns without lines, and the report is ordered oldest first.
QString LaporanReturJualSQL(const QDate &dari, const QDate &sampai)
{
    return SqlFormat("SELECT rj.*, k.nama AS namakaryawan, g.asalgudang, j.tanggal AS tanggaljual, "
                     "p.nama AS namapelanggan, p.alamat, rjd.kodebarang, b.kode, b.nama AS namabarang, rjd.qty, "
                     "rjd.idsatuan, st.satuan FROM returjual rj JOIN returjual_detail rjd "
                     "ON rjd.noreturjual=rj.noreturjual LEFT JOIN barang b ON b.kodebarang=rjd.kodebarang "
                     "LEFT JOIN satuan st ON st.idsatuan=rjd.idsatuan LEFT JOIN karyawan k ON k.idkaryawan=rj.idkaryawan "
                     "LEFT JOIN gudang g ON g.idgudang=rj.idgudangretur LEFT JOIN jual j ON j.nonota=rj.nonota "
                     "LEFT JOIN pelanggan p ON p.idpelanggan=j.idpelanggan "
                     "WHERE rj.tanggal BETWEEN %1 AND %2 ORDER BY rj.tanggal, rj.noreturjual, rjd.kodebarang",
                     {SqlDate(dari), SqlDate(sampai)})
        .text();
}

/*
 * Builds the SQL for the sales list, one sale's lines and the sales reports, and posts, unposts or
 * deletes a sale together with the trade-in purchases its saves created. The statement builders
 * share kriteriaHeader for the range, warehouse and customer, and kriteriaBarang for the item
 * criteria, both appended as AND clauses. The three changing operations run their body inside
 * UnpostingDenganJurnal and hand it the trade-in purchases' journals through JurnalTukarTambah.
 * Each body first reads the sale's flags under lock with bacaStatus, refuses with EJualDitolak,
 * changes the sale's stock, then handles each trade-in purchase that bacaTukarTambah returns.
 */
#include "DataJual.h"

#include "HargaPokok.h"
#include "Jurnal.h"
#include "PoinReward.h"
#include "PostingStok.h"
#include "StokBarang.h"

#include "ArConnection.h"
#include "ArDB.h"
#include "ArFunctions.h"
#include "ArTransaction.h"
#include "TypeUnit.h"

#include <QSqlQuery>

namespace {

// The lines' subtotal of the sale j, each sale on its own.
const TSqlText kSubtotal1(
    "(SELECT COALESCE(SUM((x.hargajual*(1-x.diskpersen/100)-x.disknilai)*x.qty),0) FROM jualdetail x "
    "WHERE x.nonota=j.nonota)");

// DATE() drops the time, so the whole of the sampai day is included. Keys that KunciKosong reports
// as unset add no clause.
TSqlText kriteriaHeader(const TFilterJual &f)
{
    TSqlText where = SqlFormat(" WHERE DATE(j.tanggal) BETWEEN %1 AND %2", {SqlDate(f.dari), SqlDate(f.sampai)});
    if (!KunciKosong(f.idgudang))
        where += SqlFormat(" AND j.idgudang=%1", {SqlStr(f.idgudang.toString())});
    if (!KunciKosong(f.idpelanggan))
        where += SqlFormat(" AND j.idpelanggan=%1", {SqlStr(f.idpelanggan.toString())});
    return where;
}

// The item criteria on a line jd joined to its item b.
TSqlText kriteriaBarang(const TFilterJual &f)
{
    // Returns only " AND ..." parts. The caller must already have a WHERE and the aliases jd and
    // b. The result is empty when no item criterion is set.
    TSqlText where;
    if (!KunciKosong(f.idmerk))
        where += SqlFormat(" AND b.idmerk=%1", {SqlStr(f.idmerk.toString())});
    if (!KunciKosong(f.idtipe))
        where += SqlFormat(" AND b.idtipe=%1", {SqlStr(f.idtipe.toString())});
    if (!f.kodebarang.isEmpty())
        where += SqlFormat(" AND jd.kodebarang=%1", {SqlStr(f.kodebarang)});
    if (!KunciKosong(f.idkategori))
        where += SqlFormat(" AND b.idkategori=%1", {SqlStr(f.idkategori.toString())});
    return where;
}

// The sale's flags, read and locked for the rest of the transaction.
struct TStatusJual
{
    // False when no jual row has that number. The callers turn this into tidakAda.
    bool ada = false;
    int posting = 0;
    int retur = 0;
    int penerimaan = 0;
    // adaRetur and adaPenerimaan look for actual rows, so a refusal also happens when such a row
    // exists while the flag column is 0.
    bool adaRetur = false;
    bool adaPenerimaan = false;
    QVariant idpelanggan;
};

// FOR UPDATE keeps the jual row locked until the surrounding transaction ends, so two toggles of
// the same sale run one after the other. COALESCE reads a null flag as 0.
TStatusJual bacaStatus(const QString &nonota, TArConnection *c)
{
    QSqlQuery q = c->query(SqlFormat(
        "SELECT COALESCE(posting,0), COALESCE(retur,0), COALESCE(penerimaan,0), idpelanggan, "
        "EXISTS(SELECT 1 FROM returjual r WHERE r.nonota=j.nonota), "
        "EXISTS(SELECT 1 FROM penerimaan_penyelesaian p WHERE p.nonota=j.nonota) "
        "FROM jual j WHERE j.nonota=%1 FOR UPDATE", {SqlStr(nonota)}));
    TStatusJual s;
    if (!q.next())
        return s;
    s.ada = true;
    s.posting = q.value(0).toInt();
    s.retur = q.value(1).toInt();
    s.penerimaan = q.value(2).toInt();
    s.idpelanggan = q.value(3);
    s.adaRetur = q.value(4).toInt() != 0;
    s.adaPenerimaan = q.value(5).toInt() != 0;
    return s;
}

[[noreturn]] void tidakAda(const QString &nonota)
{
    throw EJualDitolak(QStringLiteral("Penjualan %1 tidak ditemukan, mungkin sudah dihapus di komputer lain.")
                           .arg(nonota));
}

// A sale's stock posting writes each line's cost using the cost method from the settings. The
// trade-in purchases are posted with default options instead.
TOpsiPosting opsiPosting()
{
    TOpsiPosting o;
    o.tulisHargaPokok = true;
    o.metode = MetodeHPP(SettingPengaturan[pgHPP]);
    return o;
}

// The sale's trade-in purchases with their posting flag, locked.
struct TBeliTukarTambah
{
    QString nofaktur;
    bool posting = false;
    bool dipakai = false;   // a purchase return or a payment names it
};

// Locked in nofaktur order, so callers always lock and process the purchases in the same order.
// posting is true only for a stored value of exactly 1.
QList<TBeliTukarTambah> bacaTukarTambah(const QString &nonota, TArConnection *c)
{
    QSqlQuery q = c->query(SqlFormat(
        "SELECT b.nofaktur, COALESCE(b.posting,0), "
        "EXISTS(SELECT 1 FROM returbeli r WHERE r.nofaktur=b.nofaktur) "
        "OR EXISTS(SELECT 1 FROM pembayaran_penyelesaian p WHERE p.nofaktur=b.nofaktur) "
        "FROM beli b WHERE b.nofaktur IN (%1) ORDER BY b.nofaktur FOR UPDATE",
        {SqlBeliTukarTambah(nonota)}));
    QList<TBeliTukarTambah> r;
    while (q.next())
        r.append({q.value(0).toString(), q.value(1).toInt() == 1, q.value(2).toInt() != 0});
    return r;
}

} // namespace

// The same purchases as bacaTukarTambah, read without a lock, each one listed as a sjPembelian
// document.
QList<TDokumenJurnal> JurnalTukarTambah(const QString &nonota, TArConnection *connection)
{
    QSqlQuery q = RequireConnection(connection)->query(SqlBeliTukarTambah(nonota));
    QList<TDokumenJurnal> r;
    while (q.next())
        r.append({sjPembelian, q.value(0).toString()});
    return r;
}

TSqlText SqlBeliTukarTambah(const QString &nonota)
{
    return SqlFormat("SELECT tb.nofaktur FROM beli tb WHERE tb.nonota=%1 AND COALESCE(tb.idsupplier,0)=0 "
                     "AND EXISTS(SELECT 1 FROM belidetail td WHERE td.nofaktur=tb.nofaktur AND td.status='TT')",
                     {SqlStr(nonota)});
}

TSqlText SqlDaftarJual(const TFilterJual &f)
{
    // The inner statement gets subtotal1 per sale from the correlated kSubtotal1. The outer one
    // then derives disknominal as diskpersen percent of it and splits total by term. Example:
    // idtermin 1 and jenisbayar 'cash' with total 100000 give tunaicash 100000 with tempo and
    // tunainoncash 0. Any other idtermin gives tempo 100000.
    TSqlText dalam = TSqlText(
                         "SELECT j.nonota, j.nofaktur, j.idpelanggan, j.tanggal, j.idgudang, g.asalgudang, ")
        + kSubtotal1
        + TSqlText(" AS subtotal1, j.diskpersen, j.disknilai, "
                   "j.disknominal+j.disknilai+j.diskabcnominal AS disktotal, "
                   "COALESCE(j.subtotal-j.disknominal-j.disknilai-j.diskabcnominal+j.pajaknominal,0) AS total, "
                   "j.idtermin, j.jenisbayar, p.nama AS namapelanggan, p.alamat, COALESCE(j.posting,0) AS posting, "
                   "COALESCE(j.penerimaan,0) AS penerimaan, COALESCE(j.retur,0) AS retur, "
                   "COALESCE(j.posting_ak,0) AS posting_ak, j.nojurnal "
                   "FROM jual j LEFT JOIN pelanggan p ON p.idpelanggan=j.idpelanggan "
                   "LEFT JOIN gudang g ON g.idgudang=j.idgudang")
        + kriteriaHeader(f);
    const TSqlText barang = kriteriaBarang(f);
    // The EXISTS is added only when an item criterion or the group choice applies. A sale is then
    // kept when one single line meets all of them together.
    if (!barang.isEmpty() || !f.semua) {
        dalam += TSqlText(" AND EXISTS (SELECT 1 FROM jualdetail jd LEFT JOIN barang b ON b.kodebarang=jd.kodebarang "
                          "WHERE jd.nonota=j.nonota")
            + barang;
        if (!f.semua)
            dalam += SqlFormat(" AND b.grup=%1", {SqlStr(f.grup)});
        dalam += TSqlText(")");
    }
    return TSqlText("SELECT q.nonota, q.nofaktur, q.idpelanggan, q.tanggal, q.idgudang, q.asalgudang, q.subtotal1, "
                    "q.diskpersen, q.disknilai, q.diskpersen/100*q.subtotal1 AS disknominal, q.disktotal, "
                    "IF(q.idtermin=1,0,q.total) AS tempo, "
                    "IF(q.idtermin=1 AND q.jenisbayar='cash',q.total,0) AS tunaicash, "
                    "IF(q.idtermin=1 AND q.jenisbayar='non cash',q.total,0) AS tunainoncash, q.total, "
                    "q.namapelanggan, q.alamat, q.posting, q.penerimaan, q.retur, q.posting_ak, q.nojurnal FROM (")
        + dalam + TSqlText(") q ORDER BY q.tanggal DESC, q.nonota DESC");
}

TSqlText SqlDetailJual(const QString &nonota)
{
    return SqlFormat("SELECT jd.*, b.kode, ROUND(jd.hargajual) AS roundhargajual, s.satuan, m.merk, t.tipe, "
                     "ROUND((jd.hargajual-jd.diskpersen/100*jd.hargajual-jd.disknilai-jd.diskabcnominal)*jd.qty) "
                     "AS subtotal FROM jualdetail jd LEFT JOIN barang b ON b.kodebarang=jd.kodebarang "
                     "LEFT JOIN satuan s ON s.idsatuan=jd.idsatuan LEFT JOIN merk m ON m.idmerk=b.idmerk "
                     "LEFT JOIN tipe t ON t.idtipe=b.idtipe WHERE jd.nonota=%1 ORDER BY jd.nourut",
                     {SqlStr(nonota)});
}

// One row per line of the range. The derived table st sums each sale's lines once over the same
// date range and is joined back on nonota.
TSqlText SqlLaporanJual(const TFilterJual &f, NLaporanJual jenis)
{
    // The sale's discount and total come from its own lines' subtotal,
    // computed once in the inner statement.
    TSqlText dalam = TSqlText(
                         "SELECT j.nonota, j.nofaktur, j.idpelanggan, j.tanggal, j.idgudang, g.asalgudang, m.merk, "
                         "t.tipe, b.kode, b.grup, jd.nourut, jd.kodebarang, jd.namabarang, jd.qty, jd.idsatuan, "
                         "jd.hargajual, jd.diskpersen AS diskpersendetail, jd.disknominal AS disknominaldetail, "
                         "jd.disknilai AS disknilaidetail, jd.diskabc AS diskabcdetail, "
                         "jd.diskabcnominal AS diskabcnominaldetail, jd.memo, jd.hargapokok, s.satuan, "
                         "COALESCE(st.subtotal1,0) AS subtotal1, "
                   "jd.qty*(jd.hargajual-(jd.disknominal+jd.disknilai+jd.diskabcnominal)) AS subtotalperitem, "
                   "j.diskpersen, j.disknominal, j.diskabc, j.diskabcnominal, j.disknilai, "
                   "j.disknominal+j.disknilai+j.diskabcnominal AS disktotal, j.subtotal, "
                   "j.subtotal-(j.disknominal+j.disknilai+j.diskabcnominal)+j.pajaknominal AS totalsemua, "
                   "j.pajaknominal, j.pajakpersen, p.nama AS namapelanggan, p.alamat, k.nama AS namakaryawan, "
                   "COALESCE(j.posting,0) AS posting, COALESCE(j.penerimaan,0) AS penerimaan, "
                   "COALESCE(j.retur,0) AS retur, j.jatuhtempo, tr.termin, tr.hari, tr.bulan, tr.tahun "
                   "FROM jual j JOIN jualdetail jd ON jd.nonota=j.nonota "
                   "LEFT JOIN pelanggan p ON p.idpelanggan=j.idpelanggan LEFT JOIN satuan s ON s.idsatuan=jd.idsatuan "
                   "LEFT JOIN karyawan k ON k.idkaryawan=j.idkaryawan LEFT JOIN termin tr ON tr.idtermin=j.idtermin "
                   "LEFT JOIN barang b ON b.kodebarang=jd.kodebarang LEFT JOIN gudang g ON g.idgudang=j.idgudang "
                   "LEFT JOIN merk m ON m.idmerk=b.idmerk LEFT JOIN tipe t ON t.idtipe=b.idtipe")
        // Each sale's lines summed once for the range, not once per line.
        + SqlFormat(" LEFT JOIN (SELECT x.nonota, SUM((x.hargajual*(1-x.diskpersen/100)-x.disknilai)*x.qty) "
                    "AS subtotal1 FROM jualdetail x JOIN jual jj ON jj.nonota=x.nonota "
                    "WHERE DATE(jj.tanggal) BETWEEN %1 AND %2 GROUP BY x.nonota) st ON st.nonota=j.nonota",
                    {SqlDate(f.dari), SqlDate(f.sampai)})
        + kriteriaHeader(f) + kriteriaBarang(f);
    // Compares the item's name. A line without a matching barang row drops out too, because a
    // comparison with NULL is not true.
    if (jenis == ljMarginTanpaTT)
        dalam += TSqlText(" AND b.nama <> \"TT Aki Bekas\"");
    // The detail layout shows a line's discount per unit and sums each
    // sale's total once (on its first line listed).
    TSqlText luar("SELECT q.*, COALESCE(q.subtotal1-q.diskpersen/100*q.subtotal1-q.disknilai,0) AS total, "
                  "q.disknominaldetail+q.disknilaidetail+q.diskabcnominaldetail AS diskonitem, "
                  "IF(ROW_NUMBER() OVER (PARTITION BY q.nonota ORDER BY q.nourut)=1,q.totalsemua,0) AS totalnota");
    // Relies on the enum order: ljMarginKotor and every later value get the margin columns.
    // Example: qty 2, hargajual 50000, line discounts 5000 and hargapokok 30000 give MarginKotor
    // 2*(45000-30000) = 30000.
    if (jenis >= ljMarginKotor)
        luar += SqlFormat(", q.hargapokok AS HPP, "
                          "q.qty*(q.hargajual-(q.disknominaldetail+q.disknilaidetail+q.diskabcnominaldetail)"
                          "-q.hargapokok) AS MarginKotor, "
                          "q.hargajual-(q.disknominaldetail+q.disknilaidetail+q.diskabcnominaldetail) "
                          "AS HargaJualBarangSetelahDiskon, %1 AS TglAwal, %2 AS TglAkhir",
                          {SqlDate(f.dari), SqlDate(f.sampai)});
    luar += TSqlText(" FROM (") + dalam + TSqlText(") q");
    switch (jenis) {
    case ljMarginKotor:
        return luar + TSqlText(" ORDER BY q.idgudang ASC, q.tanggal ASC, q.nonota, q.nourut");
    case ljMarginPerGrup:
    case ljMarginTanpaTT:
        return luar + TSqlText(" ORDER BY q.grup ASC, q.idgudang ASC, q.tanggal ASC, q.nonota, q.nourut");
    // ljDaftar and ljDetail land here, ordered by date and number only.
    default:
        return luar + TSqlText(" ORDER BY q.tanggal, q.nonota, q.nourut");
    }
}

// Returns only the tail starting at WHERE. The caller's statement must use the aliases j and jd
// and a column jumlahlaku. A batas of 0 or below adds no LIMIT.
QString TeksRatingBarang(const QDate &dari, const QDate &sampai, bool menurun, int batas)
{
    TSqlText t = SqlFormat(" WHERE DATE(j.`tanggal`) BETWEEN %1 AND %2 GROUP BY jd.`namabarang`  ORDER BY jumlahlaku ",
                           {SqlDate(dari), SqlDate(sampai)});
    t += menurun ? TSqlText("DESC") : TSqlText("ASC");
    if (batas > 0)
        t += TSqlText(" LIMIT ") + SqlInt(batas);
    return t.text();
}

void UnpostJual(const QString &nonota, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    // Every check runs inside the callback, after the lock, so a refusal is thrown from within
    // UnpostingDenganJurnal before any stock changes. The sale's stock is unposted before its
    // trade-in purchases.
    UnpostingDenganJurnal(sjPenjualan, nonota, [&] {
        const TStatusJual s = bacaStatus(nonota, c);
        if (!s.ada)
            tidakAda(nonota);
        if (s.posting != 1)
            throw EJualDitolak(QStringLiteral("Penjualan %1 belum diposting").arg(nonota));
        if (s.retur == 1 || s.adaRetur)
            throw EJualDitolak(PesanJual::Retur);
        if (s.penerimaan == 1 || s.adaPenerimaan)
            throw EJualDitolak(PesanJual::Penerimaan);
        UnpostDokumenStok(dsPenjualan, nonota, opsiPosting(), c);
        // The items handed in go out again with their purchase; refused when
        // a later document took from its layers.
        for (const TBeliTukarTambah &t : bacaTukarTambah(nonota, c)) {
            // Only trade-in purchases that are still posted are unposted; the others are left as
            // they are.
            if (t.posting)
                UnpostDokumenStok(dsPembelian, t.nofaktur, {}, c);
        }
    }, [&] { return JurnalTukarTambah(nonota, c); }, c);
}

void PostJual(const QString &nonota, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    // The lines' costs are written again: a journal the sale or its
    // trade-in purchases still have goes.
    UnpostingDenganJurnal(sjPenjualan, nonota, [&] {
        // Unlike unposting, there is no return or receipt check here: only a sale that is already
        // posted is refused.
        const TStatusJual s = bacaStatus(nonota, c);
        if (!s.ada)
            tidakAda(nonota);
        if (s.posting == 1)
            throw EJualDitolak(QStringLiteral("Penjualan %1 sudah diposting").arg(nonota));
        PostDokumenStok(dsPenjualan, nonota, opsiPosting(), c);
        // The trade-in purchases after the sale, as its save writes them.
        for (const TBeliTukarTambah &t : bacaTukarTambah(nonota, c)) {
            // Skipping the posted ones keeps a purchase from being posted twice.
            if (t.posting)
                continue;
            PostDokumenStok(dsPembelian, t.nofaktur, {}, c);
        }
    }, [&] { return JurnalTukarTambah(nonota, c); }, c);
}

void HapusJual(const QString &nonota, TArConnection *connection)
{
    TArConnection *c = RequireConnection(connection);
    UnpostingDenganJurnal(sjPenjualan, nonota, [&] {
        const TStatusJual s = bacaStatus(nonota, c);
        if (!s.ada)
            tidakAda(nonota);
        // An unposted sale cannot have a journal of its own here, but UnpostingDenganJurnal still
        // removes what the sale and its trade-in purchases keep.
        if (s.posting == 1)
            throw EJualDitolak(PesanJual::HapusPosting);
        if (s.retur == 1 || s.penerimaan == 1 || s.adaRetur || s.adaPenerimaan)
            throw EJualDitolak(PesanJual::Dipakai);
        const TSqlText nota = SqlStr(nonota);
        // The point refund reads rewardpoin_penukaran, so it must run before those rows are
        // deleted. A sale without a customer skips it.
        if (!KunciKosong(s.idpelanggan))
            c->exec(SqlFormat("UPDATE pelanggan SET totalpoin=COALESCE(totalpoin,0)+(SELECT %3 "
                              "FROM rewardpoin_penukaran WHERE nonota=%1) WHERE idpelanggan=%2",
                              {nota, SqlStr(s.idpelanggan.toString()), SqlPoinKembali}));
        c->exec(SqlFormat("DELETE FROM rewardpoin_penukaran WHERE nonota=%1", {nota}));
        // The lines, staff and header go before the stock-card rows, all keyed by the same sale
        // number.
        c->exec(SqlFormat("DELETE FROM jualdetail WHERE nonota=%1", {nota}));
        c->exec(SqlFormat("DELETE FROM jualstaff WHERE nonota=%1", {nota}));
        c->exec(SqlFormat("DELETE FROM jual WHERE nonota=%1", {nota}));
        HapusKartuStok(nonota, jtPenjualan, c);
        // Its trade-in purchases go with it: the number may be drawn again.
        for (const TBeliTukarTambah &t : bacaTukarTambah(nonota, c)) {
            if (t.dipakai)
                throw EJualDitolak(PesanJual::Dipakai);
            // Still-posted purchases are unposted first, so their stock and layers are withdrawn
            // before their rows and card entries go.
            if (t.posting)
                UnpostDokumenStok(dsPembelian, t.nofaktur, {}, c);
            const TSqlText f = SqlStr(t.nofaktur);
            c->exec(SqlFormat("DELETE FROM belidetail WHERE nofaktur=%1", {f}));
            c->exec(SqlFormat("DELETE FROM beli WHERE nofaktur=%1", {f}));
            HapusKartuStok(t.nofaktur, jtPembelian, c);
        }
    }, [&] { return JurnalTukarTambah(nonota, c); }, c);
}

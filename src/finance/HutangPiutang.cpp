/*
 * Builds the SQL text for the payables and receivables lists, their invoice lines, the due-date
 * reminder and the low-stock and expiry lists; callers run it. sisi() picks the table and column
 * names of one side, so each template serves purchases and sales alike. The open amount always
 * comes from SqlSisaFaktur on the invoice alias f.
 */
#include "HutangPiutang.h"

namespace {

// Identifiers spliced unquoted into the templates, so they must stay plain table and column names.
struct TSisi
{
    TSqlText faktur;   // beli / jual
    TSqlText kunci;    // nofaktur / nonota
    TSqlText pihak;    // supplier / pelanggan
    TSqlText idpihak;  // idsupplier / idpelanggan
    TSqlText sisa;     // sisaHutang / sisapiutang
};

// Any value other than Hutang yields the sales side.
TSisi sisi(NPelunasan j)
{
    if (j == NPelunasan::Hutang)
        return {"beli", "nofaktur", "supplier", "idsupplier", "sisaHutang"};
    return {"jual", "nonota", "pelanggan", "idpelanggan", "sisapiutang"};
}

// "+n" days overdue, "0" / "-n" not yet due, "" nothing open.
TSqlText bataswaktu(const TSqlText &sisa)
{
    // A due date three days back gives DATEDIFF 3 and '+3'; one due in two days gives '-2'; one
    // due today gives '0'.
    return SqlFormat("IF(%1=0,'',IF(DATEDIFF(CURRENT_DATE(),f.jatuhtempo)>0,"
                     "CONCAT('+',DATEDIFF(CURRENT_DATE(),f.jatuhtempo)),"
                     "CAST(DATEDIFF(CURRENT_DATE(),f.jatuhtempo) AS CHAR)))",
                     {sisa});
}

} // namespace

TSqlText SqlDataHutang(const TFilterHutang &filter)
{
    const TSisi s = sisi(filter.jenis);
    const TSqlText sisa = SqlSisaFaktur(filter.jenis, QStringLiteral("f"));
    // idtermin 1 is the term BuatJurnal books against cash, so only credit invoices remain; a set
    // semuaPihak makes the OR true and the party key plays no part.
    TSqlText where = SqlFormat(" WHERE f.idtermin<>1 AND (%1 OR f.%2=%3)",
                               {SqlBool(filter.semuaPihak), s.idpihak, SqlKey(filter.idpihak)});
    if (filter.gunakanTanggal)
        where += SqlFormat(" AND DATE(f.tanggal) BETWEEN %1 AND %2", {SqlDate(filter.dari), SqlDate(filter.sampai)});
    // HAVING rather than WHERE, because only HAVING sees the select alias of the open amount.
    return SqlFormat("SELECT f.%1, f.tanggal, DATE(f.jatuhtempo) AS jatuhtempo, %2 AS total, %3 AS terbayar, %4 AS %5, "
                     "DATEDIFF(CURRENT_DATE(),f.jatuhtempo) AS bataswaktu, %6 AS bataswaktulengkap, "
                     "p.nama AS %7, f.%8 FROM %9 f LEFT JOIN %7 p ON p.%8=f.%8",
                     {s.kunci, SqlTotalFaktur(filter.jenis, QStringLiteral("f")),
                      SqlTerbayarFaktur(filter.jenis, QStringLiteral("f")), sisa, s.sisa, bataswaktu(sisa), s.pihak,
                      s.idpihak, s.faktur})
           + where + (filter.tampilkanLunas ? TSqlText() : SqlFormat(" HAVING %1<>0", {s.sisa}))
           + SqlFormat(" ORDER BY f.jatuhtempo, f.%1", {s.kunci});
}

TSqlText SqlDetailHutang(NPelunasan jenis, const QString &faktur)
{
    if (jenis == NPelunasan::Hutang) {
        // Discounts are amounts per unit: qty 2 at 10000 less 500 gives 2*(10000-500)=19000.
        // COALESCE wraps the whole product, so a NULL in any term makes the subtotal 0.
        return SqlFormat("SELECT ROW_NUMBER() OVER (ORDER BY d.namabarang, d.nourut) AS nomorbaris, b.kode, d.*, "
                         "m.merk, t.tipe, s.satuan, "
                         "COALESCE(d.qty*(d.hargabeli-d.disknominal-d.disknilai-d.diskabcnominal),0) AS subtotalDetail "
                         "FROM belidetail d LEFT JOIN barang b ON b.kodebarang=d.kodebarang "
                         "LEFT JOIN satuan s ON s.idsatuan=d.idsatuan LEFT JOIN merk m ON m.idmerk=b.idmerk "
                         "LEFT JOIN tipe t ON t.idtipe=b.idtipe WHERE d.nofaktur=%1 ORDER BY d.namabarang",
                         {SqlStr(faktur)});
    }
    // The percent comes off the price first: price 10000, 10%, disknilai 500, qty 2 gives
    // (10000-1000-500)*2=17000, then rounded.
    return SqlFormat("SELECT ROW_NUMBER() OVER (ORDER BY d.nourut) AS nomorbaris, b.kode, d.*, "
                     "ROUND(d.hargajual) AS roundhargajual, m.merk, t.tipe, s.satuan, "
                     "ROUND((d.hargajual-(d.diskpersen/100*d.hargajual)-d.disknilai-d.diskabcnominal)*d.qty) "
                     "AS subtotalDetail FROM jualdetail d LEFT JOIN barang b ON b.kodebarang=d.kodebarang "
                     "LEFT JOIN satuan s ON s.idsatuan=d.idsatuan LEFT JOIN merk m ON m.idmerk=b.idmerk "
                     "LEFT JOIN tipe t ON t.idtipe=b.idtipe WHERE d.nonota=%1 ORDER BY d.nourut",
                     {SqlStr(faktur)});
}

TSqlText SqlReminderHutang(NPelunasan jenis, const QDate &batas)
{
    const TSisi s = sisi(jenis);
    const TSqlText sisa = SqlSisaFaktur(jenis, QStringLiteral("f"));
    // Both sides alias the open amount sisaHutang so SqlTotalReminder sums one column; an invoice
    // due exactly on `batas` is left out by the strict comparison.
    return SqlFormat("SELECT f.%1, p.nama AS %2, f.tanggal, f.jatuhtempo, %3 AS total, %4 AS sisaHutang, "
                     "%5 AS bataswaktu FROM %6 f LEFT JOIN %7 p ON p.%8=f.%8 "
                     "WHERE f.idtermin<>1 AND f.jatuhtempo<%9 HAVING sisaHutang<>0 ORDER BY f.jatuhtempo, f.%1",
                     {s.kunci,
                      jenis == NPelunasan::Hutang ? TSqlText("namasupplier") : TSqlText("namapelanggan"),
                      SqlTotalFaktur(jenis, QStringLiteral("f")), sisa, bataswaktu(sisa), s.faktur, s.pihak,
                      s.idpihak, SqlDate(batas)});
}

TSqlText SqlTotalReminder(NPelunasan jenis, const QDate &batas)
{
    // COALESCE gives 0 when no invoice matches.
    return SqlFormat("SELECT COALESCE(SUM(r.sisaHutang),0) FROM (%1) r", {SqlReminderHutang(jenis, batas)});
}

TSqlText SqlStokLimit(const TDecimal &limitUmum)
{
    // Stock is summed per item before the join, so each item appears once and one without
    // stokakhir rows counts 0. An own limit above 0 wins: limitstok 0, limitUmum 5, stock 3 is
    // listed; limitstok 2 with the same stock is not.
    return SqlFormat("SELECT b.kodebarang, b.kode, b.nama, b.limitstok, COALESCE(sa.stok,0) AS totalstok "
                     "FROM barang b LEFT JOIN (SELECT kodebarang, SUM(stok) AS stok FROM stokakhir "
                     "GROUP BY kodebarang) sa ON sa.kodebarang=b.kodebarang "
                     "WHERE b.tutup=0 AND IF(b.limitstok>0, COALESCE(sa.stok,0)<b.limitstok, "
                     "COALESCE(sa.stok,0)<%1) ORDER BY b.nama, b.kode",
                     {SqlDec(limitUmum)});
}

TSqlText SqlBarangKadaluarsa()
{
    // TIMESTAMPDIFF is negative once the date is past, so expired lines pass the <30 test with a
    // negative harisebelumexp. EXISTS keeps a line only while barang_hpp holds an unfinished layer
    // (habis=0) for its transaction and item.
    return TSqlText("SELECT b.kodebarang, b.kode, b.nama, x.tanggal, x.kadaluarsa, "
                    "DATEDIFF(x.kadaluarsa, CURRENT_DATE()) AS harisebelumexp FROM ("
                    "SELECT d.kodebarang, h.tanggal, d.kadaluarsa, d.nofaktur AS notrans, d.nourut FROM belidetail d "
                    "JOIN beli h ON h.nofaktur=d.nofaktur WHERE TIMESTAMPDIFF(DAY, NOW(), d.kadaluarsa)<30 "
                    "AND EXISTS (SELECT 1 FROM barang_hpp l WHERE l.notrans=d.nofaktur "
                    "AND l.kodebarang=d.kodebarang AND l.habis=0) "
                    "UNION ALL "
                    "SELECT d.kodebarang, h.tanggal, d.kadaluarsa, d.nostoktaking, d.nourut FROM stoktaking_detail d "
                    "JOIN stoktaking h ON h.nostoktaking=d.nostoktaking "
                    "WHERE TIMESTAMPDIFF(DAY, NOW(), d.kadaluarsa)<30 "
                    "AND EXISTS (SELECT 1 FROM barang_hpp l WHERE l.notrans=d.nostoktaking "
                    "AND l.kodebarang=d.kodebarang AND l.habis=0)"
                    ") x JOIN barang b ON b.kodebarang=x.kodebarang ORDER BY x.kadaluarsa, b.nama, x.notrans, x.nourut");
}

/*
 * Builds the SQL text of the transaction reports from a TFilterTransaksi; nothing is executed
 * here. Small helpers produce the recurring fragments: the three-part discount sum, the inclusive
 * date range, the period columns, the optional warehouse, party and item-kind filters, and the
 * joins of a sale's people. Each public function joins these with its own SELECT. Placement
 * matters: rentang() has no leading AND and must follow WHERE or AND, while gudang(), saringan()
 * and jenis() begin with " AND" and must follow a condition already present.
 */
#include "LaporanTransaksi.h"

#include "Pelunasan.h"

namespace {

// The three discounts of a line or a header, by the table's alias.
TSqlText diskon(const TSqlText &t)
{
    // The alias is substituted three times, so "jd" gives
    // (jd.disknominal+jd.disknilai+jd.diskabcnominal). In SQL, a NULL in any one part makes the
    // whole sum NULL.
    return SqlFormat("(%1.disknominal+%1.disknilai+%1.diskabcnominal)", {t});
}

TSqlText rentang(const TSqlText &column, const TFilterTransaksi &f)
{
    // Only the date part is compared, so a timestamp late on `sampai` still counts. Both ends are
    // inclusive.
    return SqlFormat("DATE(%1) BETWEEN %2 AND %3", {column, SqlDate(f.dari), SqlDate(f.sampai)});
}

TSqlText periode(const TFilterTransaksi &f)
{
    // Puts the filter's bounds into every row as the columns tglawal and tglakhir, so the layout
    // can print the period.
    return SqlFormat("DATE(%1) tglawal, DATE(%2) tglakhir", {SqlDate(f.dari), SqlDate(f.sampai)});
}

TSqlText gudang(const TSqlText &column, const TFilterTransaksi &f)
{
    // With perGudang off the fragment is empty and every warehouse is kept. Otherwise it appends "
    // AND column=value", with the warehouse key bound as a value.
    if (!f.perGudang)
        return {};
    return SqlFormat(" AND %1=%2", {column, SqlValue(f.gudang)});
}

// " AND (1=<all> OR <column>=<key>)": a filter on without a key keeps nothing.
TSqlText saringan(const TSqlText &column, const TSaringan &s)
{
    // With `semua` set the key is never used (NULL goes in its place), and the true first term
    // keeps every row. Without it, only rows whose column equals the key pass.
    return SqlFormat(" AND (1=%1 OR %2=%3)", {SqlBool(s.semua), column, s.semua ? SqlNull() : SqlValue(s.kunci)});
}

// The item kind, by the alias of the item's table.
TSqlText jenis(const TFilterTransaksi &f, const char *barang = "b")
{
    // Uses the same pattern as saringan(). Without semuaJenis, only items whose grup equals
    // `jenis` pass, and a row whose item join found nothing has a NULL grup and drops out.
    return SqlFormat(" AND (1=%1 OR %2.grup=%3)",
                     {SqlBool(f.semuaJenis), TSqlText::Raw(QLatin1String(barang)), SqlStr(f.jenis)});
}

// The joins of a sale's people and warehouse.
TSqlText joinJual()
{
    // Expects the sale under alias j and yields the aliases p, k and g. These are LEFT JOINs, so a
    // sale whose customer, staff or warehouse row is missing stays in the result with NULL names.
    return TSqlText(" LEFT JOIN pelanggan p ON p.idpelanggan=j.idpelanggan"
                           " LEFT JOIN karyawan k ON k.idkaryawan=j.idkaryawan"
                           " LEFT JOIN gudang g ON g.idgudang=j.idgudang");
}

} // namespace

TSqlText SqlMarginPenjualan(const TFilterTransaksi &f)
{
    // jualdetail is LEFT JOINed, so a sale without lines still gives one row with NULL item
    // columns. HargaJualBarangSetelahDiskon is the unit price less the line's three discounts:
    // 10000 with discounts 500, 0 and 250 gives 9250.
    return SqlFormat("SELECT g.asalgudang, j.tanggal, j.nonota, j.nofaktur, b.kode, b.nama namabarang, m.merk, t.tipe, "
                     "jd.qty stok_out, jd.hargajual, %1 totaldiskonitem, jd.hargapokok, g.idgudang, m.idmerk, t.idtipe, "
                     "s.idsatuan, s.satuan, p.idpelanggan, p.nama namapelanggan, p.alamat, k.nama namakaryawan, %2, "
                     "jd.hargajual-%1 HargaJualBarangSetelahDiskon "
                     "FROM jual j LEFT JOIN jualdetail jd ON jd.nonota=j.nonota",
                     {diskon("jd"), periode(f)})
        + joinJual()
        + TSqlText(" LEFT JOIN barang b ON b.kodebarang=jd.kodebarang LEFT JOIN satuan s ON s.idsatuan=b.idsatuan"
                   " LEFT JOIN merk m ON m.idmerk=b.idmerk LEFT JOIN tipe t ON t.idtipe=b.idtipe WHERE ")
        + rentang("j.tanggal", f) + gudang("j.idgudang", f)
        + TSqlText(" ORDER BY g.asalgudang, t.idtipe, m.idmerk, namapelanggan, jd.kodebarang, j.nonota, jd.nourut");
}

namespace {

// Shared by the discount and tax datasets. `nilai` is the header amount: it appears in the select
// list under `nama` and must also be above zero, so a sale without that discount or tax gives no
// row. `nama` is inserted raw, so it must be a literal column name.
TSqlText potonganAtauPajak(const TFilterTransaksi &f, const TSqlText &nilai, const char *nama)
{
    return SqlFormat("SELECT g.asalgudang, j.tanggal, j.nonota, j.nofaktur, %1 %2, g.idgudang, p.idpelanggan, "
                     "p.nama namapelanggan, p.alamat, k.nama namakaryawan, %3 FROM jual j",
                     {nilai, TSqlText::Raw(QString::fromLatin1(nama)), periode(f)})
        + joinJual() + TSqlText(" WHERE ") + rentang("j.tanggal", f) + SqlFormat(" AND %1>0", {nilai})
        + gudang("j.idgudang", f) + TSqlText(" ORDER BY g.asalgudang, namapelanggan, j.nonota");
}

} // namespace

TSqlText SqlMarginPotongan(const TFilterTransaksi &f)
{
    // Passes the header's three discounts under alias j, output as totaldiskon.
    return potonganAtauPajak(f, diskon("j"), "totaldiskon");
}

TSqlText SqlMarginPajak(const TFilterTransaksi &f)
{
    // The plain column text becomes both the output column and the "> 0" condition.
    return potonganAtauPajak(f, "j.pajaknominal", "pajaknominal");
}

TSqlText SqlMarginRetur(const TFilterTransaksi &f)
{
    // The inner join to kartu_stok keeps only return lines that have a stock-card row of
    // jenistransaksi 6 for that return and item; harga_in comes from that row. The warehouse
    // filter tests the original sale's j.idgudang, while g shows rj.idgudangretur. If the sale
    // holds the item on several lines, the price subquery takes the lowest nourut; with no
    // matching line the price is NULL.
    return SqlFormat("SELECT g.asalgudang, rj.tanggal, rj.noreturjual, b.kode, b.nama namabarang, m.merk, t.tipe, "
                     "rjd.qty, ks.harga_in, g.idgudang, m.idmerk, t.idtipe, s.idsatuan, s.satuan, p.idpelanggan, "
                     "p.nama namapelanggan, p.alamat, k.nama namakaryawan, %1, "
                     // What the returned goods sold for, so that the layout
                     // can take their margin back out of the sales' margin.
                     "(SELECT x.hargajual-%2 FROM jualdetail x WHERE x.nonota=rj.nonota AND "
                     "x.kodebarang=rjd.kodebarang ORDER BY x.nourut LIMIT 1) HargaJualBarangSetelahDiskon "
                     "FROM returjual rj LEFT JOIN returjual_detail rjd ON rjd.noreturjual=rj.noreturjual "
                     "JOIN kartu_stok ks ON ks.kodetransaksi=rj.noreturjual AND ks.kodebarang=rjd.kodebarang "
                     "AND ks.jenistransaksi=6 "
                     "LEFT JOIN jual j ON j.nonota=rj.nonota LEFT JOIN pelanggan p ON p.idpelanggan=j.idpelanggan "
                     "LEFT JOIN karyawan k ON k.idkaryawan=rj.idkaryawan LEFT JOIN barang b ON b.kodebarang=rjd.kodebarang "
                     "LEFT JOIN satuan s ON s.idsatuan=rjd.idsatuan LEFT JOIN gudang g ON g.idgudang=rj.idgudangretur "
                     "LEFT JOIN merk m ON m.idmerk=b.idmerk LEFT JOIN tipe t ON t.idtipe=b.idtipe WHERE ",
                     {periode(f), diskon("x")})
        + rentang("rj.tanggal", f) + gudang("j.idgudang", f)
        + TSqlText(" ORDER BY g.asalgudang, namapelanggan, rj.noreturjual, rjd.kodebarang");
}

TSqlText SqlMarginPenukaran(const TFilterTransaksi &f)
{
    // One row per line of an exchange whose replacement is on the stock
    // card: the goods taken back with their price in `harga`, the goods
    // given with theirs in `harga_out`, so that qty x (harga_out - harga)
    // summed over an exchange's rows is what it gave beyond what it took
    // back, whichever items they are.
    const auto baris = [&](const char *tabel, const char *jenis, const TSqlText &hargaIn, const TSqlText &hargaOut,
                           const TSqlText &harga) {
        // Each half reads its own line table under alias x and carries a fixed `jenis` label. An
        // exchange is included only if it has at least one stock-card row of jenistransaksi 10.
        // The date range tests tglpenukaran and the warehouse filter tests idgudangstandart, while
        // g is joined on idgudangbs.
        return SqlFormat("SELECT g.asalgudang, pp.tglpenukaran, pp.nopenukaranpelanggan, b.kode, b.nama namabarang, "
                         "m.merk, t.tipe, x.qty, %1 harga_in, %2 harga_out, %3 harga, g.idgudang, m.idmerk, t.idtipe, "
                         "s.idsatuan, s.satuan, p.idpelanggan, p.nama namapelanggan, p.alamat, k.nama namakaryawan, %4, "
                         "%5 jenis, x.nourut "
                         "FROM penukaran_pelanggan pp JOIN %6 x ON x.nopenukaranpelanggan=pp.nopenukaranpelanggan "
                         "LEFT JOIN jual j ON j.nonota=pp.nopenjualan LEFT JOIN pelanggan p ON p.idpelanggan=j.idpelanggan "
                         "LEFT JOIN karyawan k ON k.idkaryawan=pp.idkaryawan LEFT JOIN barang b ON b.kodebarang=x.kodebarang "
                         "LEFT JOIN satuan s ON s.idsatuan=x.idsatuan LEFT JOIN gudang g ON g.idgudang=pp.idgudangbs "
                         "LEFT JOIN merk m ON m.idmerk=b.idmerk LEFT JOIN tipe t ON t.idtipe=b.idtipe WHERE ",
                         {hargaIn, hargaOut, harga, periode(f), SqlStr(QLatin1String(jenis)),
                          TSqlText::Raw(QLatin1String(tabel))})
            + rentang("pp.tglpenukaran", f)
            + TSqlText(" AND EXISTS (SELECT 1 FROM kartu_stok c WHERE c.kodetransaksi=pp.nopenukaranpelanggan"
                       " AND c.jenistransaksi=10)")
            + gudang("pp.idgudangstandart", f);
    };
    // The line's own stock-card price of that kind.
    const auto kartu = [](const char *kolom, int jenis) {
        // Takes the earliest stock-card row by nourut for the line's exchange and item, and is
        // NULL when there is none.
        return SqlFormat("(SELECT c.%1 FROM kartu_stok c WHERE c.kodetransaksi=x.nopenukaranpelanggan AND "
                         "c.kodebarang=x.kodebarang AND c.jenistransaksi=%2 ORDER BY c.nourut LIMIT 1)",
                         {TSqlText::Raw(QLatin1String(kolom)), SqlInt(jenis)});
    };
    // A zero of the same decimal type, used for the price columns that a half does not fill.
    const TSqlText nol("CAST(0 AS DECIMAL(19,4))");
    // Example: 1 item taken back with harga 50000 and 1 given with harga_out 65000 give the rows
    // (harga 50000, harga_out 0) and (harga 0, harga_out 65000), so the sum of qty × (harga_out −
    // harga) is −50000 + 65000 = 15000. When the stock card has no price for the replacement, the
    // line's own harga is used. Sorting jenis DESC puts the "Kembali" rows before the "Ganti" rows
    // within an exchange.
    return baris("penukaran_pelanggan_bs", "Kembali", kartu("harga_in", 9), nol, TSqlText("x.harga"))
        + TSqlText(" UNION ALL ")
        + baris("penukaran_pelanggan_standart", "Ganti", nol,
                SqlFormat("COALESCE(%1,x.harga)", {kartu("harga_out", 10)}), nol)
        + TSqlText(" ORDER BY asalgudang, namapelanggan, nopenukaranpelanggan, jenis DESC, nourut");
}

TSqlText SqlPenjualanPerBaris(const TFilterTransaksi &f, bool detail, bool tanpaTukarTambah)
{
    const TSqlText dj = diskon("j");
    const TSqlText dl = diskon("jd");
    // The sale's total without the session variable the old statement
    // read: its own subtotal less its percent and nominal discounts.
    const TSqlText total = "COALESCE(j.subtotal-j.diskpersen/100*j.subtotal-j.disknilai,0)";
    // Subtotal less the header discounts plus tax: 100000 − (5000+0+0) + 10000 = 105000.
    const TSqlText totalsemua = SqlFormat("(j.subtotal-%1+j.pajaknominal)", {dj});
    // The lines the report keeps, by the alias of the line's item.
    const auto baris = [&](const char *xb) {
        // The detail report filters by item kind. Otherwise tanpaTukarTambah drops the trade-in
        // item by name, using <=> so that a line with no item row (NULL name) is kept: NOT (NULL
        // <=> '...') is true.
        if (detail)
            return jenis(f, xb);
        if (tanpaTukarTambah)
            return SqlFormat(" AND NOT (%1.nama <=> 'TT Aki Bekas')", {TSqlText::Raw(QLatin1String(xb))});
        return TSqlText();
    };
    // The sale's total once, on its first line the report keeps, so that
    // the sum of totalnota is the sum of the sales' totals shown.
    const TSqlText pertama = TSqlText("(SELECT MIN(y.nourut) FROM jualdetail y LEFT JOIN barang yb ON "
                                      "yb.kodebarang=y.kodebarang WHERE y.nonota=j.nonota")
        + baris("yb") + TSqlText(")");
    TSqlText sql = SqlFormat(
        "SELECT j.nonota, j.nofaktur, j.idpelanggan, j.tanggal, j.idgudang, g.asalgudang, m.merk, t.tipe, b.kode, %1"
        "jd.*, jd.diskpersen diskpersendetail, jd.disknilai disknilaidetail, s.satuan, "
        "(SELECT SUM((x.hargajual*(1-x.diskpersen/100)-x.disknilai)*x.qty) FROM jualdetail x WHERE x.nonota=j.nonota) "
        "subtotal1, jd.qty*(jd.hargajual-%2) subtotalperitem, j.diskpersen, j.disknominal, j.diskabc, "
        "j.diskabcnominal, j.disknilai, %3 disktotal, j.subtotal, %4 totalsemua, %5 total, "
        "IF(jd.nourut=%6,%4,0) totalnota, %2 diskonitem, "
        "j.pajaknominal, j.pajakpersen, p.nama namapelanggan, p.alamat, k.nama namakaryawan, j.posting, "
        "j.penerimaan, j.retur",
        {detail ? TSqlText() : TSqlText("b.grup, "), dl, dj, totalsemua, total, pertama});
    // The margin columns exist only outside detail. MarginKotor = qty × (price − line discounts −
    // cost): 2 × (10000 − 500 − 7000) = 5000.
    if (!detail)
        sql += SqlFormat(", jd.hargapokok HPP, jd.qty*(jd.hargajual-%1-jd.hargapokok) MarginKotor, "
                         "jd.hargajual-%1 HargaJualBarangSetelahDiskon, %2 TglAwal, %3 TglAkhir",
                         {dl, SqlDate(f.dari), SqlDate(f.sampai)});
    // This is an inner join, so a sale without lines is absent here, unlike in the margin report.
    sql += TSqlText(" FROM jual j JOIN jualdetail jd ON jd.nonota=j.nonota") + joinJual()
        + TSqlText(" LEFT JOIN barang b ON b.kodebarang=jd.kodebarang LEFT JOIN satuan s ON s.idsatuan=jd.idsatuan"
                   " LEFT JOIN merk m ON m.idmerk=b.idmerk LEFT JOIN tipe t ON t.idtipe=b.idtipe WHERE ")
        + rentang("j.tanggal", f);
    sql += baris("b");
    // The detail list skips the warehouse filter and sorts newest first. The grouped report
    // applies the filter and sorts by kind and warehouse.
    if (detail)
        return sql + TSqlText(" ORDER BY j.tanggal DESC, j.nonota DESC, jd.nourut");
    return sql + gudang("j.idgudang", f) + TSqlText(" ORDER BY b.grup, g.idgudang, j.tanggal, j.nonota, jd.nourut");
}

// Lines are summed per item code, name, day, warehouse and unit price, so the same item sold at
// two prices on one day gives two rows. disktotal is the sum of each line's three discounts.
TSqlText SqlDataPenjualan(const TFilterTransaksi &f)
{
    return SqlFormat("SELECT DATE(j.tanggal) tanggal, b.kode kodebarang, j.idgudang, g.asalgudang, m.merk, t.tipe, "
                     "SUM(jd.qty) qty, jd.hargajual harga, SUM(%1) disktotal, jd.namabarang, %2 "
                     "FROM jual j JOIN jualdetail jd ON jd.nonota=j.nonota "
                     "LEFT JOIN satuan s ON s.idsatuan=jd.idsatuan LEFT JOIN karyawan k ON k.idkaryawan=j.idkaryawan "
                     "LEFT JOIN barang b ON b.kodebarang=jd.kodebarang LEFT JOIN gudang g ON g.idgudang=j.idgudang "
                     "LEFT JOIN merk m ON m.idmerk=b.idmerk LEFT JOIN tipe t ON t.idtipe=b.idtipe WHERE ",
                     {diskon("jd"), periode(f)})
        + rentang("j.tanggal", f)
        + TSqlText(" GROUP BY jd.kodebarang, jd.namabarang, DATE(j.tanggal), j.idgudang, jd.hargajual"
                   " ORDER BY DATE(j.tanggal), jd.namabarang, jd.kodebarang, j.idgudang, jd.hargajual");
}

// belidetail is LEFT JOINed, so a purchase without lines gives one row whose NULL kodebarang takes
// totalnota. Otherwise totalnota sits on the lowest nourut and adds freight to total: subtotal
// 100000, discount 5000, tax 10000 and freight 2000 give total 105000 and totalnota 107000.
TSqlText SqlPembelianPerBaris(const TFilterTransaksi &f, bool detail)
{
    const TSqlText db = diskon("b");
    const TSqlText total = SqlFormat("COALESCE(b.subtotal-%1+b.pajaknominal,0)", {db});
    // The purchase list's layouts read the line discounts, the invoice
    // number and the freight under these names too.
    TSqlText sql = SqlFormat(
        "SELECT b.nofaktur, b.nonota, b.idsupplier, b.tanggal, b.subtotal, b.diskpersen, b.disknominal, b.disknilai, "
        "b.diskabc, b.diskabcnominal, %1 disktotal, b.pajakpersen, b.pajaknominal, %2 total, "
        "IF(bd.kodebarang IS NULL OR bd.nourut=(SELECT MIN(y.nourut) FROM belidetail y WHERE y.nofaktur=b.nofaktur),"
        "%2+IFNULL(b.biayaangkut,0),0) totalnota, "
        "s.nama namasupplier, s.alamat, b.posting, b.pembayaran, b.retur, b.idgudang, g.asalgudang namagudang, bd.*, "
        "bd.diskpersen diskpersendetail, bd.disknilai disknilaidetail, "
        "COALESCE(bd.qty*(bd.hargabeli-%3),0) subtotalDetail, br.kode, st.satuan, b.biayaangkut",
        {db, total, diskon("bd")});
    // The due-date and term columns are added only outside detail. termin is LEFT JOINed, so a
    // purchase without a term row has them NULL.
    if (!detail)
        sql += TSqlText(", b.jatuhtempo, t.termin, t.hari, t.bulan, t.tahun");
    return sql
        + TSqlText(" FROM beli b LEFT JOIN belidetail bd ON bd.nofaktur=b.nofaktur"
                   " LEFT JOIN barang br ON br.kodebarang=bd.kodebarang LEFT JOIN supplier s ON s.idsupplier=b.idsupplier"
                   " LEFT JOIN gudang g ON g.idgudang=b.idgudang LEFT JOIN satuan st ON st.idsatuan=bd.idsatuan"
                   " LEFT JOIN termin t ON t.idtermin=b.idtermin WHERE ")
        + rentang("b.tanggal", f) + TSqlText(" ORDER BY b.tanggal DESC, b.nofaktur DESC, bd.nourut");
}

// disknominal is recomputed from the percent (10% of 200000 gives 20000), while disktotal uses the
// stored header discounts. tt is 1 when any line of the purchase has status 'TT'.
TSqlText SqlPembelianPerNota(const TFilterTransaksi &f)
{
    const TSqlText db = diskon("b");
    return SqlFormat("SELECT b.nofaktur, b.nonota, b.idgudang, g.asalgudang, b.idsupplier, s.nama, b.tanggal, "
                     "b.diskpersen, b.diskpersen/100*b.subtotal disknominal, b.disknilai, %1 disktotal, "
                     "COALESCE(b.subtotal-%1+b.pajaknominal,0) total, s.nama namasupplier, s.alamat, b.posting, "
                     "b.pembayaran, b.retur, g.asalgudang namagudang, b.posting_ak, b.nojurnal, "
                     "IF(EXISTS(SELECT 1 FROM belidetail x WHERE x.nofaktur=b.nofaktur AND x.status='TT'),1,0) tt "
                     "FROM beli b LEFT JOIN supplier s ON s.idsupplier=b.idsupplier "
                     "LEFT JOIN gudang g ON g.idgudang=b.idgudang WHERE ",
                     {db})
        + rentang("b.tanggal", f) + TSqlText(" ORDER BY b.tanggal DESC, b.nofaktur DESC");
}

namespace {

// The names one open-credit statement differs by: document table and
// number, settlement table, the party and what the rest is called.
struct TKredit
{
    // Tells SqlTotalFaktur which kind of document total to build.
    NPelunasan jenis;
    // Every field is inserted as SQL text, not as a bound value, so each must be a literal
    // identifier. `alias` names the document table and prefixes all of its columns.
    TSqlText dokumen, alias, nomor, penyelesaian, pihak, kunciPihak, kolomPihak, sisa;
};

// Builds the open-balance list for either side and leaves out documents with idtermin 1. The rest
// is the document total less all settled saldo for that number, and the settlements are not
// limited by date. For example, total 500000 with settlements 200000 and 100000 leaves 200000.
// bataswaktu counts days since the due date and is negative before it.
TSqlText sisaKredit(const TFilterTransaksi &f, const TKredit &k, const TSaringan &pihak)
{
    // A document's total as its settlement takes it (a purchase's freight included).
    const TSqlText total = SqlTotalFaktur(k.jenis, k.alias.text());
    // The inner query is wrapped as x so that the outer WHERE can test the computed rest column.
    // Without cetakLunas only nonzero rests remain, so a negative rest still shows.
    return SqlFormat("SELECT * FROM (SELECT %1.%2, %1.tanggal, %1.jatuhtempo, %3 total, "
                     "IFNULL(%3-IFNULL((SELECT SUM(pp.saldo) FROM %4 pp WHERE pp.%2=%1.%2),0),0) %5, "
                     "DATEDIFF(CURRENT_DATE(), %1.jatuhtempo) bataswaktu, x.nama %6, %1.%7 "
                     "FROM %8 %1 LEFT JOIN %9 x ON x.%7=%1.%7 WHERE %1.idtermin<>1",
                     {k.alias, k.nomor, total, k.penyelesaian, k.sisa, k.kolomPihak, k.kunciPihak, k.dokumen, k.pihak})
        + (f.gunakanTanggal ? TSqlText(" AND ") + rentang(k.alias + TSqlText(".tanggal"), f) : TSqlText())
        + saringan(k.alias + TSqlText(".") + k.kunciPihak, pihak) + TSqlText(") x")
        + (f.cetakLunas ? TSqlText() : SqlFormat(" WHERE x.%1<>0", {k.sisa}))
        + SqlFormat(" ORDER BY x.%1, x.jatuhtempo, x.%2", {k.kunciPihak, k.nomor});
}

} // namespace

// Payables: purchases by nofaktur, settled from pembayaran_penyelesaian, with the supplier name as
// the party and filtered by f.supplier.
TSqlText SqlLapHutang(const TFilterTransaksi &f)
{
    return sisaKredit(f, {NPelunasan::Hutang, "beli", "b", "nofaktur", "pembayaran_penyelesaian", "supplier", "idsupplier", "supplier",
                          "sisaHutang"},
                      f.supplier);
}

// Receivables: sales by nonota, settled from penerimaan_penyelesaian, with the customer name as
// the party and filtered by f.pelanggan.
TSqlText SqlLapPiutang(const TFilterTransaksi &f)
{
    return sisaKredit(f, {NPelunasan::Piutang, "jual", "j", "nonota", "penerimaan_penyelesaian", "pelanggan", "idpelanggan", "pelanggan",
                          "sisapiutang"},
                      f.pelanggan);
}

// Six UNION rows, each summing one source over the range. Revenue fills kredit and costs fill
// debit, and the first row's CAST types the debit column. The sales revenue includes rounding, tax
// and freight, which also have their own Biaya rows. The cost-of-goods row tests j.tanggal because
// it joins two tables.
TSqlText SqlLabaRugi(const TFilterTransaksi &f)
{
    const TSqlText p = periode(f);
    const TSqlText rj = rentang("tanggal", f);
    const TSqlText rjj = rentang("j.tanggal", f);
    return SqlFormat(
        "SELECT 'Penjualan Barang Dagang' namatransaksi, %1, CAST(0 AS DECIMAL(19,4)) debit, "
        "IFNULL(SUM(subtotal-disknominal-disknilai-diskabcnominal+pembulatan+pajaknominal+biayaangkut),0) kredit, "
        "'Pendapatan' jenistrans FROM jual WHERE %2 "
        "UNION ALL SELECT 'Arus Kas Masuk', %1, 0, IFNULL(SUM(masuk),0), 'Pendapatan' FROM aruskas WHERE %2 "
        "UNION ALL SELECT 'Harga Pokok Penjualan', %1, IFNULL(SUM(jd.qty*jd.hargapokok),0), 0, 'Biaya' "
        "FROM jual j JOIN jualdetail jd ON jd.nonota=j.nonota WHERE %3 "
        "UNION ALL SELECT 'Arus Kas Keluar', %1, IFNULL(SUM(keluar),0), 0, 'Biaya' FROM aruskas WHERE %2 "
        "UNION ALL SELECT 'Biaya angkut penjualan', %1, IFNULL(SUM(biayaangkut),0), 0, 'Biaya' FROM jual WHERE %2 "
        "UNION ALL SELECT 'Pajak', %1, IFNULL(SUM(pajaknominal),0), 0, 'Biaya' FROM jual WHERE %2",
        {p, rj, rjj});
}

// Purchases and sales count subtotal plus freight, and the Hutang and Piutang rows repeat that sum
// for documents whose idtermin is not 1. A return is priced as quantity times the matched line's
// price: 3 returned at 12000 gives 36000, and a return with no matching line counts 0.
TSqlText SqlKonsolidasiAkhir(const TFilterTransaksi &f)
{
    const TSqlText r = rentang("tanggal", f);
    // A returned item's price comes from one line of the returned document,
    // so an item sold or bought on two lines is not counted twice.
    return SqlFormat(
        "SELECT 'Pembelian' keterangan, IFNULL(SUM(IFNULL(subtotal,0)+IFNULL(biayaangkut,0)),0) nominal FROM beli WHERE %1 "
        "UNION ALL SELECT 'Hutang (Pembelian)', IFNULL(SUM(IFNULL(subtotal,0)+IFNULL(biayaangkut,0)),0) FROM beli "
        "WHERE %1 AND idtermin<>1 "
        "UNION ALL SELECT 'Retur beli', IFNULL(SUM(IFNULL((SELECT bd.hargabeli FROM belidetail bd "
        "WHERE bd.nofaktur=rb.nofaktur AND bd.kodebarang=rbd.kodebarang LIMIT 1),0)*IFNULL(rbd.qty,0)),0) "
        "FROM returbeli rb JOIN returbeli_detail rbd ON rbd.noreturbeli=rb.noreturbeli WHERE %2 "
        "UNION ALL SELECT 'Penjualan', IFNULL(SUM(IFNULL(subtotal,0)+IFNULL(biayaangkut,0)),0) FROM jual WHERE %1 "
        "UNION ALL SELECT 'Piutang (Penjualan)', IFNULL(SUM(IFNULL(subtotal,0)+IFNULL(biayaangkut,0)),0) FROM jual "
        "WHERE %1 AND idtermin<>1 "
        "UNION ALL SELECT 'Retur jual', IFNULL(SUM(IFNULL((SELECT jd.hargajual FROM jualdetail jd "
        "WHERE jd.nonota=rj.nonota AND jd.kodebarang=rjd.kodebarang ORDER BY jd.nourut LIMIT 1),0)"
        "*IFNULL(rjd.qty,0)),0) "
        "FROM returjual rj JOIN returjual_detail rjd ON rjd.noreturjual=rj.noreturjual WHERE %3 "
        "UNION ALL SELECT 'Diskon pembelian', IFNULL(SUM(IFNULL(disknominal+disknilai+diskabcnominal,0)),0) FROM beli WHERE %1 "
        "UNION ALL SELECT 'Diskon penjualan', IFNULL(SUM(IFNULL(disknominal+disknilai+diskabcnominal,0)),0) FROM jual WHERE %1 "
        "UNION ALL SELECT 'Pajak pembelian', IFNULL(SUM(IFNULL(pajaknominal,0)),0) FROM beli WHERE %1 "
        "UNION ALL SELECT 'Pajak penjualan', IFNULL(SUM(IFNULL(pajaknominal,0)),0) FROM jual WHERE %1 "
        "UNION ALL SELECT 'Pendapatan lain', IFNULL(SUM(IFNULL(masuk,0)),0) FROM aruskas WHERE %1 "
        "UNION ALL SELECT 'Biaya biaya', IFNULL(SUM(IFNULL(keluar,0)),0) FROM aruskas WHERE %1",
        {r, rentang("rb.tanggal", f), rentang("rj.tanggal", f)});
}

namespace {

// Gives one row per `kelompok` value. total is subtotal less discounts plus tax and freight, with
// COALESCE turning NULL into 0. Rows with idtermin 1 go to tunai and other non-NULL idtermin rows
// go to tempo, so for such rows tunai + tempo = total.
TSqlText akumulasi(const TFilterTransaksi &f, const char *tabel, const TSqlText &hari, const TSqlText &kelompok)
{
    const TSqlText d = diskon("x");
    const TSqlText tot = SqlFormat("COALESCE(x.subtotal-%1+x.pajaknominal+x.biayaangkut,0)", {d});
    return SqlFormat("SELECT %1 tanggal, SUM(x.disknominal) disknominal, SUM(x.diskabcnominal) diskabcnominal, "
                     "SUM(x.disknilai) disknilai, SUM(%2) disktotal, "
                     "IFNULL(SUM(CASE WHEN x.idtermin<>1 THEN %3 END),0) tempo, "
                     "IFNULL(SUM(CASE WHEN x.idtermin=1 THEN %3 END),0) tunai, SUM(%3) total, "
                     "SUM(x.biayaangkut) biayaangkut, SUM(x.pajaknominal) pajaknominal, %4 FROM %5 x WHERE ",
                     {hari, d, tot, periode(f), TSqlText::Raw(QString::fromLatin1(tabel))})
        + rentang("x.tanggal", f) + SqlFormat(" GROUP BY %1 ORDER BY %1", {kelompok});
}

} // namespace

TSqlText SqlAkumulasiPembelian(const TFilterTransaksi &f)
{
    return akumulasi(f, "beli", "x.tanggal", "x.tanggal");
}

// Sales group on DATE(tanggal), so sales at different times of one day merge into a single row;
// purchases group on the stored tanggal.
TSqlText SqlAkumulasiPenjualan(const TFilterTransaksi &f)
{
    return akumulasi(f, "jual", "DATE(x.tanggal)", "DATE(x.tanggal)");
}

// Counts only documents with idtermin 1, aruskas rows with idbank 0, and settlement lines paid
// 'Cash', dated by their header; the return rows are not limited by term. Example: a cash purchase
// with subtotal 100000, tax 10000 and freight 5000 shows keluar 115000 on "Pembelian barang", plus
// 10000 and 5000 rows with dihitung 0.
TSqlText SqlCashOnHand(const TFilterTransaksi &f)
{
    const TSqlText r = rentang("tanggal", f);
    // Returns are valued at what the line cost after its discounts: a
    // purchase return at its buying price, a sales return at what the
    // customer paid.
    // `dihitung` 0: a row already inside another one (tax and freight of
    // the cash purchases, tax and discounts of the cash sales), shown but
    // not counted again in the balance.
    return SqlFormat(
        "SELECT u.*, IF(u.keterangan IN ('Pajak pembelian','Biaya angkut pembelian','Pajak penjualan',"
        "'Diskon penjualan'),0,1) dihitung FROM ("
        "SELECT 'Pembelian barang' keterangan, CAST(0 AS DECIMAL(19,4)) masuk, "
        "IFNULL(SUM(subtotal+pajaknominal+biayaangkut),0) keluar FROM beli WHERE idtermin=1 AND %1 "
        "UNION ALL SELECT 'Pajak pembelian', 0, IFNULL(SUM(pajaknominal),0) FROM beli WHERE idtermin=1 AND %1 "
        "UNION ALL SELECT 'Biaya angkut pembelian', 0, IFNULL(SUM(biayaangkut),0) FROM beli WHERE idtermin=1 AND %1 "
        "UNION ALL SELECT 'Diskon pembelian', IFNULL(SUM(disknominal+disknilai+diskabcnominal),0), 0 FROM beli "
        "WHERE idtermin=1 AND %1 "
        "UNION ALL SELECT 'Retur beli', IFNULL(SUM(rbd.qty*(SELECT bd.hargabeli-bd.diskabcnominal-bd.disknominal-bd.disknilai "
        "FROM belidetail bd WHERE bd.nofaktur=rb.nofaktur AND bd.kodebarang=rbd.kodebarang LIMIT 1)),0), 0 "
        "FROM returbeli rb JOIN returbeli_detail rbd ON rbd.noreturbeli=rb.noreturbeli WHERE %2 "
        "UNION ALL SELECT 'Penjualan barang dagang', "
        "IFNULL(SUM(subtotal-disknominal-disknilai-diskabcnominal+pajaknominal+biayaangkut),0), 0 FROM jual "
        "WHERE idtermin=1 AND %1 "
        "UNION ALL SELECT 'Pajak penjualan', IFNULL(SUM(pajaknominal),0), 0 FROM jual WHERE idtermin=1 AND %1 "
        "UNION ALL SELECT 'Diskon penjualan', 0, IFNULL(SUM(disknominal+disknilai+diskabcnominal),0) FROM jual "
        "WHERE idtermin=1 AND %1 "
        "UNION ALL SELECT 'Retur jual', 0, IFNULL(SUM(rjd.qty*(SELECT jd.hargajual-jd.diskabcnominal-jd.disknominal-jd.disknilai "
        "FROM jualdetail jd WHERE jd.nonota=rj.nonota AND jd.kodebarang=rjd.kodebarang ORDER BY jd.nourut LIMIT 1)),0) "
        "FROM returjual rj JOIN returjual_detail rjd ON rjd.noreturjual=rj.noreturjual WHERE %3 "
        "UNION ALL SELECT 'Arus kas masuk', IFNULL(SUM(masuk),0), 0 FROM aruskas WHERE idbank=0 AND %1 "
        "UNION ALL SELECT 'Arus kas keluar', 0, IFNULL(SUM(keluar),0) FROM aruskas WHERE idbank=0 AND %1 "
        "UNION ALL SELECT 'Penerimaan piutang', IFNULL(SUM(pt.saldo),0), 0 FROM penerimaan_terbayar pt "
        "JOIN penerimaan pn ON pn.idpenerimaan=pt.idpenerimaan WHERE pt.metodebayar='Cash' AND %4 "
        "UNION ALL SELECT 'Pembayaran hutang', 0, IFNULL(SUM(pt.saldo),0) FROM pembayaran_terbayar pt "
        "JOIN pembayaran pb ON pb.idpembayaran=pt.idpembayaran WHERE pt.metodebayar='Cash' AND %5) u",
        {r, rentang("rb.tanggal", f), rentang("rj.tanggal", f), rentang("pn.tanggal", f), rentang("pb.tanggal", f)});
}

// Starts from jualstaff, so each staff entry repeats once per line of its sale. total is the
// sale's figure and subtotal is the line's unit price less its discounts. An entry whose sale is
// missing has a NULL date and fails the range.
TSqlText SqlDetailPekerjaan(const TFilterTransaksi &f)
{
    return SqlFormat("SELECT js.*, k.nama karyawan, jb.nama jabatan, j.tanggal, pl.nama pelanggan, "
                     "j.subtotal-j.diskabcnominal-j.disknilai-j.disknominal+j.pajaknominal total, jd.namabarang, jd.qty, "
                     "jd.hargajual-%1 subtotal, %2 "
                     "FROM jualstaff js LEFT JOIN jual j ON j.nonota=js.nonota "
                     "LEFT JOIN karyawan k ON k.idkaryawan=js.idkaryawan LEFT JOIN jabatan jb ON jb.id=js.idjabatan "
                     "LEFT JOIN pelanggan pl ON pl.idpelanggan=j.idpelanggan LEFT JOIN jualdetail jd ON jd.nonota=j.nonota "
                     "LEFT JOIN barang b ON b.kodebarang=jd.kodebarang WHERE ",
                     {diskon("jd"), periode(f)})
        + rentang("j.tanggal", f) + jenis(f) + saringan("js.idkaryawan", f.karyawan)
        + TSqlText(" ORDER BY k.nama, j.tanggal, js.nonota, jd.nourut");
}

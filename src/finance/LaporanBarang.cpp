/*
 * Builds the SQL text of the goods reports. Each function returns one statement as a TSqlText, and
 * any user value goes in through SqlStr, SqlInt or SqlDate.
 */
#include "LaporanBarang.h"

TSqlText SqlLabelBarang(const TFilterLabel &f)
{
    TSqlText sql(
        "SELECT x.*, x.suplier supplier FROM (SELECT b.kode, b.barcode, b.nama, "
        "COALESCE((SELECT MIN(s.nama) FROM belidetail bd JOIN beli bl ON bl.nofaktur=bd.nofaktur "
        "JOIN supplier s ON s.idsupplier=bl.idsupplier WHERE bd.kodebarang=b.kodebarang),'') suplier, "
        "COALESCE((SELECT MAX(bh.hargajual) FROM barang_harga bh WHERE bh.kodebarang=b.kodebarang),0) harga "
        "FROM barang b WHERE b.grup='barang'");
    // Each name bound is added only when its flag is set, and both bounds are inclusive: from "A"
    // to "C" keeps an item named "C" but not "Ca".
    if (f.dari)
        sql += SqlFormat(" AND b.nama>=%1", {SqlStr(f.namaDari)});
    if (f.sampai)
        sql += SqlFormat(" AND b.nama<=%1", {SqlStr(f.namaSampai)});
    return sql + TSqlText(") x ORDER BY x.nama, x.kode");
}

// The inner join to barang_harga drops items with no price row at `level`. The date condition is
// appended only when `abaikanTanggal` is false.
TSqlText SqlDaftarBarang(int level, bool abaikanTanggal, const QDate &hari)
{
    return SqlFormat("SELECT b.*, bh.hargajual, k.kategori FROM barang b "
                     "JOIN barang_harga bh ON bh.kodebarang=b.kodebarang "
                     "LEFT JOIN kategori k ON k.idkategori=b.idkategori WHERE bh.idharga=%1",
                     {SqlInt(level)})
        + (abaikanTanggal ? TSqlText() : SqlFormat(" AND DATE(b.tgledit) >= %1", {SqlDate(hari)}))
        + TSqlText(" ORDER BY k.kategori, b.nama, b.kode");
}

TSqlText SqlLevelHarga()
{
    return TSqlText("SELECT DISTINCT idharga FROM barang_harga ORDER BY idharga");
}

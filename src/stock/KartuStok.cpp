/*
 * Builds the SQL for the stock card over kartu_stok for a date range. There are two routes: a list
 * of movement rows and a summary per item and warehouse. Both queries are put together from the
 * same pieces, in this order: the SELECT with its opening-balance subquery, then the range
 * condition that opens the WHERE, then the optional filter conditions. Each filter condition
 * starts with AND, so it has to come after the range. The filters apply only when the filter
 * struct's saring flag is set.
 */
#include "KartuStok.h"

namespace {

// The range compares the stored date-time with the start of the first day
// and the start of the day after the last: rows with a time of day (sales
// of the cash register) belong to their day.
TSqlText rentang(const TFilterKartuStok &f)
{
    // With dari and sampai on the same day, only rows from that day's midnight up to, but not
    // including, the next midnight qualify.
    return SqlFormat(" WHERE ks.tanggal >= %1 AND ks.tanggal < %2 + INTERVAL 1 DAY", {SqlDate(f.dari), SqlDate(f.sampai)});
}

// Returns an empty fragment when saring is off, so filter values that are set are still ignored.
// Otherwise it adds one AND condition for each filter that is on.
TSqlText saring(const TFilterKartuStok &f)
{
    TSqlText s;
    if (!f.saring)
        return s;
    // A key counts as set only when it is valid, not Null and not an empty string. A QVariant
    // holding 0 turns into "0" and still filters.
    const auto kunci = [](const QVariant &v) { return !v.isNull() && v.isValid() && !v.toString().isEmpty(); };
    if (kunci(f.idgudang))
        s += SqlFormat(" AND ks.idgudang = %1", {SqlStr(f.idgudang.toString())});
    if (kunci(f.idmerk))
        s += SqlFormat(" AND b.idmerk = %1", {SqlStr(f.idmerk.toString())});
    if (kunci(f.idtipe))
        s += SqlFormat(" AND b.idtipe = %1", {SqlStr(f.idtipe.toString())});
    // Only a positive kind filters. 0 or a negative value keeps every kind.
    if (f.jenis > 0)
        s += SqlFormat(" AND ks.jenistransaksi = %1", {SqlInt(f.jenis)});
    if (!f.kodebarang.isEmpty())
        s += SqlFormat(" AND ks.kodebarang = %1", {SqlStr(f.kodebarang)});
    if (kunci(f.idkategori))
        s += SqlFormat(" AND b.idkategori = %1", {SqlStr(f.idkategori.toString())});
    return s;
}

// The item's balance in the row's warehouse before the range.
TSqlText stokAwal(const TFilterKartuStok &f)
{
    // The subquery runs once for each result row. It sums every movement of that row's item and
    // warehouse strictly before the first day of the range, and it ignores the panel's filters, so
    // a filtered list still shows the true opening balance. When there are no earlier rows, IFNULL
    // gives 0.
    return SqlFormat("(SELECT IFNULL(SUM(a.stok_in-a.stok_out),0) FROM kartu_stok a WHERE a.kodebarang=ks.kodebarang "
                     "AND a.idgudang=ks.idgudang AND a.tanggal < %1)",
                     {SqlDate(f.dari)});
}

} // namespace

QStringList NamaJenisTransaksi()
{
    return {QStringLiteral("Penjualan"), QStringLiteral("Pembelian"), QStringLiteral("Mutasi Barang"),
            QStringLiteral("Penyesuaian"), QStringLiteral("Retur Beli"), QStringLiteral("Retur Jual"),
            QStringLiteral("Pengembalian ke Supplier"), QStringLiteral("Penukaran dari Supplier"),
            QStringLiteral("Pengembalian dari Pelanggan"), QStringLiteral("Penukaran ke Pelanggan")};
}

TSqlText SqlDaftarKartuStok(const TFilterKartuStok &f)
{
    // Every join is a LEFT join, so a card row stays even when its item, warehouse or kind is
    // missing. stoktaking is matched on the row's document code, so idtipeadj and tipeadj are
    // filled only for rows posted by a stock-taking document.
    return SqlFormat(
               "SELECT ks.*, b.kode, b.nama, g.asalgudang, jt.jenistransaksi AS namajenistransaksi, st.idtipe AS idtipeadj, "
               "stp.tipe AS tipeadj, m.idmerk, m.merk, t.idtipe, t.tipe, CAST(ks.tanggal AS DATE) tanggalks, b.idkategori, "
               "k.kategori, %1 stokawal "
               "FROM kartu_stok ks LEFT JOIN barang b ON b.kodebarang=ks.kodebarang "
               "LEFT JOIN gudang g ON g.idgudang=ks.idgudang LEFT JOIN jenistransaksi jt ON jt.id=ks.jenistransaksi "
               "LEFT JOIN kategori k ON k.idkategori=b.idkategori "
               "LEFT JOIN stoktaking st ON st.nostoktaking=ks.kodetransaksi "
               "LEFT JOIN stoktaking_tipe stp ON stp.id=st.idtipe LEFT JOIN merk m ON m.idmerk=b.idmerk "
               "LEFT JOIN tipe t ON t.idtipe=b.idtipe",
               {stokAwal(f)})
        + rentang(f) + saring(f)
        + (f.saring ? TSqlText(" ORDER BY ks.idgudang, ks.tanggal, b.nama, ks.kodetransaksi, ks.nourut")
                    : TSqlText(" ORDER BY ks.idgudang, b.nama, ks.tanggal, ks.nourut"));
}

TSqlText SqlLaporanKartuStok(const TFilterKartuStok &f)
{
    // The inner query groups the range's rows by item and warehouse. MIN() takes the values that
    // are the same across a group, including the opening balance. The outer query adds stokakhir:
    // for example, stokawal 10, stok_in 5 and stok_out 3 give 12. An item with no movement in the
    // range forms no group and does not appear.
    return SqlFormat(
               "SELECT r.*, r.stokawal + r.stok_in - r.stok_out AS stokakhir FROM ("
               "SELECT ks.kodebarang, ks.idgudang, MIN(b.kode) kode, MIN(b.nama) nama, MIN(g.asalgudang) asalgudang, "
               "SUM(ks.stok_in) stok_in, SUM(ks.stok_out) stok_out, MIN(%1) stokawal "
               "FROM kartu_stok ks LEFT JOIN barang b ON b.kodebarang=ks.kodebarang "
               "LEFT JOIN gudang g ON g.idgudang=ks.idgudang",
               {stokAwal(f)})
        + rentang(f) + saring(f)
        + TSqlText(" GROUP BY ks.kodebarang, ks.idgudang) r ORDER BY r.idgudang, r.nama, r.kodebarang");
}

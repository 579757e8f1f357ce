#include "LaporanStok.h"

#include "DokumenStok.h"

namespace {

// " AND (1=<all> OR <column>=<key>)": a Null key with the filter on
// compares with NULL and keeps nothing.
TSqlText syarat(const TSqlText &column, const TSaringan &s)
{
    return SqlFormat(" AND (1=%1 OR ", {SqlBool(s.semua)}) + column
        + SqlFormat("=%1)", {s.semua ? SqlNull() : SqlValue(s.kunci)});
}

} // namespace

TSqlText SqlAktifitasBarang(const TFilterAktifitas &f)
{
    const TSqlText s = SqlDate(f.dari);
    const TSqlText e = SqlDate(f.sampai);
    // A slice is costed by its own layer: document, item and warehouse, so a
    // document with layers of one item in two warehouses finds one. The
    // movements come first, each joined to its item by key: left to itself
    // the server starts from the items and looks the movements up in the
    // materialized union, twice as slow on a busy month.
    return SqlFormat(
               "SELECT STRAIGHT_JOIN brg.*, b.kode, b.nama, g.asalgudang, k.kategori, m.merk, t.tipe FROM ("
               "SELECT bh.notrans, bh.kodebarang, bh.tanggal, bh.qtybrg qtymasuk, 0 qtykeluar, bh.idgudang, "
               "bh.hpp hargamasuk, 0 hargakeluar FROM barang_hpp bh WHERE bh.tanggal BETWEEN %1 AND %2 "
               "UNION ALL "
               "SELECT bhp.notranspakai, bhp.kodebarang, bhp.tanggal, 0, bhp.qtypakai, bhp.idgudang, 0, bb.hpp "
               "FROM barang_hpp_pakai bhp LEFT JOIN barang_hpp bb ON bb.notrans=bhp.notrans "
               "AND bb.kodebarang=bhp.kodebarang AND bb.idgudang=bhp.idgudang "
               "WHERE bhp.tanggal BETWEEN %1 AND %2 "
               "UNION ALL "
               "SELECT bhm.notrans, bhm.kodebarang, bhm.tanggal, 0, bhm.qtypakai, bhm.idgudang, 0, bhm.hpp "
               "FROM barang_hpp_minus bhm WHERE bhm.tanggal BETWEEN %1 AND %2"
               ") brg "
               "LEFT JOIN barang b ON b.kodebarang=brg.kodebarang "
               "LEFT JOIN gudang g ON g.idgudang=brg.idgudang "
               "LEFT JOIN kategori k ON k.idkategori=b.idkategori "
               "LEFT JOIN merk m ON m.idmerk=b.idmerk "
               "LEFT JOIN tipe t ON t.idtipe=b.idtipe WHERE TRUE",
               {s, e})
        + syarat("brg.idgudang", f.gudang) + syarat("b.idkategori", f.kategori)
        + syarat("b.kodebarang", f.barang) + syarat("b.idmerk", f.merk) + syarat("b.idtipe", f.tipe)
        + syarat("b.grup", TSaringan{f.semuaGrup, f.grup})
        // Entries before exits of the same document (a transfer's layer and
        // its slices), so the order does not change between reloads.
        + TSqlText(" ORDER BY k.kategori, b.kode, brg.tanggal, brg.notrans, brg.qtymasuk DESC, brg.idgudang, "
                   "brg.hargakeluar, brg.qtykeluar");
}

TSqlText SqlLaporanStokAkhir(const TFilterStokAkhir &f)
{
    // stokakhir, barang_harga (level 1) and barang_satuan are joined by their
    // keys: one row per item and stock row, no grouping needed. A price
    // without unit is per base unit; a unit without conversion counts 1.
    return SqlFormat("SELECT b.*, m.merk, t.tipe, s.satuan, k.kategori, bh.idharga, %1 hargajual, ",
                     {HargaDasarSQL("bh.hargajual", "bh.idsatuan", "b.idsatuan", "bt")})
           + TSqlText(
               "IFNULL(sa.stok,0) totalstok, sa.idgudang, g.asalgudang "
               "FROM barang b LEFT JOIN satuan s ON s.idsatuan=b.idsatuan "
               "LEFT JOIN kategori k ON k.idkategori=b.idkategori "
               "LEFT JOIN merk m ON m.idmerk=b.idmerk "
               "LEFT JOIN tipe t ON t.idtipe=b.idtipe "
               "LEFT JOIN barang_harga bh ON bh.kodebarang=b.kodebarang AND bh.idharga=1 "
               "LEFT JOIN barang_satuan bt ON bt.kodebarang=b.kodebarang AND bt.idsatuan_konv=bh.idsatuan "
               "LEFT JOIN stokakhir sa ON sa.kodebarang=b.kodebarang")
        + syarat("sa.idgudang", f.gudang)
        + TSqlText(" LEFT JOIN gudang g ON g.idgudang=sa.idgudang WHERE TRUE") + syarat("b.idkategori", f.kategori)
        + syarat("b.idmerk", f.merk)
        + (f.tampilkanNol ? TSqlText() : SqlFormat(" AND IFNULL(sa.stok,0) > %1", {SqlDec(f.minStok)}))
        + TSqlText(" ORDER BY k.kategori, m.merk, t.tipe, b.nama, b.kode, sa.idgudang");
}

TSqlText SqlLaporanStokPertanggal(const QDate &hari, bool fifo, bool tampilkanNol)
{
    const TSqlText d = SqlDate(hari);
    // The layers that existed on the day and were not used up before it,
    // each with what was left of it that day. A layer is one document, item
    // and warehouse: its slices are matched on all three.
    const TSqlText lapisan = SqlFormat(
        "SELECT hb.notrans, hb.kodebarang, hb.idgudang, hb.tanggal, hb.hpp, "
        "hb.qtybrg-hb.qtypakaidulu-IFNULL((SELECT SUM(p.qtypakai) FROM barang_hpp_pakai p "
        "WHERE p.notrans=hb.notrans AND p.kodebarang=hb.kodebarang AND p.idgudang=hb.idgudang "
        "AND p.tanggal<=%1),0) stok "
        "FROM barang_hpp hb WHERE hb.tanggal<=%1 AND (hb.habis=0 OR hb.tglhabis>=%1)",
        {d});
    // The item's shortfall still open on the day: what was issued without
    // stock up to the day less what layers that arrived by the day settled
    // (a layer settles when it arrives). A shortfall settled after the day
    // still counts in full.
    const TSqlText minus = SqlFormat(
        "SELECT x.kodebarang, SUM(x.q) stokminus FROM ("
        "SELECT bhm.kodebarang, bhm.qtypakai q FROM barang_hpp_minus bhm WHERE bhm.tanggal<=%1 "
        "UNION ALL SELECT s.kodebarang, -s.qtypakaidulu FROM barang_hpp s WHERE s.tanggal<=%1 AND s.qtypakaidulu<>0"
        ") x GROUP BY x.kodebarang",
        {d});
    TSqlText baris;
    if (fifo) {
        // Every open layer; the shortfall once, on the item's first row.
        baris = SqlFormat(
            "SELECT b.kodebarang kb, l.tanggal ltanggal, l.notrans, l.idgudang lgudang, IFNULL(l.hpp,b.hargapokok) hpp, "
            "IFNULL(l.stok,0)-IF(ROW_NUMBER() OVER (PARTITION BY b.kodebarang ORDER BY l.tanggal, l.notrans, "
            "l.idgudang)=1, IFNULL(sm.stokminus,0), 0) stok "
            "FROM barang b LEFT JOIN (%1) l ON l.kodebarang=b.kodebarang "
            "LEFT JOIN (%2) sm ON sm.kodebarang=b.kodebarang WHERE b.grup='Barang' AND b.tutup=0",
            {lapisan, minus});
    } else {
        // The item's whole stock: all its open layers less its shortfall,
        // at its last cost.
        baris = SqlFormat(
            "SELECT b.kodebarang kb, l.tanggal ltanggal, NULL notrans, NULL lgudang, b.hargapokok hpp, "
            "IFNULL(l.stok,0)-IFNULL(sm.stokminus,0) stok "
            "FROM barang b LEFT JOIN (SELECT x.kodebarang, SUM(x.stok) stok, MAX(x.tanggal) tanggal FROM (%1) x "
            "GROUP BY x.kodebarang) l ON l.kodebarang=b.kodebarang "
            "LEFT JOIN (%2) sm ON sm.kodebarang=b.kodebarang WHERE b.grup='Barang' AND b.tutup=0",
            {lapisan, minus});
    }
    // Per layer, the server would otherwise merge the open layers into the
    // item loop and look each item's layers up one by one, reading every
    // row of them: reading the layers of the day once is faster. The hint is
    // a MariaDB-only comment, so MySQL reads the statement without it.
    const TSqlText awal =
        fifo ? TSqlText("/*M!100300 SET STATEMENT optimizer_switch='derived_merge=off' FOR */ ") : TSqlText();
    return awal + SqlFormat(
               "SELECT b.*, CAST(%1 AS DATE) pertanggal, COALESCE(bh.hargajual,0) hargajual1, "
               "s.kode kodesatuan, s.satuan, m.merk, t.tipe, k.kategori, "
               "IFNULL(r.ltanggal, DATE(0)) tanggal, r.hpp, r.notrans, r.lgudang idgudang, g.asalgudang, r.stok, "
               "r.stok*r.hpp nilai "
               "FROM (%2) r JOIN barang b ON b.kodebarang=r.kb "
               "LEFT JOIN barang_harga bh ON bh.kodebarang=b.kodebarang AND bh.idharga=1 "
               "LEFT JOIN satuan s ON s.idsatuan=b.idsatuan "
               "LEFT JOIN merk m ON m.idmerk=b.idmerk "
               "LEFT JOIN tipe t ON t.idtipe=b.idtipe "
               "LEFT JOIN kategori k ON k.idkategori=b.idkategori "
               "LEFT JOIN gudang g ON g.idgudang=r.lgudang",
               {d, baris})
        + (tampilkanNol ? TSqlText() : TSqlText(" WHERE r.stok > 0"))
        + TSqlText(" ORDER BY b.idkategori, b.idmerk, t.tipe, b.nama, b.kodebarang, r.ltanggal, r.notrans, r.lgudang");
}

/*
 * Builds an item search that prices each row with a customer's own price, and runs it through the
 * shared item picker. CariBarangHargaPelangganSQL gives the base query, which is left open at its
 * WHERE. HargaPelangganJualSQL gives one caller's continuation of that WHERE.
 * CariBarangHargaPelanggan joins the two and runs the picker on a keyword.
 */
#include "CariHargaPelangganUnit.h"

#include "DokumenStok.h"

// One row per item, place and customer price.
TSqlText CariBarangHargaPelangganSQL()
{
    // hargajual is the customer price brought to the item's base unit by HargaDasarSQL, with bt as
    // the conversion row for the price's unit. totalstok adds stok_in minus stok_out over the
    // stock card for this item and this row's place. It is 0 for any grup other than 'barang', and
    // 0 when the card has no rows.
    return SqlFormat(
        "SELECT b.kodebarang,b.kode,b.Barcode,b.nama,b.memo,b.grup,b.idkategori,b.idtipe,b.idmerk,b.idsatuan,"
        "b.hargapokok,b.berpajak,b.multisatuan,b.konsinyasi,b.tutup,m.merk,t.tipe,s.satuan,k.kategori,"
        "bs.idgudang,g.asalgudang,hp.idpelanggan,NULL idharga,\n"
        "%1 hargajual,\n"
        "IF(b.grup='barang',COALESCE((SELECT SUM(ks.stok_in-ks.stok_out) FROM kartu_stok ks "
        "WHERE ks.kodebarang=b.kodebarang AND ks.idgudang=bs.idgudang),0),0) totalstok\n"
        "FROM barang b\n"
        "JOIN barang_stok bs ON bs.kodebarang=b.kodebarang\n"
        "JOIN barang_harga_pelanggan hp ON hp.kodebarang=b.kodebarang\n"
        "LEFT JOIN satuan s ON s.idsatuan=b.idsatuan\n"
        "LEFT JOIN kategori k ON k.idkategori=b.idkategori\n"
        "LEFT JOIN gudang g ON g.idgudang=bs.idgudang\n"
        "LEFT JOIN merk m ON m.idmerk=b.idmerk\n"
        "LEFT JOIN tipe t ON t.idtipe=b.idtipe\n"
        "LEFT JOIN barang_satuan bt ON bt.kodebarang=b.kodebarang AND bt.idsatuan_konv=hp.idsatuan\n"
        "WHERE TRUE\n",
        {HargaDasarSQL("hp.hargajual", "hp.idsatuan", "b.idsatuan", "bt")});
}

TSqlText HargaPelangganJualSQL(const QVariant &idpelanggan, const QVariant &idgudang)
{
    // Starts with AND so it continues the base list's WHERE TRUE. The UNION branch lists the same
    // columns in the same order. When the price's unit is not the base unit, the price is divided
    // by bt.jumlahasli. COALESCE gives 0 when there is no price row or no conversion row.
    return SqlFormat(
        " AND hp.idpelanggan=%1 AND bs.idgudang=%2 AND IFNULL(b.bonus,0)=0 AND b.grup<>'Jasa'\n"
        "UNION SELECT b.kodebarang,b.kode,b.Barcode,b.nama,b.memo,b.grup,b.idkategori,b.idtipe,b.idmerk,b.idsatuan,"
        "b.hargapokok,b.berpajak,b.multisatuan,b.konsinyasi,b.tutup,m.merk,t.tipe,s.satuan,k.kategori,"
        "NULL idgudang,NULL asalgudang,hp.idpelanggan,NULL idharga,"
        "COALESCE(IF(b.idsatuan=hp.idsatuan, hp.hargajual, hp.hargajual/bt.jumlahasli),0) hargajual,0 totalstok\n"
        "FROM barang b\n"
        "LEFT JOIN barang_harga_pelanggan hp ON hp.kodebarang=b.kodebarang\n"
        "LEFT JOIN satuan s ON s.idsatuan=b.idsatuan\n"
        "LEFT JOIN kategori k ON k.idkategori=b.idkategori\n"
        "LEFT JOIN merk m ON m.idmerk=b.idmerk\n"
        "LEFT JOIN tipe t ON t.idtipe=b.idtipe\n"
        "LEFT JOIN barang_satuan bt ON bt.kodebarang=b.kodebarang AND bt.idsatuan_konv=hp.idsatuan\n"
        "WHERE b.grup='Jasa' AND IFNULL(b.bonus,0)=0",
        {SqlKey(idpelanggan), SqlKey(idgudang)});
}

void CariBarangHargaPelanggan(const QString &keyword, const TSqlText &extraSQL, TDataBarang &data)
{
    // The item picker's columns but colour and size.
    const auto kolom = KolomCariBarang().mid(0, 9);
    data = RunCariBarang(CariBarangHargaPelangganSQL(), extraSQL, kolom, keyword, false);
}

// Receipt queries of TypeUnit: the "Nota" dataset of every document kind.

#include "TypeUnit.h"

#include "ArSqlText.h"

#include "ArFunctions.h"

namespace {

// Gives the number's text as one quoted SQL literal, ready to follow the "=" that ends each
// builder's query; kinds 8, 14 and 16 handle their value themselves instead.
QString quoted(const QVariant &number)
{
    return QuoteSQL(number.toString());
}

// Sales lines of one sale with their amounts (kinds 1, 7 and 8).
const QString SaleJoins = QStringLiteral(
    " FROM `jual` j"
    " LEFT JOIN `jualdetail` jd ON jd.nonota=j.nonota"
    " LEFT JOIN `barang` b ON b.kodebarang=jd.kodebarang"
    " LEFT JOIN `pelanggan` p ON p.idpelanggan=j.idpelanggan"
    " LEFT JOIN `satuan` s ON s.idsatuan=jd.idsatuan");

// Kept apart from SaleJoins because the delivery note has no terms and joins karyawan on its own;
// SaleAmounts reads k.nama and ends in a comma, so every query using it needs one of the two
// karyawan joins and must add further columns after it.
const QString SaleTermJoins = QStringLiteral(
    " LEFT JOIN `termin` t ON t.idtermin=j.idtermin"
    " LEFT JOIN `karyawan` k ON k.idkaryawan=j.idkaryawan");

// Line and sale amounts of a sale's receipt and its delivery note.
const QString SaleAmounts = QStringLiteral(
    " (jd.qty*(jd.hargajual-(jd.disknominal+jd.disknilai+jd.diskabcnominal))) subtotalperitem, s.satuan,"
    " @subtotal:= (SELECT SUM((jd.hargajual*(1-jd.diskpersen/100) -jd.disknilai)*jd.qty)"
    " FROM jualdetail jd WHERE jd.nonota=j.nonota) subtotal1,"
    " j.diskpersen, j.disknominal, j.disknilai, j.diskabc, j.diskabcnominal, j.pajaknominal, j.pajakpersen,"
    " (j.disknilai+((j.diskpersen/100)*@subtotal)) disktotal, j.subtotal,"
    " ((jd.hargajual-(jd.diskpersen/100*jd.hargajual)-jd.disknilai)*jd.qty) subtotal,"
    " COALESCE((j.subtotal-(j.disknominal+j.disknilai+j.diskabcnominal)+j.pajaknominal),0) total,"
    " p.nama namapelanggan, p.alamat, k.nama namakaryawan, j.posting, j.penerimaan, j.retur,");

// Sale lines, then by UNION ALL the purchase lines stored under the same nonota, so the number is
// matched against both jual.nonota and beli.nonota. The purchase half fills the sale's discount,
// tax and payment columns with 0 or '-' to keep the column order of the first half, whose names
// the result takes. Its prices are negated: qty 2 at hargabeli 5000 gives subtotalperitem -10000,
// while a sale line of qty 3 at 10000 with disknominal 500 gives 3*(10000-500) = 28500.
QString notaPenjualan(const QString &number)
{
    return QStringLiteral(
               "SELECT j.nonota, j.nofaktur, j.idpelanggan, j.tanggal, j.memo, b.kode, jd.nourut, jd.kodebarang,"
               " jd.namabarang, jd.qty, jd.idsatuan, jd.hargajual, jd.diskpersen diskpersendtl,"
               " jd.disknominal disknominaldtl, jd.disknilai disknilaidtl, jd.diskabc diskabcdtl,"
               " jd.diskabcnominal diskabcnominaldtl, jd.memo, jd.hargapokok, jd.status,")
        + SaleAmounts
        + QStringLiteral(" j.jatuhtempo, t.termin, t.hari, t.bulan, t.tahun, j.bayar, j.kembalian AS kembali")
        + SaleJoins + SaleTermJoins + QStringLiteral(" WHERE j.nonota=") + number
        // The goods taken in trade, recorded as a purchase under the sale's number.
        + QStringLiteral(
            " UNION ALL"
            " SELECT bl.nonota, bl.nofaktur, bl.idsupplier, bl.tanggal, bl.memo, b.kode, bd.nourut, bd.kodebarang,"
            " bd.namabarang, bd.qty, bd.idsatuan, bd.hargajual*-1 hargajual, 0, 0, 0, 0, 0,"
            " bd.memo, bd.hargabeli, bd.status, (bd.qty*bd.hargabeli*-1) subtotalperitem, s.satuan,"
            " @subtotal:= (SELECT SUM(bd2.hargabeli*bd2.qty) FROM belidetail bd2 WHERE bd2.nofaktur=bl.nofaktur)"
            " subtotal1, 0, 0, 0, 0, 0, 0, 0, 0, bl.subtotal, (bd.hargabeli*bd.qty) subtotal,"
            " IFNULL(bl.subtotal,0) total, '-', '-', k.nama namakaryawan, bl.posting, 0, 0, 0,"
            " t.termin, t.hari, t.bulan, t.tahun, 0, 0 AS kembali"
            " FROM `beli` bl"
            " LEFT JOIN `belidetail` bd ON bd.nofaktur=bl.nofaktur"
            " LEFT JOIN `barang` b ON b.kodebarang=bd.kodebarang"
            " LEFT JOIN `satuan` s ON s.idsatuan=bd.idsatuan"
            " LEFT JOIN `termin` t ON t.idtermin=bl.idtermin"
            " LEFT JOIN `karyawan` k ON k.idkaryawan=bl.idkaryawan"
            " WHERE bl.nonota=")
        + number;
}

// Keyed by the supplier invoice nofaktur, not by nonota. totalbeli adds tax and freight after all
// discounts: subtotal 100000, disknominal 5000, pajaknominal 11000 and biayaangkut 2000 give
// 108000; bd.* brings every column of the lines.
QString notaPembelian(const QString &number)
{
    return QStringLiteral(
               "SELECT b.nofaktur, b.nonota, b.idsupplier, b.tanggal, b.memo, b.diskpersen,"
               " ((b.diskpersen/100)*b.subtotal) disknominal, b.disknilai,"
               " (b.disknilai+((b.diskpersen/100)*b.subtotal)) disktotal,"
               " COALESCE((b.subtotal-(b.diskpersen/100*b.subtotal)-b.disknilai),0) total,"
               " s.nama namasupplier, s.alamat, b.posting, b.pembayaran, b.retur, b.idgudang,"
               " g.asalgudang namagudang, b.subtotal, b.diskpersen, b.disknominal, b.disknilai, b.diskabc,"
               " b.diskabcnominal, b.pajakpersen, b.pajaknominal,"
               " ((b.subtotal-b.disknominal -b.disknilai-b.diskabcnominal+b.pajaknominal+b.biayaangkut)) totalbeli,"
               " b1.kode, bd.*, (bd.qty*(bd.hargabeli-bd.diskabcnominal-bd.disknilai-bd.disknominal)) subtotal,"
               " st.satuan, b.jatuhtempo, t.termin, t.hari, t.bulan, t.tahun, b.biayaangkut"
               " FROM `beli` b"
               " LEFT JOIN `belidetail` bd ON bd.nofaktur=b.nofaktur"
               " LEFT JOIN `barang` b1 ON b1.kodebarang=bd.kodebarang"
               " LEFT JOIN `supplier` s ON s.idsupplier=b.idsupplier"
               " LEFT JOIN `gudang` g ON g.idgudang=b.idgudang"
               " LEFT JOIN `satuan` st ON st.idsatuan=bd.idsatuan"
               " LEFT JOIN `termin` t ON t.idtermin=b.idtermin"
               " WHERE b.nofaktur=")
        + number;
}

// The warehouse name comes from each line's idgudang, not from the adjustment header; the
// adjustment type is looked up in stoktaking_tipe.
QString notaPenyesuaian(const QString &number)
{
    return QStringLiteral(
               "SELECT st.*, tp.tipe, b.kode, sd.*, g.asalgudang, s.satuan"
               " FROM `stoktaking` st"
               " LEFT JOIN `stoktaking_detail` sd ON sd.nostoktaking=st.nostoktaking"
               " LEFT JOIN `barang` b ON b.kodebarang=sd.kodebarang"
               " LEFT JOIN `stoktaking_tipe` tp ON tp.id=st.idtipe"
               " LEFT JOIN `gudang` g ON g.idgudang=sd.idgudang"
               " LEFT JOIN `satuan` s ON s.idsatuan=sd.idsatuan"
               " WHERE st.nostoktaking=")
        + number;
}

// gudang is joined twice, as g1 and g2, so the source and destination names come out as the
// separate columns gudangasal and gudangtujuan.
QString notaMutasi(const QString &number)
{
    return QStringLiteral(
               "SELECT m.*, g1.asalgudang gudangasal, g2.asalgudang gudangtujuan, k.nama namakaryawan, md.*,"
               " b.kode, b.nama namabarang, s.satuan"
               " FROM `mutasistok` m"
               " LEFT JOIN `mutasistok_detail` md ON md.nomutasistok=m.nomutasistok"
               " LEFT JOIN `gudang` g1 ON g1.idgudang=m.idgudang_asal"
               " LEFT JOIN `gudang` g2 ON g2.idgudang=m.idgudang_tujuan"
               " LEFT JOIN `karyawan` k ON k.idkaryawan=m.idkaryawan"
               " LEFT JOIN `barang` b ON b.kodebarang=md.kodebarang"
               " LEFT JOIN `satuan` s ON s.idsatuan=md.idsatuan"
               " WHERE m.nomutasistok=")
        + number;
}

// The customer and the sale date are reached through the original sale (rj.nonota); with LEFT
// JOINs only, a return whose sale is gone still lists its lines with those fields null.
QString notaReturJual(const QString &number)
{
    return QStringLiteral(
               "SELECT rj.*, k.nama namakaryawan, g.asalgudang, j.tanggal tanggaljual, p.nama namapelanggan,"
               " p.alamat, b.kode, rjd.noreturjual, rjd.kodebarang, b.nama namabarang, rjd.qty, rjd.idsatuan,"
               " s.satuan"
               " FROM `returjual` rj"
               " LEFT JOIN `returjual_detail` rjd ON rjd.noreturjual=rj.noreturjual"
               " LEFT JOIN `karyawan` k ON k.idkaryawan=rj.idkaryawan"
               " LEFT JOIN `gudang` g ON g.idgudang=rj.idgudangretur"
               " LEFT JOIN `jual` j ON j.nonota=rj.nonota"
               " LEFT JOIN `pelanggan` p ON p.idpelanggan=j.idpelanggan"
               " LEFT JOIN `barang` b ON b.kodebarang=rjd.kodebarang"
               " LEFT JOIN `satuan` s ON s.idsatuan=rjd.idsatuan"
               " WHERE rj.noreturjual=")
        + number;
}

// Mirrors the sales return: the supplier and the purchase date come through the original purchase,
// joined by rb.nofaktur.
QString notaReturBeli(const QString &number)
{
    return QStringLiteral(
               "SELECT rb.*, k.nama namakaryawan, g.asalgudang, b.tanggal tanggalbeli, sp.nama namasupplier,"
               " sp.alamat, bg.kode, rbd.noreturbeli, rbd.kodebarang, bg.nama namabarang, rbd.qty, rbd.idsatuan,"
               " s.satuan"
               " FROM `returbeli` rb"
               " LEFT JOIN `returbeli_detail` rbd ON rbd.noreturbeli=rb.noreturbeli"
               " LEFT JOIN `karyawan` k ON k.idkaryawan=rb.idkaryawan"
               " LEFT JOIN `gudang` g ON g.idgudang=rb.idgudang"
               " LEFT JOIN `beli` b ON b.nofaktur=rb.nofaktur"
               " LEFT JOIN `supplier` sp ON sp.idsupplier=b.idsupplier"
               " LEFT JOIN `barang` bg ON bg.kodebarang=rbd.kodebarang"
               " LEFT JOIN `satuan` s ON s.idsatuan=rbd.idsatuan"
               " WHERE rb.noreturbeli=")
        + number;
}

// Cash-register sale; the amounts only for users who may open the cash
// register itself (menu 20), not for those of the restricted one. The total
// is the one paid: with the rounding to a hundred.
QString notaPenjualanPOS(const QString &number)
{
    // Columns both branches share; the trailing comma lets each branch append its own payment
    // columns.
    const QString tail = QStringLiteral(
        " p.nama namapelanggan, p.alamat, k.nama namakaryawan, j.posting, j.penerimaan, j.retur, j.jatuhtempo,"
        " t.termin, t.hari, t.bulan, t.tahun,");
    // One FROM and WHERE for both branches, so the restricted receipt lists exactly the same
    // lines.
    const QString from = SaleJoins + SaleTermJoins + QStringLiteral(" WHERE j.nonota=") + number;
    // Checked against CurrentUser when the query is built, so the text depends on who is logged
    // in. Here disktotal is the sum of the three nominal discounts and total adds pembulatan:
    // subtotal 98750 with no discount or tax and pembulatan 50 gives 98800.
    if (CheckHakAkses(20, haStatus))
        return QStringLiteral(
                   "SELECT j.nonota, j.nofaktur, j.idpelanggan, j.tanggal, j.memo, b.kode, jd.*,"
                   " (jd.qty*(jd.hargajual-(jd.disknominal+jd.disknilai+jd.diskabcnominal))) subtotalperitem,"
                   " s.satuan, @subtotal:= (SELECT SUM((jd.hargajual-(jd.disknilai+jd.disknominal+jd.diskabcnominal))"
                   "*jd.qty) FROM jualdetail jd WHERE jd.nonota=j.nonota) subtotal1,"
                   " j.diskpersen, j.disknominal, j.disknilai, j.diskabc, j.diskabcnominal, j.pajaknominal,"
                   " j.pajakpersen, (j.disknilai+j.disknominal+j.diskabcnominal) disktotal, j.subtotal,"
                   " ((jd.hargajual-(jd.disknilai+jd.disknominal+jd.diskabcnominal))*jd.qty) subtotal,"
                   " j.pembulatan,"
                   " COALESCE((j.subtotal-(j.disknominal+j.disknilai+j.diskabcnominal)+j.pajaknominal+j.pembulatan),0)"
                   " total,")
            + tail + QStringLiteral(" j.bayar, j.kembalian kembali") + from;
    // Each amount becomes a literal 0 under its usual column name, so the same layout still finds
    // its fields; items, quantities and units stay, and kembali is still read from the sale.
    return QStringLiteral(
               "SELECT j.nonota, j.nofaktur, j.idpelanggan, j.tanggal, j.memo, b.kode,"
               " jd.nonota, jd.nourut, jd.kodebarang, jd.namabarang, jd.qty, jd.idsatuan, 0 hargajual,"
               " 0 diskpersen, 0 disknominal, 0 disknilai, 0+0+0 diskabc, 0 diskabcnominal, jd.memo,"
               " 0 hargapokok, jd.status, 0 subtotalperitem, s.satuan, @subtotal:= 0 subtotal1,"
               " 0 diskpersen, 0 disknominal, 0 disknilai, 0 diskabc, 0 diskabcnominal, 0 pajaknominal,"
               " 0 pajakpersen, 0 disktotal, 0 subtotal, 0 subtotal, 0 pembulatan, 0 total,")
        + tail + QStringLiteral(" 0 bayar, j.kembalian kembali") + from;
}

// Delivery note: "sale number|driver"; only goods, no services.
QString notaSuratJalan(const QString &text)
{
    // Text before the first "|" is the sale number and text after the last one is the driver:
    // "N1|D1" gives N1 and D1, "N1" alone gives no driver, and in "N1|x|D1" the middle part is
    // dropped.
    const qsizetype firstBar = text.indexOf(u'|');
    const QString nonota = firstBar < 0 ? text : text.left(firstBar);
    const qsizetype lastBar = text.lastIndexOf(u'|');
    const QString sopir = lastBar < 0 ? QString() : text.mid(lastBar + 1);
    // The driver becomes a quoted constant column sopir on each row. b.grup='barang' filters on
    // the joined item, so service lines and lines whose item row is missing both drop out. The two
    // parts are quoted here, which is why GetNotaSQL passes this kind's text unquoted.
    return QStringLiteral(
               "SELECT j.nonota, j.nofaktur, j.idpelanggan, j.tanggal, b.kode, jd.*,")
        + SaleAmounts + u' ' + QuoteSQL(sopir) + QStringLiteral(" sopir") + SaleJoins
        + QStringLiteral(" LEFT JOIN `karyawan` k ON k.idkaryawan=j.idkaryawan WHERE j.nonota=") + QuoteSQL(nonota)
        + QStringLiteral(" AND b.grup='barang'");
}

// Rows come from the settlement lines, one per purchase paid, each repeating the payment header
// and supplier; a payment without settlement lines gives no rows.
QString notaPembayaranHutang(const QString &number)
{
    return QStringLiteral(
               "SELECT p.*, pp.*, s.nama, bl.tanggal, bl.jatuhtempo, bl.nonota"
               " FROM `pembayaran_penyelesaian` pp"
               " LEFT JOIN `pembayaran` p ON p.idpembayaran=pp.idpembayaran"
               " LEFT JOIN `supplier` s ON s.idsupplier=p.idsupplier"
               " LEFT JOIN `beli` bl ON bl.nofaktur=pp.nofaktur"
               " WHERE pp.idpembayaran=")
        + number;
}

// The same shape for receivables: one row per sale settled, keyed by idpenerimaan.
QString notaPenerimaanPiutang(const QString &number)
{
    return QStringLiteral(
               "SELECT p.*, pp.*, pl.nama, j.tanggal, j.jatuhtempo, j.nofaktur"
               " FROM `penerimaan_penyelesaian` pp"
               " LEFT JOIN `penerimaan` p ON p.idpenerimaan=pp.idpenerimaan"
               " LEFT JOIN `pelanggan` pl ON pl.idpelanggan=p.idpelanggan"
               " LEFT JOIN `jual` j ON j.nonota=pp.nonota"
               " WHERE pp.idpenerimaan=")
        + number;
}

// An exchange of goods: one row per line, first the goods taken back
// (jenis 1, "Pengembalian", into the damaged-goods warehouse), then the
// replacements (jenis 2, "Penukaran", from the standard warehouse).
// `party` is pelanggan or supplier.
QString notaPenukaran(const QString &party, const QString &number)
{
    // Every table and column name follows from party: for "supplier" the header is
    // penukaran_supplier, its key nopenukaransupplier, the party key idsupplier and the source
    // document nopembelian; for "pelanggan" that last one is nopenjualan.
    const QString header = QStringLiteral("penukaran_") + party;
    const QString key = QStringLiteral("nopenukaran") + party;
    const QString partyKey = QStringLiteral("id") + party;
    const QString documentColumn = party == QLatin1String("pelanggan") ? QStringLiteral("nopenjualan")
                                                                       : QStringLiteral("nopembelian");
    // Both halves select the same columns in the same order, so UNION ALL lines them up, and jenis
    // and keterangan are constants that tell them apart. The lines are a plain JOIN: a half with
    // no lines adds no rows, and the number is appended once per half.
    auto half = [&](int jenis, const QString &caption, const QString &lines) {
        return SqlFormat(
                   "SELECT h.%1 nomor, h.%1, h.%2 nodokumen, h.%3, pt.nama nama%4, pt.alamat, pt.telp,"
                   " h.pengembalian, h.tglpengembalian, h.penukaran, h.tglpenukaran,"
                   " h.idgudangbs, gb.asalgudang gudangbs, h.idgudangstandart, gs.asalgudang gudangstandart,"
                   " h.catatan, h.idkaryawan, k.nama namakaryawan, h.posting,"
                   " %5 jenis, %6 keterangan, d.nourut, d.kodebarang, b.kode, b.nama namabarang,"
                   " d.qty, d.idsatuan, s.satuan, d.harga, (d.qty*d.harga) subtotal, d.memo"
                   " FROM %7 h"
                   " JOIN %8 d ON d.%1=h.%1"
                   " LEFT JOIN `barang` b ON b.kodebarang=d.kodebarang"
                   " LEFT JOIN `satuan` s ON s.idsatuan=d.idsatuan"
                   " LEFT JOIN %9 pt ON pt.%3=h.%3"
                   " LEFT JOIN `gudang` gb ON gb.idgudang=h.idgudangbs"
                   " LEFT JOIN `gudang` gs ON gs.idgudang=h.idgudangstandart"
                   " LEFT JOIN `karyawan` k ON k.idkaryawan=h.idkaryawan"
                   " WHERE h.%1=",
                   {TSqlText::Raw(key), TSqlText::Raw(documentColumn), TSqlText::Raw(partyKey), TSqlText::Raw(party),
                    SqlInt(jenis), SqlStr(caption), SqlName(header), SqlName(lines), SqlName(party)}).text()
            + number;
    };
    // The ORDER BY after the second half sorts the whole union: all returned goods (jenis 1) come
    // before the replacements, each in nourut order.
    return half(1, QStringLiteral("Pengembalian"), header + QStringLiteral("_bs")) + QStringLiteral(" UNION ALL ")
        + half(2, QStringLiteral("Penukaran"), header + QStringLiteral("_standart"))
        + QStringLiteral(" ORDER BY jenis, nourut");
}

// Example: " 42 " reads 42 and the card number comes out as 00042; text that is no number reads 0.
QString notaCardMember(const QVariant &number)
{
    // The customer id as a whole number, so the text cannot carry SQL.
    return ("SELECT p.*, LPAD(idpelanggan,5,\"0\") as nocard FROM `pelanggan` p WHERE p.idpelanggan="
            + SqlInt(number.toString().trimmed().toLongLong())).text();
}

// Only a report dated today matches, and ORDER BY with LIMIT 1 keeps at most one row, the newest;
// user is joined twice, for the cashier (iduser) and for the user the report was handed to
// (userdiberi).
QString notaLapKasir(const QString &number)
{
    return QStringLiteral(
               "SELECT lk.*, u.nama, ud.nama diberikankepada"
               " FROM `lapkasir` lk"
               " LEFT JOIN `user` u ON u.iduser = lk.iduser"
               " LEFT JOIN `user` ud ON ud.iduser = lk.userdiberi"
               " WHERE lk.id=")
        + number + QStringLiteral(" AND DATE(lk.tanggal)=CURDATE() ORDER BY lk.tanggal DESC LIMIT 1");
}

QString notaBarcode(const QString &number, const QString &layoutFile)
{
    // With a layout file the number is not used: every row of kolombarcode is read.
    if (!layoutFile.isEmpty())
        return QStringLiteral("select * from kolombarcode ");
    // Without one, the item's row three times over, giving three identical rows.
    const QString one = QStringLiteral("select kode, barcode, nama from barang where kodebarang=") + number;
    return one + QStringLiteral(" union all ") + one + QStringLiteral(" union all ") + one;
}

QString notaLabelBarang(const QString &number)
{
    // harga is the highest hargajual among the item's price rows, 0 when it has none.
    return QStringLiteral(
               "SELECT b.*, (SELECT IFNULL(MAX(bh.hargajual),0) FROM barang_harga bh"
               " WHERE bh.kodebarang=b.kodebarang) harga FROM `barang` b WHERE b.kodebarang=")
        + number;
}

// Keyed by nomor; detail discounts get a dtl suffix so they stay apart from the header columns
// that os.* brings.
QString notaOrderSupplier(const QString &number)
{
    return QStringLiteral(
               "SELECT os.*, s.nama namasupplier, s.alamat, k.nama namakaryawan, osd.kodebarang,"
               " b.nama namabarang, osd.qty, osd.hargabeli, osd.diskpersen diskpersendtl,"
               " osd.disknilai disknilaidtl, osd.diskabc diskabcdtl, osd.disknominal disknominaldtl,"
               " osd.diskabcnominal diskabcnominaldtl, b.kode"
               " FROM `ordersupplier` os"
               " LEFT JOIN `ordersupplierdetail` osd ON osd.nomor=os.nomor"
               " LEFT JOIN `supplier` s ON s.idsupplier=os.idsupplier"
               " LEFT JOIN `karyawan` k ON k.idkaryawan=os.idkaryawan"
               " LEFT JOIN `barang` b ON b.kodebarang=osd.kodebarang"
               " WHERE os.nomor=")
        + number;
}

// The same shape for customer orders, adding the customer's noktp.
QString notaOrderPelanggan(const QString &number)
{
    return QStringLiteral(
               "SELECT op.*, pl.nama namapelanggan, pl.noktp, pl.alamat, k.nama namakaryawan, opd.kodebarang,"
               " b.nama namabarang, opd.qty, opd.hargajual, opd.diskpersen diskpersendtl,"
               " opd.disknilai disknilaidtl, opd.diskabc diskabcdtl, opd.disknominal disknominaldtl,"
               " opd.diskabcnominal diskabcnominaldtl, b.kode"
               " FROM `orderpelanggan` op"
               " LEFT JOIN `orderpelanggandetail` opd ON opd.nomor=op.nomor"
               " LEFT JOIN `pelanggan` pl ON pl.idpelanggan=op.idpelanggan"
               " LEFT JOIN `karyawan` k ON k.idkaryawan=op.idkaryawan"
               " LEFT JOIN `barang` b ON b.kodebarang=opd.kodebarang"
               " WHERE op.nomor=")
        + number;
}

} // namespace

QString GetNotaSQL(int kind, const QVariant &number, const QString &layoutFile)
{
    switch (kind) {
    case 1: return notaPenjualan(quoted(number));
    case 2: return notaPembelian(quoted(number));
    case 3: return notaPenyesuaian(quoted(number));
    case 4: return notaMutasi(quoted(number));
    case 5: return notaReturJual(quoted(number));
    case 6: return notaReturBeli(quoted(number));
    case 7: return notaPenjualanPOS(quoted(number));
    // The raw text: the delivery note splits it and quotes both parts itself.
    case 8: return notaSuratJalan(number.toString());
    case 9: return notaPembayaranHutang(quoted(number));
    case 10: return notaPenerimaanPiutang(quoted(number));
    case 12: return notaPenukaran(QStringLiteral("pelanggan"), quoted(number));
    case 13: return notaPenukaran(QStringLiteral("supplier"), quoted(number));
    // The value itself, read as a whole number rather than quoted as text.
    case 14: return notaCardMember(number);
    case 15: return notaLapKasir(quoted(number));
    // The caller's own SQL text: conditions, grouping and order.
    case 16:
        // The caller's text follows the FROM clause directly after a space, so it can open with
        // WHERE; SUM(qty) gives a total per group only when that text carries a GROUP BY.
        return QStringLiteral(" SELECT jd.*, j.`tanggal`, SUM(qty) jumlahlaku   FROM `jualdetail` jd"
                              "   LEFT JOIN jual j ON j.nonota = jd.nonota ")
            + number.toString();
    case 17: return notaBarcode(quoted(number), layoutFile);
    case 20: return notaLabelBarang(quoted(number));
    case 21: return notaOrderSupplier(quoted(number));
    case 22: return notaOrderPelanggan(quoted(number));
    default: return {};
    }
}

// One row per staff member recorded on the sale, with name and position, keyed like the receipts
// by the quoted number.
QString GetNotaStaffSQL(const QVariant &number)
{
    return QStringLiteral(" SELECT js.*, k.`nama` karyawan, j.`nama` jabatan  FROM `jualstaff` js "
                          " LEFT JOIN `karyawan` k ON k.`idkaryawan`=js.`idkaryawan` "
                          " LEFT JOIN `jabatan` j ON j.`id`=js.`idjabatan`  WHERE js.`nonota`=")
        + quoted(number);
}

QString GetNotaPOSFile(const QString &ukuranNota)
{
    // Only these five sizes have their own layout: "76" gives NotaPenjualanPOS76.fr3. The match is
    // exact, so " 80" or an empty setting falls to the default below.
    for (const char *size : {"5", "7", "76", "80", "12"}) {
        if (ukuranNota == QLatin1String(size))
            return QStringLiteral("NotaPenjualanPOS%1.fr3").arg(ukuranNota);
    }
    return QStringLiteral("NotaPenjualanPOS5.fr3");
}

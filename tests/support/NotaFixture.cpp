/*
 * Seeds a scratch retail database with one linked set of shop documents by running a fixed list of
 * INSERT statements, one at a time, in array order. Master rows come first: unit, warehouses,
 * position, employee, customer, supplier, payment term, items, prices and users. Then come the
 * sale, and every document that names the sale, its trade-in purchase or an item by key. Each
 * row's referenced keys are therefore inserted before the row that names them. FillNotaFixture is
 * the only entry point, and the retail tables must already exist in the database it is given.
 */
#include "NotaFixture.h"

#include "ScratchDatabase.h"

namespace {

// The sale number PST.JP201907190001 links jualdetail, jualstaff, the trade-in purchase
// (beli.nonota), the sales return, the receipt settlement and the customer exchange (nopenjualan).
// The purchase number PST.BL201907190001 links belidetail, the purchase return, the supplier
// payment settlement and the supplier exchange (nopembelian). The sale's figures hold together: 3
// x 5000 + 1 x 10000 = 25000 subtotal, less the 1000 discount value gives 24000, and 30000 paid
// leaves 6000 change. That 24000 is also the balance settled in the receipt, and 2000 is the
// purchase balance settled in the payment.
const char *const Statements[] = {
    "INSERT INTO satuan (idsatuan, kode, satuan) VALUES (1, 'PCS', 'Pcs')",
    "INSERT INTO gudang (idgudang, asalgudang) VALUES (1, 'Etalase'), (2, 'Gudang BS')",
    "INSERT INTO jabatan (id, nama) VALUES (1, 'Pramuniaga')",
    "INSERT INTO karyawan (idkaryawan, nik, nama, idjabatan) VALUES (1, 'K1', 'Sari', 1)",
    "INSERT INTO pelanggan (idpelanggan, noktp, nama, alamat, telp) VALUES (7, '3401', 'Budi', 'Jl. Kaliurang', '0811')",
    "INSERT INTO supplier (idsupplier, nama, alamat, telp) VALUES (3, 'CV Sumber', 'Jl. Solo', '0274')",
    "INSERT INTO termin (idtermin, termin, hari, bulan, tahun) VALUES (1, 'Tunai', 0, 0, 0)",
    "INSERT INTO barang (kodebarang, kode, Barcode, nama, grup, idsatuan) VALUES "
    "('B1', 'BRG1', '899001', 'Sabun', 'Barang', 1), ('B2', 'JSA1', '', 'Ongkos Pasang', 'Jasa', 1), "
    "('B3', 'BRG3', '899003', 'Sikat', 'Barang', 1)",
    "INSERT INTO barang_harga (kodebarang, idharga, hargajual, idsatuan) VALUES ('B1', 1, 5000, 1), ('B1', 2, 4500, 1)",
    "INSERT INTO user_level (idlevel, namalevel) VALUES (1, 'Administrator')",
    "INSERT INTO user (iduser, uname, nama, idlevel) VALUES (1, 'admin', 'Administrator', 1), (2, 'kasir', 'Kasir', 1)",
    // A cash-register sale of goods and a service, 1000 off, paid 30000.
    "INSERT INTO jual (nonota, nofaktur, tanggal, idkaryawan, idpelanggan, idgudang, idtermin, subtotal, diskpersen, "
    "disknominal, disknilai, diskabcnominal, pajakpersen, pajaknominal, bayar, kembalian, posting) VALUES "
    "('PST.JP201907190001', 'F1', '2019-07-19 10:00', 1, 7, 1, 1, 25000, 0, 0, 1000, 0, 0, 0, 30000, 6000, 1)",
    "INSERT INTO jualdetail (nonota, nourut, kodebarang, namabarang, qty, idsatuan, hargajual, diskpersen, disknominal, "
    "disknilai, diskabcnominal, hargapokok, status) VALUES "
    "('PST.JP201907190001', 1, 'B1', 'Sabun', 3, 1, 5000, 0, 0, 0, 0, 4000, '-'), "
    "('PST.JP201907190001', 2, 'B2', 'Ongkos Pasang', 1, 1, 10000, 0, 0, 0, 0, 0, '-')",
    "INSERT INTO jualstaff (nonota, idkaryawan, idjabatan) VALUES ('PST.JP201907190001', 1, 1)",
    // The goods taken in trade, a purchase under the sale's number.
    "INSERT INTO beli (nofaktur, nonota, tanggal, idsupplier, idkaryawan, idgudang, idtermin, subtotal, diskpersen, "
    "disknominal, disknilai, diskabcnominal, pajakpersen, pajaknominal, biayaangkut, posting) VALUES "
    "('PST.BL201907190001', 'PST.JP201907190001', '2019-07-19', 3, 1, 1, 1, 2000, 0, 0, 0, 0, 0, 0, 500, 1)",
    "INSERT INTO belidetail (nofaktur, nourut, kodebarang, namabarang, qty, idsatuan, hargabeli, diskpersen, "
    "disknominal, disknilai, diskabcnominal, hargajual, status) VALUES "
    "('PST.BL201907190001', 1, 'B3', 'Sikat bekas', 1, 1, 2000, 0, 0, 0, 0, 2500, '-')",
    "INSERT INTO stoktaking_tipe (id, tipe) VALUES (2, 'Adjusment')",
    "INSERT INTO stoktaking (nostoktaking, tanggal, idtipe, idkaryawan) VALUES ('PST.ST201907190001', '2019-07-19', 2, 1)",
    "INSERT INTO stoktaking_detail (nostoktaking, nourut, kodebarang, idgudang, namabarang, qty, idsatuan, harga) "
    "VALUES ('PST.ST201907190001', 1, 'B1', 1, 'Sabun', -1, 1, 4000)",
    "INSERT INTO mutasistok (nomutasistok, tanggal, idgudang_asal, idgudang_tujuan, idkaryawan) VALUES "
    "('PST.MT201907190001', '2019-07-19', 1, 2, 1)",
    "INSERT INTO mutasistok_detail (nomutasistok, kodebarang, qty, idsatuan) VALUES ('PST.MT201907190001', 'B1', 2, 1)",
    "INSERT INTO returjual (noreturjual, tanggal, nonota, idkaryawan, idgudangretur) VALUES "
    "('PST.RJ201907190001', '2019-07-19', 'PST.JP201907190001', 1, 1)",
    "INSERT INTO returjual_detail (noreturjual, kodebarang, qty, idsatuan) VALUES ('PST.RJ201907190001', 'B1', 1, 1)",
    "INSERT INTO returbeli (noreturbeli, tanggal, nofaktur, idkaryawan, idgudang) VALUES "
    "('PST.RB201907190001', '2019-07-19', 'PST.BL201907190001', 1, 1)",
    "INSERT INTO returbeli_detail (noreturbeli, kodebarang, qty, idsatuan) VALUES ('PST.RB201907190001', 'B3', 1, 1)",
    "INSERT INTO pembayaran (idpembayaran, tanggal, idsupplier) VALUES ('PST.PH201907190001', '2019-07-19', 3)",
    "INSERT INTO pembayaran_penyelesaian (idpembayaran, nourut, tipetransaksi, nofaktur, saldo, bayar, sisa) VALUES "
    "('PST.PH201907190001', 1, 'Invoice', 'PST.BL201907190001', 2000, 2000, 0)",
    "INSERT INTO penerimaan (idpenerimaan, tanggal, idpelanggan) VALUES ('PST.PP201907190001', '2019-07-19', 7)",
    "INSERT INTO penerimaan_penyelesaian (idpenerimaan, nourut, tipetransaksi, nonota, saldo, bayar, sisa) VALUES "
    "('PST.PP201907190001', 1, 'Invoice', 'PST.JP201907190001', 24000, 24000, 0)",
    // Exchanges: one damaged item back, two replacements out.
    "INSERT INTO penukaran_pelanggan (nopenukaranpelanggan, nopenjualan, idpelanggan, pengembalian, tglpengembalian, "
    "penukaran, tglpenukaran, idgudangstandart, idgudangbs, catatan, idkaryawan) VALUES "
    "('PST.PPL201907190001', 'PST.JP201907190001', 7, 1, '2019-07-19', 1, '2019-07-20', 1, 2, 'retak', 1)",
    "INSERT INTO penukaran_pelanggan_bs (nopenukaranpelanggan, kodebarang, nourut, idsatuan, qty, harga) VALUES "
    "('PST.PPL201907190001', 'B1', 1, 1, 2, 5000)",
    "INSERT INTO penukaran_pelanggan_standart (nopenukaranpelanggan, kodebarang, nourut, idsatuan, qty, harga) VALUES "
    "('PST.PPL201907190001', 'B3', 3, 1, 1, 2000), ('PST.PPL201907190001', 'B1', 2, 1, 2, 5000)",
    "INSERT INTO penukaran_supplier (nopenukaransupplier, nopembelian, idsupplier, pengembalian, tglpengembalian, "
    "penukaran, tglpenukaran, idgudangstandart, idgudangbs, catatan, idkaryawan) VALUES "
    "('PST.PPS201907190001', 'PST.BL201907190001', 3, 1, '2019-07-19', 1, '2019-07-22', 1, 2, '', 1)",
    "INSERT INTO penukaran_supplier_bs (nopenukaransupplier, kodebarang, nourut, idsatuan, qty, harga) VALUES "
    "('PST.PPS201907190001', 'B3', 1, 1, 1, 2000), ('PST.PPS201907190001', 'B1', 2, 1, 1, 4000)",
    "INSERT INTO penukaran_supplier_standart (nopenukaransupplier, kodebarang, nourut, idsatuan, qty, harga) VALUES "
    "('PST.PPS201907190001', 'B3', 3, 1, 1, 2000)",
    "INSERT INTO lapkasir (id, iduser, tanggal, saldocash, userdiberi) VALUES "
    "(1, 2, NOW(), 250000, 1), (2, 2, NOW() - INTERVAL 1 DAY, 100000, 1)",
    "INSERT INTO ordersupplier (nomor, tanggal, idkaryawan, idsupplier) VALUES ('PST.POs201907190001', '2019-07-19', 1, 3)",
    "INSERT INTO ordersupplierdetail (nomor, nourut, kodebarang, namabarang, qty, hargabeli, diskpersen) VALUES "
    "('PST.POs201907190001', 1, 'B3', 'Sikat', 10, 1800, 5)",
    "INSERT INTO orderpelanggan (nomor, tanggal, idkaryawan, idpelanggan) VALUES ('PST.POp201907190001', '2019-07-19', 1, 7)",
    "INSERT INTO orderpelanggandetail (nomor, nourut, kodebarang, namabarang, qty, hargajual) VALUES "
    "('PST.POp201907190001', 1, 'B1', 'Sabun', 12, 4800)",
};

} // namespace

// The rows include a few unusual cases. Item B2 is a service (grup Jasa) with an empty barcode and
// a cost price of 0 on the sale line. B1 has two price tiers, idharga 1 at 5000 and idharga 2 at
// 4500. The stock adjustment line carries a negative quantity (-1). The two shift reports are
// dated with NOW(), so report id 1 falls on the day the test runs and id 2 on the day before.
// Every other document keeps a fixed 2019-07-19 date, apart from the later exchange dates.
void FillNotaFixture(const ScratchDatabase &db)
{
    // Statements go through the scratch database's exec one by one; no transaction is opened here.
    // Earlier rows are therefore in place when a later statement names them.
    for (const char *sql : Statements)
        db.exec(QString::fromUtf8(sql));
}

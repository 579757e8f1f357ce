-- Empties the master and document tables that a new database starts from
-- and puts back the rows every database needs. Tables not named here keep
-- their rows.

SET FOREIGN_KEY_CHECKS=0;

TRUNCATE TABLE `barang`;
TRUNCATE TABLE `barang_harga`;
TRUNCATE TABLE `barang_satuan`;
TRUNCATE TABLE `gudang`;
TRUNCATE TABLE `barang_stok`;
TRUNCATE TABLE `beli`;
TRUNCATE TABLE `belidetail`;
TRUNCATE TABLE `jabatan`;
TRUNCATE TABLE `jenistransaksi`;
TRUNCATE TABLE `pelanggan`;
TRUNCATE TABLE `user_level`;
TRUNCATE TABLE `user`;
TRUNCATE TABLE `jual`;
TRUNCATE TABLE `satuan`;
TRUNCATE TABLE `jualdetail`;
TRUNCATE TABLE `jualstaff`;
TRUNCATE TABLE `kartu_stok`;
TRUNCATE TABLE `kartu_stok_saldo`;
TRUNCATE TABLE `karyawan`;
TRUNCATE TABLE `kategori`;
TRUNCATE TABLE `mutasistok`;
TRUNCATE TABLE `mutasistok_detail`;
TRUNCATE TABLE `setting`;
TRUNCATE TABLE `stoktaking`;
TRUNCATE TABLE `stoktaking_detail`;
TRUNCATE TABLE `stoktaking_tipe`;
TRUNCATE TABLE `supplier`;
TRUNCATE TABLE `tempnomor`;
TRUNCATE TABLE `termin`;
TRUNCATE TABLE `bank`;
TRUNCATE TABLE `pembayaran`;
TRUNCATE TABLE `pembayaran_penyelesaian`;
TRUNCATE TABLE `pembayaran_terbayar`;
TRUNCATE TABLE `penerimaan`;
TRUNCATE TABLE `penerimaan_penyelesaian`;
TRUNCATE TABLE `penerimaan_terbayar`;
TRUNCATE TABLE `user_hakakses`;
TRUNCATE TABLE `settingakun`;

INSERT INTO `gudang` (`idgudang`, `asalgudang`) VALUES
  (1, 'Etalase'),
  (2, 'Gudang Stok');

INSERT INTO `jenistransaksi` (`id`, `jenistransaksi`) VALUES
  (1, 'Penjualan'),
  (2, 'Pembelian'),
  (3, 'Mutasi Barang'),
  (4, 'Penyesuaian'),
  (5, 'Retur Beli'),
  (6, 'Retur Jual'),
  (7, 'Pengembalian ke Supplier'),
  (8, 'Penukaran dari Supplier'),
  (9, 'Pengembalian dari Pelanggan'),
  (10, 'Penukaran ke Pelanggan');

INSERT INTO `pelanggan` (`idpelanggan`, `noktp`, `nama`, `jeniskelamin`, `alamat`, `telp`, `pekerjaan`,
                         `idharga`, `maxpiutang`, `tgledit`) VALUES
  (1, 'Umum', 'Pelanggan Umum', 'Laki-laki', 'Umum', '0', 'Umum', 1, 0, NULL);

INSERT INTO `user_level` (`idlevel`, `namalevel`) VALUES
  (1, 'Administrator'),
  (2, 'Kasir');
COMMIT;

-- Both users log in with an empty password until they change it.
INSERT INTO `user` (`iduser`, `uname`, `nama`, `idkaryawan`, `pwd`, `idlevel`, `aktif`, `tgledit`) VALUES
  (1, 'admin', 'Administrator', NULL, MD5(''), 1, 1, NOW()),
  (2, 'kasir', 'Kasir', NULL, MD5(''), 2, 1, NOW());
COMMIT;

INSERT INTO `stoktaking_tipe` (`id`, `tipe`) VALUES
  (1, 'Stok Awal'),
  (2, 'Adjusment'),
  (3, 'Hilang'),
  (4, 'Ralat'),
  (5, 'Stok Opname'),
  (6, 'Retur Beli'),
  (7, 'Retur Jual');
COMMIT;

INSERT INTO `tempnomor` (`idnomor`, `tabel`, `noakhir`, `prefix`) VALUES
  (1, 'jual', 0, 'JL'),
  (2, 'beli', 0, 'BL'),
  (3, 'penyesuaian', 0, 'ST'),
  (4, 'mutasi', 0, 'MT'),
  (5, 'returjual', 0, 'RJ'),
  (6, 'returbeli', 0, 'RB'),
  (7, 'PenjualanPOS', 0, 'JP'),
  (8, 'SuratJalan', 0, 'SJ'),
  (9, 'PembayaranHutang', 0, 'PH'),
  (10, 'PenerimaanPiutang', 0, 'PP'),
  (11, 'Barang', 0, 'B'),
  (12, 'TukarPelanggan', 0, 'PBB'),
  (13, 'TukarSupplier', 0, 'PBS');
COMMIT;

INSERT INTO `termin` (`idtermin`, `termin`, `hari`, `bulan`, `tahun`) VALUES
  (1, 'Tunai', 0, 0, 0),
  (2, 'Kredit 3 Hari', 3, 0, 0),
  (3, 'Kredit 7 Hari', 7, 0, 0),
  (4, 'Kredit 14 Hari', 14, 0, 0),
  (5, 'Kredit 1 Bulan', 0, 1, 0),
  (6, 'Kredit 3 Bulan', 0, 3, 0),
  (7, 'Kredit 6 Bulan', 0, 6, 0),
  (8, 'Kredit 1 Tahun', 0, 0, 1);
COMMIT;

-- The accounts of the chart a new accounting database gets, one per role.
INSERT INTO `settingakun` (`idsetting`, `nama`, `kodeakun`) VALUES
  (1, 'Akun kas', '1-1000'),
  (2, 'Persediaan barang dagang (akun persediaan)', '1-1300'),
  (3, 'Modal (akun modal)', '3-1000'),
  (4, 'Piutang dagang (akun piutang)', '1-1200'),
  (5, 'Pendapatan penjualan barang dagang (akun pendapatan)', '4-1000'),
  (6, 'Biaya HPP (Akun biaya hpp)', '5-1000'),
  (7, 'Hutang Dagang (Akun Hutang)', '2-1000'),
  (8, 'Potongan Penjualan Barang Dagang (akun pot. penjualan)', '4-1100'),
  (9, 'Potongan Pembelian (akun pot. pembelian)', '5-1100'),
  (10, 'Retur Pembelian (Akun retur beli)', '5-1200'),
  (11, 'Retur Penjualan (Akun retur jual)', '4-1200'),
  (12, 'Biaya Angkut Pembelian (akun biaya)', '5-1300');
COMMIT;

SET FOREIGN_KEY_CHECKS=1;

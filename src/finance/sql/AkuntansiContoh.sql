-- A small chart of accounts for a new shop: groups (level 1) and the
-- accounts the journal settings choose from (level 2).
INSERT IGNORE INTO `ak_coa` (`kode`, `namaakun`, `kategori`, `jeniscoa`, `idmatauang`, `level`, `parent`) VALUES
  ('1', 'Aset', 'Aset', 'Neraca', 1, 1, NULL),
  ('1-1000', 'Kas', 'Aset', 'Neraca', 1, 2, '1'),
  ('1-1100', 'Bank', 'Aset', 'Neraca', 1, 2, '1'),
  ('1-1200', 'Piutang dagang', 'Aset', 'Neraca', 1, 2, '1'),
  ('1-1300', 'Persediaan barang dagang', 'Aset', 'Neraca', 1, 2, '1'),
  ('2', 'Kewajiban', 'Kewajiban', 'Neraca', 1, 1, NULL),
  ('2-1000', 'Hutang dagang', 'Kewajiban', 'Neraca', 1, 2, '2'),
  ('3', 'Modal', 'Modal', 'Neraca', 1, 1, NULL),
  ('3-1000', 'Modal pemilik', 'Modal', 'Neraca', 1, 2, '3'),
  ('4', 'Pendapatan', 'Pendapatan', 'Laba Rugi', 1, 1, NULL),
  ('4-1000', 'Penjualan barang dagang', 'Pendapatan', 'Laba Rugi', 1, 2, '4'),
  ('4-1100', 'Potongan penjualan', 'Pendapatan', 'Laba Rugi', 1, 2, '4'),
  ('4-1200', 'Retur penjualan', 'Pendapatan', 'Laba Rugi', 1, 2, '4'),
  ('5', 'Beban', 'Beban', 'Laba Rugi', 1, 1, NULL),
  ('5-1000', 'Harga pokok penjualan', 'Beban', 'Laba Rugi', 1, 2, '5'),
  ('5-1100', 'Potongan pembelian', 'Beban', 'Laba Rugi', 1, 2, '5'),
  ('5-1200', 'Retur pembelian', 'Beban', 'Laba Rugi', 1, 2, '5'),
  ('5-1300', 'Biaya angkut pembelian', 'Beban', 'Laba Rugi', 1, 2, '5'),
  ('5-1400', 'Biaya operasional', 'Beban', 'Laba Rugi', 1, 2, '5');

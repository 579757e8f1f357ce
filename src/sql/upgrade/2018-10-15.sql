ALTER TABLE `belidetail`
  ADD COLUMN `kadaluarsa` DATE DEFAULT NULL AFTER `status`;

ALTER TABLE `jual`
  MODIFY COLUMN `subtotal` DECIMAL(19,4) DEFAULT 0.0000 COMMENT 'subtotal merupakan jumlah harga bersih belum dikurangi diskon dan potongan lain',
  MODIFY COLUMN `bayar` DECIMAL(19,4) DEFAULT 0.0000 COMMENT 'hanya untuk catatan berapa uang yang diberikan oleh pelanggan(belum dikurangi diskon)',
  ADD COLUMN `kembalian` DECIMAL(19,4) DEFAULT 0.0000 COMMENT 'hanya untuk catatan, jika ingin mengetahui nilai pembayaran maka pakai kembalian + subtotal' AFTER `poin`;

ALTER TABLE `stoktaking_detail`
  ADD COLUMN `kadaluarsa` DATE DEFAULT NULL AFTER `memo`;

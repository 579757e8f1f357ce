ALTER TABLE `barang_hpp`
  ADD INDEX `habis` (`habis`),
  ADD INDEX `Index Tgl` (`tanggal`,`tglhabis`);

CREATE TABLE `barang_hpp_pakai` (
  `notranspakai` VARCHAR(20) NOT NULL COMMENT 'nomor transaksi barang keluar',
  `kodebarang` VARCHAR(20) NOT NULL,
  `nourut` TINYINT(4) NOT NULL,
  `tanggal` DATE DEFAULT NULL,
  `notrans` VARCHAR(20) DEFAULT NULL COMMENT 'nomor transaksi barang masuk',
  `jenistransaksi` INT(11) DEFAULT NULL,
  `qtypakai` DECIMAL(19,4) DEFAULT 0.0000,
  `idgudang` INT(11) DEFAULT NULL,
  PRIMARY KEY (`notranspakai`,`kodebarang`,`nourut`),
  KEY `notrans` (`notrans`),
  KEY `tanggal` (`tanggal`)
) ENGINE=InnoDB;

ALTER TABLE `jualdetail`
  ADD COLUMN `konsinyasi` TINYINT(1) DEFAULT 0 AFTER `status`;

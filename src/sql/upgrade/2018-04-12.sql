CREATE TABLE `barang_hpp` (
  `notrans` VARCHAR(20) NOT NULL,
  `kodebarang` VARCHAR(20) NOT NULL,
  `tanggal` DATE DEFAULT NULL,
  `qtybrg` DECIMAL(10,4) DEFAULT 0.0000,
  `qtypakai` DECIMAL(10,4) DEFAULT 0.0000,
  `hpp` DECIMAL(19,4) DEFAULT 0.0000,
  `habis` TINYINT(1) DEFAULT 0,
  PRIMARY KEY (`kodebarang`,`notrans`)
) ENGINE=InnoDB;

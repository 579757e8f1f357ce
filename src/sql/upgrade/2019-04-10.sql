CREATE TABLE `stokakhir` (
  `kodebarang` VARCHAR(20) NOT NULL,
  `idgudang` INT(11) NOT NULL,
  `stok` DECIMAL(10,4) DEFAULT 0.0000,
  PRIMARY KEY (`kodebarang`,`idgudang`)
) ENGINE=InnoDB;

ALTER TABLE `bank`
  ADD COLUMN `norekening` VARCHAR(30) DEFAULT NULL AFTER `tgledit`;

CREATE TABLE `jenisbayar` (
  `idjenisbayar` INT(11) NOT NULL AUTO_INCREMENT,
  `jenisbayar` VARCHAR(30) DEFAULT NULL,
  PRIMARY KEY (`idjenisbayar`)
) ENGINE=InnoDB;

ALTER TABLE `jual`
  ADD COLUMN `dari` TINYINT(1) DEFAULT 1 COMMENT 'pencatatan dari transaksi pos (1) atau penjualan (2)' AFTER `kembalian`,
  ADD COLUMN `idjenisbayar` INT(11) DEFAULT NULL COMMENT 'menyimpan dari kartu kredit atau dari debit card dll' AFTER `dari`;

CREATE TABLE `aruskas` (
  `nomor` VARCHAR(20) NOT NULL,
  `tanggal` DATETIME NOT NULL,
  `masuk` DECIMAL(19,4) NOT NULL DEFAULT 0.0000,
  `keluar` DECIMAL(19,4) NOT NULL DEFAULT 0.0000,
  `nobukti` VARCHAR(50) DEFAULT '',
  `keterangan` VARCHAR(100) DEFAULT '',
  `iduser` INT(11) NOT NULL,
  `iditemtransaksi` INT(11) DEFAULT NULL,
  `idbank` INT(11) DEFAULT 0 COMMENT '0:cash',
  `posted` TINYINT(1) DEFAULT 0,
  `nojurnal` VARCHAR(20) DEFAULT NULL,
  PRIMARY KEY (`nomor`),
  KEY `tanggal` (`tanggal`),
  KEY `iduser` (`iduser`),
  CONSTRAINT `kas_user` FOREIGN KEY (`iduser`) REFERENCES `user` (`iduser`) ON DELETE NO ACTION ON UPDATE CASCADE
) ENGINE=InnoDB;

CREATE TABLE `itemtransaksi` (
  `iditemtransaksi` INT(11) NOT NULL AUTO_INCREMENT,
  `nama` VARCHAR(50) DEFAULT NULL,
  `kodeakun` VARCHAR(20) DEFAULT NULL,
  `jenistransaksi` ENUM('Masuk','Keluar') DEFAULT 'Masuk',
  `keterangan` VARCHAR(200) DEFAULT NULL,
  `tgledit` TIMESTAMP NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP,
  PRIMARY KEY (`iditemtransaksi`)
) ENGINE=InnoDB;

ALTER TABLE `lapkasir`
  ADD COLUMN `saldosebelumcash` DECIMAL(19,4) DEFAULT 0.0000 AFTER `tanggal`,
  ADD COLUMN `saldosebelumnoncash` DECIMAL(19,4) DEFAULT 0.0000 AFTER `saldosebelumcash`,
  ADD COLUMN `saldosebelumpiutang` DECIMAL(19,4) DEFAULT 0.0000 AFTER `saldosebelumnoncash`,
  ADD COLUMN `saldocash` DECIMAL(19,4) DEFAULT 0.0000 AFTER `saldosebelumpiutang`,
  ADD COLUMN `saldononcash` DECIMAL(19,4) DEFAULT 0.0000 AFTER `saldocash`,
  ADD COLUMN `saldopiutang` DECIMAL(19,4) DEFAULT 0.0000 AFTER `saldononcash`,
  MODIFY COLUMN `saldosebenarnya` DECIMAL(19,4) DEFAULT 0.0000 AFTER `saldopiutang`,
  MODIFY COLUMN `userdiberi` INT(11) DEFAULT NULL AFTER `saldosebenarnya`,
  DROP COLUMN `saldosebelum`,
  DROP COLUMN `saldopenjualan`;

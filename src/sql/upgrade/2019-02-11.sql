ALTER TABLE `barang_hpp`
  ADD COLUMN `qtypakaidulu` DECIMAL(10,4) DEFAULT 0.0000 AFTER `qtypakai`,
  MODIFY COLUMN `hpp` DECIMAL(19,4) DEFAULT 0.0000 AFTER `qtypakaidulu`,
  MODIFY COLUMN `habis` TINYINT(1) DEFAULT 0 AFTER `hpp`,
  ADD COLUMN `tglhabis` DATE DEFAULT NULL AFTER `habis`,
  ADD COLUMN `idgudang` INT(11) DEFAULT NULL AFTER `tglhabis`;

-- Cost layers made before the column existed take the warehouse of their
-- purchase or stock adjustment.
UPDATE `barang_hpp` h
  JOIN `beli` b ON h.`notrans` = b.`nofaktur`
  SET h.`idgudang` = b.`idgudang`
  WHERE h.`idgudang` IS NULL;

UPDATE `barang_hpp` h
  JOIN `stoktaking_detail` d ON h.`notrans` = d.`nostoktaking` AND h.`kodebarang` = d.`kodebarang`
  SET h.`idgudang` = d.`idgudang`
  WHERE h.`idgudang` IS NULL;

CREATE TABLE `barang_hpp_minus` (
  `notrans` VARCHAR(20) NOT NULL,
  `kodebarang` VARCHAR(20) NOT NULL,
  `tanggal` DATE DEFAULT NULL,
  `qtypakai` DECIMAL(10,4) DEFAULT 0.0000,
  `hpp` DECIMAL(19,4) DEFAULT 0.0000,
  `idgudang` INT(11) DEFAULT NULL,
  `disesuaikan` TINYINT(1) DEFAULT 0,
  `tgldisesuaikan` DATE DEFAULT NULL,
  `qtydisesuaikan` DECIMAL(10,4) DEFAULT 0.0000,
  PRIMARY KEY (`kodebarang`,`notrans`)
) ENGINE=InnoDB;

CREATE TABLE `hutang` (
  `nomor` VARCHAR(20) NOT NULL,
  `nobukti` VARCHAR(35) DEFAULT NULL,
  `idsupplier` INT(11) DEFAULT NULL,
  `tanggal` DATETIME DEFAULT NULL,
  `tgljatuhtempo` DATETIME DEFAULT NULL,
  `nominal` DECIMAL(19,4) DEFAULT 0.0000,
  `nominalbayar` DECIMAL(19,4) DEFAULT 0.0000,
  `iduser` INT(11) DEFAULT NULL,
  `lunas` TINYINT(1) DEFAULT 0,
  `close` TINYINT(1) DEFAULT 0,
  PRIMARY KEY (`nomor`)
) ENGINE=InnoDB;

CREATE TABLE `piutang` (
  `nomor` VARCHAR(20) NOT NULL,
  `nobukti` VARCHAR(35) DEFAULT NULL,
  `idpelanggan` INT(11) DEFAULT NULL,
  `tanggal` DATETIME DEFAULT NULL,
  `nominal` DECIMAL(19,4) DEFAULT 0.0000,
  `nominalbayar` DECIMAL(19,4) DEFAULT 0.0000,
  `iduser` INT(11) DEFAULT NULL,
  `lunas` TINYINT(1) DEFAULT 0,
  `close` TINYINT(1) DEFAULT 0,
  `tgljatuhtempo` DATETIME DEFAULT NULL,
  PRIMARY KEY (`nomor`)
) ENGINE=InnoDB;

ALTER TABLE `pending`
  ADD COLUMN `atasnama` VARCHAR(30) DEFAULT NULL AFTER `idpelanggan`;

ALTER TABLE `pending_dtl`
  ADD COLUMN `nourut` INT(11) NOT NULL AFTER `kodebarang`,
  MODIFY COLUMN `namabarang` VARCHAR(50) DEFAULT NULL AFTER `nourut`,
  MODIFY COLUMN `qty` DECIMAL(19,4) DEFAULT NULL AFTER `namabarang`,
  ADD COLUMN `qtyada` DECIMAL(19,4) DEFAULT NULL AFTER `qty`,
  MODIFY COLUMN `idsatuan` INT(11) DEFAULT NULL AFTER `qtyada`,
  MODIFY COLUMN `satuan` VARCHAR(30) NOT NULL AFTER `idsatuan`,
  ADD COLUMN `hargajual` DECIMAL(19,4) DEFAULT 0.0000 AFTER `satuan`,
  ADD COLUMN `diskpersen` DECIMAL(19,4) DEFAULT 0.0000 AFTER `hargajual`,
  ADD COLUMN `disknominal` DECIMAL(19,4) DEFAULT 0.0000 AFTER `diskpersen`,
  ADD COLUMN `disknilai` DECIMAL(19,4) DEFAULT 0.0000 AFTER `disknominal`,
  ADD COLUMN `diskabc` VARCHAR(20) DEFAULT '0+0+0' AFTER `disknilai`,
  ADD COLUMN `diskabcnominal` DECIMAL(19,4) DEFAULT 0.0000 AFTER `diskabc`,
  ADD COLUMN `disktotal` DECIMAL(19,4) DEFAULT 0.0000 AFTER `diskabcnominal`,
  ADD COLUMN `subtotal` DECIMAL(19,4) DEFAULT 0.0000 AFTER `disktotal`,
  ADD COLUMN `memo` VARCHAR(50) DEFAULT NULL AFTER `subtotal`,
  ADD COLUMN `status` ENUM('-','Bonus') DEFAULT '-' AFTER `memo`,
  ADD COLUMN `kodebarangbarter` VARCHAR(20) DEFAULT NULL AFTER `status`,
  ADD COLUMN `namabarangbarter` VARCHAR(50) DEFAULT NULL AFTER `kodebarangbarter`,
  ADD COLUMN `hargajualtemp` DECIMAL(19,4) DEFAULT 0.0000 AFTER `namabarangbarter`,
  ADD COLUMN `grup` ENUM('Barang','Jasa') DEFAULT NULL AFTER `hargajualtemp`,
  DROP COLUMN `harga`,
  DROP COLUMN `diskon`;

ALTER TABLE `barang`
  ADD COLUMN `idwarna` INT(11) DEFAULT NULL AFTER `send_monitoring`,
  ADD COLUMN `idukuran` INT(11) DEFAULT NULL AFTER `idwarna`;

CREATE TABLE `ukuran` (
  `idukuran` INT(11) NOT NULL AUTO_INCREMENT,
  `ukuran` VARCHAR(20) DEFAULT NULL,
  `keterangan` VARCHAR(100) DEFAULT NULL,
  PRIMARY KEY (`idukuran`)
) ENGINE=InnoDB;

CREATE TABLE `warna` (
  `idwarna` INT(11) NOT NULL AUTO_INCREMENT,
  `warna` VARCHAR(20) DEFAULT NULL,
  `keterangan` VARCHAR(100) DEFAULT NULL,
  PRIMARY KEY (`idwarna`)
) ENGINE=InnoDB;

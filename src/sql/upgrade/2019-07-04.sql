ALTER TABLE `pending`
  ADD COLUMN `idpelanggan` INT(11) DEFAULT NULL AFTER `tanggal`;

ALTER TABLE `barang`
  ADD COLUMN `limitstok` DECIMAL(10,4) DEFAULT 0.0000 COMMENT 'jika 0 maka tidak ada limit' AFTER `bonus`;

CREATE TABLE `jualstaff` (
  `nonota` VARCHAR(20) NOT NULL,
  `idkaryawan` INT(11) NOT NULL,
  `idjabatan` INT(11) DEFAULT NULL,
  PRIMARY KEY (`nonota`,`idkaryawan`)
) ENGINE=InnoDB;

CREATE TABLE `api_monitoring` (
  `id` INT(11) NOT NULL AUTO_INCREMENT,
  `menu` VARCHAR(20) DEFAULT NULL,
  `url` VARCHAR(150) DEFAULT NULL,
  PRIMARY KEY (`id`),
  UNIQUE KEY `menu` (`menu`)
) ENGINE=InnoDB;

ALTER TABLE `barang`
  ADD COLUMN `limitstok` DECIMAL(10,4) DEFAULT 0.0000 COMMENT 'jika 0 maka tidak ada limit' AFTER `bonus`;

ALTER TABLE `barang`
  ADD COLUMN `send_monitoring` TINYINT(1) DEFAULT 0 AFTER `limitstok`;

ALTER TABLE `karyawan`
  ADD COLUMN `send_monitoring` TINYINT(1) DEFAULT 0 AFTER `goldarah`;

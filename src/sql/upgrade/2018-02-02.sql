ALTER TABLE `beli`
  ADD COLUMN `posting_ak` TINYINT(1) DEFAULT 0 AFTER `retur`,
  ADD COLUMN `nojurnal` VARCHAR(20) DEFAULT NULL AFTER `posting_ak`;

ALTER TABLE `jual`
  ADD COLUMN `posting_ak` TINYINT(1) DEFAULT 0 AFTER `bayar`,
  ADD COLUMN `nojurnal` VARCHAR(20) DEFAULT NULL AFTER `posting_ak`;

ALTER TABLE `jualdetail`
  ADD COLUMN `hargapokok` DECIMAL(19,4) DEFAULT 0.0000 AFTER `memo`;

ALTER TABLE `pelanggan`
  ADD COLUMN `member` INT(1) NOT NULL DEFAULT 0 AFTER `tgledit`,
  ADD COLUMN `diskon_persen` DECIMAL(19,4) NOT NULL DEFAULT 0.0000 AFTER `member`;

ALTER TABLE `pembayaran`
  ADD COLUMN `posting_ak` TINYINT(1) DEFAULT 0 AFTER `posting`,
  ADD COLUMN `nojurnal` VARCHAR(20) DEFAULT NULL AFTER `posting_ak`,
  MODIFY COLUMN `tgledit` TIMESTAMP NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP AFTER `nojurnal`;

ALTER TABLE `penerimaan`
  ADD COLUMN `posting_ak` TINYINT(1) DEFAULT 0 AFTER `posting`,
  ADD COLUMN `nojurnal` VARCHAR(20) DEFAULT NULL AFTER `posting_ak`,
  MODIFY COLUMN `tgledit` TIMESTAMP NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP AFTER `nojurnal`;

ALTER TABLE `returbeli`
  ADD COLUMN `posting_ak` TINYINT(1) DEFAULT 0 AFTER `posting`,
  ADD COLUMN `nojurnal` VARCHAR(20) DEFAULT NULL AFTER `posting_ak`;

ALTER TABLE `returjual`
  ADD COLUMN `posting_ak` TINYINT(1) DEFAULT 0 AFTER `posting`,
  ADD COLUMN `nojurnal` VARCHAR(20) DEFAULT NULL AFTER `posting_ak`;

CREATE TABLE `settingakun` (
  `idsetting` INT(11) NOT NULL,
  `nama` VARCHAR(80) DEFAULT '',
  `kodeakun` VARCHAR(10) DEFAULT NULL,
  PRIMARY KEY (`idsetting`)
) ENGINE=InnoDB;

ALTER TABLE `stoktaking`
  ADD COLUMN `posting_ak` TINYINT(1) DEFAULT 0 AFTER `posting`,
  ADD COLUMN `nojurnal` VARCHAR(20) DEFAULT NULL AFTER `posting_ak`;

ALTER TABLE `orderpelanggandetail`
  MODIFY COLUMN `hargapokok` DECIMAL(19,4) DEFAULT 0.0000 AFTER `idsatuan`,
  MODIFY COLUMN `hargajual` DECIMAL(19,4) DEFAULT 0.0000 AFTER `hargapokok`,
  MODIFY COLUMN `diskpersen` DECIMAL(19,4) DEFAULT 0.0000 AFTER `hargajual`,
  MODIFY COLUMN `disknominal` DECIMAL(19,4) DEFAULT 0.0000 AFTER `diskpersen`,
  MODIFY COLUMN `disknilai` DECIMAL(19,4) DEFAULT 0.0000 AFTER `disknominal`,
  MODIFY COLUMN `diskabc` VARCHAR(20) DEFAULT '0' AFTER `disknilai`,
  MODIFY COLUMN `diskabcnominal` DECIMAL(19,4) DEFAULT 0.0000 AFTER `diskabc`,
  MODIFY COLUMN `memo` VARCHAR(50) DEFAULT NULL AFTER `diskabcnominal`,
  MODIFY COLUMN `konsinyasi` TINYINT(1) DEFAULT 0 AFTER `memo`,
  ADD COLUMN `status` ENUM('Belum Siap','Datang','Dikirim','Dikirim Langsung','Batal') DEFAULT 'Belum Siap' AFTER `konsinyasi`,
  ADD COLUMN `tgldatang` DATETIME DEFAULT NULL AFTER `status`,
  ADD COLUMN `tgldikirim` DATETIME DEFAULT NULL AFTER `tgldatang`,
  ADD COLUMN `idsupplier` INT(11) DEFAULT NULL AFTER `tgldikirim`,
  ADD COLUMN `nofakturbeli` VARCHAR(20) DEFAULT NULL AFTER `idsupplier`,
  ADD COLUMN `nonotajual` VARCHAR(20) DEFAULT NULL AFTER `nofakturbeli`,
  DROP COLUMN `batal`,
  DROP COLUMN IF EXISTS `dikirim`;

ALTER TABLE `ordersupplierdetail`
  ADD COLUMN `datang` TINYINT(1) DEFAULT 0 AFTER `batal`,
  ADD COLUMN `tgldatang` DATETIME DEFAULT NULL AFTER `datang`,
  ADD COLUMN `karyawanpenerima` INT(11) DEFAULT NULL AFTER `tgldatang`,
  ADD COLUMN `pengirim` VARCHAR(50) DEFAULT NULL AFTER `karyawanpenerima`,
  ADD COLUMN `nofakturbeli` VARCHAR(20) DEFAULT NULL AFTER `pengirim`;

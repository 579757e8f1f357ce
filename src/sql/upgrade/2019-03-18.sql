ALTER TABLE `barang_hpp_pakai`
  ADD COLUMN `tglbrgmasuk` DATE DEFAULT NULL AFTER `idgudang`,
  DROP INDEX `tanggal`,
  ADD INDEX `tanggal` (`tanggal`,`tglbrgmasuk`);

ALTER TABLE `stoktaking_detail`
  DROP FOREIGN KEY `stoktaking_detail_nostoktaking`;

ALTER TABLE `stoktaking_detail`
  ADD CONSTRAINT `stoktaking_detail_nostoktaking` FOREIGN KEY (`nostoktaking`)
    REFERENCES `stoktaking` (`nostoktaking`) ON DELETE CASCADE ON UPDATE CASCADE;

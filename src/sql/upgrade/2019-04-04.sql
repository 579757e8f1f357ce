ALTER TABLE `barang_hpp`
  MODIFY COLUMN `idgudang` INT(11) NOT NULL,
  DROP PRIMARY KEY,
  ADD PRIMARY KEY (`notrans`,`kodebarang`,`idgudang`);

ALTER TABLE `barang_hpp_minus`
  ADD INDEX `disesuaikan` (`disesuaikan`);

ALTER TABLE `barang_hpp_pakai`
  MODIFY COLUMN `nourut` INT(11) NOT NULL;

UPDATE `barang_hpp_minus` SET `idgudang`=0 WHERE `idgudang` IS NULL;

ALTER TABLE `barang_hpp_minus`
  MODIFY COLUMN `idgudang` INT(11) NOT NULL,
  DROP PRIMARY KEY,
  ADD PRIMARY KEY (`kodebarang`,`notrans`,`idgudang`);

ALTER TABLE `barang_hpp_minus`
  ADD INDEX `terbuka` (`kodebarang`,`idgudang`,`disesuaikan`,`tanggal`),
  ADD INDEX `notrans` (`notrans`);

ALTER TABLE `barang_hpp`
  ADD INDEX `terbuka` (`kodebarang`,`idgudang`,`habis`,`tanggal`),
  ADD INDEX `barang_gudang` (`kodebarang`,`idgudang`,`tanggal`);

ALTER TABLE `kartu_stok`
  ADD INDEX `kodetransaksi` (`kodetransaksi`,`jenistransaksi`);

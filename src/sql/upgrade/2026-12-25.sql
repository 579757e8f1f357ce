-- The item activity reads the layers and their slices of a date range, and
-- the stock history sums each layer's slices up to a day: these indexes
-- hold all they read. Made afresh, so that a database that already has an
-- index of one of these names gets this one.
ALTER TABLE `barang_hpp`
  DROP INDEX IF EXISTS `aktifitas`,
  ADD INDEX `aktifitas` (`tanggal`,`idgudang`,`qtybrg`,`hpp`);

ALTER TABLE `barang_hpp_pakai`
  DROP INDEX IF EXISTS `aktifitas`,
  DROP INDEX IF EXISTS `lapisan`,
  ADD INDEX `aktifitas` (`tanggal`,`notrans`,`idgudang`,`qtypakai`),
  ADD INDEX `lapisan` (`notrans`,`kodebarang`,`idgudang`,`tanggal`,`qtypakai`);

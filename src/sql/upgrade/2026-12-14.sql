-- Items are read by barcode at every scan of the cash register. Made
-- afresh, so that a database that already has an index of this name gets
-- this one.
ALTER TABLE `barang`
  DROP INDEX IF EXISTS `Barcode`,
  ADD INDEX `Barcode` (`Barcode`);

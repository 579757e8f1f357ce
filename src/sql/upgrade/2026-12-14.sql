-- Items are read by barcode at every scan of the cash register.
ALTER TABLE `barang`
  ADD INDEX `Barcode` (`Barcode`);

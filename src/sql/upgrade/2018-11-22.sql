CREATE TABLE `barang_barter` (
  `kodebarang` VARCHAR(20) NOT NULL,
  PRIMARY KEY (`kodebarang`)
) ENGINE=InnoDB;

CREATE TABLE `barang_barter_default` (
  `kodebarangjual` VARCHAR(20) NOT NULL,
  `kodebarangbarter` VARCHAR(20) DEFAULT NULL,
  PRIMARY KEY (`kodebarangjual`)
) ENGINE=InnoDB;

ALTER TABLE `beli`
  ADD COLUMN `biayaangkut` DECIMAL(19,4) DEFAULT 0.0000 AFTER `nojurnal`;

ALTER TABLE `jual`
  ADD COLUMN `biayaangkut` DECIMAL(19,4) DEFAULT 0.0000 AFTER `idjenisbayar`;

CREATE TABLE `pending` (
  `pendingke` INT(11) NOT NULL,
  `iduser` INT(11) DEFAULT NULL,
  `tanggal` TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP,
  PRIMARY KEY (`pendingke`)
) ENGINE=InnoDB;

CREATE TABLE `pending_dtl` (
  `pendingke` INT(11) NOT NULL,
  `kodebarang` VARCHAR(20) NOT NULL,
  `namabarang` VARCHAR(100) DEFAULT NULL,
  `qty` INT(11) DEFAULT NULL,
  `harga` DECIMAL(19,4) DEFAULT 0.0000,
  `diskon` DECIMAL(19,4) DEFAULT 0.0000,
  `idsatuan` INT(11) DEFAULT NULL,
  `satuan` VARCHAR(30) DEFAULT NULL,
  PRIMARY KEY (`pendingke`,`kodebarang`)
) ENGINE=InnoDB;

ALTER TABLE `barang`
  ADD COLUMN `bonus` TINYINT(1) DEFAULT 0 AFTER `tgledit`;

CREATE TABLE `rewardpoin` (
  `id` INT(11) NOT NULL AUTO_INCREMENT,
  `jumlahpoin` INT(11) DEFAULT 0,
  `jenisreward` ENUM('Gratis','Diskon Nominal','Diskon Persen') DEFAULT 'Gratis',
  `nilaipenukaran` DECIMAL(19,4) DEFAULT 0.0000,
  `diskonnominal` DECIMAL(19,4) DEFAULT 0.0000,
  `diskonpersen` DECIMAL(5,2) DEFAULT 0.00,
  `kodebarang` VARCHAR(20) DEFAULT NULL,
  `kode` VARCHAR(20) DEFAULT NULL,
  `namabarang` VARCHAR(50) DEFAULT NULL,
  PRIMARY KEY (`id`)
) ENGINE=InnoDB;

CREATE TABLE `rewardpoin_penukaran` (
  `nomor` VARCHAR(20) NOT NULL,
  `idx` INT(11) NOT NULL,
  `nonota` VARCHAR(20) DEFAULT NULL,
  `tanggal` DATETIME DEFAULT NULL,
  `jumlahpoin` INT(11) DEFAULT NULL,
  `jenisreward` ENUM('Gratis','Diskon Persen','Diskon Nominal') DEFAULT 'Gratis',
  `nilaipenukaran` DECIMAL(19,4) DEFAULT 0.0000,
  `diskonnominal` DECIMAL(19,4) DEFAULT 0.0000,
  `diskonpersen` DECIMAL(5,2) DEFAULT 0.00,
  `kodebarang` VARCHAR(20) DEFAULT NULL,
  `kode` VARCHAR(20) DEFAULT NULL,
  `namabarang` VARCHAR(50) DEFAULT NULL,
  `jmlbarang` INT(11) DEFAULT 0,
  `hargapokok` DECIMAL(19,4) DEFAULT 0.0000,
  `hargajual` DECIMAL(19,4) DEFAULT 0.0000,
  `iduser` INT(11) DEFAULT NULL,
  `tgledit` TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP,
  PRIMARY KEY (`nomor`,`idx`)
) ENGINE=InnoDB;

-- The rewards redeemed for a held basket, parked and brought back with its
-- lines.
CREATE TABLE IF NOT EXISTS `pending_reward` (
  `pendingke` INT(11) NOT NULL,
  `idx` INT(11) NOT NULL,
  `jumlahpoin` INT(11) DEFAULT NULL,
  `jenisreward` ENUM('Gratis','Diskon Persen','Diskon Nominal') DEFAULT 'Gratis',
  `nilaipenukaran` DECIMAL(19,4) DEFAULT '0.0000',
  `diskonnominal` DECIMAL(19,4) DEFAULT '0.0000',
  `diskonpersen` DECIMAL(5,2) DEFAULT '0.00',
  `kodebarang` VARCHAR(20) DEFAULT NULL,
  `kode` VARCHAR(20) DEFAULT NULL,
  `namabarang` VARCHAR(50) DEFAULT NULL,
  `jmlbarang` INT(11) DEFAULT '0',
  `hargapokok` DECIMAL(19,4) DEFAULT '0.0000',
  `hargajual` DECIMAL(19,4) DEFAULT '0.0000',
  PRIMARY KEY (`pendingke`,`idx`)
) ENGINE=InnoDB;

-- The accounting database as the journal posting uses it: currencies, the
-- chart of accounts, journal headers and lines, and the journal numbers.

CREATE TABLE IF NOT EXISTS `ak_matauang` (
  `idmatauang` INT(11) NOT NULL,
  `kodeuang` VARCHAR(10) NOT NULL,
  `matauang` VARCHAR(50) NOT NULL,
  PRIMARY KEY (`idmatauang`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS `ak_coa` (
  `kode` VARCHAR(20) NOT NULL,
  `namaakun` VARCHAR(100) NOT NULL,
  `kategori` VARCHAR(50) DEFAULT NULL,
  `jeniscoa` VARCHAR(50) DEFAULT NULL,
  `idmatauang` INT(11) NOT NULL DEFAULT 1,
  `level` INT(11) NOT NULL DEFAULT 1,
  `parent` VARCHAR(20) DEFAULT NULL,
  PRIMARY KEY (`kode`),
  KEY `parent` (`parent`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS `ak_jurnal` (
  `nojurnal` VARCHAR(20) NOT NULL,
  `jenis` TINYINT(4) NOT NULL DEFAULT 0,
  `iduser` INT(11) DEFAULT NULL,
  `tanggal` DATETIME DEFAULT NULL,
  `nama_transaksi` VARCHAR(200) DEFAULT NULL,
  `notrans` VARCHAR(50) DEFAULT NULL,
  `nobukti` VARCHAR(50) DEFAULT NULL,
  PRIMARY KEY (`nojurnal`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The lines of a deleted header go with it.
CREATE TABLE IF NOT EXISTS `ak_jurnal_detail` (
  `nojurnal` VARCHAR(20) NOT NULL,
  `kodeakun` VARCHAR(20) NOT NULL,
  `jumlah_debit` DECIMAL(19,4) NOT NULL DEFAULT 0,
  `jumlah_kredit` DECIMAL(19,4) NOT NULL DEFAULT 0,
  `nominal` DECIMAL(19,4) NOT NULL DEFAULT 0,
  `kurs` DECIMAL(19,4) NOT NULL DEFAULT 1,
  `idmatauang` INT(11) NOT NULL DEFAULT 1,
  UNIQUE KEY `baris` (`nojurnal`, `kodeakun`, `kurs`),
  CONSTRAINT `ak_jurnal_detail_jurnal` FOREIGN KEY (`nojurnal`) REFERENCES `ak_jurnal` (`nojurnal`)
    ON DELETE CASCADE ON UPDATE CASCADE
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- One counter per number series.
CREATE TABLE IF NOT EXISTS `ak_kode` (
  `nama` VARCHAR(50) NOT NULL,
  `awalan` VARCHAR(10) NOT NULL,
  `nomor` INT(11) NOT NULL DEFAULT 0,
  PRIMARY KEY (`nama`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

INSERT IGNORE INTO `ak_kode` (`nama`, `awalan`, `nomor`) VALUES ('Jurnal Umum', 'JU', 0);
INSERT IGNORE INTO `ak_matauang` (`idmatauang`, `kodeuang`, `matauang`) VALUES (1, 'IDR', 'Rupiah');

DELIMITER $$

-- The next number of a series: its prefix and an eight-digit counter. The
-- counter row stays locked until the caller's transaction ends, so no two
-- callers get the same number.
DROP PROCEDURE IF EXISTS `sp_kode`$$
CREATE PROCEDURE `sp_kode`(IN `_nama` VARCHAR(50), OUT `_kode` VARCHAR(20))
BEGIN
  DECLARE v_nomor INT;
  DECLARE v_awalan VARCHAR(10);
  INSERT INTO `ak_kode` (`nama`, `awalan`, `nomor`)
    VALUES (_nama, UPPER(LEFT(REPLACE(_nama, ' ', ''), 2)), 1)
    ON DUPLICATE KEY UPDATE `nomor` = `nomor` + 1;
  SELECT `nomor`, `awalan` INTO v_nomor, v_awalan FROM `ak_kode` WHERE `nama` = _nama;
  SET _kode = CONCAT(v_awalan, LPAD(v_nomor, 8, '0'));
END$$

DELIMITER ;

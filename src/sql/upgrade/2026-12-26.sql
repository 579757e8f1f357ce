-- The stock card's balance of an item in a warehouse up to one of its card
-- rows, so that a sale's card rows add only the rows after it instead of
-- summing the item's whole card while the sale holds its number. A sale
-- brings the balances of its items up to date before it takes its number;
-- deleting card rows deletes the balances they were part of. A missing
-- balance is the whole card, as before. No foreign key: its check would
-- hold the item's row shared before the sale's number.
CREATE TABLE IF NOT EXISTS `kartu_stok_saldo` (
  `kodebarang` VARCHAR(20) NOT NULL,
  `idgudang` INT(11) NOT NULL,
  `nourut` INT(11) NOT NULL,
  `saldo` DECIMAL(19,4) NOT NULL DEFAULT 0.0000,
  PRIMARY KEY (`kodebarang`,`idgudang`)
) ENGINE=InnoDB;

DELIMITER $$

DROP PROCEDURE IF EXISTS `sp_kartu_stok_jual`$$
CREATE PROCEDURE `sp_kartu_stok_jual`(IN `nonota_in` VARCHAR(20))
BEGIN
  DECLARE v_selesai INT DEFAULT 0;
  DECLARE v_kode VARCHAR(20);
  DECLARE v_gudang, v_user, v_nourut, v_dari INT;
  DECLARE v_tanggal DATETIME;
  DECLARE v_qty, v_harga, v_saldo DECIMAL(19,4);
  DECLARE v_faktor DECIMAL(38,8);
  -- A header subtotal of 0 leaves the header's discount share, and so the
  -- price, NULL. A line's balance is the item's card before the sale: the
  -- kept balance up to its row, then the rows after it but the sale's own.
  DECLARE c_baris CURSOR FOR
    SELECT d.kodebarang, j.idgudang, j.tanggal, d.qty,
           (d.hargajual - COALESCE(d.diskpersen, 0) / 100 * d.hargajual - COALESCE(d.disknilai, 0))
           * (1 - (COALESCE(j.diskpersen, 0) / 100 + COALESCE(j.disknilai, 0) / NULLIF(j.subtotal, 0))),
           j.iduser, COALESCE(ks.saldo, 0), COALESCE(ks.nourut, 0),
           IF(d.idsatuan <> g.idsatuan AND s.jumlahkonv * s.jumlahasli > 0, s.jumlahkonv * s.jumlahasli, 1)
      FROM jualdetail d
      JOIN jual j ON j.nonota = d.nonota
      LEFT JOIN barang g ON g.kodebarang = d.kodebarang
      LEFT JOIN barang_satuan s ON s.kodebarang = d.kodebarang AND s.idsatuan_konv = d.idsatuan
      LEFT JOIN kartu_stok_saldo ks ON ks.kodebarang = d.kodebarang AND ks.idgudang = j.idgudang
     WHERE d.nonota = nonota_in;
  DECLARE CONTINUE HANDLER FOR NOT FOUND SET v_selesai = 1;

  OPEN c_baris;
  baris: LOOP
    FETCH c_baris INTO v_kode, v_gudang, v_tanggal, v_qty, v_harga, v_user, v_saldo, v_dari, v_faktor;
    IF v_selesai THEN
      LEAVE baris;
    END IF;
    SET v_nourut = (SELECT COALESCE(MAX(nourut), 0) + 1 FROM kartu_stok
                     WHERE kodebarang = v_kode AND idgudang = v_gudang);
    SET v_saldo = v_saldo + (SELECT COALESCE(SUM(k.stok_in - k.stok_out), 0) FROM kartu_stok k
                              WHERE k.kodebarang = v_kode AND k.idgudang = v_gudang
                                AND k.nourut > v_dari AND k.nourut < v_nourut
                                AND NOT (k.kodetransaksi = nonota_in AND k.jenistransaksi <=> 1)),
        v_qty = v_qty * v_faktor, v_harga = v_harga / v_faktor;
    INSERT INTO kartu_stok (kodebarang, idgudang, nourut, kodetransaksi, tanggal, stok_in, harga_in,
                            stok_out, harga_out, jenistransaksi, harga_saldo, iduser)
    VALUES (v_kode, v_gudang, v_nourut, nonota_in, v_tanggal, 0, 0,
            v_qty, v_harga, 1, (v_saldo - v_qty) * v_harga, v_user);
    INSERT INTO barang_stok (kodebarang, idgudang) VALUES (v_kode, v_gudang)
      ON DUPLICATE KEY UPDATE idgudang = idgudang;
  END LOOP;
  CLOSE c_baris;
END$$

DELIMITER ;

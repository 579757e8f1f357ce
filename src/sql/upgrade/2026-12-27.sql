-- The card routines that write a running balance (purchase and sale) read
-- the kept balance and the rows after it instead of the item's whole card,
-- and leave the kept balances of their items at their last rows, so that
-- the next document reads only the rows written since. A database upgraded
-- to here gets every balance once.

INSERT INTO `kartu_stok_saldo` (kodebarang, idgudang, nourut, saldo)
SELECT kodebarang, idgudang, MAX(nourut), SUM(stok_in - stok_out) FROM `kartu_stok` GROUP BY kodebarang, idgudang
  ON DUPLICATE KEY UPDATE nourut = VALUES(nourut), saldo = VALUES(saldo);

DELIMITER $$

-- Brings the kept balances of the items and warehouses on a document's card
-- rows of one kind up to their last rows, adding the rows after each.
DROP PROCEDURE IF EXISTS `sp_kartu_stok_saldo`$$
CREATE PROCEDURE `sp_kartu_stok_saldo`(IN `kodetransaksi_in` VARCHAR(20), IN `jenis_in` INT)
BEGIN
  INSERT INTO kartu_stok_saldo (kodebarang, idgudang, nourut, saldo)
  SELECT t.kodebarang, t.idgudang, MAX(k.nourut), t.saldo + SUM(k.stok_in - k.stok_out)
    FROM (SELECT DISTINCT c.kodebarang, c.idgudang, COALESCE(ks.nourut, 0) nourut, COALESCE(ks.saldo, 0) saldo
            FROM kartu_stok c
            LEFT JOIN kartu_stok_saldo ks ON ks.kodebarang = c.kodebarang AND ks.idgudang = c.idgudang
           WHERE c.kodetransaksi = kodetransaksi_in AND c.jenistransaksi = jenis_in) t
    JOIN kartu_stok k ON k.kodebarang = t.kodebarang AND k.idgudang = t.idgudang AND k.nourut > t.nourut
   GROUP BY t.kodebarang, t.idgudang, t.nourut, t.saldo
      ON DUPLICATE KEY UPDATE nourut = VALUES(nourut), saldo = VALUES(saldo);
END$$

DROP PROCEDURE IF EXISTS `sp_kartu_stok_beli`$$
CREATE PROCEDURE `sp_kartu_stok_beli`(IN `nofaktur_in` VARCHAR(20))
BEGIN
  DECLARE v_selesai INT DEFAULT 0;
  DECLARE v_kode VARCHAR(20);
  DECLARE v_gudang, v_satuan, v_user, v_nourut, v_dari INT;
  DECLARE v_tanggal DATETIME;
  DECLARE v_qty, v_harga, v_hargajual, v_saldo DECIMAL(19,4);
  DECLARE v_faktor DECIMAL(38,8);
  -- A line's balance is the item's card before the purchase: the kept
  -- balance up to its row, then the rows after it but the purchase's own.
  DECLARE c_baris CURSOR FOR
    SELECT d.kodebarang, b.idgudang, b.tanggal, d.qty,
           d.hargabeli - COALESCE(d.disknominal, 0) - COALESCE(d.disknilai, 0) - COALESCE(d.diskabcnominal, 0),
           d.hargajual, d.idsatuan, b.iduser, COALESCE(ks.saldo, 0), COALESCE(ks.nourut, 0),
           IF(d.idsatuan <> g.idsatuan AND s.jumlahkonv * s.jumlahasli > 0, s.jumlahkonv * s.jumlahasli, 1)
      FROM belidetail d
      JOIN beli b ON b.nofaktur = d.nofaktur
      LEFT JOIN barang g ON g.kodebarang = d.kodebarang
      LEFT JOIN barang_satuan s ON s.kodebarang = d.kodebarang AND s.idsatuan_konv = d.idsatuan
      LEFT JOIN kartu_stok_saldo ks ON ks.kodebarang = d.kodebarang AND ks.idgudang = b.idgudang
     WHERE d.nofaktur = nofaktur_in;
  DECLARE CONTINUE HANDLER FOR NOT FOUND SET v_selesai = 1;

  OPEN c_baris;
  baris: LOOP
    FETCH c_baris INTO v_kode, v_gudang, v_tanggal, v_qty, v_harga, v_hargajual, v_satuan, v_user, v_saldo,
                       v_dari, v_faktor;
    IF v_selesai THEN
      LEAVE baris;
    END IF;
    SET v_nourut = (SELECT COALESCE(MAX(nourut), 0) + 1 FROM kartu_stok
                     WHERE kodebarang = v_kode AND idgudang = v_gudang);
    SET v_saldo = v_saldo + (SELECT COALESCE(SUM(k.stok_in - k.stok_out), 0) FROM kartu_stok k
                              WHERE k.kodebarang = v_kode AND k.idgudang = v_gudang
                                AND k.nourut > v_dari AND k.nourut < v_nourut
                                AND NOT (k.kodetransaksi = nofaktur_in AND k.jenistransaksi <=> 2)),
        v_qty = v_qty * v_faktor, v_harga = v_harga / v_faktor;
    INSERT INTO kartu_stok (kodebarang, idgudang, nourut, kodetransaksi, tanggal, stok_in, harga_in,
                            stok_out, harga_out, jenistransaksi, harga_saldo, iduser)
    VALUES (v_kode, v_gudang, v_nourut, nofaktur_in, v_tanggal, v_qty, v_harga,
            0, 0, 2, (v_saldo + v_qty) * v_harga, v_user);
    INSERT INTO barang_stok (kodebarang, idgudang) VALUES (v_kode, v_gudang)
      ON DUPLICATE KEY UPDATE idgudang = idgudang;
    INSERT INTO barang_harga (kodebarang, idharga, hargajual, idsatuan) VALUES (v_kode, 1, v_hargajual, v_satuan)
      ON DUPLICATE KEY UPDATE idharga = idharga;
    UPDATE barang SET hargapokok = ROUND(v_harga) WHERE kodebarang = v_kode;
    -- The selling price is per base unit; a level-1 row kept in another
    -- unit gets the price of that unit, as the item pickers read it back,
    -- and keeps its own when that reads as the same whole price.
    UPDATE barang_harga h
      JOIN barang g ON g.kodebarang = h.kodebarang
      LEFT JOIN barang_satuan s ON s.kodebarang = h.kodebarang AND s.idsatuan_konv = h.idsatuan
       SET h.hargajual = IF(h.idsatuan <=> g.idsatuan OR COALESCE(s.jumlahasli, 0) <= 0, v_hargajual,
                            IF(ROUND(h.hargajual / s.jumlahasli) <=> v_hargajual, h.hargajual,
                               v_hargajual * s.jumlahasli))
     WHERE h.kodebarang = v_kode AND h.idharga = 1;
    INSERT INTO barang_hpp (kodebarang, notrans, tanggal, qtybrg, qtypakai, hpp, habis, idgudang)
    VALUES (v_kode, nofaktur_in, DATE(v_tanggal), v_qty, 0, v_harga, 0, v_gudang)
      ON DUPLICATE KEY UPDATE tanggal = VALUES(tanggal), qtybrg = VALUES(qtybrg), qtypakai = 0,
                              hpp = VALUES(hpp), habis = 0, idgudang = VALUES(idgudang);
  END LOOP;
  CLOSE c_baris;

  CALL sp_kartu_stok_saldo(nofaktur_in, 2);
END$$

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

  CALL sp_kartu_stok_saldo(nonota_in, 1);
END$$

DELIMITER ;

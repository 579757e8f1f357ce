-- A purchase's selling price is per base unit: the level-1 price row,
-- which may be kept in another unit, gets it in that unit.

DELIMITER $$

DROP PROCEDURE IF EXISTS `sp_kartu_stok_beli`$$
CREATE PROCEDURE `sp_kartu_stok_beli`(IN `nofaktur_in` VARCHAR(20))
BEGIN
  DECLARE v_selesai INT DEFAULT 0;
  DECLARE v_kode VARCHAR(20);
  DECLARE v_gudang, v_satuan, v_user, v_nourut INT;
  DECLARE v_tanggal DATETIME;
  DECLARE v_qty, v_harga, v_hargajual, v_saldo DECIMAL(19,4);
  DECLARE v_faktor DECIMAL(38,8);
  DECLARE c_baris CURSOR FOR
    SELECT d.kodebarang, b.idgudang, b.tanggal, d.qty,
           d.hargabeli - COALESCE(d.disknominal, 0) - COALESCE(d.disknilai, 0) - COALESCE(d.diskabcnominal, 0),
           d.hargajual, d.idsatuan, b.iduser,
           (SELECT COALESCE(SUM(k.stok_in - k.stok_out), 0) FROM kartu_stok k
             WHERE k.kodebarang = d.kodebarang AND k.idgudang = b.idgudang),
           IF(d.idsatuan <> g.idsatuan AND s.jumlahkonv * s.jumlahasli > 0, s.jumlahkonv * s.jumlahasli, 1)
      FROM belidetail d
      JOIN beli b ON b.nofaktur = d.nofaktur
      LEFT JOIN barang g ON g.kodebarang = d.kodebarang
      LEFT JOIN barang_satuan s ON s.kodebarang = d.kodebarang AND s.idsatuan_konv = d.idsatuan
     WHERE d.nofaktur = nofaktur_in;
  DECLARE CONTINUE HANDLER FOR NOT FOUND SET v_selesai = 1;

  OPEN c_baris;
  baris: LOOP
    FETCH c_baris INTO v_kode, v_gudang, v_tanggal, v_qty, v_harga, v_hargajual, v_satuan, v_user, v_saldo,
                       v_faktor;
    IF v_selesai THEN
      LEAVE baris;
    END IF;
    SET v_qty = v_qty * v_faktor, v_harga = v_harga / v_faktor;
    SET v_nourut = (SELECT COALESCE(MAX(nourut), 0) + 1 FROM kartu_stok
                     WHERE kodebarang = v_kode AND idgudang = v_gudang);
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
END$$

DELIMITER ;

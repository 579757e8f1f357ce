-- The routines of a new retail database, delimiter "$$". Those of
-- datajurnalpending, sp_kartu_stok_beli, sp_kartu_stok_returjual and
-- sp_kartu_stok_taking are their first texts; later upgrade steps replace
-- them.
--
-- Shared by the stock-card routines: lines are read with their quantity in
-- the item's base unit and their price per base unit. A line unit that
-- differs from the base unit has the factor jumlahkonv x jumlahasli of its
-- barang_satuan row; without such a row (or with a factor not above 0) the
-- factor is 1. The running number is one above the highest of the item and
-- place. No routine has a DEFINER: it runs for whoever calls it.

DROP PROCEDURE IF EXISTS `datajurnalpending`$$
CREATE PROCEDURE `datajurnalpending`(IN `_nama` VARCHAR(20), IN `_posted` TINYINT, IN `_bytanggal` TINYINT,
                                     IN `_tgl1` DATE, IN `_tgl2` DATE)
BEGIN
  SET _posted = COALESCE(_posted, 0);
  SET _bytanggal = COALESCE(_bytanggal, 0);
  IF _nama = 'penyesuaianstok' THEN
    SELECT s.nostoktaking AS id, s.tanggal, s.nostoktaking AS nomor, s.posting_ak AS posted, s.nojurnal,
           'Penyesuaian stok barang' AS keterangan, d.qty * d.harga AS nominal
      FROM stoktaking s JOIN stoktaking_detail d ON d.nostoktaking = s.nostoktaking
     WHERE s.idtipe <> 1 AND d.qty <> 0 AND s.posting_ak = _posted
       AND (_bytanggal = 0 OR DATE(s.tanggal) BETWEEN _tgl1 AND _tgl2);
  ELSEIF _nama = 'pembelian' THEN
    SELECT nofaktur AS id, tanggal, nonota AS nomor, posting_ak AS posted, nojurnal,
           'Pembelian barang dagang' AS keterangan,
           subtotal + pajaknominal - disknilai - diskabcnominal AS nominal
      FROM beli
     WHERE subtotal + pajaknominal - disknilai - diskabcnominal <> 0 AND posting_ak = _posted
       AND (_bytanggal = 0 OR DATE(tanggal) BETWEEN _tgl1 AND _tgl2);
  ELSEIF _nama = 'penjualan' THEN
    SELECT nonota AS id, tanggal, nofaktur AS nomor, posting_ak AS posted, nojurnal,
           'Penjualan barang dagang' AS keterangan,
           subtotal + pajaknominal - disknilai - diskabcnominal AS nominal
      FROM jual
     WHERE subtotal + pajaknominal - disknilai - diskabcnominal <> 0 AND posting_ak = _posted
       AND (_bytanggal = 0 OR DATE(tanggal) BETWEEN _tgl1 AND _tgl2);
  ELSEIF _nama = 'pembayaranhutang' THEN
    SELECT p.idpembayaran AS id, p.tanggal, p.noreferensi AS nomor, p.posting_ak AS posted, p.nojurnal,
           'Pembayaran hutang dagang' AS keterangan, t.saldo AS nominal
      FROM pembayaran p JOIN pembayaran_terbayar t ON t.idpembayaran = p.idpembayaran
     WHERE t.saldo <> 0 AND p.posting_ak = _posted
       AND (_bytanggal = 0 OR DATE(p.tanggal) BETWEEN _tgl1 AND _tgl2);
  ELSEIF _nama = 'penerimaanpiutang' THEN
    SELECT p.idpenerimaan AS id, p.tanggal, p.noreferensi AS nomor, p.posting_ak AS posted, p.nojurnal,
           'Penerimaan piutang' AS keterangan, t.saldo AS nominal
      FROM penerimaan p JOIN penerimaan_terbayar t ON t.idpenerimaan = p.idpenerimaan
     WHERE t.saldo <> 0 AND p.posting_ak = _posted
       AND (_bytanggal = 0 OR DATE(p.tanggal) BETWEEN _tgl1 AND _tgl2);
  ELSEIF _nama = 'returbeli' THEN
    SELECT r.noreturbeli AS id, r.tanggal, r.noreturbeli AS nomor, r.posting_ak AS posted, r.nojurnal,
           CONCAT('Retur beli nomor ', r.noreturbeli) AS keterangan, SUM(d.qty * b.hargabeli) AS nominal
      FROM returbeli r
      JOIN returbeli_detail d ON d.noreturbeli = r.noreturbeli
      JOIN belidetail b ON b.nofaktur = r.nofaktur AND b.kodebarang = d.kodebarang
     WHERE d.qty * b.hargabeli <> 0 AND r.posting_ak = _posted
       AND (_bytanggal = 0 OR DATE(r.tanggal) BETWEEN _tgl1 AND _tgl2)
     GROUP BY r.noreturbeli;
  ELSEIF _nama = 'returjual' THEN
    -- One sale line per returned item: the first of the item on the sale.
    SELECT r.noreturjual AS id, r.tanggal, r.noreturjual AS nomor, r.posting_ak AS posted, r.nojurnal,
           CONCAT('Retur jual nomor ', r.noreturjual) AS keterangan, SUM(d.qty * j.hargapokok) AS nominal
      FROM returjual r
      JOIN returjual_detail d ON d.noreturjual = r.noreturjual
      JOIN jualdetail j ON j.nonota = r.nonota AND j.kodebarang = d.kodebarang
       AND j.nourut = (SELECT MIN(x.nourut) FROM jualdetail x
                        WHERE x.nonota = r.nonota AND x.kodebarang = d.kodebarang)
     WHERE d.qty * j.hargapokok <> 0 AND r.posting_ak = _posted
       AND (_bytanggal = 0 OR DATE(r.tanggal) BETWEEN _tgl1 AND _tgl2)
     GROUP BY r.noreturjual;
  ELSE
    SELECT NULL AS id, NULL AS tanggal, NULL AS nomor, NULL AS keterangan, NULL AS posted, NULL AS nojurnal
      FROM DUAL WHERE FALSE;
  END IF;
END$$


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
    UPDATE barang_harga SET hargajual = v_hargajual WHERE kodebarang = v_kode AND idharga = 1;
  END LOOP;
  CLOSE c_baris;
END$$

DROP PROCEDURE IF EXISTS `sp_kartu_stok_jual`$$
CREATE PROCEDURE `sp_kartu_stok_jual`(IN `nonota_in` VARCHAR(20))
BEGIN
  DECLARE v_selesai INT DEFAULT 0;
  DECLARE v_kode VARCHAR(20);
  DECLARE v_gudang, v_user, v_nourut INT;
  DECLARE v_tanggal DATETIME;
  DECLARE v_qty, v_harga, v_saldo DECIMAL(19,4);
  DECLARE v_faktor DECIMAL(38,8);
  -- A header subtotal of 0 leaves the header's discount share, and so the
  -- price, NULL.
  DECLARE c_baris CURSOR FOR
    SELECT d.kodebarang, j.idgudang, j.tanggal, d.qty,
           (d.hargajual - COALESCE(d.diskpersen, 0) / 100 * d.hargajual - COALESCE(d.disknilai, 0))
           * (1 - (COALESCE(j.diskpersen, 0) / 100 + COALESCE(j.disknilai, 0) / NULLIF(j.subtotal, 0))),
           j.iduser,
           (SELECT COALESCE(SUM(k.stok_in - k.stok_out), 0) FROM kartu_stok k
             WHERE k.kodebarang = d.kodebarang AND k.idgudang = j.idgudang),
           IF(d.idsatuan <> g.idsatuan AND s.jumlahkonv * s.jumlahasli > 0, s.jumlahkonv * s.jumlahasli, 1)
      FROM jualdetail d
      JOIN jual j ON j.nonota = d.nonota
      LEFT JOIN barang g ON g.kodebarang = d.kodebarang
      LEFT JOIN barang_satuan s ON s.kodebarang = d.kodebarang AND s.idsatuan_konv = d.idsatuan
     WHERE d.nonota = nonota_in;
  DECLARE CONTINUE HANDLER FOR NOT FOUND SET v_selesai = 1;

  OPEN c_baris;
  baris: LOOP
    FETCH c_baris INTO v_kode, v_gudang, v_tanggal, v_qty, v_harga, v_user, v_saldo, v_faktor;
    IF v_selesai THEN
      LEAVE baris;
    END IF;
    SET v_qty = v_qty * v_faktor, v_harga = v_harga / v_faktor;
    SET v_nourut = (SELECT COALESCE(MAX(nourut), 0) + 1 FROM kartu_stok
                     WHERE kodebarang = v_kode AND idgudang = v_gudang);
    INSERT INTO kartu_stok (kodebarang, idgudang, nourut, kodetransaksi, tanggal, stok_in, harga_in,
                            stok_out, harga_out, jenistransaksi, harga_saldo, iduser)
    VALUES (v_kode, v_gudang, v_nourut, nonota_in, v_tanggal, 0, 0,
            v_qty, v_harga, 1, (v_saldo - v_qty) * v_harga, v_user);
    INSERT INTO barang_stok (kodebarang, idgudang) VALUES (v_kode, v_gudang)
      ON DUPLICATE KEY UPDATE idgudang = idgudang;
  END LOOP;
  CLOSE c_baris;
END$$

DROP PROCEDURE IF EXISTS `sp_kartu_stok_mutasi`$$
CREATE PROCEDURE `sp_kartu_stok_mutasi`(IN `nomutasistok_in` VARCHAR(20))
BEGIN
  DECLARE v_selesai INT DEFAULT 0;
  DECLARE v_kode VARCHAR(20);
  DECLARE v_asal, v_tujuan, v_user, v_nourut INT;
  DECLARE v_tanggal DATETIME;
  DECLARE v_qty, v_harga DECIMAL(19,4);
  DECLARE v_faktor DECIMAL(38,8);
  -- The item's cost is already per base unit: only the quantity converts.
  DECLARE c_baris CURSOR FOR
    SELECT d.kodebarang, m.idgudang_asal, m.idgudang_tujuan, m.tanggal, d.qty, g.hargapokok, m.iduser,
           IF(d.idsatuan <> g.idsatuan AND s.jumlahkonv * s.jumlahasli > 0, s.jumlahkonv * s.jumlahasli, 1)
      FROM mutasistok_detail d
      JOIN mutasistok m ON m.nomutasistok = d.nomutasistok
      JOIN barang g ON g.kodebarang = d.kodebarang
      LEFT JOIN barang_satuan s ON s.kodebarang = d.kodebarang AND s.idsatuan_konv = d.idsatuan
     WHERE d.nomutasistok = nomutasistok_in;
  DECLARE CONTINUE HANDLER FOR NOT FOUND SET v_selesai = 1;

  OPEN c_baris;
  baris: LOOP
    FETCH c_baris INTO v_kode, v_asal, v_tujuan, v_tanggal, v_qty, v_harga, v_user, v_faktor;
    IF v_selesai THEN
      LEAVE baris;
    END IF;
    SET v_qty = v_qty * v_faktor;
    SET v_nourut = (SELECT COALESCE(MAX(nourut), 0) + 1 FROM kartu_stok
                     WHERE kodebarang = v_kode AND idgudang = v_asal);
    INSERT INTO kartu_stok (kodebarang, idgudang, nourut, kodetransaksi, tanggal, stok_in, harga_in,
                            stok_out, harga_out, jenistransaksi, harga_saldo, iduser)
    VALUES (v_kode, v_asal, v_nourut, nomutasistok_in, v_tanggal, 0, 0,
            v_qty, v_harga, 3, -v_qty * v_harga, v_user);
    SET v_nourut = (SELECT COALESCE(MAX(nourut), 0) + 1 FROM kartu_stok
                     WHERE kodebarang = v_kode AND idgudang = v_tujuan);
    INSERT INTO kartu_stok (kodebarang, idgudang, nourut, kodetransaksi, tanggal, stok_in, harga_in,
                            stok_out, harga_out, jenistransaksi, harga_saldo, iduser)
    VALUES (v_kode, v_tujuan, v_nourut, nomutasistok_in, v_tanggal, v_qty, v_harga,
            0, 0, 3, v_qty * v_harga, v_user);
  END LOOP;
  CLOSE c_baris;
END$$

DROP PROCEDURE IF EXISTS `sp_kartu_stok_penukaran_pelanggan`$$
CREATE PROCEDURE `sp_kartu_stok_penukaran_pelanggan`(IN `nopenukaranpelanggan_in` VARCHAR(20),
                                                     IN `jenis_in` VARCHAR(20))
BEGIN
  DECLARE v_selesai INT DEFAULT 0;
  DECLARE v_bagian VARCHAR(20);
  DECLARE v_kode VARCHAR(20);
  DECLARE v_gudang, v_user, v_nourut INT;
  DECLARE v_tanggal DATETIME;
  DECLARE v_qty, v_harga DECIMAL(19,4);
  DECLARE v_faktor DECIMAL(38,8);
  -- Goods taken back (into the place for damaged goods) come in, the
  -- replacement goes out.
  DECLARE c_baris CURSOR FOR
    SELECT 'pengembalian', d.kodebarang, p.idgudangbs, p.tglpengembalian, d.qty, d.harga, p.iduser,
           IF(d.idsatuan <> g.idsatuan AND s.jumlahkonv * s.jumlahasli > 0, s.jumlahkonv * s.jumlahasli, 1)
      FROM penukaran_pelanggan_bs d
      JOIN penukaran_pelanggan p ON p.nopenukaranpelanggan = d.nopenukaranpelanggan
      LEFT JOIN barang g ON g.kodebarang = d.kodebarang
      LEFT JOIN barang_satuan s ON s.kodebarang = d.kodebarang AND s.idsatuan_konv = d.idsatuan
     WHERE d.nopenukaranpelanggan = nopenukaranpelanggan_in
    UNION ALL
    SELECT 'penukaran', d.kodebarang, p.idgudangstandart, p.tglpenukaran, d.qty, d.harga, p.iduser,
           IF(d.idsatuan <> g.idsatuan AND s.jumlahkonv * s.jumlahasli > 0, s.jumlahkonv * s.jumlahasli, 1)
      FROM penukaran_pelanggan_standart d
      JOIN penukaran_pelanggan p ON p.nopenukaranpelanggan = d.nopenukaranpelanggan
      LEFT JOIN barang g ON g.kodebarang = d.kodebarang
      LEFT JOIN barang_satuan s ON s.kodebarang = d.kodebarang AND s.idsatuan_konv = d.idsatuan
     WHERE d.nopenukaranpelanggan = nopenukaranpelanggan_in;
  DECLARE CONTINUE HANDLER FOR NOT FOUND SET v_selesai = 1;

  OPEN c_baris;
  baris: LOOP
    FETCH c_baris INTO v_bagian, v_kode, v_gudang, v_tanggal, v_qty, v_harga, v_user, v_faktor;
    IF v_selesai THEN
      LEAVE baris;
    END IF;
    SET v_qty = v_qty * v_faktor, v_harga = v_harga / v_faktor;
    SET v_nourut = (SELECT COALESCE(MAX(nourut), 0) + 1 FROM kartu_stok
                     WHERE kodebarang = v_kode AND idgudang = v_gudang);
    IF jenis_in IN ('semua', v_bagian) THEN
      IF v_bagian = 'pengembalian' THEN
        INSERT INTO kartu_stok (kodebarang, idgudang, nourut, kodetransaksi, tanggal, stok_in, harga_in,
                                stok_out, harga_out, jenistransaksi, harga_saldo, iduser)
        VALUES (v_kode, v_gudang, v_nourut, nopenukaranpelanggan_in, v_tanggal, v_qty, v_harga,
                0, 0, 9, v_qty * v_harga, v_user);
      ELSE
        INSERT INTO kartu_stok (kodebarang, idgudang, nourut, kodetransaksi, tanggal, stok_in, harga_in,
                                stok_out, harga_out, jenistransaksi, harga_saldo, iduser)
        VALUES (v_kode, v_gudang, v_nourut, nopenukaranpelanggan_in, v_tanggal, 0, 0,
                v_qty, v_harga, 10, -v_qty * v_harga, v_user);
      END IF;
    END IF;
    IF v_gudang IS NOT NULL THEN
      INSERT INTO barang_stok (kodebarang, idgudang) VALUES (v_kode, v_gudang)
        ON DUPLICATE KEY UPDATE idgudang = idgudang;
    END IF;
  END LOOP;
  CLOSE c_baris;
END$$

DROP PROCEDURE IF EXISTS `sp_kartu_stok_penukaran_supplier`$$
CREATE PROCEDURE `sp_kartu_stok_penukaran_supplier`(IN `nopenukaransupplier_in` VARCHAR(20),
                                                    IN `jenis_in` VARCHAR(20))
BEGIN
  DECLARE v_selesai INT DEFAULT 0;
  DECLARE v_bagian VARCHAR(20);
  DECLARE v_kode VARCHAR(20);
  DECLARE v_gudang, v_user, v_nourut INT;
  DECLARE v_tanggal DATETIME;
  DECLARE v_qty, v_harga DECIMAL(19,4);
  DECLARE v_faktor DECIMAL(38,8);
  -- Goods sent back to the supplier go out, the replacement comes in.
  DECLARE c_baris CURSOR FOR
    SELECT 'pengembalian', d.kodebarang, p.idgudangbs, p.tglpengembalian, d.qty, d.harga, p.iduser,
           IF(d.idsatuan <> g.idsatuan AND s.jumlahkonv * s.jumlahasli > 0, s.jumlahkonv * s.jumlahasli, 1)
      FROM penukaran_supplier_bs d
      JOIN penukaran_supplier p ON p.nopenukaransupplier = d.nopenukaransupplier
      LEFT JOIN barang g ON g.kodebarang = d.kodebarang
      LEFT JOIN barang_satuan s ON s.kodebarang = d.kodebarang AND s.idsatuan_konv = d.idsatuan
     WHERE d.nopenukaransupplier = nopenukaransupplier_in
    UNION ALL
    SELECT 'penukaran', d.kodebarang, p.idgudangstandart, p.tglpenukaran, d.qty, d.harga, p.iduser,
           IF(d.idsatuan <> g.idsatuan AND s.jumlahkonv * s.jumlahasli > 0, s.jumlahkonv * s.jumlahasli, 1)
      FROM penukaran_supplier_standart d
      JOIN penukaran_supplier p ON p.nopenukaransupplier = d.nopenukaransupplier
      LEFT JOIN barang g ON g.kodebarang = d.kodebarang
      LEFT JOIN barang_satuan s ON s.kodebarang = d.kodebarang AND s.idsatuan_konv = d.idsatuan
     WHERE d.nopenukaransupplier = nopenukaransupplier_in;
  DECLARE CONTINUE HANDLER FOR NOT FOUND SET v_selesai = 1;

  OPEN c_baris;
  baris: LOOP
    FETCH c_baris INTO v_bagian, v_kode, v_gudang, v_tanggal, v_qty, v_harga, v_user, v_faktor;
    IF v_selesai THEN
      LEAVE baris;
    END IF;
    SET v_qty = v_qty * v_faktor, v_harga = v_harga / v_faktor;
    SET v_nourut = (SELECT COALESCE(MAX(nourut), 0) + 1 FROM kartu_stok
                     WHERE kodebarang = v_kode AND idgudang = v_gudang);
    IF jenis_in IN ('semua', v_bagian) THEN
      IF v_bagian = 'pengembalian' THEN
        INSERT INTO kartu_stok (kodebarang, idgudang, nourut, kodetransaksi, tanggal, stok_in, harga_in,
                                stok_out, harga_out, jenistransaksi, harga_saldo, iduser)
        VALUES (v_kode, v_gudang, v_nourut, nopenukaransupplier_in, v_tanggal, 0, 0,
                v_qty, v_harga, 7, -v_qty * v_harga, v_user);
      ELSE
        INSERT INTO kartu_stok (kodebarang, idgudang, nourut, kodetransaksi, tanggal, stok_in, harga_in,
                                stok_out, harga_out, jenistransaksi, harga_saldo, iduser)
        VALUES (v_kode, v_gudang, v_nourut, nopenukaransupplier_in, v_tanggal, v_qty, v_harga,
                0, 0, 8, v_qty * v_harga, v_user);
      END IF;
    END IF;
    IF v_gudang IS NOT NULL THEN
      INSERT INTO barang_stok (kodebarang, idgudang) VALUES (v_kode, v_gudang)
        ON DUPLICATE KEY UPDATE idgudang = idgudang;
    END IF;
  END LOOP;
  CLOSE c_baris;
END$$

DROP PROCEDURE IF EXISTS `sp_kartu_stok_returbeli`$$
CREATE PROCEDURE `sp_kartu_stok_returbeli`(IN `noreturbeli_in` VARCHAR(20))
BEGIN
  DECLARE v_selesai INT DEFAULT 0;
  DECLARE v_kode VARCHAR(20);
  DECLARE v_gudang, v_user, v_nourut INT;
  DECLARE v_tanggal DATETIME;
  DECLARE v_qty, v_harga DECIMAL(19,4);
  DECLARE v_faktor DECIMAL(38,8);
  -- Priced at the returned invoice line's purchase price before discounts.
  DECLARE c_baris CURSOR FOR
    SELECT d.kodebarang, r.idgudang, r.tanggal, d.qty, b.hargabeli, r.iduser,
           IF(d.idsatuan <> g.idsatuan AND s.jumlahkonv * s.jumlahasli > 0, s.jumlahkonv * s.jumlahasli, 1)
      FROM returbeli_detail d
      JOIN returbeli r ON r.noreturbeli = d.noreturbeli
      JOIN belidetail b ON b.nofaktur = r.nofaktur AND b.kodebarang = d.kodebarang
      LEFT JOIN barang g ON g.kodebarang = d.kodebarang
      LEFT JOIN barang_satuan s ON s.kodebarang = d.kodebarang AND s.idsatuan_konv = d.idsatuan
     WHERE d.noreturbeli = noreturbeli_in;
  DECLARE CONTINUE HANDLER FOR NOT FOUND SET v_selesai = 1;

  OPEN c_baris;
  baris: LOOP
    FETCH c_baris INTO v_kode, v_gudang, v_tanggal, v_qty, v_harga, v_user, v_faktor;
    IF v_selesai THEN
      LEAVE baris;
    END IF;
    SET v_qty = v_qty * v_faktor, v_harga = v_harga / v_faktor;
    SET v_nourut = (SELECT COALESCE(MAX(nourut), 0) + 1 FROM kartu_stok
                     WHERE kodebarang = v_kode AND idgudang = v_gudang);
    INSERT INTO kartu_stok (kodebarang, idgudang, nourut, kodetransaksi, tanggal, stok_in, harga_in,
                            stok_out, harga_out, jenistransaksi, harga_saldo, iduser)
    VALUES (v_kode, v_gudang, v_nourut, noreturbeli_in, v_tanggal, 0, 0,
            v_qty, v_harga, 5, v_qty * v_harga, v_user);
  END LOOP;
  CLOSE c_baris;
END$$

DROP PROCEDURE IF EXISTS `sp_kartu_stok_returjual`$$
CREATE PROCEDURE `sp_kartu_stok_returjual`(IN `noreturjual_in` VARCHAR(20))
BEGIN
  DECLARE v_selesai INT DEFAULT 0;
  DECLARE v_kode VARCHAR(20);
  DECLARE v_gudang, v_user, v_nourut INT;
  DECLARE v_tanggal DATETIME;
  DECLARE v_qty, v_harga DECIMAL(19,4);
  DECLARE v_faktor DECIMAL(38,8);
  -- Priced at the returned sale line's selling price before discounts; an
  -- item on several lines of the sale counts once, at its first line.
  DECLARE c_baris CURSOR FOR
    SELECT d.kodebarang, r.idgudangretur, r.tanggal, d.qty, j.hargajual, r.iduser,
           IF(d.idsatuan <> g.idsatuan AND s.jumlahkonv * s.jumlahasli > 0, s.jumlahkonv * s.jumlahasli, 1)
      FROM returjual_detail d
      JOIN returjual r ON r.noreturjual = d.noreturjual
      JOIN jualdetail j ON j.nonota = r.nonota AND j.kodebarang = d.kodebarang
       AND j.nourut = (SELECT MIN(x.nourut) FROM jualdetail x
                        WHERE x.nonota = r.nonota AND x.kodebarang = d.kodebarang)
      LEFT JOIN barang g ON g.kodebarang = d.kodebarang
      LEFT JOIN barang_satuan s ON s.kodebarang = d.kodebarang AND s.idsatuan_konv = d.idsatuan
     WHERE d.noreturjual = noreturjual_in;
  DECLARE CONTINUE HANDLER FOR NOT FOUND SET v_selesai = 1;

  OPEN c_baris;
  baris: LOOP
    FETCH c_baris INTO v_kode, v_gudang, v_tanggal, v_qty, v_harga, v_user, v_faktor;
    IF v_selesai THEN
      LEAVE baris;
    END IF;
    SET v_qty = v_qty * v_faktor, v_harga = v_harga / v_faktor;
    SET v_nourut = (SELECT COALESCE(MAX(nourut), 0) + 1 FROM kartu_stok
                     WHERE kodebarang = v_kode AND idgudang = v_gudang);
    INSERT INTO kartu_stok (kodebarang, idgudang, nourut, kodetransaksi, tanggal, stok_in, harga_in,
                            stok_out, harga_out, jenistransaksi, harga_saldo, iduser)
    VALUES (v_kode, v_gudang, v_nourut, noreturjual_in, v_tanggal, v_qty, v_harga,
            0, 0, 6, v_qty * v_harga, v_user);
  END LOOP;
  CLOSE c_baris;
END$$

DROP PROCEDURE IF EXISTS `sp_kartu_stok_taking`$$
CREATE PROCEDURE `sp_kartu_stok_taking`(IN `nostoktaking_in` VARCHAR(20))
BEGIN
  DECLARE v_selesai INT DEFAULT 0;
  DECLARE v_kode VARCHAR(20);
  DECLARE v_gudang, v_user, v_nourut INT;
  DECLARE v_tanggal DATETIME;
  DECLARE v_qty, v_harga DECIMAL(19,4);
  DECLARE v_faktor DECIMAL(38,8);
  -- The quantity is signed: above 0 comes in, below 0 goes out.
  DECLARE c_baris CURSOR FOR
    SELECT d.kodebarang, d.idgudang, t.tanggal, d.qty, d.harga, t.iduser,
           IF(d.idsatuan <> g.idsatuan AND s.jumlahkonv * s.jumlahasli > 0, s.jumlahkonv * s.jumlahasli, 1)
      FROM stoktaking_detail d
      JOIN stoktaking t ON t.nostoktaking = d.nostoktaking
      LEFT JOIN barang g ON g.kodebarang = d.kodebarang
      LEFT JOIN barang_satuan s ON s.kodebarang = d.kodebarang AND s.idsatuan_konv = d.idsatuan
     WHERE d.nostoktaking = nostoktaking_in;
  DECLARE CONTINUE HANDLER FOR NOT FOUND SET v_selesai = 1;

  OPEN c_baris;
  baris: LOOP
    FETCH c_baris INTO v_kode, v_gudang, v_tanggal, v_qty, v_harga, v_user, v_faktor;
    IF v_selesai THEN
      LEAVE baris;
    END IF;
    SET v_qty = v_qty * v_faktor, v_harga = v_harga / v_faktor;
    SET v_nourut = (SELECT COALESCE(MAX(nourut), 0) + 1 FROM kartu_stok
                     WHERE kodebarang = v_kode AND idgudang = v_gudang);
    INSERT INTO kartu_stok (kodebarang, idgudang, nourut, kodetransaksi, tanggal, stok_in, harga_in,
                            stok_out, harga_out, jenistransaksi, harga_saldo, iduser)
    VALUES (v_kode, v_gudang, v_nourut, nostoktaking_in, v_tanggal,
            IF(v_qty > 0, v_qty, 0), IF(v_qty > 0, v_harga, 0),
            IF(v_qty < 0, -v_qty, 0), IF(v_qty < 0, v_harga, 0), 4, ABS(v_qty) * v_harga, v_user);
    INSERT INTO barang_stok (kodebarang, idgudang) VALUES (v_kode, v_gudang)
      ON DUPLICATE KEY UPDATE idgudang = idgudang;
    UPDATE barang_harga SET hargajual = v_harga WHERE kodebarang = v_kode AND idharga = 1;
  END LOOP;
  CLOSE c_baris;
END$$

DROP PROCEDURE IF EXISTS `sp_kode`$$
CREATE PROCEDURE `sp_kode`(IN `tabel2` VARCHAR(30), OUT `kode2` VARCHAR(20))
BEGIN
  DECLARE v_id, v_n INT;
  DECLARE v_prefix VARCHAR(5);
  DECLARE CONTINUE HANDLER FOR NOT FOUND SET v_id = NULL;
  SET kode2 = NULL;
  -- Locked within the caller's transaction, so that two callers never get
  -- the same code.
  SELECT idnomor, noakhir + 1, prefix INTO v_id, v_n, v_prefix
    FROM tempnomor WHERE tabel = tabel2 ORDER BY idnomor LIMIT 1 FOR UPDATE;
  IF v_id IS NOT NULL THEN
    UPDATE tempnomor SET noakhir = v_n WHERE idnomor = v_id;
    SET kode2 = CONCAT(v_prefix, RIGHT(CAST(10000000 + v_n AS CHAR), 7));
  END IF;
END$$

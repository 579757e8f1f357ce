-- The pending-journal list offers a document for journal posting only while
-- its own posting stands; a purchase return's lines are valued per base unit.
DELIMITER $$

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
           subtotal + pajaknominal - disknilai - diskabcnominal + biayaangkut AS nominal
      FROM beli
     WHERE subtotal + pajaknominal - disknilai - diskabcnominal <> 0 AND posting_ak = _posted
       AND (_posted <> 0 OR posting = 1) AND (_bytanggal = 0 OR DATE(tanggal) BETWEEN _tgl1 AND _tgl2);
  ELSEIF _nama = 'penjualan' THEN
    SELECT nonota AS id, tanggal, nofaktur AS nomor, posting_ak AS posted, nojurnal,
           'Penjualan barang dagang' AS keterangan,
           subtotal + pajaknominal - disknilai - diskabcnominal AS nominal
      FROM jual
     WHERE subtotal + pajaknominal - disknilai - diskabcnominal <> 0 AND posting_ak = _posted
       AND (_posted <> 0 OR posting = 1) AND (_bytanggal = 0 OR DATE(tanggal) BETWEEN _tgl1 AND _tgl2);
  ELSEIF _nama = 'pembayaranhutang' THEN
    SELECT p.idpembayaran AS id, p.tanggal, p.noreferensi AS nomor, p.posting_ak AS posted, p.nojurnal,
           'Pembayaran hutang dagang' AS keterangan, t.saldo AS nominal
      FROM pembayaran p JOIN pembayaran_terbayar t ON t.idpembayaran = p.idpembayaran
     WHERE t.saldo <> 0 AND p.posting_ak = _posted AND (_posted <> 0 OR p.posting = 1)
       AND (_bytanggal = 0 OR DATE(p.tanggal) BETWEEN _tgl1 AND _tgl2);
  ELSEIF _nama = 'penerimaanpiutang' THEN
    SELECT p.idpenerimaan AS id, p.tanggal, p.noreferensi AS nomor, p.posting_ak AS posted, p.nojurnal,
           'Penerimaan piutang' AS keterangan, t.saldo AS nominal
      FROM penerimaan p JOIN penerimaan_terbayar t ON t.idpenerimaan = p.idpenerimaan
     WHERE t.saldo <> 0 AND p.posting_ak = _posted AND (_posted <> 0 OR p.posting = 1)
       AND (_bytanggal = 0 OR DATE(p.tanggal) BETWEEN _tgl1 AND _tgl2);
  ELSEIF _nama = 'returbeli' THEN
    -- Each return line at the price per base unit of the item's invoice
    -- line times the base units returned.
    SELECT r.noreturbeli AS id, r.tanggal, r.noreturbeli AS nomor, r.posting_ak AS posted, r.nojurnal,
           CONCAT('Retur beli nomor ', r.noreturbeli) AS keterangan,
           ROUND(SUM(d.qty * IF(d.idsatuan <> g.idsatuan AND rs.jumlahkonv * rs.jumlahasli > 0,
                                rs.jumlahkonv * rs.jumlahasli, 1)
                     * b.hargabeli / IF(b.idsatuan <> g.idsatuan AND bs.jumlahkonv * bs.jumlahasli > 0,
                                        bs.jumlahkonv * bs.jumlahasli, 1)), 4) AS nominal
      FROM returbeli r
      JOIN returbeli_detail d ON d.noreturbeli = r.noreturbeli
      JOIN belidetail b ON b.nofaktur = r.nofaktur AND b.kodebarang = d.kodebarang
      LEFT JOIN barang g ON g.kodebarang = d.kodebarang
      LEFT JOIN barang_satuan rs ON rs.kodebarang = d.kodebarang AND rs.idsatuan_konv = d.idsatuan
      LEFT JOIN barang_satuan bs ON bs.kodebarang = b.kodebarang AND bs.idsatuan_konv = b.idsatuan
     WHERE d.qty * b.hargabeli <> 0 AND r.posting_ak = _posted AND (_posted <> 0 OR r.posting = 1)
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
     WHERE d.qty * j.hargapokok <> 0 AND r.posting_ak = _posted AND (_posted <> 0 OR r.posting = 1)
       AND (_bytanggal = 0 OR DATE(r.tanggal) BETWEEN _tgl1 AND _tgl2)
     GROUP BY r.noreturjual;
  ELSEIF _nama = 'aruskas' THEN
    SELECT nomor AS id, tanggal, nobukti AS nomor, posted, nojurnal, keterangan, ABS(masuk - keluar) AS nominal
      FROM aruskas
     WHERE masuk - keluar <> 0 AND posted = _posted
       AND (_bytanggal = 0 OR DATE(tanggal) BETWEEN _tgl1 AND _tgl2);
  ELSE
    SELECT NULL AS id, NULL AS tanggal, NULL AS nomor, NULL AS keterangan, NULL AS posted, NULL AS nojurnal
      FROM DUAL WHERE FALSE;
  END IF;
END$$

DELIMITER ;

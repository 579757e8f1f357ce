-- The server rejects this ALTER (no comma between its clauses) and the two
-- UPDATEs then find no idgudang; the next step adds both columns. Do not
-- correct it: that step's single ALTER would then fail as a whole.
ALTER TABLE `barang_hpp`
  ADD COLUMN `tglhabis` DATE DEFAULT NULL AFTER `habis`
  ADD COLUMN `idgudang` INT(11) DEFAULT NULL AFTER `tglhabis`;

UPDATE `barang_hpp` h
  JOIN `beli` b ON h.`notrans` = b.`nofaktur`
  SET h.`idgudang` = b.`idgudang`;

UPDATE `barang_hpp` h
  JOIN `stoktaking_detail` d ON h.`notrans` = d.`nostoktaking` AND h.`kodebarang` = d.`kodebarang`
  SET h.`idgudang` = d.`idgudang`;

ALTER TABLE `bank`
  ADD COLUMN `kodeakun` VARCHAR(20) DEFAULT NULL AFTER `norekening`;

ALTER TABLE `pembayaran_penyelesaian`
  ADD COLUMN `sisa` DECIMAL(19,4) DEFAULT 0.0000 AFTER `bayar`;

ALTER TABLE `penerimaan_penyelesaian`
  ADD COLUMN `sisa` DECIMAL(19,4) DEFAULT 0.0000 AFTER `bayar`;

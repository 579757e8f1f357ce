ALTER TABLE `jual`
  ADD COLUMN `poin` INT(11) DEFAULT 0 AFTER `idbank`;

ALTER TABLE `pelanggan`
  ADD COLUMN `hitungpoin` TINYINT(1) DEFAULT 0 AFTER `diskon_persen`,
  ADD COLUMN `totalpoin` INT(11) DEFAULT 0 AFTER `hitungpoin`;

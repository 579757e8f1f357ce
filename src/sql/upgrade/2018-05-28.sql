ALTER TABLE `jual`
  ADD COLUMN `jenisbayar` ENUM('cash','non cash') DEFAULT 'cash' AFTER `nojurnal`,
  ADD COLUMN `nokartu` VARCHAR(30) DEFAULT NULL AFTER `jenisbayar`,
  ADD COLUMN `idbank` INT(11) DEFAULT NULL AFTER `nokartu`;

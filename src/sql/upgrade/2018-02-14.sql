ALTER TABLE `belidetail`
  ADD COLUMN `status` ENUM('-','Bonus','TT') DEFAULT '-' AFTER `hargajual_lama`;

ALTER TABLE `jualdetail`
  ADD COLUMN `status` ENUM('-','Bonus') DEFAULT '-' AFTER `hargapokok`;

-- The logo is kept in setting.nilai: room for pictures above 64 KB.
ALTER TABLE `setting`
  MODIFY COLUMN `nilai` MEDIUMBLOB DEFAULT NULL;

-- Every routine again in its latest text, so that databases upgraded
-- before get the corrected routines too.
-- @routines

-- Text in utf8mb4: names and memos typed on phones hold 4-byte characters
-- (emoji) that utf8 (3 bytes) refused, and a search term holding one failed
-- on the utf8 columns. The server refuses to change a column a foreign key
-- uses, so the keys are set aside meanwhile: their definitions wait in a
-- work table, so that a run cut off puts them back the next time (the table goes
-- when every key is back). TEXT
-- columns stay TEXT (the conversion would widen them). Every key is at most
-- 200 bytes in utf8mb4, far within the limits. New databases are made in
-- utf8mb4 and find nothing to convert.
ALTER DATABASE CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci;

CREATE TABLE IF NOT EXISTS `kv_utf8mb4_kunci` (
  `tabel` VARCHAR(64) NOT NULL,
  `nama` VARCHAR(64) NOT NULL,
  `tambah` TEXT NOT NULL,
  PRIMARY KEY (`tabel`, `nama`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

DELIMITER $$
BEGIN NOT ATOMIC
  DECLARE fk INT DEFAULT @@foreign_key_checks;
  DECLARE EXIT HANDLER FOR SQLEXCEPTION
  BEGIN
    SET foreign_key_checks = fk;
    RESIGNAL;
  END;
  SET foreign_key_checks = 0;
  IF EXISTS (SELECT 1 FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() AND TABLE_TYPE = 'BASE TABLE'
             AND TABLE_COLLATION NOT LIKE 'utf8mb4%') THEN
    INSERT IGNORE INTO `kv_utf8mb4_kunci` (`tabel`, `nama`, `tambah`)
    SELECT k.TABLE_NAME, k.CONSTRAINT_NAME,
           CONCAT('ALTER TABLE `', k.TABLE_NAME, '` ADD CONSTRAINT `', k.CONSTRAINT_NAME, '` FOREIGN KEY (',
                  GROUP_CONCAT(CONCAT('`', k.COLUMN_NAME, '`') ORDER BY k.ORDINAL_POSITION), ') REFERENCES `',
                  k.REFERENCED_TABLE_NAME, '` (',
                  GROUP_CONCAT(CONCAT('`', k.REFERENCED_COLUMN_NAME, '`') ORDER BY k.ORDINAL_POSITION),
                  ')', IF(r.DELETE_RULE = 'RESTRICT', '', CONCAT(' ON DELETE ', r.DELETE_RULE)),
                  IF(r.UPDATE_RULE = 'RESTRICT', '', CONCAT(' ON UPDATE ', r.UPDATE_RULE)))
    FROM information_schema.KEY_COLUMN_USAGE k
    JOIN information_schema.REFERENTIAL_CONSTRAINTS r ON r.CONSTRAINT_SCHEMA = k.CONSTRAINT_SCHEMA
         AND r.TABLE_NAME = k.TABLE_NAME AND r.CONSTRAINT_NAME = k.CONSTRAINT_NAME
    WHERE k.TABLE_SCHEMA = DATABASE() AND k.REFERENCED_TABLE_NAME IS NOT NULL
    GROUP BY k.TABLE_NAME, k.CONSTRAINT_NAME, k.REFERENCED_TABLE_NAME, r.DELETE_RULE, r.UPDATE_RULE;
  END IF;
  -- The keys of the work table that are in place go, the tables change,
  -- then every key of the work table comes back (the cursor's rows are read
  -- whole when it opens).
  BEGIN
    DECLARE selesai INT DEFAULT 0;
    DECLARE fase INT;
    DECLARE perintah TEXT;
    DECLARE langkah CURSOR FOR
      SELECT 1 AS fase, CONCAT('ALTER TABLE `', w.tabel, '` DROP FOREIGN KEY `', w.nama, '`') FROM `kv_utf8mb4_kunci` w
      WHERE EXISTS (SELECT 1 FROM information_schema.REFERENTIAL_CONSTRAINTS r WHERE r.CONSTRAINT_SCHEMA = DATABASE()
                    AND r.TABLE_NAME = w.tabel AND r.CONSTRAINT_NAME = w.nama)
      UNION ALL
      SELECT 2, CONCAT('ALTER TABLE `', t.TABLE_NAME, '` CONVERT TO CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci',
                       IFNULL((SELECT GROUP_CONCAT(CONCAT(', MODIFY `', c.COLUMN_NAME, '` ', c.COLUMN_TYPE,
                                                          IF(c.IS_NULLABLE = 'NO', ' NOT NULL', ' NULL'),
                                                          IF(c.COLUMN_DEFAULT IS NULL, '', CONCAT(' DEFAULT ', c.COLUMN_DEFAULT)),
                                                          IF(c.COLUMN_COMMENT = '', '', CONCAT(' COMMENT ', QUOTE(c.COLUMN_COMMENT))))
                                                   ORDER BY c.ORDINAL_POSITION SEPARATOR '')
                               FROM information_schema.COLUMNS c WHERE c.TABLE_SCHEMA = t.TABLE_SCHEMA
                               AND c.TABLE_NAME = t.TABLE_NAME AND c.DATA_TYPE IN ('tinytext', 'text')), ''))
      FROM information_schema.TABLES t
      WHERE t.TABLE_SCHEMA = DATABASE() AND t.TABLE_TYPE = 'BASE TABLE' AND t.TABLE_COLLATION NOT LIKE 'utf8mb4%'
      UNION ALL
      SELECT 3, w.tambah FROM `kv_utf8mb4_kunci` w
      ORDER BY fase;
    DECLARE CONTINUE HANDLER FOR NOT FOUND SET selesai = 1;
    OPEN langkah;
    ulang: LOOP
      FETCH langkah INTO fase, perintah;
      IF selesai THEN LEAVE ulang; END IF;
      EXECUTE IMMEDIATE perintah;
    END LOOP;
    CLOSE langkah;
  END;
  DROP TABLE `kv_utf8mb4_kunci`;
  SET foreign_key_checks = fk;
END$$
DELIMITER ;

-- Every routine again, so that their text parameters take utf8mb4 too.
-- @routines

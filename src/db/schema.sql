-- Ward system databases: xytx (users, hospital settings) and jb (ward data).
-- All text is stored as GBK bytes in latin1 columns with a binary collation,
-- so comparisons and LIKE work on the GBK byte strings the workstations send.
-- Lengths are in bytes: a Chinese character takes two.
-- Every statement is safe to run again on an existing installation.

CREATE DATABASE IF NOT EXISTS xytx CHARACTER SET latin1 COLLATE latin1_bin;
CREATE DATABASE IF NOT EXISTS jb CHARACTER SET latin1 COLLATE latin1_bin;

USE xytx;

-- Users of the hospital: login code and password, own department and the
-- department they work in with the ward program; gzrynb 'y' = department staff.
CREATE TABLE IF NOT EXISTS yhm (
  id INT NOT NULL AUTO_INCREMENT,
  xm VARCHAR(40) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  xmpy VARCHAR(20) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  mm VARCHAR(40) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  ksm VARCHAR(60) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  ksmpy VARCHAR(20) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  ksm_1 VARCHAR(60) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  ksmpy_1 VARCHAR(20) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  gzrynb VARCHAR(10) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  PRIMARY KEY (id),
  KEY yhm_ksmpy_1 (ksmpy_1),
  KEY yhm_xmpy (xmpy)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_bin;

-- Hospital settings; only the first row is read.
CREATE TABLE IF NOT EXISTS dw (
  id INT NOT NULL AUTO_INCREMENT,
  dw_1 VARCHAR(100) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_bin;

USE jb;

-- Release information; bb_cwdj is the newest release number of the ward program.
CREATE TABLE IF NOT EXISTS sj (
  id INT NOT NULL AUTO_INCREMENT,
  bb_cwdj INT NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_bin;

-- Ward settings; txdk is the TCP port of the message relay (empty = 7111).
CREATE TABLE IF NOT EXISTS hlbz (
  id INT NOT NULL AUTO_INCREMENT,
  txdk VARCHAR(10) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_bin;

-- Diagnosis pick list of each department, in row order.
CREATE TABLE IF NOT EXISTS zdm (
  id INT NOT NULL AUTO_INCREMENT,
  ksmpy VARCHAR(20) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  xml VARCHAR(200) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  PRIMARY KEY (id),
  KEY zdm_ksmpy (ksmpy)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_bin;

-- Booking list: patients waiting for admission.
-- yydj '1' urgent, '2' soon, '3' normal; sfhmd 1 = special person.
CREATE TABLE IF NOT EXISTS rydj (
  id INT NOT NULL AUTO_INCREMENT,
  yydj VARCHAR(2) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  byxm VARCHAR(40) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  byxb VARCHAR(4) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  byl INT NULL,
  bydh1 VARCHAR(30) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  bydh2 VARCHAR(30) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  yyry VARCHAR(40) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  yyrgx VARCHAR(20) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  yyrydh VARCHAR(30) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  byzd1 VARCHAR(200) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  byzd2 VARCHAR(200) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  yybynb VARCHAR(10) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  sfhmd TINYINT(1) NULL,
  djryxm VARCHAR(40) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  sm TEXT CHARACTER SET latin1 COLLATE latin1_bin NULL,
  djsj DATETIME NULL,
  yysj DATETIME NULL,
  ksmpy VARCHAR(20) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  byid VARCHAR(14) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  gzz_2 MEDIUMBLOB NULL,
  PRIMARY KEY (id),
  KEY rydj_ksmpy (ksmpy)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_bin;

-- Beds: one row per bed, created by the ward's IT staff and only updated by the program.
-- Column groups: bed identity (mc, mmyid, bcnb, myidid), icon index img (0..32),
-- patient in the bed (byxm .. jhcysj), patient booked next (yybyxm .. yybyid),
-- second person (ph*), further values about the patient in the bed (bytz .. sfjcrl).
-- byxm NULL = free bed; mmyid 9999 = hidden bed; mc of two spaces and the
-- character for "bed" = spare bed.
CREATE TABLE IF NOT EXISTS cwbh (
  id INT NOT NULL AUTO_INCREMENT,
  ksmpy VARCHAR(20) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  mc VARCHAR(20) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  mmyid INT NULL,
  bcnb VARCHAR(20) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  myidid VARCHAR(20) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  img INT NULL,
  byxm VARCHAR(40) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  byxb VARCHAR(4) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  byln INT NULL,
  ksnb VARCHAR(10) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  rysj DATE NULL,
  ryrq DATE NULL,
  dyrq DATE NULL,
  cyrq DATE NULL,
  dyts INT NULL,
  ybdy VARCHAR(20) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  jlsj DATETIME NULL,
  myid VARCHAR(14) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  zyid VARCHAR(30) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  id_1 VARCHAR(30) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  zyh VARCHAR(30) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  byzwid VARCHAR(40) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  ryzd VARCHAR(200) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  cyzd VARCHAR(200) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  szys VARCHAR(40) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  jgys VARCHAR(40) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  sfzy TINYINT(1) NULL,
  jhcysj VARCHAR(2) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  yybyxm VARCHAR(40) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  yybyxb VARCHAR(4) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  yybynb VARCHAR(10) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  yybyln INT NULL,
  yysj DATE NULL,
  yybyzd VARCHAR(200) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  yyry VARCHAR(40) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  yybyid VARCHAR(14) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  phxm VARCHAR(40) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  phxb VARCHAR(4) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  phln INT NULL,
  phsj DATETIME NULL,
  phid VARCHAR(30) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  phzwid VARCHAR(40) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  phhsrq DATE NULL,
  phhsdqsj DATETIME NULL,
  bytz VARCHAR(20) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  bysg VARCHAR(20) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  mzh VARCHAR(30) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  ybh VARCHAR(40) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  hldj VARCHAR(20) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  byjtdh VARCHAR(30) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  zyts INT NULL,
  prid_1 VARCHAR(30) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  cxy VARCHAR(40) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  yll VARCHAR(40) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  rl1 VARCHAR(40) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  rl2 VARCHAR(40) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  cl1 VARCHAR(40) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  cl2 VARCHAR(40) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  cl3 VARCHAR(40) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  cl4 VARCHAR(40) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  cl5 VARCHAR(40) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  cl6 VARCHAR(40) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  cl7 VARCHAR(40) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  cl8 VARCHAR(40) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  byhsrq DATE NULL,
  byhsdqsj DATETIME NULL,
  sfjnl TINYINT(1) NULL,
  cfw TINYINT(1) NULL,
  sfjcrl TINYINT(1) NULL,
  PRIMARY KEY (id),
  KEY cwbh_ksmpy_mmyid (ksmpy, mmyid),
  KEY cwbh_myid (myid)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_bin;

-- Personal records of patients. byid is the creation time 'yyyymmddhhnnss';
-- id is the patient's ID number, not a key; zwid2 the department of the record.
CREATE TABLE IF NOT EXISTS grzl (
  byid VARCHAR(14) CHARACTER SET latin1 COLLATE latin1_bin NOT NULL,
  zwid2 VARCHAR(20) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  gzrynb VARCHAR(10) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  xmpy VARCHAR(40) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  byxm VARCHAR(40) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  byxb VARCHAR(4) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  xrnb VARCHAR(10) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  bynl INT NULL,
  bycsny DATE NULL,
  id VARCHAR(30) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  zyh VARCHAR(30) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  mzh VARCHAR(30) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  ybh VARCHAR(40) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  byzwid VARCHAR(40) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  bynb VARCHAR(40) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  ryzd VARCHAR(200) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  cyzd VARCHAR(200) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  zd1 VARCHAR(200) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  zd3 VARCHAR(40) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  zd4 VARCHAR(40) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  jbys VARCHAR(40) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  sfzy TINYINT(1) NULL,
  byjg VARCHAR(60) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  bymz VARCHAR(20) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  byxx VARCHAR(20) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  bysg VARCHAR(20) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  bytz VARCHAR(20) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  bysfzh VARCHAR(30) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  bysj1 VARCHAR(30) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  bysj2 VARCHAR(30) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  byjtdh VARCHAR(30) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  bygzdw VARCHAR(100) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  bygzdwdh VARCHAR(30) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  bydwlxrdh VARCHAR(30) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  byjtzz TEXT CHARACTER SET latin1 COLLATE latin1_bin NULL,
  byyx VARCHAR(100) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  byqq1 VARCHAR(30) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  bywb VARCHAR(100) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  bywx VARCHAR(100) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  byjtlxr VARCHAR(40) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  bylxrgx VARCHAR(20) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  bylxrdh VARCHAR(30) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  byswsj DATE NULL,
  gzz_2 MEDIUMBLOB NULL,
  PRIMARY KEY (byid),
  KEY grzl_zwid2_xmpy (zwid2, xmpy),
  KEY grzl_zwid2_id (zwid2, id)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_bin;

-- Register of discharged stays, one row per discharge; nb is always 'zy'.
CREATE TABLE IF NOT EXISTS crygl (
  id INT NOT NULL AUTO_INCREMENT,
  ksmpy VARCHAR(20) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  cysj DATE NULL,
  rysj DATETIME NULL,
  byxm VARCHAR(40) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  byxb VARCHAR(4) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  bynl VARCHAR(10) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  bych VARCHAR(20) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  cwid INT NULL,
  byid VARCHAR(14) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  szys VARCHAR(40) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  jgys VARCHAR(40) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  zd1 VARCHAR(200) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  zd2 VARCHAR(200) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  zd4 VARCHAR(10) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  nb VARCHAR(10) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  PRIMARY KEY (id),
  KEY crygl_ksmpy_cysj (ksmpy, cysj)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_bin;

-- Message board history; lynr is the message as rich text (RTF).
CREATE TABLE IF NOT EXISTS djly (
  id INT NOT NULL AUTO_INCREMENT,
  ksmpy VARCHAR(20) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  lysj DATETIME NULL,
  lyrq DATE NULL,
  lyry VARCHAR(40) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  lynr MEDIUMTEXT CHARACTER SET latin1 COLLATE latin1_bin NULL,
  PRIMARY KEY (id),
  KEY djly_ksmpy_lyrq (ksmpy, lyrq),
  KEY djly_ksmpy_lysj (ksmpy, lysj)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_bin;

-- The trail of the ward's writes, one row per user action that writes, stored in the same unit as the
-- action's own writes: when (the server's time), who (login code and name), from which workstation, in
-- which department, the action's code, the beds and the patient, and the changed fields ("field<TAB>
-- before<TAB>after" a line). Older workstations never read it. The programs only insert and read it:
-- the ward's account has no other right on it.
CREATE TABLE IF NOT EXISTS czjl (
  id BIGINT NOT NULL AUTO_INCREMENT,
  sj DATETIME NOT NULL,
  yhdm VARCHAR(20) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  yhxm VARCHAR(40) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  gzz VARCHAR(64) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  ksmpy VARCHAR(20) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  dz VARCHAR(30) CHARACTER SET latin1 COLLATE latin1_bin NOT NULL,
  cw VARCHAR(100) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  byxm VARCHAR(40) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  byid VARCHAR(14) CHARACTER SET latin1 COLLATE latin1_bin NULL,
  bg MEDIUMTEXT CHARACTER SET latin1 COLLATE latin1_bin NULL,
  PRIMARY KEY (id),
  KEY czjl_ksmpy_sj (ksmpy, sj),
  KEY czjl_byid (byid),
  KEY czjl_yhdm (yhdm)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_bin;

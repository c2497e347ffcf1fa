// Fixture wards.
#include "support/ward_fixtures.h"

// Builds the SQL scripts that fill the xytx and jb databases for a test; the functions only return
// text, and nothing happens until a caller runs it. bedWardSql and recordWardSql put the rows
// below in front of their own, so a row added here reaches them too and must not clash with
// theirs. The login and booking scripts stand alone, repeat the hospital and settings rows, and
// leave ids to the server. Each script switches database with USE before its unqualified table
// names, so the order of the statements matters.
QString dataModuleRowsSql() {
    return QStringLiteral(R"sql(
USE xytx;
INSERT INTO yhm (id, xm, xmpy, mm, ksm, ksmpy, ksm_1, ksmpy_1, gzrynb) VALUES
  (1, '孔琴', 'KQ', '1234', '心内科', 'XNK', '心内科', 'XNK', 'y');
INSERT INTO dw (id, dw_1) VALUES (1, '测试医院');
USE jb;
INSERT INTO sj (id, bb_cwdj) VALUES (1, 2200);
INSERT INTO hlbz (id, txdk) VALUES (1, '');
)sql");
}

// The release replaces %1, so loginWardSql(2300) stores bb_cwdj 2300; another %1 in the script
// would be replaced as well. The codes KQ and kq differ only in case and belong to users with
// different mm values, and the mm of ZHY has a space on both sides. The two DUP rows share ksmpy_1
// GK but differ in ksmpy and mm.
QString loginWardSql(int release) {
    return QStringLiteral(R"sql(
USE xytx;
INSERT INTO yhm (xm, xmpy, mm, ksm, ksmpy, ksm_1, ksmpy_1, gzrynb) VALUES
  ('孔琴', 'KQ', '1234', '心内科', 'XNK', '心内科', 'XNK', 'y'),
  ('张海燕', 'ZHY', ' 12 ', '心内科', 'XNK', '心内科', 'XNK', 'y'),
  ('李立', 'li', '1234', '心内科', 'XNK', '心内科', 'XNK', NULL),
  ('甲乙', 'kq', '5678', '急诊科', 'JZK', '心内科', 'XNK', NULL),
  ('王二', 'DUP', 'b', '骨科', 'GK', '骨科', 'GK', 'y'),
  ('安一', 'DUP', 'a', '心内科', 'XNK', '骨科', 'GK', 'y'),
  ('王建军', 'WANG', '1234', '骨科', 'GK', '骨科', 'GK', 'y');
INSERT INTO dw (dw_1) VALUES ('测试医院');
USE jb;
INSERT INTO sj (bb_cwdj) VALUES (%1);
INSERT INTO hlbz (txdk) VALUES ('');
)sql")
        .arg(release);
}

// Bookings are inserted in order of neither yydj (3, 1, 2, ...) nor djsj (1, 3, 2, 20 December,
// ...), so a list that forgets to sort shows it. One XNK diagnosis is an empty text. GK has its
// own diagnosis, booking and 1床, which appear when a query loses its department condition.
QString bookingWardSql() {
    return QStringLiteral(R"sql(
USE xytx;
INSERT INTO yhm (xm, xmpy, mm, ksm, ksmpy, ksm_1, ksmpy_1, gzrynb) VALUES
  ('孔琴', 'KQ', '1234', '心内科', 'XNK', '心内科', 'XNK', 'y'),
  ('张海燕', 'ZHY', '1234', '心内科', 'XNK', '心内科', 'XNK', 'y'),
  ('李立', 'LI', '1234', '心内科', 'XNK', '心内科', 'XNK', NULL),
  ('王建军', 'WANG', '1234', '骨科', 'GK', '骨科', 'GK', 'y');
INSERT INTO dw (dw_1) VALUES ('测试医院');
USE jb;
INSERT INTO sj (bb_cwdj) VALUES (2200);
INSERT INTO hlbz (txdk) VALUES ('');
INSERT INTO zdm (ksmpy, xml) VALUES ('XNK', '冠心病'), ('XNK', ''), ('XNK', '高血压'), ('GK', '骨折');
INSERT INTO rydj (yydj, byxm, byxb, byl, yybynb, sfhmd, ksmpy, djsj, yysj, djryxm) VALUES
  ('3', '张三', '男', 40, '地方', 0, 'XNK', '2026-12-01 08:00:00', '2026-12-02 08:00:00', '孔琴'),
  ('1', '李四', '女', 55, '部队', 0, 'XNK', '2026-12-03 09:30:00', '2026-12-04 09:30:00', '孔琴'),
  ('2', '王五', '男', 61, '地方', 0, 'XNK', '2026-12-02 10:00:00', '2026-12-03 10:00:00', '孔琴'),
  ('3', '赵六', '女', 33, '地方', 0, 'XNK', '2026-12-20 07:00:00', '2026-12-21 07:00:00', '孔琴'),
  ('1', '钱七', '男', 70, '地方', 1, 'XNK', '2026-12-05 07:00:00', '2026-12-06 07:00:00', '孔琴'),
  ('2', '孙八', '男', 45, '部队', 1, 'XNK', '2026-12-06 07:00:00', '2026-12-07 07:00:00', '孔琴'),
  ('3', '周九', '女', 28, '地方', 0, 'GK', '2026-12-01 07:00:00', '2026-12-02 07:00:00', '王建军');
INSERT INTO cwbh (ksmpy, mc, mmyid, bcnb, myidid, img) VALUES
  ('XNK', '1床', 1, '地方男床', '双人间', 1), ('GK', '1床', 1, '地方女床', '双人间', 2);
)sql");
}

// Ids are explicit and differ from mmyid in places: 7床 has id 9 but mmyid 8. NULL and empty text
// are both used on purpose-built beds: jhcysj is '' on 3床 and NULL elsewhere. Of the two booked
// beds, 3床 has a yybyid and 4床 has none.
QString bedWardSql() {
    return dataModuleRowsSql() + QStringLiteral(R"sql(
USE jb;
INSERT INTO cwbh (id, ksmpy, mc, mmyid, bcnb, myidid, img, byxm, byxb, byln, ksnb, zyh, myid, phxm, ryzd, jhcysj,
                  yybyxm, yybyxb, yybynb, yybyln, yysj, yybyzd, yyry, yybyid) VALUES
  (1, 'XNK', '1床', 1, '地方男床', '双人间', 5, '张三', '男', 40, '地方', 'Z001', '20261201080000', '李子', '冠心病', NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (2, 'XNK', '2床', 2, '地方女床', '双人间', 2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (3, 'XNK', '3床', 3, '部队女床', '三人间', 28, '王芳', '女', 30, '部队', 'Z003', '20261202080000', NULL, '高血压', '',
   '赵敏', '女', '部队', 25, '2027-01-02', '心律失常', '孔琴', '20261203080000'),
  (4, 'XNK', '4床', 4, '部队男床', '三人间', 24, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
   '钱进', '男', '部队', 50, '2027-01-03', '冠心病', '孔琴', NULL),
  (5, 'XNK', '5床', 5, '地方男床', '单人间', 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (6, 'XNK', '6床', 6, '', '单人间', 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (7, 'XNK', '  床', 7, '地方女床', '四人间', 2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (8, 'XNK', '加1床', 9999, '地方男床', '四人间', 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (9, 'XNK', '7床', 8, '地方女床', '四人间', 6, '', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (10, 'GK', '1床', 1, '地方男床', '双人间', 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
)sql");
}

// The link between bed and record is cwbh.myid = grzl.byid: 1床 carries 20261201080000, the key of
// 张三 in XNK, so changing one means changing the other. The name given as a hex literal reaches the
// server as raw bytes, where a backslash byte inside a quoted literal could be taken as an escape.
QString recordWardSql() {
    return dataModuleRowsSql() + QStringLiteral(R"sql(
USE jb;
INSERT INTO grzl (byid, zwid2, gzrynb, xmpy, byxm, byxb, xrnb, bynl, bycsny, id, zyh, ryzd, byjtzz, gzz_2) VALUES
  ('20261201080000', 'XNK', 'jb', 'ZS', '张三', '男', '地方', 30, '1980-06-15', '110101', 'Z001', '冠心病', '北京路1号',
   X'FFD8FFE000104A46494600010100000100010000FFD9'),
  ('20261201080001', 'XNK', 'jb', 'LZS', '李张三', '男', '部队', 52, NULL, '110102', 'Z002', '高血压', NULL, NULL),
  ('20261201080002', 'XNK', 'xhs', 'ZSF', '张三丰', '男', '地方', 77, NULL, '110103', NULL, NULL, NULL, NULL),
  ('20261201080003', 'XNK', 'xhs', 'HGN', '胡刚牛', '男', '地方', 40, NULL, '110104', NULL, NULL, NULL, NULL),
  ('20261201080004', 'XNK', 'xhs', 'CS', X'BF5CC8FD', '女', '地方', 35, NULL, '110105', NULL, NULL, NULL, NULL),
  ('20261201080005', 'GK', 'xhs', 'ZS', '张三', '男', '地方', 44, NULL, '220101', NULL, NULL, NULL, NULL);
INSERT INTO cwbh (id, ksmpy, mc, mmyid, bcnb, myidid, img, byxm, byxb, byln, ksnb, myid, rysj, ryzd, cyzd, yybynb,
                  yybyxm) VALUES
  (1, 'XNK', '1床', 1, '地方男床', '双人间', 5, '张三', '男', 30, '地方', '20261201080000', '2026-12-28', '冠心病', NULL,
   '部队', '赵敏'),
  (2, 'XNK', '2床', 2, '地方男床', '双人间', 5, '吴六', '男', 61, '地方', '20261215100000', '2026-12-30', '心衰', '肺炎',
   NULL, NULL),
  (3, 'XNK', '3床', 3, '地方女床', '双人间', 2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
)sql");
}

// Fixture wards.
#include "support/ward_fixtures.h"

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

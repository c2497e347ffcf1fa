// Small wards for tests: users of two departments, the hospital row and the settings rows.
#pragma once

#include <QString>

// The rows the data module reads when it is made: one user of XNK (KQ / 1234), the hospital
// "测试医院", release 2200 and the ward settings row.
QString dataModuleRowsSql();

// Users (codes KQ, ZHY, li, kq, DUP twice, WANG), hospital "测试医院", release rowRelease in sj.
QString loginWardSql(int release = 2200);

// A ward of two departments for the main window and the booking list: users of XNK (two staff marked
// "y", one not) and of GK, diagnoses of both, bookings of both (XNK: normal ones of all grades, a special
// person, a military special person), beds of both.
QString bookingWardSql();

// A ward of beds for the bed board (department XNK, one bed of GK), each bed named after what it shows:
//   1床 civilian male bed, 张三 (civilian man) in it, icon 5, second person 李子
//   2床 civilian female bed, free, icon 2
//   3床 military female bed, 王芳 (military woman), booked for 赵敏, icon 28
//   4床 military male bed, free, booked for 钱进 (man), icon 24
//   5床 civilian male bed, free, icon 1; 6床 no category, free, icon 0
//   "  床" (spare) civilian female bed, free, icon 2; 加1床 hidden (9999) civilian male bed, free
//   7床 civilian female bed whose byxm is an empty text (counts as occupied)
QString bedWardSql();

// Personal records for the record dialog and the search: XNK has 张三 (ZS, with a birth date and a
// photo), 李张三 (LZS), 张三丰 (ZSF), 胡刚牛 (whose GBK bytes hold those of 张 across two characters),
// 縗三 (whose second byte is a backslash); GK has 张三 too. Beds: XNK 1床 with 张三 (myid of his
// record), 2床 with 吴六 who has no record, 3床 free.
QString recordWardSql();

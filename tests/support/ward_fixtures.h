// Small wards for tests: users of two departments, the hospital row and the settings rows.
#pragma once

#include <QString>

// Users (codes KQ, ZHY, li, kq, DUP twice, WANG), hospital "测试医院", release rowRelease in sj.
QString loginWardSql(int release = 2200);

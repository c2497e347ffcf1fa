// Small wards for tests: users of two departments, the hospital row and the settings rows.
#pragma once

#include <QString>

// Users (codes KQ, ZHY, li, kq, DUP twice, WANG), hospital "测试医院", release rowRelease in sj.
QString loginWardSql(int release = 2200);

// A ward of two departments for the main window and the booking list: users of XNK (two staff marked
// "y", one not) and of GK, diagnoses of both, bookings of both (XNK: normal ones of all grades, a special
// person, a military special person), beds of both.
QString bookingWardSql();

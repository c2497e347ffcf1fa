// The logged-in user and the department, for the whole run. Every query on department data is
// restricted to WardContext::deptCode and every new department row carries it.
#pragma once

#include <QString>

struct WardContext {
    static inline QString userName;     // yhm.xm of the logged-in user
    static inline QString deptCode;     // yhm.ksmpy_1: the department worked in
    static inline QString deptName;     // yhm.ksm_1
    static inline QString homeDeptCode; // yhm.ksmpy: stamped into new personal records
    static inline QString unitName;     // dw.dw_1: the hospital
    // Pick lists, every entry followed by a carriage return.
    static inline QString staffNames;
    static inline QString diagnoses;

    static void clear() {
        userName.clear();
        deptCode.clear();
        deptName.clear();
        homeDeptCode.clear();
        unitName.clear();
        staffNames.clear();
        diagnoses.clear();
    }
};

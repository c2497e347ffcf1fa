// How the admission and booking workflows drive the record dialog and the returning-patient search:
// callers set these before they open a dialog and read them after it has closed.
#pragma once

#include <QString>

struct RecordPrefill {
    QString byxm;
    QString byxb;
    int bynl = 0;
    QString xrnb;
    QString bysj1;
    QString byjtdh;
    QString byjtlxr;
    QString bylxrdh;
    QString bylxrgx;
    QString ryzd;
    QString cyzd;
};

struct RecordEntryState {
    static inline QString
        entryMode; // "xr" admission, "xg" the patient of a bed, "jw" booking a returning patient
    static inline bool newRecord = false;
    static inline bool blankRecord = false;
    static inline QString newRecordKey;
    static inline RecordPrefill entryPrefill;
    static inline bool recordSaved = false;
    static inline bool recordKept = false;
    // The search's result: "c" picked, "tc" given up; the picked record's key.
    static inline QString pickResult = QStringLiteral("tc");
    static inline QString pickedPatientId;
};

// "个人信息" on the bed view: the record of the patient in the selected bed, shown and edited in the
// record dialog (created from the bed when the patient has none), and the bed brought up to date. The
// main window's workflow where the bed board and the patient records meet.
#pragma once

#include "common/prompter.h"

#include <QString>
#include <optional>

class BedBoard;
class RecordDialogRunner;
class Tdata1;

class PatientInfo {
public:
    // board rewrites the selected bed's item after the bed has taken the record's values.
    PatientInfo(Tdata1 &data, Prompter &prompter, RecordDialogRunner &dialog, BedBoard &board);

    // TmainForm.BitBtn13Click on the bed of that name selected in the bed view (nothing: none selected).
    void BitBtn13Click(const std::optional<QString> &selectedBed);

    // The record was saved, but meanwhile another workstation emptied the bed or put another stay in it.
    static QString bedChangedMessage();

private:
    Tdata1 &data_;
    Prompter &prompter_;
    RecordDialogRunner &dialog_;
    BedBoard &board_;
};

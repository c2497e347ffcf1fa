// "个人信息" on the bed view: the record of the patient in the selected bed, shown and edited in the
// record dialog (created from the bed when the patient has none), and the bed brought up to date.
#pragma once

#include "common/prompter.h"

class BedBoard;
class BedBoardView;
class BedViewModel;
class RecordDialogRunner;
class Tdata1;

class PatientInfo {
public:
    PatientInfo(Tdata1 &data, Prompter &prompter, RecordDialogRunner &dialog, BedBoard &board,
                BedBoardView &view, BedViewModel &items);

    // TmainForm.BitBtn13Click.
    void BitBtn13Click();

private:
    Tdata1 &data_;
    Prompter &prompter_;
    RecordDialogRunner &dialog_;
    BedBoard &board_;
    BedBoardView &view_;
    BedViewModel &items_;
};

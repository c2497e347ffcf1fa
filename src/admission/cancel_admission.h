// Cancelling an admission: the bed emptied as by a discharge, without a discharge row, while the
// admission is recent enough; from the bed view and from the bed order editor.
#pragma once

#include "admission/discharge.h"

class CancelAdmission {
public:
    // board renews the bed view after a cancel from it; the beds are data.Ctemp.
    CancelAdmission(Tdata1 &data, Prompter &prompter, BedBoard &board);

    // The cancel window: the admission date rysj (a date, or a date and time) less than two days
    // before now, so the admission day and the whole following day. An empty rysj is outside.
    static bool withinCancelWindow(const QVariant &rysj, const QDateTime &now);

    // TmainForm.BitBtn6Click ("取消入院") on the selected item of the bed view (nothing: none selected).
    void BitBtn6Click(const std::optional<BedItem> &selected);

    // TtxForm.BitBtn9Click ("取消入院" in the bed order editor) on the current record of beds (the
    // record open in the editor, maybe with the editor's changes pending). Refuses the spare bed, an
    // admission outside the window and a free bed, asks, then stores the record emptied with the
    // editor's cancel set (and the editor's pending changes), only while the stored bed still holds the
    // patient the editor was opened on. Icon, item and free-bed count are the editor's caller's. On
    // Conflict the record has been read again from the server.
    BedWorkflowOutcome cancelCurrentBed(Dataset &beds);

    // The message when another workstation changed the bed before the cancel was stored.
    static QString bedChangedMessage();
    // The fields checked under the lock: the patient, the admission date, the icon's fields and every
    // field the emptying writes.
    static QStringList checkedFields();

private:
    void cancelUnit(Dataset &beds, OccupantSet set);

    Tdata1 &data_;
    Prompter &prompter_;
    BedBoard &board_;
};

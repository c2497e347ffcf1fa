// The parts a workflow receives that tests play themselves: the login, the record dialog, the search,
// the bed view's window and the main window as the admissions see it.
#pragma once

#include "admission/admission.h"
#include "admission/bed_editor.h"
#include "beds/bed_board.h"
#include "beds/bed_view_model.h"
#include "patients/record_entry.h"
#include "patients/returning_search.h"
#include "shell/startup.h"

#include <QString>
#include <QStringList>
#include <functional>

class Tdata1;

// Logs in through the real login rules with a code and the password "1234".
class LoginAs : public LoginRunner {
public:
    LoginAs(Tdata1 &data, Prompter &prompter, QString code)
        : data_(data), prompter_(prompter), code_(std::move(code)) {}
    bool runLogin(WardContext &ward) override;

private:
    Tdata1 &data_;
    Prompter &prompter_;
    QString code_;
};

// Plays the record dialog: shows it on the record logic, lets the test act as the user, closes it.
class PlayedRecordDialog : public RecordDialogRunner {
public:
    PlayedRecordDialog(Tdata1 &data, Prompter &prompter, const WardContext &ward)
        : data_(data), prompter_(prompter), ward_(ward) {}
    RecordEntryResult runRecordDialog(const RecordEntryRequest &request, const QString &title) override;

    std::function<void(RecordEntry &)> user; // what the user does while it is open; nothing: closes at once
    int opened = 0;
    QString caption;
    QString record; // name of the record it was opened on

private:
    Tdata1 &data_;
    Prompter &prompter_;
    const WardContext &ward_;
};

// Plays the returning-patient search: opens it on the search logic over the records grzl holds, lets
// the test act as the user (pick, give up, search), closes it.
class PlayedReturningSearch : public ReturningSearchRunner {
public:
    PlayedReturningSearch(Tdata1 &data, Prompter &prompter, const WardContext &ward,
                          RecordDialogRunner &recordDialog)
        : data_(data), prompter_(prompter), ward_(ward), recordDialog_(recordDialog) {}
    ReturningPick runReturningSearch(const QString &entryMode, const QString &title) override;
    std::function<void(ReturningSearch &)> user; // nothing: the user gives up at once
    int opened = 0;
    QString caption;
    QStringList listed; // the names the search listed when it opened

private:
    Tdata1 &data_;
    Prompter &prompter_;
    const WardContext &ward_;
    RecordDialogRunner &recordDialog_;
};

// The bed view's window as the bed operations see it: the strip's captions and the selected bed.
class RecordingBedView : public BedBoardView {
public:
    FreeBedCaptions captions;
    int selected = -1;
    void setFreeBedCaptions(const FreeBedCaptions &c) override { captions = c; }
    int selectedBedRow() const override { return selected; }
    void selectBedRow(int row) override { selected = row; }
    bool dragging = false;
    bool bedDragUnderWay() const override { return dragging; }
};

// The main window as the admission workflows see it: which tab is in front and the bed selected.
class PlayedAdmissionView : public AdmissionView {
public:
    PlayedAdmissionView(BedBoard &board, BedViewModel &items, RecordingBedView &beds)
        : board_(board), items_(items), beds_(beds) {}
    bool bedTabShown = true;
    bool bedTabShowing() const override { return bedTabShown; }
    void showBedTab() override {
        bedTabShown = true;
        board_.refreshBedView();
    }
    std::optional<QString> selectedBedName() const override {
        if (beds_.selected < 0)
            return std::nullopt;
        return items_.item(beds_.selected).bedName();
    }

private:
    BedBoard &board_;
    BedViewModel &items_;
    RecordingBedView &beds_;
};

// Plays the user's part in the bed order editor: the window's show step, then whatever play does.
class PlayedBedEditor : public BedEditorRunner {
public:
    std::function<void(BedEditor &)> play;
    int runs = 0;
    QString caption;
    bool occupantGroupEnabled = false;

    void runBedEditor(BedEditor &editor, const QString &shownCaption, bool groupEnabled) override {
        ++runs;
        caption = shownCaption;
        occupantGroupEnabled = groupEnabled;
        editor.FormShow();
        if (play)
            play(editor);
    }
};

// The boxes as the record dialog shows them for the current record of grzl and bed of Ctemp.
RecordEntry::Shown shownOf(Tdata1 &data);

// grzl opened on the record with key, as a workflow hands it to the record dialog (empty for an unknown key).
void openRecordOf(Tdata1 &data, const QString &key);
// The same, and Ctemp on the bed row with id 1, where the record dialog's bed step looks.
void openRecordAndFirstBed(Tdata1 &data, const QString &key);

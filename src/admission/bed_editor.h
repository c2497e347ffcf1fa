// The bed order editor without its window: its start (the booked-date preset), "保存" with its checks,
// "清空占床", the discharge and cancel it hands to their workflows, and the opening on a double-click in
// the bed view with the closing sequence. TtxForm forwards its events here.
#pragma once

#include "common/prompter.h"
#include "db/audit_trail.h"
#include "db/trail_log.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class BedBoard;
class BedBoardView;
class BedViewModel;
class Dataset;
class Tdata1;
struct WardContext;

class BedEditor;
class CancelAdmission;
class Discharge;
// The editor's discharge or cancel of the admission; true when it stored the bed and the editor closes.
// It leaves the bed dataset on the edited bed for the closing sequence; a workflow that had to read the
// beds again (another workstation changed the bed) says so with markBedChangedElsewhere.
using BedEditorAction = std::function<bool(BedEditor &editor)>;

class BedEditor {
public:
    // Edits the current record of the bed dataset Ctemp. board re-reads the view after a conflict.
    BedEditor(Tdata1 &data, Prompter &prompter, const WardContext &ward, BedBoard &board,
              BedEditorAction discharge = {}, BedEditorAction cancelAdmission = {});

    // The bed record the boxes edit.
    Dataset &bed() const;
    QString text(const QString &field) const;
    QVariant value(const QString &field) const;
    // A box changed: the value goes into the bed record, stored by the buttons or when the editor closes.
    void setValue(const QString &field, const QVariant &value);

    // The pick lists.
    static const QStringList &bedCategoryChoices(); // bcnb, with the empty entry
    static const QStringList &roomKindChoices();    // myidid
    static const QStringList &sexChoices();         // byxb, yybyxb
    static const QStringList &relationChoices();    // ksnb, yybynb
    // jhcysj: the texts shown and what each stores.
    static const QList<QPair<QString, QString>> &plannedDischargeChoices();
    QStringList diagnosisChoices() const;
    QStringList staffChoices() const;

    // The 历史 list: the last actions on the edited bed (by its name, in the department), newest first;
    // nothing when the server keeps no trail.
    static constexpr int historyRows = 20;
    QVector<TrailRow> history() const;

    // FormShow: a booked arrival date missing or more than a day past becomes tomorrow.
    void FormShow();
    // "保存": the checks, then the bed stored; true when the editor closes.
    bool Button9Click();
    // "清空占床": the booking fields emptied and stored; the editor stays open (true only when it must
    // close because another workstation changed the bed).
    bool Button1Click();
    // "出 院" and "取消入院", available once their workflows are connected.
    bool canDischarge() const { return static_cast<bool>(discharge_); }
    bool BitBtn2Click();
    bool canCancelAdmission() const { return static_cast<bool>(cancelAdmission_); }
    bool BitBtn9Click();

    // Stores the bed record as one unit, only while the row on the server still holds what this
    // workstation loaded. Otherwise nothing is written, the message says so, the bed view is re-read and
    // false is returned: the editor must close, its record is gone. Other errors are thrown with the
    // record as it was before the attempt.
    bool storeBed(TrailAction action = TrailAction::EditorSaved);
    // A store met another workstation's change; the closing sequence then stores nothing.
    bool bedChangedElsewhere() const { return bedChangedElsewhere_; }
    void markBedChangedElsewhere() { bedChangedElsewhere_ = true; }
    static QString bedChangedMessage();

    // The booked arrival date is at most one day past (a missing date is not).
    static bool bookedDateCurrent(const QVariant &yysj, const QDateTime &now);

private:
    bool refuseEmpty(const QString &field, const QString &what);

    Tdata1 &data_;
    Prompter &prompter_;
    const WardContext &ward_;
    BedBoard &board_;
    BedEditorAction discharge_;
    BedEditorAction cancelAdmission_;
    bool bedChangedElsewhere_ = false;
};

// Opens the bed editor modally with a caption, the in-bed group enabled or not, and returns once it has
// closed. The program shows TtxForm; tests play the user's part on the BedEditor.
class BedEditorRunner {
public:
    virtual ~BedEditorRunner() = default;
    virtual void runBedEditor(BedEditor &editor, const QString &caption, bool occupantGroupEnabled) = 0;
};

// The double-click on a bed of the bed view (TmainForm.ListView1DblClick) and the closing sequence.
class BedEditing {
public:
    BedEditing(Tdata1 &data, Prompter &prompter, const WardContext &ward, BedBoard &board,
               BedViewModel &items, BedBoardView &view, BedEditorRunner &runner);

    // The editor's discharge and cancel; its buttons stay disabled while these are empty.
    BedEditorAction discharge;
    BedEditorAction cancelAdmission;

    void ListView1DblClick();
    // 出 院 and 取消入院 of the editor run the discharge and the cancel on the edited bed: done, or
    // another workstation changed the bed (the record is then read again), closes the editor; a check
    // that refused, a No or a database error keeps it open.
    void connectWorkflows(Discharge &discharging, CancelAdmission &cancelling);

private:
    Tdata1 &data_;
    Prompter &prompter_;
    const WardContext &ward_;
    BedBoard &board_;
    BedViewModel &items_;
    BedBoardView &view_;
    BedEditorRunner &runner_;
};

// The bed board's operations: rebuilding the bed view, the free-bed recount, updating one item, and
// moving patients between beds by drag and drop. The window forwards its events here.
#pragma once

#include "beds/bed_rules.h"
#include "common/prompter.h"

class BedViewModel;
class Dataset;
class Tdata1;
struct WardContext;

// What the bed operations need of the window.
class BedBoardView {
public:
    virtual ~BedBoardView() = default;
    virtual void setFreeBedCaptions(const FreeBedCaptions &captions) = 0;
    virtual int selectedBedRow() const = 0; // -1 when no bed is selected
    virtual void selectBedRow(int row) = 0;
};

class BedBoard {
public:
    // The beds are those of ward's department.
    BedBoard(Tdata1 &data, Prompter &prompter, const WardContext &ward, BedViewModel &items,
             BedBoardView &view);

    // The bed view as the bed tab shows it (TabSheet2Show): the department's beds without the hidden
    // ones (the filter then stays on Ctemp for the rest of the run), and a new view without a selection.
    void refreshBedView();
    // The beds' part of the refresh (BitBtn4Click): beds read again under the filter they have, the view
    // rebuilt, the free beds recounted.
    void rereadBedsAndRecount();
    // jscw on Cd22, shown on the free-bed strip.
    void recountFreeBeds();
    // The selected item rewritten from the current Ctemp record.
    void refreshBedItem();

    // ListView1DragDrop: the bed at sourceRow dropped onto the bed at targetRow.
    void ListView1DragDrop(int sourceRow, int targetRow);

    // The new icons of the two beds after a move.
    struct MoveIcons {
        int bedNowNamedSource = 0; // the row now named smc
        int bedNowNamedTarget = 0; // the row now named tmc
    };
    // Exchanges bed identity and booking between the rows named tmc and smc, as one unit: all three
    // writes are stored or none. Throws RowConflictError, writing nothing, when either row no longer
    // holds what this workstation shows.
    MoveIcons Movedata(Dataset &beds, const QString &tmc, const QString &smc, const QString &tid,
                       const QString &sid);

    // A left press on a bed starts a drag only while this is on (ListView1MouseDown); the bed editor's
    // double-click switches it off, a mouse activation of the view (ListView1MouseActivate) on again.
    bool bedDragArmed = true;
    void ListView1MouseActivate() { bedDragArmed = true; }

    static QString bedsChangedMessage();

private:
    void queryDepartmentBeds();
    void rebuildView();

    Tdata1 &data_;
    Prompter &prompter_;
    const WardContext &ward_;
    BedViewModel &items_;
    BedBoardView &view_;
};

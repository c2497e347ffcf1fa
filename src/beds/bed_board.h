// The bed board's operations: rebuilding the bed view, the free-bed recount, updating one item, moving
// patients between beds by drag and drop, and the live bed board's report of stored bed writes and its
// re-read of the beds other workstations wrote. The window forwards its events here.
#pragma once

#include "beds/bed_rules.h"
#include "common/prompter.h"

#include <QList>
#include <QSet>
#include <functional>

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
    // A bed is being dragged in the view (from the press that started the drag to the drop).
    virtual bool bedDragUnderWay() const { return false; }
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

    // Each stored unit of bed writes reports the ids (cwbh.id) of the rows it wrote; the main window
    // announces them to the department's other live workstations.
    std::function<void(const QList<qlonglong> &bedIds)> bedsWritten;
    void reportBedsWritten(const QList<qlonglong> &bedIds) const;

    // Beds another workstation wrote: their rows of Ctemp and their items are read again and the free
    // beds recounted, the selected bed staying selected. While the board is busy (a drag under way, the
    // bed editor open, a bed record in editing) the beds wait for rereadWaitingBeds.
    void bedsWrittenElsewhere(const QList<qlonglong> &bedIds);
    // Reads the waiting beds again unless the board is still busy.
    void rereadWaitingBeds();
    bool hasWaitingBeds() const { return !waitingBeds_.isEmpty(); }
    // Set by the bed editing while the bed editor is open.
    bool bedEditorOpen = false;

private:
    void queryDepartmentBeds();
    void rebuildView();
    bool busy() const;
    void rereadBeds(const QList<qlonglong> &bedIds);

    Tdata1 &data_;
    Prompter &prompter_;
    const WardContext &ward_;
    BedViewModel &items_;
    BedBoardView &view_;
    QSet<qlonglong> waitingBeds_;
};

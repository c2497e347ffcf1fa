// The booking grid DBGridEh2 with its footer row ("合计", the number of bookings, "人") and the date
// drop-down of the booked day. It follows the booking dataset's current row and moves it.
#pragma once

#include "common/gui/column_footer.h"
#include "common/prompter.h"

#include <QTableView>
#include <QWidget>

class AuditTrail;
class BookingGridModel;
class Dataset;
class QMenu;

class BookingGrid : public QWidget {
    Q_OBJECT

public:
    // With a trail, a booking's change stored on leaving it is stored with its trail row.
    BookingGrid(Dataset &bookings, Prompter &prompter, QWidget *parent = nullptr,
                const AuditTrail *trail = nullptr);

    QTableView *table() const { return DBGridEh2; }
    ColumnFooter *footer() const { return footer_; }
    BookingGridModel *model() const { return model_; }
    // The context menu: "占床" (admission) and "刷新".
    QMenu *contextMenu() const { return PopupMenu2; }
    QAction *admitAction() const { return admitAction_; }
    QAction *refreshAction() const { return refreshAction_; }

signals:
    void refreshRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitColumns();
    void updateFooter();
    void selectCurrentRow();

    Dataset &bookings_;
    Prompter &prompter_;
    const AuditTrail *trail_;
    BookingGridModel *model_;
    QTableView *DBGridEh2;
    ColumnFooter *footer_;
    QMenu *PopupMenu2;
    QAction *admitAction_;
    QAction *refreshAction_;
    bool following_ = false;
};

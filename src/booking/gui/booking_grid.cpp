// Booking grid.
#include "booking/gui/booking_grid.h"

#include "booking/booking_grid_model.h"
#include "booking/booking_list.h"
#include "common/clock.h"
#include "common/error_guard.h"
#include "db/dataset.h"

#include <QDateEdit>
#include <QHeaderView>
#include <QMenu>
#include <QResizeEvent>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// Shows the booking dataset as a table of five columns with a footer, and keeps the table's
// current row and the dataset's current row the same. A row chosen in the table goes through
// storingBooking before the dataset moves. A scroll of the dataset comes back through
// selectCurrentRow, which raises following_ so that its own change is not taken for the user's.
// Model resets and row changes renew the footer, and a resize spreads these design widths over the
// viewport.
const int designWidths[] = {36, 48, 66, 36, 48};

// The booked day is picked from a calendar drop-down.
class DayDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override {
        auto *editor = new QDateEdit(parent);
        editor->setCalendarPopup(true);
        editor->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        return editor;
    }
    // An invalid value opens the editor on the clock's today instead of QDateEdit's own default
    // date.
    void setEditorData(QWidget *editor, const QModelIndex &index) const override {
        const QVariant value = index.data(Qt::EditRole);
        static_cast<QDateEdit *>(editor)->setDate(value.isValid() ? value.toDateTime().date()
                                                                  : Clock::current().today());
    }
    // Hands over a bare QDate, so a time of day that the old value carried is not passed back.
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override {
        model->setData(index, static_cast<QDateEdit *>(editor)->date());
    }
};

} // namespace

BookingGrid::BookingGrid(Dataset &bookings, Prompter &prompter, QWidget *parent, const AuditTrail *trail)
    : QWidget(parent), bookings_(bookings), prompter_(prompter), trail_(trail) {
    model_ = new BookingGridModel(bookings, this);
    DBGridEh2 = new QTableView(this);
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    // setModel gives the view a new selection model, so it must run before the connection to
    // selectionModel() further down.
    DBGridEh2->setModel(model_);
    DBGridEh2->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh2->setSelectionMode(QAbstractItemView::SingleSelection);
    // A double-click on a booking is the admission; the booked day is edited by clicking a selected cell or
    // F2.
    DBGridEh2->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    // The view does not take ownership of a delegate; the parent passed here is what deletes it.
    DBGridEh2->setItemDelegateForColumn(BookingGridModel::BookedDay, new DayDelegate(DBGridEh2));
    DBGridEh2->verticalHeader()->setVisible(false);
    DBGridEh2->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    DBGridEh2->horizontalHeader()->setHighlightSections(false);
    DBGridEh2->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    DBGridEh2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    DBGridEh2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    DBGridEh2->setWordWrap(false);
    DBGridEh2->setContextMenuPolicy(Qt::CustomContextMenu);
    DBGridEh2->setStyleSheet(
        QStringLiteral("QTableView { selection-background-color: #0A246A; selection-color: white; }"));

    footer_ = new ColumnFooter(DBGridEh2, QColor(0xA6, 0xCA, 0xF0), this);
    footer_->setObjectName(QStringLiteral("DBGridEh2Footer"));

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    admitAction_ = PopupMenu2->addAction(QStringLiteral("占床"));
    refreshAction_ = PopupMenu2->addAction(QStringLiteral("刷新"));
    connect(refreshAction_, &QAction::triggered, this, &BookingGrid::refreshRequested);
    // A scroll area reports this position in viewport coordinates. Mapping it from the table
    // itself would shift the menu by the height of the header.
    connect(DBGridEh2, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu2->popup(DBGridEh2->viewport()->mapToGlobal(at)); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(DBGridEh2);
    layout->addWidget(footer_);

    // Grid and dataset keep one current booking: the grid moves the dataset, the dataset the grid.
    connect(DBGridEh2->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // following_ marks a change made by selectCurrentRow, and an invalid index means
                // that no row is current. Neither may move the dataset.
                if (following_ || !current.isValid() || current.row() == bookings_.currentIndex())
                    return;
                // Leaving a booking stores its change; when that fails the grid stays on it.
                bool moved = false;
                // moved stays false both when storingBooking returns false and when it throws, in
                // which case guarded shows the error.
                guarded(prompter_, [&] {
                    moved = storingBooking(
                        bookings_, prompter_, [&] { bookings_.moveTo(current.row()); }, trail_);
                });
                // The view has already moved by now. With the dataset on row 2 and a click on row
                // 5, a failed store leaves the view on 5 until this call brings it back to 2.
                if (!moved)
                    selectCurrentRow();
            });
    connect(&bookings_, &Dataset::afterScroll, this, &BookingGrid::selectCurrentRow);
    // A reset makes the view lose its current row, so the row has to be selected again from the
    // dataset.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        updateFooter();
        selectCurrentRow();
    });
    connect(model_, &QAbstractItemModel::rowsInserted, this, &BookingGrid::updateFooter);
    connect(model_, &QAbstractItemModel::rowsRemoved, this, &BookingGrid::updateFooter);
    updateFooter();
    DBGridEh2->viewport()->installEventFilter(this);
    fitColumns();
}

// The selection model's signals arrive before its calls return, so following_ has to stay raised
// around both branches. A closed dataset counts as row -1 and clears the selection, as does an
// index the model has no row for.
void BookingGrid::selectCurrentRow() {
    following_ = true;
    const int row = bookings_.isOpen() ? bookings_.currentIndex() : -1;
    if (row >= 0 && row < model_->rowCount()) {
        const QModelIndex index = model_->index(row, BookingGridModel::Name);
        DBGridEh2->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                                QItemSelectionModel::Rows);
        DBGridEh2->scrollTo(index);
    } else {
        DBGridEh2->selectionModel()->clear();
    }
    following_ = false;
}

void BookingGrid::updateFooter() {
    footer_->setTexts({QString(), QStringLiteral("合计"), QString::number(model_->rowCount()),
                       QStringLiteral("人"), QString()});
}

void BookingGrid::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    fitColumns();
}

bool BookingGrid::eventFilter(QObject *watched, QEvent *event) {
    // The viewport's width changes with the panel and with the scroll bar: the columns follow it.
    if (watched == DBGridEh2->viewport() && event->type() == QEvent::Resize)
        fitColumns();
    // The base class returns false, so the viewport still handles the event itself.
    return QWidget::eventFilter(watched, event);
}

void BookingGrid::fitColumns() {
    // The design widths, scaled so the five columns fill the grid.
    const int available = DBGridEh2->viewport()->width();
    int designTotal = 0;
    for (int w : designWidths)
        designTotal += w;
    int used = 0;
    for (int column = 0; column < 5; ++column) {
        // Multiplying before dividing keeps the integer arithmetic from giving 0. The widths add
        // up to 234, so 500 pixels give 76, 102, 141 and 76; the last column takes the remaining
        // 105, which leaves no gap from rounding.
        const int width = column == 4 ? available - used : designWidths[column] * available / designTotal;
        DBGridEh2->setColumnWidth(column, width);
        used += width;
    }
}

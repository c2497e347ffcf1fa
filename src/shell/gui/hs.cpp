// Main window frame.
#include "shell/gui/hs.h"

#include "beds/bed_rules.h"
#include "beds/gui/bed_list_view.h"
#include "beds/gui/bed_tab.h"
#include "booking/gui/booking_grid.h"
#include "booking/gui/booking_tab.h"
#include "common/clock.h"
#include "common/error_guard.h"
#include "common/gui/fonts.h"
#include "common/gui/program_icon.h"
#include "db/data.h"
#include "messages/gui/board_tab.h"
#include "messages/gui/new_message_icons.h"
#include "patients/gui/system_camera.h"
#include "shell/gui/About.h"
#include "statistics/gui/tj.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

// Assembles the main window and joins it to the workflow objects for beds, bookings, admissions
// and messages. Clicks and other signals go to those objects, mostly through guarded(), and
// several of them call back into the window through the view interfaces it implements. They share
// one WardContext, the data module and the prompter. FormCreate() runs the startup step, and the
// first show event runs FormShow() once, which starts the clock or closes the window if startup
// failed. Closing either hides the window in the tray or, on a requested exit, stops the timers
// and signals the program's end.
TmainForm::TmainForm(Tdata1 &data1, Prompter &prompter, LoginRunner &login, QWidget *parent)
    : QMainWindow(parent), data_(data1), prompter_(prompter), startup_(data1, prompter, login, ward_),
      bookingList_(data1, prompter, ward_), shell_(data1, bookingList_, prompter, ward_),
      bedBoard_(data1, prompter, ward_, bedItems_, *this),
      recordDialog_(data1, prompter, ward_, showimg, this, [] { return systemCamera(); }),
      patientInfo_(data1, prompter, recordDialog_, bedBoard_),
      searchDialog_(data1, prompter, ward_, recordDialog_, this),
      admission_(data1, prompter, ward_, bedBoard_, bookingList_, recordDialog_, searchDialog_, *this),
      returningBooking_(data1, ward_, bookingList_, searchDialog_),
      discharge_(data1, prompter, ward_, bedBoard_), cancelAdmission_(data1, prompter, bedBoard_),
      bedEditorDialog_(prompter, this),
      bedEditing_(data1, prompter, ward_, bedBoard_, bedItems_, *this, bedEditorDialog_) {
    // Members are built in the header's declaration order, not in the order of the list above. The
    // workflow objects take references to earlier members, such as bedEditing_ to bedBoard_ and
    // bedItems_, so a declaration must not be moved ahead of what it uses.
    bedEditing_.connectWorkflows(discharge_, cancelAdmission_);
    setObjectName(QStringLiteral("mainForm"));
    setWindowTitle(QStringLiteral("Vexbel系统"));
    setWindowIcon(programIcon());
    setFont(uiFont(QStringLiteral("Tahoma"), 13));
    // buildFrame() comes first because buildMessageBoard() dereferences boardTab_, which is made
    // there.
    buildFrame();
    buildTray();
    buildMessageBoard();
    resize(1000, 559 + statusBar()->sizeHint().height());
    // Tool tip events go to whichever child widget is under the mouse, so the filter has to sit on
    // the application to catch them all.
    qApp->installEventFilter(this);
}

TmainForm::~TmainForm() {
    // Application events must stop reaching eventFilter() before the members it reads are
    // destroyed.
    qApp->removeEventFilter(this);
}

void TmainForm::buildFrame() {
    // Free-bed strip: four labels on cyan, counts filled in by the bed board.
    auto *strip = new QFrame(this);
    strip->setObjectName(QStringLiteral("GridPanel1"));
    strip->setFixedHeight(33);
    strip->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    strip->setAutoFillBackground(true);
    QPalette cyan = strip->palette();
    cyan.setColor(QPalette::Window, QColor(0x00, 0xFF, 0xFF));
    strip->setPalette(cyan);
    auto *stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(2, 1, 2, 1);
    stripLayout->setSpacing(0);
    // Each row holds the address of a label member, which the loop fills in. The rows are in the
    // column order of freeBedLabel(), and the stretches add up to 1000, so they divide the strip
    // by thousandths.
    const struct {
        QLabel **label;
        const char *name;
        QString caption;
        int stretch;
    } cells[] = {{&Label5, "Label5", QStringLiteral("男床"), 256},
                 {&Label8, "Label8", QStringLiteral("女床"), 252},
                 {&Label10, "Label10", QStringLiteral("男军床"), 247},
                 {&Label11, "Label11", QStringLiteral("女军床"), 245}};
    for (const auto &cell : cells) {
        auto *label = new QLabel(cell.caption, strip);
        label->setObjectName(QString::fromLatin1(cell.name));
        label->setAlignment(Qt::AlignCenter);
        label->setFont(uiFont(QStringLiteral("Tahoma"), 19));
        label->setStyleSheet(QStringLiteral("color: black;"));
        stripLayout->addWidget(label, cell.stretch);
        *cell.label = label;
    }

    bookingGrid_ = new BookingGrid(data_.tovan, prompter_, this, &data_.trail);
    connect(bookingGrid_, &BookingGrid::refreshRequested, this, &TmainForm::BitBtn4Click);
    // A double-click on a booking and "占床" admit the booked patient into the selected bed.
    const auto admitBooked = [this] { guarded(prompter_, [this] { admission_.DBGridEh2DblClick(); }); };
    connect(bookingGrid_->table(), &QAbstractItemView::doubleClicked, this, admitBooked);
    connect(bookingGrid_->admitAction(), &QAction::triggered, this, admitBooked);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    bookingTab_ = new BookingTab(bookingList_, prompter_, ward_, PageControl1);
    bedTab_ = new BedTab(PageControl1);
    boardTab_ = new BoardTab(PageControl1);
    PageControl1->addTab(bookingTab_, QStringLiteral("待床患者信息"));
    PageControl1->addTab(bedTab_, QStringLiteral("床位浏览"));
    PageControl1->addTab(boardTab_, QStringLiteral("留言板"));
    connect(bookingTab_->refreshButton(), &QPushButton::clicked, this, &TmainForm::BitBtn4Click);
    connect(bookingTab_->returningButton(), &QPushButton::clicked, this, &TmainForm::Button1Click);
    // Connected after the tabs are added, so the first tab becoming current during the build does
    // not trigger it. The booking tab has no branch here; its show handler is called from
    // FormShow().
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (PageControl1->widget(index) == bedTab_)
            TabSheet2Show();
        else if (PageControl1->widget(index) == boardTab_)
            guarded(prompter_, [this] { board_->TabSheet3Show(); });
    });

    // The bed view over its items; a drop on another bed is a move.
    BedListView *beds = bedTab_->bedView();
    beds->setModel(&bedItems_);
    beds->setDragArmedQuery([this] { return bedBoard_.bedDragArmed; });
    beds->setMouseActivateHandler([this] { bedBoard_.ListView1MouseActivate(); });
    // A double-click opens the bed editor on the selected bed (and disarms drags).
    connect(beds, &BedListView::bedDoubleClicked, this,
            [this] { guarded(prompter_, [this] { bedEditing_.ListView1DblClick(); }); });
    bedItems_.setMoveHandler([this](int source, int target) {
        guarded(prompter_, [&] { bedBoard_.ListView1DragDrop(source, target); });
    });
    // Other workstations' bed writes that waited for the drag are read now.
    connect(beds, &BedListView::dragEnded, this,
            [this] { guarded(prompter_, [this] { bedBoard_.rereadWaitingBeds(); }); });
    connect(bedTab_->refreshButton(), &QPushButton::clicked, this, &TmainForm::BitBtn4Click);
    connect(bedTab_->recordButton(), &QPushButton::clicked, this, &TmainForm::BitBtn13Click);
    connect(bedTab_->newAdmissionButton(), &QPushButton::clicked, this,
            [this] { guarded(prompter_, [this] { admission_.btn3Click(); }); });
    connect(bedTab_->returningAdmissionButton(), &QPushButton::clicked, this,
            [this] { guarded(prompter_, [this] { admission_.Button2Click(); }); });
    connect(bedTab_->dischargeButton(), &QPushButton::clicked, this, &TmainForm::BitBtn7Click);
    connect(bedTab_->cancelAdmissionButton(), &QPushButton::clicked, this, &TmainForm::BitBtn6Click);

    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->addWidget(bookingGrid_);
    Splitter1->addWidget(PageControl1);
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    // 297 and 703 add up to the initial width of 1000. The stretch factors give later extra width
    // to the tabs, and the booking grid keeps its size.
    Splitter1->setSizes({297, 703});
    Splitter1->setChildrenCollapsible(false);

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(strip);
    layout->addWidget(Splitter1, 1);
    setCentralWidget(central);

    clockPanel_ = new QLabel(this);
    clockPanel_->setObjectName(QStringLiteral("ClockPanel"));
    // 150 pixels, or as much as the clock text needs in this font.
    clockPanel_->setFixedWidth(
        std::max(150, clockPanel_->fontMetrics().horizontalAdvance(
                          MainShell::clockText(QDateTime(QDate(2026, 12, 31), QTime(23, 59)))) +
                          16));
    hospitalPanel_ = new QLabel(this);
    hospitalPanel_->setObjectName(QStringLiteral("HospitalPanel"));
    hospitalPanel_->setFixedWidth(700);
    hospitalPanel_->setAlignment(Qt::AlignCenter);
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    statusBar()->addWidget(clockPanel_);
    statusBar()->addWidget(hospitalPanel_);
    statusBar()->setSizeGripEnabled(false);
    // The two panels cover parts of the bar and get their own mouse events, so all three are
    // watched. The application-wide filter sees a double-click first and consumes it, so the About
    // box opens once.
    statusBar()->installEventFilter(this);
    // The tray's menu also opens from the status bar, for desktops that show no tray icons.
    statusBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    // trayMenu_ is still null when this connection is made, since buildTray() runs after
    // buildFrame(). The lambda reads the member only when the menu is asked for.
    connect(statusBar(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { trayMenu_->popup(statusBar()->mapToGlobal(at)); });
    clockPanel_->installEventFilter(this);
    hospitalPanel_->installEventFilter(this);

    // The clock ticks on the minute: each tick sets the time to the next full minute. A precise timer
    // never fires early, which would show the minute before.
    clockTimer_ = new QTimer(this);
    clockTimer_->setObjectName(QStringLiteral("ClockTimer"));
    clockTimer_->setSingleShot(true);
    clockTimer_->setTimerType(Qt::PreciseTimer);
    connect(clockTimer_, &QTimer::timeout, this, &TmainForm::clockTick);
}

void TmainForm::buildMessageBoard() {
    board_ = std::make_unique<MessageBoard>(data_, prompter_, ward_, *boardTab_, *this);
    // Turns a MessageBoard member function into a slot that runs under the error guard. board_ is
    // looked up at each call, not when the slot is made.
    const auto run = [this](void (MessageBoard::*handler)()) {
        return [this, handler] { guarded(prompter_, [this, handler] { (board_.get()->*handler)(); }); };
    };
    connect(boardTab_, &BoardTab::sendRequested, this, run(&MessageBoard::BitBtn2Click));
    connect(boardTab_->fontButton(), &QToolButton::clicked, this, run(&MessageBoard::SpeedButton2Click));
    connect(boardTab_->inputColourButton(), &QToolButton::clicked, this,
            run(&MessageBoard::SpeedButton3Click));
    connect(boardTab_->todayButton(), &QToolButton::clicked, this, run(&MessageBoard::SpeedButton4Click));
    connect(boardTab_->viewColourAction(), &QAction::triggered, this, run(&MessageBoard::N2Click));
    connect(boardTab_->yesterdayAction(), &QAction::triggered, this, run(&MessageBoard::N3Click));
    connect(boardTab_->dayBeforeAction(), &QAction::triggered, this, run(&MessageBoard::N4Click));

    // The live bed board: this workstation's stored bed writes go out as notices, and the notices of the
    // department's other workstations re-read their beds.
    bedBoard_.bedsWritten = [this](const QList<qlonglong> &bedIds) { board_->announceBedsWritten(bedIds); };
    board_->bedsWrittenElsewhere = [this](const QList<qlonglong> &bedIds) {
        guarded(prompter_, [&] { bedBoard_.bedsWrittenElsewhere(bedIds); });
    };

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TmainForm::Timer1Timer);
    // The timer runs from construction on, before the login. While the modal login dialog is open,
    // Timer1Timer() returns without doing anything.
    Timer1->start();
}

void TmainForm::buildTray() {
    // The menu is made before the test for a tray, because the status bar opens it too.
    trayMenu_ = new QMenu(this);
    trayMenu_->setObjectName(QStringLiteral("PopupMenu1"));
    connect(trayMenu_->addAction(QStringLiteral("关于")), &QAction::triggered, this,
            &TmainForm::aboutClicked);
    connect(trayMenu_->addAction(QStringLiteral("还原")), &QAction::triggered, this,
            &TmainForm::restoreClicked);
    connect(trayMenu_->addAction(QStringLiteral("统计")), &QAction::triggered, this, &TmainForm::N1Click);
    connect(trayMenu_->addAction(QStringLiteral("退出")), &QAction::triggered, this, &TmainForm::exitClicked);
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return; // without a tray, the close box asks the exit question instead
    tray_ = new QSystemTrayIcon(programIcon(), this);
    tray_->setToolTip(QStringLiteral("Vexbel"));
    tray_->setContextMenu(trayMenu_);
    connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick)
            restoreClicked();
    });
    tray_->show();
}

// Columns 0 to 3 are male, female, male army and female army beds, as in the strip; other columns
// give null.
QLabel *TmainForm::freeBedLabel(int column) const {
    QLabel *const labels[] = {Label5, Label8, Label10, Label11};
    return column >= 0 && column < 4 ? labels[column] : nullptr;
}

void TmainForm::FormCreate() {
    startup_.FormCreate();
}

void TmainForm::showEvent(QShowEvent *event) {
    QMainWindow::showEvent(event);
    // A window coming back from the tray gets another show event, so the flag limits FormShow() to
    // the first. It is set before the call, which also unlocks the tray menu's actions from then
    // on.
    if (!shownOnce_) {
        shownOnce_ = true;
        FormShow();
    }
}

void TmainForm::FormShow() {
    // Both flags are needed to leave without a word: exitRequested_ keeps closeEvent() from hiding
    // the window in the tray, and exitQuestionOn_ = false makes FormCloseQuery() agree at once.
    // The close is queued because the show event is still being handled.
    if (!startup_.startupOk() || startup_.updateRequested()) {
        exitQuestionOn_ = false;
        exitRequested_ = true;
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    shell_.FormShow(*this, *board_);
    // The booking tab was shown before the show step read the department's diagnoses.
    bookingTab_->TabSheet1Show();
    startClockTimer(Clock::current().now());
}

void TmainForm::Timer1Timer() {
    // A skipped tick is not made up for; the work is simply tried again a second later, including
    // beds that are still waiting.
    if (QApplication::activeModalWidget() != nullptr)
        return;
    board_->Timer1Timer();
    // Beds that waited for a drag or the bed editor to end.
    if (bedBoard_.hasWaitingBeds())
        guarded(prompter_, [this] { bedBoard_.rereadWaitingBeds(); });
}

void TmainForm::clockTick() {
    // One reading of the clock serves both the text and the interval, so they cannot fall on
    // different sides of a minute change.
    const QDateTime now = Clock::current().now();
    setClockText(MainShell::clockText(now));
    startClockTimer(now);
}

int TmainForm::msecsToNextMinute(const QDateTime &now) {
    // At 12:34:56.250 this is 60000 - 56250 = 3750. The result runs from 1 to 60000 and is never
    // 0, so the timer cannot fire again at once within the same minute.
    return 60000 - (now.time().second() * 1000 + now.time().msec());
}

void TmainForm::startClockTimer(const QDateTime &now) {
    clockTimer_->start(msecsToNextMinute(now));
}

void TmainForm::setCaption(const QString &caption) {
    setWindowTitle(caption);
}

void TmainForm::setStatusText(const QString &text) {
    hospitalPanel_->setText(text);
}

void TmainForm::setClockText(const QString &text) {
    clockPanel_->setText(text);
}

void TmainForm::setShowHint(bool on) {
    // The flag does two jobs: eventFilter() suppresses tool tips while it is off, and
    // shownNormally() reports it to the message board. It therefore has to follow hiding,
    // minimising and restoring.
    showHint_ = on;
}

void TmainForm::setNewMessageSignal(bool on) {
    if (!on) {
        // The signal may be switched off before it was ever on, so the timer can still be null
        // here, and so can the tray icon.
        if (signalTimer_)
            signalTimer_->stop();
        if (tray_) {
            tray_->setIcon(programIcon());
            tray_->setToolTip(QStringLiteral("Vexbel"));
        }
        return;
    }
    if (!signalTimer_) {
        signalTimer_ = new QTimer(this);
        signalTimer_->setObjectName(QStringLiteral("SignalTimer"));
        signalTimer_->setInterval(500);
        connect(signalTimer_, &QTimer::timeout, this, [this] {
            const QList<QIcon> &frames = newMessageFrames();
            // Steps through the frames in a circle: with two frames, 0, 1, 0 and so on. The list
            // must not be empty, or the remainder would divide by zero.
            signalFrame_ = (signalFrame_ + 1) % static_cast<int>(frames.size());
            if (tray_)
                tray_->setIcon(frames[signalFrame_]);
        });
    }
    // Further messages while the signal is on leave the animation running, without a jump back to
    // the first frame.
    if (signalTimer_->isActive())
        return;
    // The first timeout comes only after 500 ms, so the first frame is set by hand below. The
    // timer runs even without a tray icon, because newMessageSignalOn() reads its state.
    signalFrame_ = 0;
    signalTimer_->start();
    if (tray_) {
        tray_->setIcon(newMessageFrames().first());
        tray_->setToolTip(QStringLiteral("有新消息"));
    }
}

bool TmainForm::boardTabShowing() const {
    return PageControl1->currentWidget() == boardTab_;
}

void TmainForm::closeAfterConnectionFailure() {
    // Takes the same way as 退出, so the exit question still applies and the window stays open if
    // the user declines.
    exitClicked();
}

void TmainForm::aboutClicked() {
    if (!shownOnce_)
        return; // the tray menu waits for the login and the show step
    // When the main window is hidden in the tray, the box is opened without a parent.
    TAboutBox about(isVisible() ? this : nullptr);
    about.exec();
}

void TmainForm::N1Click() {
    if (!shownOnce_)
        return;
    TtjForm statistics(data_, ward_, prompter_, this);
    statistics.exec();
}

void TmainForm::restoreClicked() {
    if (!shownOnce_)
        return;
    showNormal();
    raise();
    activateWindow();
    // Needed here as well as in changeEvent(): a window that was hidden without being minimised
    // comes back with no change from the minimised state.
    setShowHint(true);
    setNewMessageSignal(false);
}

void TmainForm::exitClicked() {
    if (!shownOnce_)
        return;
    exitRequested_ = true;
    // close() returns false when closeEvent() ignored the event, that is, when the user declined.
    // The flag must then be cleared, or the next click on the close box would ask the exit
    // question instead of going to the tray.
    if (!close())
        exitRequested_ = false;
}

void TmainForm::BitBtn4Click() {
    // The three steps share one guard, so an exception in one of them skips those that follow.
    guarded(prompter_, [this] {
        board_->reconnectRelay();
        bookingList_.reload();
        bedBoard_.rereadBedsAndRecount();
    });
}

void TmainForm::Button1Click() {
    guarded(prompter_, [this] { returningBooking_.Button1Click(); });
}

void TmainForm::TabSheet2Show() {
    guarded(prompter_, [this] { bedBoard_.refreshBedView(); });
}

void TmainForm::BitBtn13Click() {
    guarded(prompter_, [this] { patientInfo_.BitBtn13Click(selectedBedName()); });
}

std::optional<BedItem> TmainForm::selectedBedItem() const {
    const int row = selectedBedRow();
    // No selection arrives as -1, and a row beyond the model is refused too. The caller gets a
    // BedItem of its own, which stays valid if the model is refilled while a dialog is open.
    if (row < 0 || row >= bedItems_.rowCount())
        return std::nullopt;
    return bedItems_.item(row);
}

void TmainForm::BitBtn7Click() {
    guarded(prompter_, [this] { discharge_.BitBtn7Click(selectedBedItem()); });
}

void TmainForm::BitBtn6Click() {
    guarded(prompter_, [this] { cancelAdmission_.BitBtn6Click(selectedBedItem()); });
}

void TmainForm::setFreeBedCaptions(const FreeBedCaptions &captions) {
    // The labels exist only after buildFrame(), so captions must not be set while the members are
    // still being constructed, although bedBoard_ already holds the view by then.
    for (int column = 0; column < 4; ++column)
        freeBedLabel(column)->setText(captions[column]);
}

int TmainForm::selectedBedRow() const {
    const QModelIndexList selected = bedTab_->bedView()->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

bool TmainForm::bedDragUnderWay() const {
    return bedTab_->bedView()->dragUnderWay();
}

std::optional<QString> TmainForm::selectedBedName() const {
    const std::optional<BedItem> bed = selectedBedItem();
    return bed ? std::optional<QString>(bed->bedName()) : std::nullopt;
}

bool TmainForm::bedTabShowing() const {
    return PageControl1->currentWidget() == bedTab_;
}

void TmainForm::showBedTab() {
    PageControl1->setCurrentWidget(bedTab_);
}

void TmainForm::selectBedRow(int row) {
    QItemSelectionModel *selection = bedTab_->bedView()->selectionModel();
    // A negative row means no bed, matching the -1 of selectedBedRow(), so a saved selection can
    // be handed back unchanged.
    if (row < 0) {
        selection->clear();
        return;
    }
    const QModelIndex index = bedItems_.index(row);
    // ClearAndSelect drops the former selection, so selectedBedRow(), which takes the first
    // selected index, returns this row.
    selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    bedTab_->bedView()->scrollTo(index);
}

bool TmainForm::FormCloseQuery() {
    // With the question switched off, the left side is already true and the prompter is not
    // called.
    return !exitQuestionOn_ || prompter_.ask(QStringLiteral("决定退出Vexbel系统吗？"),
                                             QStringLiteral("提  示"), Prompter::Icon::Question);
}

void TmainForm::FormClose() {
    // Runs only once the close is certain. The relay and the timers are stopped so that no tick or
    // incoming notice works on a window that is gone, and the tray icon is taken down with it.
    board_->disconnectRelay();
    Timer1->stop();
    clockTimer_->stop();
    if (signalTimer_)
        signalTimer_->stop();
    if (tray_)
        tray_->hide();
}

void TmainForm::closeEvent(QCloseEvent *event) {
    // Three cases: no exit requested and a tray present hides the window; an exit requested, or no
    // tray, leads to the question; a declined question leaves everything running.
    if (!exitRequested_ && tray_) {
        // The title bar's close button, Alt+F4 or the system menu: the program goes on in the tray.
        event->ignore();
        setShowHint(false);
        hide();
        return;
    }
    // 退出, or the close box where there is no tray to go on in: the exit question decides.
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    // programEnding comes last, so its receivers find the relay disconnected and the timers
    // stopped.
    event->accept();
    FormClose();
    emit programEnding();
}

void TmainForm::changeEvent(QEvent *event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    const auto *change = static_cast<QWindowStateChangeEvent *>(event);
    // The event carries only the old state; the new one is read from the window. Minimised to
    // normal or maximised counts as a return and ends the message signal, while normal to
    // maximised matches neither branch.
    if (windowState() & Qt::WindowMinimized) {
        setShowHint(false);
    } else if (change->oldState() & Qt::WindowMinimized) {
        setShowHint(true);
        setNewMessageSignal(false);
    }
}

bool TmainForm::eventFilter(QObject *watched, QEvent *event) {
    // Tool tips follow ShowHint, like the platform's hint switch.
    if (event->type() == QEvent::ToolTip && !showHint_) {
        // The filter sees the whole application's events, so the cast skips objects that are not
        // widgets, and the window test leaves the tool tips of separate dialogs alone.
        if (auto *widget = qobject_cast<QWidget *>(watched); widget && widget->window() == this)
            return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick &&
        (watched == statusBar() || watched == clockPanel_ || watched == hospitalPanel_)) {
        aboutClicked();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

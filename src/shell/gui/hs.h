// The main window TmainForm: free-bed strip, booking grid, the three tabs, status bar with the clock,
// tray icon and menu, closing to the tray and the exit question.
#pragma once

#include "admission/admission.h"
#include "admission/bed_editor.h"
#include "admission/cancel_admission.h"
#include "admission/discharge.h"
#include "admission/gui/tx.h"
#include "beds/bed_board.h"
#include "beds/bed_view_model.h"
#include "booking/booking_list.h"
#include "common/ward_context.h"
#include "messages/message_board.h"
#include "patients/gui/bylr.h"
#include "patients/gui/jw.h"
#include "shell/main_shell.h"
#include "shell/patient_info.h"
#include "shell/returning_booking.h"
#include "shell/startup.h"

#include <QMainWindow>
#include <memory>

class BedTab;
class BoardTab;
class BookingGrid;
class BookingTab;
class QLabel;
class QMenu;
class QSplitter;
class QSystemTrayIcon;
class QTabWidget;
class QTimer;
class Tdata1;

class TmainForm : public QMainWindow,
                  public ShellView,
                  public BedBoardView,
                  public AdmissionView,
                  public BoardWindow {
    Q_OBJECT

public:
    TmainForm(Tdata1 &data1, Prompter &prompter, LoginRunner &login, QWidget *parent = nullptr);
    ~TmainForm() override;

    // The creation handler (update check, formats, users, hospital name, login).
    void FormCreate();
    // The show step, run when the window is first shown.
    void FormShow();

    const Startup &startup() const { return startup_; }
    // Who logged in and the department's pick lists, once the login and the show step have run.
    const WardContext &ward() const { return ward_; }
    BookingList &bookingList() { return bookingList_; }
    BedBoard &bedBoard() { return bedBoard_; }
    // The bed editor opened by a double-click on a bed, with its discharge and cancel hooks.
    BedEditing &bedEditing() { return bedEditing_; }
    BedViewModel &bedItems() { return bedItems_; }
    bool exitQuestionOn() const { return exitQuestionOn_; }
    bool ShowHint() const { return showHint_; }
    bool hasTray() const { return tray_ != nullptr; }

    // Tray menu and clicks; until the window was first shown (the login and the show step) they do nothing.
    void aboutClicked();   // 关于, double-click on the status bar
    void N1Click();        // 统计: the work statistics window
    void restoreClicked(); // 还原, double-click on the tray icon
    void exitClicked();    // 退出: the exit question decides
    // The clock timer's tick: the time, then the timer set to the next full minute.
    void clockTick();
    // The message board's receive tick, every second for the life of the program; it waits while a
    // dialog is open, so that the failure path's exit question never closes the window under a dialog.
    void Timer1Timer();
    // Milliseconds from now to the next full minute (60000 on the minute itself).
    static int msecsToNextMinute(const QDateTime &now);
    // BitBtn4Click: "刷  新" on both tabs and "刷新" in the grid's menu.
    void BitBtn4Click();
    // Button1Click: "添加既往" on the booking tab.
    void Button1Click();

    QLabel *freeBedLabel(int column) const;
    QLabel *clockPanel() const { return clockPanel_; }
    QLabel *hospitalPanel() const { return hospitalPanel_; }
    QTabWidget *tabs() const { return PageControl1; }
    BookingGrid *bookingGrid() const { return bookingGrid_; }
    BookingTab *bookingTab() const { return bookingTab_; }
    BedTab *bedTab() const { return bedTab_; }
    BoardTab *boardTab() const { return boardTab_; }
    QMenu *trayMenu() const { return trayMenu_; }
    QTimer *clockTimer() const { return clockTimer_; }
    QTimer *receiveTimer() const { return Timer1; }
    MessageBoard &messageBoard() { return *board_; }
    // The tray icon shows the animated new-message signal.
    bool newMessageSignalOn() const { return signalTimer_ != nullptr && signalTimer_->isActive(); }
    QSystemTrayIcon *trayIcon() const { return tray_; }

    // ShellView.
    void setCaption(const QString &caption) override;
    void setStatusText(const QString &text) override;
    void setClockText(const QString &text) override;
    void setShowHint(bool on) override;
    // Also BoardWindow's.
    void setNewMessageSignal(bool on) override;
    void setFreeBedCaptions(const FreeBedCaptions &captions) override;
    // BedBoardView.
    int selectedBedRow() const override;
    void selectBedRow(int row) override;
    bool bedDragUnderWay() const override;
    // The bed selected in the bed view, and its name; nothing when none is.
    std::optional<BedItem> selectedBedItem() const;
    std::optional<QString> selectedBedName() const override;
    // AdmissionView.
    bool bedTabShowing() const override;
    void showBedTab() override;
    AdmissionWorkflows &admission() { return admission_; }
    // BoardWindow.
    bool shownNormally() const override { return showHint_; }
    bool boardTabShowing() const override;
    void closeAfterConnectionFailure() override;
    // The bed tab became visible.
    void TabSheet2Show();
    // "个人信息" on the bed tab.
    void BitBtn13Click();
    // "出院" and "取消入院" on the bed tab, for the selected bed.
    void BitBtn7Click();
    void BitBtn6Click();
    Discharge &discharge() { return discharge_; }
    CancelAdmission &cancelAdmission() { return cancelAdmission_; }

signals:
    // The main window closed for good: the program ends.
    void programEnding();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildFrame();
    void buildTray();
    void buildMessageBoard();
    bool FormCloseQuery();
    void FormClose();
    void startClockTimer(const QDateTime &now);

    Tdata1 &data_;
    Prompter &prompter_;
    WardContext ward_;
    Startup startup_;
    BookingList bookingList_;
    MainShell shell_;
    BedViewModel bedItems_;
    BedBoard bedBoard_;
    DialogRecordRunner recordDialog_;
    PatientInfo patientInfo_;
    DialogSearchRunner searchDialog_;
    AdmissionWorkflows admission_;
    ReturningBooking returningBooking_;
    Discharge discharge_;
    CancelAdmission cancelAdmission_;
    DialogBedEditorRunner bedEditorDialog_;
    BedEditing bedEditing_;
    std::unique_ptr<MessageBoard> board_; // made with the board tab
    bool shownOnce_ = false;
    bool exitQuestionOn_ = true;
    bool exitRequested_ = false;
    bool showHint_ = false;

    QLabel *Label5 = nullptr;
    QLabel *Label8 = nullptr;
    QLabel *Label10 = nullptr;
    QLabel *Label11 = nullptr;
    QSplitter *Splitter1 = nullptr;
    BookingGrid *bookingGrid_ = nullptr;
    QTabWidget *PageControl1 = nullptr;
    BookingTab *bookingTab_ = nullptr;
    BedTab *bedTab_ = nullptr;
    BoardTab *boardTab_ = nullptr;
    QLabel *clockPanel_ = nullptr;
    QLabel *hospitalPanel_ = nullptr;
    QTimer *clockTimer_ = nullptr;
    QTimer *Timer1 = nullptr;
    QTimer *signalTimer_ = nullptr;
    int signalFrame_ = 0;
    QSystemTrayIcon *tray_ = nullptr;
    QMenu *trayMenu_ = nullptr;
};

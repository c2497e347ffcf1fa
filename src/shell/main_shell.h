// The main window's show step and frame texts without widgets: loads the department's bookings, staff
// and diagnoses, builds the pick lists, and writes caption, status bar and clock through ShellView.
#pragma once

#include "beds/bed_rules.h"
#include "common/prompter.h"

#include <QDateTime>
#include <QString>

class BookingList;
class MessageBoard;
class Tdata1;
struct WardContext;

// What the show step writes on the window.
class ShellView {
public:
    virtual ~ShellView() = default;
    virtual void setCaption(const QString &caption) = 0;
    virtual void setStatusText(const QString &hospitalAndDepartment) = 0;
    virtual void setClockText(const QString &clock) = 0;
    // The flag "shown normally": tool tips on, and arriving messages do not signal.
    virtual void setShowHint(bool on) = 0;
    virtual void setNewMessageSignal(bool on) = 0;
    virtual void setFreeBedCaptions(const FreeBedCaptions &captions) = 0;
};

class MainShell {
public:
    // The show step reads ward's department and fills its pick lists.
    MainShell(Tdata1 &data, BookingList &bookings, Prompter &prompter, WardContext &ward);

    // Steps 2 to 10 of the show step. An error ends it at the failing step and is shown by the general
    // rule; the steps before it stay done. Returns false after an error.
    bool FormShow(ShellView &view, MessageBoard &board);

    QString caption() const;                           // user name + "的Vexbel系统"
    QString statusText() const;                        // hospital, four spaces, department, "专版2.03"
    static QString clockText(const QDateTime &moment); // "yyyy年mm月dd日 hh时nn分"

private:
    Tdata1 &data_;
    BookingList &bookings_;
    Prompter &prompter_;
    WardContext &ward_;
};

// The main window's show step.
#include "shell/main_shell.h"

#include "booking/booking_list.h"
#include "common/clock.h"
#include "common/error_guard.h"
#include "common/ward_context.h"
#include "db/data.h"
#include "messages/message_board.h"

MainShell::MainShell(Tdata1 &data, BookingList &bookings, Prompter &prompter, WardContext &ward)
    : data_(data), bookings_(bookings), prompter_(prompter), ward_(ward) {}

QString MainShell::caption() const {
    return ward_.userName + QStringLiteral("的Vexbel系统");
}

QString MainShell::statusText() const {
    return ward_.unitName + QStringLiteral("    ") + ward_.deptName + QStringLiteral("专版2.03");
}

QString MainShell::clockText(const QDateTime &moment) {
    return moment.toString(QStringLiteral("yyyy年MM月dd日 HH时mm分"));
}

bool MainShell::FormShow(ShellView &view, MessageBoard &board) {
    return guarded(prompter_, [&] {
        // The department's normal bookings: "普通人员" is the filter chosen at start.
        bookings_.applyFilter(BookingFilter::Normal);

        // The department's users; only its staff stay visible.
        Dataset &yhm = data_.yhm;
        yhm.close();
        yhm.setQuery(QStringLiteral("SELECT ") + userColumns() +
                         QStringLiteral(" FROM yhm WHERE ksmpy_1 = ?"),
                     {ward_.deptCode});
        yhm.open();
        yhm.setFilter([](const Dataset::RowView &row) {
            return row.text(QStringLiteral("gzrynb")) == QStringLiteral("y");
        });

        view.setStatusText(statusText());
        view.setClockText(clockText(Clock::current().now()));
        view.setCaption(caption());

        Dataset &czdm = data_.czdm;
        czdm.close();
        czdm.setQuery(QStringLiteral("SELECT * FROM zdm WHERE ksmpy = ? ORDER BY id"), {ward_.deptCode});
        czdm.open();

        ward_.diagnoses = autolisttext(czdm, QStringLiteral("xml"));
        ward_.staffNames = autolisttext(yhm, QStringLiteral("xm"));

        // The message relay: the attempt runs in the background and reports its own failure.
        board.connectRelay();

        // The department's beds, and the free ones counted.
        Dataset &beds = data_.Cd22;
        beds.close();
        beds.setQuery(QStringLiteral("SELECT * FROM cwbh WHERE ksmpy = ?"), {ward_.deptCode});
        beds.open();
        view.setFreeBedCaptions(jscw(beds, ward_.deptCode));

        board.restoreBoardStyle();

        view.setShowHint(true);
        view.setNewMessageSignal(false);
    });
}

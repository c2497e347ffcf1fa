// Booking list rules.
#include "booking/booking_list.h"

#include "common/clock.h"
#include "common/errors.h"
#include "common/ward_context.h"
#include "db/audit_trail.h"
#include "db/data.h"

namespace {
// Applies the booking rules to one shared dataset, data_.tovan: applyFilter loads it, and adding,
// saving and deleting act on its current row. Steps that may store a pending change run through
// storingBooking, which turns a row conflict into a message and false. Trail entries are built
// from the current row before the write that they describe.
const QString smallError = QStringLiteral("小错误");

// Name and id are read from the current row at the time of the call, so the booking concerned must
// still be current.
TrailEntry bookingEntry(const Dataset &bookings, TrailAction action, QList<FieldChange> changes) {
    return {action, QString(), bookings.text(QStringLiteral("byxm")), bookings.text(QStringLiteral("byid")),
            std::move(changes)};
}

QString bookingChangedMessage() {
    return QStringLiteral(
        "预约登记已被其他工作站改动，本次修改没有保存。\r\r这条预约已重新读取，请核对后再操作！");
}
} // namespace

BookingList::BookingList(Tdata1 &data, Prompter &prompter, const WardContext &ward)
    : data_(data), prompter_(prompter), ward_(ward) {}

Dataset &BookingList::bookings() const {
    return data_.tovan;
}

// The filter is remembered for two later uses: reload repeats it, and add takes the kind of a new
// booking from it.
void BookingList::applyFilter(BookingFilter filter) {
    filter_ = filter;
    Dataset &tovan = data_.tovan;
    tovan.close();
    switch (filter) {
    case BookingFilter::All:
        tovan.setQuery(QStringLiteral("SELECT * FROM rydj WHERE ksmpy = ?"), {ward_.deptCode});
        break;
    case BookingFilter::Normal:
    case BookingFilter::Special:
        // One query serves both kinds: sfhmd is bound as true for Special and false for Normal.
        tovan.setQuery(QStringLiteral("SELECT * FROM rydj WHERE ksmpy = ? AND sfhmd = ?"),
                       {ward_.deptCode, filter == BookingFilter::Special});
        break;
    }
    tovan.setOrder(
        {QStringLiteral("sfhmd"), QStringLiteral("yydj"), QStringLiteral("djsj"), QStringLiteral("yysj")});
    tovan.open();
}

void BookingList::reload() {
    applyFilter(filter_);
}

// Under the Special filter the new booking is marked sfhmd, so it fits the list shown; under All
// and Normal it is not. Editing starts only after a successful append, since otherwise a different
// booking may be current.
void BookingList::add() {
    if (appendBooking({{QStringLiteral("byxm"), QStringLiteral("新登记人")},
                       {QStringLiteral("yybynb"), QStringLiteral("地方")},
                       {QStringLiteral("sfhmd"), filter_ == BookingFilter::Special}}))
        data_.tovan.edit();
}

bool BookingList::appendBooking(const QList<std::pair<QString, QVariant>> &values) {
    Dataset &tovan = data_.tovan;
    // Read once, so the booked time is exactly one day after the registration: registered 3 May
    // 10:15, booked 4 May 10:15.
    const QDateTime now = Clock::current().now();
    InsertPermit permit(tovan);
    // Kept apart from the result of storingBooking, which only tells that no conflict occurred;
    // append itself can still return false.
    bool appended = false;
    // A pending change of the current booking is stored first.
    if (!storingBooking(
            tovan, prompter_, [&] { appended = tovan.append(); }, &data_.trail) ||
        !appended)
        return false;
    tovan.setValue(QStringLiteral("djsj"), now);
    tovan.setValue(QStringLiteral("yysj"), now.addDays(1));
    tovan.setValue(QStringLiteral("djryxm"), ward_.userName);
    tovan.setValue(QStringLiteral("yydj"), QStringLiteral("3"));
    tovan.setValue(QStringLiteral("ksmpy"), ward_.deptCode);
    // Set after the defaults, so a caller's value for the same field wins.
    for (const auto &[field, value] : values)
        tovan.setValue(field, value);
    try {
        // The pending changes are collected as an argument, before post runs inside
        // writeWithTrail.
        writeWithTrail(tovan, data_.trail,
                       bookingEntry(tovan, TrailAction::BookingAdded, pendingChanges(tovan)),
                       [&] { tovan.post(); });
    } catch (...) {
        // A booking the server refused is not kept in the list, where a later move would store it.
        tovan.cancel();
        // A failed write of the new booking, a conflict included, reaches the caller as an
        // exception; false is returned only when nothing was appended.
        throw;
    }
    return true;
}

bool BookingList::save() {
    Dataset &tovan = data_.tovan;
    struct Check {
        QString field;
        QString message;
    };
    const Check checks[] = {
        {QStringLiteral("yydj"), QStringLiteral("患者病情等级记录不全\r\r不能保存!")},
        {QStringLiteral("yybynb"), QStringLiteral("患者医疗关系记录不全\r\r不能保存!")},
        {QStringLiteral("byxm"), QStringLiteral("患者姓名记录不全\r\r不能保存!")},
        {QStringLiteral("byxb"), QStringLiteral("患者性别记录不全\r\r不能保存!")},
    };
    // No booking at all has no grade either.
    const bool noBooking = !tovan.isOpen() || tovan.isEmpty();
    // The first failing check ends the save with its own message. Texts are trimmed, so a field of
    // blanks counts as empty. noBooking is tested first, so no field is read when there is no row.
    for (const Check &check : checks) {
        if (noBooking || tovan.text(check.field).trimmed().isEmpty()) {
            prompter_.tell(check.message, smallError, Prompter::Icon::Error);
            return false;
        }
    }
    return storingBooking(
        tovan, prompter_, [&] { tovan.post(); }, &data_.trail);
}

void BookingList::remove() {
    Dataset &tovan = data_.tovan;
    if (!tovan.isOpen() || tovan.isEmpty()) {
        prompter_.tell(QStringLiteral("没有选择，\r\r不能删除！"), smallError, Prompter::Icon::Error);
        return;
    }
    if (tovan.value(QStringLiteral("sfhmd")).toBool()) {
        prompter_.tell(QStringLiteral("特殊人员，\r\r不能删除！"), smallError, Prompter::Icon::Error);
        return;
    }
    const QString question =
        QStringLiteral("删除") + tovan.text(QStringLiteral("byxm")) + QStringLiteral("的预约登记记录吗？");
    if (prompter_.ask(question, QStringLiteral("我的决定"), Prompter::Icon::Question)) {
        // A new booking not yet stored is only dropped: nothing is written.
        if (tovan.state() == Dataset::State::Insert) {
            // This return comes before the trail entry is built, so dropping an unstored booking
            // leaves no trail row.
            tovan.remove();
            return;
        }
        // The booking as stored: a pending edit is dropped by the delete.
        const Dataset::Checkpoint shown = tovan.checkpoint();
        // The cancel is temporary: it takes the edit away so that the entry records the stored
        // values, for example the old name when a new one was typed but not saved. rollbackTo then
        // goes back to the checkpoint taken before it.
        tovan.cancel();
        const TrailEntry entry = bookingEntry(tovan, TrailAction::BookingDeleted, removedRow(tovan));
        tovan.rollbackTo(shown);
        // No trail is passed, because the step writes its own entry; with one, a pending edit
        // would also be recorded as a saved change.
        storingBooking(tovan, prompter_,
                       [&] { writeWithTrail(tovan, data_.trail, entry, [&] { tovan.remove(); }); });
    }
}

bool storingBooking(Dataset &bookings, Prompter &prompter, const std::function<void()> &step,
                    const AuditTrail *trail) {
    try {
        // A value typed again is no change: the post writes nothing, so no row goes into the trail.
        const QList<FieldChange> changes =
            trail && bookings.isModified() ? pendingChanges(bookings) : QList<FieldChange>();
        // Without a trail, or with no real change, the step still runs, only without a trail row.
        if (!changes.isEmpty()) {
            const bool adding = bookings.state() == Dataset::State::Insert;
            writeWithTrail(bookings, *trail,
                           bookingEntry(bookings,
                                        adding ? TrailAction::BookingAdded : TrailAction::BookingSaved,
                                        changes),
                           step);
        } else {
            step();
        }
        return true;
    } catch (const RowConflictError &) {
        // The row is read again before the message appears, because the message says that this has
        // been done. Only row conflicts are caught here.
        bookings.rereadCurrentRow();
        prompter.tell(bookingChangedMessage(), smallError, Prompter::Icon::Error);
        return false;
    }
}

QString BookingList::gradeText(const QString &grade) {
    if (grade == QStringLiteral("1"))
        return QStringLiteral("特急");
    if (grade == QStringLiteral("2"))
        return QStringLiteral("急");
    if (grade == QStringLiteral("3"))
        return QStringLiteral("普通");
    // An unknown grade is shown as it is stored, so it stays visible in the grid.
    return grade;
}

// Reverses gradeText for the three known texts, ignoring blanks around them. Other texts are not
// passed through: "4" gives an empty grade here, while gradeText returns "4".
QString BookingList::gradeOf(const QString &text) {
    const QString t = text.trimmed();
    if (t == QStringLiteral("特急"))
        return QStringLiteral("1");
    if (t == QStringLiteral("急"))
        return QStringLiteral("2");
    if (t == QStringLiteral("普通"))
        return QStringLiteral("3");
    return {};
}

QColor BookingList::gradeColour(const QString &grade) {
    if (grade == QStringLiteral("1"))
        return QColor(0xFF, 0x00, 0x00);
    if (grade == QStringLiteral("2"))
        return QColor(0xFF, 0x00, 0xFF);
    return QColor(0x00, 0x00, 0x00);
}

QColor BookingList::rowColour(bool specialPerson, const QString &category) {
    // The category is tested first, so a special person of this category gets green and not
    // yellow.
    if (category == QStringLiteral("部队"))
        return QColor(0x00, 0xFF, 0x00);
    if (specialPerson)
        return QColor(0xFF, 0xFF, 0x00);
    return {};
}

QString autolisttext(Dataset &dataset, const QString &field) {
    if (!dataset.isOpen())
        dataset.open();
    // Starts at the first row whatever row was current, so the caller's position is lost.
    dataset.first();
    QString result;
    if (dataset.isEmpty())
        return result;
    for (; !dataset.eof(); dataset.next()) {
        const QString text = dataset.text(field);
        // Rows with "A", an empty text and "B" give "A\rB\r": the empty one adds no line, and the
        // last text keeps its carriage return.
        if (!text.isEmpty())
            result += text + QLatin1Char('\r');
    }
    return result;
}

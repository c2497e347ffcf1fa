// The booking list's rules: the three filters, add, save with its checks, delete with its refusals,
// the grade texts and the row colours. The booking grid and tab forward their actions here.
#pragma once

#include "common/prompter.h"

#include <QColor>
#include <QString>
#include <QVariant>
#include <functional>
#include <utility>

class AuditTrail;
class Dataset;
class Tdata1;
struct WardContext;

enum class BookingFilter { All, Normal, Special };

class BookingList {
public:
    // Bookings are the department's of ward; new ones carry its department and user.
    BookingList(Tdata1 &data, Prompter &prompter, const WardContext &ward);

    // RadioButton1Click, RadioButton2Click, RadioButton3Click: re-reads the department's bookings of
    // that kind, ordered by kind, grade, registration and booked day; the first becomes current.
    void applyFilter(BookingFilter filter);
    BookingFilter filter() const { return filter_; }
    // The same filter again (refresh, after an admission); unstored changes are dropped.
    void reload();

    // BitBtn8Click: a new booking, stored at once and left in editing for the user to fill in.
    void add();
    // A new booking of the department, registered now by the user, booked for the same time tomorrow,
    // grade "3", with further field values; stored at once and left current. It stays in the list shown
    // whatever the filter until the next load. False (nothing appended) when the pending change of the
    // current booking, stored first, was refused.
    bool appendBooking(const QList<std::pair<QString, QVariant>> &values);
    // BitBtn10Click: the four checks in order, then the current booking is stored. False when a
    // check refused (on an empty list the first one does) or another workstation changed the booking.
    bool save();
    // BitBtn9Click: the refusals (on the kind the booking shows now, stored or not), the question, then
    // the booking is deleted.
    void remove();

    Dataset &bookings() const;

    // Grades: "1" 特急, "2" 急, "3" 普通.
    static QString gradeText(const QString &grade);
    static QString gradeOf(const QString &text); // the stored grade of a shown text, empty when none
    static QColor gradeColour(const QString &grade);
    // Row background: military (lime) wins over special person (yellow); invalid for neither.
    static QColor rowColour(bool specialPerson, const QString &category);

private:
    Tdata1 &data_;
    Prompter &prompter_;
    const WardContext &ward_;
    BookingFilter filter_ = BookingFilter::Normal;
};

// Runs step, which may store or delete the current booking of bookings (a move, a save, an add). When
// another workstation changed or deleted that booking meanwhile, the nurse is told, the unsaved edit is
// dropped and the booking read again, so the list shows what is stored and the next step works; false
// then. Other errors go on to the caller. With a trail, a pending change of the current booking, which
// step stores (every step given here posts a pending change), is stored with its trail row as one unit.
bool storingBooking(Dataset &bookings, Prompter &prompter, const std::function<void()> &step,
                    const AuditTrail *trail = nullptr);

// One field's non-empty texts over a dataset, each followed by a carriage return. Opens the dataset
// when it is closed and leaves it after its last row.
QString autolisttext(Dataset &dataset, const QString &field);

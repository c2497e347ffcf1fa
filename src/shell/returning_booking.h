// "添加既往" on the booking tab: a booking made from the personal record of a returning patient whom
// the nurse picks in the returning-patient search.
#pragma once

#include <QString>

class BookingList;
class ReturningSearchRunner;
class Tdata1;
struct WardContext;

class ReturningBooking {
public:
    // The search runs over ward's department; the booking goes into bookings.
    ReturningBooking(Tdata1 &data, const WardContext &ward, BookingList &bookings,
                     ReturningSearchRunner &search);

    // TmainForm.Button1Click: the department's records go to the search; a picked record becomes a
    // normal-person booking of grade "3", the current booking of the list. Giving up books nothing.
    void Button1Click();

    static QString searchCaption() { return QStringLiteral("既往患者预约登记"); }

private:
    Tdata1 &data_;
    const WardContext &ward_;
    BookingList &bookings_;
    ReturningSearchRunner &search_;
};

// Booking a returning patient.
#include "shell/returning_booking.h"

#include "booking/booking_list.h"
#include "common/ward_context.h"
#include "db/data.h"
#include "patients/returning_search.h"

ReturningBooking::ReturningBooking(Tdata1 &data, const WardContext &ward, BookingList &bookings,
                                   ReturningSearchRunner &search)
    : data_(data), ward_(ward), bookings_(bookings), search_(search) {}

void ReturningBooking::Button1Click() {
    Dataset &grzl = data_.grzl;
    grzl.close();
    grzl.clearFilter();
    grzl.setQuery(
        QStringLiteral("SELECT byid, id, byxm, bynl, byxb, zd3, zd1, xrnb FROM grzl WHERE zwid2 = ?"),
        {ward_.deptCode});
    grzl.open();
    data_.detachPhotoPreview();
    search_.runReturningSearch(QStringLiteral("jw"), searchCaption());
    // After a pick grzl holds the picked record with all its fields, the photo among them; closed when
    // the nurse gave up, empty when the record was deleted meanwhile.
    if (!grzl.isOpen() || grzl.isEmpty())
        return;
    const QString category = grzl.text(QStringLiteral("xrnb"));
    bookings_.appendBooking({
        {QStringLiteral("byxm"), grzl.value(QStringLiteral("byxm"))},
        {QStringLiteral("byxb"), grzl.value(QStringLiteral("byxb"))},
        {QStringLiteral("yybynb"), category.isEmpty() ? QStringLiteral("地方") : category},
        {QStringLiteral("byl"), grzl.value(QStringLiteral("bynl"))},
        {QStringLiteral("byzd1"), grzl.value(QStringLiteral("zd1"))},
        {QStringLiteral("byid"), grzl.value(QStringLiteral("byid"))},
        {QStringLiteral("gzz_2"), grzl.value(QStringLiteral("gzz_2"))},
        {QStringLiteral("sfhmd"), false},
    });
}

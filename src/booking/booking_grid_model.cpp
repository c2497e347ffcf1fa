// Booking grid model.
#include "booking/booking_grid_model.h"

#include "booking/booking_list.h"

#include <QBrush>
#include <QDateTime>

// Shows the bookings through DatasetModel and overrides only the cells that need their own text,
// colour or editing. The column list must stay in the order of the Column enum, because the
// overrides compare column numbers with it. Grade texts and all colours come from the static
// functions of BookingList.
BookingGridModel::BookingGridModel(Dataset &bookings, QObject *parent)
    : DatasetModel(bookings,
                   {{QStringLiteral("yydj"), QStringLiteral("等级"), false},
                    {QStringLiteral("yysj"), QStringLiteral("预约"), true},
                    {QStringLiteral("byxm"), QStringLiteral("姓名"), false},
                    {QStringLiteral("byxb"), QStringLiteral("性别"), false},
                    {QStringLiteral("djsj"), QStringLiteral("登记"), false}},
                   parent) {}

QVariant BookingGridModel::displayValue(int row, int column) const {
    switch (column) {
    case Grade:
        return BookingList::gradeText(fieldValue(row, QStringLiteral("yydj")).toString());
    case BookedDay:
    case Registered: {
        const QVariant day = fieldValue(row, columns()[column].field);
        // A booking for 5 March shows as 03/05; a null day shows as an empty cell.
        return isNullValue(day) ? QString() : day.toDateTime().toString(QStringLiteral("MM/dd"));
    }
    default:
        return DatasetModel::displayValue(row, column);
    }
}

QVariant BookingGridModel::cellBackground(int row, int) const {
    // The column is ignored, so a whole row has one colour. An invalid colour becomes an empty
    // variant, which sets no background.
    const QColor colour = BookingList::rowColour(fieldValue(row, QStringLiteral("sfhmd")).toBool(),
                                                 fieldValue(row, QStringLiteral("yybynb")).toString());
    return colour.isValid() ? QVariant(QBrush(colour)) : QVariant();
}

QVariant BookingGridModel::cellForeground(int row, int column) const {
    if (column != Grade)
        return {};
    // The colour is chosen from the stored grade, not from the text that displayValue makes of it.
    return QBrush(BookingList::gradeColour(fieldValue(row, QStringLiteral("yydj")).toString()));
}

bool BookingGridModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    // The booked day is picked as a day; the time of day it was booked for stays.
    if (index.column() == BookedDay && role == Qt::EditRole && value.typeId() == QMetaType::QDate) {
        // With 3 May 14:30 stored and 5 May picked, 5 May 14:30 is passed on; without a valid old
        // time it is midnight.
        const QDateTime old = fieldValue(index.row(), QStringLiteral("yysj")).toDateTime();
        const QTime time = old.isValid() ? old.time() : QTime(0, 0);
        return DatasetModel::setData(index, QDateTime(value.toDate(), time), role);
    }
    return DatasetModel::setData(index, value, role);
}

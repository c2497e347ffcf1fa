// The booking grid's model: grade, booked day, name, sex and registration day of each booking, with
// the grade texts and colours, the row colours and the "mm/dd" day format.
#pragma once

#include "db/dataset_model.h"

class BookingGridModel : public DatasetModel {
    Q_OBJECT

public:
    enum Column { Grade, BookedDay, Name, Sex, Registered };

    explicit BookingGridModel(Dataset &bookings, QObject *parent = nullptr);

    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

protected:
    QVariant displayValue(int row, int column) const override;
    QVariant cellBackground(int row, int column) const override;
    QVariant cellForeground(int row, int column) const override;
};

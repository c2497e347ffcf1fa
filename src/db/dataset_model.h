// A table model over a Dataset: one column per listed field, rows in the dataset's visible order.
// Grids show datasets through it; subclasses add display texts, colours and editing per column.
#pragma once

#include "db/dataset.h"

#include <QAbstractTableModel>
#include <QStringList>

class DatasetModel : public QAbstractTableModel {
    Q_OBJECT

public:
    struct ColumnSpec {
        QString field;
        QString title;
        bool editable = false;
    };

    DatasetModel(Dataset &dataset, QVector<ColumnSpec> columns, QObject *parent = nullptr);

    Dataset &dataset() const { return dataset_; }
    const QVector<ColumnSpec> &columns() const { return columns_; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

protected:
    // The value of a field in a visible row (the edit buffer for the current row while editing).
    QVariant fieldValue(int row, const QString &field) const { return dataset_.valueAt(row, field); }
    // The text shown for a value; the default is the program-wide text of the value.
    virtual QVariant displayValue(int row, int column) const;
    virtual QVariant cellBackground(int row, int column) const;
    virtual QVariant cellForeground(int row, int column) const;

private:
    Dataset &dataset_;
    QVector<ColumnSpec> columns_;
    bool open_ = false;
};

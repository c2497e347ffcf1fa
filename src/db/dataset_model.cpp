// Table model over a dataset.
#include "db/dataset_model.h"

#include "common/date_formats.h"

// Presents a dataset's rows to Qt views, with one column per entry of columns_, and writes edits
// back through the dataset's current row. The dataset announces resets, inserts and removals in
// before/after pairs of signals, which become the model's matching begin and end calls, so the row
// count must change between the two. open_ is a copy of the dataset's open state, taken at
// construction and renewed at each reset. data() passes display and colour requests to virtual
// methods for subclasses to override, while the edit role gets the field's value unformatted.
DatasetModel::DatasetModel(Dataset &dataset, QVector<ColumnSpec> columns, QObject *parent)
    : QAbstractTableModel(parent), dataset_(dataset), columns_(std::move(columns)) {
    open_ = dataset_.isOpen();
    connect(&dataset_, &Dataset::aboutToReset, this, [this] { beginResetModel(); });
    connect(&dataset_, &Dataset::rowsReset, this, [this] {
        // Renewed before endResetModel(), because views ask for rowCount() as soon as the reset
        // ends, and that reads open_.
        open_ = dataset_.isOpen();
        endResetModel();
    });
    connect(&dataset_, &Dataset::rowChanged, this, [this](int row) {
        // Row numbers outside the visible rows are dropped, since index() would return an invalid
        // index for them.
        if (row >= 0 && row < rowCount())
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
    connect(&dataset_, &Dataset::aboutToInsertRow, this, [this](int row) { beginInsertRows({}, row, row); });
    connect(&dataset_, &Dataset::rowInserted, this, [this] { endInsertRows(); });
    connect(&dataset_, &Dataset::aboutToRemoveRow, this, [this](int row) { beginRemoveRows({}, row, row); });
    connect(&dataset_, &Dataset::rowRemoved, this, [this] { endRemoveRows(); });
}

int DatasetModel::rowCount(const QModelIndex &parent) const {
    // A flat table has no child rows, so a valid parent gives 0. A closed dataset also gives 0,
    // without being asked for its count.
    return parent.isValid() || !open_ ? 0 : dataset_.recordCount();
}

int DatasetModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant DatasetModel::displayValue(int row, int column) const {
    const QVariant value = fieldValue(row, columns_[column].field);
    if (isNullValue(value))
        return QString();
    switch (value.typeId()) {
    case QMetaType::QDate:
        return dateformats::formatDate(value.toDate());
    case QMetaType::QDateTime:
        return dateformats::formatDateTime(value.toDateTime());
    default:
        return value.toString();
    }
}

QVariant DatasetModel::cellBackground(int, int) const {
    // An invalid QVariant leaves the view's own colour in place.
    return {};
}

QVariant DatasetModel::cellForeground(int, int) const {
    return {};
}

QVariant DatasetModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return displayValue(index.row(), index.column());
    case Qt::EditRole:
        return fieldValue(index.row(), columns_[index.column()].field);
    case Qt::BackgroundRole:
        return cellBackground(index.row(), index.column());
    case Qt::ForegroundRole:
        return cellForeground(index.row(), index.column());
    default:
        return {};
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < columns_.size() ? QVariant(columns_[section].title) : QVariant();
    // Sections count from 0, so the first row is labelled 1.
    return section + 1; // row numbers, for grids that show them
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex &index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (columns_[index.column()].editable)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool DatasetModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (!index.isValid() || role != Qt::EditRole || !columns_[index.column()].editable)
        return false;
    // setValue() takes no row and writes to the current one, so the dataset has to stand on the
    // edited row first.
    if (dataset_.currentIndex() != index.row())
        dataset_.moveTo(index.row());
    dataset_.setValue(columns_[index.column()].field, value);
    return true;
}

// Bed view model.
#include "beds/bed_view_model.h"

#include "beds/bed_icons.h"
#include "db/dataset.h"

#include <QCoreApplication>
#include <QMimeData>

namespace {

// The caption's CR breaks the line in the view.
QString shownCaption(const BedItem &item) {
    QString shown = item.caption;
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

} // namespace

const QString BedViewModel::mimeType = QStringLiteral("application/x-tovan-bed");

BedViewModel::BedViewModel(QObject *parent) : QAbstractListModel(parent) {}

void BedViewModel::rebuild(const Dataset &beds) {
    beginResetModel();
    items_.clear();
    if (beds.isOpen()) {
        items_.reserve(beds.recordCount());
        for (int row = 0; row < beds.recordCount(); ++row)
            items_.append(bedItemAt(beds, row));
    }
    endResetModel();
}

void BedViewModel::setItem(int row, const BedItem &item) {
    if (row < 0 || row >= items_.size())
        return;
    items_[row] = item;
    emit dataChanged(index(row), index(row));
}

int BedViewModel::rowOfBed(const QString &name) const {
    for (int row = 0; row < items_.size(); ++row)
        if (items_[row].bedName() == name)
            return row;
    return -1;
}

int BedViewModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(items_.size());
}

QVariant BedViewModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= items_.size())
        return {};
    const BedItem &item = items_[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return shownCaption(item);
    case Qt::DecorationRole:
        return bedIcon(item.image);
    case Qt::ToolTipRole:
        // The caption as shown, then what the icon says in words.
        return item.words.isEmpty() ? shownCaption(item)
                                    : shownCaption(item) + QLatin1Char('\n') + item.words;
    case CaptionRole:
        return item.caption;
    case BedNameRole:
        return item.texts[0];
    case PatientRole:
        return item.texts[1];
    case OrderNumberRole:
        return item.texts[2];
    case RoomKindRole:
        return item.texts[3];
    case ImageRole:
        return item.image;
    default:
        return {};
    }
}

Qt::ItemFlags BedViewModel::flags(const QModelIndex &index) const {
    if (!index.isValid())
        return Qt::NoItemFlags; // empty space takes no drop
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

QStringList BedViewModel::mimeTypes() const {
    return {mimeType};
}

QByteArray BedViewModel::dragOrigin() const {
    // The process and the model: the drag source the window system reports is not always at hand (a
    // drop the platform delivers without one), and the type alone would also take another program's beds.
    return QByteArray::number(QCoreApplication::applicationPid()) + ':' +
           QByteArray::number(reinterpret_cast<quintptr>(this), 16);
}

QMimeData *BedViewModel::mimeData(const QModelIndexList &indexes) const {
    if (indexes.isEmpty() || !indexes.first().isValid())
        return nullptr;
    auto *data = new QMimeData;
    data->setData(mimeType, dragOrigin() + ':' + QByteArray::number(indexes.first().row()));
    return data;
}

int BedViewModel::sourceRowOf(const QMimeData *data) const {
    if (!data || !data->hasFormat(mimeType))
        return -1;
    const QByteArray text = data->data(mimeType);
    const qsizetype split = text.lastIndexOf(':');
    if (split < 0 || text.left(split) != dragOrigin())
        return -1;
    bool ok = false;
    const int row = text.mid(split + 1).toInt(&ok);
    return ok && row >= 0 && row < items_.size() ? row : -1;
}

bool BedViewModel::canDropMimeData(const QMimeData *data, Qt::DropAction, int, int,
                                   const QModelIndex &parent) const {
    // Only a bed of this view, dropped onto another bed of it.
    const int source = sourceRowOf(data);
    return source >= 0 && parent.isValid() && parent.row() != source;
}

bool BedViewModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                                const QModelIndex &parent) {
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    if (moveHandler_)
        moveHandler_(sourceRowOf(data), parent.row());
    // The items were updated by the move itself; the view must not remove the dragged one.
    return false;
}

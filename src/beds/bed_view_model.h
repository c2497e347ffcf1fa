// The bed view's items: one BedItem per listed bed, in bed order, with its icon. The model owns drag
// and drop: a bed dragged onto another asks for a move (the view and the tests drop through it). A drag
// names the model that made it, so only the view's own drags drop, whatever window system carries them.
#pragma once

#include "beds/bed_rules.h"

#include <QAbstractListModel>
#include <QVector>
#include <functional>

class Dataset;

class BedViewModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        CaptionRole = Qt::UserRole + 1,
        BedNameRole,
        PatientRole,
        OrderNumberRole,
        RoomKindRole,
        ImageRole
    };
    static const QString mimeType;

    explicit BedViewModel(QObject *parent = nullptr);

    // Removes all items and adds one per record of beds, from its first record, in one reset.
    void rebuild(const Dataset &beds);
    const QVector<BedItem> &items() const { return items_; }
    const BedItem &item(int row) const { return items_[row]; }
    void setItem(int row, const BedItem &item);
    int rowOfBed(const QString &name) const;

    // Called on a drop of the bed at sourceRow onto the bed at targetRow.
    void setMoveHandler(std::function<void(int sourceRow, int targetRow)> handler) {
        moveHandler_ = std::move(handler);
    }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }

    // Whether data is a drag of this model's beds, made in this program run.
    bool isOwnDrag(const QMimeData *data) const { return sourceRowOf(data) >= 0; }

private:
    QByteArray dragOrigin() const;
    // The dragged row of one of this model's drags, -1 for any other data.
    int sourceRowOf(const QMimeData *data) const;

    QVector<BedItem> items_;
    std::function<void(int, int)> moveHandler_;
};

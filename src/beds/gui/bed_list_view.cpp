// Bed view widget.
#include "beds/gui/bed_list_view.h"

#include "beds/bed_view_model.h"
#include "common/gui/fonts.h"

#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>

BedListView::BedListView(QWidget *parent) : QListView(parent) {
    setObjectName(QStringLiteral("ListView1"));
    setViewMode(QListView::IconMode);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setUniformItemSizes(true);
    setIconSize(QSize(48, 48));
    setGridSize(QSize(112, 100));
    setSpacing(4);
    setWordWrap(true);
    setFont(uiFont(QStringLiteral("Tahoma"), 14));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragDropMode(QAbstractItemView::DragDrop);
    // The window system delivers a drag to the viewport; a static icon view leaves it refusing drops
    // (setMovement), and the view's own acceptance alone would cancel every drag.
    viewport()->setAcceptDrops(true);
    setDefaultDropAction(Qt::MoveAction);
    setDragDropOverwriteMode(true);
    setDropIndicatorShown(true);
}

void BedListView::mousePressEvent(QMouseEvent *event) {
    // A press on a view whose window is not active activates it with the mouse.
    if (activate_ && !isActiveWindow())
        activate_();
    const bool onBed = indexAt(event->position().toPoint()).isValid();
    setDragEnabled(event->button() == Qt::LeftButton && onBed && (!armed_ || armed_()));
    QListView::mousePressEvent(event);
}

void BedListView::focusInEvent(QFocusEvent *event) {
    // The mouse gave the view the focus: a mouse activation, which arms the drags again.
    if (activate_ && event->reason() == Qt::MouseFocusReason)
        activate_();
    QListView::focusInEvent(event);
}

void BedListView::mouseDoubleClickEvent(QMouseEvent *event) {
    QListView::mouseDoubleClickEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid())
        emit bedDoubleClicked(index.row());
}

bool BedListView::canDropAt(const QMimeData *drag, const QPoint &pos) const {
    const QModelIndex target = indexAt(pos);
    return model() && target.isValid() && model()->canDropMimeData(drag, Qt::MoveAction, -1, -1, target);
}

bool BedListView::dropAt(const QMimeData *drag, const QPoint &pos) {
    if (!canDropAt(drag, pos))
        return false;
    model()->dropMimeData(drag, Qt::MoveAction, -1, -1, indexAt(pos));
    return true;
}

void BedListView::dragEnterEvent(QDragEnterEvent *event) {
    // Only beds dragged inside this view; the pointer shows where a drop is possible.
    const auto *beds = qobject_cast<const BedViewModel *>(model());
    if (beds && beds->isOwnDrag(event->mimeData())) {
        dragOver_ = true;
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void BedListView::dragMoveEvent(QDragMoveEvent *event) {
    if (canDropAt(event->mimeData(), event->position().toPoint()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void BedListView::dropEvent(QDropEvent *event) {
    if (dropAt(event->mimeData(), event->position().toPoint()))
        event->acceptProposedAction();
    else
        event->ignore();
    dragOverEnded();
}

void BedListView::dragLeaveEvent(QDragLeaveEvent *event) {
    QListView::dragLeaveEvent(event);
    dragOverEnded();
}

void BedListView::dragOverEnded() {
    if (!dragOver_)
        return;
    dragOver_ = false;
    if (!dragStarted_)
        emit dragEnded();
}

void BedListView::startDrag(Qt::DropActions supportedActions) {
    dragStarted_ = true;
    QListView::startDrag(supportedActions);
    dragStarted_ = false;
    dragOver_ = false;
    emit dragEnded();
}

// Bed view widget.
#include "beds/gui/bed_list_view.h"

#include "common/gui/fonts.h"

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

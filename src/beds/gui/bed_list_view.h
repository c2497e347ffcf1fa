// ListView1, the bed view: large bed icons with two-line captions, arranged automatically, read only.
// A left press on a bed starts a drag while drags are armed; dropping on another bed moves patients.
// The view tells when a drag of its beds is under way and when it has ended.
#pragma once

#include <QListView>
#include <functional>

class BedListView : public QListView {
    Q_OBJECT

public:
    explicit BedListView(QWidget *parent = nullptr);

    // Whether a left press may start a drag (bedDragArmed), and what a mouse activation does.
    void setDragArmedQuery(std::function<bool()> armed) { armed_ = std::move(armed); }
    void setMouseActivateHandler(std::function<void()> handler) { activate_ = std::move(handler); }

    // Whether a drag of this view's data may drop at pos (an item under it, not the dragged one), and
    // the drop itself; the drag and drop events use them for drags that come from this view.
    bool canDropAt(const QMimeData *drag, const QPoint &pos) const;
    bool dropAt(const QMimeData *drag, const QPoint &pos);

    // A drag of one of its beds is under way: started here, or over the view, until it is dropped or
    // given up.
    bool dragUnderWay() const { return dragStarted_ || dragOver_; }

signals:
    void bedDoubleClicked(int row);
    // The drag that was under way has ended (dropped, given up or left the view).
    void dragEnded();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    void dragOverEnded();

    std::function<bool()> armed_;
    std::function<void()> activate_;
    bool dragStarted_ = false; // this view's drag runs (QDrag::exec)
    bool dragOver_ = false;    // a drag of its beds entered the view and has not left or dropped
};

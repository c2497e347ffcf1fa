// Footer row under a table view.
#include "common/gui/column_footer.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>

// Paints a row of cells whose positions and widths are read from the table's header at each paint,
// so no column geometry is stored here. Section resizes, sideways scrolling and new texts only
// schedule a repaint. The table is held by plain pointer and must exist whenever the footer
// paints.
ColumnFooter::ColumnFooter(QTableView *table, QColor background, QWidget *parent)
    : QWidget(parent), table_(table), background_(background) {
    connect(table_->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { update(); });
    connect(table_->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { update(); });
}

void ColumnFooter::setTexts(const QStringList &texts) {
    texts_ = texts;
    update();
}

QSize ColumnFooter::sizeHint() const {
    return {100, fontMetrics().height() + 8};
}

void ColumnFooter::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), background_);
    const QHeaderView *header = table_->horizontalHeader();
    // The footer lies beside the table, not inside it: both positions are taken in window coordinates.
    const int offset =
        table_->viewport()->mapTo(window(), QPoint(0, 0)).x() - mapTo(window(), QPoint(0, 0)).x();
    const QColor lines(0x80, 0x80, 0x80);
    for (int column = 0; column < header->count(); ++column) {
        // The header's position already has the scroll taken off: offset 1, a section at 200 and a
        // scroll of 250 put the cell at x = -49.
        const QRect cell(offset + header->sectionViewportPosition(column), 0, header->sectionSize(column),
                         height());
        p.setPen(lines);
        p.drawLine(cell.topRight(), cell.bottomRight());
        // Columns beyond the list keep their separator but get no text.
        if (column < texts_.size()) {
            p.setPen(Qt::black);
            p.drawText(cell.adjusted(3, 0, -3, 0), Qt::AlignCenter, texts_[column]);
        }
    }
    p.setPen(lines);
    p.drawLine(rect().topLeft(), rect().topRight());
}

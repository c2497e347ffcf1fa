// Laying out and drawing the statistics printout: columns fitted to the page width, rows as high as
// their text needs, page breaks worked out first so every footer knows the number of pages.
#include "statistics/statistics_printout.h"

#include "common/fonts.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QStringList>
#include <algorithm>

namespace {

// The grid's design widths (姓名, 收治人数, 经治人数, 合计), scaled to the page width.
const int designWidths[] = {168, 80, 80, 80};
const QColor footerColour(0x00, 0xFF, 0xFF);

// A size given in screen pixels (96 per inch), as the window's fonts are, in points for any device.
QFont printFont(const QString &windowsFamily, int screenPixels) {
    QFont font = substituteFont(windowsFamily);
    font.setPointSizeF(screenPixels * 72.0 / 96.0);
    return font;
}

constexpr int cellFlags = Qt::AlignCenter | Qt::TextWordWrap | Qt::TextWrapAnywhere;

struct Page {
    int firstRow = 0; // index into the body rows
    int rowCount = 0;
    bool withSums = false; // the last page ends with the footer row
};

class Layout {
public:
    Layout(QPainter &painter, const WorkStatisticsPrintout &printout) : painter_(painter) {
        const QPaintDevice &device = *painter.device();
        mm_ = device.logicalDpiY() / 25.4;
        width_ = device.width();
        height_ = device.height();
        headerFont_ = printFont(QStringLiteral("黑体"), 16);
        footerFont_ = printFont(QStringLiteral("黑体"), 14);
        gridFont_ = printFont(QStringLiteral("宋体"), 14);

        int designTotal = 0;
        for (int w : designWidths)
            designTotal += w;
        int used = 0;
        for (int column = 0; column < 4; ++column) {
            const int w = column == 3 ? width_ - used : designWidths[column] * width_ / designTotal;
            columns_.append({used, w});
            used += w;
        }

        titles_ = {QStringLiteral("姓名"), QStringLiteral("收治人数"), QStringLiteral("经治人数"),
                   QStringLiteral("合计")};
        for (const WorkStatisticsRow &row : printout.statistics.rows)
            rows_.append({row.xm, QString::number(row.sz), QString::number(row.jg), QString::number(row.hj)});
        sums_ = {QStringLiteral("合计"), QString::number(printout.statistics.szTotal),
                 QString::number(printout.statistics.jgTotal), QStringLiteral("人")};

        painter_.setFont(headerFont_);
        headerHeight_ = painter_.fontMetrics().height();
        painter_.setFont(footerFont_);
        footerHeight_ = painter_.fontMetrics().height();
        bodyTop_ = headerHeight_ + millimetres(5);
        bodyBottom_ = height_ - footerHeight_ - millimetres(3);
        paginate();
    }

    int millimetres(double value) const { return static_cast<int>(value * mm_ + 0.5); }
    const QVector<Page> &pages() const { return pages_; }

    void drawPage(int index, const QString &title, const QString &unitName) {
        const Page &page = pages_[index];
        painter_.setPen(Qt::black);
        painter_.setFont(headerFont_);
        painter_.drawText(QRect(0, 0, width_, headerHeight_), Qt::AlignCenter, title);

        int y = bodyTop_;
        painter_.setFont(gridFont_);
        y += drawRow(y, titles_, false);
        for (int row = page.firstRow; row < page.firstRow + page.rowCount; ++row)
            y += drawRow(y, rows_[row], false);
        if (page.withSums)
            drawRow(y, sums_, true);

        const int footerTop = height_ - footerHeight_;
        painter_.setPen(QPen(Qt::black, std::max(1, millimetres(0.3))));
        painter_.drawLine(0, footerTop - millimetres(1), width_, footerTop - millimetres(1));
        painter_.setPen(Qt::black);
        painter_.setFont(footerFont_);
        const QRect footer(0, footerTop, width_, footerHeight_);
        painter_.drawText(footer, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Nerrow"));
        painter_.drawText(footer, Qt::AlignCenter, unitName);
        painter_.drawText(footer, Qt::AlignRight | Qt::AlignVCenter,
                          QStringLiteral("第%1/%2页").arg(index + 1).arg(pages_.size()));
    }

private:
    // Height of a grid row: the tallest of its cells' wrapped text, with padding.
    int rowHeight(const QStringList &cells) {
        painter_.setFont(gridFont_);
        const QFontMetrics metrics = painter_.fontMetrics();
        int tallest = metrics.height();
        for (int column = 0; column < 4; ++column) {
            const QRect room(0, 0, columns_[column].second - 2 * padding(), 1000000);
            tallest = std::max(tallest, metrics.boundingRect(room, cellFlags, cells[column]).height());
        }
        return tallest + 2 * padding();
    }
    int padding() const { return millimetres(1.2); }

    int drawRow(int y, const QStringList &cells, bool sums) {
        const int height = rowHeight(cells);
        painter_.setFont(gridFont_);
        for (int column = 0; column < 4; ++column) {
            const QRect cell(columns_[column].first, y, columns_[column].second, height);
            if (sums)
                painter_.fillRect(cell, footerColour);
            painter_.setPen(QPen(Qt::black, std::max(1, millimetres(0.2))));
            painter_.drawRect(cell);
            painter_.drawText(cell.adjusted(padding(), padding(), -padding(), -padding()), cellFlags,
                              cells[column]);
        }
        return height;
    }

    // Rows go on a page while they fit under its title row; the sums row follows the last row, on a new
    // page when it does not fit. A row taller than a whole page still gets a page of its own.
    void paginate() {
        const int titleHeight = rowHeight(titles_);
        const int room = bodyBottom_ - bodyTop_ - titleHeight;
        Page page;
        int used = 0;
        for (int row = 0; row < rows_.size(); ++row) {
            const int height = rowHeight(rows_[row]);
            if (page.rowCount > 0 && used + height > room) {
                pages_.append(page);
                page = Page{row, 0, false};
                used = 0;
            }
            ++page.rowCount;
            used += height;
        }
        if (page.rowCount > 0 && used + rowHeight(sums_) > room) {
            pages_.append(page);
            page = Page{static_cast<int>(rows_.size()), 0, false};
        }
        page.withSums = true;
        pages_.append(page);
    }

    QPainter &painter_;
    double mm_ = 1;
    int width_ = 0;
    int height_ = 0;
    QFont headerFont_, footerFont_, gridFont_;
    QVector<QPair<int, int>> columns_; // left and width
    QStringList titles_, sums_;
    QVector<QStringList> rows_;
    int headerHeight_ = 0;
    int footerHeight_ = 0;
    int bodyTop_ = 0;
    int bodyBottom_ = 0;
    QVector<Page> pages_;
};

} // namespace

void setWorkStatisticsPage(QPagedPaintDevice &device) {
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(15, 12, 15, 12), QPageLayout::Millimeter));
}

int printWorkStatistics(QPagedPaintDevice &device, const WorkStatisticsPrintout &printout) {
    QPainter painter(&device);
    Layout layout(painter, printout);
    for (int page = 0; page < layout.pages().size(); ++page) {
        if (page > 0)
            device.newPage();
        layout.drawPage(page, printout.title, printout.unitName);
    }
    painter.end();
    return static_cast<int>(layout.pages().size());
}

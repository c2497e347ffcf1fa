// Program icon: a white hospital bed with a red cross on a blue tile.
#include "common/gui/program_icon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

QPixmap programPixmap(int size, qreal devicePixelRatio) {
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 64.0, size / 64.0);  // drawn on a 64 x 64 grid

    QLinearGradient tile(0, 0, 0, 64);
    tile.setColorAt(0, QColor(0x2B, 0x8C, 0xD6));
    tile.setColorAt(1, QColor(0x16, 0x5A, 0x9E));
    p.setPen(Qt::NoPen);
    p.setBrush(tile);
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);

    // Bed: head board, mattress, pillow, legs.
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(10, 26, 5, 26), 2, 2);
    p.drawRoundedRect(QRectF(10, 40, 44, 7), 2, 2);
    p.drawRoundedRect(QRectF(49, 36, 5, 16), 2, 2);
    p.drawRoundedRect(QRectF(17, 34, 10, 6), 3, 3);
    p.setBrush(QColor(0xD6, 0xEB, 0xFA));
    p.drawRoundedRect(QRectF(28, 33, 21, 7), 3, 3);

    // Red cross in a white disc.
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(44, 18), 11, 11);
    p.setBrush(QColor(0xE0, 0x1B, 0x24));
    p.drawRect(QRectF(41.5, 11, 5, 14));
    p.drawRect(QRectF(37, 15.5, 14, 5));
    return pixmap;
}

QIcon programIcon() {
    static const QIcon icon = [] {
        QIcon result;
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
            result.addPixmap(programPixmap(size));
        return result;
    }();
    return icon;
}

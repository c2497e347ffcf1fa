// The new-message frames, drawn in code so they are sharp at every tray size.
#include "messages/gui/new_message_icons.h"

#include "common/gui/program_icon.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// A letter filling the square; lit draws it in full colour, otherwise paler.
QPixmap letterPixmap(int size, bool lit, bool overProgramIcon) {
    // A fresh QPixmap has undefined content, so the plain variant must be cleared before painting.
    // The other variant paints on the program icon and must not be cleared.
    QPixmap pixmap = overProgramIcon ? programPixmap(size) : QPixmap(size, size);
    if (!overProgramIcon)
        pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal scale = overProgramIcon ? 0.62 : 0.92;
    const qreal width = size * scale;
    const qreal height = width * 0.68;
    // The letter sits in the lower right corner. At size 32 over the program icon it is 19.84 wide
    // and about 13.5 high, with its left edge at 11.52.
    const QRectF letter(size - width - size * 0.02, size - height - size * 0.04, width, height);
    const QColor edge = lit ? QColor(0xC6, 0x28, 0x28) : QColor(0xE5, 0x73, 0x73);
    // The line is at least one pixel wide: 1 at size 16, 2 at 32 and 4 at 64.
    painter.setPen(QPen(edge, std::max(1.0, size / 16.0)));
    painter.setBrush(lit ? QColor(0xFF, 0xF8, 0xE1) : QColor(0xFF, 0xFD, 0xF5));
    painter.drawRoundedRect(letter, size / 24.0, size / 24.0);
    QPainterPath flap;
    flap.moveTo(letter.topLeft());
    flap.lineTo(letter.center().x(), letter.top() + letter.height() * 0.58);
    flap.lineTo(letter.topRight());
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(flap);
    return pixmap;
}

QIcon frame(bool lit, bool overProgramIcon) {
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64})
        icon.addPixmap(letterPixmap(size, lit, overProgramIcon));
    return icon;
}

} // namespace

const QList<QIcon> &newMessageFrames() {
    // Built on the first call, as pixmaps need a running GUI application, and shared by later
    // calls.
    static const QList<QIcon> frames{frame(true, false), frame(true, true), frame(false, false),
                                     frame(true, true)};
    return frames;
}

// Where the parts of a bed icon are drawn, in the icon's 48 x 48 logical coordinates. Internal to the
// bed icons and their tests: nothing else should depend on the exact layout.
#pragma once

#include <QLineF>
#include <QPainterPath>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>

#include <array>

namespace bed_icon_geometry {

// The standing figure.
inline constexpr QPointF headCentre{24.0, 8.6};
inline constexpr qreal headRadius = 5.0;
inline constexpr qreal shoulderY = 15.2;
// A point on the shirt or dress between the neck and the banner, clear of the arms and of the red X.
inline constexpr QPointF chestPoint{24.0, 18.0};
// Beside the neck: the woman's long hair falls here; the man has nothing drawn there.
inline constexpr QPointF longHairPoint{18.6, 12.0};
// Between the knees: the woman's dress covers it, the man's trouser legs leave a gap.
inline constexpr QPointF betweenLegsPoint{24.0, 38.5};

// The banner held across the body, a hand at each end.
inline constexpr QRectF bannerRect{6.0, 20.5, 36.0, 10.0};
inline constexpr qreal handRadius = 2.3;
inline constexpr QPointF leftHand{6.4, 25.5};
inline constexpr QPointF rightHand{41.6, 25.5};
inline constexpr qreal starRadius = 3.0;
inline constexpr std::array<QPointF, 4> starCentres{QPointF{12.45, 25.5}, QPointF{20.15, 25.5},
                                                    QPointF{27.85, 25.5}, QPointF{35.55, 25.5}};
// Plain banner between the first two stars, clear of stars, hands and the red X.
inline constexpr QPointF bannerPoint{16.3, 25.5};

// The red X over the figure: two strokes of crossWidth.
inline constexpr QLineF crossLines[2] = {QLineF{9.5, 5.5, 38.5, 44.5}, QLineF{38.5, 5.5, 9.5, 44.5}};
inline constexpr qreal crossWidth = 4.2;

// The character 今 or 明 over the figure: its glyph, markHeight tall, is centred on markCentre.
inline constexpr QPointF markCentre{24.0, 24.5};
inline constexpr qreal markHeight = 24.0;

// Icon 0: a red disc with a white exclamation mark (a bar above a dot).
inline constexpr QPointF alertCentre{24.0, 24.0};
inline constexpr qreal alertRadius = 20.5;
inline constexpr QPointF exclamationBarTop{24.0, 11.0};
inline constexpr QPointF exclamationBarBottom{24.0, 29.0};
inline constexpr QPointF exclamationDot{24.0, 35.5};
inline constexpr qreal exclamationDotRadius = 2.9;

// The contact sheet: cells of sheetCell logical pixels, row by row, the icon at sheetIconOffset in its
// cell and its number below it.
inline constexpr int sheetColumns = 11;
inline constexpr int sheetRows = 3;
inline constexpr QSize sheetCell{64, 76};
inline constexpr QPoint sheetIconOffset{8, 6};
constexpr QRect sheetCellRect(int index) {
    return QRect(
        QPoint((index % sheetColumns) * sheetCell.width(), (index / sheetColumns) * sheetCell.height()),
        sheetCell);
}

// The outline of the character (u'今' or u'明') as drawn over the figure, in logical coordinates.
QPainterPath markGlyphPath(char16_t character);

} // namespace bed_icon_geometry

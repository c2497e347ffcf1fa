// Drawing of the 33 bed icons: one table saying what each icon shows, one routine that paints the figure,
// its banner and the marks over it on a 48 x 48 logical grid scaled to the device pixel ratio.
#include "beds/bed_icons.h"

#include "beds/bed_icon_geometry.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QPolygonF>
#include <QStringList>
#include <QTransform>
#include <QtMath>

#include <array>

namespace g = bed_icon_geometry;

namespace {

// Alert icons use no other field of IconLook: drawIcon paints the disc and returns before it looks
// at sex, banner, stars or marks.
enum class Symbol { Figure, Alert };
enum class Sex { Man, Woman };
enum class Banner { Grey, Green, Light, Yellow };
enum class Stars { None, Grey, Red };
enum class Mark { None, Today, Tomorrow };
enum class MarkColour { Red, Yellow };

// What one icon shows.
struct IconLook {
    // These defaults matter for alert(), which names only the symbol and leaves the other members
    // as they are here.
    Symbol symbol = Symbol::Figure;
    Sex sex = Sex::Man;
    bool figureGrey = false; // nobody in the bed
    Banner banner = Banner::Grey;
    Stars stars = Stars::None; // military
    bool cross = false;        // the person does not match the bed
    Mark mark = Mark::None;    // planned discharge today or tomorrow
    MarkColour markColour = MarkColour::Red;
};

constexpr IconLook alert() {
    return IconLook{.symbol = Symbol::Alert};
}

// Names for the bool arguments of figure(), so that a table row can be read without looking up the
// parameter order.
constexpr bool greyFigure = true;
constexpr bool colourFigure = false;
constexpr bool crossed = true;

// The initialiser goes by position, so the arguments must follow the member order of IconLook.
// Grey and cross are both bool: exchanging those two members there would still compile and would
// quietly change the pictures.
constexpr IconLook figure(Sex sex, bool grey, Banner banner, Stars stars = Stars::None, bool cross = false,
                          Mark mark = Mark::None, MarkColour markColour = MarkColour::Red) {
    return IconLook{Symbol::Figure, sex, grey, banner, stars, cross, mark, markColour};
}

// Short names keep each icon of the table on one line.
constexpr Sex M = Sex::Man;
constexpr Sex W = Sex::Woman;

// Index = the image index stored with a bed. 15 shows the same picture as 11, and 26 the same as 12.
constexpr std::array<IconLook, bedIconCount> iconLooks{{
    /*  0 */ alert(),
    /*  1 */ figure(M, greyFigure, Banner::Grey),
    /*  2 */ figure(W, greyFigure, Banner::Grey),
    /*  3 */ figure(M, greyFigure, Banner::Grey, Stars::Grey),
    /*  4 */ figure(W, greyFigure, Banner::Grey, Stars::Grey),
    /*  5 */ figure(M, colourFigure, Banner::Green),
    /*  6 */ figure(W, colourFigure, Banner::Green),
    /*  7 */ figure(M, colourFigure, Banner::Green, Stars::Red),
    /*  8 */ figure(W, colourFigure, Banner::Light, Stars::Red),
    /*  9 */ figure(M, colourFigure, Banner::Green, Stars::None, crossed),
    /* 10 */ figure(W, colourFigure, Banner::Green, Stars::None, crossed),
    /* 11 */ figure(M, colourFigure, Banner::Green, Stars::Red, crossed),
    /* 12 */ figure(W, colourFigure, Banner::Light, Stars::Red, crossed),
    /* 13 */ figure(M, colourFigure, Banner::Yellow),
    /* 14 */ figure(W, colourFigure, Banner::Yellow),
    /* 15 */ figure(M, colourFigure, Banner::Green, Stars::Red, crossed),
    /* 16 */ figure(M, greyFigure, Banner::Yellow),
    /* 17 */ figure(W, greyFigure, Banner::Yellow),
    /* 18 */ figure(M, greyFigure, Banner::Yellow, Stars::None, crossed),
    /* 19 */ figure(W, greyFigure, Banner::Yellow, Stars::None, crossed),
    /* 20 */ figure(M, colourFigure, Banner::Green, Stars::None, false, Mark::Today, MarkColour::Red),
    /* 21 */ figure(W, colourFigure, Banner::Green, Stars::None, false, Mark::Today, MarkColour::Red),
    /* 22 */ figure(M, colourFigure, Banner::Green, Stars::None, false, Mark::Tomorrow, MarkColour::Red),
    /* 23 */ figure(W, colourFigure, Banner::Green, Stars::None, false, Mark::Tomorrow, MarkColour::Red),
    /* 24 */ figure(M, greyFigure, Banner::Yellow, Stars::Grey, crossed),
    /* 25 */ figure(W, greyFigure, Banner::Yellow, Stars::Grey, crossed),
    /* 26 */ figure(W, colourFigure, Banner::Light, Stars::Red, crossed),
    /* 27 */ figure(M, colourFigure, Banner::Yellow, Stars::Red),
    /* 28 */ figure(W, colourFigure, Banner::Yellow, Stars::Red),
    /* 29 */ figure(M, colourFigure, Banner::Green, Stars::None, false, Mark::Today, MarkColour::Yellow),
    /* 30 */ figure(W, colourFigure, Banner::Green, Stars::None, false, Mark::Today, MarkColour::Yellow),
    /* 31 */ figure(M, colourFigure, Banner::Green, Stars::None, false, Mark::Tomorrow, MarkColour::Yellow),
    /* 32 */ figure(W, colourFigure, Banner::Green, Stars::None, false, Mark::Tomorrow, MarkColour::Yellow),
}};

constexpr qreal outlineWidth = 1.0;
// QColor::darker takes a percentage: 170 divides the brightness by 1.7, so a fill with brightness
// 255 gets an outline of 150.
constexpr int outlineDarkness = 170; // outline = fill.darker(outlineDarkness)

// figureColours fills this by position, so the order of the members must match both of its colour
// lists.
struct FigureColours {
    QColor skin, hair, shirt, trousers, dress, shoes, eyes;
};

// Both palettes are built on the first call and live until the program ends, so the returned
// reference may be kept while an icon is painted.
const FigureColours &figureColours(bool grey) {
    static const FigureColours colour{QColor(0xF2C6A0), QColor(0x5B3A24), QColor(0x2F7BD8), QColor(0x2E3F60),
                                      QColor(0xE0528F), QColor(0x2B2B2B), QColor(0x3A2A20)};
    static const FigureColours greyed{QColor(0xDEDEDE), QColor(0x8A8A8A), QColor(0xB0B0B0), QColor(0x8E8E8E),
                                      QColor(0xB4B4B4), QColor(0x6E6E6E), QColor(0x7A7A7A)};
    return grey ? greyed : colour;
}

// The switch has no default, so a compiler can warn when a new Banner value is not handled. The
// invalid colour after it is not reached for the four values.
QColor bannerColour(Banner banner) {
    switch (banner) {
    case Banner::Grey:
        return QColor(0xBDBDBD);
    case Banner::Green:
        return QColor(0x2FA84F);
    case Banner::Light:
        return QColor(0xEDEDED);
    case Banner::Yellow:
        return QColor(0xFFD20A);
    }
    return {};
}

// Shared by the cross, the red stars and the red marks. The yellow below serves the marks only;
// the yellow banner has its own copy of the same value in bannerColour.
const QColor red(0xE0201B);
const QColor yellow(0xFFD20A);
const QColor white(0xFFFFFF);

// The stroke is centred on the path, so half the width lies outside the shape: at 1.0 a shape
// grows by 0.5 on each side. The pen and brush stay set on the painter afterwards, so each drawing
// step sets its own.
void fillOutlined(QPainter &painter, const QPainterPath &path, const QColor &fill,
                  qreal width = outlineWidth) {
    painter.setPen(QPen(fill.darker(outlineDarkness), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(fill);
    painter.drawPath(path);
}

QPainterPath circle(QPointF centre, qreal radius) {
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

QPainterPath rectangle(const QRectF &rect) {
    QPainterPath path;
    path.addRect(rect);
    return path;
}

// QPainterPath::addPolygon leaves the outline open; closing it makes the pen draw the last edge
// and join the corners.
QPainterPath polygon(std::initializer_list<QPointF> points) {
    QPainterPath path;
    path.addPolygon(QPolygonF(points));
    path.closeSubpath();
    return path;
}

// Five points from ten vertices, 36 degrees apart, alternating between the outer and the inner
// radius.
QPainterPath star(QPointF centre, qreal outer, qreal inner) {
    QPolygonF points;
    for (int i = 0; i < 10; ++i) {
        const qreal radius = i % 2 == 0 ? outer : inner;
        const qreal angle = qDegreesToRadians(36.0 * i);
        // Angle 0 points up, since y grows downwards and the cosine is negated. With radii 3 and
        // 1.26, i = 0 gives (0, -3), the top tip, and i = 5 gives (0, 1.26), the notch at the
        // bottom.
        points << centre + QPointF(radius * qSin(angle), -radius * qCos(angle));
    }
    QPainterPath path;
    path.addPolygon(points);
    path.closeSubpath();
    return path;
}

// Each arm is an open curve stroked twice: 5.2 wide in the dark colour, then 3.2 wide in the
// sleeve colour, which leaves an outline of 1.0 on both sides. The curves end 0.8 short of the
// hand centres, and the hands that drawBanner paints later cover those ends.
void drawArms(QPainter &painter, const QColor &sleeve) {
    QPainterPath arms;
    arms.moveTo(19.2, 17.6);
    arms.quadTo(13.0, 20.6, g::leftHand.x() + 0.8, g::leftHand.y() - 0.6);
    arms.moveTo(28.8, 17.6);
    arms.quadTo(35.0, 20.6, g::rightHand.x() - 0.8, g::rightHand.y() - 0.6);
    constexpr qreal sleeveWidth = 3.2;
    // Without this the brush left by the shirt or dress would fill the area between each curve and
    // its chord.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(sleeve.darker(outlineDarkness), sleeveWidth + 2 * outlineWidth, Qt::SolidLine,
                        Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(arms);
    painter.setPen(QPen(sleeve, sleeveWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(arms);
}

// Runs after the body, so the neck lies over the collar and long hair falls over the dress. Within
// the head the order is neck, face, eyes, hair.
void drawHead(QPainter &painter, const FigureColours &c, Sex sex) {
    fillOutlined(painter, rectangle(QRectF(22.3, 12.0, 3.4, 4.0)), c.skin);
    fillOutlined(painter, circle(g::headCentre, g::headRadius), c.skin);

    painter.setPen(Qt::NoPen);
    painter.setBrush(c.eyes);
    painter.drawEllipse(QPointF(22.2, 9.9), 0.6, 0.6);
    painter.drawEllipse(QPointF(25.8, 9.9), 0.6, 0.6);

    if (sex == Sex::Man) {
        // Short hair: a cap over the top of the head with short sideburns.
        const QPainterPath cap = circle(g::headCentre, g::headRadius + 0.7)
                                     .intersected(polygon({{17.0, 0.0},
                                                           {31.0, 0.0},
                                                           {31.0, 9.0},
                                                           {29.2, 9.0},
                                                           {28.2, 6.6},
                                                           {19.8, 6.6},
                                                           {18.8, 9.0},
                                                           {17.0, 9.0}}));
        // The notch in the polygon ends the fringe at y 6.6, while the sideburns reach 9.0, just
        // above the eyes at 9.9.
        fillOutlined(painter, cap, c.hair);
    } else {
        // Long hair: framing the face and falling on the shoulders.
        QPainterPath hair = circle(g::headCentre - QPointF(0, 0.2), g::headRadius + 0.9);
        QPainterPath locks;
        locks.addRoundedRect(QRectF(17.2, 8.0, 5.0, 11.6), 2.4, 2.4);
        locks.addRoundedRect(QRectF(25.8, 8.0, 5.0, 11.6), 2.4, 2.4);
        hair = hair.united(locks);
        QPainterPath face;
        face.addEllipse(QPointF(24.0, 10.3), 3.9, 4.4);
        const QPainterPath neck = rectangle(QRectF(22.3, 12.0, 3.4, 8.0));
        // The hair is painted last, so the face and neck must be cut out of it; otherwise it would
        // cover the skin and the eyes drawn before.
        hair = hair.subtracted(face.united(neck));
        fillOutlined(painter, hair, c.hair);
    }
}

void drawMan(QPainter &painter, const FigureColours &c) {
    // United into one path, so no outline runs across the places where legs and hips overlap. At y
    // 38.5 the legs are about 1.9 apart, and their outlines leave about 0.9 of that open; wider
    // legs would soon close the gap that betweenLegsPoint relies on.
    QPainterPath trousers = polygon({{18.0, 30.0}, {23.6, 30.0}, {22.7, 44.0}, {17.7, 44.0}})
                                .united(polygon({{24.4, 30.0}, {30.0, 30.0}, {30.3, 44.0}, {25.3, 44.0}}))
                                .united(rectangle(QRectF(18.0, 30.0, 12.0, 3.5)));
    fillOutlined(painter, trousers, c.trousers);

    QPainterPath shoes;
    shoes.addRoundedRect(QRectF(16.6, 43.2, 6.6, 2.6), 1.3, 1.3);
    shoes.addRoundedRect(QRectF(24.8, 43.2, 6.6, 2.6), 1.3, 1.3);
    fillOutlined(painter, shoes, c.shoes);

    // Painted after the trousers, so its hem at y 31 covers their waistband, which starts at 30.
    QPainterPath shirt;
    shirt.moveTo(17.0, 31.0);
    shirt.lineTo(17.0, 18.7);
    shirt.quadTo(17.0, g::shoulderY, 20.5, g::shoulderY);
    shirt.lineTo(27.5, g::shoulderY);
    shirt.quadTo(31.0, g::shoulderY, 31.0, 18.7);
    shirt.lineTo(31.0, 31.0);
    shirt.closeSubpath();
    fillOutlined(painter, shirt, c.shirt);
    drawArms(painter, c.shirt);
}

void drawWoman(QPainter &painter, const FigureColours &c) {
    // The legs start at y 37, above the hem, and the dress painted later hides their upper ends.
    QPainterPath legs;
    legs.addRoundedRect(QRectF(19.6, 37.0, 3.0, 7.5), 1.2, 1.2);
    legs.addRoundedRect(QRectF(25.4, 37.0, 3.0, 7.5), 1.2, 1.2);
    fillOutlined(painter, legs, c.skin);

    QPainterPath shoes;
    shoes.addRoundedRect(QRectF(18.4, 43.6, 4.8, 2.2), 1.1, 1.1);
    shoes.addRoundedRect(QRectF(24.8, 43.6, 4.8, 2.2), 1.1, 1.1);
    fillOutlined(painter, shoes, c.shoes);

    QPainterPath dress;
    dress.moveTo(17.2, 28.0);
    dress.lineTo(17.2, 18.5);
    dress.quadTo(17.2, g::shoulderY, 20.5, g::shoulderY);
    dress.lineTo(27.5, g::shoulderY);
    dress.quadTo(30.8, g::shoulderY, 30.8, 18.5);
    dress.lineTo(30.8, 28.0);
    dress.lineTo(35.6, 39.2);
    // The control point only pulls the curve: the middle of the hem lies at y 40.2, halfway
    // between 39.2 and 41.2.
    dress.quadTo(24.0, 41.2, 12.4, 39.2);
    dress.closeSubpath();
    fillOutlined(painter, dress, c.dress);
    drawArms(painter, c.dress);
}

void drawBanner(QPainter &painter, const IconLook &look, const FigureColours &c) {
    const QColor fill = bannerColour(look.banner);
    // The shading runs from the top to the bottom edge of the banner, with the exact banner colour
    // at half height.
    QLinearGradient gradient(g::bannerRect.topLeft(), g::bannerRect.bottomLeft());
    gradient.setColorAt(0.0, fill.lighter(106));
    gradient.setColorAt(0.5, fill);
    gradient.setColorAt(1.0, fill.darker(108));
    painter.setPen(QPen(fill.darker(outlineDarkness), outlineWidth));
    painter.setBrush(gradient);
    painter.drawRoundedRect(g::bannerRect, 1.6, 1.6);

    if (look.stars != Stars::None) {
        const QColor starFill = look.stars == Stars::Red ? red : QColor(0x6E6E6E);
        for (const QPointF &centre : g::starCentres)
            fillOutlined(painter, star(centre, g::starRadius, g::starRadius * 0.42), starFill, 0.7);
    }

    // The hands come last so that they lie over the ends of the banner and seem to hold it.
    fillOutlined(painter, circle(g::leftHand, g::handRadius), c.skin);
    fillOutlined(painter, circle(g::rightHand, g::handRadius), c.skin);
}

// Three passes of decreasing width, 6.2 white, 5.0 dark red and 3.8 red, leave two rims of 0.6 on
// each side that set the cross off from the figure. Each pass draws both strokes before the next
// begins; finishing one stroke first would let the rims of the other cut across it.
void drawCross(QPainter &painter) {
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(white, g::crossWidth + 2.0, Qt::SolidLine, Qt::RoundCap));
    painter.drawLines(g::crossLines, 2);
    painter.setPen(QPen(red.darker(140), g::crossWidth + 0.8, Qt::SolidLine, Qt::RoundCap));
    painter.drawLines(g::crossLines, 2);
    painter.setPen(QPen(red, g::crossWidth - 0.4, Qt::SolidLine, Qt::RoundCap));
    painter.drawLines(g::crossLines, 2);
}

// Any mark other than Today gives 明, so the caller must filter out Mark::None, as drawIcon does.
void drawMark(QPainter &painter, Mark mark, MarkColour colour) {
    const QPainterPath glyph = g::markGlyphPath(mark == Mark::Today ? u'今' : u'明');
    const QColor fill = colour == MarkColour::Red ? red : yellow;
    const QColor outline = colour == MarkColour::Red ? QColor(0x6E0A08) : QColor(0x5C4300);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(white, 3.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(glyph);
    painter.setPen(QPen(outline, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(glyph);
    // The fill goes on last and covers the inner half of both strokes. Outside the glyph remain
    // 0.8 of outline and then 0.9 of white; filling first would let the strokes eat into the thin
    // lines of the character.
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPath(glyph);
}

void drawAlert(QPainter &painter) {
    const QColor fill(0xE53935);
    QLinearGradient gradient(0, g::alertCentre.y() - g::alertRadius, 0, g::alertCentre.y() + g::alertRadius);
    gradient.setColorAt(0.0, fill.lighter(112));
    gradient.setColorAt(1.0, fill.darker(112));
    painter.setPen(QPen(fill.darker(outlineDarkness), 1.2));
    painter.setBrush(gradient);
    painter.drawEllipse(g::alertCentre, g::alertRadius, g::alertRadius);

    // The bar tapers downwards; a white pen rounds its corners.
    const QPointF top = g::exclamationBarTop + QPointF(0, 0.8);
    // The inset of 0.8 at both ends is half the pen width below, so the finished bar reaches
    // exactly from y 11 to 29.
    const QPointF bottom = g::exclamationBarBottom - QPointF(0, 0.8);
    painter.setPen(QPen(white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(white);
    painter.drawPath(polygon({top + QPointF(-2.4, 0), top + QPointF(2.4, 0), bottom + QPointF(1.3, 0),
                              bottom + QPointF(-1.3, 0)}));
    // Without a pen the dot keeps its radius of 2.9 and stays 3.6 below the bar.
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(g::exclamationDot, g::exclamationDotRadius, g::exclamationDotRadius);
}

// Later parts cover earlier ones, so the order of the calls is part of the picture: shadow, body,
// head, banner with hands, then cross and mark on top.
void drawIcon(QPainter &painter, const IconLook &look) {
    if (look.symbol == Symbol::Alert) {
        drawAlert(painter);
        return;
    }
    const FigureColours &c = figureColours(look.figureGrey);

    // A soft shadow on the ground keeps the figure standing.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 40));
    painter.drawEllipse(QPointF(24.0, 45.6), 10.0, 1.8);

    if (look.sex == Sex::Man)
        drawMan(painter, c);
    else
        drawWoman(painter, c);
    drawHead(painter, c, look.sex);
    drawBanner(painter, look, c);
    if (look.cross)
        drawCross(painter);
    if (look.mark != Mark::None)
        drawMark(painter, look.mark, look.markColour);
}

} // namespace

// The text is placed at the origin because its position does not matter: the outline is measured,
// scaled and centred afterwards. Fonts need a running QGuiApplication.
QPainterPath bed_icon_geometry::markGlyphPath(char16_t character) {
    QFont font;
    font.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Serif CJK SC"),
                      QStringLiteral("WenQuanYi Micro Hei")});
    // Affects only the outline that is measured; the final height comes from markHeight.
    font.setPixelSize(32);
    font.setBold(true);
    font.setHintingPreference(QFont::PreferNoHinting);
    QPainterPath path;
    path.addText(0, 0, font, QString(QChar(character)));
    // Every character gets the same height, whatever its shape in the font.
    const QRectF bounds = path.boundingRect();
    // A glyph without an outline has no height to divide by. The path is returned as it is, and
    // drawMark then shows nothing.
    if (bounds.isEmpty())
        return path;
    const qreal scale = markHeight / bounds.height();
    QTransform transform;
    // QTransform applies the step added last first: the glyph's centre moves to the origin, is
    // scaled there, and then moves to markCentre. A glyph 30 high gets the scale 0.8.
    transform.translate(markCentre.x(), markCentre.y());
    transform.scale(scale, scale);
    transform.translate(-bounds.center().x(), -bounds.center().y());
    return transform.map(path);
}

// An index outside the table or a ratio that is not positive gives a null image.
QImage bedIconImage(int index, qreal devicePixelRatio) {
    if (index < 0 || index >= bedIconCount || devicePixelRatio <= 0)
        return {};
    // Rounded up so that a fractional ratio does not cut off the edge: 48 at 1.3 is 62.4 and
    // becomes 63 pixels.
    const int side = qCeil(bedIconSize * devicePixelRatio);
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be cleared before the figure is painted on
    // it.
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(devicePixelRatio, devicePixelRatio);
        drawIcon(painter, iconLooks[static_cast<size_t>(index)]);
    }
    // Set only after painting. QPainter scales by the ratio of its image itself, so setting it
    // earlier would apply the ratio twice, together with the explicit scale above.
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

// An index out of range gives a null icon. The cache holds pixmaps, so the first call needs a
// running QGuiApplication and belongs in the GUI thread.
QIcon bedIcon(int index) {
    if (index < 0 || index >= bedIconCount)
        return {};
    // A view asks for the icon of every item it paints: each icon is drawn once per program run.
    static const std::array<QIcon, bedIconCount> icons = [] {
        std::array<QIcon, bedIconCount> drawn;
        for (int i = 0; i < bedIconCount; ++i) {
            drawn[static_cast<size_t>(i)].addPixmap(QPixmap::fromImage(bedIconImage(i, 1.0)));
            // The second pixmap carries a ratio of 2, which lets QIcon choose it on high-density
            // screens instead of enlarging the first.
            drawn[static_cast<size_t>(i)].addPixmap(QPixmap::fromImage(bedIconImage(i, 2.0)));
        }
        return drawn;
    }();
    return icons[static_cast<size_t>(index)];
}

// Draws every icon with its index into a grid of 704 x 228 logical pixels, stored as 1408 x 456.
// The grid has 11 x 3 cells, so icons beyond 33 would fall outside the image unless sheetRows
// grows.
QImage bedIconContactSheet() {
    constexpr qreal ratio = 2.0;
    const QSize logical(g::sheetColumns * g::sheetCell.width(), g::sheetRows * g::sheetCell.height());
    QImage sheet(logical * ratio, QImage::Format_ARGB32_Premultiplied);
    // Set before the painter starts, so that all drawing below is in logical pixels without a
    // scale call.
    sheet.setDevicePixelRatio(ratio);
    sheet.fill(Qt::white);

    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans")});
    font.setPixelSize(12);
    painter.setFont(font);
    for (int index = 0; index < bedIconCount; ++index) {
        const QRect cell = g::sheetCellRect(index);
        painter.setPen(QColor(0xE4E4E4));
        painter.setBrush(Qt::NoBrush);
        // A line one unit wide is centred on its coordinates; the shift by half a unit puts it on
        // whole pixels and keeps the frame inside its cell.
        painter.drawRect(QRectF(cell).adjusted(0.5, 0.5, -0.5, -0.5));
        // Drawn at the sheet's own ratio, so the icon is copied pixel for pixel and takes up its
        // logical size.
        painter.drawImage(cell.topLeft() + g::sheetIconOffset, bedIconImage(index, ratio));
        painter.setPen(QColor(0x333333));
        // The number's box starts 56 below the top of the cell and is 16 high, so it ends at 72,
        // within the cell's 76.
        painter.drawText(
            QRect(cell.left(), cell.top() + g::sheetIconOffset.y() + bedIconSize + 2, cell.width(), 16),
            Qt::AlignHCenter | Qt::AlignTop, QString::number(index));
    }
    return sheet;
}

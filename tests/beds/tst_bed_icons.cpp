// Tests of the bed icons: image format and sharpness at 2x, every picture distinct except the shared
// ones, and the colour of each part (figure, banner, stars, X, 今/明, alert) where it is drawn.
#include "beds/bed_icon_geometry.h"
#include "beds/bed_icons.h"

#include <QPainter>
#include <QPixmap>
#include <QTest>
#include <QtMath>

#include <algorithm>
#include <set>
#include <utility>

namespace g = bed_icon_geometry;

namespace {

// What a pixel looks like to the eye.
enum class Tone { Transparent, Partial, Grey, Light, White, Red, Yellow, Green, Colour };

// The switch has no default, so a compiler that checks enum switches can point out a Tone added
// without a name. The return after it only serves values outside the enum.
const char *toneName(Tone tone) {
    switch (tone) {
    case Tone::Transparent:
        return "transparent";
    case Tone::Partial:
        return "partly transparent";
    case Tone::Grey:
        return "grey";
    case Tone::Light:
        return "light grey";
    case Tone::White:
        return "white";
    case Tone::Red:
        return "red";
    case Tone::Yellow:
        return "yellow";
    case Tone::Green:
        return "green";
    case Tone::Colour:
        return "another colour";
    }
    return "?";
}

// The order of the tests matters: alpha comes first, then near-equal channels, and hue is used
// only for what remains. A colour without saturation has no meaningful hue, so the grey test must
// stay ahead of the hue tests.
Tone toneOf(const QColor &c) {
    if (c.alpha() < 16)
        return Tone::Transparent;
    // Alpha 16 to 239 counts as Partial whatever the colour, so a sample on an anti-aliased edge
    // usually fails a colour check instead of passing by luck.
    if (c.alpha() < 240)
        return Tone::Partial;
    const int high = std::max({c.red(), c.green(), c.blue()});
    const int low = std::min({c.red(), c.green(), c.blue()});
    // Channels less than 16 apart count as neutral, and the brightest one picks the shade: (250,
    // 250, 245) is White, (220, 220, 220) is Light, and anything below 215, black included, is
    // Grey.
    if (high - low < 16)
        return high >= 248 ? Tone::White : high >= 215 ? Tone::Light : Tone::Grey;
    const int hue = c.hsvHue();
    const int saturation = c.hsvSaturation();
    // Hue is a circle of 360 degrees, so red lies at both ends of it. For example, (220, 40, 40)
    // has hue 0, saturation 208 and red 220, which makes it Red.
    if (saturation > 150 && (hue <= 15 || hue >= 345) && c.red() > 170)
        return Tone::Red;
    if (saturation > 150 && hue >= 40 && hue <= 60 && c.value() > 200)
        return Tone::Yellow;
    if (saturation > 100 && hue >= 100 && hue <= 160)
        return Tone::Green;
    // This is the remainder: saturated colours outside the three ranges, and also reds, yellows or
    // greens too dark or too pale for them. A test expecting Colour therefore only shows that the
    // pixel is opaque, not neutral and not one of the named colours.
    return Tone::Colour;
}

// Parts are sampled at 4x, where an edge is a quarter of a logical pixel wide.
constexpr qreal sampleRatio = 4.0;

// Takes a point in logical icon coordinates and scales it to device pixels, so one point works at
// any ratio. Truncation picks the pixel containing the point: at 4x, (10.3, 5.9) becomes (41.2,
// 23.6) and reads pixel (41, 23). The point must lie inside the image.
QColor pixelAt(const QImage &image, QPointF logical) {
    const QPointF device = logical * image.devicePixelRatio();
    return image.pixelColor(int(device.x()), int(device.y()));
}

// Renders the icon anew on each call, which suits a single sample. Tests that read many points
// render once and call pixelAt themselves.
Tone toneAt(int icon, QPointF logical) {
    return toneOf(pixelAt(bedIconImage(icon, sampleRatio), logical));
}

// Points well inside the glyph of 今 or 明: at least 0.9 logical pixels from its edge.
QList<QPointF> glyphInterior(char16_t character) {
    // The path is used in the icon's own logical coordinates, so the points returned can go
    // straight to pixelAt.
    const QPainterPath glyph = g::markGlyphPath(character);
    QList<QPointF> points;
    const QRectF bounds = glyph.boundingRect();
    // A step of 0.25 is one device pixel at the 4x sample ratio.
    for (qreal y = bounds.top(); y < bounds.bottom(); y += 0.25) {
        for (qreal x = bounds.left(); x < bounds.right(); x += 0.25) {
            const QPointF p(x, y);
            bool inside = glyph.contains(p);
            // Eight probes, 45 degrees apart on a circle of radius 0.9, stand in for the distance
            // to the edge, and the first one outside the glyph ends the loop. At 4x the margin is
            // 3.6 device pixels, which keeps the samples off the anti-aliased rim.
            for (int k = 0; inside && k < 8; ++k) {
                const qreal angle = qDegreesToRadians(45.0 * k);
                inside = glyph.contains(p + 0.9 * QPointF(std::cos(angle), std::sin(angle)));
            }
            if (inside)
                points << p;
        }
    }
    return points;
}

// Pixels that are neither fully transparent nor fully opaque: the anti-aliased rim of the picture.
int rimPixels(const QImage &image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = qAlpha(image.pixel(x, y));
            count += alpha > 0 && alpha < 255;
        }
    return count;
}

// Mean difference per channel (0..255) of two images of one size.
double meanDifference(const QImage &a, const QImage &b) {
    // Both images must have the same size, because b is read at a's coordinates, and they must not
    // be empty, because the sum is divided by the pixel count.
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q)) + std::abs(qAlpha(p) - qAlpha(q));
        }
    // The 4.0 stands for the four channels, alpha included. If one channel is off by 8 in every
    // pixel, the result is 2.0.
    return sum / (4.0 * a.width() * a.height());
}

// Brings an image to plain device pixels in one format, so comparisons depend on pixels and not on
// ratio or storage. Painting needs it too: QPainter would draw a 96 pixel image of ratio 2 only 48
// units wide. The parameter is a copy, so the caller's image keeps its ratio.
QImage withoutRatio(QImage image) {
    image.setDevicePixelRatio(1.0);
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

// Lets Tone be a column type in the test data tables. The macro specialises a Qt template, so it
// has to stand outside the namespaces.
Q_DECLARE_METATYPE(Tone)

namespace QTest {
// Makes a failed QCOMPARE print tone names. QTest frees the returned string with delete[], hence
// the qstrdup copy instead of the literal itself.
template <> char *toString(const Tone &tone) {
    return qstrdup(toneName(tone));
}
} // namespace QTest

// Qt Test runs the private slots in the order declared. A slot ending in _data fills the table for
// the slot of the same name, which then runs once per row; the pairing is by name alone, so both
// must be renamed together.
class TestBedIcons : public QObject {
    Q_OBJECT

private slots:
    void imageFormat_data();
    void imageFormat();
    void cornersTransparent();
    void outOfRange_data();
    void outOfRange();
    void drawnSharpAtTwiceTheSize_data();
    void drawnSharpAtTwiceTheSize();
    void iconHoldsBothSizes();
    void picturesDifferExceptSharedOnes();
    void alertIcon();
    void partColours_data();
    void partColours();
    void dischargeMark_data();
    void dischargeMark();
    void contactSheet();
};

// The side is 48 times the ratio, for example 48 * 1.5 = 72, so a fractional ratio is covered as
// well as whole ones.
void TestBedIcons::imageFormat_data() {
    QTest::addColumn<int>("icon");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<int>("side");

    QTest::newRow("alert at 1x") << 0 << 1.0 << 48;
    QTest::newRow("figure at 1x") << 1 << 1.0 << 48;
    QTest::newRow("figure at 1.5x") << 13 << 1.5 << 72;
    QTest::newRow("figure at 2x") << 32 << 2.0 << 96;
    QTest::newRow("figure at 3x") << 24 << 3.0 << 144;
}

void TestBedIcons::imageFormat() {
    QFETCH(int, icon);
    QFETCH(qreal, ratio);
    QFETCH(int, side);

    const QImage image = bedIconImage(icon, ratio);
    QCOMPARE(image.size(), QSize(side, side));
    QCOMPARE(image.devicePixelRatio(), ratio);
    // Pixels divided by ratio must give the same logical size at every ratio, for example 144 / 3
    // = 48.
    QCOMPARE(image.deviceIndependentSize(), QSizeF(bedIconSize, bedIconSize));
    QCOMPARE(image.format(), QImage::Format_ARGB32_Premultiplied);
    QVERIFY(image.hasAlphaChannel());
}

void TestBedIcons::cornersTransparent() {
    for (int icon = 0; icon < bedIconCount; ++icon) {
        for (qreal ratio : {1.0, 2.0}) {
            const QImage image = bedIconImage(icon, ratio);
            // Coordinates here are device pixels, so the last index follows the ratio: 47 at 1x
            // and 95 at 2x. The width serves for both axes because the icons are square.
            const int last = image.width() - 1;
            for (const QPoint corner : {QPoint(0, 0), QPoint(last, 0), QPoint(0, last), QPoint(last, last)})
                QVERIFY2(qAlpha(image.pixel(corner)) == 0,
                         qPrintable(QStringLiteral("icon %1 at %2x, corner (%3, %4)")
                                        .arg(icon)
                                        .arg(ratio)
                                        .arg(corner.x())
                                        .arg(corner.y())));
        }
    }
}

// The rows cover a negative index, the first index past the end and one far beyond it. The 33 is
// written out, so it has to move when icons are added.
void TestBedIcons::outOfRange_data() {
    QTest::addColumn<int>("icon");
    QTest::newRow("-1") << -1;
    QTest::newRow("33") << 33;
    QTest::newRow("1000") << 1000;
}

void TestBedIcons::outOfRange() {
    QFETCH(int, icon);
    QVERIFY(bedIconImage(icon).isNull());
    QVERIFY(bedIconImage(icon, 2.0).isNull());
    QVERIFY(bedIcon(icon).isNull());
}

void TestBedIcons::drawnSharpAtTwiceTheSize_data() {
    QTest::addColumn<int>("icon");
    QTest::newRow("alert") << 0;
    QTest::newRow("grey man") << 1;
    QTest::newRow("woman with stars and X") << 12;
    QTest::newRow("man with 明") << 31;
}

// The 2x image is drawn at 96 pixels, not enlarged from 48: its anti-aliased rim stays about one device
// pixel wide, where an enlarged picture blurs it over several. Reduced to 48 it is the 1x picture again.
void TestBedIcons::drawnSharpAtTwiceTheSize() {
    QFETCH(int, icon);

    // The ratio is removed first so that scaling and pixel counting both work in device pixels.
    const QImage drawn = withoutRatio(bedIconImage(icon, 2.0));
    const QImage small = withoutRatio(bedIconImage(icon, 1.0));
    const QImage enlarged = small.scaled(96, 96, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    const int drawnRim = rimPixels(drawn);
    const int enlargedRim = rimPixels(enlarged);
    // The drawn rim must be less than half of the enlarged one, which a picture merely scaled up
    // from 48 pixels could not meet.
    QVERIFY2(drawnRim * 2 < enlargedRim,
             qPrintable(QStringLiteral("rim drawn %1, enlarged %2").arg(drawnRim).arg(enlargedRim)));

    const QImage reduced = drawn.scaled(48, 48, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Smooth reduction does not give exactly the pixels of a direct 1x drawing, so a mean of up to
    // 4 out of 255 is tolerated. This check catches a 2x picture that is sharp but shows something
    // else or is shifted.
    QVERIFY2(meanDifference(reduced, small) < 4.0,
             qPrintable(QStringLiteral("difference %1").arg(meanDifference(reduced, small))));
}

void TestBedIcons::iconHoldsBothSizes() {
    for (int index : {0, 5, 26}) {
        const QIcon icon = bedIcon(index);
        QVERIFY(!icon.isNull());
        const QList<QSize> sizes = icon.availableSizes();
        QVERIFY2(sizes.contains(QSize(48, 48)) && sizes.contains(QSize(96, 96)),
                 qPrintable(QStringLiteral("icon %1").arg(index)));

        // The size passed to pixmap() is logical and the ratio is separate, so the same 48 x 48
        // request must give 48 pixels at 1x and 96 at 2x.
        const QPixmap one = icon.pixmap(QSize(48, 48), 1.0);
        const QPixmap two = icon.pixmap(QSize(48, 48), 2.0);
        QCOMPARE(one.size(), QSize(48, 48));
        QCOMPARE(two.size(), QSize(96, 96));
        // Exact equality shows that the icon hands back the drawn pictures themselves, not one
        // scaled from the other.
        QCOMPARE(withoutRatio(one.toImage()), withoutRatio(bedIconImage(index, 1.0)));
        QCOMPARE(withoutRatio(two.toImage()), withoutRatio(bedIconImage(index, 2.0)));
    }
}

void TestBedIcons::picturesDifferExceptSharedOnes() {
    // Each pair must have the smaller index first, because the loops below only form pairs with a
    // < b; {15, 11} would never be found.
    const std::set<std::pair<int, int>> shared{{11, 15}, {12, 26}};
    QList<QImage> images;
    for (int icon = 0; icon < bedIconCount; ++icon)
        images << bedIconImage(icon);

    QStringList wrong;
    for (int a = 0; a < bedIconCount; ++a) {
        for (int b = a + 1; b < bedIconCount; ++b) {
            const bool same = images[a] == images[b];
            // Works in both directions: a shared pair that differs is reported, and so is any
            // other pair that is equal. Mismatches are collected so that one run lists them all.
            if (same != shared.contains({a, b}))
                wrong << QStringLiteral("%1 and %2 %3").arg(a).arg(b).arg(same ? u"same" : u"differ");
        }
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u", ")));
}

void TestBedIcons::alertIcon() {
    const QImage image = bedIconImage(0, sampleRatio);
    // Samples lie 2 logical pixels inside the disc's edge, clear of its anti-aliasing. The
    // diagonal point (-8, 8) is about 11.3 from the centre and does not follow the radius, so it
    // needs a disc larger than that.
    const qreal r = g::alertRadius - 2.0;
    for (const QPointF &disc :
         {g::alertCentre + QPointF(-r, 0), g::alertCentre + QPointF(r, 0), g::alertCentre + QPointF(0, -r),
          g::alertCentre + QPointF(0, r), g::alertCentre + QPointF(-8, 8)})
        QCOMPARE(toneOf(pixelAt(image, disc)), Tone::Red);

    const QPointF barMiddle = (g::exclamationBarTop + g::exclamationBarBottom) / 2;
    // y grows downwards, so this point is 1.5 logical pixels below the bar's top end, inside the
    // bar and not on its edge.
    QCOMPARE(toneOf(pixelAt(image, g::exclamationBarTop + QPointF(0, 1.5))), Tone::White);
    QCOMPARE(toneOf(pixelAt(image, barMiddle)), Tone::White);
    QCOMPARE(toneOf(pixelAt(image, g::exclamationDot)), Tone::White);
    // The gap between the bar and the dot is red again.
    const QPointF gap =
        (g::exclamationBarBottom + g::exclamationDot - QPointF(0, g::exclamationDotRadius)) / 2;
    // The point is halfway between the bar's lower end and the top of the dot. With a bar ending
    // at y 28 and a dot of radius 2 centred at 34, it would be (28 + 34 - 2) / 2 = 30, midway
    // between 28 and 32.
    QCOMPARE(toneOf(pixelAt(image, gap)), Tone::Red);
}

void TestBedIcons::partColours_data() {
    QTest::addColumn<int>("icon");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<Tone>("tone");

    const QPointF star = g::starCentres[0];
    // A point 15% along one stroke of the X, near its end and away from the figure. Icons without
    // an X are transparent there, which the "no X" rows rely on.
    const QPointF cross = g::crossLines[0].pointAt(0.15);

    QTest::newRow("1: grey figure") << 1 << g::chestPoint << Tone::Grey;
    QTest::newRow("1: grey banner") << 1 << g::bannerPoint << Tone::Grey;
    QTest::newRow("2: grey figure") << 2 << g::chestPoint << Tone::Grey;
    QTest::newRow("2: grey banner") << 2 << g::bannerPoint << Tone::Grey;
    QTest::newRow("5: figure in colour") << 5 << g::chestPoint << Tone::Colour;
    QTest::newRow("5: green banner") << 5 << g::bannerPoint << Tone::Green;
    QTest::newRow("6: figure in colour") << 6 << g::chestPoint << Tone::Colour;
    QTest::newRow("6: green banner") << 6 << g::bannerPoint << Tone::Green;
    QTest::newRow("8: light banner") << 8 << g::bannerPoint << Tone::Light;
    QTest::newRow("12: light banner") << 12 << g::bannerPoint << Tone::Light;
    QTest::newRow("13: figure in colour") << 13 << g::chestPoint << Tone::Colour;
    QTest::newRow("13: yellow banner") << 13 << g::bannerPoint << Tone::Yellow;
    QTest::newRow("16: grey figure") << 16 << g::chestPoint << Tone::Grey;
    QTest::newRow("16: yellow banner") << 16 << g::bannerPoint << Tone::Yellow;
    QTest::newRow("25: grey figure") << 25 << g::chestPoint << Tone::Grey;
    QTest::newRow("25: yellow banner") << 25 << g::bannerPoint << Tone::Yellow;

    QTest::newRow("3: grey stars") << 3 << star << Tone::Grey;
    QTest::newRow("24: grey stars on yellow") << 24 << star << Tone::Grey;
    QTest::newRow("7: red stars") << 7 << star << Tone::Red;
    QTest::newRow("8: red stars") << 8 << star << Tone::Red;
    QTest::newRow("27: red stars on yellow") << 27 << star << Tone::Red;
    // The star centre lies on the banner, so without stars the banner's own colour must show
    // through at the same point.
    QTest::newRow("5: no stars") << 5 << star << Tone::Green;
    QTest::newRow("13: no stars") << 13 << star << Tone::Yellow;

    QTest::newRow("9: red X") << 9 << cross << Tone::Red;
    QTest::newRow("10: red X") << 10 << cross << Tone::Red;
    QTest::newRow("18: red X on grey") << 18 << cross << Tone::Red;
    QTest::newRow("26: red X") << 26 << cross << Tone::Red;
    QTest::newRow("5: no X") << 5 << cross << Tone::Transparent;
    QTest::newRow("16: no X") << 16 << cross << Tone::Transparent;
    QTest::newRow("8: no X") << 8 << cross << Tone::Transparent;

    // The two points below tell the figures apart by shape: long hair and a dress fill places that
    // short hair and trousers leave transparent.
    QTest::newRow("1: man, short hair") << 1 << g::longHairPoint << Tone::Transparent;
    QTest::newRow("2: woman, long hair") << 2 << g::longHairPoint << Tone::Grey;
    QTest::newRow("5: man, short hair") << 5 << g::longHairPoint << Tone::Transparent;
    QTest::newRow("6: woman, long hair") << 6 << g::longHairPoint << Tone::Colour;
    QTest::newRow("1: man, trousers") << 1 << g::betweenLegsPoint << Tone::Transparent;
    QTest::newRow("2: woman, dress") << 2 << g::betweenLegsPoint << Tone::Grey;
    QTest::newRow("13: man, trousers") << 13 << g::betweenLegsPoint << Tone::Transparent;
    QTest::newRow("14: woman, dress") << 14 << g::betweenLegsPoint << Tone::Colour;
}

void TestBedIcons::partColours() {
    QFETCH(int, icon);
    QFETCH(QPointF, point);
    QFETCH(Tone, tone);
    // The tone must match exactly, so a point that falls on a soft edge reads as Partial and
    // fails. Points from the geometry header therefore have to stay well inside their part.
    QCOMPARE(toneAt(icon, point), tone);
}

// Each combination of character and colour appears on two icons.
void TestBedIcons::dischargeMark_data() {
    QTest::addColumn<int>("icon");
    QTest::addColumn<char16_t>("character");
    QTest::addColumn<Tone>("tone");

    QTest::newRow("20: red 今") << 20 << u'今' << Tone::Red;
    QTest::newRow("21: red 今") << 21 << u'今' << Tone::Red;
    QTest::newRow("22: red 明") << 22 << u'明' << Tone::Red;
    QTest::newRow("23: red 明") << 23 << u'明' << Tone::Red;
    QTest::newRow("29: yellow 今") << 29 << u'今' << Tone::Yellow;
    QTest::newRow("30: yellow 今") << 30 << u'今' << Tone::Yellow;
    QTest::newRow("31: yellow 明") << 31 << u'明' << Tone::Yellow;
    QTest::newRow("32: yellow 明") << 32 << u'明' << Tone::Yellow;
}

// The whole glyph is filled in the mark's colour, and an icon without a mark has nothing of that colour
// there.
void TestBedIcons::dischargeMark() {
    QFETCH(int, icon);
    QFETCH(char16_t, character);
    QFETCH(Tone, tone);

    const QList<QPointF> points = glyphInterior(character);
    // Without this check a font lacking the character could leave the list empty, and both checks
    // at the end would pass having looked at nothing. 100 points on the 0.25 grid cover about 6
    // square logical pixels.
    QVERIFY2(points.size() > 100, "the glyph has no body: is a CJK font installed?");

    const QImage marked = bedIconImage(icon, sampleRatio);
    // Icon 5 has no mark and serves as the comparison for every row. If its figure or banner
    // showed the mark's tone at these points, the colour found on the marked icon would prove
    // nothing.
    const QImage unmarked = bedIconImage(5, sampleRatio);
    QStringList wrong;
    int unmarkedInTone = 0;
    for (const QPointF &p : points) {
        if (toneOf(pixelAt(marked, p)) != tone)
            wrong << QStringLiteral("(%1, %2) %3")
                         .arg(p.x())
                         .arg(p.y())
                         .arg(QString::fromLatin1(toneName(toneOf(pixelAt(marked, p)))));
        unmarkedInTone += toneOf(pixelAt(unmarked, p)) == tone;
    }
    // Only the first ten bad points are printed, since a wrong colour could fail at every point of
    // the glyph.
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.mid(0, 10).join(u", ")));
    QCOMPARE(unmarkedInTone, 0);
}

// Each cell of the sheet shows its icon at 2x on white, with dark number text below it.
void TestBedIcons::contactSheet() {
    const QImage sheet = bedIconContactSheet();
    QCOMPARE(sheet.devicePixelRatio(), 2.0);
    QCOMPARE(sheet.size(),
             QSize(g::sheetColumns * g::sheetCell.width(), g::sheetRows * g::sheetCell.height()) * 2);
    // Every icon needs a cell of its own, so rows or columns must grow with the icon count.
    QVERIFY(g::sheetColumns * g::sheetRows >= bedIconCount);

    const QImage device = withoutRatio(sheet);
    for (int icon = 0; icon < bedIconCount; ++icon) {
        const QRect cell = g::sheetCellRect(icon);
        // Cell geometry is logical, while the pixels are read from a sheet of ratio 2, hence the
        // doubling.
        const QPoint origin = (cell.topLeft() + g::sheetIconOffset) * 2;

        QImage expected(96, 96, QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::white);
        // The icon is composed on white as the sheet does it, so its soft edges can be compared
        // exactly. The painter is a temporary that ends with this statement, so drawing is
        // finished before the image is compared.
        QPainter(&expected).drawImage(0, 0, withoutRatio(bedIconImage(icon, 2.0)));
        QVERIFY2(device.copy(QRect(origin, QSize(96, 96))) == expected,
                 qPrintable(QStringLiteral("icon %1").arg(icon)));

        // The label area runs from below the icon to the cell's lower edge. QRect::bottom() is the
        // last row inside, so 1 is added before doubling: a cell of height 70 starting at 0 has
        // bottom 69 and ends at (69 + 1) * 2 = 140, where 69 * 2 would lose two device rows.
        const QRect label(cell.left() * 2, origin.y() + 96, cell.width() * 2,
                          (cell.bottom() + 1) * 2 - (origin.y() + 96));
        int dark = 0;
        for (int y = label.top(); y <= label.bottom(); ++y)
            for (int x = label.left(); x <= label.right(); ++x)
                dark += qGray(device.pixel(x, y)) < 100;
        // Asking for more than 20 dark pixels shows that text is present, but not that it is the
        // right number.
        QVERIFY2(dark > 20, qPrintable(QStringLiteral("no number under icon %1").arg(icon)));
        // A point 2 logical pixels up and left of the icon must be opaque white, so the icon
        // offset has to leave at least that margin in the cell.
        QCOMPARE(device.pixel(origin - QPoint(4, 4)), qRgb(255, 255, 255));
    }
}

QTEST_MAIN(TestBedIcons)
#include "tst_bed_icons.moc"

// The photo codec over libjpeg-turbo: a picture survives encoding and decoding; what is no JPEG, what
// claims a size no camera gives and what is cut off decode to no picture.
#include "patients/jpeg.h"

#include <QImage>
#include <QRandomGenerator>
#include <QTest>

namespace {

// A photo-like picture: noise, so that its JPEG is not trivially small.
QImage noise(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(42);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, random.generate() | 0xFF000000u);
    return image;
}

// The JPEG with the size in its frame header replaced, as a forged file carries it.
QByteArray withClaimedSize(QByteArray jpeg, int width, int height) {
    const qsizetype frame = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    if (frame < 0)
        qFatal("no baseline frame header");
    jpeg[frame + 5] = char(height >> 8);
    jpeg[frame + 6] = char(height & 0xFF);
    jpeg[frame + 7] = char(width >> 8);
    jpeg[frame + 8] = char(width & 0xFF);
    return jpeg;
}

} // namespace

class TestJpeg : public QObject {
    Q_OBJECT

private slots:
    void jpegRoundTrip() {
        QImage red(40, 30, QImage::Format_RGB32);
        red.fill(QColor(200, 20, 20));
        const QByteArray jpeg = encodeJpeg(red);
        QVERIFY(jpeg.startsWith("\xFF\xD8"));
        const QImage back = decodeJpeg(jpeg);
        QCOMPARE(back.size(), red.size());
        QVERIFY(qAbs(back.pixelColor(20, 15).red() - 200) < 12);
        QVERIFY(decodeJpeg(QByteArray("not a jpeg")).isNull());
        QVERIFY(decodeJpeg(QByteArray()).isNull());
    }

    void onlyPicturesACameraGivesAreDecoded_data() {
        QTest::addColumn<QByteArray>("jpeg");
        QTest::addColumn<QSize>("decoded"); // invalid: refused
        const QByteArray photo = encodeJpeg(noise(64, 48));
        QTest::newRow("ward photo") << encodeJpeg(noise(260, 378)) << QSize(260, 378);
        QTest::newRow("longest side allowed") << encodeJpeg(noise(maxPhotoSide, 8)) << QSize(maxPhotoSide, 8);
        QTest::newRow("a side beyond any camera") << encodeJpeg(noise(maxPhotoSide + 1, 8)) << QSize();
        QTest::newRow("forged size of a small file") << withClaimedSize(photo, 32272, 65496) << QSize();
        QTest::newRow("forged size within the sides, beyond the pixels")
            << withClaimedSize(photo, 12000, 9000) << QSize();
        QTest::newRow("cut off in its image data") << photo.left(photo.size() / 2) << QSize();
        QTest::newRow("cut off before its image data") << photo.left(300) << QSize();
        QTest::newRow("a trailer after its end") << photo + QByteArray(100, 'x') << QSize(64, 48);
    }
    void onlyPicturesACameraGivesAreDecoded() {
        QFETCH(QByteArray, jpeg);
        QFETCH(QSize, decoded);
        const QImage image = decodeJpeg(jpeg);
        QCOMPARE(image.isNull() ? QSize() : image.size(), decoded);
    }
};

QTEST_GUILESS_MAIN(TestJpeg)
#include "tst_jpeg.moc"

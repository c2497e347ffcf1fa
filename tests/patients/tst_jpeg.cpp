// The photo codec over libjpeg-turbo: a picture survives encoding and decoding, and what is no JPEG
// decodes to no picture.
#include "patients/jpeg.h"

#include <QImage>
#include <QTest>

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
};

QTEST_GUILESS_MAIN(TestJpeg)
#include "tst_jpeg.moc"

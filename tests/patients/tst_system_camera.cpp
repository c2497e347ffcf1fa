// The workstation's camera through Qt Multimedia on a machine without a camera: no devices and clear
// errors, video frames built in memory turned into RGB pictures, frames reaching the camera's sink becoming
// its current frame, and a workstation without a multimedia backend that still runs.
#include "common/errors.h"
#include "patients/gui/system_camera.h"

#include <QApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QVideoFrameFormat>
#include <QVideoSink>
#include <array>
#include <atomic>
#include <cstdio>
#include <functional>

namespace {

// The argument that makes this program the child run of the workstation without a backend.
const char probeArgument[] = "--camera-without-backend";

// The text of the error a call throws, or nothing when it throws none.
QString errorOf(const std::function<void()> &call) {
    try {
        call();
    } catch (const WardError &error) {
        return error.text();
    }
    return {};
}

// The test pattern of a pixel: each channel tells the position, so a swapped channel, a wrong stride or
// a mirrored line shows up.
QRgb patternAt(int x, int y) {
    return qRgb(x % 256, y % 256, (x / 4 + y / 2) % 256);
}

// A frame of the given packed 32-bit format filled with the pattern; order gives where red, green, blue
// and the unused (or alpha) byte lie in each pixel's four bytes.
QVideoFrame packedFrame(QSize size, QVideoFrameFormat::PixelFormat format, std::array<int, 4> order) {
    QVideoFrame frame(QVideoFrameFormat(size, format));
    if (!frame.map(QVideoFrame::WriteOnly))
        qFatal("cannot map a frame in memory");
    for (int y = 0; y < size.height(); ++y) {
        uchar *line = frame.bits(0) + y * frame.bytesPerLine(0);
        for (int x = 0; x < size.width(); ++x) {
            const QRgb colour = patternAt(x, y);
            uchar *pixel = line + 4 * x;
            pixel[order[0]] = uchar(qRed(colour));
            pixel[order[1]] = uchar(qGreen(colour));
            pixel[order[2]] = uchar(qBlue(colour));
            pixel[order[3]] = 0xFF;
        }
    }
    frame.unmap();
    return frame;
}

// A planar YUV 4:2:0 frame (limited range, as cameras give it): the left half red, the right half blue.
QVideoFrame yuvFrame(QSize size) {
    QVideoFrame frame(QVideoFrameFormat(size, QVideoFrameFormat::Format_YUV420P));
    if (!frame.map(QVideoFrame::WriteOnly))
        qFatal("cannot map a frame in memory");
    const struct { uchar y, u, v; } red{81, 90, 240}, blue{41, 240, 110};
    for (int plane = 0; plane < 3; ++plane) {
        const int width = plane == 0 ? size.width() : size.width() / 2;
        const int height = plane == 0 ? size.height() : size.height() / 2;
        for (int row = 0; row < height; ++row) {
            uchar *line = frame.bits(plane) + row * frame.bytesPerLine(plane);
            for (int x = 0; x < width; ++x) {
                const auto &colour = x < width / 2 ? red : blue;
                line[x] = plane == 0 ? colour.y : plane == 1 ? colour.u : colour.v;
            }
        }
    }
    frame.unmap();
    return frame;
}

bool near(QRgb actual, QRgb expected, int tolerance) {
    return qAbs(qRed(actual) - qRed(expected)) <= tolerance &&
           qAbs(qGreen(actual) - qGreen(expected)) <= tolerance &&
           qAbs(qBlue(actual) - qBlue(expected)) <= tolerance;
}

// What the camera does where Qt Multimedia has no backend, told on standard output.
int probeWithoutBackend() {
    SystemCamera camera;
    const QString report = QStringLiteral("backend=%1 devices=%2 sink=%3 start=%4 frame=%5\n")
                               .arg(multimediaBackendAvailable() ? 1 : 0)
                               .arg(camera.deviceNames().size())
                               .arg(camera.videoSink() ? 1 : 0)
                               .arg(errorOf([&] { camera.startPreview(0); }),
                                    errorOf([&] { static_cast<void>(camera.currentFrame()); }));
    camera.stop();
    std::fputs(report.toUtf8().constData(), stdout);
    return 0;
}

} // namespace

class TestSystemCamera : public QObject {
    Q_OBJECT

private slots:
    // Test machines have no camera: the list is empty and nothing can start.
    void withoutCameraNothingStarts_data() {
        QTest::addColumn<int>("index");
        QTest::newRow("first device") << 0;
        QTest::newRow("a later device") << 3;
        QTest::newRow("no device number") << -1;
    }
    void withoutCameraNothingStarts() {
        QFETCH(int, index);
        SystemCamera camera;
        if (!camera.deviceNames().isEmpty())
            QSKIP("this machine has a camera");
        QCOMPARE(errorOf([&] { camera.startPreview(index); }), QStringLiteral("这台电脑上没有找到摄像头"));
        QCOMPARE(errorOf([&] { static_cast<void>(camera.currentFrame()); }),
                 QStringLiteral("摄像头还没有画面"));
        camera.stop();
        camera.stop();
        QCOMPARE(errorOf([&] { static_cast<void>(camera.currentFrame()); }),
                 QStringLiteral("摄像头还没有画面"));
    }

    void framesBecomeRgbPictures_data() {
        QTest::addColumn<QVideoFrame>("frame");
        QTest::addColumn<int>("tolerance");
        const QSize vga(640, 480);
        QTest::newRow("XRGB8888") << packedFrame(vga, QVideoFrameFormat::Format_XRGB8888, {1, 2, 3, 0}) << 0;
        QTest::newRow("BGRX8888") << packedFrame(vga, QVideoFrameFormat::Format_BGRX8888, {2, 1, 0, 3}) << 0;
        QTest::newRow("BGRA8888") << packedFrame(vga, QVideoFrameFormat::Format_BGRA8888, {2, 1, 0, 3}) << 0;
        QTest::newRow("RGBX8888") << packedFrame(vga, QVideoFrameFormat::Format_RGBX8888, {0, 1, 2, 3}) << 0;
        QTest::newRow("odd width") << packedFrame(QSize(301, 7), QVideoFrameFormat::Format_XRGB8888,
                                                  {1, 2, 3, 0})
                                   << 0;
    }
    void framesBecomeRgbPictures() {
        QFETCH(QVideoFrame, frame);
        QFETCH(int, tolerance);
        const QImage image = imageOfFrame(frame);
        QCOMPARE(image.size(), frame.size());
        QCOMPARE(image.format(), QImage::Format_RGB32);
        for (int y = 0; y < image.height(); y += 3)
            for (int x = 0; x < image.width(); x += 7)
                if (!near(image.pixel(x, y), patternAt(x, y), tolerance))
                    QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is %3, not %4")
                                         .arg(x)
                                         .arg(y)
                                         .arg(image.pixel(x, y), 8, 16)
                                         .arg(patternAt(x, y), 8, 16)));
        const QPoint last(image.width() - 1, image.height() - 1);
        QVERIFY(near(image.pixel(last), patternAt(last.x(), last.y()), tolerance));
    }

    void yuvFramesBecomeRgbPictures() {
        const QImage image = imageOfFrame(yuvFrame(QSize(640, 480)));
        QCOMPARE(image.size(), QSize(640, 480));
        QCOMPARE(image.format(), QImage::Format_RGB32);
        for (const QPoint &point : {QPoint(0, 0), QPoint(300, 240), QPoint(0, 479)})
            QVERIFY2(near(image.pixel(point), qRgb(255, 0, 0), 4),
                     qPrintable(QString::number(image.pixel(point), 16)));
        for (const QPoint &point : {QPoint(340, 0), QPoint(639, 479)})
            QVERIFY2(near(image.pixel(point), qRgb(0, 0, 255), 4),
                     qPrintable(QString::number(image.pixel(point), 16)));
    }

    void noFrameIsNoPicture() { QVERIFY(imageOfFrame(QVideoFrame()).isNull()); }

    // What the camera delivers to its sink becomes the current frame and is announced; stopping forgets it.
    void aFrameAtTheSinkBecomesTheCurrentFrame() {
        QVERIFY(multimediaBackendAvailable());
        SystemCamera camera;
        QVERIFY(camera.videoSink());
        QSignalSpy arrived(&camera, &CameraSource::frameArrived);

        camera.videoSink()->setVideoFrame(
            packedFrame(QSize(640, 480), QVideoFrameFormat::Format_XRGB8888, {1, 2, 3, 0}));
        QVERIFY(arrived.wait());
        QCOMPARE(arrived.count(), 1);
        const QImage current = camera.currentFrame();
        QCOMPARE(current.size(), QSize(640, 480));
        QCOMPARE(current.format(), QImage::Format_RGB32);
        QCOMPARE(current.pixel(123, 45), patternAt(123, 45));
        QCOMPARE(arrived.at(0).at(0).value<QImage>(), current);

        camera.stop();
        QCOMPARE(errorOf([&] { static_cast<void>(camera.currentFrame()); }),
                 QStringLiteral("摄像头还没有画面"));
    }

    // Frames that come faster than the window takes them are dropped, not queued: only the newest shows.
    void framesComingFasterThanShownGiveTheNewest() {
        SystemCamera camera;
        QVERIFY(camera.videoSink());
        QSignalSpy arrived(&camera, &CameraSource::frameArrived);
        for (int width : {100, 200, 300})
            camera.videoSink()->setVideoFrame(
                packedFrame(QSize(width, 50), QVideoFrameFormat::Format_XRGB8888, {1, 2, 3, 0}));
        QVERIFY(arrived.wait());
        QTest::qWait(50);
        QCOMPARE(arrived.count(), 1);
        QCOMPARE(camera.currentFrame().size(), QSize(300, 50));
    }

    // A backend may announce frames on a thread of its own (the sink's signal is emitted there, as a
    // backend's streaming thread does); the picture is announced on the camera's thread all the same.
    void aFrameFromAnotherThreadArrivesOnTheCamerasThread() {
        SystemCamera camera;
        QVERIFY(camera.videoSink());
        std::atomic<QThread *> announcedOn = nullptr;
        connect(
            &camera, &CameraSource::frameArrived, this, [&] { announcedOn = QThread::currentThread(); },
            Qt::DirectConnection);
        QVideoSink *sink = camera.videoSink();
        std::unique_ptr<QThread> backend(QThread::create([sink] {
            emit sink->videoFrameChanged(
                packedFrame(QSize(64, 48), QVideoFrameFormat::Format_XRGB8888, {1, 2, 3, 0}));
        }));
        backend->start();
        QVERIFY(backend->wait(5000));
        QTRY_VERIFY(announcedOn != nullptr);
        QCOMPARE(announcedOn.load(), QThread::currentThread());
        QCOMPARE(camera.currentFrame().size(), QSize(64, 48));
    }

    // Qt 6.4 ends a program that uses Qt Multimedia without a backend; the camera then has no devices and
    // says so, and the program goes on. The child run names a backend that is not there.
    void withoutMultimediaBackendTheProgramGoesOn() {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_MEDIA_BACKEND"), QStringLiteral("absent"));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(probeArgument)});
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()),
                 QStringLiteral(
                     "backend=0 devices=0 sink=0 start=这台电脑上没有找到摄像头 frame=摄像头还没有画面\n"));
    }
};

int main(int argc, char **argv) {
    QApplication application(argc, argv);
    if (argc == 2 && qstrcmp(argv[1], probeArgument) == 0)
        return probeWithoutBackend();
    TestSystemCamera test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_system_camera.moc"

// A camera for the photo dialog's tests: named devices that hand out a picture the test made, a record of
// what the dialog asked of it, and failures on demand.
#pragma once

#include "common/errors.h"
#include "patients/camera_source.h"

#include <QColor>
#include <QImage>
#include <QList>

// A picture of 20 × 20 blocks, each of its own colour, so that where a pixel came from can be read off it.
inline QRgb blockColour(int x, int y) {
    const int bx = x / 20, by = y / 20;
    return qRgb((bx * 40 + 20) % 256, (by * 60 + 30) % 256, ((bx + by) * 90 + 10) % 256);
}
inline QImage blockPicture(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, blockColour(x, y));
    return picture;
}

// Whether two colours differ by at most tolerance in each channel (JPEG changes pixels a little).
inline bool nearColour(QRgb a, QRgb b, int tolerance = 24) {
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance &&
           qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

class TestCamera : public CameraSource {
public:
    explicit TestCamera(QStringList devices = {QStringLiteral("USB2.0 PC CAMERA"),
                                               QStringLiteral("Integrated Webcam")},
                        QImage picture = blockPicture(640, 480))
        : names(std::move(devices)), frame(std::move(picture)) {}

    QStringList names;
    QImage frame;
    bool failOnStart = false;
    bool failOnFrame = false;
    QList<int> started; // the devices whose preview was started, in order
    int stops = 0;

    QStringList deviceNames() const override { return names; }
    void startPreview(int index) override {
        if (failOnStart)
            throw WardError(QStringLiteral("设备被其他程序占用"));
        started.append(index);
    }
    QImage currentFrame() const override {
        if (failOnFrame || started.isEmpty())
            throw WardError(QStringLiteral("没有视频帧"));
        return frame;
    }
    void stop() override { ++stops; }

    // The running preview delivers its picture, or the device fails.
    void deliver() { emit frameArrived(frame); }
    void breakDown(const QString &reason) { emit failed(reason); }
};

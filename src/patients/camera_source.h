// The camera as the photo dialog uses it: the workstation's video devices, a preview of one of them and
// the latest frame of that preview. The program gives the dialog the system's cameras; tests give it
// frames of their own.
#pragma once

#include <QImage>
#include <QObject>
#include <QStringList>

class CameraSource : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~CameraSource() override = default;

    // The video capture devices' friendly names, in the order the system lists them (index = number).
    virtual QStringList deviceNames() const = 0;
    // Starts the preview of device index, stopping a running one first. Throws WardError when the device
    // cannot be started.
    virtual void startPreview(int index) = 0;
    // The latest frame of the running preview, as an RGB picture. Throws WardError when no preview runs
    // or no frame has come yet.
    virtual QImage currentFrame() const = 0;
    // Stops the preview and releases the device.
    virtual void stop() = 0;

signals:
    // A new frame of the running preview arrived (the live picture repaints on it).
    void frameArrived(const QImage &frame);
    // The device failed while the preview ran (unplugged, taken by another program).
    void failed(const QString &reason);
};

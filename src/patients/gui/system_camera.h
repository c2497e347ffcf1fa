// The workstation's own cameras through Qt Multimedia: the video inputs the system lists, the preview of
// one of them into a video sink, and its frames as RGB pictures.
#pragma once

#include "patients/camera_source.h"

#include <QCameraDevice>
#include <QList>
#include <QMutex>
#include <QVideoFrame>
#include <memory>

class QCamera;
class QMediaCaptureSession;
class QVideoSink;

// The picture of a video frame in Format_RGB32; a null image for an invalid frame or a pixel format Qt
// cannot convert.
QImage imageOfFrame(const QVideoFrame &frame);

// Whether a Qt Multimedia backend loads on this workstation. Qt 6.4 ends the program at the first use of
// Qt Multimedia when none does, so nothing of it is touched before this says yes.
bool multimediaBackendAvailable();

class SystemCamera : public CameraSource {
    Q_OBJECT

public:
    explicit SystemCamera(QObject *parent = nullptr);
    ~SystemCamera() override;

    // Lists the devices anew; startPreview's index counts in the list of the last call.
    QStringList deviceNames() const override;
    void startPreview(int index) override;
    QImage currentFrame() const override;
    void stop() override;

    // The sink the preview's frames arrive at (tests hand it frames of their own); null without a
    // multimedia backend.
    QVideoSink *videoSink() const { return sink_.get(); }

private:
    void takeFrame(const QVideoFrame &frame);
    void showPendingFrame();
    void cameraFailed(const QString &systemText);

    bool backend_;
    mutable QList<QCameraDevice> devices_;
    mutable bool listed_ = false;
    QString cameraName_;
    bool starting_ = false;
    QImage latest_;

    // The sink may deliver frames on a thread of the backend: the newest waits here, and only one
    // showing of it is queued to this object's thread at a time, so a slow repaint drops frames instead
    // of piling them up.
    QMutex pendingLock_;
    QVideoFrame pending_;
    bool showingQueued_ = false;

    // Declared in this order so the camera goes before the session and the session before the sink.
    std::unique_ptr<QVideoSink> sink_;
    std::unique_ptr<QMediaCaptureSession> session_;
    std::unique_ptr<QCamera> camera_;
};

// The cameras of this workstation, as the photo dialog takes them.
std::unique_ptr<CameraSource> systemCamera(QObject *parent = nullptr);

// The workstation's cameras through Qt Multimedia (on Debian the GStreamer backend, which reaches the
// cameras through video4linux).
#include "patients/gui/system_camera.h"

#include "common/errors.h"

#include <QCamera>
#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMutexLocker>
#include <QPluginLoader>
#include <QVideoSink>

QImage imageOfFrame(const QVideoFrame &frame) {
    if (!frame.isValid())
        return {};
    const QImage image = frame.toImage();
    if (image.isNull())
        return {};
    return image.convertToFormat(QImage::Format_RGB32);
}

namespace {

// Qt's backend plugins, as its plugin loader finds them: "multimedia" under each library path.
struct BackendPlugin {
    QString key;
    QString file;
};

QList<BackendPlugin> backendPlugins() {
    QList<BackendPlugin> plugins;
    for (const QString &libraryPath : QCoreApplication::libraryPaths()) {
        const QDir folder(libraryPath + QStringLiteral("/multimedia"));
        for (const QString &name : folder.entryList(QDir::Files)) {
            const QString file = folder.filePath(name);
            const QJsonObject meta = QPluginLoader(file).metaData();
            if (meta.value(QStringLiteral("IID")).toString() !=
                QStringLiteral("org.qt-project.Qt.QPlatformMediaPlugin"))
                continue;
            const QJsonArray keys =
                meta.value(QStringLiteral("MetaData")).toObject().value(QStringLiteral("Keys")).toArray();
            for (const QJsonValue &key : keys)
                plugins.append({key.toString(), file});
        }
    }
    return plugins;
}

bool backendLoads() {
    const QList<BackendPlugin> plugins = backendPlugins();
    // QT_MEDIA_BACKEND names the one Qt takes. Otherwise Qt picks one by an order of its own, so every
    // plugin found must load (a plugin's library missing after a partial install means no camera rather
    // than an ended program).
    const QString wanted = qEnvironmentVariable("QT_MEDIA_BACKEND");
    bool any = false;
    for (const BackendPlugin &plugin : plugins) {
        if (!wanted.isEmpty() && plugin.key != wanted)
            continue;
        if (!QPluginLoader(plugin.file).load())
            return false;
        any = true;
    }
    return any;
}

} // namespace

bool multimediaBackendAvailable() {
    static const bool available = backendLoads();
    return available;
}

SystemCamera::SystemCamera(QObject *parent) : CameraSource(parent), backend_(multimediaBackendAvailable()) {
    if (!backend_)
        return;
    sink_ = std::make_unique<QVideoSink>();
    session_ = std::make_unique<QMediaCaptureSession>();
    session_->setVideoSink(sink_.get());
    connect(
        sink_.get(), &QVideoSink::videoFrameChanged, this,
        [this](const QVideoFrame &frame) { takeFrame(frame); }, Qt::DirectConnection);
}

SystemCamera::~SystemCamera() {
    stop();
    if (sink_)
        disconnect(sink_.get(), nullptr, this, nullptr);
}

QStringList SystemCamera::deviceNames() const {
    devices_ = backend_ ? QMediaDevices::videoInputs() : QList<QCameraDevice>{};
    listed_ = true;
    QStringList names;
    for (const QCameraDevice &device : devices_)
        names.append(device.description());
    return names;
}

void SystemCamera::startPreview(int index) {
    stop();
    if (!listed_)
        deviceNames();
    if (devices_.isEmpty())
        throw WardError(QStringLiteral("这台电脑上没有找到摄像头"));
    if (index < 0 || index >= devices_.size())
        throw WardError(
            QStringLiteral("没有第 %1 号摄像头（这台电脑有 %2 个摄像头）").arg(index).arg(devices_.size()));

    const QCameraDevice device = devices_.at(index);
    camera_ = std::make_unique<QCamera>(device);
    cameraName_ = device.description();
    connect(camera_.get(), &QCamera::errorOccurred, this,
            [this](QCamera::Error, const QString &text) { cameraFailed(text); });
    session_->setCamera(camera_.get());
    // An error during start comes back as this call's exception, not as failed() besides.
    starting_ = true;
    camera_->start();
    starting_ = false;
    if (camera_->error() != QCamera::NoError) {
        const QString text = camera_->errorString();
        stop();
        throw WardError(QStringLiteral("摄像头“%1”无法打开：%2").arg(device.description(), text));
    }
}

QImage SystemCamera::currentFrame() const {
    if (latest_.isNull())
        throw WardError(QStringLiteral("摄像头还没有画面"));
    return latest_;
}

void SystemCamera::stop() {
    if (camera_) {
        camera_->stop();
        session_->setCamera(nullptr);
        camera_.reset();
    }
    latest_ = QImage();
    QMutexLocker lock(&pendingLock_);
    pending_ = QVideoFrame();
}

// Runs on whichever thread the sink delivers on.
void SystemCamera::takeFrame(const QVideoFrame &frame) {
    QMutexLocker lock(&pendingLock_);
    pending_ = frame;
    if (showingQueued_)
        return;
    showingQueued_ = true;
    QMetaObject::invokeMethod(this, &SystemCamera::showPendingFrame, Qt::QueuedConnection);
}

void SystemCamera::showPendingFrame() {
    QVideoFrame frame;
    {
        QMutexLocker lock(&pendingLock_);
        frame = pending_;
        pending_ = QVideoFrame();
        showingQueued_ = false;
    }
    const QImage image = imageOfFrame(frame);
    if (image.isNull())
        return;
    latest_ = image;
    emit frameArrived(latest_);
}

void SystemCamera::cameraFailed(const QString &systemText) {
    if (starting_)
        return;
    // The failed device gives no more frames; it is released once its signal has returned.
    if (camera_) {
        disconnect(camera_.get(), nullptr, this, nullptr);
        session_->setCamera(nullptr);
        camera_.release()->deleteLater();
    }
    latest_ = QImage();
    emit failed(QStringLiteral("摄像头“%1”出错：%2").arg(cameraName_, systemText));
}

std::unique_ptr<CameraSource> systemCamera(QObject *parent) {
    return std::make_unique<SystemCamera>(parent);
}

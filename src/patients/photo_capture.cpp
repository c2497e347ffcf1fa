// Photo dialog rules.
#include "patients/photo_capture.h"

#include "common/error_guard.h"
#include "common/errors.h"
#include "db/data.h"
#include "patients/jpeg.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>

qint64 roundHalfToEven(qint64 numerator, qint64 denominator) {
    qint64 quotient = numerator / denominator;
    qint64 remainder = numerator % denominator;
    if (remainder < 0) { // floor division, so the remainder lies in [0, denominator)
        --quotient;
        remainder += denominator;
    }
    const qint64 twice = 2 * remainder;
    if (twice > denominator || (twice == denominator && quotient % 2 != 0))
        ++quotient;
    return quotient;
}

PhotoRatio PhotoRatio::of(qint64 numerator, qint64 denominator) {
    return PhotoRatio(roundHalfToEven(numerator * 10000, denominator));
}

int PhotoRatio::times(int length) const {
    return static_cast<int>(roundHalfToEven(qint64(length) * tenThousandths_, 10000));
}

int PhotoRatio::dividing(int length) const {
    return static_cast<int>(roundHalfToEven(qint64(length) * 10000, tenThousandths_));
}

namespace {

const QString noCameraText = QStringLiteral("没有找到摄像头");

// The camera's current frame, refused when it holds no picture (a ratio of it would divide by zero).
QImage takenFrame(const CameraSource &camera) {
    const QImage frame = camera.currentFrame();
    if (frame.isNull() || frame.width() <= 0 || frame.height() <= 0)
        throw WardError(QStringLiteral("摄像头没有送来图像"));
    return frame;
}

// picture stretched over a canvas of size, drawn from (0, 0) at drawn; the rest of the canvas white.
QImage stretched(const QImage &picture, QSize canvas, QSize drawn) {
    QImage out(canvas, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(QPoint(0, 0), drawn), picture);
    return out;
}

} // namespace

void NoCamera::startPreview(int) {
    throw WardError(noCameraText);
}

QImage NoCamera::currentFrame() const {
    throw WardError(noCameraText);
}

PhotoCapture::PhotoCapture(Tdata1 &data, Prompter &prompter, CameraSource &camera)
    : data_(data), prompter_(prompter), camera_(camera) {}

void PhotoCapture::FormCreate() {
    devices_ = camera_.deviceNames();
}

void PhotoCapture::FormShow() {
    if (!devices_.isEmpty())
        camera_.startPreview(0);
}

void PhotoCapture::OnSelectDevice(int index) {
    camera_.startPreview(index);
}

void PhotoCapture::Timer1Timer() {
    if (fittingDone())
        return;
    ++ticks_;
    if (ticks_ == fittingTick && !devices_.isEmpty())
        Bmovk();
}

void PhotoCapture::Bmovk() {
    const QImage frame = takenFrame(camera_);
    const PhotoRatio ratio = PhotoRatio::of(frame.width(), frame.height());
    lastRatio_ = ratio;
    cameraBox_.setWidth(ratio.times(cameraBox_.height()));
    stillSize_.setWidth(ratio.times(stillSize_.height()));
}

void PhotoCapture::Button2Click() {
    if (devices_.isEmpty()) {
        prompter_.tell(QStringLiteral("拍摄照片失败"), generalErrorCaption(), Prompter::Icon::None);
        return;
    }
    const QImage frame = takenFrame(camera_);
    const PhotoRatio ratio = PhotoRatio::of(frame.height(), stillHeightFromCamera);
    lastRatio_ = ratio;
    captureArea_ = QSize(ratio.dividing(frame.width()), stillHeightFromCamera);
    // The still keeps the size of its picture: the frame stretched over the whole capture area.
    stillSize_ = captureArea_;
    still_ = stretched(frame, stillSize_, stillSize_);
    stillVisible_ = true;
    keepFrameOnStill();
}

void PhotoCapture::ButtoncxClick(const std::function<QString()> &chooseFile) {
    still_ = QImage();
    stillVisible_ = false;
    const QString path = chooseFile();
    if (path.isEmpty())
        return;
    QFile file(path);
    const QImage picture = file.open(QIODevice::ReadOnly) ? decodeJpeg(file.readAll()) : QImage();
    if (picture.isNull())
        throw WardError(QStringLiteral("照片文件“%1”无法读取或不是JPEG图片").arg(QFileInfo(path).fileName()));
    const PhotoRatio ratio = PhotoRatio::of(picture.height(), stillHeightFromFile);
    lastRatio_ = ratio;
    const QSize drawn(ratio.dividing(picture.width()), ratio.dividing(picture.height()));
    captureArea_ = drawn + QSize(2, 2);
    stillSize_ = drawn;
    still_ = stretched(picture, drawn, drawn);
    stillVisible_ = true;
    keepFrameOnStill();
}

void PhotoCapture::keepFrameOnStill() {
    // The frame stays inside the still, also when a new still is smaller than the last.
    framePosition_ = pushedInside(framePosition_, stillRect());
}

QPoint PhotoCapture::pushedInside(QPoint topLeft, const QRect &stillRect) {
    QPoint at = topLeft;
    if (at.y() < stillRect.top())
        at.setY(stillRect.top());
    if (at.x() < stillRect.left())
        at.setX(stillRect.left());
    const int bottomLimit = stillRect.top() + stillRect.height() - frameSize.height();
    if (at.y() > bottomLimit)
        at.setY(bottomLimit);
    const int rightLimit = stillRect.left() + stillRect.width() - frameSize.width();
    if (at.x() > rightLimit)
        at.setX(rightLimit);
    return at;
}

QPoint PhotoCapture::RzPanel1MouseUp(QPoint topLeft) {
    framePosition_ = pushedInside(topLeft, stillRect());
    return framePosition_;
}

void PhotoCapture::Button4Click() {
    // Without a still there is nothing to cut: a blank portrait stored by mistake would replace the
    // patient's photo.
    if (still_.isNull() || !stillVisible_)
        return;
    QImage portrait(frameSize, QImage::Format_RGB32);
    portrait.fill(Qt::white);
    const QRect under = QRect(framePosition_, frameSize).intersected(still_.rect());
    if (!under.isEmpty()) {
        QPainter painter(&portrait);
        painter.drawImage(under.topLeft() - framePosition_, still_, under);
    }
    portrait_ = portrait;
}

void PhotoCapture::Button6Click() {
    // Nothing cut yet: nothing to store, and the changes typed into the record stay as they are.
    if (portrait_.isNull())
        return;
    Dataset &grzl = data_.grzl;
    try {
        const QByteArray jpeg = encodeJpeg(portrait_);
        if (jpeg.isEmpty())
            throw WardError(QStringLiteral("没有可保存的照片"));
        // Editing a dataset without a current row would start a new record.
        if (!grzl.isOpen() || grzl.currentIndex() < 0)
            throw WardError(QStringLiteral("没有当前的个人资料"));
        grzl.edit();
        grzl.setValue(QStringLiteral("gzz_2"), jpeg);
        const TrailEntry entry{TrailAction::PhotoStored, QString(), grzl.text(QStringLiteral("byxm")),
                               grzl.text(QStringLiteral("byid")), pendingChanges(grzl)};
        writeWithTrail(grzl, data_.trail, entry); // the photo and its trail row, or neither
    } catch (const std::exception &) {
        grzl.cancel();
    }
}

void PhotoCapture::FormCloseQuery() {
    devices_.clear();
    camera_.stop();
}

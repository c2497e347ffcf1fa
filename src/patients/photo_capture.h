// The photo dialog's rules without the window: the camera's device list and preview, fitting the boxes to
// the camera, taking a still from the camera or a JPEG file, placing the portrait frame on the still,
// cutting the portrait out and storing it in the record. TzplrForm forwards its events here.
#pragma once

#include "common/prompter.h"
#include "patients/camera_source.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class Tdata1;

// The nearest integer to numerator / denominator (denominator > 0), halves to the even neighbour. The
// quotient is never formed as a binary double, so 1.23075 is a half here and not a hair below one.
qint64 roundHalfToEven(qint64 numerator, qint64 denominator);

// A ratio rounded to 4 decimal places, halves to even, kept exactly as a whole number of ten-thousandths
// (1.2308 is 12308). The sizes derived from it are rounded from the exact products and quotients.
class PhotoRatio {
public:
    // numerator / denominator to 4 decimals.
    static PhotoRatio of(qint64 numerator, qint64 denominator);

    qint64 tenThousandths() const { return tenThousandths_; }
    double value() const { return double(tenThousandths_) / 10000.0; }
    // length × ratio and length / ratio, to the nearest integer, halves to even.
    int times(int length) const;
    int dividing(int length) const;

private:
    explicit PhotoRatio(qint64 tenThousandths) : tenThousandths_(tenThousandths) {}
    qint64 tenThousandths_;
};

// A camera without devices: the workstation has none, or the program has no way to reach them. The dialog
// then loads photos from files only.
class NoCamera : public CameraSource {
public:
    using CameraSource::CameraSource;
    QStringList deviceNames() const override { return {}; }
    void startPreview(int index) override;
    QImage currentFrame() const override;
    void stop() override {}
};

// Makes the camera of one opening of the photo dialog.
using CameraFactory = std::function<std::unique_ptr<CameraSource>()>;

class PhotoCapture {
public:
    // The portrait frame and the portrait cut out under it.
    static constexpr QSize frameSize{260, 378};
    // The boxes as the dialog opens: the live picture's group box and the capture area (the still fills
    // the capture area until a still is taken).
    static constexpr QSize initialCameraBox{410, 322};
    static constexpr QSize initialCaptureArea{486, 390};
    // The height a camera still is scaled to, and the height a loaded picture is scaled to.
    static constexpr int stillHeightFromCamera = 390;
    static constexpr int stillHeightFromFile = 378;
    // The fitting timer fits the boxes on its 2nd tick and stops on its 4th.
    static constexpr int fittingTick = 2;
    static constexpr int lastTick = 4;

    // The portrait is stored into the current row of data's grzl; messages go to prompter.
    PhotoCapture(Tdata1 &data, Prompter &prompter, CameraSource &camera);

    // Creation: the camera's devices, in the order the system lists them.
    void FormCreate();
    // Show: the preview of the first device, when there is one.
    void FormShow();
    // A device chosen in the menu "设备".
    void OnSelectDevice(int index);
    // One tick of the fitting timer: Bmovk on the 2nd tick when there is a device. The tick counts even
    // when Bmovk fails, so the timer still stops on the 4th.
    void Timer1Timer();
    bool fittingDone() const { return ticks_ >= lastTick; }
    int ticks() const { return ticks_; }
    // Fits the live picture's box and the still to the camera's aspect ratio.
    void Bmovk();
    // "抓  拍": a still from the running preview. A new still brings the frame back inside it.
    void Button2Click();
    // "照片添加": the still is cleared and hidden, then chooseFile names a JPEG file (empty: cancelled)
    // that becomes the still.
    void ButtoncxClick(const std::function<QString()> &chooseFile);
    // The frame was let go at topLeft (within the capture area): it is pushed back inside the still and
    // put there. Returns where it now stands.
    QPoint RzPanel1MouseUp(QPoint topLeft);
    // "裁 剪": the portrait becomes the part of the still under the frame.
    void Button4Click();
    // "保  存": the portrait into the current grzl row's gzz_2, stored at once. Any failure cancels the
    // row's edit and says nothing.
    void Button6Click();
    // Closing ("退  出" or the close box): the camera stops and is released.
    void FormCloseQuery();

    // Where the frame comes to rest when let go at topLeft over a still of stillRect: top, left, bottom,
    // right pushed back in this order (a still narrower than the frame leaves it flush with the right).
    static QPoint pushedInside(QPoint topLeft, const QRect &stillRect);

    const QStringList &devices() const { return devices_; }
    QSize cameraBox() const { return cameraBox_; }
    QSize captureArea() const { return captureArea_; }
    // The still's rectangle within the capture area, its picture (null before any) and whether it shows.
    QRect stillRect() const { return QRect(QPoint(0, 0), stillSize_); }
    const QImage &still() const { return still_; }
    bool stillVisible() const { return stillVisible_; }
    QPoint framePosition() const { return framePosition_; }
    // The cut-out, null before the first cut.
    const QImage &portrait() const { return portrait_; }
    // The ratio of the last still or fitting (1 before any).
    PhotoRatio lastRatio() const { return lastRatio_; }

private:
    void keepFrameOnStill();

    Tdata1 &data_;
    Prompter &prompter_;
    CameraSource &camera_;
    QStringList devices_;
    int ticks_ = 0;
    QSize cameraBox_ = initialCameraBox;
    QSize captureArea_ = initialCaptureArea;
    QSize stillSize_ = initialCaptureArea;
    QImage still_;
    bool stillVisible_ = true;
    // Centred on the capture area as the dialog opens.
    QPoint framePosition_{(initialCaptureArea.width() - frameSize.width()) / 2,
                          (initialCaptureArea.height() - frameSize.height()) / 2};
    QImage portrait_;
    PhotoRatio lastRatio_ = PhotoRatio::of(1, 1);
};

// The photo dialog TzplrForm: the camera's live picture, the still with the portrait frame the user drags,
// the cut-out portrait, and "照片添加", "抓  拍", "裁 剪", "保  存", "退  出".
#pragma once

#include "patients/photo_capture.h"

#include <QDialog>
#include <functional>

class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;

// The live picture: the camera's latest frame stretched over the widget.
class LivePicture : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;
    void showFrame(const QImage &frame);
    const QImage &frame() const { return frame_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage frame_;
};

// The portrait frame: a red border of 2 pixels, see-through inside, moved with the mouse while pressed.
class CropFrame : public QWidget {
    Q_OBJECT

public:
    explicit CropFrame(QWidget *parent = nullptr);

signals:
    // The user let go of the frame at topLeft (in its parent's coordinates).
    void released(QPoint topLeft);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool dragging_ = false;
    QPoint grabbedAt_; // where in the frame the mouse took hold
};

class TzplrForm : public QDialog {
    Q_OBJECT

public:
    // Asks for a photo file with the filter; empty when the user cancelled.
    using FileChooser = std::function<QString(QWidget *parent, const QString &filter)>;
    // The file dialog's filter.
    static QString photoFileFilter();

    // The portrait goes into the current row of data's grzl; camera is this opening's camera and outlives
    // the dialog.
    TzplrForm(Tdata1 &data, Prompter &prompter, CameraSource &camera, QWidget *parent = nullptr);
    ~TzplrForm() override;

    // How "照片添加" asks for a file (the system's file dialog unless replaced).
    void setFileChooser(FileChooser chooser) { chooseFile_ = std::move(chooser); }

    PhotoCapture &capture() { return capture_; }
    QMenu *deviceMenu() const { return deviceMenu_; }
    QWidget *client() const { return client_; }
    QGroupBox *cameraBox() const { return cameraBox_; }
    LivePicture *livePicture() const { return live_; }
    QWidget *captureArea() const { return Panel4; }
    QLabel *still() const { return Image1; }
    CropFrame *frame() const { return RzPanel1; }
    QLabel *portrait() const { return Image2; }

    void OnSelectDevice(int index);
    void Timer1Timer();
    void ButtoncxClick(); // 照片添加
    void Button2Click();  // 抓  拍
    void Button4Click();  // 裁 剪
    void Button6Click();  // 保  存
    void Button8Click();  // 退  出

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Puts the boxes, the still, the frame and the portrait where and as the rules have them.
    void showState();
    void closeCamera();

    Prompter &prompter_;
    CameraSource &camera_;
    PhotoCapture capture_;
    FileChooser chooseFile_;
    bool shownOnce_ = false;
    bool closed_ = false;

    QMenu *deviceMenu_;
    QWidget *client_;
    QWidget *topRow_;
    QGroupBox *cameraBox_;
    LivePicture *live_;
    QWidget *captureColumn_;
    QWidget *Panel4;
    QLabel *Image1;
    CropFrame *RzPanel1;
    QLabel *Image2;
    QTimer *Timer1;
    QPushButton *Buttoncx;
    QPushButton *Button2;
    QPushButton *Button4;
    QPushButton *Button6;
    QPushButton *Button8;
};

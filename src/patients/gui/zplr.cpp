// Photo dialog.
#include "patients/gui/zplr.h"

#include "common/error_guard.h"
#include "common/gui/fonts.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Size of everything below the menu bar. The dialog's own size follows from it through the
// layout's fixed size constraint.
constexpr QSize clientSize{1076, 789};
constexpr QSize resultArea{262, 380};

// child stands centred at the top of its parent (whose size its own does not change).
void placeTopCentred(QWidget *child) {
    // A child of 300 in a parent of 800 goes to 250. A child wider than its parent would get a
    // negative left, for example -50 for 500 in 400; it is put at 0 instead, so its left edge
    // stays in view and the excess is cut off on the right.
    const int left = (child->parentWidget()->width() - child->width()) / 2;
    child->move(qMax(0, left), 0);
}

} // namespace

// The image is implicitly shared, so keeping it copies no pixels. update() only schedules a
// repaint, and several frames arriving before it are painted as one, the newest.
void LivePicture::showFrame(const QImage &frame) {
    frame_ = frame;
    update();
}

void LivePicture::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    // Black until the first frame has arrived.
    if (frame_.isNull()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), frame_);
}

CropFrame::CropFrame(QWidget *parent) : QWidget(parent) {
    setFixedSize(PhotoCapture::frameSize);
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::SizeAllCursor);
}

// Four filled strips keep the border wholly inside the widget, where an outline drawn with a wide
// pen along the edge would be partly cut off. At a height of 100 the bottom strip starts at 98 and
// covers rows 98 and 99.
void CropFrame::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    const int w = width(), h = height();
    painter.fillRect(0, 0, w, 2, Qt::red);
    painter.fillRect(0, h - 2, w, 2, Qt::red);
    painter.fillRect(0, 0, 2, h, Qt::red);
    painter.fillRect(w - 2, 0, 2, h, Qt::red);
}

// Remembers the grip in the frame's own coordinates, so the frame does not jump to put its corner
// under the pointer when the drag begins.
void CropFrame::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton)
        return;
    dragging_ = true;
    grabbedAt_ = event->position().toPoint();
    raise();
}

// The event position is relative to the frame, which itself moves, so it is converted to the
// parent first. With the frame at (50, 40) and gripped at (10, 10), a pointer at (15, 12) is (65,
// 52) in the parent, and the frame goes to (55, 42). No limit is applied during the drag; the
// receiver of released() settles the final place.
void CropFrame::mouseMoveEvent(QMouseEvent *event) {
    if (dragging_)
        move(mapToParent(event->position().toPoint()) - grabbedAt_);
}

void CropFrame::mouseReleaseEvent(QMouseEvent *event) {
    if (!dragging_ || event->button() != Qt::LeftButton)
        return;
    dragging_ = false;
    // The last move comes before the signal, so pos() is the place where the user let go.
    move(mapToParent(event->position().toPoint()) - grabbedAt_);
    emit released(pos());
}

QString TzplrForm::photoFileFilter() {
    return QStringLiteral("JPEG Image File (*.jpg);;JPEG Image File (*.jpeg)");
}

TzplrForm::TzplrForm(Tdata1 &dataModule, Prompter &prompter, CameraSource &camera, QWidget *parent)
    : QDialog(parent), prompter_(prompter), camera_(camera), capture_(dataModule, prompter, camera),
      chooseFile_([](QWidget *owner, const QString &filter) {
          return QFileDialog::getOpenFileName(owner, QString(), QString(), filter);
      }) {
    setObjectName(QStringLiteral("zplrForm"));
    setWindowTitle(QStringLiteral("zplrForm"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFont(uiFont(QStringLiteral("Tahoma"), 13));
    // Comes before the first use of capture_.devices(), from which the menu below is filled.
    guarded(prompter_, [this] { capture_.FormCreate(); });

    auto *menus = new QMenuBar(this);
    deviceMenu_ = menus->addMenu(QStringLiteral("设备"));
    deviceMenu_->setObjectName(QStringLiteral("deviceMenu"));
    for (int index = 0; index < capture_.devices().size(); ++index) {
        QString caption = capture_.devices().at(index);
        // A single & in a menu text marks the shortcut letter and is not shown: "A&B" would read
        // "AB". Doubling it shows the device name as it is. replace() changes the string in place,
        // hence the copy in caption.
        QAction *item = deviceMenu_->addAction(caption.replace(QLatin1Char('&'), QStringLiteral("&&")));
        item->setData(index);
        connect(item, &QAction::triggered, this, [this, index] { OnSelectDevice(index); });
    }

    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("client"));
    client_->setFixedSize(clientSize);

    // Top: the live picture.
    topRow_ = new QWidget(client_);
    // The fixed height keeps the rows below in place when showState gives cameraBox_ another size.
    // The box is in no layout of topRow_; showState sizes and centres it.
    topRow_->setFixedHeight(PhotoCapture::initialCameraBox.height());
    cameraBox_ = new QGroupBox(QStringLiteral("摄像"), topRow_);
    cameraBox_->setObjectName(QStringLiteral("cameraBox"));
    cameraBox_->setFixedSize(PhotoCapture::initialCameraBox);
    live_ = new LivePicture(cameraBox_);
    live_->setObjectName(QStringLiteral("livePicture"));
    auto *liveLayout = new QVBoxLayout(cameraBox_);
    liveLayout->setContentsMargins(6, 4, 6, 6);
    liveLayout->addWidget(live_);
    // Live frames go straight to the widget and not through showState. The camera outlives the
    // dialog, but the connection ends with live_.
    connect(&camera_, &CameraSource::frameArrived, live_, &LivePicture::showFrame);
    connect(&camera_, &CameraSource::failed, this, [this](const QString &reason) {
        prompter_.tell(generalErrorText(reason), generalErrorCaption(), Prompter::Icon::Error);
    });

    // Middle: the capture area (two thirds) and the result area (one third).
    captureColumn_ = new QWidget(client_);
    Panel4 = new QWidget(captureColumn_);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    // Darker than the dialog, so the area shows before it holds a still.
    Panel4->setAutoFillBackground(true);
    QPalette area = Panel4->palette();
    area.setColor(QPalette::Window, area.color(QPalette::Mid));
    Panel4->setPalette(area);
    Image1 = new QLabel(Panel4);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A child of Panel4 like Image1, so the frame's position and the still's rectangle are in the
    // same coordinates.
    RzPanel1 = new CropFrame(Panel4);
    RzPanel1->setObjectName(QStringLiteral("RzPanel1"));
    // capture_ is told where the frame was dropped and answers where it is to stand, so the frame
    // on screen agrees with the position capture_ works with.
    connect(RzPanel1, &CropFrame::released, this,
            [this](QPoint topLeft) { RzPanel1->move(capture_.RzPanel1MouseUp(topLeft)); });

    auto *resultColumn = new QWidget(client_);
    auto *result = new QFrame(resultColumn);
    result->setObjectName(QStringLiteral("resultArea"));
    result->setFixedSize(resultArea);
    result->setFrameStyle(QFrame::Box | QFrame::Plain);
    result->setLineWidth(1);
    Image2 = new QLabel(result);
    Image2->setObjectName(QStringLiteral("Image2"));
    // Centres a label of the crop frame's size in the result area; a frame 200 wide would start at
    // (262 - 200) / 2 = 31. Scaled contents fit a portrait of another size into it.
    Image2->setGeometry(QRect(QPoint((resultArea.width() - PhotoCapture::frameSize.width()) / 2,
                                     (resultArea.height() - PhotoCapture::frameSize.height()) / 2),
                              PhotoCapture::frameSize));
    Image2->setScaledContents(true);

    auto *middle = new QHBoxLayout;
    middle->setSpacing(0);
    middle->addWidget(captureColumn_, 2);
    middle->addWidget(resultColumn, 1);

    // Bottom bar: five equal columns.
    Buttoncx = new QPushButton(QStringLiteral("照片添加"), client_);
    Buttoncx->setObjectName(QStringLiteral("Buttoncx"));
    Button2 = new QPushButton(QStringLiteral("抓  拍"), client_);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button4 = new QPushButton(QStringLiteral("裁 剪"), client_);
    Button4->setObjectName(QStringLiteral("Button4"));
    Button6 = new QPushButton(QStringLiteral("保  存"), client_);
    Button6->setObjectName(QStringLiteral("Button6"));
    Button8 = new QPushButton(QStringLiteral("退  出"), client_);
    Button8->setObjectName(QStringLiteral("Button8"));
    auto *bar = new QGridLayout;
    bar->setHorizontalSpacing(0);
    int column = 0;
    for (QPushButton *button : {Buttoncx, Button2, Button4, Button6, Button8}) {
        button->setAutoDefault(false);
        button->setMinimumSize(110, 32);
        bar->addWidget(button, 0, column, Qt::AlignCenter);
        bar->setColumnStretch(column++, 1);
    }
    connect(Buttoncx, &QPushButton::clicked, this, &TzplrForm::ButtoncxClick);
    connect(Button2, &QPushButton::clicked, this, &TzplrForm::Button2Click);
    connect(Button4, &QPushButton::clicked, this, &TzplrForm::Button4Click);
    connect(Button6, &QPushButton::clicked, this, &TzplrForm::Button6Click);
    connect(Button8, &QPushButton::clicked, this, &TzplrForm::Button8Click);

    auto *clientLayout = new QVBoxLayout(client_);
    clientLayout->setContentsMargins(12, 10, 12, 12);
    clientLayout->setSpacing(10);
    clientLayout->addWidget(topRow_);
    clientLayout->addLayout(middle, 1);
    clientLayout->addLayout(bar);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menus);
    layout->addWidget(client_);
    // Makes the dialog exactly as large as the menu bar and client_ together, whatever height the
    // style gives the menu bar, and keeps the user from resizing it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TzplrForm::Timer1Timer);
    // Last, because it touches the widgets and the client layout built above. The timer stays
    // stopped until the dialog is first shown.
    showState();
}

// Covers a dialog destroyed without passing through done(). After done() this does nothing,
// because closed_ is already set.
TzplrForm::~TzplrForm() {
    closeCamera();
}

// Show events can come more than once, for example when the window is restored, so the timer and
// FormShow are started on the first alone. The widgets are laid out again each time.
void TzplrForm::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    showState();
    if (shownOnce_)
        return;
    shownOnce_ = true;
    Timer1->start();
    guarded(prompter_, [this] { capture_.FormShow(); });
}

// Copies the whole state of capture_ into the widgets, so handlers change capture_ and then call
// this instead of touching single widgets. It may be called at any time after construction.
void TzplrForm::showState() {
    cameraBox_->setFixedSize(capture_.cameraBox());
    Panel4->setFixedSize(capture_.captureArea());
    Image1->setGeometry(capture_.stillRect());
    Image1->setVisible(capture_.stillVisible());
    if (capture_.still().isNull())
        Image1->clear();
    else
        Image1->setPixmap(QPixmap::fromImage(capture_.still()));
    RzPanel1->move(capture_.framePosition());
    RzPanel1->raise();
    if (capture_.portrait().isNull())
        Image2->clear();
    else
        Image2->setPixmap(QPixmap::fromImage(capture_.portrait()));
    // Applies pending layout changes now. The centring below reads the widths of the parents,
    // which could otherwise still be those from before the layout ran.
    client_->layout()->activate();
    placeTopCentred(cameraBox_);
    placeTopCentred(Panel4);
    placeTopCentred(Image2->parentWidget());
}

void TzplrForm::OnSelectDevice(int index) {
    guarded(prompter_, [this, index] { capture_.OnSelectDevice(index); });
}

// Each tick may change the sizes, so the widgets are refreshed every time, the last tick included.
// The timer runs until capture_ reports the fitting as done.
void TzplrForm::Timer1Timer() {
    guarded(prompter_, [this] { capture_.Timer1Timer(); });
    if (capture_.fittingDone())
        Timer1->stop();
    showState();
}

void TzplrForm::ButtoncxClick() {
    guarded(prompter_, [this] {
        // The file dialog is passed in as a callback, so capture_ decides when it opens and can
        // change its state first.
        capture_.ButtoncxClick([this] {
            showState(); // the still is cleared and hidden while the file is chosen
            return chooseFile_(this, photoFileFilter());
        });
    });
    showState();
}

void TzplrForm::Button2Click() {
    guarded(prompter_, [this] { capture_.Button2Click(); });
    // Outside the guard, so the widgets show what capture_ holds even when the capture has failed.
    // Button4Click does the same.
    showState();
}

void TzplrForm::Button4Click() {
    guarded(prompter_, [this] { capture_.Button4Click(); });
    showState();
}

void TzplrForm::Button6Click() {
    // A failed store is cancelled silently; the guard is for what the cancel itself might meet.
    guarded(prompter_, [this] { capture_.Button6Click(); });
}

// close() leads through reject() to done(), so this button releases the camera on the same path as
// the title bar's close button.
void TzplrForm::Button8Click() {
    close();
}

// Runs its work once, whether done() or the destructor comes first. The timer is stopped before
// FormCloseQuery so that no further tick reaches capture_ while it closes, for example during a
// message shown by the guard.
void TzplrForm::closeCamera() {
    if (closed_)
        return;
    closed_ = true;
    Timer1->stop();
    guarded(prompter_, [this] { capture_.FormCloseQuery(); });
}

void TzplrForm::done(int result) {
    closeCamera();
    QDialog::done(result);
}

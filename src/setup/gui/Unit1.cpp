// Layout and handlers of the settings window.
#include "setup/gui/Unit1.h"

#include "common/error_guard.h"
#include "common/gui/fonts.h"
#include "common/gui/message_box_prompter.h"
#include "common/key_filter.h"
#include "common/local_address.h"

#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// Builds a fixed-size window with two input boxes over a bar of three buttons, and joins it to
// SetupSettings, which does the reading, checking and writing. A show requested by the program
// ends in FormShow, which refills the boxes from use.ini. The save button hands the text of both
// boxes to SetupSettings::save, and the default button changes the address box first and then
// takes the same path. Refusals from save reach the user through prompter_, so the constructor
// sets it before any slot can run.
constexpr int clientWidth = 320;
constexpr int clientHeight = 240;
constexpr int buttonBarHeight = 52;

QPushButton *makeButton(const QString &name, const QString &text, QWidget *parent) {
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setFixedHeight(30);
    return button;
}

} // namespace

TForm1::TForm1(SettingsFolders folders, Prompter *prompter, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      settings_(std::move(folders)) {
    // prompter_ is never null after this block. A prompter passed in stays the caller's and must
    // outlive the window; only the one made here is owned.
    if (prompter == nullptr) {
        ownPrompter_ = std::make_unique<MessageBoxPrompter>(this);
        prompter = ownPrompter_.get();
    }
    prompter_ = prompter;

    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("客户端设置"));
    setFont(uiFont(QStringLiteral("Segoe UI"), 12));
    setFixedSize(clientWidth, clientHeight);

    // Upper part: the local address, then the two labelled boxes.
    auto *fields = new QWidget(this);
    auto *grid = new QGridLayout(fields);
    grid->setContentsMargins(28, 0, 36, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(16);

    Label1 = new QLabel(fields);
    Label1->setObjectName(QStringLiteral("Label1"));
    grid->addWidget(Label1, 1, 0, 1, 2);

    auto *label2 = new QLabel(QStringLiteral("服务器IP地址："), fields);
    label2->setObjectName(QStringLiteral("Label2"));
    Edit1 = new QLineEdit(fields);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    label2->setBuddy(Edit1);
    auto *label3 = new QLabel(QStringLiteral("服务器端口："), fields);
    label3->setObjectName(QStringLiteral("Label3"));
    Edit2 = new QLineEdit(fields);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    label3->setBuddy(Edit2);
    for (QLabel *label : {label2, label3})
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QLineEdit *edit : {Edit1, Edit2})
        edit->setFixedHeight(24);
    grid->addWidget(label2, 2, 0);
    grid->addWidget(Edit1, 2, 1);
    grid->addWidget(label3, 3, 0);
    grid->addWidget(Edit2, 3, 1);
    // Which file is written: a workstation may keep use.ini beside the program or in the user's folder.
    Label4 = new QLabel(fields);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setWordWrap(true);
    Label4->setFont(uiFont(QStringLiteral("Segoe UI"), 9));
    Label4->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(Label4, 4, 0, 1, 2);
    // The label column keeps the width of its longest text and the boxes take the rest of the 256
    // pixels left by the side margins (320 - 28 - 36).
    grid->setColumnStretch(1, 1);
    // Empty rows above and below keep the block in the middle of the upper part.
    grid->setRowStretch(0, 1);
    grid->setRowStretch(5, 1);

    // Both boxes take what Edit1KeyPress and Edit2KeyPress took: digits, "." and the editing keys.
    KeyFilter *filter = KeyFilter::addressKeys(this);
    // One filter, owned by the window, serves both boxes. It acts on key events only: text placed
    // by setText does not pass through it, so save checks the contents again.
    Edit1->installEventFilter(filter);
    Edit2->installEventFilter(filter);

    // Bottom bar: three equal columns.
    auto *bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("Panel1"));
    bar->setFixedHeight(buttonBarHeight);
    bar->setFrameShape(QFrame::StyledPanel);
    bar->setFrameShadow(QFrame::Raised);
    auto *buttons = new QHBoxLayout(bar);
    buttons->setContentsMargins(12, 0, 12, 0);
    buttons->setSpacing(12);
    Button5 = makeButton(QStringLiteral("Button5"), QStringLiteral("保  存"), bar);
    Button1 = makeButton(QStringLiteral("Button1"), QStringLiteral("关  闭"), bar);
    Button2 = makeButton(QStringLiteral("Button2"), QStringLiteral("默  认"), bar);
    // Equal stretch shares the width: 320 less two margins and two gaps of 12 leaves 272, about 90
    // for each button before the bar's own frame is taken off.
    for (QPushButton *button : {Button5, Button1, Button2})
        buttons->addWidget(button, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(fields, 1);
    layout->addWidget(bar);

    connect(Button5, &QPushButton::clicked, this, &TForm1::Button5Click);
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
}

// Defined here because the header only forward-declares Prompter, and the unique_ptr needs the
// complete type to delete it.
TForm1::~TForm1() = default;

void TForm1::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, for example when a minimized window is
    // restored. Going on to FormShow would overwrite what the user has typed but not saved.
    if (event->spontaneous())
        return;
    if (!centred_) {
        // Centred on the desktop, frame included, once the platform knows the frame.
        centred_ = true;
        // move() places the frame's corner, not the client area's, hence frameGeometry. With 1920
        // x 1040 available at the origin and a frame of 326 x 270, the corner lands at (797, 385).
        if (const QScreen *desktop = screen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(desktop->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    FormShow();
}

void TForm1::FormShow() {
    const QString local = localIpv4Address();
    // The local address is only the fallback here: a stored server address wins, while Label1
    // shows the local one in either case.
    Edit1->setText(settings_.serverIp(local));
    Edit2->setText(settings_.serverPort());
    Label1->setText(QStringLiteral("  本机IP地址：") + local);
    Label4->setText(QStringLiteral("保存到：") + QDir::toNativeSeparators(settings_.iniPath()));
}

void TForm1::Button5Click() {
    // The false that save returns for refused input is dropped, since save has already told the
    // user and the window stays open. Its WardError for a file that cannot be written is raised
    // inside guarded.
    guarded(*prompter_, [this] { settings_.save(Edit1->text(), Edit2->text(), *prompter_); });
}

void TForm1::Button1Click() {
    close();
}

void TForm1::Button2Click() {
    // The port box is left as it is and saved along with the address. If that port is refused,
    // nothing is written, but the address box keeps its new text.
    Edit1->setText(localIpv4Address());
    Button5Click();
}

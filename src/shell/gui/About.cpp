// About box.
#include "shell/gui/About.h"

#include "common/gui/fonts.h"
#include "common/gui/program_icon.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

// Lays out a fixed-size box from nested frames, with the icon on the left and the name and version
// stacked beside it. All of it is built once in the constructor, and Qt's parent ownership frees
// it with the dialog. There is no button, so the user closes it from the title bar or with Escape.
TAboutBox::TAboutBox(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("关于"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(340, 280);

    // A raised panel with a lowered one inside it.
    auto *outer = new QFrame(this);
    outer->setFrameStyle(QFrame::Panel | QFrame::Raised);
    outer->setLineWidth(2);
    auto *inner = new QFrame(outer);
    inner->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    auto *icon = new QLabel(inner);
    icon->setObjectName(QStringLiteral("ProgramIcon"));
    // The size is in logical pixels: on a screen with ratio 2 the label covers 128 device pixels,
    // so the ratio is passed along.
    icon->setPixmap(programPixmap(64, devicePixelRatioF()));
    icon->setFixedSize(64, 64);

    auto *product = new QLabel(QStringLiteral("Vexbel系统"), inner);
    product->setObjectName(QStringLiteral("ProductName"));
    product->setFont(uiFont(QStringLiteral("楷体_GB2312"), 20, true));
    auto *version = new QLabel(QStringLiteral("V2.2"), inner);
    version->setObjectName(QStringLiteral("Version"));
    version->setFont(uiFont(QStringLiteral("Tahoma"), 13, true));

    // Made without a parent; row takes ownership in addLayout below. The stretches at both ends
    // centre the two texts vertically.
    auto *texts = new QVBoxLayout;
    texts->addStretch();
    texts->addWidget(product);
    texts->addSpacing(10);
    texts->addWidget(version);
    texts->addStretch();

    auto *row = new QHBoxLayout(inner);
    row->setContentsMargins(24, 16, 24, 16);
    row->setSpacing(22);
    row->addWidget(icon, 0, Qt::AlignTop | Qt::AlignLeft);
    row->addLayout(texts, 1);

    auto *outerLayout = new QVBoxLayout(outer);
    // These margins add to the raised frame's width of 2, so the lowered panel gets 304 of the 324
    // pixels across.
    outerLayout->setContentsMargins(8, 8, 8, 8);
    outerLayout->addWidget(inner);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(outer);
}

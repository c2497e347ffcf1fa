// Message board tab layout and the board's view of it.
#include "messages/gui/board_tab.h"

#include "common/gui/fonts.h"

#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFontInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

// Builds the message tab and carries out the view operations the board asks for. The constructor
// stacks a read-only message view over an input box, with a button bar below them. Clicking the
// send button, or pressing Enter or Alt+S in the input box, emits sendRequested; the other buttons
// and menu actions are only created here and handed out through accessors. Lines are appended at
// the end of the view's document, and each change there scrolls it down. Fonts for both boxes pass
// through shownFont, while the dialogs return an empty optional when cancelled, so callers must
// test the result.
BoardTab::BoardTab(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TabSheet3"));
    RichEdit1 = new QTextEdit(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setReadOnly(true);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->setFont(uiFont(QStringLiteral("宋体"), 14));
    QPalette viewPalette = RichEdit1->palette();
    viewPalette.setColor(QPalette::Text, Qt::blue);
    RichEdit1->setPalette(viewPalette);
    RichEdit1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(RichEdit1, &QTextEdit::textChanged, this, &BoardTab::RichEdit1Change);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    N2 = PopupMenu2->addAction(QStringLiteral("背景色"));
    N2->setObjectName(QStringLiteral("N2"));
    N3 = PopupMenu2->addAction(QStringLiteral("昨日留言"));
    N3->setObjectName(QStringLiteral("N3"));
    N4 = PopupMenu2->addAction(QStringLiteral("前日留言"));
    N4->setObjectName(QStringLiteral("N4"));
    // A text edit reports this position in the coordinates of its viewport, not of its frame, so
    // it is the viewport that maps it to the screen.
    connect(RichEdit1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu2->popup(RichEdit1->viewport()->mapToGlobal(at)); });

    RichEdit2 = new QTextEdit(this);
    RichEdit2->setObjectName(QStringLiteral("RichEdit2"));
    RichEdit2->setFont(uiFont(QStringLiteral("宋体"), 14));
    // Pasted text loses its formatting, so the box holds plain text in the one font that
    // setInputFont gives it.
    RichEdit2->setAcceptRichText(false);
    // Tab moves the focus on instead of entering a tab character in the message.
    RichEdit2->setTabChangesFocus(true);
    // The filter sees key presses before the box does; without it Enter would insert a line break.
    RichEdit2->installEventFilter(this);
    connect(RichEdit2, &QTextEdit::textChanged, this, &BoardTab::keepInputWithinLimit);

    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("Splitter2"));
    splitter->setHandleWidth(4);
    splitter->setStyleSheet(QStringLiteral("QSplitter::handle { background-color: #A6CAF0; }"));
    splitter->addWidget(RichEdit1);
    splitter->addWidget(RichEdit2);
    // When the tab grows, the extra height goes to the message view and the input box keeps its
    // own.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);
    splitter->setSizes({400, 121});
    // Neither pane can be dragged down to nothing, so the input box stays reachable.
    splitter->setChildrenCollapsible(false);

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("GridPanel3"));
    bar->setFixedHeight(41);
    auto *columns = new QGridLayout(bar);
    columns->setContentsMargins(4, 6, 4, 6);
    // The buttons start as children of the tab; adding them to the grid layout makes them children
    // of the bar.
    const auto picture = [this](const QString &name, const QString &tip, QStyle::StandardPixmap icon) {
        auto *b = new QToolButton(this);
        b->setObjectName(name);
        b->setToolTip(tip);
        b->setFixedSize(28, 28);
        b->setIcon(style()->standardIcon(icon));
        return b;
    };
    SpeedButton2 =
        picture(QStringLiteral("SpeedButton2"), QStringLiteral("字体"), QStyle::SP_FileDialogDetailedView);
    SpeedButton3 = picture(QStringLiteral("SpeedButton3"), QStringLiteral("背景色"), QStyle::SP_DesktopIcon);
    SpeedButton4 = picture(QStringLiteral("SpeedButton4"), QStringLiteral("今日历史记录"),
                           QStyle::SP_FileDialogContentsView);
    BitBtn2 = new QPushButton(QStringLiteral("发 送  "), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setToolTip(QStringLiteral("发送信息"));
    BitBtn2->setLayoutDirection(Qt::RightToLeft); // picture to the right of the caption
    BitBtn2->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    BitBtn2->setAutoDefault(false);
    connect(BitBtn2, &QPushButton::clicked, this, &BoardTab::sendRequested);
    columns->addWidget(SpeedButton2, 0, 0, Qt::AlignCenter);
    columns->addWidget(SpeedButton3, 0, 1, Qt::AlignCenter);
    columns->addWidget(SpeedButton4, 0, 2, Qt::AlignCenter);
    columns->addWidget(BitBtn2, 0, 4, Qt::AlignVCenter | Qt::AlignLeft);
    // Stretch shares adding up to 1000. Column 3 holds no widget and is the gap before the send
    // button: of 1000 free pixels it takes about 222, and the button's column about 568.
    const int percent[] = {70, 70, 70, 222, 568};
    for (int column = 0; column < 5; ++column)
        columns->setColumnStretch(column, percent[column]);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(splitter, 1);
    layout->addWidget(bar);
}

bool BoardTab::eventFilter(QObject *watched, QEvent *event) {
    if (watched == RichEdit2 && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter) {
            // Enter sends, with any modifier: the box takes no line break from the keyboard.
            emit sendRequested();
            return true;
        }
        // The modifiers must be exactly Alt, so Ctrl+Alt+S goes on to the box as an ordinary key.
        if (key->key() == Qt::Key_S && key->modifiers() == Qt::AltModifier) {
            emit sendRequested();
            // Returning true ends the event here, so the box never handles the key itself.
            return true;
        }
    }
    // Other events of the box, and those of other watched objects, keep their normal handling.
    return QWidget::eventFilter(watched, event);
}

void BoardTab::keepInputWithinLimit() {
    // The length counts UTF-16 units, with one for each line break, which matches the cursor
    // positions used below.
    const QString text = RichEdit2->toPlainText();
    if (text.size() <= MessageBoard::maxMessageLength)
        return;
    // Typing or pasting past the limit keeps the first characters, as a box with a maximum length does.
    QTextCursor cursor(RichEdit2->document());
    cursor.setPosition(MessageBoard::maxMessageLength);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    // Removing the excess emits textChanged again and re-enters this method; the text is then
    // exactly at the limit, so the inner call returns at once.
    cursor.removeSelectedText();
    RichEdit2->moveCursor(QTextCursor::End);
}

void BoardTab::RichEdit1Change() {
    // Every change scrolls the view to its last line.
    QScrollBar *bar = RichEdit1->verticalScrollBar();
    bar->setValue(bar->maximum());
}

QFont BoardTab::shownFont(const BoardFont &font) {
    QFont shown = font.toQFont();
    // The board's own face comes first and the families of uiFont follow, so Qt falls back to them
    // where the face is not installed.
    QStringList families{font.face};
    families += uiFont(font.face, 14).families();
    shown.setFamilies(families);
    return shown;
}

void BoardTab::appendLine(const QString &text) {
    QTextCursor cursor(RichEdit1->document());
    cursor.movePosition(QTextCursor::End);
    // An empty document already has one block. Inserting another before the first line would leave
    // a blank line at the top.
    if (!RichEdit1->document()->isEmpty())
        cursor.insertBlock();
    // No format is passed, so the text takes the character format at the end of the document,
    // which is that of the line before it. Use appendOwnLine for a line that must not inherit
    // this.
    cursor.insertText(text);
}

void BoardTab::appendLine(const QString &text, const BoardFont &font) {
    QTextCharFormat format;
    format.setFont(shownFont(font));
    format.setForeground(font.textColour());
    appendFormatted(text, format);
}

void BoardTab::appendOwnLine(const QString &text) {
    QTextCharFormat format;
    // Font and colour are read from the widget at each call and set explicitly, so a preceding
    // message in another font or colour does not carry over.
    format.setFont(RichEdit1->font());
    format.setForeground(RichEdit1->palette().color(QPalette::Text));
    appendFormatted(text, format);
}

void BoardTab::appendFormatted(const QString &text, const QTextCharFormat &format) {
    QTextCursor cursor(RichEdit1->document());
    cursor.movePosition(QTextCursor::End);
    // The new block is given the character format too, so that even a line with no text starts in
    // this format and not in the previous one.
    if (!RichEdit1->document()->isEmpty())
        cursor.insertBlock(cursor.blockFormat(), format);
    cursor.insertText(text, format);
}

void BoardTab::clearMessages() {
    RichEdit1->clear();
}

QString BoardTab::inputText() const {
    return RichEdit2->toPlainText();
}

void BoardTab::clearInputAndFocus() {
    RichEdit2->clear();
    RichEdit2->setFocus();
}

void BoardTab::setInputFont(const BoardFont &font) {
    // The font applies to the whole box, including text already typed; the text colour has to go
    // through the palette.
    RichEdit2->setFont(shownFont(font));
    QPalette palette = RichEdit2->palette();
    palette.setColor(QPalette::Text, font.textColour());
    RichEdit2->setPalette(palette);
}

void BoardTab::setInputBackground(const QColor &colour) {
    QPalette palette = RichEdit2->palette();
    palette.setColor(QPalette::Base, colour);
    RichEdit2->setPalette(palette);
}

void BoardTab::setViewBackground(const QColor &colour) {
    QPalette palette = RichEdit1->palette();
    palette.setColor(QPalette::Base, colour);
    RichEdit1->setPalette(palette);
}

// Shows a modal dialog preset with the given font and returns the choice, or nothing on cancel.
// Nothing is applied or saved here; that is left to the caller.
std::optional<BoardFont> BoardTab::chooseFont(const BoardFont &font) {
    // The font dialog with a colour choice, as the board's fonts carry their colour.
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("FontDialog1"));
    dialog.setWindowTitle(QStringLiteral("字体"));
    auto *fonts = new QFontDialog(&dialog);
    // The font dialog is embedded as a plain widget: it gets no buttons of its own, and the window
    // flag keeps it from opening as a separate window.
    fonts->setOptions(QFontDialog::NoButtons);
    fonts->setWindowFlags(Qt::Widget);
    // The dialog lists installed families: it shows the one standing in for the face, and a font left
    // at that family keeps its face, so the text sent to older workstations still names 宋体.
    const QFont shown = shownFont(font);
    // QFontInfo gives the family really used on this machine, which can differ from the one
    // requested.
    const QString standIn = QFontInfo(shown).family();
    QFont preset = shown;
    preset.setFamilies({standIn});
    fonts->setCurrentFont(preset);
    QColor colour = font.textColour();
    auto *colourButton = new QPushButton(QStringLiteral("颜色..."), &dialog);
    colourButton->setObjectName(QStringLiteral("ColourButton"));
    // The colour is captured by reference, so a call after a new pick shows that pick. These
    // lambdas rely on locals of this method, which outlive the modal exec below.
    const auto showColour = [colourButton, &colour] {
        colourButton->setStyleSheet(QStringLiteral("QPushButton { color: %1; }").arg(colour.name()));
    };
    showColour();
    connect(colourButton, &QPushButton::clicked, &dialog, [&] {
        const QColor picked = QColorDialog::getColor(colour, &dialog, QStringLiteral("颜色"));
        // An invalid colour means the colour dialog was cancelled, and the earlier colour stays.
        if (picked.isValid()) {
            colour = picked;
            showColour();
        }
    });
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(fonts);
    auto *row = new QHBoxLayout;
    row->addWidget(colourButton);
    row->addStretch(1);
    row->addWidget(buttons);
    layout->addLayout(row);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    BoardFont chosen = font.withChosen(fonts->currentFont(), colour);
    if (fonts->currentFont().family() == standIn)
        chosen.face = font.face;
    return chosen;
}

std::optional<QColor> BoardTab::chooseColour(const QColor &colour) {
    const QColor picked = QColorDialog::getColor(colour, this, QStringLiteral("背景色"));
    // QColorDialog returns an invalid colour on cancel, which becomes an empty result here.
    if (!picked.isValid())
        return std::nullopt;
    return picked;
}

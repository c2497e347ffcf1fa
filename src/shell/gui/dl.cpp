// The login dialog.
#include "shell/gui/dl.h"

#include "common/error_guard.h"
#include "common/gui/fonts.h"
#include "db/data.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Builds the login window and passes what the user enters to the Login object, which makes the
// decision. Code edits are turned into capitals first, key releases in the code field refresh the
// info line, and Return in the password field takes the same path as the "确定" button. The outcome
// of confirmClicked() either ends the dialog or leaves it open for another try. DialogLoginRunner
// runs the whole exchange modally and reduces it to a yes or no.
TdlForm::TdlForm(Login &login, QWidget *parent) : QDialog(parent), login_(login) {
    setObjectName(QStringLiteral("dlForm"));
    setWindowTitle(QStringLiteral("Vexbel系统用户登录2.2"));
    setFont(uiFont(QStringLiteral("Tahoma"), 13));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    xml = new QLabel(this);
    xml->setObjectName(QStringLiteral("xml"));
    xml->setAlignment(Qt::AlignCenter);
    xml->setMinimumHeight(24);
    xml->setStyleSheet(QStringLiteral("color: #000080;"));

    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setEchoMode(QLineEdit::Password);
    Edit1->setToolTip(QStringLiteral("用户密码"));

    auto *codeLabel = new QLabel(QStringLiteral("用户名"), this);
    auto *passwordLabel = new QLabel(QStringLiteral("密  码"), this);
    codeLabel->setBuddy(Edit2);
    passwordLabel->setBuddy(Edit1);

    okButton = new QPushButton(QStringLiteral("确定"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    giveUpButton = new QPushButton(QStringLiteral("放弃"), this);
    giveUpButton->setObjectName(QStringLiteral("giveUpButton"));
    // A QDialog clicks its default button on Return. With autoDefault off neither button takes
    // that role, so Return confirms only through the event filter on Edit1.
    for (QPushButton *button : {okButton, giveUpButton}) {
        button->setAutoDefault(false);
        button->setMinimumWidth(80);
    }

    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(12);
    fields->setVerticalSpacing(10);
    fields->addWidget(codeLabel, 0, 0);
    fields->addWidget(Edit2, 0, 1);
    fields->addWidget(passwordLabel, 1, 0);
    fields->addWidget(Edit1, 1, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addSpacing(24);
    buttons->addWidget(giveUpButton);
    buttons->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 16, 28, 18);
    layout->setSpacing(14);
    layout->addWidget(xml);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    setFixedSize(340, 190);

    // The code field holds capitals only, typed or pasted.
    connect(Edit2, &QLineEdit::textEdited, this, [this](const QString &text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            // setText() puts the cursor at the end, so its place is saved first. Typing "b" into
            // "AC" gives "AbC" with the cursor at 2; after the change to "ABC" it goes back to 2,
            // not 3. The call does not re-enter this handler, because textEdited is emitted for
            // user edits only.
            const int cursor = Edit2->cursorPosition();
            Edit2->setText(upper);
            Edit2->setCursorPosition(cursor);
        }
    });
    Edit2->installEventFilter(this);
    Edit1->installEventFilter(this);
    connect(okButton, &QPushButton::clicked, this, &TdlForm::confirmClicked);
    connect(giveUpButton, &QPushButton::clicked, this, &QDialog::reject);

    Edit2->setText(login_.open());
    xml->setText(login_.infoLine());
    // With a remembered code the user only has to type the password.
    if (Edit2->text().trimmed().isEmpty())
        Edit2->setFocus();
    else
        Edit1->setFocus();
}

// Results other than Accepted and Rejected keep the dialog open. Login then says, for the attempt
// just made, whether to empty the password and which field gets the focus; if it names neither
// field, the focus stays where it is.
void TdlForm::confirmClicked() {
    const Login::Result result = login_.confirm(Edit2->text(), Edit1->text());
    if (result == Login::Result::Accepted) {
        accept();
        return;
    }
    if (result == Login::Result::Rejected) {
        reject();
        return;
    }
    if (login_.clearPassword())
        Edit1->clear();
    if (login_.focus() == Login::Focus::Code)
        Edit2->setFocus();
    else if (login_.focus() == Login::Focus::Password)
        Edit1->setFocus();
}

bool TdlForm::eventFilter(QObject *watched, QEvent *event) {
    if (watched == Edit2 && event->type() == QEvent::KeyRelease) {
        // The release follows the press that changed the text, so the field already holds the new
        // code in capitals. The event is still passed on below.
        login_.codeKeyReleased(Edit2->text());
        xml->setText(login_.infoLine());
    } else if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            confirmClicked();
            // Returning true keeps the key from the field and the dialog, so one press confirms
            // once.
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            Edit1->clear();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TdlForm::keyPressEvent(QKeyEvent *event) {
    // Escape does not leave the login; only "放弃" and the close button do.
    if (event->key() == Qt::Key_Escape) {
        // The base class would reject the dialog on Escape. Accepting the event also stops it from
        // travelling further.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool DialogLoginRunner::runLogin(WardContext &ward) {
    // The dialog keeps a reference to login, so login is declared first and destroyed last.
    Login login(data_.yhm, prompter_, ward, data_.settingsFolders(), &data_.trail);
    TdlForm dialog(login);
    return dialog.exec() == QDialog::Accepted;
}

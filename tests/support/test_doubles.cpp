// Test doubles of the login and the record dialog.
#include "support/test_doubles.h"

#include "db/data.h"
#include "shell/login.h"

bool LoginAs::runLogin() {
    Login login(data_.yhm, prompter_, data_.programFolder());
    login.open();
    return login.confirm(code_, QStringLiteral("1234")) == Login::Result::Accepted;
}

void PlayedRecordDialog::runRecordDialog(const QString &title) {
    ++opened;
    caption = title;
    record = data_.grzl.isOpen() ? data_.grzl.text(QStringLiteral("byxm")) : QString();
    RecordEntry entry(data_, prompter_);
    entry.FormShow();
    if (user)
        user(entry);
    entry.FormClose();
}

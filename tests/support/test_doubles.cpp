// Test doubles of the login and the record dialog.
#include "support/test_doubles.h"

#include "beds/bed_rules.h"
#include "db/data.h"
#include "shell/login.h"

bool LoginAs::runLogin(WardContext &ward) {
    Login login(data_.yhm, prompter_, ward, data_.programFolder());
    login.open();
    return login.confirm(code_, QStringLiteral("1234")) == Login::Result::Accepted;
}

RecordEntryResult PlayedRecordDialog::runRecordDialog(const RecordEntryRequest &request,
                                                      const QString &title) {
    ++opened;
    caption = title;
    record = data_.grzl.isOpen() ? data_.grzl.text(QStringLiteral("byxm")) : QString();
    RecordEntry entry(data_, prompter_, ward_, request, showimg);
    entry.FormShow();
    if (user)
        user(entry);
    entry.FormClose();
    return entry.result();
}

// Test doubles of the login and the record dialog.
#include "support/test_doubles.h"

#include "beds/bed_rules.h"
#include "db/data.h"
#include "shell/login.h"

// Stands in for the login, record and search dialogs by driving the program's own logic objects
// without a window. The two played dialogs note the call, run the opening step, hand the logic to
// the test's user callback, and run FormClose before reading the result. The helpers at the end
// read or set the rows that grzl and Ctemp are on.
bool LoginAs::runLogin(WardContext &ward) {
    Login login(data_.yhm, prompter_, ward, data_.settingsFolders());
    login.open();
    return login.confirm(code_, QStringLiteral("1234")) == Login::Result::Accepted;
}

RecordEntryResult PlayedRecordDialog::runRecordDialog(const RecordEntryRequest &request,
                                                      const QString &title) {
    ++opened;
    caption = title;
    // Read before the entry exists, so it holds the name the caller left current, not one the user
    // step changed.
    record = data_.grzl.isOpen() ? data_.grzl.text(QStringLiteral("byxm")) : QString();
    RecordEntry entry(data_, prompter_, ward_, request, showimg);
    entry.FormShow();
    if (user)
        user(entry);
    entry.FormClose();
    return entry.result();
}

ReturningPick PlayedReturningSearch::runReturningSearch(const QString &entryMode, const QString &title) {
    ++opened;
    caption = title;
    listed.clear();
    Dataset &grzl = data_.grzl;
    // The names are taken before FormCreate; a closed grzl leaves the list empty.
    for (int row = 0; grzl.isOpen() && row < grzl.recordCount(); ++row)
        listed.append(grzl.valueAt(row, QStringLiteral("byxm")).toString());
    ReturningSearch search(data_, prompter_, ward_, recordDialog_, entryMode);
    search.FormCreate();
    if (user)
        user(search);
    else
        search.btn3Click();
    search.FormClose();
    return search.result();
}

RecordEntry::Shown shownOf(Tdata1 &data) {
    // The values fill Shown by position, so their order must follow its fields. Only rysj comes
    // from the bed row in Ctemp.
    return {data.grzl.text(QStringLiteral("byxm")),  data.grzl.text(QStringLiteral("byxb")),
            data.grzl.text(QStringLiteral("xrnb")),  data.grzl.text(QStringLiteral("bynl")),
            data.Ctemp.text(QStringLiteral("rysj")), data.grzl.text(QStringLiteral("byzwid")),
            data.grzl.text(QStringLiteral("ryzd")),  data.grzl.text(QStringLiteral("zyh")),
            data.grzl.text(QStringLiteral("id"))};
}

void openRecordOf(Tdata1 &data, const QString &key) {
    data.grzl.close();
    data.grzl.setQuery(QStringLiteral("SELECT * FROM grzl WHERE byid = ?"), {key});
    data.grzl.open();
}

void openRecordAndFirstBed(Tdata1 &data, const QString &key) {
    openRecordOf(data, key);
    data.Ctemp.close();
    data.Ctemp.setQuery(QStringLiteral("SELECT * FROM cwbh WHERE id = 1"));
    data.Ctemp.open();
}

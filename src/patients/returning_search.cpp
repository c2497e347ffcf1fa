// Returning-patient search rules.
#include "patients/returning_search.h"

#include "common/gbk.h"
#include "common/ward_context.h"
#include "db/data.h"

ReturningSearch::ReturningSearch(Tdata1 &data, Prompter &prompter, const WardContext &ward,
                                 RecordDialogRunner &recordDialog, QString entryMode)
    : data_(data), prompter_(prompter), ward_(ward), recordDialog_(recordDialog),
      entryMode_(std::move(entryMode)) {}

// Clears an earlier pick, so that closing the window without choosing counts as giving up:
// pickResult starts as "tc".
void ReturningSearch::FormCreate() {
    result_ = {};
}

// For example, a_b becomes %a!_b%, which finds the text a_b itself and not any character between a
// and b. The query must carry ESCAPE '!' for this to work.
QByteArray ReturningSearch::containsPattern(const QString &text) {
    const QByteArray bytes = gbk::encodeExact(text);
    QByteArray pattern;
    // Room for the worst case, in which every byte is escaped, plus the two "%".
    pattern.reserve(bytes.size() * 2 + 2);
    pattern += '%';
    for (const char byte : bytes) {
        // Escaped byte by byte: a "_" may also be the second byte of a Chinese character.
        if (byte == '%' || byte == '_' || byte == '!')
            pattern += '!';
        pattern += byte;
    }
    pattern += '%';
    return pattern;
}

bool ReturningSearch::search(By by, const QString &text) {
    // An ID number is matched exactly as typed, spaces included; names and initials lose their
    // outer spaces.
    const QString typed = by == By::IdNumber ? text : text.trimmed();
    if (text.isEmpty()) {
        prompter_.tell(QStringLiteral("输入内容不能为空\r\r请重新输入!"), QStringLiteral("小错误"),
                       Prompter::Icon::Error);
        return false;
    }
    Dataset &grzl = data_.grzl;
    // The filter of an earlier name search would otherwise go on hiding rows of this one.
    grzl.close();
    grzl.clearFilter();
    switch (by) {
    case By::Initials:
        grzl.setQuery(
            QStringLiteral("SELECT * FROM grzl WHERE zwid2 = ? AND xmpy LIKE ? ESCAPE '!' ORDER BY byxm"),
            {ward_.deptCode, containsPattern(typed)});
        break;
    case By::Name:
        // Returns from here because openNameMatches opens grzl itself, under its own filter.
        openNameMatches(grzl, ward_.deptCode, typed);
        data_.attachPhotoPreview();
        return true;
    case By::IdNumber:
        grzl.setQuery(QStringLiteral("SELECT * FROM grzl WHERE zwid2 = ? AND id = ? ORDER BY byxm"),
                      {ward_.deptCode, typed});
        break;
    }
    try {
        grzl.open();
    } catch (...) {
        grzl.clearFilter();
        throw;
    }
    data_.attachPhotoPreview();
    return true;
}

// The server narrows by bytes, then the filter by characters. The filter holds its own copy of
// name, since it stays on grzl after this returns, until clearFilter.
void ReturningSearch::openNameMatches(Dataset &grzl, const QString &deptCode, const QString &name) {
    grzl.close();
    grzl.clearFilter();
    grzl.setQuery(
        QStringLiteral("SELECT * FROM grzl WHERE zwid2 = ? AND byxm LIKE ? ESCAPE '!' ORDER BY byxm"),
        {deptCode, containsPattern(name)});
    // Compared byte by byte, the second byte of one character and the first of the next can look like
    // the name; only names that contain it character by character stay.
    grzl.setFilter(
        [name](const Dataset::RowView &row) { return row.text(QStringLiteral("byxm")).contains(name); });
    try {
        grzl.open();
    } catch (...) {
        // A failed open must not leave the name filter behind for the next user of grzl.
        grzl.clearFilter();
        throw;
    }
}

void ReturningSearch::openDepartmentRecords(Dataset &grzl, const QString &deptCode) {
    grzl.close();
    grzl.clearFilter();
    grzl.setQuery(QStringLiteral("SELECT * FROM grzl WHERE zwid2 = ? ORDER BY byxm"), {deptCode});
    grzl.open();
}

void ReturningSearch::Button2Click() {
    data_.detachPhotoPreview();
    openDepartmentRecords(data_.grzl, ward_.deptCode);
}

bool ReturningSearch::pick() {
    Dataset &grzl = data_.grzl;
    if (!grzl.isOpen() || grzl.currentIndex() < 0)
        return false;
    // Only the key is kept, because FormClose closes this list and reads the record again by it.
    result_.pickedPatientId = grzl.text(QStringLiteral("byid"));
    result_.pickResult = QStringLiteral("c");
    return true;
}

void ReturningSearch::btn3Click() {
    result_.pickResult = QStringLiteral("tc");
}

void ReturningSearch::FormClose() {
    data_.detachPhotoPreview();
    Dataset &grzl = data_.grzl;
    grzl.close();
    grzl.clearFilter();
    // After giving up, grzl stays closed and without a filter.
    if (result_.pickResult != QStringLiteral("c"))
        return;
    // grzl now holds just the picked record, which makes it the current one the record dialog
    // works on.
    grzl.setQuery(QStringLiteral("SELECT * FROM grzl WHERE byid = ?"), {result_.pickedPatientId});
    grzl.open();
    if (entryMode_ == QStringLiteral("xr")) {
        // newRecord stays false, so the dialog edits the picked record instead of appending one.
        // In other modes result_.record keeps its defaults, both false.
        RecordEntryRequest editPicked;
        editPicked.entryMode = entryMode_;
        result_.record = recordDialog_.runRecordDialog(editPicked, QStringLiteral("患者录入"));
    }
}

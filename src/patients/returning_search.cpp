// Returning-patient search rules.
#include "patients/returning_search.h"

#include "db/data.h"
#include "common/gbk.h"
#include "patients/record_entry.h"
#include "patients/record_entry_state.h"
#include "shell/ward_context.h"

ReturningSearch::ReturningSearch(Tdata1 &data, Prompter &prompter, RecordDialogRunner &recordDialog)
    : data_(data), prompter_(prompter), recordDialog_(recordDialog) {}

void ReturningSearch::FormCreate() {
    RecordEntryState::pickResult = QStringLiteral("tc");
}

QByteArray ReturningSearch::containsPattern(const QString &text) {
    const QByteArray bytes = gbk::encode(text);
    QByteArray pattern;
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
    const QString typed = by == By::IdNumber ? text : text.trimmed();
    if (text.isEmpty()) {
        prompter_.tell(QStringLiteral("输入内容不能为空\r\r请重新输入!"), QStringLiteral("小错误"),
                       Prompter::Icon::Error);
        return false;
    }
    Dataset &grzl = data_.grzl;
    grzl.close();
    grzl.clearFilter();
    switch (by) {
    case By::Initials:
        grzl.setQuery(
            QStringLiteral("SELECT * FROM grzl WHERE zwid2 = ? AND xmpy LIKE ? ESCAPE '!' ORDER BY byxm"),
            {WardContext::deptCode, containsPattern(typed)});
        break;
    case By::Name:
        grzl.setQuery(
            QStringLiteral("SELECT * FROM grzl WHERE zwid2 = ? AND byxm LIKE ? ESCAPE '!' ORDER BY byxm"),
            {WardContext::deptCode, containsPattern(typed)});
        // Compared byte by byte, the second byte of one character and the first of the next can look
        // like the typed text; only names that contain it character by character stay.
        grzl.setFilter([typed](const Dataset::RowView &row) {
            return row.text(QStringLiteral("byxm")).contains(typed);
        });
        break;
    case By::IdNumber:
        grzl.setQuery(QStringLiteral("SELECT * FROM grzl WHERE zwid2 = ? AND id = ? ORDER BY byxm"),
                      {WardContext::deptCode, typed});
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

void ReturningSearch::Button2Click() {
    data_.detachPhotoPreview();
    Dataset &grzl = data_.grzl;
    grzl.close();
    grzl.clearFilter();
    grzl.setQuery(QStringLiteral("SELECT * FROM grzl WHERE zwid2 = ? ORDER BY byxm"),
                  {WardContext::deptCode});
    grzl.open();
}

bool ReturningSearch::pick() {
    Dataset &grzl = data_.grzl;
    if (!grzl.isOpen() || grzl.currentIndex() < 0)
        return false;
    RecordEntryState::pickedPatientId = grzl.text(QStringLiteral("byid"));
    RecordEntryState::pickResult = QStringLiteral("c");
    return true;
}

void ReturningSearch::btn3Click() {
    RecordEntryState::pickResult = QStringLiteral("tc");
}

void ReturningSearch::FormClose() {
    data_.detachPhotoPreview();
    Dataset &grzl = data_.grzl;
    grzl.close();
    grzl.clearFilter();
    if (RecordEntryState::pickResult != QStringLiteral("c"))
        return;
    grzl.setQuery(QStringLiteral("SELECT * FROM grzl WHERE byid = ?"), {RecordEntryState::pickedPatientId});
    grzl.open();
    if (RecordEntryState::entryMode == QStringLiteral("xr")) {
        RecordEntryState::newRecord = false;
        RecordEntryState::blankRecord = false;
        RecordEntryState::recordSaved = false;
        RecordEntryState::recordKept = false;
        recordDialog_.runRecordDialog(QStringLiteral("患者录入"));
    }
}

// The record of a bed's patient.
#include "shell/patient_info.h"

#include "admission/admission.h"
#include "beds/bed_board.h"
#include "beds/bed_rules.h"
#include "db/data.h"
#include "patients/record_entry.h"

PatientInfo::PatientInfo(Tdata1 &data, Prompter &prompter, RecordDialogRunner &dialog, BedBoard &board)
    : data_(data), prompter_(prompter), dialog_(dialog), board_(board) {}

QString PatientInfo::bedChangedMessage() {
    return QStringLiteral(
        "个人资料已保存，床位已被其他工作站改动，没有随之修改。\r\r床位已重新读取，请核对后再操作！");
}

void PatientInfo::BitBtn13Click(const std::optional<QString> &selectedBed) {
    const QString noBed = QStringLiteral("没有选择床位，\r\r不能显示！");
    if (!selectedBed) {
        prompter_.tell(noBed, QStringLiteral("小错误"), Prompter::Icon::Error);
        return;
    }
    Dataset &bed = data_.Ctemp;
    if (!bed.isOpen() || !bed.locate(QStringLiteral("mc"), *selectedBed)) {
        prompter_.tell(noBed, QStringLiteral("小错误"), Prompter::Icon::Error);
        return;
    }
    const QString patient = bed.text(QStringLiteral("byxm"));
    if (patient.isEmpty()) {
        prompter_.tell(QStringLiteral("床位无患者，\r\r不能显示！"), QStringLiteral("温馨提示"),
                       Prompter::Icon::Information);
        return;
    }

    // The stay the record is shown for; the bed takes the record's values only while it still holds it.
    const QString stayKey = bed.text(QStringLiteral("myid"));
    const QVariant bedId = bed.value(QStringLiteral("id"));
    Dataset &grzl = data_.grzl;
    grzl.close();
    grzl.setQuery(QStringLiteral("SELECT * FROM grzl WHERE byid = ?"), {bed.value(QStringLiteral("myid"))});
    grzl.open();
    RecordEntryRequest request;
    request.entryMode = QStringLiteral("xg");
    if (grzl.isEmpty()) {
        if (!prompter_.ask(QStringLiteral("缺少个人资料，决定增加  “") + patient +
                               QStringLiteral("” 的个人资料吗？"),
                           QStringLiteral("我的决定"), Prompter::Icon::Question))
            return;
        request.newRecord = true;
        request.newRecordKey = bed.text(QStringLiteral("myid"));
        RecordPrefill &prefill = request.entryPrefill;
        prefill.byxm = patient;
        prefill.byxb = bed.text(QStringLiteral("byxb"));
        prefill.bynl = static_cast<int>(bed.value(QStringLiteral("byln")).toLongLong());
        prefill.xrnb = bed.text(QStringLiteral("ksnb"));
        prefill.ryzd = bed.text(QStringLiteral("ryzd"));
        prefill.cyzd = bed.text(QStringLiteral("cyzd"));
    }
    if (!dialog_.runRecordDialog(request, patient + QStringLiteral("的个人资料")).recordSaved)
        return;

    // The save has read the beds again. Another workstation may have discharged, cancelled or moved the
    // patient meanwhile: the record is saved, but the values must not land on a bed without its stay.
    if (bed.currentIndex() < 0 || bed.value(QStringLiteral("id")) != bedId ||
        bed.isNull(QStringLiteral("byxm")) || bed.text(QStringLiteral("myid")) != stayKey) {
        board_.rereadBedsAndRecount();
        prompter_.tell(bedChangedMessage(), QStringLiteral("小错误"), Prompter::Icon::Error);
        return;
    }
    // The bed takes the record's values.
    writeStayAndPatient(bed, grzl);
    showimg(bed);
    const QString bedName = bed.text(QStringLiteral("mc"));
    const TrailEntry entry{TrailAction::RecordSaved, bedName, grzl.text(QStringLiteral("byxm")),
                           grzl.text(QStringLiteral("byid")), prefixed(bedName, pendingChanges(bed))};
    writeWithTrail(bed, data_.trail, entry);
    board_.reportBedsWritten({bed.value(QStringLiteral("id")).toLongLong()});
    board_.refreshBedItem();
}

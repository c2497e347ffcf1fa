// The record of a bed's patient.
#include "shell/patient_info.h"

#include "beds/bed_board.h"
#include "beds/bed_rules.h"
#include "common/clock.h"
#include "db/data.h"
#include "patients/record_entry.h"

PatientInfo::PatientInfo(Tdata1 &data, Prompter &prompter, RecordDialogRunner &dialog, BedBoard &board)
    : data_(data), prompter_(prompter), dialog_(dialog), board_(board) {}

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

    // The bed takes the record's values.
    const QDateTime now = Clock::current().now();
    const QDate admitted = bed.value(QStringLiteral("rysj")).toDate();
    const QDate dayBefore = admitted.addDays(-1);
    const qint64 days = dayBefore.isValid() ? dayBefore.daysTo(Clock::current().today()) : 0;
    bed.setValue(QStringLiteral("jlsj"), now);
    bed.setValue(QStringLiteral("ryrq"), admitted.isValid() ? QVariant(admitted) : QVariant());
    bed.setValue(QStringLiteral("dyrq"), dayBefore.isValid() ? QVariant(dayBefore) : QVariant());
    bed.setValue(QStringLiteral("cyrq"), QVariant());
    bed.setValue(QStringLiteral("dyts"), days);
    bed.setValue(QStringLiteral("ybdy"), QString::number(days) + QStringLiteral("天"));
    bed.setValue(QStringLiteral("byxm"), grzl.value(QStringLiteral("byxm")));
    bed.setValue(QStringLiteral("byln"), grzl.text(QStringLiteral("bynl")));
    bed.setValue(QStringLiteral("zyid"), grzl.value(QStringLiteral("id")));
    bed.setValue(QStringLiteral("byxb"), grzl.value(QStringLiteral("byxb")));
    bed.setValue(QStringLiteral("ryzd"), grzl.value(QStringLiteral("ryzd")));
    bed.setValue(QStringLiteral("cyzd"), grzl.value(QStringLiteral("cyzd")));
    bed.setValue(QStringLiteral("ksnb"), grzl.value(QStringLiteral("xrnb")));
    showimg(bed);
    bed.post();
    board_.refreshBedItem();
}

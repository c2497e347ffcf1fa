// Record dialog rules.
#include "patients/record_entry.h"

#include "common/clock.h"
#include "common/date_formats.h"
#include "common/errors.h"
#include "common/ward_context.h"
#include "db/data.h"
#include "patients/pinyin.h"

RecordEntry::RecordEntry(Tdata1 &data, Prompter &prompter, const WardContext &ward,
                         RecordEntryRequest request, BedIconRule bedIcon)
    : data_(data), prompter_(prompter), ward_(ward), request_(std::move(request)),
      bedIcon_(std::move(bedIcon)) {}

int RecordEntry::ageOn(const QDate &birth, const QDate &day) {
    const qint64 milliseconds = qAbs(birth.daysTo(day)) * qint64(86'400'000);
    return static_cast<int>(milliseconds / qint64(31'557'600'000));
}

void RecordEntry::FormShow() {
    const QDate today = Clock::current().today();
    Dataset &bed = data_.Ctemp;
    if (request_.entryMode == QStringLiteral("xr") && bed.isOpen() && bed.currentIndex() >= 0)
        bed.setValue(QStringLiteral("rysj"), today);

    Dataset &grzl = data_.grzl;
    if (request_.newRecord) {
        grzl.append();
        if (request_.blankRecord) {
            grzl.setValue(QStringLiteral("byxm"), QStringLiteral("新患者"));
            grzl.setValue(QStringLiteral("byid"), request_.newRecordKey);
            grzl.setValue(QStringLiteral("xrnb"), QStringLiteral("地方"));
            grzl.setValue(QStringLiteral("byxb"), QStringLiteral("男"));
        } else {
            const RecordPrefill &p = request_.entryPrefill;
            grzl.setValue(QStringLiteral("byxm"), p.byxm);
            grzl.setValue(QStringLiteral("byxb"), p.byxb);
            grzl.setValue(QStringLiteral("bynl"), p.bynl);
            grzl.setValue(QStringLiteral("xrnb"), p.xrnb);
            grzl.setValue(QStringLiteral("bysj1"), p.bysj1);
            grzl.setValue(QStringLiteral("byjtdh"), p.byjtdh);
            grzl.setValue(QStringLiteral("byjtlxr"), p.byjtlxr);
            grzl.setValue(QStringLiteral("bylxrdh"), p.bylxrdh);
            grzl.setValue(QStringLiteral("bylxrgx"), p.bylxrgx);
            grzl.setValue(QStringLiteral("ryzd"), p.ryzd);
            grzl.setValue(QStringLiteral("cyzd"), p.cyzd);
            grzl.setValue(QStringLiteral("byid"), request_.newRecordKey);
        }
        grzl.setValue(QStringLiteral("zwid2"), ward_.homeDeptCode);
        grzl.setValue(QStringLiteral("gzrynb"), QStringLiteral("xhs"));
        for (int attempt = 1;; ++attempt) {
            try {
                grzl.post();
                break;
            } catch (const DatabaseError &error) {
                constexpr unsigned int duplicateKey = 1062; // ER_DUP_ENTRY
                if (error.code() != duplicateKey || !request_.nextRecordKey || attempt == 10)
                    throw;
                request_.newRecordKey = request_.nextRecordKey();
                grzl.setValue(QStringLiteral("byid"), request_.newRecordKey);
            }
        }
        result_.recordKept = false;
        return;
    }
    if (grzl.isOpen() && grzl.currentIndex() >= 0) {
        const QVariant birth = grzl.value(QStringLiteral("bycsny"));
        if (!isNullValue(birth)) {
            grzl.setValue(QStringLiteral("bynl"), ageOn(birth.toDate(), today));
            grzl.setValue(QStringLiteral("gzrynb"), QStringLiteral("xhs"));
            grzl.post();
        }
    }
    result_.recordKept = true;
}

bool RecordEntry::btn2Click(const Shown &shown) {
    struct Check {
        QString text;
        QString message;
    };
    const Check checks[] = {
        {shown.name, QStringLiteral("患者姓名记录不全\r\r不能保存!")},
        {shown.sex, QStringLiteral("患者性别记录不全\r\r不能保存!")},
        {shown.relation, QStringLiteral("患者医疗关系记录不全\r\r不能保存!")},
        {shown.age, QStringLiteral("患者年龄记录不全\r\r不能保存!")},
    };
    for (const Check &check : checks) {
        if (check.text.trimmed().isEmpty()) {
            prompter_.tell(check.message, QStringLiteral("小错误"), Prompter::Icon::Error);
            return false;
        }
    }
    if (!dateformats::parseDate(shown.admissionDate).isValid()) {
        prompter_.tell(QStringLiteral("患者入院日期记录不全\r\r不能保存!"), QStringLiteral("小错误"),
                       Prompter::Icon::Error);
        return false;
    }

    Dataset &grzl = data_.grzl;
    Dataset &bed = data_.Ctemp;
    const Dataset::Checkpoint recordBefore = grzl.checkpoint();
    const Dataset::Checkpoint bedBefore = bed.checkpoint();
    // The admission values typed for a free bed belong to the admission, which stores them with the
    // patient as one unit; stored here, a failed admission would leave them on a bed without a patient.
    const bool bedHoldsPatient =
        bed.isOpen() && bed.currentIndex() >= 0 && !bed.isNull(QStringLiteral("byxm"));
    try {
        // Record, initials, bed row and the beds holding the record: all of it is stored, or none.
        Transaction unit(data_.jb);
        grzl.setValue(QStringLiteral("xmpy"), pinyinInitialsOfName(grzl.text(QStringLiteral("byxm"))));
        grzl.post();
        if (bedHoldsPatient)
            bed.post();
        const QVariant key = grzl.value(QStringLiteral("byid"));
        data_.scsql.execute(
            QStringLiteral(
                "UPDATE cwbh SET byzwid = ?, ksnb = ?, ryzd = ?, zyh = ?, id_1 = ? WHERE myid = ?"),
            {shown.identification, shown.relation, shown.diagnosis, shown.inpatientNumber, shown.idNumber,
             key});
        // Their icon follows the category just written; the rows are read back under the update's locks.
        Dataset holding(data_.jb, QStringLiteral("holding"), QStringLiteral("cwbh"), QStringLiteral("id"));
        holding.setQuery(QStringLiteral("SELECT * FROM cwbh WHERE myid = ? FOR UPDATE"), {key});
        holding.open();
        for (int row = 0; row < holding.recordCount(); ++row) {
            holding.moveTo(row);
            bedIcon_(holding);
            holding.post();
        }
        unit.commit();
    } catch (...) {
        // The server kept nothing; the dialog keeps what the user typed.
        grzl.rollbackTo(recordBefore);
        bed.rollbackTo(bedBefore);
        throw;
    }
    result_.recordSaved = true;
    result_.recordKept = true;

    // The bed rows as the server has them now, on the same bed, with the admission values still to store.
    if (bed.isOpen()) {
        const QVariant current = bed.currentIndex() >= 0 ? bed.value(QStringLiteral("id")) : QVariant();
        const Dataset::Checkpoint pending = bed.checkpoint();
        const QStringList fields = bed.fieldNames();
        bed.refresh();
        if (!isNullValue(current) && bed.locate(QStringLiteral("id"), current) && !bedHoldsPatient &&
            pending.state == Dataset::State::Edit)
            for (int column = 0; column < pending.changed.size(); ++column)
                if (pending.changed[column])
                    bed.setValue(fields[column], pending.buffer[column]);
    }
    return true;
}

void RecordEntry::FormClose() {
    Dataset &grzl = data_.grzl;
    if (!result_.recordKept && grzl.isOpen() && grzl.currentIndex() >= 0)
        grzl.remove();
}

void RecordEntry::DBDateTimeEditEh1CloseUp(const QDate &date) {
    if (!date.isValid())
        throw WardError(QStringLiteral("'%1'不是有效的日期").arg(date.toString()));
    data_.grzl.setValue(QStringLiteral("bynl"), ageOn(date, Clock::current().today()));
}

void RecordEntry::SpeedButton5Click() {
    Dataset &grzl = data_.grzl;
    if (!grzl.isOpen() || grzl.currentIndex() < 0)
        return;
    grzl.setValue(QStringLiteral("gzz_2"), QVariant());
    grzl.post();
}

QByteArray RecordEntry::photo() const {
    const Dataset &grzl = data_.grzl;
    if (!grzl.isOpen() || grzl.currentIndex() < 0 || !grzl.hasField(QStringLiteral("gzz_2")))
        return {};
    return grzl.value(QStringLiteral("gzz_2")).toByteArray();
}

// The words of the bed view: a bed's fields in words, and the icon legend.
#include "beds/bed_words.h"

#include "db/dataset.h"

using namespace beds;

namespace {

// Puts a bed into words in two ways: bedInWords works from the fields of one record, bedIconWords
// from an icon index alone. Both assemble their text from the same small helpers, which return an
// empty string for what is unknown or does not apply, and joined drops those parts. bedItemAt
// stores the result of bedInWords in the item, where the view model adds it to the tooltip. The
// icon wording mirrors the rules of bedIconIndex, so a change to those rules has to be followed
// here.
const QString freeBed = QStringLiteral("空床");
const QString noCategory = QStringLiteral("未设床位类别");
const QString booked = QStringLiteral("已预约");
const QString notBooked = QStringLiteral("未预约");
const QString leavesToday = QStringLiteral("今天出院");
const QString leavesTomorrow = QStringLiteral("明天出院");
const QString comma = QStringLiteral("，");

// Skipping empty parts lets callers pass helper results unchecked without a stray comma: "空床", ""
// and "今天出院" give "空床，今天出院". Only empty parts give an empty string.
QString joined(const QStringList &parts) {
    QStringList shown;
    for (const QString &part : parts)
        if (!part.isEmpty())
            shown << part;
    return shown.join(comma);
}

// "地方男病人", "部队病人", "女病人", "病人": the known parts of a patient's category and sex.
QString patientKind(const QString &sex, const QString &kind) {
    // A value outside the known words is left out instead of being shown.
    const QString category = kind == civilian || kind == military ? kind : QString();
    const QString sexWord = sex == man || sex == woman ? sex : QString();
    return category + sexWord + QStringLiteral("病人");
}

// The patient against the bed's category: "与地方女床性别不符", "与部队男床相符"; empty where the bed has
// none of the four categories or nothing about the patient is known. A patient is said to fit only when
// both the sex and the category are known.
QString againstBed(const QString &sex, const QString &kind, const QString &bed) {
    // Needed before the comparisons below: past this point a bed that is not male is female, and
    // one that is not military is civilian.
    if (!isMaleBed(bed) && !isFemaleBed(bed))
        return {};
    const bool sexKnown = sex == man || sex == woman;
    const bool kindKnown = kind == civilian || kind == military;
    // Compares two yes/no answers: a woman in a male bed gives false against true, so the sex
    // differs. An unknown sex never counts as a difference.
    const bool sexDiffers = sexKnown && (sex == man) != isMaleBed(bed);
    const bool kindDiffers = kindKnown && (kind == military) != isMilitaryBed(bed);
    const QString withBed = QStringLiteral("与") + bed;
    if (sexDiffers && kindDiffers)
        return withBed + QStringLiteral("性别、类别不符");
    if (sexDiffers)
        return withBed + QStringLiteral("性别不符");
    if (kindDiffers)
        return withBed + QStringLiteral("类别不符");
    // Reached when nothing known differs. If only one of sex and category is known, the fit is not
    // proven and the result is empty.
    return sexKnown && kindKnown ? withBed + QStringLiteral("相符") : QString();
}

QString plannedDischarge(const QString &jhcysj) {
    if (jhcysj == QStringLiteral("1"))
        return leavesToday;
    if (jhcysj == QStringLiteral("2"))
        return leavesTomorrow;
    return {};
}

QString occupantOf(const QString &sex, const QString &kind) {
    return QStringLiteral("住") + patientKind(sex, kind);
}

QString bookedFor(const QString &sex) {
    // The empty category drops out in patientKind, so a man gives "已预约男病人".
    return booked + patientKind(sex, {});
}

// The bed's sex in the discharge icons, which follow the bed and not the patient.
QString bedOfSex(const QString &sex) {
    return QStringLiteral("住") + sex + QStringLiteral("床");
}

} // namespace

BedWordsFields bedWordsFieldsAt(const Dataset &beds, int row) {
    const auto text = [&](const QString &field) {
        const QVariant value = beds.valueAt(row, field);
        return isNullValue(value) ? QString() : value.toString();
    };
    const auto &names = bedIconFieldNames();
    const QVariant day = beds.valueAt(row, QStringLiteral("yysj"));
    // Filled by position: the seven icon fields, then yybynb and yysj. A null day becomes an
    // invalid QDate, which bedInWords tests with isValid().
    return {{text(names[0]), text(names[1]), text(names[2]), text(names[3]), text(names[4]), text(names[5]),
             text(names[6])},
            text(QStringLiteral("yybynb")),
            isNullValue(day) ? QDate() : day.toDate()};
}

QString bedInWords(const BedWordsFields &fields) {
    const BedIconFields &bed = fields.icon;
    QString occupant;
    // As in bedIconIndex, an empty byxm alone makes the bed free. A free bed gets no discharge
    // words, whatever jhcysj holds.
    if (bed.byxm.isEmpty()) {
        occupant = joined({freeBed, bed.bcnb});
    } else {
        // Example: byxm "甲", a civilian woman in a civilian male bed with jhcysj "1", gives
        // "住甲（地方女病人），与地方男床性别不符，今天出院".
        occupant = joined({QStringLiteral("住") + bed.byxm + QStringLiteral("（") +
                               patientKind(bed.byxb, bed.ksnb) + QStringLiteral("）"),
                           againstBed(bed.byxb, bed.ksnb, bed.bcnb), plannedDischarge(bed.jhcysj)});
    }
    // Without a category a free bed reads "未设床位类别，空床", since joined has already dropped the empty
    // bcnb.
    QString words = bed.bcnb.isEmpty() ? joined({noCategory, occupant}) : occupant;
    // The booking gets its own line for free and occupied beds alike. It is checked against the
    // bed with yybynb too, a field the icon rules don't have.
    if (!bed.yybyxm.isEmpty()) {
        const QString day = fields.yysj.isValid()
                                ? fields.yysj.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("入院")
                                : QString();
        words +=
            QLatin1Char('\n') + joined({QStringLiteral("预约") + bed.yybyxm + QStringLiteral("（") +
                                            patientKind(bed.yybyxb, fields.yybynb) + QStringLiteral("）"),
                                        day, againstBed(bed.yybyxb, fields.yybynb, bed.bcnb)});
    }
    return words;
}

// Reads the rules of bedIconIndex backwards, so the words for an index may say only what holds for
// every bed that can get it.
QString bedIconWords(int index) {
    const QString cm = civilianMaleBed, cf = civilianFemaleBed, mm = militaryMaleBed, mf = militaryFemaleBed;
    const QString militaryBed = QStringLiteral("部队床");
    const QString mismatch = QStringLiteral("与床位不符");
    const QString toCheck = QStringLiteral("待核对");
    switch (index) {
    case 0:
        return noCategory;
    case 1:
        return joined({freeBed, cm});
    case 2:
        return joined({freeBed, cf});
    case 3:
        return joined({freeBed, mm});
    case 4:
        return joined({freeBed, mf});
    case 5:
        // Going through againstBed keeps the wording equal to that of bedInWords; here it yields
        // "与地方男床相符".
        return joined({occupantOf(man, civilian), againstBed(man, civilian, cm)});
    case 6:
        return joined({occupantOf(woman, civilian), againstBed(woman, civilian, cf)});
    case 7:
        return joined({occupantOf(man, military), againstBed(man, military, mm)});
    case 8:
        return joined({occupantOf(woman, military), againstBed(woman, military, mf)});
    case 9:
        return joined({occupantOf(man, civilian), againstBed(man, civilian, cf)});
    case 10:
        return joined({occupantOf(woman, civilian), againstBed(woman, civilian, cm)});
    case 11:
    case 15:
        // Icon 11 stands for a civilian man in a military male bed and for a military man in a
        // civilian male or military female bed. What they share is a man and a mismatch, so
        // neither category is named; 15 covers the two remaining male mismatches with military
        // involved.
        return joined({occupantOf(man, {}), mismatch, notBooked});
    case 12:
    case 26:
        return joined({occupantOf(woman, {}), mismatch, notBooked});
    case 13:
        // Nothing is said about the bed, because this icon is chosen without looking at its
        // category.
        return joined({occupantOf(man, civilian), booked});
    case 14:
        return joined({occupantOf(woman, civilian), booked});
    case 16:
        return joined({freeBed, cm, bookedFor(man)});
    case 17:
        return joined({freeBed, cf, bookedFor(woman)});
    case 18:
        // The booked patient's category is not part of the icon rule, so it is passed empty, and
        // only the sex mismatch is reported.
        return joined({freeBed, bookedFor(man), againstBed(man, {}, cf)});
    case 19:
        return joined({freeBed, bookedFor(woman), againstBed(woman, {}, cm)});
    case 20:
        // Discharge icons replace the patient's icon, so only the bed's sex, the day and the lack
        // of a booking can still be told.
        return joined({bedOfSex(man), leavesToday, notBooked});
    case 21:
        return joined({bedOfSex(woman), leavesToday, notBooked});
    case 22:
        return joined({bedOfSex(man), leavesTomorrow, notBooked});
    case 23:
        return joined({bedOfSex(woman), leavesTomorrow, notBooked});
    case 24:
        // Both military columns lead here, so the sex of the bed is open and no fit or mismatch
        // can be stated.
        return joined({freeBed, militaryBed, bookedFor(man), toCheck});
    case 25:
        return joined({freeBed, militaryBed, bookedFor(woman), toCheck});
    case 27:
        return joined({occupantOf(man, military), booked});
    case 28:
        return joined({occupantOf(woman, military), booked});
    case 29:
        // The same as 20 to 23, but for beds that also have a booking.
        return joined({bedOfSex(man), leavesToday, booked});
    case 30:
        return joined({bedOfSex(woman), leavesToday, booked});
    case 31:
        return joined({bedOfSex(man), leavesTomorrow, booked});
    case 32:
        return joined({bedOfSex(woman), leavesTomorrow, booked});
    default:
        // The cases cover 0 to 32, so only an index outside the icon set gets an empty string.
        return {};
    }
}

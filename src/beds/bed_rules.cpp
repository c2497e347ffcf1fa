// Bed markers, icon rules, free-bed summary and bed items.
#include "beds/bed_rules.h"

#include "beds/bed_words.h"
#include "db/dataset.h"

using namespace beds;

// Turns the text fields of a bed record into what the bed view shows: an icon index, the free-bed
// captions and a BedItem. The icon path runs from the dataset's current row through bedIconFields
// and bedIconIndex, and showimg puts the result into img. bedItemAt takes that stored img as it
// is, so showimg has to run before the item is built if the fields have changed. Beds, sexes and
// categories are recognised by comparing whole strings, so an unknown value matches no rule.
bool beds::isSpareBed(const QString &name) {
    return name == spareBedName;
}

bool beds::isMaleBed(const QString &category) {
    return category == civilianMaleBed || category == militaryMaleBed;
}
bool beds::isFemaleBed(const QString &category) {
    return category == civilianFemaleBed || category == militaryFemaleBed;
}
bool beds::isMilitaryBed(const QString &category) {
    return category == militaryMaleBed || category == militaryFemaleBed;
}

namespace {

// Column of a category in the tables below, -1 for none.
int bedColumn(const QString &category) {
    // These numbers are the column order of both tables in bedIconIndex, and column + 1 is also
    // the icon of a free bed, so a reorder must change all three together.
    if (category == civilianMaleBed)
        return 0;
    if (category == civilianFemaleBed)
        return 1;
    if (category == militaryMaleBed)
        return 2;
    if (category == militaryFemaleBed)
        return 3;
    return -1;
}

// The planned-discharge rules: they follow the bed's sex, not the patient's.
void applyDischarge(const BedIconFields &bed, int &icon, int maleToday, int femaleToday, int maleTomorrow,
                    int femaleTomorrow) {
    // Called after the patient rules so that a planned discharge replaces their icon. Any other
    // jhcysj, or a bed category that is neither male nor female, leaves icon as it came in.
    if (bed.jhcysj == QStringLiteral("1")) {
        if (isMaleBed(bed.bcnb))
            icon = maleToday;
        else if (isFemaleBed(bed.bcnb))
            icon = femaleToday;
    }
    if (bed.jhcysj == QStringLiteral("2")) {
        if (isMaleBed(bed.bcnb))
            icon = maleTomorrow;
        else if (isFemaleBed(bed.bcnb))
            icon = femaleTomorrow;
    }
}

} // namespace

// Starts from oldIcon, and each rule that matches overwrites it, so the order of the steps decides
// which one wins. Example: a military man in a civilian female bed without a booking has row 2,
// column 1 and gets 15; with jhcysj "1" the discharge step turns that into 21.
int bedIconIndex(const BedIconFields &bed, int oldIcon) {
    int icon = oldIcon;
    const bool occupied = !bed.byxm.isEmpty();
    const bool booked = !bed.yybyxm.isEmpty();
    const int column = bedColumn(bed.bcnb);
    // With both names set, the patient's sex and category choose the icon, and the bed's category
    // counts only for the discharge icons.
    if (occupied && booked) {
        if (bed.byxb == man && bed.ksnb == civilian)
            icon = 13;
        else if (bed.byxb == woman && bed.ksnb == civilian)
            icon = 14;
        else if (bed.byxb == woman && bed.ksnb == military)
            icon = 28;
        else if (bed.byxb == man && bed.ksnb == military)
            icon = 27;
        applyDischarge(bed, icon, 29, 30, 31, 32);
    } else if (occupied) {
        // Patient (sex, category) by bed category.
        static const int table[4][4] = {
            {5, 9, 11, 15},  // man, civilian
            {10, 6, 26, 12}, // woman, civilian
            {11, 15, 7, 11}, // man, military
            {26, 12, 12, 8}, // woman, military
        };
        // An unknown sex or category keeps -1, which must not index the table; the icon then stays
        // at oldIcon unless a discharge rule applies.
        int patient = -1;
        if (bed.byxb == man && bed.ksnb == civilian)
            patient = 0;
        else if (bed.byxb == woman && bed.ksnb == civilian)
            patient = 1;
        else if (bed.byxb == man && bed.ksnb == military)
            patient = 2;
        else if (bed.byxb == woman && bed.ksnb == military)
            patient = 3;
        if (patient >= 0 && column >= 0)
            icon = table[patient][column];
        applyDischarge(bed, icon, 20, 21, 22, 23);
    } else if (booked) {
        // Rows are the booked man and woman. Both military columns hold the same icon, so 24 and
        // 25 don't tell the sex of the bed.
        static const int table[2][4] = {{16, 18, 24, 24}, {19, 17, 25, 25}};
        const int patient = bed.yybyxb == man ? 0 : bed.yybyxb == woman ? 1 : -1;
        if (patient >= 0 && column >= 0)
            icon = table[patient][column];
    } else if (column >= 0) {
        icon = column + 1;
    }
    // Comes last because a missing category overrides everything above: a civilian man with a
    // booking in such a bed gets 13 first and ends with 0.
    if (bed.bcnb.isEmpty())
        icon = 0;
    return icon;
}

// The position of each name matters: bedIconFields and bedWordsFieldsAt fill BedIconFields by
// index. The static array makes the returned reference valid after the call.
const std::array<QString, 7> &bedIconFieldNames() {
    static const std::array<QString, 7> names = {
        QStringLiteral("byxm"), QStringLiteral("yybyxm"), QStringLiteral("byxb"),  QStringLiteral("ksnb"),
        QStringLiteral("bcnb"), QStringLiteral("yybyxb"), QStringLiteral("jhcysj")};
    return names;
}

BedIconFields bedIconFields(const Dataset &beds) {
    const auto &names = bedIconFieldNames();
    return {beds.text(names[0]), beds.text(names[1]), beds.text(names[2]), beds.text(names[3]),
            beds.text(names[4]), beds.text(names[5]), beds.text(names[6])};
}

void showimg(Dataset &beds) {
    beds.edit();
    // The old index is handed on so that img keeps its value where no rule matches.
    const int old = static_cast<int>(beds.value(QStringLiteral("img")).toLongLong());
    beds.setValue(QStringLiteral("img"), bedIconIndex(bedIconFields(beds), old));
}

FreeBedCaptions jscw(Dataset &data11, const QString &deptCode) {
    int civilianMale = 0, civilianFemale = 0, militaryMale = 0, militaryFemale = 0;
    data11.close();
    // The values bind to the question marks in order. In SQL a NULL mmyid does not satisfy <>, so
    // such a row is not counted either.
    data11.setQuery(QStringLiteral("SELECT * FROM cwbh WHERE byxm IS NULL AND mmyid <> ? AND ksmpy = ?"),
                    {hiddenOrderNumber, deptCode});
    data11.open();
    for (int row = 0; row < data11.recordCount(); ++row) {
        const QString category = data11.valueAt(row, QStringLiteral("bcnb")).toString();
        // A row with another category adds to no counter, so the four numbers can sum to less than
        // the record count.
        if (category == civilianMaleBed)
            ++civilianMale;
        else if (category == civilianFemaleBed)
            ++civilianFemale;
        else if (category == militaryMaleBed)
            ++militaryMale;
        else if (category == militaryFemaleBed)
            ++militaryFemale;
    }
    const QString unit = QStringLiteral("张");
    return {QStringLiteral("空地方男床") + QString::number(civilianMale) + unit,
            QStringLiteral("空地方女床") + QString::number(civilianFemale) + unit,
            QStringLiteral("空军人男床") + QString::number(militaryMale) + unit,
            QStringLiteral("空军人女床") + QString::number(militaryFemale) + unit};
}

BedItem bedItemAt(const Dataset &beds, int row) {
    // Null becomes an empty string, which is what BedItem::occupied() tests for a free bed.
    const auto text = [&](const QString &field) {
        const QVariant value = beds.valueAt(row, field);
        return isNullValue(value) ? QString() : value.toString();
    };
    BedItem item;
    const QString name = text(QStringLiteral("mc"));
    const QString room = text(QStringLiteral("myidid"));
    const QString patient = text(QStringLiteral("byxm"));
    // The CR and the star are there even when the fields around them are empty: a bed with only mc
    // "12" gives "12", CR, "*".
    item.caption =
        name + room + QLatin1Char('\r') + patient + QLatin1Char('*') + text(QStringLiteral("phxm"));
    item.image = static_cast<int>(beds.valueAt(row, QStringLiteral("img")).toLongLong());
    // The order must match the accessors of BedItem, which read texts by fixed index.
    item.texts = {name, patient, text(QStringLiteral("mmyid")), room};
    item.words = bedInWords(bedWordsFieldsAt(beds, row));
    return item;
}

BedItem bedItemFor(const Dataset &beds) {
    return bedItemAt(beds, beds.currentIndex());
}

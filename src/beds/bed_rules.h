// What a bed record means: the markers (free, booked, hidden, spare), the icon rules (showimg), the
// free-bed summary (jscw) and the item of the bed view (BedItem).
#pragma once

#include <QString>
#include <array>

class Dataset;

namespace beds {

inline constexpr int hiddenOrderNumber = 9999;
inline const QString spareBedName = QStringLiteral("  床");
inline const QString civilianMaleBed = QStringLiteral("地方男床");
inline const QString civilianFemaleBed = QStringLiteral("地方女床");
inline const QString militaryMaleBed = QStringLiteral("部队男床");
inline const QString militaryFemaleBed = QStringLiteral("部队女床");
// A patient's sex (byxb, yybyxb) and category (ksnb, yybynb).
inline const QString man = QStringLiteral("男");
inline const QString woman = QStringLiteral("女");
inline const QString civilian = QStringLiteral("地方");
inline const QString military = QStringLiteral("部队");

bool isSpareBed(const QString &name);
bool isMaleBed(const QString &category);
bool isFemaleBed(const QString &category);
bool isMilitaryBed(const QString &category);

} // namespace beds

// The fields the icon rules read.
struct BedIconFields {
    QString byxm;   // in-bed patient
    QString yybyxm; // booked patient
    QString byxb;   // in-bed patient's sex
    QString ksnb;   // in-bed patient's category
    QString bcnb;   // bed category
    QString yybyxb; // booked patient's sex
    QString jhcysj; // planned discharge: "1" today, "2" tomorrow
};

// The names of those fields, in the order of BedIconFields.
const std::array<QString, 7> &bedIconFieldNames();

// The icon index for a bed; oldIcon stays where no rule matches.
int bedIconIndex(const BedIconFields &bed, int oldIcon);

// The icon fields of the current row of a bed dataset.
BedIconFields bedIconFields(const Dataset &beds);

// showimg: puts the current bed record of the dataset into editing and sets its img by the icon rules.
// The caller stores the record.
void showimg(Dataset &beds);

// The four captions of the free-bed strip, column by column.
using FreeBedCaptions = std::array<QString, 4>;

// jscw: gives data11 the query for the free, non-hidden beds of the department deptCode, counts them per
// category and returns the captions "空地方男床n张", "空地方女床n张", "空军人男床n张", "空军人女床n张".
FreeBedCaptions jscw(Dataset &data11, const QString &deptCode);

// One bed of the bed view.
struct BedItem {
    QString caption;              // mc + myidid + CR + byxm + "*" + phxm
    int image = 0;                // img
    std::array<QString, 4> texts; // [0] mc, [1] byxm, [2] mmyid as decimal text, [3] myidid
    QString words;                // what the bed's fields say (bedInWords), shown under the caption

    const QString &bedName() const { return texts[0]; }
    const QString &patientName() const { return texts[1]; }
    const QString &orderNumber() const { return texts[2]; }
    const QString &roomKind() const { return texts[3]; }
    bool occupied() const { return !texts[1].isEmpty(); }
};

// The item for a visible row, and for the current row, of a bed dataset.
BedItem bedItemAt(const Dataset &beds, int row);
BedItem bedItemFor(const Dataset &beds);

// The trail read back and its changes in words.
#include "db/trail_log.h"

#include "db/connection.h"

#include <QHash>

namespace {

// The tables the actions write, for the names of their fields.
enum class TrailTable { Beds, Bookings, Records, Messages };

// Sorts an action code by its prefix or by exact match. Every code not matched here counts as a
// bed action, unknown ones included, so an action that writes another table needs its own branch,
// or its fields get the bed names.
TrailTable tableOf(const QString &actionCode) {
    if (actionCode.startsWith(QLatin1String("booking-")))
        return TrailTable::Bookings;
    if (actionCode == trailActionCode(TrailAction::RecordSaved) ||
        actionCode == trailActionCode(TrailAction::PhotoStored))
        return TrailTable::Records;
    if (actionCode == trailActionCode(TrailAction::MessageSent))
        return TrailTable::Messages;
    return TrailTable::Beds;
}

using FieldNames = QHash<QString, QString>;

// The hash is built on the first call and kept for the rest of the program, so the returned
// reference stays valid. Keys must be lower case, because trailFieldName() lowers the column name
// before it looks it up.
const FieldNames &bedFieldNames() {
    static const FieldNames names{
        {QStringLiteral("mc"), QStringLiteral("床号")},
        {QStringLiteral("mmyid"), QStringLiteral("床位序号")},
        {QStringLiteral("bcnb"), QStringLiteral("床位属性")},
        {QStringLiteral("myidid"), QStringLiteral("病房属性")},
        {QStringLiteral("img"), QStringLiteral("图标")},
        {QStringLiteral("byxm"), QStringLiteral("姓名")},
        {QStringLiteral("byxb"), QStringLiteral("性别")},
        {QStringLiteral("byln"), QStringLiteral("年龄")},
        {QStringLiteral("ksnb"), QStringLiteral("病员类别")},
        {QStringLiteral("rysj"), QStringLiteral("入院日期")},
        {QStringLiteral("myid"), QStringLiteral("病历号")},
        {QStringLiteral("zyh"), QStringLiteral("住院号")},
        {QStringLiteral("byzwid"), QStringLiteral("识别码号")},
        {QStringLiteral("ryzd"), QStringLiteral("入院诊断")},
        {QStringLiteral("szys"), QStringLiteral("收治医生")},
        {QStringLiteral("jgys"), QStringLiteral("经管医生")},
        {QStringLiteral("sfzy"), QStringLiteral("是否上午入院")},
        {QStringLiteral("jhcysj"), QStringLiteral("计划出院")},
        {QStringLiteral("yybyxm"), QStringLiteral("预约姓名")},
        {QStringLiteral("yybyxb"), QStringLiteral("预约性别")},
        {QStringLiteral("yybynb"), QStringLiteral("预约类别")},
        {QStringLiteral("yybyln"), QStringLiteral("预约年龄")},
        {QStringLiteral("yysj"), QStringLiteral("预约来院")},
        {QStringLiteral("yybyzd"), QStringLiteral("预约诊断")},
        {QStringLiteral("yyry"), QStringLiteral("预约人员")},
    };
    return names;
}

// Bookings need names of their own because a column shared with the beds can mean something else:
// yyry is 预约人员 there and 联系人 here, and yysj is 预约来院 there and 预约 here.
const FieldNames &bookingFieldNames() {
    static const FieldNames names{
        {QStringLiteral("yydj"), QStringLiteral("病情等级")},
        {QStringLiteral("byxm"), QStringLiteral("姓名")},
        {QStringLiteral("byxb"), QStringLiteral("性别")},
        {QStringLiteral("byl"), QStringLiteral("年龄")},
        {QStringLiteral("bydh1"), QStringLiteral("手机")},
        {QStringLiteral("bydh2"), QStringLiteral("家庭电话")},
        {QStringLiteral("yyry"), QStringLiteral("联系人")},
        {QStringLiteral("yyrgx"), QStringLiteral("关系")},
        {QStringLiteral("yyrydh"), QStringLiteral("电话")},
        {QStringLiteral("byzd1"), QStringLiteral("诊断一")},
        {QStringLiteral("byzd2"), QStringLiteral("诊断二")},
        {QStringLiteral("yybynb"), QStringLiteral("病员类别")},
        {QStringLiteral("sfhmd"), QStringLiteral("特殊人员")},
        {QStringLiteral("djryxm"), QStringLiteral("登记人员")},
        {QStringLiteral("sm"), QStringLiteral("备注")},
        {QStringLiteral("djsj"), QStringLiteral("登记")},
        {QStringLiteral("yysj"), QStringLiteral("预约")},
        {QStringLiteral("byid"), QStringLiteral("病历号")},
        {QStringLiteral("gzz_2"), QStringLiteral("照片")},
    };
    return names;
}

// Similar columns are spelled differently from table to table, so keys cannot be copied between
// the lists: the age is byln for beds, byl for bookings and bynl here.
const FieldNames &recordFieldNames() {
    static const FieldNames names{
        {QStringLiteral("byxm"), QStringLiteral("姓名")},
        {QStringLiteral("byxb"), QStringLiteral("性别")},
        {QStringLiteral("xrnb"), QStringLiteral("医疗关系")},
        {QStringLiteral("bynl"), QStringLiteral("年龄")},
        {QStringLiteral("bycsny"), QStringLiteral("出生年月")},
        {QStringLiteral("id"), QStringLiteral("ID号")},
        {QStringLiteral("zyh"), QStringLiteral("住院号")},
        {QStringLiteral("mzh"), QStringLiteral("门诊号")},
        {QStringLiteral("ybh"), QStringLiteral("医保号")},
        {QStringLiteral("byzwid"), QStringLiteral("识别码号")},
        {QStringLiteral("ryzd"), QStringLiteral("入院诊断")},
        {QStringLiteral("zd3"), QStringLiteral("传染病1")},
        {QStringLiteral("zd4"), QStringLiteral("传染病2")},
        {QStringLiteral("byjg"), QStringLiteral("籍贯")},
        {QStringLiteral("bymz"), QStringLiteral("民族")},
        {QStringLiteral("byxx"), QStringLiteral("血型")},
        {QStringLiteral("bysg"), QStringLiteral("身高")},
        {QStringLiteral("bytz"), QStringLiteral("体重")},
        {QStringLiteral("bysfzh"), QStringLiteral("身份证号")},
        {QStringLiteral("bysj1"), QStringLiteral("手机1")},
        {QStringLiteral("bysj2"), QStringLiteral("手机2")},
        {QStringLiteral("byjtdh"), QStringLiteral("家庭电话")},
        {QStringLiteral("bygzdw"), QStringLiteral("工作单位")},
        {QStringLiteral("bygzdwdh"), QStringLiteral("单位电话")},
        {QStringLiteral("bydwlxrdh"), QStringLiteral("单位手机")},
        {QStringLiteral("byjtzz"), QStringLiteral("家庭住址")},
        {QStringLiteral("byyx"), QStringLiteral("邮箱")},
        {QStringLiteral("byqq1"), QStringLiteral("QQ号")},
        {QStringLiteral("bywb"), QStringLiteral("微博")},
        {QStringLiteral("bywx"), QStringLiteral("微信")},
        {QStringLiteral("byjtlxr"), QStringLiteral("联系人")},
        {QStringLiteral("bylxrgx"), QStringLiteral("关系")},
        {QStringLiteral("bylxrdh"), QStringLiteral("电话")},
        {QStringLiteral("byswsj"), QStringLiteral("死亡日期")},
        {QStringLiteral("gzz_2"), QStringLiteral("照片")},
    };
    return names;
}

const FieldNames &messageFieldNames() {
    static const FieldNames names{{QStringLiteral("lynr"), QStringLiteral("留言")},
                                  {QStringLiteral("lyry"), QStringLiteral("留言人")}};
    return names;
}

const FieldNames &fieldNamesOf(TrailTable table) {
    // The switch has no default, which lets the compiler warn when a new TrailTable value is not
    // handled. Beds leaves the switch and shares the final return, so every path returns a list.
    switch (table) {
    case TrailTable::Bookings:
        return bookingFieldNames();
    case TrailTable::Records:
        return recordFieldNames();
    case TrailTable::Messages:
        return messageFieldNames();
    case TrailTable::Beds:
        break;
    }
    return bedFieldNames();
}

// The words of fields that store a code: 计划出院 "1" is 今日出院, and so on.
QString valueWords(TrailTable table, const QString &column, const QString &value) {
    // Plain literals instead of QString let the table below be a compile-time constant. The words
    // are char16_t because fromUtf16() reads them up to their terminating zero.
    struct Words {
        TrailTable table;
        const char *column;
        const char *value;
        const char16_t *words;
    };
    // The table is part of the key along with column and value, so a code is put into words only
    // for the table it belongs to. Columns are written in lower case, as the caller passes them.
    static constexpr Words codes[] = {
        {TrailTable::Beds, "jhcysj", "1", u"今日出院"},
        {TrailTable::Beds, "jhcysj", "2", u"明日出院"},
        {TrailTable::Beds, "sfzy", "0", u"否"},
        {TrailTable::Beds, "sfzy", "1", u"是"},
        {TrailTable::Bookings, "yydj", "1", u"特急"},
        {TrailTable::Bookings, "yydj", "2", u"急"},
        {TrailTable::Bookings, "yydj", "3", u"普通"},
        {TrailTable::Bookings, "sfhmd", "0", u"普通人员"},
        {TrailTable::Bookings, "sfhmd", "1", u"特殊人员"},
    };
    // A value without an entry falls through unchanged: jhcysj "1" becomes 今日出院, while "3" would
    // stay "3".
    for (const Words &code : codes)
        if (code.table == table && column == QLatin1String(code.column) && value == QLatin1String(code.value))
            return QString::fromUtf16(code.words);
    return value;
}

QString shownValue(TrailTable table, const QString &column, const QString &value) {
    // Emptiness is tested before the codes are looked up, and isEmpty() is true for a null string
    // as well, so both are shown with the same mark.
    return value.isEmpty() ? QStringLiteral("（空）") : valueWords(table, column, value);
}

} // namespace

// Builds one query from the filter's filled parts. Values are bound to "?" marks and never put
// into the SQL text, so each block has to append its condition and its values together and in the
// same order; a mismatch would shift every later parameter.
QVector<TrailRow> readTrail(Connection &jb, const TrailFilter &filter) {
    // "1 = 1" lets each condition start with AND, whether or not another one came before it.
    QString sql =
        QStringLiteral("SELECT id, sj, yhdm, yhxm, gzz, ksmpy, dz, cw, byxm, byid, bg FROM czjl WHERE 1 = 1");
    QVariantList params;
    if (!filter.deptCode.isEmpty()) {
        sql += QStringLiteral(" AND ksmpy = ?");
        params << filter.deptCode;
    }
    // Arrows are put around both texts so that only a whole part matches. For bed "1床" the search
    // text is "→1床→": it is found in "→1床→2床→" but not in "→11床→2床→".
    if (!filter.bed.isEmpty()) {
        // cw names one bed or the two of a move ("1床→2床"): the bed is one of its parts. LOCATE compares
        // bytes without wildcards, which LIKE would find in the GBK bytes of a name.
        sql += QStringLiteral(" AND LOCATE(CONCAT('→', ?, '→'), CONCAT('→', cw, '→')) > 0");
        params << filter.bed;
    }
    if (!filter.patient.isEmpty()) {
        sql += QStringLiteral(" AND (byxm = ? OR byid = ?)");
        // The same text is bound twice, once for the name and once for the record key, because the
        // condition has two marks.
        params << filter.patient << filter.patient;
    }
    if (!filter.userCode.isEmpty()) {
        sql += QStringLiteral(" AND yhdm = ?");
        params << filter.userCode;
    }
    if (filter.from.isValid()) {
        sql += QStringLiteral(" AND sj >= ?");
        // The first moment of the day, so writes from midnight on are included.
        params << filter.from.startOfDay();
    }
    if (filter.to.isValid()) {
        sql += QStringLiteral(" AND sj < ?");
        // The upper bound is the start of the following day and is itself excluded. With the 5th
        // as last day, a write at 23:59:59 on the 5th is found and one at 00:00 on the 6th is not.
        params << filter.to.addDays(1).startOfDay();
    }
    // Writes can share the same time; the id then puts the later one first and keeps the order
    // stable between calls.
    sql += QStringLiteral(" ORDER BY sj DESC, id DESC");
    // The limit applies after the sorting, so it keeps the newest rows. A negative limit acts like
    // 0 and reads everything.
    if (filter.limit > 0) {
        sql += QStringLiteral(" LIMIT ?");
        params << filter.limit;
    }
    const QueryResult result = jb.query(sql, params);
    QVector<TrailRow> rows;
    rows.reserve(result.rows.size());
    for (const auto &values : result.rows) {
        TrailRow row;
        // Values are read by position, in the order of the SELECT list above: 0 is id and 10 is
        // bg. A column added or moved there means renumbering here.
        row.id = values[0].toLongLong();
        row.time = values[1].toDateTime();
        row.userCode = values[2].toString();
        row.userName = values[3].toString();
        row.address = values[4].toString();
        row.deptCode = values[5].toString();
        row.action = values[6].toString();
        row.beds = values[7].toString();
        row.patientName = values[8].toString();
        row.patientId = values[9].toString();
        // The changes are stored as one text in bg and are unpacked here, so callers work with
        // FieldChange entries and not with the stored form.
        row.changes = decodeChanges(values[10].toString());
        rows.append(row);
    }
    return rows;
}

QString trailFieldName(const QString &actionCode, const QString &field) {
    // Lowered for the lookup only, so "MC" and "mc" find the same name; the fallback returns the
    // field in the spelling it came with.
    const QString column = field.toLower();
    const FieldNames &own = fieldNamesOf(tableOf(actionCode));
    if (const auto found = own.constFind(column); found != own.cend())
        return *found;
    return field;
}

// Joins one part per change, in the order given; an empty list gives an empty text. For a bed
// action, jhcysj going from empty to "1" reads "计划出院 （空）→今日出院".
QString trailChangesText(const QString &actionCode, const QList<FieldChange> &changes) {
    const TrailTable table = tableOf(actionCode);
    QStringList parts;
    for (const FieldChange &change : changes) {
        // valueWords() compares case-sensitively and needs the lowered column. trailFieldName()
        // gets the original field, so that a name it does not know keeps its spelling.
        const QString column = change.field.toLower();
        parts << trailFieldName(actionCode, change.field) + QLatin1Char(' ') +
                     shownValue(table, column, change.before) + QStringLiteral("→") +
                     shownValue(table, column, change.after);
    }
    return parts.join(QStringLiteral("；"));
}

QString trailPatientText(const TrailRow &row) {
    // Without a record key the name stands alone, with no empty brackets after it. A row that has
    // a key but no name shows just the bracketed key.
    if (row.patientId.isEmpty())
        return row.patientName;
    return row.patientName + QLatin1Char('(') + row.patientId + QLatin1Char(')');
}

QString trailUserText(const TrailRow &row) {
    // Follows the same pattern as trailPatientText(): a missing login code leaves the plain name,
    // which may itself be empty.
    if (row.userCode.isEmpty())
        return row.userName;
    return row.userName + QLatin1Char('(') + row.userCode + QLatin1Char(')');
}

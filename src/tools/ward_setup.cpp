// tovanctl's setup verbs: the databases, departments, users and beds of a ward.
#include "tools/ward_setup.h"

#include "beds/bed_rules.h"
#include "common/errors.h"
#include "common/gbk.h"
#include "db/connection.h"
#include "db/sql_script.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <algorithm>

namespace {

// A script that cannot be opened throws instead of reading as empty text; an empty one would let
// initWard finish without creating a table.
QString scriptText(const QString &resource) {
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        throw WardError(QStringLiteral("程序中缺少 %1").arg(resource));
    return QString::fromUtf8(file.readAll());
}

// Statements run one by one, in script order, on one connection, so a USE in the script holds for
// those after it. No transaction is opened here; the caller decides what forms a unit.
void runScript(Connection &admin, const QString &resource) {
    for (const QString &statement : splitSqlScript(scriptText(resource)))
        admin.executeText(statement);
}

// Asks about one UTF-16 unit at a time, so a character beyond the basic plane is tested as its two
// surrogate halves. Empty text passes; callers that need a value check for that themselves.
bool encodable(const QString &text) {
    for (const QChar c : text)
        if (!gbk::canEncode(c))
            return false;
    return true;
}

// What is wrong with a text for a latin1 column of maxBytes bytes (GBK inside), or nothing.
std::optional<QString> columnTextProblem(const QString &what, const QString &text, int maxBytes) {
    if (!encodable(text))
        return QStringLiteral("%1“%2”含有 GBK 无法保存的字符").arg(what, text);
    // The limit counts GBK bytes, not characters: with maxBytes 20, ten Chinese characters (20
    // bytes) pass and eleven (22 bytes) are refused.
    if (gbk::encode(text).size() > maxBytes)
        return QStringLiteral("%1“%2”太长（最多 %3 字节 GBK，一个汉字两字节）").arg(what, text).arg(maxBytes);
    return std::nullopt;
}

// The accepted spellings of cwbh.bcnb. bedProblem compares exactly, and addBeds passes the value
// on to the icon rules.
const QStringList &bedCategories() {
    static const QStringList categories{QStringLiteral("地方男床"), QStringLiteral("地方女床"),
                                        QStringLiteral("部队男床"), QStringLiteral("部队女床")};
    return categories;
}

const QStringList &roomKinds() {
    static const QStringList kinds{QStringLiteral("单人间"), QStringLiteral("双人间"),
                                   QStringLiteral("三人间"), QStringLiteral("四人间"),
                                   QStringLiteral("五人间"), QStringLiteral("六人间"),
                                   QStringLiteral("七人间"), QStringLiteral("八人间"),
                                   QStringLiteral("九人间"), QStringLiteral("十人间")};
    return kinds;
}

// The name of the department code in the users' rows (the department worked in first), or nothing
// when no user has it.
std::optional<QString> departmentName(Connection &connection, const QString &code) {
    // Column o ranks a match on ksmpy_1 before one on ksmpy, and id decides within each rank. If
    // user 3 only belongs to the department and user 7 works in it, user 7's ksm_1 is returned.
    const QueryResult result = connection.query(
        QStringLiteral(
            "SELECT name FROM (SELECT 0 AS o, id, ksm_1 AS name FROM xytx.yhm WHERE ksmpy_1 = ? "
            "UNION ALL SELECT 1, id, ksm FROM xytx.yhm WHERE ksmpy = ?) AS d ORDER BY o, id LIMIT 1"),
        {code, code});
    if (result.rows.isEmpty())
        return std::nullopt;
    // A row with an empty name still returns a value, so nullopt strictly means that no user row
    // carries the code.
    return result.rows[0][0].toString();
}

// One line of CSV split into its fields: "" quotes a field, "" inside it stands for one ".
std::optional<QStringList> csvFields(const QString &line) {
    QStringList fields;
    QString field;
    // quoted is true between the quotes; wasQuoted stays true from the opening quote to the next
    // comma, so that text after the closing quote can be told from plain text. For example,
    // "a""b",3 gives the fields a"b and 3.
    bool quoted = false;
    bool wasQuoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == QLatin1Char(',')) {
            fields << field;
            field.clear();
            wasQuoted = false;
        } else if (c == QLatin1Char('"') && field.isEmpty() && !wasQuoted) {
            // A quote opens a quoted field only as the field's first character. In ab"c, or after
            // a leading blank, it is ordinary text.
            quoted = wasQuoted = true;
        } else if (wasQuoted) {
            // Even a blank counts: "a" ,2 is refused.
            return std::nullopt; // text after a closing quote
        } else {
            field += c;
        }
    }
    // The line ended inside quotes. parseBedCsv splits at line breaks first, so a quoted field
    // cannot run over two lines.
    if (quoted)
        return std::nullopt;
    // The last field has no comma behind it and is added here; therefore a,,, gives four fields,
    // the last three empty.
    fields << field;
    return fields;
}

} // namespace

QStringList existingWardTables(Connection &admin) {
    // A database that does not exist simply yields no rows, so a new server gives an empty list.
    // information_schema shows only what the account has rights to, so the connection must be able
    // to see both databases.
    const QueryResult result = admin.query(
        QStringLiteral("SELECT CONCAT(table_schema, '.', table_name) FROM information_schema.tables "
                       "WHERE table_schema IN ('xytx', 'jb') ORDER BY table_schema, table_name"));
    QStringList tables;
    for (const auto &row : result.rows)
        tables << row[0].toString();
    return tables;
}

void initWard(Connection &admin, bool demo) {
    if (const QStringList tables = existingWardTables(admin); !tables.isEmpty())
        throw WardError(
            QStringLiteral("服务器上已有表，不再建立: %1").arg(tables.join(QStringLiteral("、"))));
    // This stays outside the transaction because MySQL commits implicitly at each CREATE; only the
    // demo rows below can be rolled back. For the same reason the demo script must not contain
    // statements that define tables.
    runScript(admin, QStringLiteral(":/db/schema.sql"));
    if (demo) {
        // The demo rows go in as one unit: a failure leaves the empty tables, never half a ward.
        Transaction unit(admin);
        runScript(admin, QStringLiteral(":/db/demo.sql"));
        unit.commit();
    }
}

bool addTrailTable(Connection &admin) {
    const QStringList tables = existingWardTables(admin);
    if (tables.contains(QStringLiteral("jb.czjl")))
        return false;
    // Tables of xytx alone are not enough, and a jb database without tables counts as missing.
    if (std::none_of(tables.cbegin(), tables.cend(),
                     [](const QString &table) { return table.startsWith(QStringLiteral("jb.")); }))
        throw WardError(QStringLiteral("服务器上没有数据库 jb 的表；新服务器请用 tovanctl init"));
    // The table's statement of the schema script, the one that creates czjl after USE jb.
    static const QRegularExpression useDatabase(QStringLiteral("^\\s*USE\\s+`?(\\w+)`?\\s*;?\\s*$"),
                                                QRegularExpression::CaseInsensitiveOption);
    // Anchored at the start of the statement and closed by the bracket, so a table whose name
    // merely begins with czjl, or a statement that only mentions it, does not match.
    static const QRegularExpression createTrail(
        QStringLiteral("^\\s*CREATE\\s+TABLE\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?`?czjl`?\\s*\\("),
        QRegularExpression::CaseInsensitiveOption);
    QString database;
    for (const QString &statement : splitSqlScript(scriptText(QStringLiteral(":/db/schema.sql")))) {
        QString text;
        // Comment lines are dropped from this copy only, because a leading comment would defeat
        // the anchored patterns. The statement that is executed below is the original one.
        for (const QString &line : statement.split(QLatin1Char('\n')))
            if (!line.trimmed().startsWith(QStringLiteral("--")))
                text += line + QLatin1Char('\n');
        // Remembers which database the script is in at this point, since its CREATE statements may
        // name their table without one.
        if (const auto use = useDatabase.match(text.trimmed()); use.hasMatch()) {
            database = use.captured(1);
            continue;
        }
        if (database == QStringLiteral("jb") && createTrail.match(text.trimmed()).hasMatch()) {
            // The match allows no database prefix, so the connection has to be in jb for the table
            // to land there. It stays in jb after the call.
            admin.executeText(QStringLiteral("USE jb"));
            admin.executeText(statement);
            return true;
        }
    }
    throw WardError(QStringLiteral("程序内置的数据库结构中没有 jb.czjl"));
}

QVector<Department> listDepartments(Connection &connection) {
    // The map is keyed by code, which gives the result its order, and operator[] creates a
    // department the first time either query mentions it.
    QMap<QString, Department> departments;
    const QueryResult names = connection.query(QStringLiteral(
        "SELECT ksmpy_1, ksm_1, 0 FROM xytx.yhm UNION ALL SELECT ksmpy, ksm, 1 FROM xytx.yhm"));
    for (const auto &row : names.rows) {
        const QString code = row[0].toString();
        if (code.isEmpty())
            continue;
        Department &department = departments[code];
        department.code = code;
        if (department.name.isEmpty())
            department.name = row[1].toString();
        // Only the ksmpy_1 half counts, so nobody is counted twice. A user working in XNK but
        // belonging to JZK adds one to XNK, while JZK is still listed, with 0 from this user.
        if (row[2].toInt() == 0)
            ++department.users;
    }
    // The comparison with '' also leaves out NULL codes. A code found only on beds still becomes a
    // department, with an empty name and 0 users.
    const QueryResult beds = connection.query(
        QStringLiteral("SELECT ksmpy, COUNT(*) FROM jb.cwbh WHERE ksmpy <> '' GROUP BY ksmpy"));
    for (const auto &row : beds.rows) {
        Department &department = departments[row[0].toString()];
        department.code = row[0].toString();
        department.beds = row[1].toInt();
    }
    return departments.values().toVector();
}

std::optional<QString> passwordProblem(const QString &password) {
    if (password.isEmpty())
        return QStringLiteral("密码不能为空");
    if (password.trimmed() != password)
        return QStringLiteral("密码的首尾不能是空格（登录时会去掉它们）");
    // The messages never repeat the password.
    if (!encodable(password))
        return QStringLiteral("密码含有 GBK 无法保存的字符");
    if (gbk::encode(password).size() > 40)
        return QStringLiteral("密码太长（最多 40 字节 GBK）");
    return std::nullopt;
}

// Gathers the problems of all fields, at most one per field, so that a single attempt shows
// everything to correct.
std::optional<QString> newUserProblem(const NewUser &user) {
    QStringList problems;
    // contains finds blanks anywhere in the code; trimmed also finds tabs and other white space at
    // its ends.
    if (user.code.isEmpty() || user.code.contains(QLatin1Char(' ')) || user.code.trimmed() != user.code)
        problems << QStringLiteral("登录代码“%1”不能为空或含有空格").arg(user.code);
    else if (const auto problem = columnTextProblem(QStringLiteral("登录代码"), user.code, 20))
        problems << *problem;
    if (user.name.trimmed().isEmpty())
        problems << QStringLiteral("姓名不能为空");
    else if (const auto problem = columnTextProblem(QStringLiteral("姓名"), user.name, 40))
        problems << *problem;
    if (user.deptCode.trimmed().isEmpty())
        problems << QStringLiteral("用户必须属于一个科室（--dept CODE）");
    else if (const auto problem = columnTextProblem(QStringLiteral("科室代码"), user.deptCode, 20))
        problems << *problem;
    // An empty department name is no problem here: whether one is needed depends on the users
    // already stored, which addUser looks up.
    if (!user.deptName.isEmpty())
        if (const auto problem = columnTextProblem(QStringLiteral("科室名称"), user.deptName, 60))
            problems << *problem;
    if (problems.isEmpty())
        return std::nullopt;
    return problems.join(QLatin1Char('\n'));
}

void addUser(Connection &admin, const NewUser &user, const QString &password) {
    QStringList problems;
    if (const auto problem = newUserProblem(user))
        problems << *problem;
    if (const auto problem = passwordProblem(password))
        problems << *problem;
    if (!problems.isEmpty())
        throw WardError(problems.join(QLatin1Char('\n')));

    // The checks against stored rows and the INSERT share one transaction, so they stand or fall
    // together.
    Transaction unit(admin);
    // The login takes the first row with the code, so a second one could never log in.
    if (!admin.query(QStringLiteral("SELECT id FROM xytx.yhm WHERE xmpy = ? FOR UPDATE"), {user.code})
             .rows.isEmpty())
        throw WardError(QStringLiteral("登录代码“%1”已有用户").arg(user.code));
    QString deptName = user.deptName;
    // The stored name wins, and a different one is refused, so that this command never gives one
    // code a second name. Giving the same name again is accepted.
    if (const std::optional<QString> known = departmentName(admin, user.deptCode)) {
        if (!deptName.isEmpty() && deptName != *known)
            throw WardError(
                QStringLiteral("科室 %1 的名称是“%2”，不是“%3”").arg(user.deptCode, *known, deptName));
        deptName = *known;
    } else if (deptName.isEmpty()) {
        throw WardError(QStringLiteral("科室 %1 还没有用户；第一个用户用 --dept-name NAME 给出科室名称")
                            .arg(user.deptCode));
    }
    // The department goes into both pairs of columns. A user who is not staff gets NULL in gzrynb,
    // which listUsers reads as false.
    admin.execute(QStringLiteral("INSERT INTO xytx.yhm (xm, xmpy, mm, ksm, ksmpy, ksm_1, ksmpy_1, gzrynb) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                  {user.name, user.code, password, deptName, user.deptCode, deptName, user.deptCode,
                   user.staff ? QVariant(QStringLiteral("y")) : QVariant()});
    unit.commit();
}

void setPassword(Connection &admin, const QString &code, const QString &password) {
    if (const auto problem = passwordProblem(password))
        throw WardError(*problem);
    Transaction unit(admin);
    // Looks for the user first instead of relying on the UPDATE's row count, which in MySQL can be
    // 0 when the new password equals the old one.
    const QueryResult users =
        admin.query(QStringLiteral("SELECT id FROM xytx.yhm WHERE xmpy = ? FOR UPDATE"), {code});
    if (users.rows.isEmpty())
        throw WardError(QStringLiteral("没有登录代码为“%1”的用户").arg(code));
    admin.execute(QStringLiteral("UPDATE xytx.yhm SET mm = ? WHERE xmpy = ?"), {password, code});
    unit.commit();
}

QVector<UserRow> listUsers(Connection &connection, const std::optional<QString> &deptCode) {
    // The password column is only ever tested, never read.
    QString sql = QStringLiteral("SELECT xmpy, xm, ksmpy_1, ksm_1, gzrynb = 'y', COALESCE(mm, '') <> '' "
                                 "FROM xytx.yhm");
    QVariantList params;
    if (deptCode) {
        sql += QStringLiteral(" WHERE ksmpy_1 = ?");
        params << *deptCode;
    }
    sql += QStringLiteral(" ORDER BY ksmpy_1, xmpy, id");
    QVector<UserRow> users;
    // For a NULL gzrynb the SQL comparison yields NULL, which converts to 0 and so to false;
    // COALESCE does the like for a NULL password.
    for (const auto &row : connection.query(sql, params).rows)
        users.append({row[0].toString(), row[1].toString(), row[2].toString(), row[3].toString(),
                      row[4].toLongLong() == 1, row[5].toLongLong() == 1});
    return users;
}

std::optional<QString> bedProblem(const NewBed &bed) {
    if (bed.name.trimmed().isEmpty())
        return QStringLiteral("床位名称不能为空");
    if (const auto problem = columnTextProblem(QStringLiteral("床位名称"), bed.name, 20))
        return problem;
    // bed.order tests whether a number was given, not whether it is nonzero, so a given 0 is still
    // refused. No number passes, and addBeds then assigns one.
    if (bed.order && (*bed.order < 1 || *bed.order > 9999))
        return QStringLiteral("序号 %1 不在 1 到 9999 之间（9999 为隐藏床位）").arg(*bed.order);
    if (!bed.category.isEmpty() && !bedCategories().contains(bed.category))
        return QStringLiteral("床位属性“%1”不是 %2 之一")
            .arg(bed.category, bedCategories().join(QStringLiteral("、")));
    if (!bed.roomKind.isEmpty() && !roomKinds().contains(bed.roomKind))
        return QStringLiteral("病房属性“%1”不是 %2 之一")
            .arg(bed.roomKind, roomKinds().join(QStringLiteral("、")));
    return std::nullopt;
}

QVector<NewBed> parseBedCsv(const QByteArray &csv, QStringList &errors, QVector<int> *lineNumbers) {
    QVector<NewBed> beds;
    const QList<QByteArray> lines = csv.split('\n');
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const int number = int(index) + 1;
        QByteArray bytes = lines[index];
        // Lines are split at \n alone, so a file with Windows line ends leaves a \r that would
        // otherwise stick to the last field.
        if (bytes.endsWith('\r'))
            bytes.chop(1);
        // Must go before the tests for # and for the column titles, which look at the very start
        // of the line.
        if (number == 1 && bytes.startsWith("\xEF\xBB\xBF"))
            bytes.remove(0, 3); // the byte order mark spreadsheet programs write
        const auto lineError = [&](const QString &problem) {
            errors << QStringLiteral("第 %1 行: %2").arg(number).arg(problem);
        };
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString line = utf8.decode(bytes);
        if (utf8.hasError()) {
            lineError(QStringLiteral("不是 UTF-8 文本"));
            continue;
        }
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (number == 1 &&
            (line.startsWith(QStringLiteral("name")) || line.startsWith(QStringLiteral("名称"))))
            continue;
        const std::optional<QStringList> fields = csvFields(line);
        if (!fields) {
            lineError(QStringLiteral("引号不成对"));
            continue;
        }
        // The commas are required even for empty fields: 1床,,, is a valid bed with a name only.
        if (fields->size() != 4) {
            lineError(QStringLiteral("应有 4 个字段（名称,序号,床位属性,病房属性），这里有 %1 个")
                          .arg(fields->size()));
            continue;
        }
        // The name is kept exactly as written, blanks included, while the other fields are
        // trimmed.
        NewBed bed{fields->at(0), std::nullopt, fields->at(2).trimmed(), fields->at(3).trimmed()};
        if (const QString order = fields->at(1).trimmed(); !order.isEmpty()) {
            bool ok = false;
            bed.order = order.toInt(&ok);
            if (!ok) {
                lineError(QStringLiteral("序号“%1”不是整数").arg(order));
                continue;
            }
        }
        if (const auto problem = bedProblem(bed)) {
            lineError(*problem);
            continue;
        }
        beds.append(bed);
        // Appended together with the bed, so that entry i of both lists belongs together; addBeds
        // relies on this to name the right line.
        if (lineNumbers)
            lineNumbers->append(number);
    }
    return beds;
}

void addBeds(Connection &admin, const QString &deptCode, const QVector<NewBed> &beds,
             const QVector<int> &lineNumbers) {
    const auto where = [&](qsizetype index) {
        return index < lineNumbers.size() ? QStringLiteral("第 %1 行: ").arg(lineNumbers[index]) : QString();
    };
    QStringList problems;
    // Checked again although parseBedCsv has done so, since beds may also come from a caller that
    // read no file.
    for (qsizetype i = 0; i < beds.size(); ++i)
        if (const auto problem = bedProblem(beds[i]))
            problems << where(i) + *problem;
    if (!problems.isEmpty())
        throw WardError(problems.join(QLatin1Char('\n')));

    Transaction unit(admin);
    // FOR UPDATE keeps the department's bed rows locked until the commit, so the names and order
    // numbers read here still hold when the new beds are inserted.
    const QueryResult existing =
        admin.query(QStringLiteral("SELECT mc, mmyid FROM jb.cwbh WHERE ksmpy = ? FOR UPDATE"), {deptCode});
    // Existing beds are enough to make the department known; the users are asked only when it has
    // none.
    if (existing.rows.isEmpty() && !departmentName(admin, deptCode))
        throw WardError(
            QStringLiteral("没有科室 %1（科室随它的第一个用户建立: user add ... --dept-name NAME）")
                .arg(deptCode));
    QSet<QString> names;
    int lastOrder = 0;
    for (const auto &row : existing.rows) {
        names.insert(row[0].toString());
        // Hidden beds are left out; counting their 9999 would make the next automatic number
        // 10000.
        if (const int order = row[1].toInt(); order != 9999)
            lastOrder = std::max(lastOrder, order);
    }
    for (qsizetype i = 0; i < beds.size(); ++i) {
        // Spare beds all carry the same name; every other name is one bed's.
        if (beds::isSpareBed(beds[i].name))
            continue;
        if (names.contains(beds[i].name))
            problems << where(i) + QStringLiteral("科室 %1 已有床位“%2”").arg(deptCode, beds[i].name);
        // The new names join the stored ones, so a name given twice in the same list is caught as
        // well.
        names.insert(beds[i].name);
    }
    if (!problems.isEmpty())
        throw WardError(problems.join(QLatin1Char('\n')));
    for (const NewBed &bed : beds) {
        // Numbers follow the list as it is worked through. With stored orders 1, 2 and 9999, the
        // inputs none, 10, none, 9999, none become 3, 10, 11, 9999, 12.
        const int order = bed.order ? *bed.order : ++lastOrder;
        if (order != 9999)
            lastOrder = std::max(lastOrder, order);
        // Only the category is filled in, since a new bed has no occupant to influence its icon.
        BedIconFields icon;
        icon.bcnb = bed.category;
        admin.execute(
            QStringLiteral(
                "INSERT INTO jb.cwbh (ksmpy, mc, mmyid, bcnb, myidid, img) VALUES (?, ?, ?, ?, ?, ?)"),
            {deptCode, bed.name, order, bed.category, bed.roomKind, bedIconIndex(icon, 0)});
    }
    unit.commit();
}

QVector<BedRow> listBeds(Connection &connection, const QString &deptCode) {
    QVector<BedRow> beds;
    // The id settles the order of beds with equal numbers, such as several hidden ones. A NULL
    // byxm turns into the empty patient that marks a free bed.
    const QueryResult result = connection.query(
        QStringLiteral(
            "SELECT mc, mmyid, bcnb, myidid, byxm FROM jb.cwbh WHERE ksmpy = ? ORDER BY mmyid, id"),
        {deptCode});
    for (const auto &row : result.rows)
        beds.append(
            {row[0].toString(), row[1].toInt(), row[2].toString(), row[3].toString(), row[4].toString()});
    return beds;
}

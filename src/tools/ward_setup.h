// tovanctl's setup verbs: creating the two databases, and the departments, users and beds of a ward,
// without writing SQL. Every write is one transaction; a refused command leaves nothing written.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

class Connection;

// The tables already in xytx and jb ("xytx.yhm", ...), in name order.
QStringList existingWardTables(Connection &admin);
// Creates xytx and jb with every table of the built-in schema, and with demo the demo ward. Refuses
// (WardError naming them) when either database holds a table already.
void initWard(Connection &admin, bool demo);
// Adds only the trail table jb.czjl of the built-in schema to a server set up before the trail existed;
// false when it is there already. Throws WardError when the server has no database jb.
bool addTrailTable(Connection &admin);

// A department is a code and a name in the users' rows (yhm.ksmpy_1/ksm_1, the department a user works
// in, and yhm.ksmpy/ksm, the user's own); beds (cwbh.ksmpy) carry the code only.
struct Department {
    QString code;
    QString name;
    int users = 0; // users working in it (ksmpy_1)
    int beds = 0;
};
// Every department code in use, in code order.
QVector<Department> listDepartments(Connection &connection);

// tovanctl user add CODE NAME --dept CODE [--dept-name NAME] [--staff]
struct NewUser {
    QString code; // the login code, yhm.xmpy
    QString name;
    QString deptCode;
    QString deptName; // needed only for a department no user has yet
    bool staff = false;
};
// What is wrong with a password for the login (which compares it trimmed), or nothing.
std::optional<QString> passwordProblem(const QString &password);
// What is wrong with the user's fields by themselves (the server not asked), or nothing.
std::optional<QString> newUserProblem(const NewUser &user);
// Adds the user, working in and belonging to the department, with the password (stored as the login
// compares it). Throws WardError when the user cannot be added.
void addUser(Connection &admin, const NewUser &user, const QString &password);
// Sets the password of the user with the login code; throws WardError when there is none.
void setPassword(Connection &admin, const QString &code, const QString &password);

struct UserRow {
    QString code;
    QString name;
    QString deptCode;
    QString deptName;
    bool staff = false;
    bool hasPassword = false; // never the password itself
};
// The users, of one department (ksmpy_1) or of all, by department and login code.
QVector<UserRow> listUsers(Connection &connection, const std::optional<QString> &deptCode);

// One bed to add: name (cwbh.mc), order number (mmyid; nothing: after the department's last bed),
// category (bcnb) and room kind (myidid), either may be empty.
struct NewBed {
    QString name;
    std::optional<int> order;
    QString category;
    QString roomKind;
};
// What is wrong with the bed by itself (name, category, room kind, order number), or nothing.
std::optional<QString> bedProblem(const NewBed &bed);
// Reads a UTF-8 CSV file of beds: one bed a line, the fields name, order, category and room kind
// (quoted with "" where needed); empty lines and lines starting with # are skipped, and so is a first
// line that names the columns (starting with "name" or "名称"). Every line is checked; problems go to
// errors as "第 N 行: ..." and the good lines are returned.
QVector<NewBed> parseBedCsv(const QByteArray &csv, QStringList &errors, QVector<int> *lineNumbers = nullptr);
// Adds the beds to the department in one transaction, free, with the icon of their category. Throws
// WardError, listing every problem (the line numbers of lineNumbers when given), and writes nothing when
// the department is unknown or a name is already the department's or given twice.
void addBeds(Connection &admin, const QString &deptCode, const QVector<NewBed> &beds,
             const QVector<int> &lineNumbers = {});

struct BedRow {
    QString name;
    int order = 0;
    QString category;
    QString roomKind;
    QString patient; // empty: free
};
// The department's beds in their order.
QVector<BedRow> listBeds(Connection &connection, const QString &deptCode);

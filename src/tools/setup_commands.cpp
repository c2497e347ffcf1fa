// The command line of tovanctl's setup verbs: init, dept list, user add/list/passwd, bed add/list/import.
#include "tools/setup_commands.h"

#include "common/error_guard.h"
#include "common/errors.h"
#include "db/connection.h"
#include "db/connection_settings.h"
#include "db/data.h"
#include "tools/ward_setup.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <csignal>
#include <termios.h>
#include <unistd.h>

namespace {

// Carries one setup call from its words to its exit status: parse sorts the arguments, wellFormed
// checks their number, and run carries out the verb and prints the result. SetupCommand holds the
// settings and one connection, which a list opens through openReader and a writing verb through
// openAdmin. Arguments, a new user's fields, the password and a bed file are checked before that
// connection is opened. Refusals inside run are thrown as WardError, and runSetupCommand turns
// them into status 1. While a password is typed, savedTerminal is shared with a signal handler so
// that echo comes back if tovanctl is stopped.
const QString adminGroup = QStringLiteral("tovan-admin");
const QString defaultAdminFile = QStringLiteral("tovan-admin.cnf");

// What parse makes of the call. The verb stays in positional[0] and the action in positional[1],
// so operands start at [2]. When problem is not empty, parsing stopped there and the other members
// hold just what came before it.
struct Arguments {
    QStringList positional;
    QHash<QString, QString> values;
    QStringList flags;
    QString problem;
};

// Options and words may be mixed after the verb. bed add 12 --dept 03 gives positional {bed, add,
// 12} and values {--dept: 03}. A repeated option keeps its last value, because insert replaces the
// earlier one.
Arguments parse(const QStringList &args) {
    static const QStringList valueOptions{QStringLiteral("--admin-cnf"), QStringLiteral("--dept"),
                                          QStringLiteral("--dept-name"), QStringLiteral("--order"),
                                          QStringLiteral("--category"),  QStringLiteral("--room")};
    static const QStringList flagOptions{QStringLiteral("--staff"), QStringLiteral("--demo"),
                                         QStringLiteral("--trail")};
    Arguments parsed;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (valueOptions.contains(arg)) {
            if (i + 1 >= args.size()) {
                parsed.problem = QStringLiteral("%1 缺少值").arg(arg);
                return parsed;
            }
            // The next argument is taken as the value whatever it looks like, even when it starts
            // with --. Advancing i here keeps the loop from reading it a second time as a word.
            parsed.values.insert(arg, args[++i]);
        } else if (flagOptions.contains(arg)) {
            parsed.flags << arg;
        } else if (arg.startsWith(QStringLiteral("--"))) {
            // Reached after both option lists have been tried, so a new option must be added to
            // one of them or it is refused here. An argument with a single leading dash passes on
            // as a word.
            parsed.problem = QStringLiteral("未知的参数“%1”").arg(arg);
            return parsed;
        } else {
            parsed.positional << arg;
        }
    }
    return parsed;
}

// The terminal's settings while echo is off, put back when Ctrl-C ends tovanctl at the prompt.
termios savedTerminal{};

// A signal handler takes no context, so the settings to put back have to be in a global, and they
// must be filled in before the handler is installed.
void restoreTerminalAndStop(int signalNumber) {
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
    // With the default action back in place, raising the signal again ends the process by that
    // signal, so a calling shell sees an interrupted program and not an ordinary exit.
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

// A password typed on the terminal without echo (asked twice), or the first line of standard input
// when it is not a terminal. Never an argument: those are visible to every user of the machine.
std::optional<QString> readPassword(QTextStream &err, QString &problem) {
    // Reads one byte at a time straight from the descriptor, so nothing after the newline is
    // consumed. ended stays true only when not a single byte came, which tells an input that is
    // already over from an empty line.
    const auto readLine = [](bool &ended) {
        QByteArray line;
        char c = 0;
        ended = true;
        while (::read(STDIN_FILENO, &c, 1) == 1) {
            ended = false;
            if (c == '\n')
                break;
            line += c;
        }
        // A line from a file with CRLF ends would otherwise carry the carriage return into the
        // password: "abc\r\n" must give "abc".
        if (line.endsWith('\r'))
            line.chop(1);
        return QString::fromUtf8(line);
    };
    bool ended = false;
    if (!isatty(STDIN_FILENO)) {
        const QString password = readLine(ended);
        if (ended) {
            problem = QStringLiteral("标准输入中没有密码");
            return std::nullopt;
        }
        return password;
    }
    // A reference and not a copy: tcgetattr has to fill the very object that
    // restoreTerminalAndStop puts back.
    termios &saved = savedTerminal;
    if (tcgetattr(STDIN_FILENO, &saved) != 0) {
        problem = QStringLiteral("无法关闭终端回显");
        return std::nullopt;
    }
    termios silent = saved;
    // Only echo is changed, so line editing and Ctrl-C work as before. ECHONL still shows the
    // Enter key's newline; without it the second prompt would follow on the same line as the
    // first.
    silent.c_lflag &= ~tcflag_t(ECHO);
    silent.c_lflag |= ECHONL;
    const auto ask = [&](const QString &prompt) {
        // The prompt goes to err, which keeps it out of redirected output. The stream is buffered,
        // so without the flush the program would wait for input before the prompt is seen.
        err << prompt;
        err.flush();
        // The handlers go in before echo is turned off and come out after it is back on. In the
        // other order a Ctrl-C in between would leave the user's shell without echo.
        const auto previousInterrupt = std::signal(SIGINT, restoreTerminalAndStop);
        const auto previousTerminate = std::signal(SIGTERM, restoreTerminalAndStop);
        // TCSAFLUSH also throws away what was typed before this moment, so keys pressed ahead of
        // the prompt do not become part of the password.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
        const QString line = readLine(ended);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::signal(SIGINT, previousInterrupt);
        std::signal(SIGTERM, previousTerminate);
        return line;
    };
    const QString first = ask(QStringLiteral("新密码: "));
    const QString second = ask(QStringLiteral("再输入一次: "));
    if (first != second) {
        problem = QStringLiteral("两次输入的密码不同");
        return std::nullopt;
    }
    return first;
}

// One setup call's settings and connection. It keeps a reference to the parsed arguments, so these
// must outlive it. Constructing it opens nothing: one of the two open methods has to run before
// connection() is used for a query.
class SetupCommand {
public:
    SetupCommand(const QString &programFolder, const Arguments &arguments)
        : data_(programFolder), args_(arguments) {
        data_.settings = ConnectionSettings::read(programFolder);
    }

    // The administrative account (--admin-cnf FILE, or tovan-admin.cnf beside tovanctl, group
    // [tovan-admin]): the ward's own account may not create databases or write xytx.
    void openAdmin(const QString &database) {
        // The server's host and port come from the same settings the program uses; the option file
        // supplies the account. An empty database name connects without selecting one, as init
        // needs when the databases do not exist yet.
        ConnectionOptions options;
        options.host = data_.settings.host;
        options.port = data_.settings.portNumber();
        options.database = database;
        options.optionFile = args_.values.value(QStringLiteral("--admin-cnf"),
                                                QDir(data_.programFolder()).filePath(defaultAdminFile));
        options.optionGroup = adminGroup;
        // Checked before the connection is tried, so a problem with the account file is reported
        // as such and not as a failed login.
        checkAccountFile(options.optionFile, options.optionGroup);
        connection_.open(options);
    }
    // The ward's account (tovan.cnf) reads everything a list shows.
    void openReader() {
        // A list that is given --admin-cnf reads with that account instead, which lets it run
        // where the ward's account is not set up.
        if (args_.values.contains(QStringLiteral("--admin-cnf")))
            openAdmin(QStringLiteral("xytx"));
        else
            connection_.open(data_.optionsFor(QStringLiteral("xytx")));
    }

    Connection &connection() { return connection_; }
    Tdata1 &data() { return data_; }

private:
    Tdata1 data_;
    const Arguments &args_;
    Connection connection_;
};

QString yesNo(bool yes) {
    return yes ? QStringLiteral("是") : QStringLiteral("否");
}

// Carries out a call that wellFormed has accepted. That check must come first: positional[2] is
// read below without a test of its length. Each verb's branch returns 0 or throws; what is left
// after init, dept and user is bed.
int run(SetupCommand &command, const QString &verb, const QString &action, const Arguments &args,
        QTextStream &out, QTextStream &err) {
    const QString dept = args.values.value(QStringLiteral("--dept"));
    if (verb == QStringLiteral("init")) {
        command.openAdmin(QString());
        if (args.flags.contains(QStringLiteral("--trail"))) {
            // False means the table was there already. That counts as success, so init --trail can
            // be repeated and still ends with status 0.
            if (!addTrailTable(command.connection())) {
                out << "jb 中已有操作记录表 czjl\n";
                return 0;
            }
            out << "已在 jb 中建立操作记录表 czjl。请只给程序账户这张表的 SELECT 和 INSERT 权限:\n"
                   "  GRANT SELECT, INSERT ON jb.czjl TO '账户'@'主机';\n"
                   "（账户若有 jb.* 上的 UPDATE、DELETE，请改为逐表授权，见管理员指南）\n";
            return 0;
        }
        const bool demo = args.flags.contains(QStringLiteral("--demo"));
        initWard(command.connection(), demo);
        // The number printed is asked for over the connection after initWard has run, and is not a
        // constant that would have to follow the schema.
        out << "已建立 xytx 和 jb 的全部 " << existingWardTables(command.connection()).size() << " 张表"
            << (demo ? "，并载入演示病区" : "") << "\n";
        return 0;
    }
    if (verb == QStringLiteral("dept")) {
        command.openReader();
        out << "科室代码\t科室名称\t用户\t床位\n";
        for (const Department &department : listDepartments(command.connection()))
            out << department.code << "\t" << department.name << "\t" << department.users << "\t"
                << department.beds << "\n";
        return 0;
    }
    if (verb == QStringLiteral("user") && action == QStringLiteral("list")) {
        command.openReader();
        out << "登录代码\t姓名\t科室代码\t科室名称\t人员名单\t已设密码\n";
        // An empty dept becomes nullopt, which asks for the users of all departments; passing the
        // empty text on would name a department with an empty code.
        for (const UserRow &user :
             listUsers(command.connection(), dept.isEmpty() ? std::nullopt : std::optional<QString>(dept)))
            out << user.code << "\t" << user.name << "\t" << user.deptCode << "\t" << user.deptName << "\t"
                << yesNo(user.staff) << "\t" << yesNo(user.hasPassword) << "\n";
        return 0;
    }
    if (verb == QStringLiteral("user")) {
        // add and passwd: the password before connecting, so that nothing is written without it; a
        // user whose fields are wrong is refused before the password is asked.
        const NewUser user{args.positional.value(2), args.positional.value(3), dept,
                           args.values.value(QStringLiteral("--dept-name")),
                           args.flags.contains(QStringLiteral("--staff"))};
        if (action == QStringLiteral("add"))
            if (const auto userProblem = newUserProblem(user))
                throw WardError(*userProblem);
        QString problem;
        const std::optional<QString> password = readPassword(err, problem);
        if (!password)
            throw WardError(problem);
        command.openAdmin(QStringLiteral("xytx"));
        if (action == QStringLiteral("add")) {
            addUser(command.connection(), user, *password);
            out << "已添加用户 " << user.code << "（" << user.name << "，科室 " << user.deptCode << "）\n";
        } else {
            setPassword(command.connection(), args.positional[2], *password);
            out << "已设置 " << args.positional[2] << " 的密码\n";
        }
        return 0;
    }
    if (action == QStringLiteral("list")) {
        command.openReader();
        out << "床位\t序号\t床位属性\t病房属性\t病人\n";
        for (const BedRow &bed : listBeds(command.connection(), dept))
            out << bed.name << "\t" << bed.order << "\t" << bed.category << "\t" << bed.roomKind << "\t"
                << bed.patient << "\n";
        return 0;
    }
    if (action == QStringLiteral("add")) {
        // The order starts as nullopt, which stands for "not given" and is different from an order
        // of 0.
        NewBed bed{args.positional[2], std::nullopt, args.values.value(QStringLiteral("--category")),
                   args.values.value(QStringLiteral("--room"))};
        // toInt returns 0 for text it cannot read, so ok is what tells --order 0 from --order abc.
        // The second is refused before a connection is opened.
        if (args.values.contains(QStringLiteral("--order"))) {
            bool ok = false;
            bed.order = args.values.value(QStringLiteral("--order")).toInt(&ok);
            if (!ok)
                throw WardError(QStringLiteral("--order 的值不是整数"));
        }
        command.openAdmin(QStringLiteral("jb"));
        addBeds(command.connection(), dept, {bed});
        out << "已添加床位 " << bed.name << "\n";
        return 0;
    }
    // bed import: every line is checked before anything is written.
    QFile file(args.positional[2]);
    if (!file.open(QIODevice::ReadOnly))
        throw WardError(QStringLiteral("无法读取 %1").arg(file.fileName()));
    QStringList errors;
    QVector<int> lineNumbers;
    // Problems are collected over the whole file, so one run shows them all. lineNumbers is filled
    // along with the beds and handed to addBeds, so that problems found there can also be tied to
    // lines of the file.
    const QVector<NewBed> beds = parseBedCsv(file.readAll(), errors, &lineNumbers);
    if (!errors.isEmpty())
        throw WardError(errors.join(QLatin1Char('\n')));
    // A file with nothing but skipped lines gives no errors and no beds; it is refused rather than
    // reported as an import of 0 beds.
    if (beds.isEmpty())
        throw WardError(QStringLiteral("%1 中没有床位").arg(file.fileName()));
    command.openAdmin(QStringLiteral("jb"));
    addBeds(command.connection(), dept, beds, lineNumbers);
    out << "已导入 " << beds.size() << " 张床位到科室 " << dept << "\n";
    return 0;
}

// Whether the call has the words and options its verb needs.
bool wellFormed(const QString &verb, const QString &action, const Arguments &args) {
    const qsizetype words = args.positional.size();
    // --dept followed by an empty text counts as not given.
    const bool dept = !args.values.value(QStringLiteral("--dept")).isEmpty();
    if (verb == QStringLiteral("init"))
        return words == 1 && !(args.flags.contains(QStringLiteral("--trail")) &&
                               args.flags.contains(QStringLiteral("--demo")));
    if (verb == QStringLiteral("dept"))
        return words == 2 && action == QStringLiteral("list");
    if (verb == QStringLiteral("user"))
        return (action == QStringLiteral("add") && words == 4) ||
               (action == QStringLiteral("list") && words == 2) ||
               (action == QStringLiteral("passwd") && words == 3);
    // The verb can only be bed here, since runSetupCommand lets no verb through but the four in
    // its list.
    return (action == QStringLiteral("add") && words == 3 && dept) ||
           (action == QStringLiteral("list") && words == 2 && dept) ||
           (action == QStringLiteral("import") && words == 3 && dept);
}

} // namespace

QString setupUsageLines() {
    // Plain text that nothing ties to parse and wellFormed: a change of options or word counts
    // there has to be repeated here and in setupHelpText.
    return QStringLiteral(
        "       tovanctl init [--demo | --trail] [--admin-cnf FILE]\n"
        "       tovanctl dept list\n"
        "       tovanctl user add CODE NAME --dept CODE [--dept-name NAME] [--staff] "
        "[--admin-cnf FILE]\n"
        "       tovanctl user list [--dept CODE]\n"
        "       tovanctl user passwd CODE [--admin-cnf FILE]\n"
        "       tovanctl bed add NAME --dept CODE [--order N] [--category TEXT] [--room TEXT] "
        "[--admin-cnf FILE]\n"
        "       tovanctl bed list --dept CODE\n"
        "       tovanctl bed import --dept CODE FILE.csv [--admin-cnf FILE]\n");
}

QString setupHelpText() {
    return QStringLiteral(
        "  init              create the databases xytx and jb with every table on a server that has\n"
        "                    none of their tables yet (refused otherwise); --demo adds the demo ward;\n"
        "                    --trail adds only the trail table jb.czjl to a ward set up before it\n"
        "  dept list         the department codes and names the users' rows give, with their users\n"
        "                    and beds; a department comes with its first user (user add --dept-name)\n"
        "  user add          add a user: login code, name, the department worked in (its name is\n"
        "                    taken from its users, or --dept-name for a new one), --staff to put\n"
        "                    the user in the department's staff list; asks for the password\n"
        "  user list         the users (of one department), never their passwords\n"
        "  user passwd       set a user's password: asked twice on the terminal without echo, or the\n"
        "                    first line of standard input when it is not a terminal\n"
        "  bed add/list      add a free bed to department CODE (order number: after the last bed\n"
        "                    when not given; category 地方男床, 地方女床, 部队男床, 部队女床; room kind\n"
        "                    单人间 .. 十人间), or list its beds\n"
        "  bed import        add the beds of a UTF-8 CSV file, one a line: name,order,category,room\n"
        "                    (order may be empty; a first line naming the columns, empty lines and\n"
        "                    lines starting with # are skipped); every line is checked and every\n"
        "                    problem named with its line number before one transaction writes them\n"
        "                    all; a bed name the department has already is a problem\n"
        "  --admin-cnf FILE  init, user add/passwd and bed add/import write with an administrative\n"
        "                    account (one that may create databases and write xytx and jb), read from\n"
        "                    group [tovan-admin] of FILE, by default tovan-admin.cnf beside tovanctl;\n"
        "                    the lists read with tovan.cnf\n");
}

std::optional<int> runSetupCommand(const QString &programFolder, const QStringList &args, QTextStream &out,
                                   QTextStream &err) {
    static const QStringList verbs{QStringLiteral("init"), QStringLiteral("dept"), QStringLiteral("user"),
                                   QStringLiteral("bed")};
    // The verb must be the first argument, before any option. Returning nothing, with nothing
    // printed, leaves the call to the caller, which may know the verb.
    if (args.isEmpty() || !verbs.contains(args.first()))
        return std::nullopt;
    const Arguments parsed = parse(args);
    const QString verb = args.first();
    const QString action = parsed.positional.value(1);
    if (!parsed.problem.isEmpty() || !wellFormed(verb, action, parsed)) {
        err << "tovanctl " << verb << ": "
            << (parsed.problem.isEmpty() ? QStringLiteral("参数不对") : parsed.problem) << "\n";
        return 2;
    }
    // The settings are read in SetupCommand's constructor, so it stands inside the try: a failure
    // there is printed and gives status 1 like one in run. Status 2 is kept for calls refused
    // above.
    try {
        SetupCommand command(programFolder, parsed);
        return run(command, verb, action, parsed, out, err);
    } catch (const std::exception &error) {
        err << exceptionText(error) << "\n";
        return 1;
    }
}

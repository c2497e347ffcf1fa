// A ward under load: N workstations, each on a thread of its own with its own data module and
// connection, play the real workflows at random on one department with scripted answers for S seconds;
// then the ward's invariants are checked on the server. scripts/load prepares the server and runs it.
#include "admission/bed_editor.h"
#include "admission/cancel_admission.h"
#include "admission/discharge.h"
#include "beds/bed_rules.h"
#include "booking/booking_list.h"
#include "common/error_guard.h"
#include "common/process_setup.h"
#include "common/ward_context.h"
#include "db/data.h"
#include "db/sql_script.h"
#include "shell/patient_info.h"
#include "support/test_doubles.h"
#include "support/ward_fixtures.h"
#include "tools/ward_invariants.h"
#include "tools/ward_setup.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <mysql.h>
#include <random>
#include <signal.h>
#include <thread>

namespace {

// Plays a ward's workflows from several threads at once and then checks what they left in the
// database. main builds a fresh ward over the admin socket, starts one Workstation per thread,
// holds them until all have tried to connect and releases them together. Each then loops:
// chooseAction weighs what its own lists allow, play runs the workflow with scripted dialogs, and
// the messages collected by its LoadPrompter decide whether the action counts as done, conflict or
// error. The threads share no workflow state, only the database; their tallies are added up after
// the join, and the invariants are read last.
const QString department = QStringLiteral("XNK");
const QStringList staff = {QStringLiteral("刘医生"), QStringLiteral("周医生"), QStringLiteral("孔琴")};

// The values index actionNames, actionWeights and Tallies, so a new action needs an entry at the
// same place in both arrays, and ActionCount has to stay last. An entry left out of the weights
// would be 0 and the action never drawn.
enum Action {
    Refresh,
    Book,
    AdmitBooking,
    AdmitNew,
    AdmitReturning,
    Move,
    Edit,
    DischargeBed,
    Cancel,
    SaveRecord,
    ActionCount
};

const std::array<const char *, ActionCount> actionNames = {
    "refresh", "book",           "admit booking", "admit new", "admit returning",
    "move",    "edit in editor", "discharge",     "cancel",    "save record"};
// How often each action is chosen when it can be done at all.
const std::array<int, ActionCount> actionWeights = {3, 4, 4, 2, 2, 3, 3, 4, 1, 2};

// Each action played adds one to exactly one of these fields. done means only that no message was
// shown, so an action that ended early without a word counts there too.
struct Tally {
    qint64 done = 0;
    qint64 conflicts = 0;
    qint64 errors = 0;
};
using Tallies = std::array<Tally, ActionCount>;

// Answers Yes to every question and keeps what it was told during one action.
class LoadPrompter : public Prompter {
public:
    QStringList told;
    // Title and icon are dropped: any message at all, even a mere notice, keeps the action from
    // counting as done.
    void tell(const QString &text, const QString &, Icon) override { told.append(text); }
    bool ask(const QString &, const QString &, Icon) override { return true; }
};

// Another workstation's change met by a workflow, whatever it was told: a changed or taken row, a lock
// wait or a deadlock, every such message of the system says so in these words; or a refusal of a check
// that the workstation's own view passed, so the bed changed since (the bed dataset is read again by
// some steps, the view only by others): taken, emptied, renamed by a move, or its admission day gone
// with its patient.
bool isConflictMessage(const QString &text) {
    static const QStringList seenChanged = {
        QStringLiteral("没有空床位，\r\r不能操作！"),   QStringLiteral("床位无患者，\r\r不能显示！"),
        QStringLiteral("没有选择床位，\r\r不能操作！"), QStringLiteral("没有选择床位，\r\r不能显示！"),
        QStringLiteral("没有正确选择，\r\r不能操作！"), QStringLiteral("没有患者占床，\r\r不能办理出院！"),
        QStringLiteral("空闲床位，\r\r不能操作！"),     QStringLiteral("入院时间超过1天，\r\r不能操作！")};
    // The first test finds the words anywhere in the message; the second needs the whole message
    // to equal an entry, its \r\r included, so a reworded message of a workflow would be counted
    // as an error until the list follows.
    return text.contains(QStringLiteral("其他工作站")) || seenChanged.contains(text);
}

// Doubles each single quote, so O'Neil becomes 'O''Neil'. The text is copied first because replace
// changes the string it is called on.
QString sqlText(const QString &text) {
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) +
           QLatin1Char('\'');
}

// The ward of the run: beds of the four categories, all free, each with the icon the rules give it;
// bookings to start with; and returning patients' records, each discharged once on an earlier day.
QString wardSql(int beds, int returningRecords, int bookings) {
    // Expects the tables to exist already. Each of the three counts has to be at least 1, since an
    // INSERT without a row after VALUES is not valid SQL.
    QString sql = dataModuleRowsSql();
    // The statements below name their tables without a database, so this has to come before them
    // and they have to run on the same connection.
    sql += QStringLiteral("USE jb;\n");
    const QString categories[] = {beds::civilianMaleBed, beds::civilianFemaleBed, beds::militaryMaleBed,
                                  beds::militaryFemaleBed};
    sql += QStringLiteral("INSERT INTO cwbh (ksmpy, mc, mmyid, bcnb, myidid, img) VALUES ");
    for (int n = 1; n <= beds; ++n) {
        // Beds are numbered from 1 and the categories from 0: beds 1 and 5 are civilian male, bed
        // 4 is military female. Eight beds give two of each category.
        const QString &category = categories[(n - 1) % 4];
        BedIconFields free;
        free.bcnb = category;
        sql += QStringLiteral("%1(%2, %3, %4, %5, '四人间', %6)")
                   .arg(n > 1 ? QStringLiteral(",") : QString(), sqlText(department),
                        sqlText(QStringLiteral("%1床").arg(n)), QString::number(n), sqlText(category))
                   .arg(bedIconIndex(free, 0));
    }
    sql +=
        QStringLiteral(";\nINSERT INTO grzl (byid, zwid2, gzrynb, xmpy, byxm, byxb, xrnb, bynl, id) VALUES ");
    // Built in the same loop as the records but kept apart, because it is a second INSERT that can
    // only be appended once the first is closed.
    QString discharges = QStringLiteral(
        "INSERT INTO crygl (ksmpy, cysj, rysj, byxm, byxb, bynl, bych, cwid, byid, nb) VALUES ");
    // Record keys are times one second apart, so they are unique: n = 0 gives 20200101080000 and n
    // = 75 gives 20200101080115. The same key goes into byid of the record and of its discharge,
    // which ties the two together.
    const QDateTime keys(QDate(2020, 1, 1), QTime(8, 0));
    for (int n = 0; n < returningRecords; ++n) {
        const QString key = keys.addSecs(n).toString(QStringLiteral("yyyyMMddHHmmss"));
        // The Workstation constructor builds the same names to look the patients up, so the prefix
        // and the five digits have to agree in both places.
        const QString name = QStringLiteral("既往%1").arg(n, 5, 10, QLatin1Char('0'));
        // Odd numbers are men and every fifth is military: n = 75 is the man 既往00075, military,
        // aged 25, with id 9000075.
        const QString sex = n % 2 ? beds::man : beds::woman;
        const QString category = n % 5 ? beds::civilian : beds::military;
        sql += QStringLiteral("%1(%2, %3, 'jb', 'JW', %4, %5, %6, %7, %8)")
                   .arg(n ? QStringLiteral(",") : QString(), sqlText(key), sqlText(department), sqlText(name),
                        sqlText(sex), sqlText(category), QString::number(20 + n % 70),
                        sqlText(QStringLiteral("9%1").arg(n, 6, 10, QLatin1Char('0'))));
        discharges +=
            QStringLiteral("%1(%2, '2025-06-10', '2025-06-01 00:00:00', %3, %4, %5, '1床', 1, %6, 'zy')")
                .arg(n ? QStringLiteral(",") : QString(), sqlText(department), sqlText(name), sqlText(sex),
                     sqlText(QString::number(20 + n % 70)), sqlText(key));
    }
    sql += QStringLiteral(";\n") + discharges + QStringLiteral(";\n");
    sql += QStringLiteral(
        "INSERT INTO rydj (yydj, byxm, byxb, byl, yybynb, sfhmd, ksmpy, djsj, yysj, djryxm) VALUES ");
    // Every fourth booking is military and every second a woman, so n = 4 is a military woman of
    // 34. The names differ from those newName makes during the run, whose prefix is followed by
    // the workstation's number.
    for (int n = 0; n < bookings; ++n)
        sql += QStringLiteral("%1('3', %2, %3, %4, %5, 0, %6, NOW(), NOW() + INTERVAL 1 DAY, '孔琴')")
                   .arg(n ? QStringLiteral(",") : QString(),
                        sqlText(QStringLiteral("预约开始%1").arg(n, 5, 10, QLatin1Char('0'))),
                        sqlText(n % 2 ? beds::man : beds::woman), QString::number(30 + n % 50),
                        sqlText(n % 4 ? beds::civilian : beds::military), sqlText(department));
    return sql + QStringLiteral(";\n");
}

// One workstation: its data module and every workflow of the ward it plays, over the bed view and the
// booking list as it last read them.
class Workstation {
public:
    // The seed depends on the number alone (17 for workstation 0, 7936 for workstation 1), so the
    // workstations draw different sequences and each draws from the same one in every run. What
    // they do still varies, since the choices also depend on what the others have changed.
    Workstation(int number, const QString &folder, int returningRecords, int workstations)
        : number_(number), random_(static_cast<unsigned>(7919 * number + 17)), data_(folder),
          board_(data_, prompter_, ward_, items_, view_), bookings_(data_, prompter_, ward_),
          recordDialog_(data_, prompter_, ward_), search_(data_, prompter_, ward_, recordDialog_),
          admissionView_(board_, items_, view_),
          admission_(data_, prompter_, ward_, board_, bookings_, recordDialog_, search_, admissionView_),
          discharge_(data_, prompter_, ward_, board_), cancel_(data_, prompter_, board_),
          editing_(data_, prompter_, ward_, board_, items_, view_, editor_),
          patientInfo_(data_, prompter_, recordDialog_, board_) {
        ward_.userName = QStringLiteral("孔琴");
        ward_.deptCode = department;
        ward_.homeDeptCode = department;
        // Every name is followed by \r, the last one too: 刘医生\r周医生\r孔琴\r.
        for (const QString &name : staff)
            ward_.staffNames += name + QLatin1Char('\r');
        // The Edit action presses the discharge and cancel buttons inside the editor, so both
        // workflows are handed over before any action runs.
        editing_.connectWorkflows(discharge_, cancel_);
        // Each workstation admits its own share of the returning patients, each of them once.
        for (int n = number; n < returningRecords; n += workstations)
            returning_.append(QStringLiteral("既往%1").arg(n, 5, 10, QLatin1Char('0')));
        std::shuffle(returning_.begin(), returning_.end(), random_);
    }

    // Connects and reads the beds and bookings; false (with the reason) when the server is not there.
    bool start(QString &why) {
        data_.DSServerModuleCreate();
        if (!data_.created()) {
            why = data_.creationError();
            return false;
        }
        // chooseAction weighs the actions by these two lists, so they have to be read once before
        // run is called.
        return guarded(prompter_, [this] {
            board_.refreshBedView();
            bookings_.applyFilter(BookingFilter::Normal);
        });
    }

    // Runs actions until the deadline; the tallies count each by how it ended, errors counts each error
    // message (its digits as #, so one kind of error is one line).
    void run(std::chrono::steady_clock::time_point deadline, Tallies &tallies,
             QMap<QString, qint64> &errors) {
        // The deadline is looked at only between actions; one begun just before it is played to
        // its end, so the load lasts a little longer than asked.
        while (std::chrono::steady_clock::now() < deadline) {
            const Action action = chooseAction();
            // The counting below reads told as the outcome of this one action, so messages of the
            // previous action have to go first.
            prompter_.told.clear();
            guarded(prompter_, [&] { play(action); });
            Tally &tally = tallies[action];
            if (prompter_.told.isEmpty()) {
                // One conflict message is enough to make the whole action a conflict, even when
                // other messages came with it.
                ++tally.done;
            } else if (std::any_of(prompter_.told.begin(), prompter_.told.end(), isConflictMessage)) {
                ++tally.conflicts;
            } else {
                ++tally.errors;
                // The action's name leads the key, and several messages are joined by a slash.
                // Each run of digits becomes one #, so messages about 7床 and 12床 share the entry
                // with #床.
                ++errors[QString::fromUtf8(actionNames[action]) + QStringLiteral(": ") +
                         prompter_.told.join(QStringLiteral(" / "))
                             .replace(QLatin1Char('\r'), QLatin1Char(' '))
                             .replace(digits_, QStringLiteral("#"))];
            }
        }
    }

private:
    // Returns 0 to count - 1. count has to be at least 1, because the distribution is undefined
    // for an upper bound below the lower one; chooseAction keeps out the actions whose lists are
    // empty.
    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }
    // pick(100) gives 0 to 99, so chance(25) is true for the 25 values from 0 to 24.
    bool chance(int percent) { return pick(100) < percent; }
    // Unique within a run: workstation 3 names its first patient 预约03-00001, and the counter goes
    // on across all kinds of names. Admission from the booking list finds a booking by name, so
    // two alike would be confused.
    QString newName(const char *kind) {
        return QString::fromUtf8(kind) + QStringLiteral("%1-%2")
                                             .arg(number_, 2, 10, QLatin1Char('0'))
                                             .arg(++names_, 5, 10, QLatin1Char('0'));
    }
    // Returns a reference into list, which has to be non-empty and to outlive the use of the
    // result.
    const QString &anyOf(const QStringList &list) { return list[pick(static_cast<int>(list.size()))]; }

    // Reads the bed view as last refreshed, not the server. A bed listed as free here may have
    // been taken elsewhere by now, which is how many of the conflicts arise.
    QVector<int> bedRows(bool occupied) const {
        QVector<int> rows;
        for (int row = 0; row < items_.rowCount(); ++row)
            if (items_.item(row).occupied() == occupied)
                rows.append(row);
        return rows;
    }
    // Selects the row in the view and also returns its item, since some workflows ask the view for
    // the selection and others take the bed as an argument. The optional always holds a value.
    std::optional<BedItem> select(int row) {
        view_.selected = row;
        return items_.item(row);
    }

    Action chooseAction() {
        const bool freeBed = !bedRows(false).isEmpty();
        const bool occupiedBed = !bedRows(true).isEmpty();
        const bool booked = bookings_.bookings().isOpen() && !bookings_.bookings().isEmpty();
        // A copy, because the constraints below hold for this draw only. Refresh, Book and Edit
        // are never set to 0, so there is always something to draw, as the distribution needs a
        // positive sum.
        std::array<int, ActionCount> weights = actionWeights;
        if (!freeBed)
            weights[AdmitBooking] = weights[AdmitNew] = weights[AdmitReturning] = 0;
        // AdmitBooking picks a position among the listed bookings, which needs at least one.
        if (!booked)
            weights[AdmitBooking] = 0;
        // The share of returning patients only shrinks; once it is used up, this action is out for
        // the rest of the run.
        if (returning_.isEmpty())
            weights[AdmitReturning] = 0;
        // These four start from an occupied bed, and a move also needs a second row to drop on.
        if (!occupiedBed || items_.rowCount() < 2)
            weights[Move] = weights[DischargeBed] = weights[Cancel] = weights[SaveRecord] = 0;
        // The list is kept topped up.
        if (bookings_.bookings().recordCount() < 40)
            weights[Book] *= 3;
        // Draws an index in proportion to its weight, and the index is the Action. With everything
        // possible and fewer than 40 bookings, Book weighs 12 of 36, a third of the draws; with a
        // full list it is 4 of 28.
        std::discrete_distribution<int> choice(weights.begin(), weights.end());
        return static_cast<Action>(choice(random_));
    }

    // The user saves the record dialog as it shows the record, after change.
    void saveRecordAfter(const std::function<void(Dataset &record)> &change) {
        // Runs later, when a workflow opens the record dialog, so change is captured by value. The
        // script stays in place until another action sets recordDialog_.user again.
        recordDialog_.user = [this, change](RecordEntry &entry) {
            Dataset &record = data_.grzl;
            if (change)
                change(record);
            // The nurse completes what the save asks for (a booking may lack it).
            if (record.text(QStringLiteral("byxb")).isEmpty())
                record.setValue(QStringLiteral("byxb"), beds::woman);
            // Only empty fields are filled, and only after change has run, so values set by the
            // action or already in the record are kept.
            if (record.text(QStringLiteral("xrnb")).isEmpty())
                record.setValue(QStringLiteral("xrnb"), beds::civilian);
            if (record.text(QStringLiteral("bynl")).isEmpty())
                record.setValue(QStringLiteral("bynl"), 40);
            // Has to come last, as shownOf reads the values the dialog is said to show. The result
            // is not looked at: a refused save counts through the message it gives.
            entry.btn2Click(shownOf(data_));
        };
    }

    void play(Action action) {
        // Nothing has touched the view since chooseAction looked at it, so the list that the
        // chosen action picks from is not empty.
        const QVector<int> free = bedRows(false);
        const QVector<int> occupied = bedRows(true);
        switch (action) {
        case Refresh: // 刷新: the beds and bookings as the others left them
            board_.rereadBedsAndRecount();
            bookings_.reload();
            break;
        case Book: {
            // "添  加" stores a booking named "新登记人" at once; the nurse types the patient in and saves.
            // A save that meets another workstation's change shows the booking read again, and she types
            // it in once more: bookings left under the default name would be one name the admission from
            // the booking list cannot tell apart (it takes a booking by its name).
            bookings_.add();
            // Kept to recognise the booking later: after a failed save the list may have been read
            // again and another booking may be the current one.
            const QVariant added = bookings_.bookings().value(QStringLiteral("id"));
            // Patient data is drawn once, before the loop, so that a second attempt types in the
            // same patient.
            const QString name = newName("预约");
            const QString sex = chance(50) ? beds::man : beds::woman;
            const int age = 20 + pick(70);
            const QString category = chance(75) ? beds::civilian : beds::military;
            for (int attempt = 0; attempt < 2; ++attempt) {
                Dataset &booking = bookings_.bookings();
                if (booking.currentIndex() < 0 || booking.value(QStringLiteral("id")) != added)
                    break; // gone meanwhile (admitted or deleted elsewhere)
                booking.setValue(QStringLiteral("byxm"), name);
                booking.setValue(QStringLiteral("byxb"), sex);
                booking.setValue(QStringLiteral("byl"), age);
                booking.setValue(QStringLiteral("yybynb"), category);
                if (bookings_.save())
                    break;
            }
            break;
        }
        case AdmitBooking: {
            // The bed is selected before the workflow starts, because the workflow takes its
            // target bed from the view's selection.
            select(free[pick(static_cast<int>(free.size()))]);
            Dataset &booking = bookings_.bookings();
            booking.moveTo(pick(booking.recordCount()));
            // A record of that name already there is the booked patient's: the nurse picks it.
            search_.user = [](ReturningSearch &search) { search.pick(); };
            // An empty change: the record is saved as the workflow filled it, with only the
            // missing fields completed.
            saveRecordAfter({});
            admission_.DBGridEh2DblClick();
            break;
        }
        case AdmitNew: {
            select(free[pick(static_cast<int>(free.size()))]);
            const QString name = newName("新入");
            const bool man = chance(50);
            const bool military = chance(25);
            // The lambda refers to name, man and military of this block, so btn3Click, which plays
            // it, has to be called before the block ends.
            saveRecordAfter([&](Dataset &record) {
                record.setValue(QStringLiteral("byxm"), name);
                record.setValue(QStringLiteral("byxb"), man ? beds::man : beds::woman);
                record.setValue(QStringLiteral("xrnb"), military ? beds::military : beds::civilian);
                record.setValue(QStringLiteral("bynl"), 18 + pick(80));
            });
            admission_.btn3Click();
            break;
        }
        case AdmitReturning: {
            select(free[pick(static_cast<int>(free.size()))]);
            // The name is taken off the list before the attempt, so a patient whose admission
            // fails is not tried again. The script below holds its own copy of the name.
            const QString name = returning_.takeLast();
            search_.user = [this, name](ReturningSearch &search) {
                if (data_.grzl.locate(QStringLiteral("byxm"), name))
                    search.pick();
            };
            // Saved or closed without saving, the picked patient is admitted.
            if (chance(50))
                saveRecordAfter({});
            else
                recordDialog_.user = {};
            admission_.Button2Click();
            break;
        }
        case Move: {
            const int source = occupied[pick(static_cast<int>(occupied.size()))];
            // Draws from one row fewer and steps over the source, so every other row is equally
            // likely. With 8 beds and source 3 the draw is 0 to 6: 0 to 2 stay, 3 to 6 become 4 to
            // 7.
            int target = pick(items_.rowCount() - 1);
            if (target >= source)
                ++target;
            view_.selected = source;
            board_.ListView1DragDrop(source, target);
            break;
        }
        case Edit: {
            const int row = pick(items_.rowCount());
            // One draw from 0 to 9 decides what the nurse does; which buttons it can lead to
            // depends on the fields the editor shows once it is open, not on the bed view.
            const int way = pick(10);
            editor_.play = [this, way](BedEditor &editor) {
                const bool inBed = !editor.text(QStringLiteral("byxm")).isEmpty();
                const bool booked = !editor.text(QStringLiteral("yybyxm")).isEmpty();
                // For a patient in the bed, 0 discharges and 1 cancels the admission. With a
                // booked patient, 8 and 9 clear the booking. All other draws save.
                if (inBed && way == 0) {
                    editor.BitBtn2Click(); // 出 院
                } else if (inBed && way == 1) {
                    editor.BitBtn9Click(); // 取消入院
                } else if (booked && way >= 8) {
                    editor.Button1Click(); // 清空占床
                } else {
                    // The nurse fills in what "保存" asks for: the doctors of the patient in the bed and
                    // the booked patient (a discharge empties the booked patient's category).
                    if (inBed) {
                        editor.setValue(QStringLiteral("szys"), anyOf(staff));
                        editor.setValue(QStringLiteral("jgys"), anyOf(staff));
                        // The list is a temporary that lives until this whole call is over, which
                        // is just long enough for the reference anyOf returns. Do not keep that
                        // reference in a variable.
                        editor.setValue(QStringLiteral("jhcysj"),
                                        anyOf({QStringLiteral("1"), QStringLiteral("2"), QString()}));
                    }
                    // A free bed without a booked patient always gets one here; an occupied one
                    // gets one for draws 6 to 9, and for 2 to 5 only the doctors and jhcysj
                    // change.
                    if (!booked && (!inBed || way >= 6))
                        editor.setValue(QStringLiteral("yybyxm"), newName("预约床"));
                    // Read from the editor again rather than from booked, because the step above
                    // may just have entered a name. Old and new booked patients are completed
                    // alike.
                    if (!editor.text(QStringLiteral("yybyxm")).isEmpty()) {
                        if (editor.text(QStringLiteral("yybyxb")).isEmpty())
                            editor.setValue(QStringLiteral("yybyxb"), chance(50) ? beds::man : beds::woman);
                        if (editor.text(QStringLiteral("yybynb")).isEmpty())
                            editor.setValue(QStringLiteral("yybynb"), beds::civilian);
                        if (editor.text(QStringLiteral("yybyln")).isEmpty())
                            editor.setValue(QStringLiteral("yybyln"), 30 + pick(40));
                    }
                    editor.Button9Click();
                }
            };
            // The script has to be in place before the double-click, which opens the editor and
            // plays it.
            view_.selected = row;
            editing_.ListView1DblClick();
            break;
        }
        case DischargeBed:
            discharge_.BitBtn7Click(select(occupied[pick(static_cast<int>(occupied.size()))]));
            break;
        case Cancel:
            cancel_.BitBtn6Click(select(occupied[pick(static_cast<int>(occupied.size()))]));
            break;
        case SaveRecord: {
            const std::optional<BedItem> bed = select(occupied[pick(static_cast<int>(occupied.size()))]);
            // Always eleven digits: a draw of 1234 is padded to eight and gives 13900001234.
            const QString phone = QStringLiteral("139%1").arg(pick(100000000), 8, 10, QLatin1Char('0'));
            saveRecordAfter([phone](Dataset &record) { record.setValue(QStringLiteral("bysj1"), phone); });
            patientInfo_.BitBtn13Click(bed->bedName());
            break;
        }
        // Never drawn, as the weights end before it; the case is there so that the switch names
        // every value of the enum.
        case ActionCount:
            break;
        }
    }

    int number_;
    std::mt19937 random_;
    const QRegularExpression digits_{QStringLiteral("[0-9]+")};
    int names_ = 0;
    // Returning patients of this workstation's share that it has not yet tried to admit.
    QStringList returning_;
    // Members are initialised in the order they stand here, whatever the constructor's list says,
    // and destroyed in reverse. The prompter, data module, ward and views therefore have to stay
    // above the workflows constructed from them.
    LoadPrompter prompter_;
    Tdata1 data_;
    WardContext ward_;
    BedViewModel items_;
    RecordingBedView view_;
    BedBoard board_;
    BookingList bookings_;
    PlayedRecordDialog recordDialog_;
    PlayedReturningSearch search_;
    PlayedAdmissionView admissionView_;
    AdmissionWorkflows admission_;
    Discharge discharge_;
    CancelAdmission cancel_;
    PlayedBedEditor editor_;
    BedEditing editing_;
    PatientInfo patientInfo_;
};

// Root over the server's socket, for preparing the ward and checking it at the end.
std::unique_ptr<Connection> adminConnection(const QString &socket, const QString &database = {}) {
    auto connection = std::make_unique<Connection>();
    ConnectionOptions options;
    options.unixSocket = socket;
    options.user = QStringLiteral("root");
    // Empty while the ward is prepared, since that script drops and creates the databases itself;
    // the check at the end names jb.
    options.database = database;
    connection->open(options);
    return connection;
}

// Statements run one by one on the one connection, so a USE holds for those after it.
void runScript(Connection &connection, const QString &script) {
    for (const QString &statement : splitSqlScript(script))
        connection.executeText(statement);
}

} // namespace

int main(int argc, char **argv) {
    cacheLocalTimeZone();
    // The connector's global state is set up once, before any thread makes a connection.
    if (mysql_library_init(0, nullptr, nullptr) != 0)
        qFatal("MariaDB Connector/C could not be initialised");
    QCoreApplication app(argc, argv);
    Q_INIT_RESOURCE(db); // the schema, a resource of the statically linked core
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("A ward under load: workstations playing the ward's "
                       "workflows at once, then the ward's invariants checked."));
    parser.addHelpOption();
    const QCommandLineOption workstationsOption(QStringLiteral("workstations"),
                                                QStringLiteral("Workstations."), QStringLiteral("N"),
                                                QStringLiteral("10"));
    const QCommandLineOption secondsOption(QStringLiteral("seconds"), QStringLiteral("Seconds of load."),
                                           QStringLiteral("S"), QStringLiteral("20"));
    const QCommandLineOption bedsOption(QStringLiteral("beds"), QStringLiteral("Beds of the department."),
                                        QStringLiteral("N"), QStringLiteral("90"));
    const QCommandLineOption adminOption(QStringLiteral("admin-socket"),
                                         QStringLiteral("Socket of the server (or a cluster node) to prepare "
                                                        "and check the ward on, as root."),
                                         QStringLiteral("FILE"));
    const QCommandLineOption accountOption(QStringLiteral("account"),
                                           QStringLiteral("The workstations' account file (tovan.cnf)."),
                                           QStringLiteral("FILE"));
    const QCommandLineOption hostOption(QStringLiteral("host"),
                                        QStringLiteral("Address the workstations use."),
                                        QStringLiteral("HOST"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port the workstations use."),
                                        QStringLiteral("PORT"));
    const QCommandLineOption killOption(QStringLiteral("kill-after"),
                                        QStringLiteral("Seconds into the load after which the server whose "
                                                       "process id --kill-pid-file holds is killed."),
                                        QStringLiteral("S"));
    const QCommandLineOption killPidOption(
        QStringLiteral("kill-pid-file"), QStringLiteral("The pid file of the server (cluster node) to kill."),
        QStringLiteral("FILE"));
    parser.addOptions({workstationsOption, secondsOption, bedsOption, adminOption, accountOption, hostOption,
                       portOption, killOption, killPidOption});
    // Prints the help or an error and ends the process itself for --help or an unknown option.
    parser.process(app);
    // Exit status 2 stands for a wrong call, apart from 1, which reports violations in the ward.
    if (!parser.isSet(adminOption) || !parser.isSet(accountOption) || !parser.isSet(portOption)) {
        std::fprintf(stderr, "load_ward: --admin-socket, --account and --port are needed (scripts/load "
                             "gives them)\n");
        return 2;
    }
    // toInt gives 0 for text that is not a number, so qMax also catches that: --workstations abc
    // runs one workstation, and --beds 3 makes 8 beds.
    const int workstations = qMax(1, parser.value(workstationsOption).toInt());
    const int seconds = qMax(1, parser.value(secondsOption).toInt());
    const int bedCount = qMax(8, parser.value(bedsOption).toInt());
    // The same number goes to wardSql and to every workstation; a larger one there would send them
    // after patients that have no record.
    const int returningRecords = 2000;

    // A fresh ward.
    {
        // Lives in this block only, so the root connection is closed before the load starts. The
        // order matters: old databases dropped, the ward set up, then its rows inserted.
        std::unique_ptr<Connection> admin = adminConnection(parser.value(adminOption));
        runScript(*admin, QStringLiteral("DROP DATABASE IF EXISTS xytx; DROP DATABASE IF EXISTS jb;"));
        initWard(*admin, false);
        runScript(*admin, wardSql(bedCount, returningRecords, 60));
    }

    // Every workstation's folder: use.ini with the address, and the account file.
    QTemporaryDir folder;
    {
        // The file is written out and closed when this block ends, before any thread reads it. The
        // folder itself is declared outside, because it is deleted with its QTemporaryDir.
        QFile ini(QDir(folder.path()).filePath(QStringLiteral("use.ini")));
        if (!ini.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(ini.fileName()));
        ini.write(QStringLiteral("[servers]\r\nip=%1\r\nport=%2\r\n")
                      .arg(parser.value(hostOption), parser.value(portOption))
                      .toUtf8());
        if (!QFile::copy(parser.value(accountOption),
                         QDir(folder.path()).filePath(QStringLiteral("tovan.cnf"))))
            qFatal("cannot copy the account file");
    }

    // One slot per workstation, made before the threads start so that the vector never moves. Each
    // thread writes only its own slot and main reads them after the join, so no lock is needed.
    std::vector<Tallies> tallies(static_cast<size_t>(workstations));
    std::vector<QMap<QString, qint64>> errorKinds(static_cast<size_t>(workstations));
    std::atomic<int> notStarted{0};
    std::atomic<int> ready{0};
    std::mutex output;
    std::chrono::steady_clock::time_point start;
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int n = 0; n < workstations; ++n) {
        // n is captured by value because the loop goes on changing it; everything else is shared
        // by reference and outlives the threads, which are joined below.
        threads.emplace_back([&, n] {
            // Constructed and destroyed inside the thread, so a data module and its connection are
            // never used from two threads.
            Workstation station(n, folder.path(), returningRecords, workstations);
            QString why;
            const bool started = station.start(why);
            // Counted whether or not the start succeeded; otherwise main would wait for ever on a
            // workstation that could not connect.
            ++ready;
            while (!go)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            if (!started) {
                ++notStarted;
                const std::lock_guard<std::mutex> lock(output);
                std::fprintf(stderr, "workstation %d did not start: %s\n", n, qPrintable(why));
                return;
            }
            station.run(start + std::chrono::seconds(seconds), tallies[static_cast<size_t>(n)],
                        errorKinds[static_cast<size_t>(n)]);
        });
    }
    // The clock starts only when all have finished connecting, so that time is not part of the
    // load.
    while (ready < workstations)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Has to be set before go: start is a plain variable, and the threads may read it only because
    // they have seen go become true.
    start = std::chrono::steady_clock::now();
    go = true;
    // Takes effect only with both options given. The wait is spent on the main thread while the
    // workstations play on; it should be shorter than the load, or it lengthens the measured time.
    if (parser.isSet(killOption) && parser.isSet(killPidOption)) {
        std::this_thread::sleep_for(std::chrono::seconds(parser.value(killOption).toInt()));
        QFile pidFile(parser.value(killPidOption));
        // An unreadable file or one without a number gives 0. That has to be refused before the
        // call, because kill takes 0 as the caller's whole process group and negative numbers as
        // other groups of processes.
        const pid_t pid = pidFile.open(QIODevice::ReadOnly) ? pidFile.readAll().trimmed().toInt() : 0;
        if (pid <= 0 || ::kill(pid, SIGKILL) != 0)
            std::fprintf(stderr, "load_ward: could not kill the server of %s\n",
                         qPrintable(pidFile.fileName()));
        else
            std::fprintf(stderr, "load_ward: killed the server of %s (pid %d) %s s into the load\n",
                         qPrintable(pidFile.fileName()), static_cast<int>(pid),
                         qPrintable(parser.value(killOption)));
    }
    // Only after this are the tallies complete, the workstations' connections closed and the ward
    // at rest for the check.
    for (std::thread &thread : threads)
        thread.join();
    // Measured rather than taken from --seconds, since the last actions run past the deadline.
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    Tallies total{};
    for (const Tallies &station : tallies)
        for (int a = 0; a < ActionCount; ++a) {
            total[a].done += station[a].done;
            total[a].conflicts += station[a].conflicts;
            total[a].errors += station[a].errors;
        }

    QStringList violations;
    {
        // A new connection, so the server behind the admin socket has to be reachable at this
        // point, also after a run in which a server was killed.
        std::unique_ptr<Connection> jb = adminConnection(parser.value(adminOption), QStringLiteral("jb"));
        violations = WardInvariants(*jb).violations();
    }

    QTextStream out(stdout);
    QMap<QString, qint64> errorsByKind;
    // Adds up the same message from different workstations; a key met for the first time starts at
    // 0. The map keeps its keys sorted, so the lines come out grouped by action.
    for (const auto &station : errorKinds)
        for (auto kind = station.begin(); kind != station.end(); ++kind)
            errorsByKind[kind.key()] += kind.value();
    // The message is put in last, so a percent sign with a digit inside it is not taken for a
    // placeholder.
    for (auto kind = errorsByKind.begin(); kind != errorsByKind.end(); ++kind)
        out << QStringLiteral("error %1 x %2\n").arg(kind.value(), 6).arg(kind.key());
    // At most 50 are listed; the last line of the report gives their full number.
    for (int i = 0; i < violations.size() && i < 50; ++i)
        out << "violation: " << violations[i] << '\n';
    // A negative width aligns left, a positive one right. The rows below use the same widths and
    // have to change together with these.
    out << QStringLiteral("%1 %2 %3 %4\n")
               .arg(QStringLiteral("action"), -16)
               .arg(QStringLiteral("done"), 8)
               .arg(QStringLiteral("conflicts"), 10)
               .arg(QStringLiteral("errors"), 8);
    qint64 actions = 0, conflicts = 0, errors = 0;
    for (int a = 0; a < ActionCount; ++a) {
        out << QStringLiteral("%1 %2 %3 %4\n")
                   .arg(QString::fromUtf8(actionNames[a]), -16)
                   .arg(total[a].done, 8)
                   .arg(total[a].conflicts, 10)
                   .arg(total[a].errors, 8);
        // Every action was counted in one of the three fields, so their sum is the number of
        // actions played.
        actions += total[a].done + total[a].conflicts + total[a].errors;
        conflicts += total[a].conflicts;
        errors += total[a].errors;
    }
    if (notStarted > 0)
        out << notStarted.load() << " workstations did not start\n";
    // The rate counts conflicts and errors as well: 600 actions in 20.5 seconds print as 29.3.
    out << QStringLiteral(
               "workstations %1, actions %2, conflicts %3, errors %4, violations %5, actions/s %6\n")
               .arg(workstations)
               .arg(actions)
               .arg(conflicts)
               .arg(errors)
               .arg(violations.size())
               .arg(actions / elapsed, 0, 'f', 1);
    out.flush();
    // Comes after every connection is gone: the threads are joined and the checking connection was
    // closed with its block.
    mysql_library_end();
    // Only violations make the run fail; conflicts, errors and workstations that did not start are
    // reported above but leave the status at 0.
    return violations.isEmpty() ? 0 : 1;
}

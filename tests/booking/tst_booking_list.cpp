// The booking list's rules against the real server: filters and order, add, save checks, delete
// refusals, moving and reloading, colours and grade texts, autolisttext, the grid model, and the trail
// row of each booking write.
#include "booking/booking_grid_model.h"
#include "booking/booking_list.h"
#include "common/clock.h"
#include "common/errors.h"
#include "common/ward_context.h"
#include "db/data.h"
#include "support/scripted_prompter.h"
#include "support/test_database.h"
#include "support/trail_rows.h"
#include "support/ward_fixtures.h"

#include <QAbstractItemModelTester>
#include <QBrush>
#include <QTemporaryDir>
#include <QTest>

using Icon = Prompter::Icon;
using Call = ScriptedPrompter::Call;

// QFETCH and addColumn can only carry types that Qt's meta-type system knows, so the trail changes
// and the action are registered here before the data-driven tests use them as columns.
Q_DECLARE_METATYPE(QList<FieldChange>)
Q_DECLARE_METATYPE(TrailAction)

class TestBookingList : public QObject {
    Q_OBJECT

    TestDatabase &db = TestDatabase::instance();
    QTemporaryDir folder;
    // Declared ahead of list, so on destruction the list goes first and the data module it was
    // built on goes after it.
    std::unique_ptr<Tdata1> data;
    // The list is built on this object and sees later changes to it: a test that sets deptCode
    // gets the new department at the next applyFilter.
    WardContext ward;
    std::unique_ptr<BookingList> list;
    ScriptedPrompter prompter;
    // The last day of a year, so the one-day step from registration to booking has to cross into
    // the next one: 2026-12-31 10:15:30 gives 2027-01-01 10:15:30.
    FixedClock clock{QDateTime(QDate(2026, 12, 31), QTime(10, 15, 30))};

    // Looked up through data on each call, because init() and one of the tests replace the data
    // module; a reference kept from before would dangle.
    Dataset &tovan() { return data->tovan; }
    // Reads the rows by index in the order the list holds them, unstored edits included. The
    // filter test checks currentIndex() after calling this, so it must not move the current row.
    QStringList names() {
        QStringList shown;
        for (int row = 0; row < tovan().recordCount(); ++row)
            shown << tovan().valueAt(row, QStringLiteral("byxm")).toString();
        return shown;
    }
    // Asks the server, not the list, and without a condition counts the bookings of all
    // departments. The condition is pasted into the SQL as it stands, so callers write their own
    // quotes around text.
    qlonglong count(const QString &where = QStringLiteral("1")) {
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM jb.rydj WHERE ") + where).toLongLong();
    }

private slots:
    void initTestCase() {
        Clock::set(&clock);
        db.writeProgramFolder(folder.path());
    }
    // The clock is a member of this object, so the global pointer to it is taken back before the
    // object goes away.
    void cleanupTestCase() { Clock::set(nullptr); }

    // Qt Test runs this before each test function and again before each data row, so no row sees
    // what an earlier one wrote. The prompter is cleared last, which leaves in prompter.calls only
    // what the test itself caused.
    void init() {
        db.freshWard(bookingWardSql());
        data = connectedDataModule(folder.path());
        ward = {};
        ward.userName = QStringLiteral("张海燕");
        ward.deptCode = QStringLiteral("XNK");
        list = std::make_unique<BookingList>(*data, prompter, ward);
        list->applyFilter(BookingFilter::Normal); // as the main window opens it
        prompter.clear();
    }
    // Runs even when a test stops at a failed check, so a refusing trigger cannot stay behind and
    // break the writes of later tests. IF EXISTS covers the tests that create none, or that drop
    // it themselves.
    void cleanup() { db.run(QStringLiteral("DROP TRIGGER IF EXISTS jb.refuse_write")); }

    // Each row names the write to make and the exact field changes its trail row must hold, as
    // texts and in order. An added booking has only after values, a deleted one only before
    // values, and a saved one just the fields that differ.
    void eachBookingWriteLeavesItsTrailRow_data() {
        QTest::addColumn<QString>("write");
        QTest::addColumn<TrailAction>("action");
        QTest::addColumn<QString>("patient");
        QTest::addColumn<QList<FieldChange>>("changes");
        const auto change = [](const char *field, const QString &before, const QString &after) {
            return FieldChange{QString::fromLatin1(field), before, after};
        };
        QTest::newRow("added") << QStringLiteral("add") << TrailAction::BookingAdded
                               << QStringLiteral("新登记人")
                               << QList<FieldChange>{
                                      change("yydj", {}, QStringLiteral("3")),
                                      change("byxm", {}, QStringLiteral("新登记人")),
                                      change("yybynb", {}, QStringLiteral("地方")),
                                      change("sfhmd", {}, QStringLiteral("0")),
                                      change("djryxm", {}, QStringLiteral("张海燕")),
                                      change("djsj", {}, QStringLiteral("2026-12-31 10:15:30")),
                                      change("yysj", {}, QStringLiteral("2027-01-01 10:15:30")),
                                      change("ksmpy", {}, QStringLiteral("XNK"))};
        // The patient is expected under the new name, 李思, while the old one survives only as the
        // before value of byxm. The test also sets byxb to the value it already had, and that must
        // not appear here.
        QTest::newRow("saved") << QStringLiteral("save") << TrailAction::BookingSaved
                               << QStringLiteral("李思")
                               << QList<FieldChange>{
                                      change("byxm", QStringLiteral("李四"), QStringLiteral("李思")),
                                      change("byl", QStringLiteral("55"), QStringLiteral("56"))};
        // The tab and the line break at the end check that control characters in a value come back
        // from the trail unchanged.
        QTest::newRow("stored on leaving it")
            << QStringLiteral("move") << TrailAction::BookingSaved << QStringLiteral("李四")
            << QList<FieldChange>{change("yyry", {}, QStringLiteral("李大\t\n"))};
        QTest::newRow("deleted") << QStringLiteral("remove") << TrailAction::BookingDeleted
                                 << QStringLiteral("王五")
                                 << QList<FieldChange>{
                                        change("id", QStringLiteral("3"), {}),
                                        change("yydj", QStringLiteral("2"), {}),
                                        change("byxm", QStringLiteral("王五"), {}),
                                        change("byxb", QStringLiteral("男"), {}),
                                        change("byl", QStringLiteral("61"), {}),
                                        change("yybynb", QStringLiteral("地方"), {}),
                                        change("sfhmd", QStringLiteral("0"), {}),
                                        change("djryxm", QStringLiteral("孔琴"), {}),
                                        change("djsj", QStringLiteral("2026-12-02 10:00:00"), {}),
                                        change("yysj", QStringLiteral("2026-12-03 10:00:00"), {}),
                                        change("ksmpy", QStringLiteral("XNK"), {})};
    }
    // Makes one write, compares the single trail row it must leave, then stores twice more without
    // a real change. After init() the current booking is 李四, the first of the normal ones, so the
    // save and move branches edit that one without locating it.
    void eachBookingWriteLeavesItsTrailRow() {
        QFETCH(QString, write);
        QFETCH(TrailAction, action);
        QFETCH(QString, patient);
        QFETCH(QList<FieldChange>, changes);
        data->trail.setWorkstation(trailWorkstation());
        // Read before the write and from the server, since the fixed clock says nothing about when
        // the server stores a row.
        const QDateTime from = serverNow();
        if (write == QStringLiteral("add")) {
            list->add();
        } else if (write == QStringLiteral("save")) {
            tovan().setValue(QStringLiteral("byxm"), QStringLiteral("李思"));
            tovan().setValue(QStringLiteral("byl"), 56);
            tovan().setValue(QStringLiteral("byxb"), QStringLiteral("女")); // as it was: no change
            QVERIFY(list->save());
        } else if (write == QStringLiteral("move")) {
            // As the grid leaves a booking.
            tovan().setValue(QStringLiteral("yyry"), QStringLiteral("李大\t\n"));
            // The step to the next booking is what posts the pending edit; storingBooking wraps
            // that step and is given the trail, so the booking and its trail row are written
            // together.
            QVERIFY(storingBooking(
                tovan(), prompter, [&] { tovan().next(); }, &data->trail));
        } else {
            QVERIFY(tovan().locate(QStringLiteral("byxm"), QStringLiteral("王五")));
            // remove() asks while it runs, so the answer has to be queued before the call.
            prompter.answer(true);
            list->remove();
        }
        checkOnlyTrailRow({action, QString(), patient, QString(), changes}, from);
        // Storing with nothing changed writes nothing, so no trail row either; nor does a value typed again.
        QVERIFY(storingBooking(
            tovan(), prompter, [&] { tovan().post(); }, &data->trail));
        tovan().setValue(QStringLiteral("byxm"), tovan().text(QStringLiteral("byxm")));
        QVERIFY(storingBooking(
            tovan(), prompter, [&] { tovan().post(); }, &data->trail));
        // Still the one row from the write above: neither the empty post nor the retyped name
        // added another.
        QCOMPARE(trailRowCount(), 1);
    }

    // The first trigger stops the booking's own update. The second lets the update through and
    // stops the trail row, so that row passes only if a booking already updated is rolled back as
    // well.
    void aRefusedBookingWriteLeavesNeitherItNorItsRow_data() {
        QTest::addColumn<QString>("trigger");
        QTest::newRow("booking refused") << QStringLiteral("BEFORE UPDATE ON jb.rydj");
        QTest::newRow("trail row refused") << QStringLiteral("BEFORE INSERT ON jb.czjl");
    }
    // Saves against a trigger that raises an SQL error, checks that booking and trail are both
    // untouched, then removes the trigger and saves the same pending edit again. The booking
    // watched is 李四, id 2.
    void aRefusedBookingWriteLeavesNeitherItNorItsRow() {
        QFETCH(QString, trigger);
        db.admin().executeText(QStringLiteral("CREATE TRIGGER jb.refuse_write %1 FOR EACH ROW "
                                              "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'")
                                   .arg(trigger));
        tovan().setValue(QStringLiteral("byxm"), QStringLiteral("李思"));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, list->save());
        QCOMPARE(db.scalar(QStringLiteral("SELECT byxm FROM jb.rydj WHERE id = 2")).toString(),
                 QStringLiteral("李四"));
        QCOMPARE(trailRowCount(), 0);
        // A transaction left open after the failure would keep its locks and draw the next writes
        // into it, so the failed save must have ended it.
        QVERIFY(!data->jb.inTransaction());
        // The list keeps what was typed, unstored, for another try.
        QCOMPARE(tovan().state(), Dataset::State::Edit);
        QCOMPARE(tovan().text(QStringLiteral("byxm")), QStringLiteral("李思"));
        db.run(QStringLiteral("DROP TRIGGER jb.refuse_write"));
        // Nothing is typed again before this call, so it succeeds with 李思 only because the failed
        // save kept the edit. The one trail row counted below belongs to this second try.
        QVERIFY(list->save());
        QCOMPARE(db.scalar(QStringLiteral("SELECT byxm FROM jb.rydj WHERE id = 2")).toString(),
                 QStringLiteral("李思"));
        QCOMPARE(trailRowCount(), 1);
    }

    void withoutTheTrailTableBookingsAreStoredAsBefore() {
        db.run(QStringLiteral("DROP TABLE jb.czjl"));
        // The list goes before the data module it was built on is replaced. Both are made anew
        // after the table is dropped, so this module has never seen a trail table.
        list.reset();
        data = connectedDataModule(folder.path());
        list = std::make_unique<BookingList>(*data, prompter, ward);
        list->applyFilter(BookingFilter::Normal);
        QVERIFY(!data->trail.available());
        list->add();
        tovan().setValue(QStringLiteral("byxm"), QStringLiteral("新人"));
        // add() leaves the sex empty and save() refuses a booking without one, so it has to be
        // filled in here.
        tovan().setValue(QStringLiteral("byxb"), QStringLiteral("男"));
        QVERIFY(list->save());
        QVERIFY(tovan().locate(QStringLiteral("byxm"), QStringLiteral("王五")));
        prompter.answer(true);
        list->remove();
        QCOMPARE(count(QStringLiteral("byxm = '新人'")), 1);
        QCOMPARE(count(QStringLiteral("byxm = '王五'")), 0);
        QVERIFY(prompter.calls.size() == 1); // only the question
        QVERIFY(!data->jb.inTransaction());
    }

    // The filters travel as int and are cast back in the test, which spares registering the enum
    // as a meta-type. The normal list (4) and the special list (2) together make up the full one
    // (6).
    void filtersListTheDepartmentInOrder_data() {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("全部显示") << int(BookingFilter::All)
                                  << QStringList{QStringLiteral("李四"), QStringLiteral("王五"),
                                                 QStringLiteral("张三"), QStringLiteral("赵六"),
                                                 QStringLiteral("钱七"), QStringLiteral("孙八")};
        QTest::newRow("普通人员") << int(BookingFilter::Normal)
                                  << QStringList{QStringLiteral("李四"), QStringLiteral("王五"),
                                                 QStringLiteral("张三"), QStringLiteral("赵六")};
        QTest::newRow("特殊人员") << int(BookingFilter::Special)
                                  << QStringList{QStringLiteral("钱七"), QStringLiteral("孙八")};
    }
    void filtersListTheDepartmentInOrder() {
        QFETCH(int, filter);
        QFETCH(QStringList, expected);
        list->applyFilter(BookingFilter(filter));
        QCOMPARE(names(), expected); // never the other department's 周九
        QCOMPARE(tovan().currentIndex(), 0);
    }

    // Only the special filter makes the new booking a special person's; under the full list it
    // starts as a normal one.
    void addFillsANewBookingUnderEachFilter_data() {
        QTest::addColumn<int>("filter");
        QTest::addColumn<bool>("special");
        QTest::newRow("全部显示") << int(BookingFilter::All) << false;
        QTest::newRow("普通人员") << int(BookingFilter::Normal) << false;
        QTest::newRow("特殊人员") << int(BookingFilter::Special) << true;
    }
    void addFillsANewBookingUnderEachFilter() {
        QFETCH(int, filter);
        QFETCH(bool, special);
        list->applyFilter(BookingFilter(filter));
        const int before = tovan().recordCount();
        list->add();
        QCOMPARE(tovan().recordCount(), before + 1);
        QCOMPARE(tovan().text(QStringLiteral("byxm")), QStringLiteral("新登记人")); // the new one is current
        // The booking is already on the server at this point, as the query below shows, yet it
        // stays open for editing so that the user can type over the placeholder name.
        QCOMPARE(tovan().state(), Dataset::State::Edit);
        const QueryResult row = db.admin().query(
            QStringLiteral(
                "SELECT djsj, yysj, byxm, djryxm, yydj, yybynb, ksmpy, sfhmd FROM jb.rydj WHERE byxm = ?"),
            {QStringLiteral("新登记人")});
        // A failed QCOMPARE leaves the function, so the rows[0] lines below are reached only when
        // exactly one booking was found.
        QCOMPARE(row.rows.size(), 1);
        QCOMPARE(row.rows[0][0].toDateTime(), clock.now());
        QCOMPARE(row.rows[0][1].toDateTime(), clock.now().addDays(1));
        QCOMPARE(row.rows[0][3].toString(), QStringLiteral("张海燕"));
        QCOMPARE(row.rows[0][4].toString(), QStringLiteral("3"));
        QCOMPARE(row.rows[0][5].toString(), QStringLiteral("地方"));
        QCOMPARE(row.rows[0][6].toString(), QStringLiteral("XNK"));
        QCOMPARE(row.rows[0][7].toBool(), special);
        // The new booking is shown in the list it was added to until the next load.
        QCOMPARE(names().last(), QStringLiteral("新登记人"));
    }

    // The second add() comes while the first booking is still open for editing. Both carry the
    // same name and, with the fixed clock, the same times, and must still end up as two separate
    // bookings.
    void twoAddsInARowStoreTwoBookings() {
        list->add();
        list->add();
        QCOMPARE(count(QStringLiteral("byxm = '新登记人'")), 2);
        QCOMPARE(names().count(QStringLiteral("新登记人")), 2);
    }

    void newBookingStandsAfterEarlierOnesOfItsGrade() {
        list->add();
        // add() shows the new booking at the end of the list whatever its grade, so only a reload
        // shows where the server's order puts it.
        list->reload();
        QCOMPARE(names(), (QStringList{QStringLiteral("李四"), QStringLiteral("王五"), QStringLiteral("张三"),
                                       QStringLiteral("赵六"), QStringLiteral("新登记人")}));
    }

    // Rows that clear two fields pin down which check comes first: grade and category each win
    // over the name, and the name wins over the sex. An empty message stands for a save that must
    // succeed.
    void saveChecksInOrder_data() {
        QTest::addColumn<QStringList>("cleared");
        QTest::addColumn<QString>("message");
        QTest::newRow("grade") << QStringList{QStringLiteral("yydj"), QStringLiteral("byxm")}
                               << QStringLiteral("患者病情等级记录不全\r\r不能保存!");
        QTest::newRow("category before name") << QStringList{QStringLiteral("byxm"), QStringLiteral("yybynb")}
                                              << QStringLiteral("患者医疗关系记录不全\r\r不能保存!");
        QTest::newRow("name of spaces") << QStringList{QStringLiteral("byxm"), QStringLiteral("byxb")}
                                        << QStringLiteral("患者姓名记录不全\r\r不能保存!");
        QTest::newRow("sex") << QStringList{QStringLiteral("byxb")}
                             << QStringLiteral("患者性别记录不全\r\r不能保存!");
        QTest::newRow("all there") << QStringList{} << QString();
    }
    void saveChecksInOrder() {
        QFETCH(QStringList, cleared);
        QFETCH(QString, message);
        list->applyFilter(BookingFilter::Normal);
        QVERIFY(tovan().locate(QStringLiteral("byxm"), QStringLiteral("张三")));
        // Taken before the edits, because the name may be blanked below and could then no longer
        // find the booking.
        const qlonglong id = tovan().value(QStringLiteral("id")).toLongLong();
        // A valid change made alongside the cleared fields. 张三 has no phone number at first, so
        // finding one on the server later tells whether the save wrote anything.
        tovan().setValue(QStringLiteral("bydh1"), QStringLiteral("13900000000"));
        // The name becomes three spaces instead of empty, so the check has to treat blanks as no
        // name.
        for (const QString &field : cleared)
            tovan().setValue(field, field == QStringLiteral("byxm") ? QStringLiteral("   ") : QString());
        const bool saved = list->save();
        QCOMPARE(saved, message.isEmpty());
        const QVariant phone = db.scalar(QStringLiteral("SELECT bydh1 FROM jb.rydj WHERE id = ?"), {id});
        if (message.isEmpty()) {
            QVERIFY(prompter.calls.isEmpty());
            QCOMPARE(phone.toString(), QStringLiteral("13900000000"));
        } else {
            QCOMPARE(prompter.calls,
                     (QList<Call>{ScriptedPrompter::told(message, QStringLiteral("小错误"), Icon::Error)}));
            QVERIFY(isNullValue(phone)); // nothing was stored
        }
    }

    // Clearing the sex would make save() refuse with a message, but stepping to the next booking
    // stores it silently. 李四 starts as 女, so an empty value on the server proves the write took
    // place.
    void movingToAnotherBookingStoresWithoutChecks() {
        list->applyFilter(BookingFilter::Normal);
        const qlonglong id = tovan().value(QStringLiteral("id")).toLongLong();
        tovan().setValue(QStringLiteral("byxb"), QString());
        tovan().next();
        QVERIFY(prompter.calls.isEmpty());
        QCOMPARE(db.scalar(QStringLiteral("SELECT byxb FROM jb.rydj WHERE id = ?"), {id}).toString(),
                 QString());
    }

    // 李四 is first under both filters, so the two edits hit the same booking: 改名 is dropped by the
    // filter change and 又改名 by the reload. Both the server and the list must end with the old
    // name.
    void filterChangeAndReloadDropUnstoredChanges() {
        list->applyFilter(BookingFilter::Normal);
        const qlonglong id = tovan().value(QStringLiteral("id")).toLongLong();
        tovan().setValue(QStringLiteral("byxm"), QStringLiteral("改名"));
        list->applyFilter(BookingFilter::All);
        tovan().setValue(QStringLiteral("byxm"), QStringLiteral("又改名"));
        list->reload();
        QCOMPARE(db.scalar(QStringLiteral("SELECT byxm FROM jb.rydj WHERE id = ?"), {id}).toString(),
                 QStringLiteral("李四"));
        QCOMPARE(tovan().text(QStringLiteral("byxm")), QStringLiteral("李四"));
    }

    // A row without answers expects a refusal with no question asked; a row with one expects the
    // question. 孙八 is tried under the full list to show that the booking's own flag decides, not
    // the filter in use.
    void deleteRefusesAndAsks_data() {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("deleted");
        const QString special = QStringLiteral("特殊人员，\r\r不能删除！");
        QTest::newRow("special person")
            << int(BookingFilter::Special) << QStringLiteral("钱七") << QList<bool>{} << special << false;
        QTest::newRow("military special person")
            << int(BookingFilter::All) << QStringLiteral("孙八") << QList<bool>{} << special << false;
        QTest::newRow("answered No") << int(BookingFilter::Normal) << QStringLiteral("王五")
                                     << QList<bool>{false} << QStringLiteral("删除王五的预约登记记录吗？")
                                     << false;
        QTest::newRow("answered Yes")
            << int(BookingFilter::Normal) << QStringLiteral("王五") << QList<bool>{true}
            << QStringLiteral("删除王五的预约登记记录吗？") << true;
    }
    void deleteRefusesAndAsks() {
        QFETCH(int, filter);
        QFETCH(QString, name);
        QFETCH(QList<bool>, answers);
        QFETCH(QString, message);
        QFETCH(bool, deleted);
        list->applyFilter(BookingFilter(filter));
        QVERIFY(tovan().locate(QStringLiteral("byxm"), name));
        prompter.answers = answers;
        list->remove();
        // Exactly one prompt: a refusal must not be followed by the question, nor a deletion by a
        // further message.
        QCOMPARE(prompter.calls.size(), 1);
        QCOMPARE(prompter.calls[0].text, message);
        QCOMPARE(prompter.calls[0].caption,
                 answers.isEmpty() ? QStringLiteral("小错误") : QStringLiteral("我的决定"));
        QCOMPARE(count(QStringLiteral("byxm = '%1'").arg(name)), deleted ? 0 : 1);
        if (deleted) // the following booking becomes current
            QCOMPARE(tovan().text(QStringLiteral("byxm")), QStringLiteral("张三"));
    }

    // With four normal bookings the last is 赵六 at index 3. No booking follows it, so the current
    // one falls back to 张三 at index 2.
    void deletingTheLastMakesThePreviousCurrent() {
        list->applyFilter(BookingFilter::Normal);
        tovan().last();
        prompter.answer(true);
        list->remove();
        QCOMPARE(tovan().text(QStringLiteral("byxm")), QStringLiteral("张三"));
        QCOMPARE(tovan().recordCount(), 3);
    }

    // 钱七 stays in the special list after being saved as normal, since nothing reloads it, so
    // remove() still acts on it. The single prompt is the delete question; the save raised none.
    void specialPersonCanBeDeletedOnlyAfterBecomingNormal() {
        list->applyFilter(BookingFilter::Special);
        tovan().setValue(QStringLiteral("sfhmd"), false);
        QVERIFY(list->save());
        prompter.answer(true);
        list->remove();
        QCOMPARE(prompter.calls.size(), 1);
        QCOMPARE(count(QStringLiteral("byxm = '钱七'")), 0);
    }

    void deleteOnAnEmptyListRefuses() {
        ward.deptCode = QStringLiteral("NONE");
        list->applyFilter(BookingFilter::All);
        list->remove();
        QCOMPARE(prompter.calls,
                 (QList<Call>{ScriptedPrompter::told(QStringLiteral("没有选择，\r\r不能删除！"),
                                                     QStringLiteral("小错误"), Icon::Error)}));
        // Typing into the empty list's fields starts no booking either.
        tovan().setValue(QStringLiteral("byxm"), QStringLiteral("某人"));
        QCOMPARE(tovan().recordCount(), 0);
        // All seven bookings remain: the six of XNK and 周九 of the other department.
        QCOMPARE(count(), 7);
    }

    void onlyTheBookingOperationsInsert() {
        list->applyFilter(BookingFilter::Normal);
        QVERIFY(!tovan().append());
        QCOMPARE(tovan().recordCount(), 4);
        // add() inserts although append() is refused, and the refusal must be in force again
        // afterwards.
        list->add();
        QVERIFY(tovan().insertRefused());
        QVERIFY(!tovan().append());
    }

    // An invalid QColor stands for a row without a colour of its own. The last row settles the
    // overlap: the military colour wins over the special person's.
    void rowAndGradeColours_data() {
        QTest::addColumn<bool>("special");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("civilian") << false << QStringLiteral("地方") << QColor();
        QTest::newRow("special person") << true << QStringLiteral("地方") << QColor(0xFF, 0xFF, 0x00);
        QTest::newRow("military") << false << QStringLiteral("部队") << QColor(0x00, 0xFF, 0x00);
        QTest::newRow("military special person")
            << true << QStringLiteral("部队") << QColor(0x00, 0xFF, 0x00);
    }
    void rowAndGradeColours() {
        QFETCH(bool, special);
        QFETCH(QString, category);
        QFETCH(QColor, colour);
        QCOMPARE(BookingList::rowColour(special, category), colour);
    }

    void gradeTexts_data() {
        QTest::addColumn<QString>("grade");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("1") << QStringLiteral("1") << QStringLiteral("特急") << QColor(0xFF, 0, 0);
        QTest::newRow("2") << QStringLiteral("2") << QStringLiteral("急") << QColor(0xFF, 0, 0xFF);
        QTest::newRow("3") << QStringLiteral("3") << QStringLiteral("普通") << QColor(0, 0, 0);
    }
    // Checks the text in both directions, so gradeOf() must undo gradeText() for each of the three
    // grades.
    void gradeTexts() {
        QFETCH(QString, grade);
        QFETCH(QString, text);
        QFETCH(QColor, colour);
        QCOMPARE(BookingList::gradeText(grade), text);
        QCOMPARE(BookingList::gradeOf(text), grade);
        QCOMPARE(BookingList::gradeColour(grade), colour);
    }

    // Each non-empty text is followed by its own \r, the last one too. The empty row in the middle
    // adds neither text nor separator, and without rows the result is empty.
    void autolisttextJoinsNonEmptyTexts_data() {
        QTest::addColumn<QString>("department");
        QTest::addColumn<QString>("expected");
        QTest::newRow("rows a, empty, b") << QStringLiteral("XNK") << QStringLiteral("冠心病\r高血压\r");
        QTest::newRow("no rows") << QStringLiteral("NONE") << QString();
    }
    void autolisttextJoinsNonEmptyTexts() {
        QFETCH(QString, department);
        QFETCH(QString, expected);
        Dataset &czdm = data->czdm;
        czdm.close();
        czdm.setQuery(QStringLiteral("SELECT * FROM zdm WHERE ksmpy = ? ORDER BY id"), {department});
        QCOMPARE(autolisttext(czdm, QStringLiteral("xml")), expected); // opens the closed dataset itself
        // The dataset is left at its end after the reading, so a caller that needs a row must move
        // back first.
        QVERIFY(czdm.eof());
    }

    void gridModelShowsTheBookings() {
        BookingGridModel model(tovan());
        // Attached before the first filter is applied, so it watches the model through every later
        // load, insert and removal and reports a wrong signal or index as a test failure.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        list->applyFilter(BookingFilter::All);
        QCOMPARE(model.rowCount(), 6);
        QStringList titles;
        for (int column = 0; column < model.columnCount(); ++column)
            titles << model.headerData(column, Qt::Horizontal).toString();
        QCOMPARE(titles, (QStringList{QStringLiteral("等级"), QStringLiteral("预约"), QStringLiteral("姓名"),
                                      QStringLiteral("性别"), QStringLiteral("登记")}));
        // 李四: grade 1, military, booked 12-04.
        QCOMPARE(model.index(0, BookingGridModel::Grade).data().toString(), QStringLiteral("特急"));
        QCOMPARE(model.index(0, BookingGridModel::Grade).data(Qt::ForegroundRole).value<QBrush>().color(),
                 QColor(0xFF, 0, 0));
        QCOMPARE(model.index(0, BookingGridModel::BookedDay).data().toString(), QStringLiteral("12/04"));
        QCOMPARE(model.index(0, BookingGridModel::Registered).data().toString(), QStringLiteral("12/03"));
        QCOMPARE(model.index(0, BookingGridModel::Name).data(Qt::BackgroundRole).value<QBrush>().color(),
                 QColor(0, 0xFF, 0));
        // 孙八, military special person: lime, not yellow; 钱七, special person: yellow.
        QCOMPARE(model.index(5, BookingGridModel::Sex).data(Qt::BackgroundRole).value<QBrush>().color(),
                 QColor(0, 0xFF, 0));
        QCOMPARE(model.index(4, BookingGridModel::Sex).data(Qt::BackgroundRole).value<QBrush>().color(),
                 QColor(0xFF, 0xFF, 0));
        // Row 2 is 张三, neither military nor special: the model returns no background at all, so
        // the view keeps its own.
        QVERIFY(!model.index(2, BookingGridModel::Sex).data(Qt::BackgroundRole).isValid());
        QVERIFY(model.flags(model.index(0, BookingGridModel::BookedDay)) & Qt::ItemIsEditable);
        QVERIFY(!(model.flags(model.index(0, BookingGridModel::Name)) & Qt::ItemIsEditable));

        // Picking a new day keeps the booked time of day and reaches the server when stored.
        QVERIFY(model.setData(model.index(1, BookingGridModel::BookedDay), QDate(2027, 1, 9)));
        tovan().post();
        QCOMPARE(db.scalar(QStringLiteral("SELECT yysj FROM jb.rydj WHERE byxm = '王五'")).toDateTime(),
                 QDateTime(QDate(2027, 1, 9), QTime(10, 0)));

        // Adds, deletes and reloads keep the model consistent (the tester checks every step).
        list->add();
        QCOMPARE(model.rowCount(), 7);
        prompter.answer(true);
        // Leaves the booking just added for 张三 at index 2, a normal person, so remove() asks its
        // question and takes the queued answer instead of refusing.
        tovan().moveTo(2);
        list->remove();
        QCOMPARE(model.rowCount(), 6);
        list->applyFilter(BookingFilter::Special);
        QCOMPARE(model.rowCount(), 2);
    }
};

// Creates only a QCoreApplication, so the tests run without a display. The grid model's QColor and
// QBrush values need no GUI application.
QTEST_GUILESS_MAIN(TestBookingList)
#include "tst_booking_list.moc"

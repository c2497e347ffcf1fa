// The record dialog's rules and "个人信息" against the real server: show in new and edit mode, the save's
// checks and its one unit of writes, closing, the age rule, deleting the photo, and the record of a
// bed's patient; the trail rows of a save, of 个人信息 and of a photo removed.
#include "beds/bed_board.h"
#include "beds/bed_rules.h"
#include "beds/bed_view_model.h"
#include "common/clock.h"
#include "common/date_formats.h"
#include "common/errors.h"
#include "common/ward_context.h"
#include "db/data.h"
#include "patients/record_entry.h"
#include "shell/patient_info.h"
#include "support/scripted_prompter.h"
#include "support/test_database.h"
#include "support/test_doubles.h"
#include "support/trail_rows.h"
#include "support/ward_fixtures.h"

#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <tuple>

using Icon = Prompter::Icon;

// "个人信息" with everything it works with: the bed board over the department's beds shown, a
// played record dialog, and the bed window; clicked on the bed the window has selected.
struct BedWorkflow {
    // The members are built in the order of their declaration, not of this list. items and view
    // come first because board is given both, and dialog and board come before info, which is
    // given those two. Keep that order when adding a member.
    BedWorkflow(Tdata1 &data, Prompter &prompter, const WardContext &ward)
        : board(data, prompter, ward, items, view), dialog(data, prompter, ward),
          info(data, prompter, dialog, board) {
        // The tests look up rows with items.rowOfBed right after construction, so the beds have to
        // be loaded here.
        board.refreshBedView();
    }
    // std::tie makes a tuple of references, so "auto [items, view, dialog, info]" in a test names
    // the members themselves. Setting view.selected or dialog.user there changes what
    // clickOnSelectedBed and the played dialog use.
    auto parts() { return std::tie(items, view, dialog, info); }
    // Passes on the name of the selected bed, or nullopt when view.selected is below zero, which
    // stands for no selection. The row is read at the moment of the click, so a test sets
    // view.selected beforehand.
    void clickOnSelectedBed() {
        info.BitBtn13Click(view.selected < 0 ? std::nullopt
                                             : std::optional<QString>(items.item(view.selected).bedName()));
    }

    BedViewModel items;
    RecordingBedView view;
    BedBoard board;
    PlayedRecordDialog dialog;
    PatientInfo info;
};

// A test usually puts Ctemp on a bed and grzl on a record, builds a RecordEntry, calls FormShow,
// types by setting values in the two datasets, and saves with btn2Click(shownOf(*data)). record()
// and bed() then tell what the server holds, while data->grzl and data->Ctemp tell what the user
// still sees; many checks are about the difference between the two.
class TestRecordEntry : public QObject {
    Q_OBJECT

    TestDatabase &db = TestDatabase::instance();
    QTemporaryDir folder;
    ScriptedPrompter prompter;
    // "Today" for the whole class is 31 December 2026, 09:30:00. The expected ages, admission
    // dates and the jlsj time in the trail are worked out from it, so changing it means changing
    // them as well.
    FixedClock clock{QDateTime(QDate(2026, 12, 31), QTime(9, 30, 0))};
    std::unique_ptr<Tdata1> data;
    WardContext ward;
    RecordEntryRequest request;

    // Reads the stored value past data->grzl, so edits not yet saved do not show. The column name
    // is put into the text because a placeholder can only stand for a value; the key is bound. The
    // tests expect an invalid QVariant for a row that does not exist.
    QVariant record(const QString &field, const QString &key) {
        return db.scalar(QStringLiteral("SELECT %1 FROM jb.grzl WHERE byid = ?").arg(field), {key});
    }
    // Like record(), but for a bed row by its id. A column holding NULL is expected to come back
    // as an invalid QVariant, which patientInfoLeavesABedChangedMeanwhile compares with its own
    // empty one.
    QVariant bed(const QString &field, int id) {
        return db.scalar(QStringLiteral("SELECT %1 FROM jb.cwbh WHERE id = ?").arg(field), {id});
    }
    void openRecord(const QString &key) { openRecordOf(*data, key); }
    // Reads the department's beds again and stands on the one with this id. A save writes the bed
    // Ctemp stands on, so this choice decides which row receives rysj, sfzy and szys.
    void onBed(int id) {
        data->Ctemp.close();
        data->Ctemp.setQuery(QStringLiteral("SELECT * FROM cwbh WHERE ksmpy = ?"), {QStringLiteral("XNK")});
        data->Ctemp.open();
        QVERIFY(data->Ctemp.locate(QStringLiteral("id"), id));
    }
    // Asks for a new record and opens its key, which normally has no row yet; FormShow inserts it.
    // With blank set the record starts from the defaults, otherwise from request.entryPrefill.
    // Call it before the RecordEntry is built, as that is when the request is handed over.
    void newMode(const QString &key, bool blank) {
        request.newRecord = true;
        request.blankRecord = blank;
        request.newRecordKey = key;
        openRecord(key);
    }

private slots:
    void initTestCase() {
        // Clock keeps a pointer to a member of this object, so cleanupTestCase takes it back
        // before the object goes away.
        Clock::set(&clock);
        dateformats::install();
        db.writeProgramFolder(folder.path());
    }
    void cleanupTestCase() { Clock::set(nullptr); }
    void init() {
        db.freshWard(recordWardSql());
        data = connectedDataModule(folder.path());
        ward = {};
        ward.deptCode = QStringLiteral("XNK");
        // Different from deptCode on purpose: a new record's zwid2 is expected to be JZK, which
        // shows that it comes from homeDeptCode and not from the department whose beds are open.
        ward.homeDeptCode = QStringLiteral("JZK");
        prompter.clear();
        request = {};
        // Admission mode unless a test says otherwise. In this mode a save also puts today's date
        // into the open bed's rysj, which is why that field turns up in the expected trail rows.
        // The tests of existing records that need edit mode set "xg".
        request.entryMode = QStringLiteral("xr");
        // The data module is a new one for each test, so its trail has to be told the workstation
        // every time.
        data->trail.setWorkstation(trailWorkstation());
    }
    // Runs after a failed test too, so a trigger left behind cannot refuse the writes of the next
    // one. Both tests that make a trigger use this one name, although their triggers sit on
    // different tables; IF EXISTS covers the tests that make none.
    void cleanup() { db.run(QStringLiteral("DROP TRIGGER IF EXISTS jb.fail_bed_update")); }

    void ageCountsYearsOf365AndAQuarterDays_data() {
        QTest::addColumn<QDate>("birth");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<int>("age");
        // 365 days divided by 365.25 is just under 1, so the age is still 0 on the first birthday.
        QTest::newRow("one year before, no 29 February between")
            << QDate(2025, 12, 31) << QDate(2026, 12, 31) << 0;
        // The leap day makes it 366 days, just over one year of 365.25, so the age is 1.
        QTest::newRow("one year before, 29 February between") << QDate(2023, 3, 1) << QDate(2024, 3, 1) << 1;
        // 14609 days, one short of the 14610 that make forty years of 365.25 days, so the age is
        // 39.
        QTest::newRow("a day short of forty") << QDate(1987, 1, 1) << QDate(2026, 12, 31) << 39;
        QTest::newRow("born that day") << QDate(2026, 12, 31) << QDate(2026, 12, 31) << 0;
        // A birth date 1097 days after the day gives 3 and not a negative age: the distance
        // counts, whichever date comes first.
        QTest::newRow("after the day") << QDate(2030, 1, 1) << QDate(2026, 12, 31) << 3;
    }
    void ageCountsYearsOf365AndAQuarterDays() {
        QFETCH(QDate, birth);
        QFETCH(QDate, day);
        QFETCH(int, age);
        QCOMPARE(RecordEntry::ageOn(birth, day), age);
    }

    void newRecordFromPrefillIsStoredWhenShown() {
        onBed(3);
        newMode(QStringLiteral("20261231093000"), false);
        // The values go in by position and most are strings, so two that change places would still
        // compile. The checks below pick out name, age, medical relation, bylxrgx and the last
        // value, cyzd, to catch a shift.
        request.entryPrefill = {
            QStringLiteral("马小红"), QStringLiteral("女"),          33,
            QStringLiteral("部队"),   QStringLiteral("13800000001"), QStringLiteral("0101234567"),
            QStringLiteral("马大"),   QStringLiteral("13800000002"), QStringLiteral("父母"),
            QStringLiteral("冠心病"), QStringLiteral("高血压")};
        RecordEntry entry(*data, prompter, ward, request, showimg);
        entry.FormShow();
        // FormShow has stored the row by now, but a new record counts as kept only after a save.
        // FormClose below relies on the same distinction when it removes the row.
        QVERIFY(!entry.result().recordKept);
        const QString key = QStringLiteral("20261231093000");
        QCOMPARE(record(QStringLiteral("byxm"), key).toString(), QStringLiteral("马小红"));
        QCOMPARE(record(QStringLiteral("bynl"), key).toLongLong(), 33);
        QCOMPARE(record(QStringLiteral("xrnb"), key).toString(), QStringLiteral("部队"));
        QCOMPARE(record(QStringLiteral("bylxrgx"), key).toString(), QStringLiteral("父母"));
        QCOMPARE(record(QStringLiteral("cyzd"), key).toString(), QStringLiteral("高血压"));
        // Neither value is part of the prefill: zwid2 comes from the ward's homeDeptCode, and
        // gzrynb is set when FormShow writes the row.
        QCOMPARE(record(QStringLiteral("zwid2"), key).toString(), QStringLiteral("JZK"));
        QCOMPARE(record(QStringLiteral("gzrynb"), key).toString(), QStringLiteral("xhs"));
        // In admission mode the admission date shows today, whatever the bed held.
        QCOMPARE(data->Ctemp.value(QStringLiteral("rysj")).toDate(), QDate(2026, 12, 31));
        // Closed without saving: the new record is gone.
        entry.FormClose();
        QVERIFY(!record(QStringLiteral("byid"), key).isValid());
        QVERIFY(!entry.result().recordKept);
    }

    void blankNewRecordGetsTheDefaults() {
        onBed(3);
        newMode(QStringLiteral("20261231093001"), true);
        RecordEntry entry(*data, prompter, ward, request, showimg);
        entry.FormShow();
        const QString key = QStringLiteral("20261231093001");
        QCOMPARE(record(QStringLiteral("byxm"), key).toString(), QStringLiteral("新患者"));
        QCOMPARE(record(QStringLiteral("byxb"), key).toString(), QStringLiteral("男"));
        QCOMPARE(record(QStringLiteral("xrnb"), key).toString(), QStringLiteral("地方"));
        // The defaults leave the age empty, and a save refuses a record without one, so a test
        // that saves a blank new record has to set bynl first.
        QVERIFY(record(QStringLiteral("bynl"), key).isNull());
    }

    void existingRecordAgeFollowsTheBirthDate() {
        // 张三 has a birth date: his age is recomputed and stored on show; 李张三 has none and keeps his.
        request.entryMode = QStringLiteral("xg");
        openRecord(QStringLiteral("20261201080000"));
        RecordEntry first(*data, prompter, ward, request, showimg);
        first.FormShow();
        QVERIFY(first.result().recordKept);
        // From 15 June 1980 to 31 December 2026 is 17000 days, and 17000 / 365.25 is 46.5, cut to
        // 46.
        QCOMPARE(record(QStringLiteral("bynl"), QStringLiteral("20261201080000")).toLongLong(), 46);
        QCOMPARE(record(QStringLiteral("gzrynb"), QStringLiteral("20261201080000")).toString(),
                 QStringLiteral("xhs"));
        openRecord(QStringLiteral("20261201080001"));
        RecordEntry second(*data, prompter, ward, request, showimg);
        second.FormShow();
        QCOMPARE(record(QStringLiteral("bynl"), QStringLiteral("20261201080001")).toLongLong(), 52);
        // gzrynb tells whether showing wrote the row: it became xhs for the first record, and
        // keeps jb here because there was no new age to store.
        QCOMPARE(record(QStringLiteral("gzrynb"), QStringLiteral("20261201080001")).toString(),
                 QStringLiteral("jb"));
        // An existing record counts as kept without a save, unlike a new one.
        QVERIFY(second.result().recordKept);
    }

    void saveChecksInOrder_data() {
        QTest::addColumn<QStringList>("cleared");
        QTest::addColumn<QString>("message");
        // The first two rows clear two boxes each and expect one message, which pins the order:
        // name before sex, and sex before age. The other rows clear one box and pin its text.
        QTest::newRow("name of spaces") << QStringList{QStringLiteral("name"), QStringLiteral("sex")}
                                        << QStringLiteral("患者姓名记录不全\r\r不能保存!");
        QTest::newRow("sex") << QStringList{QStringLiteral("sex"), QStringLiteral("age")}
                             << QStringLiteral("患者性别记录不全\r\r不能保存!");
        QTest::newRow("medical relation")
            << QStringList{QStringLiteral("relation")} << QStringLiteral("患者医疗关系记录不全\r\r不能保存!");
        QTest::newRow("age") << QStringList{QStringLiteral("age")}
                             << QStringLiteral("患者年龄记录不全\r\r不能保存!");
        QTest::newRow("admission date") << QStringList{QStringLiteral("admissionDate")}
                                        << QStringLiteral("患者入院日期记录不全\r\r不能保存!");
    }
    void saveChecksInOrder() {
        QFETCH(QStringList, cleared);
        QFETCH(QString, message);
        onBed(1);
        openRecord(QStringLiteral("20261201080001"));
        RecordEntry entry(*data, prompter, ward, request, showimg);
        entry.FormShow();
        // An edit waiting in the dataset, so that the stored name read at the end proves that the
        // refused save wrote nothing.
        data->grzl.setValue(QStringLiteral("byxm"), QStringLiteral("李章三"));
        // btn2Click checks the box texts it is handed, so the test blanks those and leaves the
        // datasets as they are. The name and the age are set to spaces, not emptied: a box of
        // spaces has to count as empty.
        RecordEntry::Shown shown = shownOf(*data);
        for (const QString &box : cleared) {
            if (box == QStringLiteral("name"))
                shown.name = QStringLiteral("   ");
            if (box == QStringLiteral("sex"))
                shown.sex.clear();
            if (box == QStringLiteral("relation"))
                shown.relation.clear();
            if (box == QStringLiteral("age"))
                shown.age = QStringLiteral(" ");
            if (box == QStringLiteral("admissionDate"))
                shown.admissionDate.clear();
        }
        QVERIFY(!entry.btn2Click(shown));
        // Exactly one message, even where two boxes are blank: the save stops at the first check
        // that fails and returns false.
        QCOMPARE(prompter.calls, (QList<ScriptedPrompter::Call>{ScriptedPrompter::told(
                                     message, QStringLiteral("小错误"), Icon::Error)}));
        QCOMPARE(record(QStringLiteral("byxm"), QStringLiteral("20261201080001")).toString(),
                 QStringLiteral("李张三"));
        QVERIFY(!entry.result().recordSaved);
    }

    void saveStoresRecordInitialsBedAndTheBedsHoldingIt() {
        onBed(1);
        openRecord(QStringLiteral("20261201080000"));
        RecordEntry entry(*data, prompter, ward, request, showimg);
        entry.FormShow();
        data->grzl.setValue(QStringLiteral("byxm"), QStringLiteral("张三林"));
        data->grzl.setValue(QStringLiteral("byzwid"), QStringLiteral("SB-01"));
        data->grzl.setValue(QStringLiteral("zyh"), QStringLiteral("Z009"));
        // These two go to the row Ctemp stands on, while byzwid and zyh are typed into the record
        // and reach the bed because it holds that record. Here both ways lead to 1床;
        // saveRecomputesTheIconOfTheBedsHoldingTheRecord separates them.
        data->Ctemp.setValue(QStringLiteral("sfzy"), true);
        data->Ctemp.setValue(QStringLiteral("szys"), QStringLiteral("孔琴"));
        QVERIFY(entry.btn2Click(shownOf(*data)));
        QVERIFY(prompter.calls.isEmpty());
        QVERIFY(entry.result().recordSaved);
        QVERIFY(entry.result().recordKept);
        const QString key = QStringLiteral("20261201080000");
        QCOMPARE(record(QStringLiteral("byxm"), key).toString(), QStringLiteral("张三林"));
        // The initials were not typed: the save derives them from the new name, 张三林 giving ZSL.
        QCOMPARE(record(QStringLiteral("xmpy"), key).toString(), QStringLiteral("ZSL"));
        // The bed row: admission date (today, admission mode), morning switch, admitting doctor.
        QCOMPARE(bed(QStringLiteral("rysj"), 1).toDate(), QDate(2026, 12, 31));
        QCOMPARE(bed(QStringLiteral("sfzy"), 1).toBool(), true);
        QCOMPARE(bed(QStringLiteral("szys"), 1).toString(), QStringLiteral("孔琴"));
        // The beds holding the record take its values; the booked patient's category stays.
        QCOMPARE(bed(QStringLiteral("byzwid"), 1).toString(), QStringLiteral("SB-01"));
        QCOMPARE(bed(QStringLiteral("zyh"), 1).toString(), QStringLiteral("Z009"));
        QCOMPARE(bed(QStringLiteral("id_1"), 1).toString(), QStringLiteral("110101"));
        QCOMPARE(bed(QStringLiteral("ksnb"), 1).toString(), QStringLiteral("地方"));
        QCOMPARE(bed(QStringLiteral("yybynb"), 1).toString(), QStringLiteral("部队"));
        // The bed dataset was read again and stays on the same bed.
        QCOMPARE(data->Ctemp.value(QStringLiteral("id")).toLongLong(), 1);
        QCOMPARE(data->Ctemp.value(QStringLiteral("byzwid")).toString(), QStringLiteral("SB-01"));
    }

    void saveLeavesItsTrailRow_data() {
        QTest::addColumn<bool>("newRecord");
        QTest::addColumn<QString>("beds");
        // One change per line: field, old value and new value, parted by tabs, with an empty part
        // for no value. Changes of a bed have the bed's name and a dot before the field. The order
        // counts too: the record, then the open bed, then the bed holding the record.
        QTest::addColumn<QString>("changes"); // as stored in bg
        // The record, the bed open in the dialog (3床) and the bed holding the record (1床, his).
        QTest::newRow("a record edited")
            << false << QStringLiteral("3床、1床")
            << QStringLiteral("xmpy\tZS\tZSL\nbyxm\t张三\t张三林\nbynl\t46\t31\nzyh\tZ001\tZ009\n"
                              "3床.rysj\t\t2026-12-31\n3床.szys\t\t孔琴\n"
                              "1床.img\t5\t13\n1床.id_1\t\t110101\n1床.zyh\t\tZ009");
        // Everything it holds, the row stored as the dialog opened being no action of its own.
        QTest::newRow("a new record's first save")
            << true << QStringLiteral("3床")
            << QStringLiteral("byid\t\t20261231093000\nzwid2\t\tJZK\ngzrynb\t\txhs\nxmpy\t\tZSL\n"
                              "byxm\t\t张三林\nbyxb\t\t男\nxrnb\t\t地方\nbynl\t\t31\nzyh\t\tZ009\n"
                              "3床.rysj\t\t2026-12-31\n3床.szys\t\t孔琴");
    }
    void saveLeavesItsTrailRow() {
        QFETCH(bool, newRecord);
        QFETCH(QString, beds);
        QFETCH(QString, changes);
        onBed(3);
        const QString key = newRecord ? QStringLiteral("20261231093000") : QStringLiteral("20261201080000");
        if (newRecord)
            newMode(key, true);
        else
            openRecord(key);
        RecordEntry entry(*data, prompter, ward, request, showimg);
        entry.FormShow();
        // The earliest time the trail row may bear. It is taken after FormShow, so the writes made
        // while the dialog opened lie before it.
        const QDateTime from = serverNow();
        QCOMPARE(trailRowCount(), 0); // the new record stored as the dialog opened is no action yet
        data->grzl.setValue(QStringLiteral("byxm"), QStringLiteral("张三林"));
        data->grzl.setValue(QStringLiteral("bynl"), 31);
        data->grzl.setValue(QStringLiteral("zyh"), QStringLiteral("Z009"));
        data->Ctemp.setValue(QStringLiteral("szys"), QStringLiteral("孔琴"));
        QVERIFY(entry.btn2Click(shownOf(*data)));
        checkOnlyTrailRow(
            {TrailAction::RecordSaved, beds, QStringLiteral("张三林"), key, decodeChanges(changes)}, from);
    }

    void aRefusedTrailRowStoresNoRecord() {
        // Refuses any insert into czjl, the trail's table, while the record and the bed could
        // still be written. It shows that the trail row belongs to the same transaction: when it
        // fails, the other writes must go as well. The trigger has the name that cleanup() drops.
        db.admin().executeText(
            QStringLiteral("CREATE TRIGGER jb.fail_bed_update BEFORE INSERT ON jb.czjl FOR EACH ROW "
                           "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'no trail'"));
        onBed(1);
        openRecord(QStringLiteral("20261201080000"));
        RecordEntry entry(*data, prompter, ward, request, showimg);
        entry.FormShow();
        data->grzl.setValue(QStringLiteral("byxm"), QStringLiteral("张三林"));
        data->Ctemp.setValue(QStringLiteral("szys"), QStringLiteral("孔琴"));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, entry.btn2Click(shownOf(*data)));
        QCOMPARE(record(QStringLiteral("byxm"), QStringLiteral("20261201080000")).toString(),
                 QStringLiteral("张三"));
        QVERIFY(bed(QStringLiteral("szys"), 1).isNull());
        // The stored admission date stays at the 28th, although the dialog in admission mode was
        // about to write the 31st.
        QCOMPARE(bed(QStringLiteral("rysj"), 1).toDate(), QDate(2026, 12, 28));
        QCOMPARE(trailRowCount(), 0);
        // The rollback concerns the server only; the dataset keeps the typed name so that the user
        // can save again.
        QCOMPARE(data->grzl.text(QStringLiteral("byxm")), QStringLiteral("张三林"));
        // The exception must not leave the transaction open, or later writes on this connection
        // would fall into it.
        QVERIFY(!data->jb.inTransaction());
    }

    void saveRecomputesTheIconOfTheBedsHoldingTheRecord_data() {
        QTest::addColumn<QString>("relation");
        QTest::addColumn<int>("icon");
        // 张三 lies in 1床, a civilian male bed booked for 赵敏 (stored with a stale icon).
        QTest::newRow("becomes military") << QStringLiteral("部队") << 27;
        // Nothing about the patient changes in this row, yet the icon moves from the stale 5 to
        // 13: the save recomputes it whether or not the relation was edited.
        QTest::newRow("stays civilian") << QStringLiteral("地方") << 13;
    }
    void saveRecomputesTheIconOfTheBedsHoldingTheRecord() {
        QFETCH(QString, relation);
        QFETCH(int, icon);
        // His record saved while the bed dataset stands on another bed: only the save touches 1床.
        onBed(3);
        openRecord(QStringLiteral("20261201080000"));
        RecordEntry entry(*data, prompter, ward, request, showimg);
        entry.FormShow();
        data->grzl.setValue(QStringLiteral("xrnb"), relation);
        QVERIFY(entry.btn2Click(shownOf(*data)));
        QCOMPARE(bed(QStringLiteral("ksnb"), 1).toString(), relation);
        QCOMPARE(bed(QStringLiteral("img"), 1).toLongLong(), icon);
        QCOMPARE(bed(QStringLiteral("img"), 2).toLongLong(), 5); // a bed not holding the record is left alone
        QCOMPARE(bed(QStringLiteral("img"), 3).toLongLong(), 2);
        // Ctemp was standing on 3床 during the save. Finding the new icon under 1床 shows that the
        // whole dataset was read again, not just its current row.
        QVERIFY(data->Ctemp.locate(QStringLiteral("id"), 1));
        QCOMPARE(data->Ctemp.value(QStringLiteral("img")).toLongLong(), icon);
    }

    void failedSaveStoresNothingAndKeepsWhatWasTyped() {
        // The trigger refuses a bed only when its byzwid is FAIL, so the test can make the first
        // save fail and let the second through by changing one value, with the trigger still in
        // place.
        db.admin().executeText(
            QStringLiteral("CREATE TRIGGER jb.fail_bed_update BEFORE UPDATE ON jb.cwbh FOR EACH ROW "
                           "BEGIN IF NEW.byzwid = 'FAIL' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = "
                           "'bed refused'; END IF; END"));
        onBed(1);
        openRecord(QStringLiteral("20261201080000"));
        RecordEntry entry(*data, prompter, ward, request, showimg);
        entry.FormShow();
        data->grzl.setValue(QStringLiteral("byxm"), QStringLiteral("张三林"));
        data->Ctemp.setValue(QStringLiteral("szys"), QStringLiteral("孔琴"));
        RecordEntry::Shown shown = shownOf(*data);
        // Set in the box texts alone. The save carries it to byzwid of the bed holding the record,
        // where the trigger stops it.
        shown.identification = QStringLiteral("FAIL");
        QVERIFY_THROWS_EXCEPTION(DatabaseError, entry.btn2Click(shown));
        QCOMPARE(trailRowCount(), 0);
        const QString key = QStringLiteral("20261201080000");
        QCOMPARE(record(QStringLiteral("byxm"), key).toString(), QStringLiteral("张三"));
        QCOMPARE(record(QStringLiteral("xmpy"), key).toString(), QStringLiteral("ZS"));
        QVERIFY(bed(QStringLiteral("szys"), 1).isNull());
        QVERIFY(!entry.result().recordSaved);
        // What the user typed is still there, and a second save stores it.
        QCOMPARE(data->grzl.text(QStringLiteral("byxm")), QStringLiteral("张三林"));
        QCOMPARE(data->Ctemp.text(QStringLiteral("szys")), QStringLiteral("孔琴"));
        // The same Shown is used again with a new identification, and nothing is typed a second
        // time. That ZSL and 孔琴 are stored afterwards shows the datasets still held their edits
        // after the failure.
        shown.identification = QStringLiteral("SB-02");
        QVERIFY(entry.btn2Click(shown));
        QCOMPARE(record(QStringLiteral("xmpy"), key).toString(), QStringLiteral("ZSL"));
        QCOMPARE(bed(QStringLiteral("szys"), 1).toString(), QStringLiteral("孔琴"));
        // One row for two attempts: the failed save left none behind.
        QCOMPARE(trailRowCount(), 1);
    }

    void newRecordKeyTakenInTheSameSecondMovesOn() {
        // Another workstation stored its new patient under the key this one was handed a moment ago.
        onBed(3);
        newMode(QStringLiteral("20261231093000"), true);
        // Placed between newMode, which opened the key and found no row, and FormShow, which
        // inserts. FormShow therefore meets the duplicate only on insert, and has to move on from
        // ...093000 to ...093001 without asking and without touching the other patient's row.
        db.runOnOtherWorkstation(QStringLiteral(
            "INSERT INTO jb.grzl (byid, byxm, zwid2) VALUES ('20261231093000', '周八', 'XNK')"));
        RecordEntry entry(*data, prompter, ward, request, showimg);
        entry.FormShow();
        QCOMPARE(data->grzl.text(QStringLiteral("byid")), QStringLiteral("20261231093001"));
        QCOMPARE(record(QStringLiteral("byxm"), QStringLiteral("20261231093001")).toString(),
                 QStringLiteral("新患者"));
        QCOMPARE(record(QStringLiteral("byxm"), QStringLiteral("20261231093000")).toString(),
                 QStringLiteral("周八"));
        QVERIFY(prompter.calls.isEmpty());
    }

    // The admission's record dialog is open on the free 3床 when another workstation writes the bed.
    void saveAfterAnotherWorkstationWroteTheBed_data() {
        QTest::addColumn<QString>("elsewhere");
        QTest::addColumn<bool>("bedStillFree");
        QTest::newRow("another patient admitted into it")
            << QStringLiteral(
                   "UPDATE jb.cwbh SET byxm = '周八', myid = '20261230080000', rysj = '2026-12-29' "
                   "WHERE id = 3")
            << false;
        // The bed has no patient in either version, but its row differs from the one the dialog
        // read, and that alone makes the save a conflict.
        QTest::newRow("another admission date put on it, still free")
            << QStringLiteral("UPDATE jb.cwbh SET rysj = '2026-12-28', jgys = '李医生' WHERE id = 3") << true;
    }
    void saveAfterAnotherWorkstationWroteTheBed() {
        QFETCH(QString, elsewhere);
        QFETCH(bool, bedStillFree);
        onBed(3);
        newMode(QStringLiteral("20261231093000"), true);
        RecordEntry entry(*data, prompter, ward, request, showimg);
        entry.FormShow();
        data->grzl.setValue(QStringLiteral("byxm"), QStringLiteral("马小红"));
        data->grzl.setValue(QStringLiteral("bynl"), 33);
        // The 30th is neither today nor one of the dates written elsewhere, the 28th and the 29th,
        // so the later checks can tell whose date they find.
        data->Ctemp.setValue(QStringLiteral("rysj"), QDate(2026, 12, 30)); // the date the nurse typed
        // The bed changes after the dialog has read it and before the save, which is the gap the
        // conflict check has to cover.
        db.runOnOtherWorkstation(elsewhere);
        const QString key = QStringLiteral("20261231093000");
        const QVariant storedAdmission = bed(QStringLiteral("rysj"), 3);

        // The save throws instead of overwriting, and the record goes back with the bed: the
        // stored name is still 新患者, the default from FormShow. storedAdmission was read after the
        // other write, so it holds the other workstation's date.
        QVERIFY_THROWS_EXCEPTION(RowConflictError, entry.btn2Click(shownOf(*data)));
        QCOMPARE(record(QStringLiteral("byxm"), key).toString(), QStringLiteral("新患者"));
        QCOMPARE(bed(QStringLiteral("rysj"), 3), storedAdmission);
        // The bed was read again: it shows the other workstation's change, and keeps the date typed
        // only while it is still free. The record keeps what was typed.
        QCOMPARE(data->Ctemp.text(QStringLiteral("byxm")), bedStillFree ? QString() : QStringLiteral("周八"));
        QCOMPARE(data->Ctemp.value(QStringLiteral("rysj")).toDate(),
                 bedStillFree ? QDate(2026, 12, 30) : QDate(2026, 12, 29));
        // Edit means the typed date is pending again on the freshly read row and goes out with the
        // next save. Browse means there is nothing to write to the bed, so that save stores the
        // record and leaves 周八 alone.
        QCOMPARE(data->Ctemp.state(), bedStillFree ? Dataset::State::Edit : Dataset::State::Browse);
        QCOMPARE(data->grzl.text(QStringLiteral("byxm")), QStringLiteral("马小红"));

        // The second 保存 stores the record, and never overwrites the other workstation's bed.
        QVERIFY(entry.btn2Click(shownOf(*data)));
        QCOMPARE(record(QStringLiteral("byxm"), key).toString(), QStringLiteral("马小红"));
        if (bedStillFree) {
            QCOMPARE(bed(QStringLiteral("rysj"), 3).toDate(), QDate(2026, 12, 30));
            // The second save writes the typed date over the row as read again, so jgys from the
            // other workstation survives beside it.
            QCOMPARE(bed(QStringLiteral("jgys"), 3).toString(), QStringLiteral("李医生"));
        } else {
            QCOMPARE(bed(QStringLiteral("byxm"), 3).toString(), QStringLiteral("周八"));
            QCOMPARE(bed(QStringLiteral("myid"), 3).toString(), QStringLiteral("20261230080000"));
        }
    }

    void birthDateCalendarSetsTheAge() {
        openRecord(QStringLiteral("20261201080001"));
        RecordEntry entry(*data, prompter, ward, request, showimg);
        entry.DBDateTimeEditEh1CloseUp(QDate(2000, 1, 1));
        // 1 January 2000 to 31 December 2026 is 9861 days, and 9861 / 365.25 is 26.998, cut to 26.
        // The new age goes into the dataset only.
        QCOMPARE(data->grzl.value(QStringLiteral("bynl")).toLongLong(), 26);
        // Nothing is stored until the save.
        QCOMPARE(record(QStringLiteral("bynl"), QStringLiteral("20261201080001")).toLongLong(), 52);
    }

    void deletingThePhotoTakesEffectAtOnce() {
        openRecord(QStringLiteral("20261201080000"));
        RecordEntry entry(*data, prompter, ward, request, showimg);
        QVERIFY(!entry.photo().isEmpty());
        // Taken before the photo is deleted, because the trail row gives this text as the old
        // value and an empty one as the new.
        const QString size = trailText(entry.photo());
        const QDateTime from = serverNow();
        entry.SpeedButton5Click();
        // Closing without a save does not bring the photo back: the button wrote to the server by
        // itself, apart from the record's save.
        entry.FormClose();
        QVERIFY(record(QStringLiteral("gzz_2"), QStringLiteral("20261201080000")).isNull());
        QVERIFY(entry.photo().isEmpty());
        checkOnlyTrailRow({TrailAction::PhotoStored,
                           QString(),
                           QStringLiteral("张三"),
                           QStringLiteral("20261201080000"),
                           {{QStringLiteral("gzz_2"), size, QString()}}},
                          from);
        // A check that fails inside a helper ends the helper and not this test, so the test looks
        // for itself before going on.
        if (QTest::currentTestFailed())
            return;
        // No photo left: nothing to write, nothing in the trail.
        entry.SpeedButton5Click();
        QCOMPARE(trailRowCount(), 1);
    }

    void patientInfoOfABed_data() {
        QTest::addColumn<int>("selectedBed"); // -1: none selected
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("caption");
        QTest::newRow("no bed selected")
            << -1 << QStringLiteral("没有选择床位，\r\r不能显示！") << QStringLiteral("小错误");
        QTest::newRow("free bed") << 3 << QStringLiteral("床位无患者，\r\r不能显示！")
                                  << QStringLiteral("温馨提示");
    }
    void patientInfoOfABed() {
        QFETCH(int, selectedBed);
        QFETCH(QString, message);
        QFETCH(QString, caption);
        BedWorkflow flow(*data, prompter, ward);
        auto [items, view, dialog, info] = flow.parts();
        // view.selected is a row of the view, not a bed number, so the name, such as 3床, is turned
        // into its row; -1 passes through as no selection.
        view.selected = selectedBed < 0 ? -1 : items.rowOfBed(QStringLiteral("%1床").arg(selectedBed));
        flow.clickOnSelectedBed();
        QCOMPARE(prompter.calls.size(), 1);
        QCOMPARE(prompter.calls[0].text, message);
        QCOMPARE(prompter.calls[0].caption, caption);
        // Both cases end with a message, and the record dialog is never opened.
        QCOMPARE(dialog.opened, 0);
    }

    void patientInfoEditsTheRecordAndUpdatesTheBed() {
        BedWorkflow flow(*data, prompter, ward);
        auto [items, view, dialog, info] = flow.parts();
        view.selected = items.rowOfBed(QStringLiteral("1床"));
        const QDateTime from = serverNow();
        // Plays the nurse: it runs while the record dialog is open, inside clickOnSelectedBed
        // below, so it has to be set before the click. The entry it is given was built by the code
        // under test, which is why its request is checked here.
        dialog.user = [this](RecordEntry &entry) {
            QCOMPARE(entry.request().entryMode, QStringLiteral("xg"));
            QVERIFY(!entry.request().newRecord);
            data->grzl.setValue(QStringLiteral("byxm"), QStringLiteral("张山"));
            data->grzl.setValue(QStringLiteral("xrnb"), QStringLiteral("部队"));
            QVERIFY(entry.btn2Click(shownOf(*data)));
        };
        flow.clickOnSelectedBed();
        QCOMPARE(dialog.opened, 1);
        // The caption carries the name from before the edit, as it is made when the dialog opens.
        QCOMPARE(dialog.caption, QStringLiteral("张三的个人资料"));
        QVERIFY(prompter.calls.isEmpty());
        QCOMPARE(bed(QStringLiteral("byxm"), 1).toString(), QStringLiteral("张山"));
        QCOMPARE(bed(QStringLiteral("ksnb"), 1).toString(), QStringLiteral("部队"));
        QCOMPARE(bed(QStringLiteral("ryrq"), 1).toDate(),
                 QDate(2026, 12, 28)); // not admission mode: rysj kept
        QCOMPARE(bed(QStringLiteral("dyrq"), 1).toDate(), QDate(2026, 12, 27));
        // From 27 to 31 December is 4 days; ybdy repeats the figure as text.
        QCOMPARE(bed(QStringLiteral("dyts"), 1).toLongLong(), 4);
        QCOMPARE(bed(QStringLiteral("ybdy"), 1).toString(), QStringLiteral("4天"));
        QCOMPARE(bed(QStringLiteral("zyid"), 1).toString(), QStringLiteral("110101"));
        QCOMPARE(bed(QStringLiteral("img"), 1).toLongLong(), 27); // now a military man, and the bed is booked
        QCOMPARE(items.item(view.selected).caption, QStringLiteral("1床双人间\r张山*"));
        // The record saved in its dialog, then the bed taking its values: each stored with its row.
        const QDateTime to = serverNow();
        // Two writes, two rows: btn2Click stores the first while the dialog is open, and the
        // second comes from PatientInfo after it has closed. Their order matters here.
        const QList<StoredTrailRow> rows = trailRows();
        QCOMPARE(rows.size(), 2);
        const QString key = QStringLiteral("20261201080000");
        // The save has already brought ksnb, img, id_1 and zyh to the bed, so these are listed
        // here and not again in the second row. There is no rysj line, since this is edit mode.
        checkTrailRow(
            rows[0],
            {TrailAction::RecordSaved, QStringLiteral("1床"), QStringLiteral("张山"), key,
             decodeChanges(QStringLiteral("byxm\t张三\t张山\nxrnb\t地方\t部队\n1床.img\t5\t27\n"
                                          "1床.ksnb\t地方\t部队\n1床.id_1\t\t110101\n1床.zyh\t\tZ001"))},
            from, to);
        if (QTest::currentTestFailed())
            return;
        // What PatientInfo adds to the bed after the dialog. The bed's age goes from 30 to 46 only
        // now, following the record, and jlsj is the time of the fixed clock.
        checkTrailRow(
            rows[1],
            {TrailAction::RecordSaved, QStringLiteral("1床"), QStringLiteral("张山"), key,
             decodeChanges(QStringLiteral(
                 "1床.byxm\t张三\t张山\n1床.byln\t30\t46\n1床.ryrq\t\t2026-12-28\n1床.dyrq\t\t2026-12-27\n"
                 "1床.dyts\t\t4\n1床.ybdy\t\t4天\n1床.jlsj\t\t2026-12-31 09:30:00\n1床.zyid\t\t110101"))},
            from, to);
    }

    // While the record dialog is open another workstation discharges the patient, or the bed already
    // holds the next patient: the record is saved, but the bed keeps what the other workstation stored.
    void patientInfoLeavesABedChangedMeanwhile_data() {
        QTest::addColumn<QString>("otherWorkstation");
        QTest::addColumn<QVariant>("nameLeft");
        // The discharge also empties myid, so no bed holds the record any more when it is saved.
        // nameLeft is an invalid QVariant, which stands for the NULL name.
        QTest::newRow("discharged") << QStringLiteral("UPDATE jb.cwbh SET byxm = NULL, byxb = NULL, byln = "
                                                      "NULL, ksnb = NULL, myid = NULL, rysj = NULL, "
                                                      "ryzd = NULL, img = 1 WHERE id = 1")
                                    << QVariant();
        QTest::newRow("the next patient in it")
            << QStringLiteral("UPDATE jb.cwbh SET byxm = '李四', byxb = '男', byln = 50, ksnb = '地方', "
                              "myid = '20261231090000', rysj = '2026-12-31', img = 13 WHERE id = 1")
            << QVariant(QStringLiteral("李四"));
    }
    void patientInfoLeavesABedChangedMeanwhile() {
        QFETCH(QString, otherWorkstation);
        QFETCH(QVariant, nameLeft);
        BedWorkflow flow(*data, prompter, ward);
        auto [items, view, dialog, info] = flow.parts();
        view.selected = items.rowOfBed(QStringLiteral("1床"));
        dialog.user = [&](RecordEntry &entry) {
            // Runs after PatientInfo has opened the dialog for 张三 and before his record is saved,
            // so the bed no longer matches what the click started from.
            db.run(otherWorkstation);
            data->grzl.setValue(QStringLiteral("byxm"), QStringLiteral("张山"));
            QVERIFY(entry.btn2Click(shownOf(*data)));
        };
        flow.clickOnSelectedBed();
        // The save itself raises no message; the single one comes when PatientInfo finds the bed
        // changed and declines to write it.
        QCOMPARE(prompter.calls,
                 QList<ScriptedPrompter::Call>{ScriptedPrompter::told(
                     PatientInfo::bedChangedMessage(), QStringLiteral("小错误"), Icon::Error)});
        QCOMPARE(record(QStringLiteral("byxm"), QStringLiteral("20261201080000")).toString(),
                 QStringLiteral("张山"));
        QCOMPARE(bed(QStringLiteral("byxm"), 1), nameLeft);
        // A second column is looked at, to show that the row was not partly filled with the
        // patient's values.
        QCOMPARE(bed(QStringLiteral("byxb"), 1).isValid(), nameLeft.isValid());
        // The view shows what is stored.
        QCOMPARE(items.item(items.rowOfBed(QStringLiteral("1床"))).patientName(), nameLeft.toString());
    }

    void patientInfoCreatesAMissingRecordFromTheBed_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("answered No") << false;
        QTest::newRow("answered Yes") << true;
    }
    void patientInfoCreatesAMissingRecordFromTheBed() {
        QFETCH(bool, yes);
        BedWorkflow flow(*data, prompter, ward);
        auto [items, view, dialog, info] = flow.parts();
        view.selected = items.rowOfBed(QStringLiteral("2床"));
        dialog.user = [this](RecordEntry &entry) { QVERIFY(entry.btn2Click(shownOf(*data))); };
        // The answer is put in place before the click, because the question is asked while the
        // click is being handled.
        prompter.answer(yes);
        flow.clickOnSelectedBed();
        QCOMPARE(prompter.calls.size(), 1);
        QCOMPARE(prompter.calls[0].text, QStringLiteral("缺少个人资料，决定增加  “吴六” 的个人资料吗？"));
        QCOMPARE(dialog.opened, yes ? 1 : 0);
        const QString key = QStringLiteral("20261215100000");
        if (!yes) {
            // After No there must be no row at all, so nothing may be inserted before the question
            // is answered.
            QVERIFY(!record(QStringLiteral("byid"), key).isValid());
            return;
        }
        // The new record takes its values from the bed's row, since the played user types nothing
        // and just saves.
        QCOMPARE(record(QStringLiteral("byxm"), key).toString(), QStringLiteral("吴六"));
        QCOMPARE(record(QStringLiteral("byxb"), key).toString(), QStringLiteral("男"));
        QCOMPARE(record(QStringLiteral("bynl"), key).toLongLong(), 61);
        QCOMPARE(record(QStringLiteral("xrnb"), key).toString(), QStringLiteral("地方"));
        QCOMPARE(record(QStringLiteral("ryzd"), key).toString(), QStringLiteral("心衰"));
        QCOMPARE(record(QStringLiteral("cyzd"), key).toString(), QStringLiteral("肺炎"));
        // The bed supplies the name only; WL is worked out from 吴六 by the save, as for an edited
        // record.
        QCOMPARE(record(QStringLiteral("xmpy"), key).toString(), QStringLiteral("WL"));
    }
};

// RecordEntry and PatientInfo are driven without widgets, with the dialog played, so a
// QCoreApplication is enough and no display is needed.
QTEST_GUILESS_MAIN(TestRecordEntry)
#include "tst_record_entry.moc"

// The bed order editor against the real server: opening on a double-click, the booked-date preset,
// the checks of "保存" in their order, "清空占床", the closing sequence whatever the way out, a store
// refused by the server, a save racing another workstation, the trail rows of a save and of "清空占床",
// and the window itself with its 历史 list.
#include "admission/bed_editor.h"
#include "admission/cancel_admission.h"
#include "admission/discharge.h"
#include "admission/gui/tx.h"
#include "beds/bed_board.h"
#include "beds/bed_view_model.h"
#include "common/clock.h"
#include "common/error_guard.h"
#include "common/gui/date_field.h"
#include "common/ward_context.h"
#include "db/data.h"
#include "support/scripted_prompter.h"
#include "support/test_database.h"
#include "support/test_doubles.h"
#include "support/trail_rows.h"
#include "support/typing.h"
#include "support/ward_fixtures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using Icon = Prompter::Icon;
using Call = ScriptedPrompter::Call;

namespace {

// The moment the tests start from, and the dates in the rows below are counted from it: today is
// 2027-01-02, yesterday 2027-01-01, tomorrow 2027-01-03. Moving it means moving those literal
// dates as well, and the booking of 3床, which has to stay on today.
const QDateTime morning(QDate(2027, 1, 2), QTime(10, 0));

// Builds a list from plain literals. They are decoded as UTF-8, so Chinese entries and the empty
// entry that ends some pick lists can be written the same way.
QStringList texts(std::initializer_list<const char *> utf8) {
    QStringList list;
    for (const char *text : utf8)
        list << QString::fromUtf8(text);
    return list;
}

// The one form in which a refused check or a bed conflict reaches the user. Comparing the whole
// call list with it settles the text, the caption, the icon and the number of messages at once;
// the line breaks inside the text are carriage returns and have to match too.
Call smallError(const QString &text) {
    return ScriptedPrompter::told(text, QStringLiteral("小错误"), Icon::Error);
}

} // namespace

// Runs the editor without a window for most tests: doubleClick goes through BedEditing, the runner
// plays the user's part on the BedEditor it is handed, and the closing sequence has run by the
// time the call returns. The window tests at the end build the editor and its form themselves.
// Results are read back from the server, from the view items and from the prompter's recorded
// calls. The objects are declared in the order they depend on each other, so at the end they are
// destroyed from editing back to data.
class TestBedEditor : public QObject {
    Q_OBJECT

    TestDatabase &db = TestDatabase::instance();
    // Written once for the whole run; the data module of each test is connected from it.
    QTemporaryDir folder;
    // Records what would have been shown to the user. A test that expects silence compares its
    // calls with an empty list, so a message nobody expected fails it.
    ScriptedPrompter prompter;
    // Handed to Clock by address, so a test moves the time with setNow and does not have to
    // install it again.
    FixedClock clock{morning};
    std::unique_ptr<Tdata1> data;
    WardContext ward;
    std::unique_ptr<BedViewModel> items;
    std::unique_ptr<RecordingBedView> view;
    std::unique_ptr<BedBoard> board;
    // Stands in for the window. A test puts the user's actions into play; with none set the editor
    // is left at once, which is the same as "退出". It also keeps the number of runs, the caption
    // and whether the occupant group was enabled.
    PlayedBedEditor runner;
    std::unique_ptr<BedEditing> editing;

    // Looks the row up anew on each call, because a reread may replace the items. A wrong bed name
    // ends the whole program with qFatal: QVERIFY returns without a value and so cannot stand in a
    // function that returns int.
    int rowOf(const QString &bed) {
        const int row = items->rowOfBed(bed);
        if (row < 0)
            qFatal("no bed %s in the view", qPrintable(bed));
        return row;
    }
    // Asks the server through the test's own database object and not through data, so a change
    // held just in the workstation's copy does not pass for a stored one. The column name is put
    // into the text, since SQL cannot bind a name; the bed is bound.
    QVariant onServer(const QString &field, const QString &bed) {
        return db.scalar(QStringLiteral("SELECT %1 FROM jb.cwbh WHERE ksmpy = 'XNK' AND mc = ?").arg(field),
                         {bed});
    }
    // Puts the whole bed row into one text, for comparing before and after. NULL is written out,
    // so a column that turns from NULL into an empty text shows up as a change. A bed name that
    // matches no row gives an empty text.
    QString rowOnServer(const QString &bed) {
        const QueryResult result =
            db.admin().query(QStringLiteral("SELECT * FROM jb.cwbh WHERE ksmpy = 'XNK' AND mc = ?"), {bed});
        QStringList values;
        for (const QVariant &value : result.rows.value(0))
            values << (isNullValue(value) ? QStringLiteral("NULL") : value.toString());
        return values.join(QLatin1Char('|'));
    }
    // The double-click on a bed of the view.
    void doubleClick(const QString &bed) {
        // The selection has to be set first, since the handler takes its bed from the view. The
        // call covers the whole life of the editor: opening, the actions in runner.play, and the
        // closing store.
        view->selected = rowOf(bed);
        editing->ListView1DblClick();
    }
    // Beds changed on the server before this workstation reads them.
    void reread(const QString &sql) {
        db.run(sql);
        board->refreshBedView();
    }

private slots:
    // The clock is installed before the first data module is connected, so no test runs on the
    // real date.
    void initTestCase() {
        db.writeProgramFolder(folder.path());
        Clock::set(&clock);
    }
    // Takes the clock out again before this object, which owns it, is destroyed; Clock would
    // otherwise keep a pointer to a dead member.
    void cleanupTestCase() { Clock::set(nullptr); }

    // Gives each test, and each data row of a test, a new ward and new objects on top of it. The
    // order matters: the tables come before the connection, the ward before the board that uses
    // it, the board before the editing, and the refresh last, because rowOf finds nothing in an
    // empty view.
    void init() {
        // 1床 and 3床 hold patients whose every checked field is filled; 3床 is booked for today.
        db.freshWard(bedWardSql() + QStringLiteral(R"sql(
UPDATE jb.cwbh SET rysj = '2026-12-30', szys = '孔琴', jgys = '孔琴' WHERE id IN (1, 3);
INSERT INTO jb.cwbh (id, ksmpy, mc, mmyid, bcnb, myidid, img) VALUES (11, 'XNK', '12床', 12, '地方男床', '双人间', 1);
)sql"));
        // Connected anew each time, so a lock timeout set on the session, or a trail that was
        // found to be missing, does not reach the next test.
        data = connectedDataModule(folder.path());
        ward = {};
        ward.deptCode = QStringLiteral("XNK");
        ward.staffNames = QStringLiteral("孔琴\r王医生\r");
        ward.diagnoses = QStringLiteral("冠心病\r高血压\r心律失常\r");
        // Some tests move the clock; it goes back to the common morning here.
        clock.setNow(morning);
        prompter.clear();
        items = std::make_unique<BedViewModel>();
        view = std::make_unique<RecordingBedView>();
        board = std::make_unique<BedBoard>(*data, prompter, ward, *items, *view);
        // Drops the play of the test before. Those lambdas often capture local variables by
        // reference, and these are gone once their test has returned.
        runner = PlayedBedEditor();
        editing = std::make_unique<BedEditing>(*data, prompter, ward, *board, *items, *view, runner);
        board->refreshBedView();
    }
    // Runs after a failed test as well, so a trigger never goes on refusing writes in the tests
    // that follow. Both tests that need one use this same name, one on the bed table and one on
    // the trail table, and this single statement removes either.
    void cleanup() { db.run(QStringLiteral("DROP TRIGGER IF EXISTS jb.refuse_bed_write")); }

    // The occupant group follows the patient in the bed and not the booking: 4床 is booked but
    // empty, so its group is disabled. A name that is an empty text counts as no patient, the same
    // as NULL.
    void openingShowsCaptionAndOccupantGroup_data() {
        QTest::addColumn<QString>("bed");
        QTest::addColumn<bool>("occupantGroupEnabled");
        QTest::newRow("free bed 12床") << QStringLiteral("12床") << false;
        QTest::newRow("occupied bed 1床") << QStringLiteral("1床") << true;
        QTest::newRow("free bed booked for 钱进") << QStringLiteral("4床") << false;
        QTest::newRow("bed whose name is an empty text") << QStringLiteral("7床") << false;
    }
    void openingShowsCaptionAndOccupantGroup() {
        QFETCH(QString, bed);
        QFETCH(bool, occupantGroupEnabled);
        // Armed beforehand on purpose. With the flag at false from the start, the check at the end
        // would pass even if the double-click never touched it.
        board->bedDragArmed = true;
        doubleClick(bed);
        QCOMPARE(runner.runs, 1);
        QCOMPARE(runner.caption, bed + QStringLiteral("信息修改  "));
        QCOMPARE(runner.occupantGroupEnabled, occupantGroupEnabled);
        QVERIFY(!board->bedDragArmed);
        QCOMPARE(prompter.calls, QList<Call>());
    }

    // Two ways of having no bed to edit: no row selected, and a row whose record cannot be found.
    // In both the editor does not run and no message appears. The first also shows that the drag
    // is disarmed before the handler gives up.
    void doubleClickWithoutBedDoesNothing() {
        board->bedDragArmed = true;
        view->selected = -1;
        editing->ListView1DblClick();
        QCOMPARE(runner.runs, 0);
        QVERIFY(!board->bedDragArmed);

        // An item whose order number no bed record has any more.
        const int row = rowOf(QStringLiteral("2床"));
        // The item is a copy, so the changed order number takes effect only after setItem. The row
        // stays selected and looks normal; it is the search for the record that fails.
        BedItem stale = items->item(row);
        stale.texts[2] = QStringLiteral("77");
        items->setItem(row, stale);
        view->selected = row;
        const QString before = rowOnServer(QStringLiteral("2床"));
        editing->ListView1DblClick();
        QCOMPARE(runner.runs, 0);
        QCOMPARE(rowOnServer(QStringLiteral("2床")), before);
        QCOMPARE(prompter.calls, QList<Call>());
    }

    // The preset puts in tomorrow where the date is missing or lies more than 24 hours before now.
    // At 10:00 on 2 January, 1 January 00:00 is 34 hours back and becomes 3 January, while 2
    // January is 10 hours back and stays. The yysj column is a piece of SQL, so dates carry their
    // own quotes and NULL has none.
    void bookedDatePresetIsStoredOnClose_data() {
        QTest::addColumn<QString>("bed");
        QTest::addColumn<QString>("yysj"); // as stored before, "NULL" for none
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDate>("stored");
        QTest::newRow("empty date") << QStringLiteral("2床") << QStringLiteral("NULL") << morning
                                    << QDate(2027, 1, 3);
        QTest::newRow("two days ago")
            << QStringLiteral("4床") << QStringLiteral("'2026-12-31'") << morning << QDate(2027, 1, 3);
        QTest::newRow("yesterday, this morning")
            << QStringLiteral("4床") << QStringLiteral("'2027-01-01'") << morning << QDate(2027, 1, 3);
        // The two sides of the limit. At 00:00:00 on 2 January the stored 1 January is exactly 24
        // hours old and is kept; one second later it is over the limit and becomes 3 January. A
        // comparison by calendar day would treat both rows alike.
        QTest::newRow("yesterday, at midnight exactly")
            << QStringLiteral("4床") << QStringLiteral("'2027-01-01'")
            << QDateTime(QDate(2027, 1, 2), QTime(0, 0)) << QDate(2027, 1, 1);
        QTest::newRow("yesterday, a second after midnight")
            << QStringLiteral("4床") << QStringLiteral("'2027-01-01'")
            << QDateTime(QDate(2027, 1, 2), QTime(0, 0, 1)) << QDate(2027, 1, 3);
        QTest::newRow("today") << QStringLiteral("3床") << QStringLiteral("'2027-01-02'") << morning
                               << QDate(2027, 1, 2);
        QTest::newRow("tomorrow") << QStringLiteral("4床") << QStringLiteral("'2027-01-03'") << morning
                                  << QDate(2027, 1, 3);
    }
    // The date is replaced when the editor opens and reaches the server when it closes, even
    // though the user has touched nothing.
    void bookedDatePresetIsStoredOnClose() {
        QFETCH(QString, bed);
        QFETCH(QString, yysj);
        QFETCH(QDateTime, now);
        QFETCH(QDate, stored);
        reread(
            QStringLiteral("UPDATE jb.cwbh SET yysj = %1 WHERE ksmpy = 'XNK' AND mc = '%2'").arg(yysj, bed));
        clock.setNow(now);
        // Taken after the reread, so the date the row has just been given belongs to the state
        // that must be kept.
        const QString before = rowOnServer(bed);
        // Nothing is changed in the editor: it is left at once ("退出").
        doubleClick(bed);
        QCOMPARE(runner.runs, 1);
        QCOMPARE(onServer(QStringLiteral("yysj"), bed).toDate(), stored);
        // Applies to the rows whose date was kept: there the whole bed row must be unchanged, not
        // just the date. mid(1, 10) cuts the quotes off, so '2027-01-02' becomes 2027-01-02; from
        // NULL it makes ULL, which equals no date, and the row is left out.
        if (stored.toString(Qt::ISODate) == yysj.mid(1, 10))
            QCOMPARE(rowOnServer(bed), before);
        QCOMPARE(prompter.calls, QList<Call>());
    }

    // Each row spoils one field of a bed that is otherwise complete, so the message tells which
    // check refused. 1床 has a patient and no booking, 4床 a booking and no patient, which keeps the
    // two groups of checks apart. Name, sex, category and age share their messages between the
    // groups. An invalid QVariant empties the field; a text of spaces counts as empty for the
    // checks.
    void saveRefusesIncompleteRecord_data() {
        QTest::addColumn<QString>("bed");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("typed");
        QTest::addColumn<QString>("message");
        const QString name = QStringLiteral("患者姓名记录不全\r\r不能保存!");
        const QString sex = QStringLiteral("患者性别记录不全\r\r不能保存!");
        const QString relation = QStringLiteral("患者医疗关系记录不全\r\r不能保存!");
        const QString age = QStringLiteral("患者年龄记录不全\r\r不能保存!");
        const QString bed1 = QStringLiteral("1床");
        const QString bed4 = QStringLiteral("4床");
        QTest::newRow("in bed: name of spaces")
            << bed1 << QStringLiteral("byxm") << QVariant(QStringLiteral("  ")) << name;
        QTest::newRow("in bed: sex") << bed1 << QStringLiteral("byxb") << QVariant() << sex;
        QTest::newRow("in bed: category")
            << bed1 << QStringLiteral("ksnb") << QVariant(QStringLiteral(" ")) << relation;
        QTest::newRow("in bed: age") << bed1 << QStringLiteral("byln") << QVariant() << age;
        QTest::newRow("in bed: admission date") << bed1 << QStringLiteral("rysj") << QVariant()
                                                << QStringLiteral("患者入院日期记录不全\r\r不能保存!");
        QTest::newRow("in bed: admitting doctor") << bed1 << QStringLiteral("szys") << QVariant()
                                                  << QStringLiteral("患者收治医生记录不全\r\r不能保存!");
        QTest::newRow("in bed: managing doctor") << bed1 << QStringLiteral("jgys") << QVariant()
                                                 << QStringLiteral("患者经管医生记录不全\r\r不能保存!");
        QTest::newRow("booked: name of spaces")
            << bed4 << QStringLiteral("yybyxm") << QVariant(QStringLiteral("   ")) << name;
        QTest::newRow("booked: sex") << bed4 << QStringLiteral("yybyxb") << QVariant() << sex;
        QTest::newRow("booked: category") << bed4 << QStringLiteral("yybynb") << QVariant() << relation;
        QTest::newRow("booked: age") << bed4 << QStringLiteral("yybyln") << QVariant() << age;
        // Yesterday has to be typed into the open editor. Stored beforehand, it would have been
        // replaced by tomorrow on opening and the check would never see it. The text of this
        // message has full-width punctuation, unlike the others, and is compared exactly.
        QTest::newRow("booked: yesterday") << bed4 << QStringLiteral("yysj") << QVariant(QDate(2027, 1, 1))
                                           << QStringLiteral("预约入院时间超早于今日，\r\r不能保存！");
        // The occupant's checks come first.
        QTest::newRow("occupied bed booked for yesterday, its doctor empty")
            << QStringLiteral("3床") << QStringLiteral("jgys") << QVariant()
            << QStringLiteral("患者经管医生记录不全\r\r不能保存!");
    }
    // Shows both halves of the rule: "保存" checks the record and stores nothing when it refuses,
    // while leaving the editor stores without those checks.
    void saveRefusesIncompleteRecord() {
        QFETCH(QString, bed);
        QFETCH(QString, field);
        QFETCH(QVariant, typed);
        QFETCH(QString, message);
        const QString before = rowOnServer(bed);
        // A check that fails in here returns from the lambda and not from the test, so the closing
        // store still runs and the checks below still report.
        runner.play = [&](BedEditor &editor) {
            // Gives 3床 a second mistake next to the empty doctor. One message is expected, the
            // doctor's, so the checks stop at the first failure and the booking's come later.
            if (bed == QLatin1String("3床"))
                editor.setValue(QStringLiteral("yysj"), QDate(2027, 1, 1));
            editor.setValue(field, typed);
            QVERIFY(!editor.Button9Click());
            QCOMPARE(prompter.calls, QList<Call>{smallError(message)});
            QCOMPARE(rowOnServer(bed), before);
        };
        doubleClick(bed);
        QCOMPARE(runner.runs, 1);
        // Leaving the editor stores what it holds, the empty box too.
        const QVariant nowStored = onServer(field, bed);
        // The value arrives as it was typed: an emptied box as NULL, spaces as the same spaces,
        // and the date in its ISO form on both sides.
        if (isNullValue(typed))
            QVERIFY(isNullValue(nowStored));
        else
            QCOMPARE(nowStored.toString(), typed.toString());
        // The refused save gave the one message; the closing store adds none.
        QCOMPARE(prompter.calls.size(), 1);
    }

    // The beds cover the ways past the checks: no patient and no booking, a patient, both
    // together, and a booking alone. 3床 also shows that a booking for today is not too early.
    void saveStoresAndCloses_data() {
        QTest::addColumn<QString>("bed");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        // A free bed has no occupant to check.
        QTest::newRow("free bed, room kind")
            << QStringLiteral("2床") << QStringLiteral("myidid") << QStringLiteral("单人间");
        QTest::newRow("occupied bed, doctor")
            << QStringLiteral("1床") << QStringLiteral("jgys") << QStringLiteral("王医生");
        QTest::newRow("occupied, booked for today")
            << QStringLiteral("3床") << QStringLiteral("ryzd") << QStringLiteral("心律失常");
        QTest::newRow("free, booked")
            << QStringLiteral("4床") << QStringLiteral("yybyzd") << QStringLiteral("高血压");
    }
    // The value is read twice. The closing store would write it as well, so only the reading
    // inside play proves that "保存" did it; the one after closing proves that closing leaves it in
    // place.
    void saveStoresAndCloses() {
        QFETCH(QString, bed);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        runner.play = [&](BedEditor &editor) {
            editor.setValue(field, typed);
            QVERIFY(editor.Button9Click());
            // Stored by the button itself, before the editor has closed.
            QCOMPARE(onServer(field, bed).toString(), typed);
        };
        doubleClick(bed);
        QCOMPARE(onServer(field, bed).toString(), typed);
        QCOMPARE(prompter.calls, QList<Call>());
    }

    // Nothing but the planned discharge is set here, as the stored code and not as the text of the
    // pick list. The new icon must come from the closing sequence, and it has to reach both the
    // bed row and the item in the view.
    void planningDischargeChangesIconOnClose() {
        const int oldIcon = items->item(rowOf(QStringLiteral("1床"))).image;
        runner.play = [](BedEditor &editor) {
            editor.setValue(QStringLiteral("jhcysj"), QStringLiteral("1"));
        };
        doubleClick(QStringLiteral("1床"));
        const int icon = onServer(QStringLiteral("img"), QStringLiteral("1床")).toInt();
        QVERIFY(icon != oldIcon);
        QCOMPARE(items->item(rowOf(QStringLiteral("1床"))).image, icon);
        QCOMPARE(onServer(QStringLiteral("jhcysj"), QStringLiteral("1床")).toString(), QStringLiteral("1"));
    }

    // "清空占床" stores at once but leaves the icon to the closing sequence, so the fields are checked
    // while the editor is open and the icon on both sides of closing.
    void clearingBookingEmptiesSevenFields() {
        const QStringList bookingFields = {QStringLiteral("yybyxm"), QStringLiteral("yybyxb"),
                                           QStringLiteral("yybynb"), QStringLiteral("yybyln"),
                                           QStringLiteral("yysj"),   QStringLiteral("yybyzd"),
                                           QStringLiteral("yyry")};
        const int oldIcon = onServer(QStringLiteral("img"), QStringLiteral("3床")).toInt();
        runner.play = [&](BedEditor &editor) {
            QVERIFY(!editor.Button1Click()); // the editor stays open
            for (const QString &field : bookingFields)
                QVERIFY2(isNullValue(onServer(field, QStringLiteral("3床"))), qPrintable(field));
            // The icon follows only when the editor closes.
            QCOMPARE(onServer(QStringLiteral("img"), QStringLiteral("3床")).toInt(), oldIcon);
        };
        doubleClick(QStringLiteral("3床"));
        // The next booking key and the patient in the bed stay.
        QCOMPARE(onServer(QStringLiteral("yybyid"), QStringLiteral("3床")).toString(),
                 QStringLiteral("20261203080000"));
        QCOMPARE(onServer(QStringLiteral("byxm"), QStringLiteral("3床")).toString(), QStringLiteral("王芳"));
        const int icon = onServer(QStringLiteral("img"), QStringLiteral("3床")).toInt();
        QVERIFY(icon != oldIcon);
        QCOMPARE(items->item(rowOf(QStringLiteral("3床"))).image, icon);
        QCOMPARE(prompter.calls, QList<Call>());
    }

    // Three stores in two runs of the editor, each with its own trail row: the save of 1床, the
    // clearing of 3床, and the icon written when 3床 closes. Saving again without a difference
    // leaves no row, which is why the first run ends with a single one.
    void saveAndClearingLeaveTheirTrailRows() {
        data->trail.setWorkstation(trailWorkstation());
        // The time limits are taken from the server, because the test's own clock stands still at
        // 2027-01-02 and says nothing about when a row was written.
        const QDateTime from = serverNow();
        runner.play = [](BedEditor &editor) {
            editor.setValue(QStringLiteral("jgys"), QStringLiteral("王医生"));
            editor.setValue(QStringLiteral("szys"), QStringLiteral("孔琴")); // as it was: no change
            QVERIFY(editor.Button9Click());
        };
        doubleClick(QStringLiteral("1床"));
        // With the booked date the editor presets on showing; the closing store finds nothing more to write.
        checkOnlyTrailRow({TrailAction::EditorSaved,
                           QStringLiteral("1床"),
                           QStringLiteral("张三"),
                           QStringLiteral("20261201080000"),
                           {{QStringLiteral("jgys"), QStringLiteral("孔琴"), QStringLiteral("王医生")},
                            {QStringLiteral("yysj"), QString(), QStringLiteral("2027-01-03")}}},
                          from);
        // A check that fails inside a helper leaves just the helper. Without this stop the test
        // would go on and count rows on top of a first half that has already failed.
        if (QTest::currentTestFailed())
            return;

        runner.play = [](BedEditor &editor) { QVERIFY(!editor.Button1Click()); };
        doubleClick(QStringLiteral("3床"));
        const QDateTime to = serverNow();
        const QList<StoredTrailRow> rows = trailRows();
        // Also guards the indexes: rows[1] and rows[2] are read below.
        QCOMPARE(rows.size(), 3);
        const QString key = QStringLiteral("20261202080000");
        // Each change is field, old value and new value with tabs between, and a line break before
        // the next one; "yybyln\t25\t" reads as yybyln from 25 to nothing. The row names the
        // patient in the bed and that patient's key, not the booked one, whose key ends in
        // 03080000. The date of 3床 is today, so the preset adds no change of its own.
        checkTrailRow(
            rows[1],
            {TrailAction::BedCleared, QStringLiteral("3床"), QStringLiteral("王芳"), key,
             decodeChanges(QStringLiteral("yybyxm\t赵敏\t\nyybyxb\t女\t\nyybynb\t部队\t\nyybyln\t25\t\n"
                                          "yysj\t2027-01-02\t\nyybyzd\t心律失常\t\nyyry\t孔琴\t"))},
            from, to);
        if (QTest::currentTestFailed())
            return;
        // The editor closing stores the new icon: a save of its own.
        checkTrailRow(rows[2],
                      {TrailAction::EditorSaved,
                       QStringLiteral("3床"),
                       QStringLiteral("王芳"),
                       key,
                       {{QStringLiteral("img"), QStringLiteral("28"), QStringLiteral("8")}}},
                      from, to);
    }

    // The bed and its trail row stand or fall together: the trigger refuses the insert into the
    // trail, after which the bed row must be unchanged too. A store that committed the bed before
    // writing the trail would fail here.
    void aRefusedTrailRowLeavesTheBedAsItWas() {
        db.run(QStringLiteral("CREATE TRIGGER jb.refuse_bed_write BEFORE INSERT ON jb.czjl FOR EACH ROW "
                              "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'trail refused'"));
        const QString before = rowOnServer(QStringLiteral("1床"));
        runner.play = [&](BedEditor &editor) {
            editor.setValue(QStringLiteral("jgys"), QStringLiteral("王医生"));
            // guarded turns the exception into a message and returns false. The typed doctor must
            // still be in the editor afterwards, and no transaction may stay open, since the
            // closing store comes next on the same connection.
            QVERIFY(!guarded(prompter, [&] { editor.Button9Click(); }));
            QCOMPARE(editor.text(QStringLiteral("jgys")), QStringLiteral("王医生"));
            QVERIFY(!data->jb.inTransaction());
        };
        doubleClick(QStringLiteral("1床"));
        QCOMPARE(rowOnServer(QStringLiteral("1床")), before);
        QCOMPARE(trailRowCount(), 0);
        QCOMPARE(prompter.calls.size(), 2); // the save, then the closing store
        QVERIFY2(prompter.calls[0].text.contains(QStringLiteral("trail refused")),
                 qPrintable(prompter.calls[0].text));
    }

    // The trail is optional: without its table, saving and clearing still work and no message
    // appears.
    void withoutTheTrailTableTheEditorStoresAsBefore() {
        db.run(QStringLiteral("DROP TABLE jb.czjl"));
        // A new module looks for the trail again and finds none. Board and editing were built on
        // the old module and have to follow, in this order; the items, the view and the runner do
        // not depend on it and are kept.
        data = connectedDataModule(folder.path());
        board = std::make_unique<BedBoard>(*data, prompter, ward, *items, *view);
        editing = std::make_unique<BedEditing>(*data, prompter, ward, *board, *items, *view, runner);
        board->refreshBedView();
        QVERIFY(!data->trail.available());
        runner.play = [](BedEditor &editor) {
            editor.setValue(QStringLiteral("jgys"), QStringLiteral("王医生"));
            // The window would close after this save. Here the same editor goes straight on to the
            // clearing, so both kinds of store are tried in one run.
            QVERIFY(editor.Button9Click());
            QVERIFY(!editor.Button1Click());
        };
        doubleClick(QStringLiteral("3床"));
        QCOMPARE(onServer(QStringLiteral("jgys"), QStringLiteral("3床")).toString(),
                 QStringLiteral("王医生"));
        QVERIFY(isNullValue(onServer(QStringLiteral("yybyxm"), QStringLiteral("3床"))));
        QCOMPARE(prompter.calls, QList<Call>());
    }

    // One report for each store that wrote something. After "保存" the closing store finds nothing
    // left to write; after "清空占床" it still has the new icon, hence two. 3床 is booked for today, so
    // the preset changes nothing and leaving it untouched gives none.
    void storesReportTheirBed_data() {
        QTest::addColumn<QString>("action"); // what the user does before the editor closes
        QTest::addColumn<int>("reports");
        QTest::newRow("保存") << QStringLiteral("save") << 1;
        QTest::newRow("清空占床, then the closing store") << QStringLiteral("clear") << 2;
        QTest::newRow("closing after typing") << QStringLiteral("type") << 1;
        QTest::newRow("closing without a change") << QStringLiteral("nothing") << 0;
    }
    void storesReportTheirBed() {
        QFETCH(QString, action);
        QFETCH(int, reports);
        QList<QList<qlonglong>> reported;
        board->bedsWritten = [&](const QList<qlonglong> &ids) { reported.append(ids); };
        runner.play = [&](BedEditor &editor) {
            if (action != QStringLiteral("nothing"))
                editor.setValue(QStringLiteral("ryzd"), QStringLiteral("心律失常"));
            if (action == QStringLiteral("save"))
                QVERIFY(editor.Button9Click());
            else if (action == QStringLiteral("clear"))
                QVERIFY(!editor.Button1Click());
        };
        doubleClick(QStringLiteral("3床"));
        // Builds as many copies of the list {3} as reports are expected, so two stores give {{3},
        // {3}}. The 3 is the id of 3床: a report carries the id of the written bed and no others.
        QCOMPARE(reported, QList<QList<qlonglong>>(reports, {3}));
        QCOMPARE(prompter.calls, QList<Call>());
    }

    // The captions are emptied first, so what is found afterwards was written by the closing. The
    // first one is tested by itself because two empty sets of captions would also compare equal.
    // The expected text comes from the same counting function, run on the workstation's copy of
    // the beds.
    void closingRecountsFreeBeds() {
        view->captions = {};
        doubleClick(QStringLiteral("2床"));
        QVERIFY(!view->captions[0].isEmpty());
        QCOMPARE(view->captions, jscw(data->Cd22, ward.deptCode));
    }

    // Without a hook the editor offers no discharge and its button does nothing. With one, the
    // answer of the hook becomes the answer of the click: the cancel hook says false and the
    // editor stays open, the discharge hook says true and it may close.
    void dischargeAndCancelGoToTheirHooks() {
        QVERIFY(!BedEditor(*data, prompter, ward, *board).canDischarge());
        QVERIFY(!BedEditor(*data, prompter, ward, *board).BitBtn2Click());
        QStringList called;
        // Reading the bed name through the editor shows that the hook is handed the editor of the
        // clicked bed.
        editing->discharge = [&](BedEditor &editor) {
            called << QStringLiteral("discharge ") + editor.text(QStringLiteral("mc"));
            return true;
        };
        editing->cancelAdmission = [&](BedEditor &editor) {
            called << QStringLiteral("cancel ") + editor.text(QStringLiteral("mc"));
            return false;
        };
        runner.play = [](BedEditor &editor) {
            QVERIFY(editor.canDischarge());
            QVERIFY(editor.canCancelAdmission());
            QVERIFY(!editor.BitBtn9Click());
            QVERIFY(editor.BitBtn2Click());
        };
        doubleClick(QStringLiteral("1床"));
        QCOMPARE(called, (QStringList{QStringLiteral("cancel 1床"), QStringLiteral("discharge 1床")}));
    }

    // The two ways differ in the discharge table: a discharge adds one row there, a cancelled
    // admission none.
    void editorDischargesAndCancelsThroughTheirWorkflows_data() {
        QTest::addColumn<bool>("discharge"); // false: cancel the admission
        QTest::addColumn<int>("dischargeRows");
        QTest::newRow("出 院") << true << 1;
        QTest::newRow("取消入院") << false << 0;
    }
    // Uses the real workflows in place of the recording hooks, from the button through the
    // question to the closing sequence.
    void editorDischargesAndCancelsThroughTheirWorkflows() {
        QFETCH(bool, discharge);
        QFETCH(int, dischargeRows);
        clock.setNow(QDateTime(QDate(2026, 12, 31), QTime(10, 0))); // within the cancel window
        // Both have to stay alive through the double-click, since the editor calls them from
        // inside it.
        Discharge discharging(*data, prompter, ward, *board);
        CancelAdmission cancelling(*data, prompter, *board);
        editing->connectWorkflows(discharging, cancelling);
        bool closed = false;
        runner.play = [&](BedEditor &editor) {
            QVERIFY(editor.canDischarge() && editor.canCancelAdmission());
            closed = discharge ? editor.BitBtn2Click() : editor.BitBtn9Click();
        };
        // The answer has to be waiting before the double-click, because the question is asked
        // while that call is still running.
        prompter.answer(true);
        doubleClick(QStringLiteral("1床"));
        QVERIFY(closed);
        QCOMPARE(prompter.calls.size(), 1); // the question only
        QVERIFY(onServer(QStringLiteral("byxm"), QStringLiteral("1床")).isNull());
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM jb.crygl")).toLongLong(), dischargeRows);
        // The closing sequence gave the free bed its icon and the view its item.
        QCOMPARE(onServer(QStringLiteral("img"), QStringLiteral("1床")).toLongLong(), 1);
        QCOMPARE(items->item(rowOf(QStringLiteral("1床"))).patientName(), QString());
    }

    // The case is built so that a wrong store would show: 1床 is planned for discharge but has its
    // old icon, so a closing sequence that ran on it would at least write a new icon there.
    void hookThatReadTheBedsAgainLeavesThemAlone() {
        // A discharge that met another workstation's change has read the beds again: the closing
        // sequence must not store this editor's record onto whichever bed is current now.
        QString before;
        editing->discharge = [&](BedEditor &editor) {
            // Meanwhile 1床, the first bed read, was planned for discharge without its icon.
            db.run(QStringLiteral("UPDATE jb.cwbh SET jhcysj = '1' WHERE id = 1"));
            before = rowOnServer(QStringLiteral("1床"));
            // After the reread the current record is no longer the one being edited. The mark on
            // the next line tells the closing sequence so; both the typed doctor and the preset
            // booked date of 2床 are given up with it.
            board->rereadBedsAndRecount();
            editor.markBedChangedElsewhere();
            return true;
        };
        runner.play = [](BedEditor &editor) {
            editor.setValue(QStringLiteral("jgys"), QStringLiteral("王医生"));
            QVERIFY(editor.BitBtn2Click());
        };
        doubleClick(QStringLiteral("2床"));
        // Neither the preset date nor the typed doctor may reach 2床, and the last line makes sure
        // they did not go to 1床 instead.
        QVERIFY(isNullValue(onServer(QStringLiteral("yysj"), QStringLiteral("2床"))));
        QVERIFY(isNullValue(onServer(QStringLiteral("jgys"), QStringLiteral("2床"))));
        QCOMPARE(rowOnServer(QStringLiteral("1床")), before);
    }

    // Like the refused trail row, but here the bed update itself fails. The same error is met
    // twice, by the button and by the closing store, and the user is told both times.
    void storeRefusedByServerKeepsBedAsItWas() {
        db.run(QStringLiteral("CREATE TRIGGER jb.refuse_bed_write BEFORE UPDATE ON jb.cwbh FOR EACH ROW "
                              "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'bed write refused'"));
        const QString before = rowOnServer(QStringLiteral("1床"));
        runner.play = [&](BedEditor &editor) {
            editor.setValue(QStringLiteral("jgys"), QStringLiteral("王医生"));
            // The window guards its buttons: the general error, and the editor stays open with the box.
            QVERIFY(!guarded(prompter, [&] { editor.Button9Click(); }));
            QCOMPARE(editor.text(QStringLiteral("jgys")), QStringLiteral("王医生"));
            QVERIFY(!data->jb.inTransaction());
        };
        doubleClick(QStringLiteral("1床"));
        QCOMPARE(rowOnServer(QStringLiteral("1床")), before);
        QCOMPARE(trailRowCount(), 0);
        QCOMPARE(prompter.calls.size(), 2); // the save, then the closing store
        for (const Call &call : prompter.calls) {
            QCOMPARE(call.caption, generalErrorCaption());
            QVERIFY2(call.text.contains(QStringLiteral("bed write refused")), qPrintable(call.text));
        }
        // This workstation's copy drops the change it could not store.
        QCOMPARE(data->Ctemp.state(), Dataset::State::Browse);
        QCOMPARE(data->Ctemp.text(QStringLiteral("jgys")), QStringLiteral("孔琴"));
    }

    // Each row pairs a change made elsewhere with a way out of the editor. The last one matters
    // most: the other workstation changes ryzd while this one types jgys, and it is still a
    // conflict, so the whole bed counts and not just the fields typed here.
    void storeAfterAnotherWorkstationChangedBedWritesNothing_data() {
        QTest::addColumn<QString>("elsewhere");
        QTest::addColumn<QString>("way"); // how this workstation leaves the editor
        const QString discharged = QStringLiteral(
            "UPDATE jb.cwbh SET byxm = NULL, byxb = NULL, ksnb = NULL, byln = NULL, myid = NULL, img = 1 "
            "WHERE id = 1");
        QTest::newRow("patient discharged, then 保存") << discharged << QStringLiteral("save");
        QTest::newRow("patient discharged, then 退出") << discharged << QStringLiteral("exit");
        QTest::newRow("patient discharged, then 清空占床") << discharged << QStringLiteral("clear");
        QTest::newRow("another patient admitted, then 保存")
            << QStringLiteral("UPDATE jb.cwbh SET byxm = '周八', myid = '20261230080000' WHERE id = 1")
            << QStringLiteral("save");
        QTest::newRow("same field edited elsewhere, then 保存")
            << QStringLiteral("UPDATE jb.cwbh SET jgys = '李医生' WHERE id = 1") << QStringLiteral("save");
        QTest::newRow("other field edited elsewhere, then 退出")
            << QStringLiteral("UPDATE jb.cwbh SET ryzd = '心衰' WHERE id = 1") << QStringLiteral("exit");
    }
    // The other change is made after typing and before leaving, so the record on screen is already
    // out of date when it is stored. For "exit" the lambda does nothing more, and the closing
    // store is the first to meet the conflict.
    void storeAfterAnotherWorkstationChangedBedWritesNothing() {
        QFETCH(QString, elsewhere);
        QFETCH(QString, way);
        auto second = db.connectOtherWorkstation(QStringLiteral("jb"));
        QString afterOther;
        runner.play = [&](BedEditor &editor) {
            editor.setValue(QStringLiteral("jgys"), QStringLiteral("王医生"));
            second->executeText(elsewhere);
            afterOther = rowOnServer(QStringLiteral("1床"));
            // A conflict answers true from both buttons, although clearing otherwise answers
            // false: there is no record left to go on editing.
            if (way == QLatin1String("save"))
                QVERIFY(editor.Button9Click()); // the editor closes: its record is gone
            else if (way == QLatin1String("clear"))
                QVERIFY(editor.Button1Click());
        };
        doubleClick(QStringLiteral("1床"));
        QCOMPARE(rowOnServer(QStringLiteral("1床")), afterOther);
        // Exactly one message. Once a button has met the conflict, the closing sequence neither
        // tries the store again nor repeats the text.
        QCOMPARE(prompter.calls, QList<Call>{smallError(BedEditor::bedChangedMessage())});
        QCOMPARE(trailRowCount(), 0); // nothing stored, nothing in the trail
        // The view was read again and shows the other workstation's bed.
        QCOMPARE(items->item(rowOf(QStringLiteral("1床"))).patientName(),
                 db.scalar(QStringLiteral("SELECT IFNULL(byxm, '') FROM jb.cwbh WHERE id = 1")).toString());
        QVERIFY(!data->jb.inTransaction());
    }

    // A bed row locked by another connection is treated like a bed changed there: same message,
    // nothing stored, and the editor closes.
    void storeMeetingALockedBedIsAConflict() {
        auto other = db.connectAdmin(QStringLiteral("jb"));
        // Set on the workstation's own session, because that is the side that waits. The usual
        // InnoDB wait is 50 seconds; one is enough here.
        data->jb.executeText(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 1"));
        const QString before = rowOnServer(QStringLiteral("1床"));
        runner.play = [&](BedEditor &editor) {
            editor.setValue(QStringLiteral("jgys"), QStringLiteral("王医生"));
            other->begin();
            other->query(QStringLiteral("SELECT id FROM cwbh WHERE id = 1 FOR UPDATE"));
            QVERIFY(editor.Button9Click());
            // The lock is released before the lambda ends, so the steps that follow the save are
            // not held up by it.
            other->rollback();
        };
        doubleClick(QStringLiteral("1床"));
        QCOMPARE(rowOnServer(QStringLiteral("1床")), before);
        QCOMPARE(prompter.calls, QList<Call>{smallError(BedEditor::bedChangedMessage())});
        // A lock timeout normally undoes the waiting statement and not its transaction, so the
        // editor has to end the transaction itself.
        QVERIFY(!data->jb.inTransaction());
    }

    // The window.

    void windowShowsGroupsBoxesAndPickLists_data() {
        QTest::addColumn<QString>("bed");
        QTest::addColumn<bool>("occupied");
        QTest::newRow("free bed") << QStringLiteral("12床") << false;
        QTest::newRow("occupied bed") << QStringLiteral("3床") << true;
    }
    // The window tests do without BedEditing and the runner. The editor works on the current
    // record of Ctemp, so the bed has to be located before editor and form are built.
    void windowShowsGroupsBoxesAndPickLists() {
        QFETCH(QString, bed);
        QFETCH(bool, occupied);
        QVERIFY(data->Ctemp.locate(QStringLiteral("mc"), bed));
        BedEditor editor(*data, prompter, ward, *board);
        TtxForm form(editor, prompter, bed + QStringLiteral("信息修改  "), occupied);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.windowTitle(), bed + QStringLiteral("信息修改  "));
        QCOMPARE(form.bedGroup()->title(), QStringLiteral("床位性质"));
        QCOMPARE(form.occupantGroup()->title(), QStringLiteral("在床患者信息"));
        QCOMPARE(form.bookedGroup()->title(), QStringLiteral("预约占床患者信息"));
        QCOMPARE(form.occupantGroup()->isEnabled(), occupied);
        QVERIFY(form.bookedGroup()->isEnabled());
        QVERIFY(form.occupantGroup()->isAncestorOf(form.box(QStringLiteral("jgys"))));
        QVERIFY(form.bookedGroup()->isAncestorOf(form.box(QStringLiteral("yyry"))));
        QVERIFY(form.bedGroup()->isAncestorOf(form.box(QStringLiteral("myidid"))));

        // Yellow marks the fields that "保存" insists on, apart from the two dates, rysj and yysj,
        // which are checked but stay plain.
        const QStringList yellowBoxes =
            texts({"byxm", "byxb", "ksnb", "byln", "szys", "jgys", "yybyxm", "yybyxb", "yybynb", "yybyln"});
        for (const char *field :
             {"bcnb", "myidid", "byxm", "byxb", "ksnb", "byln", "rysj", "ryzd", "jhcysj", "szys", "jgys",
              "sfzy", "yybyxm", "yybyxb", "yybynb", "yybyln", "yysj", "yybyzd", "yyry"}) {
            QWidget *box = form.box(QString::fromLatin1(field));
            QVERIFY2(box, field);
            // Compares two truth values, so a missing colour fails as well as a colour on a box
            // that should have none.
            QCOMPARE(box->styleSheet().contains(QStringLiteral("#FFFF00")),
                     yellowBoxes.contains(QLatin1String(field)));
        }
        QVERIFY(qobject_cast<QLineEdit *>(form.box(QStringLiteral("byxm")))->isReadOnly());
        QVERIFY(qobject_cast<QLineEdit *>(form.box(QStringLiteral("rysj")))->isReadOnly());
        // A box inside a disabled group counts as disabled too, so for the free bed this says
        // nothing new. The row with the occupied bed is the one that tests the box itself.
        QVERIFY(!form.box(QStringLiteral("byxb"))->isEnabled());

        const auto listed = [&](const QString &field) {
            // Inside the lambda this name hides the helper function texts; the comparisons below
            // it use the function again.
            QStringList texts;
            auto *choice = qobject_cast<QComboBox *>(form.box(field));
            for (int i = 0; i < choice->count(); ++i)
                texts << choice->itemText(i);
            return texts;
        };
        // The empty last entry lets the user take the value back. The kind of bed and the planned
        // discharge have one, the patient's category and sex do not.
        QCOMPARE(listed(QStringLiteral("bcnb")), texts({"地方男床", "地方女床", "部队男床", "部队女床", ""}));
        QCOMPARE(listed(QStringLiteral("myidid")).size(), 10);
        QCOMPARE(listed(QStringLiteral("myidid")).first(), QStringLiteral("单人间"));
        QCOMPARE(listed(QStringLiteral("myidid")).last(), QStringLiteral("十人间"));
        QCOMPARE(listed(QStringLiteral("jhcysj")), texts({"今日出院", "明日出院", ""}));
        QCOMPARE(listed(QStringLiteral("ksnb")), texts({"地方", "部队"}));
        QCOMPARE(listed(QStringLiteral("yybyxb")), texts({"男", "女"}));
        // These lists come from the ward texts set in init, cut at the carriage returns. The
        // return that ends each text adds no empty entry: three diagnoses give three lines, two
        // names give two.
        for (const char *field : {"ryzd", "yybyzd"})
            QCOMPARE(listed(QString::fromLatin1(field)), texts({"冠心病", "高血压", "心律失常"}));
        for (const char *field : {"szys", "jgys", "yyry"})
            QCOMPARE(listed(QString::fromLatin1(field)), texts({"孔琴", "王医生"}));

        // The boxes show the record, the booked date preset to tomorrow where it was missing.
        QCOMPARE(qobject_cast<QComboBox *>(form.box(QStringLiteral("myidid")))->currentText(),
                 data->Ctemp.text(QStringLiteral("myidid")));
        QCOMPARE(qobject_cast<DateField *>(form.box(QStringLiteral("yysj")))->date(),
                 occupied ? QDate(2027, 1, 2) : QDate(2027, 1, 3));

        const auto button = [&](const char *name) {
            return form.findChild<QPushButton *>(QString::fromLatin1(name));
        };
        QCOMPARE(button("BitBtn2")->text(), QStringLiteral("出 院"));
        QCOMPARE(button("BitBtn2")->toolTip(), QStringLiteral("办理当前患者出院"));
        QCOMPARE(button("Button9")->toolTip(), QStringLiteral("保存当前设置"));
        QCOMPARE(button("Button10")->toolTip(), QStringLiteral("退出修改"));
        QCOMPARE(button("BitBtn9")->text(), QStringLiteral("取消入院"));
        QCOMPARE(button("Button1")->text(), QStringLiteral("清空占床"));
        // Discharge and cancel wait for their workflows.
        QVERIFY(!button("BitBtn2")->isEnabled());
        QVERIFY(!button("BitBtn9")->isEnabled());
        QVERIFY(button("Button9")->isEnabled());
    }

    // 历史: the bed's own actions in its department, newest first, the last twenty; nothing to edit.
    void windowHistoryListsTheBedsLastActions() {
        // Six rows, of which three belong to 1床 of this department. A move counts for the beds at
        // both its ends, so "1床→2床" is listed. Left out are the row of 2床, the row of 11床, whose
        // name merely contains 1床, and the discharge from a 1床 in department GK. The patient does
        // not matter: the history is that of the bed.
        QString rows = QStringLiteral(
            "INSERT INTO jb.czjl (sj, yhdm, yhxm, gzz, ksmpy, dz, cw, byxm, byid, bg) VALUES "
            "('2026-12-01 08:00:00', 'KQ', '孔琴', '10.0.0.5', 'XNK', 'admission-new', '1床', '张三', '', "
            "'byxm\t\t张三'),"
            "('2026-12-02 09:30:00', 'ZHY', '张海燕', '10.0.0.6', 'XNK', 'move', '1床→2床', '李四', '', "
            "'mc\t1床\t2床'),"
            "('2026-12-03 10:00:00', 'KQ', '孔琴', '10.0.0.5', 'XNK', 'editor-saved', '2床', '王五', '', "
            "'byln\t40\t41'),"
            "('2026-12-03 11:00:00', 'KQ', '孔琴', '10.0.0.5', 'XNK', 'editor-saved', '11床', '赵六', '', "
            "'byln\t50\t51'),"
            "('2026-12-04 12:00:00', 'WANG', '王建军', '10.0.0.9', 'GK', 'discharge', '1床', '钱七', '', "
            "'byxm\t钱七\t'),"
            "('2026-12-05 07:15:00', 'KQ', '孔琴', '10.0.0.5', 'XNK', 'editor-saved', '1床', '张三', '', "
            "'jhcysj\t\t1\nszys\t孔琴\t王医生');");
        db.run(rows);
        QVERIFY(data->Ctemp.locate(QStringLiteral("mc"), QStringLiteral("1床")));
        BedEditor editor(*data, prompter, ward, *board);
        TtxForm form(editor, prompter, QStringLiteral("1床信息修改  "), true);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTableWidget *history = form.historyList();
        QVERIFY(history->isVisible());
        QCOMPARE(qobject_cast<QGroupBox *>(history->parentWidget())->title(), QStringLiteral("历史"));
        // One line of text per row, cells joined with a bar, so that order and content are
        // compared together. It is called again after the attempts to edit.
        const auto shown = [history] {
            QStringList lines;
            for (int row = 0; row < history->rowCount(); ++row) {
                QStringList cells;
                for (int column = 0; column < history->columnCount(); ++column)
                    cells << history->item(row, column)->text();
                lines << cells.join(QLatin1Char('|'));
            }
            return lines;
        };
        QCOMPARE(history->horizontalHeaderItem(0)->text(), QStringLiteral("时间"));
        QCOMPARE(history->horizontalHeaderItem(3)->text(), QStringLiteral("改动"));
        // The rows were inserted oldest first and are expected the other way round. Seconds are
        // dropped, and codes become words: "jhcysj\t\t1" is shown as the planned discharge going
        // from empty to 今日出院.
        QCOMPARE(
            shown(),
            QStringList({
                QStringLiteral(
                    "2026-12-05 07:15|孔琴(KQ)|床位编辑保存|计划出院 （空）→今日出院；收治医生 孔琴→王医生"),
                QStringLiteral("2026-12-02 09:30|张海燕(ZHY)|换床|床号 1床→2床"),
                QStringLiteral("2026-12-01 08:00|孔琴(KQ)|新患者入院|姓名 （空）→张三"),
            }));
        QCOMPARE(prompter.calls, QList<Call>());

        // Nothing in it can be edited: no item takes an editor, a double-click and typing change nothing.
        QCOMPARE(history->editTriggers(), QAbstractItemView::NoEditTriggers);
        for (int row = 0; row < history->rowCount(); ++row)
            for (int column = 0; column < history->columnCount(); ++column)
                QVERIFY(!(history->item(row, column)->flags() & Qt::ItemIsEditable));
        const QRect cell = history->visualItemRect(history->item(0, 3));
        QTest::mouseDClick(history->viewport(), Qt::LeftButton, {}, cell.center());
        // editItem does not ask the edit triggers, so here the missing editable flag of the item
        // has to refuse. An editor that did open would take the focus, and the keys on the next
        // line would go into it.
        history->editItem(history->item(0, 1));
        QTest::keyClicks(history->focusWidget() ? history->focusWidget() : history, QStringLiteral("xyz"));
        QTest::keyClick(history, Qt::Key_Return);
        QCOMPARE(
            shown().first(),
            QStringLiteral(
                "2026-12-05 07:15|孔琴(KQ)|床位编辑保存|计划出院 （空）→今日出院；收治医生 孔琴→王医生"));
        // All six rows are still there, and looking at the history has not added one.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM jb.czjl")).toInt(), 6);
    }

    // Twenty-five actions, one a day from 1 to 25 December. Twenty fit, so the list runs from the
    // 25th down to the 6th, and the rows of the first five days fall off.
    void windowHistoryShowsTheLastTwenty() {
        QStringList values;
        for (int day = 1; day <= 25; ++day)
            values
                << QStringLiteral(
                       "('2026-12-%1 08:00:00', 'KQ', '孔琴', 'XNK', 'editor-saved', '1床', 'byln\t%2\t%3')")
                       .arg(day, 2, 10, QLatin1Char('0'))
                       .arg(day)
                       .arg(day + 1);
        db.run(QStringLiteral("INSERT INTO jb.czjl (sj, yhdm, yhxm, ksmpy, dz, cw, bg) VALUES ") +
               values.join(QLatin1Char(',')));
        QVERIFY(data->Ctemp.locate(QStringLiteral("mc"), QStringLiteral("1床")));
        BedEditor editor(*data, prompter, ward, *board);
        TtxForm form(editor, prompter, QStringLiteral("1床信息修改  "), true);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTableWidget *history = form.historyList();
        QCOMPARE(history->rowCount(), BedEditor::historyRows);
        QCOMPARE(history->item(0, 0)->text(), QStringLiteral("2026-12-25 08:00"));
        QCOMPARE(history->item(BedEditor::historyRows - 1, 0)->text(), QStringLiteral("2026-12-06 08:00"));
    }

    // A server without the trail: the list stays empty and nothing is said (the start-up said it).
    void windowHistoryWithoutTheTrail() {
        db.run(QStringLiteral("DROP TABLE jb.czjl"));
        // The data module was connected while the table still existed, so it has to look again
        // after the drop.
        data->trail.detect(data->jb);
        QVERIFY(!data->trail.available());
        QVERIFY(data->Ctemp.locate(QStringLiteral("mc"), QStringLiteral("1床")));
        BedEditor editor(*data, prompter, ward, *board);
        TtxForm form(editor, prompter, QStringLiteral("1床信息修改  "), true);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.historyList()->rowCount(), 0);
        QCOMPARE(prompter.calls, QList<Call>());
    }

    // Having a hook is enough to enable its button. The hooks are never called here, so their
    // answers play no part, and the window need not be shown.
    void windowButtonsFollowHooks() {
        QVERIFY(data->Ctemp.locate(QStringLiteral("mc"), QStringLiteral("1床")));
        BedEditor editor(
            *data, prompter, ward, *board, [](BedEditor &) { return true; },
            [](BedEditor &) { return false; });
        TtxForm form(editor, prompter, QStringLiteral("1床信息修改  "), true);
        QVERIFY(form.findChild<QPushButton *>(QStringLiteral("BitBtn2"))->isEnabled());
        QVERIFY(form.findChild<QPushButton *>(QStringLiteral("BitBtn9"))->isEnabled());
    }

    // Goes through the real boxes with keys and mouse: typed text has to pass from the box into
    // the record and from there to the server.
    void windowTypingAndSavingStoresTheBed() {
        QVERIFY(data->Ctemp.locate(QStringLiteral("mc"), QStringLiteral("3床")));
        BedEditor editor(*data, prompter, ward, *board);
        TtxForm form(editor, prompter, QStringLiteral("3床信息修改  "), true);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto *doctor = qobject_cast<QComboBox *>(form.box(QStringLiteral("jgys")));
        // Selecting first makes the typed name replace the old one. QTest::keyClicks works with
        // Latin-1 characters, so the Chinese name goes through the typeText helper.
        doctor->lineEdit()->selectAll();
        typeText(doctor->lineEdit(), QStringLiteral("王医生"));
        auto *age = qobject_cast<QLineEdit *>(form.box(QStringLiteral("byln")));
        age->selectAll();
        QTest::keyClicks(age, QStringLiteral("130")); // at most 120: the last digit is refused
        QCOMPARE(age->text(), QStringLiteral("13"));

        // "清空占床" empties the booked boxes and leaves the window open.
        QTest::mouseClick(form.findChild<QPushButton *>(QStringLiteral("Button1")), Qt::LeftButton);
        QVERIFY(form.isVisible());
        QVERIFY(qobject_cast<QLineEdit *>(form.box(QStringLiteral("yybyxm")))->text().isEmpty());
        QVERIFY(isNullValue(onServer(QStringLiteral("yybyxm"), QStringLiteral("3床"))));

        QTest::mouseClick(form.findChild<QPushButton *>(QStringLiteral("Button9")), Qt::LeftButton);
        QVERIFY(!form.isVisible());
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(onServer(QStringLiteral("jgys"), QStringLiteral("3床")).toString(),
                 QStringLiteral("王医生"));
        QCOMPARE(onServer(QStringLiteral("byln"), QStringLiteral("3床")).toInt(), 13);
        QCOMPARE(prompter.calls, QList<Call>());
    }

    // A refused save leaves the window as it was, with the user's change still in it, and "退出修改"
    // still closes it although the record is incomplete.
    void windowRefusalKeepsItOpen() {
        QVERIFY(data->Ctemp.locate(QStringLiteral("mc"), QStringLiteral("1床")));
        BedEditor editor(*data, prompter, ward, *board);
        TtxForm form(editor, prompter, QStringLiteral("1床信息修改  "), true);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto *doctor = qobject_cast<QComboBox *>(form.box(QStringLiteral("jgys")));
        doctor->lineEdit()->selectAll();
        QTest::keyClick(doctor->lineEdit(), Qt::Key_Delete);
        QTest::mouseClick(form.findChild<QPushButton *>(QStringLiteral("Button9")), Qt::LeftButton);
        QVERIFY(form.isVisible());
        QCOMPARE(prompter.calls,
                 QList<Call>{smallError(QStringLiteral("患者经管医生记录不全\r\r不能保存!"))});
        // Emptying the box makes the field NULL in the workstation's copy, not an empty text, and
        // the refusal does not put the old doctor back.
        QVERIFY(data->Ctemp.isNull(QStringLiteral("jgys")));
        QTest::mouseClick(form.findChild<QPushButton *>(QStringLiteral("Button10")), Qt::LeftButton);
        QVERIFY(!form.isVisible());
    }
};

// Creates the QApplication that the widgets need. The moc file is included below because the class
// with Q_OBJECT is defined in this source and not in a header.
QTEST_MAIN(TestBedEditor)
#include "tst_bed_editor.moc"

// The booking tab and grid as a nurse uses them: bound fields, the phone keys, the choice boxes, the
// buttons, and the grid and tab following one current booking. Real widgets, real server.
#include "booking/booking_grid_model.h"
#include "booking/booking_list.h"
#include "booking/gui/booking_grid.h"
#include "booking/gui/booking_tab.h"
#include "common/ward_context.h"
#include "db/data.h"
#include "db/dataset.h"
#include "support/scripted_prompter.h"
#include "support/test_database.h"
#include "support/trail_rows.h"
#include "support/typing.h"
#include "support/ward_fixtures.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

// Drives the booking tab and grid with clicks and key presses and checks three places: the
// widgets, the dataset in memory and the rows of jb.rydj on the server. Before each test init
// builds a fresh ward, connection, booking list and window; cleanup takes them down in reverse.
// Grid and tab share the dataset data->tovan, so choosing a row in one moves the other, and
// leaving an edited row stores it. Tests rely on the normal filter giving four rows, 李四, 王五 and 张三
// being the first three. Messages go to the scripted prompter, which records them and returns
// answers queued beforehand.
class TestBookingTab : public QObject {
    Q_OBJECT

    TestDatabase &db = TestDatabase::instance();
    // Lives as long as the test object, since every init connects from this same folder.
    QTemporaryDir folder;
    // One prompter serves all tests, so init clears it; otherwise checks on the number of calls
    // would count those of earlier tests.
    ScriptedPrompter prompter;
    std::unique_ptr<Tdata1> data;
    // The tests change this object after the list and tab are built, and the next filter click
    // works with the new department. It therefore has to outlive both of them.
    WardContext ward;
    std::unique_ptr<BookingList> list;
    // Declared after the list and the data it shows, so even plain member destruction takes the
    // widgets down first.
    std::unique_ptr<QWidget> window;
    // Tab and grid are children of the window, which deletes them. Both pointers dangle between
    // cleanup and the next init.
    BookingTab *tab = nullptr;
    BookingGrid *grid = nullptr;

    // Finds a control of the tab by object name and type. A missing one ends the whole run through
    // qFatal, so callers use the result without a null check. The grid is not a child of the tab
    // and is reached through its own pointer.
    template <typename T> T *control(const QString &name) {
        T *found = tab->findChild<T *>(name);
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }
    // Reads one column straight from the server, past the dataset. The column name is pasted into
    // the SQL because a placeholder can stand only for a value, while the name is bound. Tests ask
    // for the id and take an invalid result to mean that no such booking exists.
    QVariant stored(const QString &field, const QString &name) {
        return db.scalar(QStringLiteral("SELECT %1 FROM jb.rydj WHERE byxm = ?").arg(field), {name});
    }

private slots:
    void initTestCase() { db.writeProgramFolder(folder.path()); }

    // The order matters: the ward rows must exist before the list loads them, and the list before
    // the tab that is built on it. If the check at the end fails, Qt Test skips the test function
    // itself.
    void init() {
        db.freshWard(bookingWardSql());
        data = connectedDataModule(folder.path());
        // The ward survives from test to test, and some tests set the department to NONE, so it is
        // emptied before being filled again.
        ward = {};
        ward.userName = QStringLiteral("孔琴");
        ward.deptCode = QStringLiteral("XNK");
        // Each diagnosis ends with a carriage return, the last one too. Two entries must give two
        // choices, not a third empty one.
        ward.diagnoses = QStringLiteral("冠心病\r高血压\r");
        prompter.clear();
        list = std::make_unique<BookingList>(*data, prompter, ward);
        window = std::make_unique<QWidget>();
        auto *layout = new QHBoxLayout(window.get());
        // The grid works on the dataset directly, while the tab goes through the booking list.
        // They meet only in data->tovan.
        grid = new BookingGrid(data->tovan, prompter, window.get(), &data->trail); // as the main window does
        tab = new BookingTab(*list, prompter, ward, window.get());
        layout->addWidget(grid);
        layout->addWidget(tab);
        // Applied once grid and tab exist, so they have to pick up the loaded rows through the
        // dataset, as they do later when a filter button is clicked.
        list->applyFilter(BookingFilter::Normal);
        window->resize(1000, 560);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    // Widgets go first because they refer to the list and the dataset; the list goes before the
    // data module it was built on.
    void cleanup() {
        window.reset();
        list.reset();
        data.reset();
    }

    void fieldsShowTheCurrentBooking() {
        QCOMPARE(control<QLineEdit>(QStringLiteral("byxmEdit"))->text(), QStringLiteral("李四"));
        QCOMPARE(control<QComboBox>(QStringLiteral("yydjBox"))->currentText(), QStringLiteral("特急"));
        QCOMPARE(control<QComboBox>(QStringLiteral("sfhmdBox"))->currentText(), QStringLiteral("普通人员"));
        QCOMPARE(control<QComboBox>(QStringLiteral("yybynbBox"))->currentText(), QStringLiteral("部队"));
        QCOMPARE(control<QLineEdit>(QStringLiteral("bylEdit"))->text(), QStringLiteral("55"));
        // Choosing another row in the grid shows that booking.
        grid->table()->selectRow(2);
        // Selecting in the grid must move the dataset itself; the tab's fields follow from there.
        QCOMPARE(data->tovan.currentIndex(), 2);
        QCOMPARE(control<QLineEdit>(QStringLiteral("byxmEdit"))->text(), QStringLiteral("张三"));
        QCOMPARE(control<QComboBox>(QStringLiteral("yydjBox"))->currentText(), QStringLiteral("普通"));
        // And a move of the dataset moves the grid.
        data->tovan.moveTo(1);
        QCOMPARE(grid->table()->currentIndex().row(), 1);
    }

    // No save is called here: choosing another row alone must write the edit. Looking the remark
    // up under the new name proves that both fields reached the same row.
    void typedTextIsStoredWhenTheRowIsLeft() {
        auto *name = control<QLineEdit>(QStringLiteral("byxmEdit"));
        // With the old name selected the typing replaces it; without this the text would be added
        // to 李四.
        name->selectAll();
        typeText(name, QStringLiteral("李四光"));
        auto *remark = control<QPlainTextEdit>(QStringLiteral("smEdit"));
        typeText(remark, QStringLiteral("第一行"));
        // Return has to reach the remark as a line break rather than leave the field or trigger a
        // button.
        QTest::keyClick(remark, Qt::Key_Return);
        typeText(remark, QStringLiteral("第二行"));
        data->trail.setWorkstation(trailWorkstation());
        // Taken before the row is left, so the trail row written by that step cannot be older than
        // this time.
        const QDateTime from = serverNow();
        grid->table()->selectRow(3);
        QCOMPARE(stored(QStringLiteral("sm"), QStringLiteral("李四光")).toString(),
                 QStringLiteral("第一行\r\n第二行"));
        // Stored with its trail row.
        checkOnlyTrailRow({TrailAction::BookingSaved,
                           QString(),
                           QStringLiteral("李四光"),
                           QString(),
                           {{QStringLiteral("byxm"), QStringLiteral("李四"), QStringLiteral("李四光")},
                            {QStringLiteral("sm"), QString(), QStringLiteral("第一行\r\n第二行")}}},
                          from);
    }

    // Older workstations write remarks with CR LF and expect them so; remarks this program once wrote
    // have LF. Both show as lines, and a remark typed or edited here is stored with CR LF.
    void remarkLinesAreStoredWithCrLf_data() {
        // Hex carries the exact bytes into UNHEX and back out of the check, so no text conversion
        // on the way can hide a changed line end.
        QTest::addColumn<QString>("storedHex");
        QTest::newRow("CR LF") << QStringLiteral("610D0A62"); // "a\r\nb"
        QTest::newRow("LF") << QStringLiteral("610A62");      // "a\nb"
    }
    // Runs in two halves: showing and saving an untouched remark must change nothing, then one
    // typed line must bring all line ends to CR LF.
    void remarkLinesAreStoredWithCrLf() {
        QFETCH(QString, storedHex);
        db.run(QStringLiteral("UPDATE jb.rydj SET sm = UNHEX('%1') WHERE byxm = '李四'").arg(storedHex));
        // init has already loaded the rows, so the changed remark is seen only after a new read.
        data->tovan.refresh();
        auto *remark = control<QPlainTextEdit>(QStringLiteral("smEdit"));
        // Two blocks for either form: the CR LF row must not show an extra empty line between a
        // and b.
        QCOMPARE(remark->blockCount(), 2);
        QCOMPARE(remark->document()->findBlockByNumber(0).text(), QStringLiteral("a"));
        QCOMPARE(remark->document()->findBlockByNumber(1).text(), QStringLiteral("b"));
        // Showing it is no edit: the stored bytes stay as they are.
        QCOMPARE(data->tovan.state(), Dataset::State::Browse);
        // Saving with nothing edited succeeds and writes nothing new: the LF row must still read
        // 610A62 afterwards.
        QVERIFY(list->save());
        QCOMPARE(db.hexOf(QStringLiteral("SELECT sm FROM jb.rydj WHERE byxm = '李四'")), storedHex);

        // Typing a third line stores every line end as CR LF.
        remark->moveCursor(QTextCursor::End);
        QTest::keyClick(remark, Qt::Key_Return);
        typeText(remark, QStringLiteral("第三行"));
        QVERIFY(list->save());
        // Read as 61, 0D0A, 62, 0D0A, then three two-byte characters. For the LF row this means
        // that the old line end between a and b was rewritten too, not just the new one.
        QCOMPARE(db.hexOf(QStringLiteral("SELECT sm FROM jb.rydj WHERE byxm = '李四'")),
                 QStringLiteral("610D0A620D0AB5DAC8FDD0D0")); // 第三行 in GBK
        // The editor itself keeps plain LF between lines; CR LF exists only in what is stored.
        QCOMPARE(remark->toPlainText(), QStringLiteral("a\nb\n第三行"));
    }

    void phoneKeysOnly_data() {
        QTest::addColumn<QString>("field");
        QTest::newRow("手机") << QStringLiteral("bydh1Edit");
        QTest::newRow("家庭电话") << QStringLiteral("bydh2Edit");
        QTest::newRow("年龄") << QStringLiteral("bylEdit");
        QTest::newRow("电话") << QStringLiteral("yyrydhEdit");
    }
    // Of the typed 1a3-b.5张 only 1, 3 and 5 arrive. Backspace must still work, so the key filter
    // may not simply swallow whatever is no digit.
    void phoneKeysOnly() {
        QFETCH(QString, field);
        auto *edit = control<QLineEdit>(field);
        // The fixture's values would otherwise stand before the typed digits; the age field, for
        // one, starts with 55.
        edit->clear();
        typeText(edit, QStringLiteral("1a3-b.5张"));
        QCOMPARE(edit->text(), QStringLiteral("135"));
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(edit->text(), QStringLiteral("13"));
    }

    // The phone filter looks at typed keys, so Ctrl+V passes it and the pasted x is both shown and
    // stored. The age field behaves differently, as the next test shows.
    void pastedTextIsNotFiltered() {
        auto *phone = control<QLineEdit>(QStringLiteral("bydh1Edit"));
        phone->clear();
        QApplication::clipboard()->setText(QStringLiteral("139x"));
        QTest::keyClick(phone, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(phone->text(), QStringLiteral("139x"));
        QVERIFY(list->save());
        QCOMPARE(stored(QStringLiteral("bydh1"), QStringLiteral("李四")).toString(), QStringLiteral("139x"));
    }

    // The age is a number: pasted text keeps its digits (at most three), and never raises an error.
    void ageBoxHoldsDigitsOnly_data() {
        QTest::addColumn<bool>("overTheAge"); // the shown age 55 is selected, else the cursor stands after it
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("shown");
        QTest::newRow("digits with a unit") << true << QStringLiteral("35岁") << QStringLiteral("35");
        QTest::newRow("letters between digits") << true << QStringLiteral("4x2") << QStringLiteral("42");
        // With the cursor after 55 the paste contributes no digit, so the old age stays.
        QTest::newRow("letters only") << false << QStringLiteral("abc") << QStringLiteral("55");
        // Four digits are refused as a whole: the field keeps 55 rather than taking the first
        // three, 123.
        QTest::newRow("more digits than an age has")
            << true << QStringLiteral("1234") << QStringLiteral("55");
    }
    // Follows one paste through the field, the dataset and the server, and checks that the
    // prompter stayed silent throughout.
    void ageBoxHoldsDigitsOnly() {
        QFETCH(bool, overTheAge);
        QFETCH(QString, pasted);
        QFETCH(QString, shown);
        auto *age = control<QLineEdit>(QStringLiteral("bylEdit"));
        QCOMPARE(age->text(), QStringLiteral("55"));
        age->setFocus();
        if (overTheAge)
            age->selectAll();
        else
            age->end(false);
        QApplication::clipboard()->setText(pasted);
        QTest::keyClick(age, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(age->text(), shown);
        QVERIFY(prompter.calls.isEmpty());
        // The dataset already holds the new age before any save, so the field passes its text on
        // as it changes.
        QCOMPARE(data->tovan.value(QStringLiteral("byl")).toLongLong(), shown.toLongLong());
        QVERIFY(list->save());
        QCOMPARE(stored(QStringLiteral("byl"), QStringLiteral("李四")).toLongLong(), shown.toLongLong());
        // Typed letters are dropped as before; a fourth digit is refused.
        age->end(false);
        // From 35 the keys give 359: a and b are dropped, 9 fills the third place and 7 no longer
        // fits. From 55 they give 559.
        typeText(age, QStringLiteral("a9b7"));
        QCOMPARE(age->text(), shown + QStringLiteral("9"));
        QVERIFY(prompter.calls.isEmpty());
    }

    // Boxes show words but store codes: 普通 becomes 3, and 特殊人员 becomes a true flag. The relation
    // box stores its text as it is.
    void choiceBoxesStoreTheirValues() {
        auto *grade = control<QComboBox>(QStringLiteral("yydjBox"));
        // The index is set by code, not by a user's click, so the field must react to the change
        // of index itself.
        grade->setCurrentIndex(grade->findText(QStringLiteral("普通")));
        auto *kind = control<QComboBox>(QStringLiteral("sfhmdBox"));
        kind->setCurrentIndex(kind->findText(QStringLiteral("特殊人员")));
        auto *relation = control<QComboBox>(QStringLiteral("yyrgxBox"));
        relation->setEditText(QStringLiteral("邻居")); // free text is allowed
        QVERIFY(list->save());
        QCOMPARE(stored(QStringLiteral("yydj"), QStringLiteral("李四")).toString(), QStringLiteral("3"));
        QCOMPARE(stored(QStringLiteral("sfhmd"), QStringLiteral("李四")).toBool(), true);
        QCOMPARE(stored(QStringLiteral("yyrgx"), QStringLiteral("李四")).toString(), QStringLiteral("邻居"));
        // A grade typed that is none of the three leaves the grade empty, and saving says so.
        grade->setEditText(QStringLiteral("很急"));
        // Besides showing the message, save must return false, which is how a caller learns that
        // the booking was not stored.
        QVERIFY(!list->save());
        QCOMPARE(prompter.calls.last().text, QStringLiteral("患者病情等级记录不全\r\r不能保存!"));
    }

    // The expected texts are the two entries init put into ward.diagnoses, in the same order, and
    // the second diagnosis box offers as many.
    void diagnosisChoicesFollowTheDepartment() {
        tab->TabSheet1Show();
        auto *first = control<QComboBox>(QStringLiteral("byzd1Box"));
        QCOMPARE(first->count(), 2);
        QCOMPARE(first->itemText(0), QStringLiteral("冠心病"));
        QCOMPARE(first->itemText(1), QStringLiteral("高血压"));
        QCOMPARE(control<QComboBox>(QStringLiteral("byzd2Box"))->count(), 2);
        QCOMPARE(control<QComboBox>(QStringLiteral("yyrgxBox"))->count(), 8);
    }

    // Adds under the special filter, so the new booking must take over that kind: it shows 特殊人员
    // and is stored with a true flag though the test never touches the box.
    void addButtonPutsTheNewBookingIntoTheNameField() {
        control<QRadioButton>(QStringLiteral("RadioButton3"))->click();
        QCOMPARE(data->tovan.recordCount(), 2);
        control<QPushButton>(QStringLiteral("BitBtn8"))->click();
        auto *name = control<QLineEdit>(QStringLiteral("byxmEdit"));
        QCOMPARE(name->text(), QStringLiteral("新登记人"));
        // Focus may arrive only once events are processed, so the check is repeated for a while
        // instead of made once.
        QTRY_VERIFY(name->hasFocus());
        // The placeholder name must be selected, so that typing 吴十 replaces it instead of being
        // added to it.
        QCOMPARE(name->selectedText(), QStringLiteral("新登记人"));
        QCOMPARE(control<QComboBox>(QStringLiteral("sfhmdBox"))->currentText(), QStringLiteral("特殊人员"));
        // The third footer text is the number of rows shown: two special bookings plus the new
        // one.
        QCOMPARE(grid->footer()->texts()[2], QStringLiteral("3"));
        typeText(name, QStringLiteral("吴十"));
        // A new booking has no sex yet: saving refuses until it is chosen.
        control<QPushButton>(QStringLiteral("BitBtn10"))->click();
        QCOMPARE(prompter.calls.size(), 1);
        QCOMPARE(prompter.calls[0].text, QStringLiteral("患者性别记录不全\r\r不能保存!"));
        auto *sex = control<QComboBox>(QStringLiteral("byxbBox"));
        sex->setCurrentIndex(sex->findText(QStringLiteral("女")));
        control<QPushButton>(QStringLiteral("BitBtn10"))->click();
        // Still one call: the second save, with the sex chosen, raised no further message.
        QCOMPARE(prompter.calls.size(), 1);
        QCOMPARE(stored(QStringLiteral("sfhmd"), QStringLiteral("吴十")).toBool(), true);
    }

    void deleteButtonAsksAndDeletes() {
        grid->table()->selectRow(1); // 王五
        // Queued before the click because the question is asked while the click is being handled.
        prompter.answer(true);
        control<QPushButton>(QStringLiteral("BitBtn9"))->click();
        QCOMPARE(prompter.calls.size(), 1);
        QCOMPARE(prompter.calls[0].text, QStringLiteral("删除王五的预约登记记录吗？"));
        // No row comes back for the name, so the booking is gone from the server and not merely
        // from the grid.
        QVERIFY(!stored(QStringLiteral("id"), QStringLiteral("王五")).isValid());
        // The following booking moves up into the place of the deleted one and becomes current.
        QCOMPARE(control<QLineEdit>(QStringLiteral("byxmEdit"))->text(), QStringLiteral("张三"));
        QCOMPARE(grid->footer()->texts()[2], QStringLiteral("3"));
    }

    // The refusal reads the kind the booking shows, stored or not.
    void deleteJudgesTheKindAsShown_data() {
        QTest::addColumn<QString>("filterButton");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kindShown");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("special person switched to normal")
            << QStringLiteral("RadioButton3") << QStringLiteral("钱七") << QStringLiteral("普通人员")
            << QStringLiteral("删除钱七的预约登记记录吗？") << true;
        QTest::newRow("normal person switched to special")
            << QStringLiteral("RadioButton2") << QStringLiteral("李四") << QStringLiteral("特殊人员")
            << QStringLiteral("特殊人员，\r\r不能删除！") << false;
    }
    // The kind is switched in the box but not saved before the delete button is clicked, so stored
    // and shown kind differ at that moment. The shown one has to decide in both directions.
    void deleteJudgesTheKindAsShown() {
        QFETCH(QString, filterButton);
        QFETCH(QString, name);
        QFETCH(QString, kindShown);
        QFETCH(QString, message);
        QFETCH(bool, deleted);
        control<QRadioButton>(filterButton)->click();
        // Confirms that the filter has made the expected booking current; otherwise the delete
        // would be tested on another person.
        QCOMPARE(control<QLineEdit>(QStringLiteral("byxmEdit"))->text(), name);
        auto *kind = control<QComboBox>(QStringLiteral("sfhmdBox"));
        kind->setCurrentIndex(kind->findText(kindShown));
        // An answer is queued only where a question is expected; the refusal is a plain message
        // and needs none.
        if (deleted)
            prompter.answer(true);
        control<QPushButton>(QStringLiteral("BitBtn9"))->click();
        QCOMPARE(prompter.calls.size(), 1);
        QCOMPARE(prompter.calls[0].text, message);
        QCOMPARE(stored(QStringLiteral("id"), name).isValid(), !deleted);
    }

    // With department NONE the filter finds no rows. Saving must then report and return false, not
    // succeed silently or create a booking.
    void saveOnAnEmptyListSaysTheGradeIsMissing() {
        ward.deptCode = QStringLiteral("NONE");
        control<QRadioButton>(QStringLiteral("RadioButton1"))->click();
        control<QPushButton>(QStringLiteral("BitBtn10"))->click();
        // Comparing the whole list checks text, caption and icon, and also that nothing else was
        // said.
        QCOMPARE(prompter.calls, (QList<ScriptedPrompter::Call>{ScriptedPrompter::told(
                                     QStringLiteral("患者病情等级记录不全\r\r不能保存!"),
                                     QStringLiteral("小错误"), Prompter::Icon::Error)}));
        QVERIFY(!list->save());
        // All seven bookings of the fixture are still there and none was added.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM jb.rydj")).toLongLong(), 7);
    }

    // Another workstation changed or deleted the booking being edited: leaving it or saving it tells
    // so, shows the booking as stored now and lets the nurse go on.
    void conflictOnTheCurrentBookingRereadsIt_data() {
        QTest::addColumn<QString>("otherWorkstation");
        QTest::addColumn<QString>("button"); // empty: another row chosen in the grid
        QTest::addColumn<QString>("nameShown");
        QTest::addColumn<QString>("ageShown");
        QTest::addColumn<int>("rows");
        // Name and age both change, while the nurse types only a name. The new age on screen
        // therefore proves that the whole row was read again.
        const QString change =
            QStringLiteral("UPDATE jb.rydj SET byxm = '李四明', byl = 56 WHERE byxm = '李四'");
        const QString removal = QStringLiteral("DELETE FROM jb.rydj WHERE byxm = '李四'");
        const QString save = QStringLiteral("BitBtn10");
        const QString add = QStringLiteral("BitBtn8");
        QTest::newRow("changed, then another row")
            << change << QString() << QStringLiteral("李四明") << QStringLiteral("56") << 4;
        QTest::newRow("changed, then 保存")
            << change << save << QStringLiteral("李四明") << QStringLiteral("56") << 4;
        // Adding means leaving the current row, so it has to store that row first and must stop
        // when this fails.
        QTest::newRow("changed, then 添加")
            << change << add << QStringLiteral("李四明") << QStringLiteral("56") << 4;
        // With 李四 gone the first of the three remaining rows is 王五, who takes over index 0.
        QTest::newRow("deleted, then another row")
            << removal << QString() << QStringLiteral("王五") << QStringLiteral("61") << 3;
        QTest::newRow("deleted, then 保存")
            << removal << save << QStringLiteral("王五") << QStringLiteral("61") << 3;
    }
    void conflictOnTheCurrentBookingRereadsIt() {
        QFETCH(QString, otherWorkstation);
        QFETCH(QString, button);
        QFETCH(QString, nameShown);
        QFETCH(QString, ageShown);
        QFETCH(int, rows);
        // Done after init has loaded the rows, so the dataset still holds the old values when the
        // nurse starts typing.
        db.runOnOtherWorkstation(otherWorkstation);
        auto *name = control<QLineEdit>(QStringLiteral("byxmEdit"));
        name->selectAll();
        typeText(name, QStringLiteral("李四光"));
        // Makes sure an unsaved edit is pending; without one, leaving the row would have nothing
        // to store and no conflict to find.
        QCOMPARE(data->tovan.state(), Dataset::State::Edit);
        if (button.isEmpty())
            grid->table()->selectRow(2);
        else
            control<QPushButton>(button)->click();

        QCOMPARE(
            prompter.calls,
            (QList<ScriptedPrompter::Call>{ScriptedPrompter::told(
                QStringLiteral(
                    "预约登记已被其他工作站改动，本次修改没有保存。\r\r这条预约已重新读取，请核对后再操作！"),
                QStringLiteral("小错误"), Prompter::Icon::Error)}));
        QCOMPARE(data->tovan.state(), Dataset::State::Browse);
        QCOMPARE(data->tovan.recordCount(), rows);
        // The selection stays on the first row even when row 2 was chosen: the failed store
        // cancels the move, and the grid has to go back as well.
        QCOMPARE(data->tovan.currentIndex(), 0);
        QCOMPARE(grid->table()->currentIndex().row(), 0);
        QCOMPARE(name->text(), nameShown);
        QCOMPARE(control<QLineEdit>(QStringLiteral("bylEdit"))->text(), ageShown);
        QCOMPARE(grid->model()->index(0, BookingGridModel::Name).data().toString(), nameShown);
        QCOMPARE(grid->footer()->texts()[2], QString::number(rows));
        // Counts what the normal filter shows, but on the server. Had the add gone through, the
        // count would be one higher than expected.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM jb.rydj WHERE ksmpy = 'XNK' AND sfhmd = 0"))
                     .toLongLong(),
                 rows); // 添加 stopped too
        // The typed name must not have reached the server, neither over the other workstation's
        // change nor as a new row.
        QVERIFY(!stored(QStringLiteral("id"), QStringLiteral("李四光")).isValid());

        // The nurse goes on: the booking can be edited and left again, and other rows reached.
        name->selectAll();
        typeText(name, QStringLiteral("吴十"));
        // Leaving the row stores the second edit, which works only if the conflict left the
        // dataset with the values now on the server.
        grid->table()->selectRow(1);
        QCOMPARE(data->tovan.currentIndex(), 1);
        QCOMPARE(prompter.calls.size(), 1);
        QVERIFY(stored(QStringLiteral("id"), QStringLiteral("吴十")).isValid());
    }

    // Here the delete itself finds the row gone. The nurse gets the question first and an error
    // second, and the list is brought up to date all the same.
    void deletingABookingDeletedElsewhere() {
        grid->table()->selectRow(1); // 王五
        db.run(QStringLiteral("DELETE FROM jb.rydj WHERE byxm = '王五'"));
        prompter.answer(true);
        control<QPushButton>(QStringLiteral("BitBtn9"))->click();
        QCOMPARE(prompter.calls.size(), 2);
        QCOMPARE(prompter.calls[1].caption, QStringLiteral("小错误"));
        // The missing booking disappears from the list even though this delete did not remove it,
        // and the next one, 张三, becomes current.
        QCOMPARE(data->tovan.recordCount(), 3);
        QCOMPARE(control<QLineEdit>(QStringLiteral("byxmEdit"))->text(), QStringLiteral("张三"));
        QCOMPARE(grid->footer()->texts()[2], QStringLiteral("3"));
    }

    // Typing into a bound field normally starts an edit; with no current booking the key must have
    // no effect, on screen or on the server.
    void emptyListKeepsTheFieldsEmpty() {
        ward.deptCode = QStringLiteral("NONE");
        control<QRadioButton>(QStringLiteral("RadioButton1"))->click();
        auto *name = control<QLineEdit>(QStringLiteral("byxmEdit"));
        QCOMPARE(name->text(), QString());
        typeText(name, QStringLiteral("某"));
        QCOMPARE(name->text(), QString()); // no booking to type into, and none is started
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM jb.rydj")).toLongLong(), 7);
        QCOMPARE(grid->footer()->texts()[2], QStringLiteral("0"));
    }
};

// Creates the QApplication that widgets and the clipboard need. The moc file is included below
// because the class with Q_OBJECT is declared in this source file.
QTEST_MAIN(TestBookingTab)
#include "tst_booking_tab.moc"

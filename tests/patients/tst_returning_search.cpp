// The returning-patient search against the real server and in its real dialog: the three searches,
// exact name matches on GBK text, other departments, empty boxes, picking, giving up, closing, the
// record dialog after a pick in admission mode, the photo preview and the key filters.
#include "common/date_formats.h"
#include "common/ward_context.h"
#include "db/data.h"
#include "patients/gui/jw.h"
#include "patients/record_entry.h"
#include "patients/returning_search.h"
#include "support/scripted_prompter.h"
#include "support/test_database.h"
#include "support/test_doubles.h"
#include "support/typing.h"
#include "support/ward_fixtures.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using Icon = Prompter::Icon;

// Drives ReturningSearch and its dialog TjwForm with a prompter that records messages and a played
// record dialog in place of windows a user would answer. Before each test and each data row, init
// refills the ward and builds the data module, the ward context, the record dialog and the search
// anew. Searches, the browse button and picks leave their outcome in the shared data->grzl, so the
// tests act first and then read its rows or its open state. A search needs FormCreate before it is
// used, and FormClose settles what stays open after a pick or after giving up.
class TestReturningSearch : public QObject {
    Q_OBJECT

    TestDatabase &db = TestDatabase::instance();
    // Lives as long as the test object and is removed with it. The program files are written into
    // it once, and every init hands the same path to a new data module.
    QTemporaryDir folder;
    ScriptedPrompter prompter;
    std::unique_ptr<Tdata1> data;
    WardContext ward;
    // Declared between data and search because members are destroyed in reverse order: at the end
    // the search goes first, then this dialog, then the data module both were built on.
    std::unique_ptr<PlayedRecordDialog> recordDialog;
    std::unique_ptr<ReturningSearch> search;

    // Gives each row of data->grzl as name/department, for example 张三/XNK, sorted so that a
    // comparison does not depend on the order the server returns. Duplicates stay in the list, and
    // a record from another department would show by its suffix.
    QStringList listed() {
        QStringList names;
        for (int row = 0; row < data->grzl.recordCount(); ++row)
            names << data->grzl.valueAt(row, QStringLiteral("byxm")).toString() + QLatin1Char('/') +
                         data->grzl.valueAt(row, QStringLiteral("zwid2")).toString();
        names.sort();
        return names;
    }

private slots:
    void initTestCase() {
        dateformats::install();
        db.writeProgramFolder(folder.path());
    }
    void init() {
        // Has to come before each test: the row that nameWithASelfMadeCharacterIsFound inserts
        // would otherwise spoil the later checks that the department lists 5 records.
        db.freshWard(recordWardSql());
        data = connectedDataModule(folder.path());
        // Clears whatever the previous test left in the context before the dialog and the search
        // are built on it.
        ward = {};
        ward.deptCode = QStringLiteral("XNK");
        prompter.clear();
        recordDialog = std::make_unique<PlayedRecordDialog>(*data, prompter, ward);
        // The mode "jw" picks without opening the record dialog;
        // pickInAdmissionModeOpensTheRecordDialog replaces this search with one in mode "xr",
        // which does open it.
        search =
            std::make_unique<ReturningSearch>(*data, prompter, ward, *recordDialog, QStringLiteral("jw"));
        search->FormCreate();
    }

    // The kind of search travels as an int, and searches casts it back. The rows differ in how
    // strictly they match: initials and names anywhere in the field, an ID number only as a whole.
    void searches_data() {
        QTest::addColumn<int>("by");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        const int initials = int(ReturningSearch::By::Initials), name = int(ReturningSearch::By::Name),
                  id = int(ReturningSearch::By::IdNumber);
        QTest::newRow("initials anywhere")
            << initials << QStringLiteral("ZS")
            << QStringList{QStringLiteral("张三/XNK"), QStringLiteral("张三丰/XNK"),
                           QStringLiteral("李张三/XNK")};
        // Finding 张三丰 with " ZSF " shows that the spaces around the initials are dropped before
        // matching.
        QTest::newRow("initials, spaces around")
            << initials << QStringLiteral(" ZSF ") << QStringList{QStringLiteral("张三丰/XNK")};
        // 胡刚牛 holds the bytes of 张 across two characters and is not listed.
        QTest::newRow("name part") << name << QStringLiteral("张")
                                   << QStringList{QStringLiteral("张三/XNK"), QStringLiteral("张三丰/XNK"),
                                                  QStringLiteral("李张三/XNK")};
        // In GBK the second byte of a character can be 0x5C, the backslash, which MySQL treats as
        // an escape in string literals. Without care for that byte the name would not be found.
        QTest::newRow("name whose second byte is a backslash")
            << name << QStringLiteral("縗") << QStringList{QStringLiteral("縗三/XNK")};
        // The underscore stands for any one character in an SQL LIKE pattern, so 张_ would match 张三
        // if it were passed on as a pattern. The empty result shows it is taken literally.
        QTest::newRow("name with a wildcard") << name << QStringLiteral("张_") << QStringList{};
        // Two spaces are not an empty box: the search runs and returns true, whereas
        // emptyBoxIsRefused expects an error for a string of length zero.
        QTest::newRow("name of spaces lists every named record")
            << name << QStringLiteral("  ")
            << QStringList{QStringLiteral("张三/XNK"), QStringLiteral("张三丰/XNK"),
                           QStringLiteral("李张三/XNK"), QStringLiteral("縗三/XNK"),
                           QStringLiteral("胡刚牛/XNK")};
        QTest::newRow("whole ID number")
            << id << QStringLiteral("110102") << QStringList{QStringLiteral("李张三/XNK")};
        // 1101 is the beginning of 110102, the ID number in the row above, yet it finds nothing.
        QTest::newRow("part of an ID number") << id << QStringLiteral("1101") << QStringList{};
        QTest::newRow("other department's ID") << id << QStringLiteral("220101") << QStringList{};
    }
    void searches() {
        QFETCH(int, by);
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        expected.sort();
        // True means the search was carried out, not that something was found: the rows with an
        // empty expected list must return true as well, and without any message.
        QVERIFY(search->search(ReturningSearch::By(by), text));
        QCOMPARE(listed(), expected);
        QVERIFY(data->photoPreviewAttached());
        QVERIFY(prompter.calls.isEmpty());
    }

    void nameWithASelfMadeCharacterIsFound() {
        // 张 and the hospital's own character at AAA1, which reads as U+E000.
        db.run(QStringLiteral("INSERT INTO jb.grzl (byid, byxm, zwid2) VALUES ('20261231000001', "
                              "UNHEX('D5C5AAA1'), 'XNK')"));
        const QString name = QStringLiteral("张") + QChar(0xE000);
        // The search text must be encoded to the bytes AAA1 to match the row, and the check of
        // byxm then needs the same bytes decoded back to U+E000, so both directions of the
        // conversion are covered.
        QVERIFY(search->search(ReturningSearch::By::Name, QString(QChar(0xE000))));
        QCOMPARE(data->grzl.recordCount(), 1);
        QCOMPARE(data->grzl.text(QStringLiteral("byxm")), name);
    }

    void emptyBoxIsRefused_data() {
        QTest::addColumn<int>("by");
        QTest::newRow("initials") << int(ReturningSearch::By::Initials);
        QTest::newRow("name") << int(ReturningSearch::By::Name);
        QTest::newRow("ID") << int(ReturningSearch::By::IdNumber);
    }
    void emptyBoxIsRefused() {
        QFETCH(int, by);
        // Fills the list with 5 records first, so that a refusal which emptied or replaced it
        // would show in the count at the end.
        search->Button2Click();
        QVERIFY(!search->search(ReturningSearch::By(by), QString()));
        QCOMPARE(prompter.calls, (QList<ScriptedPrompter::Call>{
                                     ScriptedPrompter::told(QStringLiteral("输入内容不能为空\r\r请重新输入!"),
                                                            QStringLiteral("小错误"), Icon::Error)}));
        QCOMPARE(data->grzl.recordCount(), 5); // the list is unchanged
    }

    void browseListsTheDepartmentAndDetachesThePreview() {
        // Leaves 3 records and an attached preview, so that the browse button has both a list to
        // widen and a preview to detach.
        search->search(ReturningSearch::By::Initials, QStringLiteral("ZS"));
        search->Button2Click();
        QCOMPARE(data->grzl.recordCount(), 5);
        QVERIFY(!data->photoPreviewAttached());
    }

    void pickReturnsExactlyTheRecord() {
        search->search(ReturningSearch::By::Name, QStringLiteral("张"));
        // pick takes the current record, so the test moves to one of the three matches before
        // calling it.
        QVERIFY(data->grzl.locate(QStringLiteral("byxm"), QStringLiteral("李张三")));
        QVERIFY(search->pick());
        // Closing after a pick must keep the result "c" and leave the records open, narrowed from
        // three matches to the picked one.
        search->FormClose();
        QCOMPARE(search->result().pickResult, QStringLiteral("c"));
        QCOMPARE(search->result().pickedPatientId, QStringLiteral("20261201080001"));
        QCOMPARE(data->grzl.recordCount(), 1);
        QCOMPARE(data->grzl.text(QStringLiteral("xrnb")), QStringLiteral("部队")); // all fields
        QVERIFY(!data->photoPreviewAttached());
        QCOMPARE(recordDialog->opened, 0); // not admission mode
    }

    void pickOnAnEmptyListDoesNothing() {
        search->search(ReturningSearch::By::IdNumber, QStringLiteral("999"));
        QVERIFY(!search->pick());
        // The result is already "tc" without btn3Click or FormClose, so a caller sees the same
        // value as after giving up.
        QCOMPARE(search->result().pickResult, QStringLiteral("tc"));
    }

    void givingUpClosesTheRecords() {
        search->search(ReturningSearch::By::Initials, QStringLiteral("ZS"));
        search->btn3Click();
        search->FormClose();
        QCOMPARE(search->result().pickResult, QStringLiteral("tc"));
        QVERIFY(!data->grzl.isOpen());
    }

    void pickInAdmissionModeOpensTheRecordDialog() {
        search =
            std::make_unique<ReturningSearch>(*data, prompter, ward, *recordDialog, QStringLiteral("xr"));
        search->FormCreate();
        // ZSF matches 张三丰 alone, so pick can follow without moving to a record first.
        search->search(ReturningSearch::By::Initials, QStringLiteral("ZSF"));
        QVERIFY(search->pick());
        search->FormClose();
        QCOMPARE(recordDialog->opened, 1);
        QCOMPARE(recordDialog->caption, QStringLiteral("患者录入"));
        QCOMPARE(recordDialog->record, QStringLiteral("张三丰"));
        QVERIFY(search->result().record.recordKept); // closed without saving, the picked record stays
        QVERIFY(!search->result().record.recordSaved);
        QCOMPARE(data->grzl.recordCount(), 1);
    }

    void dialogBoxesTypeCapitalsAndFilterKeys() {
        TjwForm dialog(*data, prompter, ward, *recordDialog, QStringLiteral("jw"));
        dialog.show();
        // The key events below are meant for a window that is really on screen, so the test waits
        // for that before typing.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("既往患者选择"));
        // The digit and the hyphen are dropped and the letters become capitals, so z1s- leaves ZS.
        QTest::keyClicks(dialog.initialsBox(), QStringLiteral("z1s-"));
        QCOMPARE(dialog.initialsBox()->text(), QStringLiteral("ZS"));
        QTest::keyClicks(dialog.idBox(), QStringLiteral("11a0102"));
        QCOMPARE(dialog.idBox()->text(), QStringLiteral("110102"));
        typeText(dialog.nameBox(), QStringLiteral("张a"));
        QCOMPARE(dialog.nameBox()->text(), QStringLiteral("张A"));
        // Enter does not search; the button does. Lower-case initials find the same as capitals.
        QTest::keyClick(dialog.initialsBox(), Qt::Key_Return);
        // Also shows that opening the dialog does not load a list by itself.
        QVERIFY(!data->grzl.isOpen());
        dialog.findChild<QPushButton *>(QStringLiteral("SpeedButton1"))->click();
        QCOMPARE(dialog.grid()->model()->rowCount(), 3);
        QStringList titles;
        for (int column = 0; column < dialog.grid()->model()->columnCount(); ++column)
            titles << dialog.grid()->model()->headerData(column, Qt::Horizontal).toString();
        QCOMPARE(titles, (QStringList{QStringLiteral("姓名"), QStringLiteral("性别"), QStringLiteral("年龄"),
                                      QStringLiteral("生日"), QStringLiteral("籍贯"), QStringLiteral("ID号"),
                                      QStringLiteral("电话"), QStringLiteral("家庭住址"),
                                      QStringLiteral("诊断"), QStringLiteral("联系人")}));
        dialog.reject();
    }

    void photoPreviewFollowsTheCurrentRecord() {
        TjwForm dialog(*data, prompter, ward, *recordDialog, QStringLiteral("jw"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(dialog.photoArea()->isVisible()); // the dialog's own picture before the first preview
        // Sets the text directly, past the key handling that the previous test covers.
        dialog.nameBox()->setText(QStringLiteral("张三"));
        dialog.findChild<QPushButton *>(QStringLiteral("SpeedButton2"))->click();
        // 张三 (first by name) has a photo; 张三丰 has none.
        QVERIFY(data->grzl.locate(QStringLiteral("byxm"), QStringLiteral("张三")));
        QVERIFY(dialog.photoArea()->isVisible());
        QVERIFY(data->grzl.locate(QStringLiteral("byxm"), QStringLiteral("张三丰")));
        QVERIFY(!dialog.photoArea()->isVisible());
        // Going back to the record with a photo shows that the area hidden for 张三丰 appears again.
        QVERIFY(data->grzl.locate(QStringLiteral("byxm"), QStringLiteral("张三")));
        QVERIFY(dialog.photoArea()->isVisible());
        // Closing by the close box after a search is giving up.
        dialog.close();
        QCOMPARE(dialog.result().pickResult, QStringLiteral("tc"));
        QVERIFY(!data->grzl.isOpen());
    }

    void doubleClickPicks() {
        TjwForm dialog(*data, prompter, ward, *recordDialog, QStringLiteral("jw"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.Button2Click();
        QTableView *grid = dialog.grid();
        // Makes row 1 current, as the first press of a real double click would; the signal is then
        // emitted directly, which spares the test from finding a pixel position in the grid.
        grid->selectRow(1);
        emit grid->doubleClicked(grid->model()->index(1, 0));
        QCOMPARE(dialog.result().pickResult, QStringLiteral("c"));
        QVERIFY(!dialog.isVisible());
        QCOMPARE(data->grzl.recordCount(), 1);
        QCOMPARE(data->grzl.text(QStringLiteral("byid")), dialog.result().pickedPatientId);
    }
};

// The dialogs are widgets, so they need the QApplication that this macro creates when Qt Widgets
// is in use.
QTEST_MAIN(TestReturningSearch)
#include "tst_returning_search.moc"

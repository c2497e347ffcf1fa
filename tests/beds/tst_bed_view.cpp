// The bed tab in the real main window: the strip's counts after the show step, the bed view filled when
// the tab is shown, its look, its discharge and cancel buttons, and which mouse presses may start a drag.
#include "beds/gui/bed_list_view.h"
#include "beds/gui/bed_tab.h"
#include "booking/gui/booking_grid.h"
#include "common/ward_context.h"
#include "db/data.h"
#include "shell/gui/hs.h"
#include "shell/login.h"
#include "support/scripted_prompter.h"
#include "support/test_database.h"
#include "support/test_doubles.h"
#include "support/ward_fixtures.h"

#include "beds/bed_icons.h"
#include "beds/bed_view_model.h"
#include "beds/bed_words.h"
#include "beds/gui/bed_icon_legend.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>

// Drives the bed tab through a real main window on a freshly filled test ward. For each test, init
// builds the data object, the login and the window on top of each other, and cleanup takes them
// down in reverse. The tests then act through clicks and hand-made Qt events or change rows
// directly in the database, and compare the view, the free-bed labels and the server's rows.
// Questions and messages go to a scripted prompter, which answers as told beforehand and records
// each call, so no message box waits for a person.
class TestBedView : public QObject {
    Q_OBJECT

    TestDatabase &db = TestDatabase::instance();
    // Shared by all tests of the class: the folder is filled once in initTestCase, and the
    // prompter is emptied before each test.
    QTemporaryDir folder;
    ScriptedPrompter prompter;
    // The window takes references to the other two and the login one to the data, so they are
    // built in this order and released in the opposite one.
    std::unique_ptr<Tdata1> data;
    std::unique_ptr<LoginAs> login;
    std::unique_ptr<TmainForm> window;

    // Looked up anew on each call because every test has its own window; usable only between init
    // and cleanup.
    BedListView *beds() { return window->bedTab()->bedView(); }
    // The point is in viewport coordinates, so mouse and drag events made with it have to go to
    // the viewport and not to the view.
    QPoint centreOf(int row) { return beds()->visualRect(beds()->model()->index(row, 0)).center(); }
    // Where a bed stands in the viewport; no name: empty space below the last bed.
    QPoint pointOf(const QString &bed) {
        // Three pixels in from the lower right corner. This counts as empty space only as long as
        // the beds do not reach that corner.
        if (bed.isEmpty())
            return {beds()->viewport()->width() - 3, beds()->viewport()->height() - 3};
        const int row = window->bedItems().rowOfBed(bed);
        // A misspelt bed name ends the whole run here. QVERIFY is no choice in a method that
        // returns a value, since it leaves with a plain return, and an invalid row would yield a
        // meaningless point.
        if (row < 0)
            qFatal("no bed %s in the view", qPrintable(bed));
        return centreOf(row);
    }
    // A snapshot of the whole bed table, one line per row in a fixed order, so that two calls can
    // be compared. It reads through the admin connection and not through the program's data
    // object, and so shows what has really been stored.
    QStringList bedRowsOnServer() {
        QStringList rows;
        for (const auto &row : db.admin().query(QStringLiteral("SELECT * FROM jb.cwbh ORDER BY id")).rows) {
            // NULL is written out as a word, since a column changed from NULL to an empty string
            // would otherwise look the same.
            QStringList values;
            for (const QVariant &value : row)
                values << (isNullValue(value) ? QStringLiteral("NULL") : value.toString());
            rows << values.join(QLatin1Char('|'));
        }
        return rows;
    }

private slots:
    void initTestCase() { db.writeProgramFolder(folder.path()); }
    // Runs before each test. The ward is refilled before the data object opens it, and answers and
    // calls left from the last test are dropped. The wait until the window is exposed matters
    // because later tests work with positions on screen. Starting must not ask anything, so a test
    // may count the prompter's calls from zero.
    void init() {
        db.freshWard(bedWardSql());
        prompter.clear();
        data = std::make_unique<Tdata1>(folder.path());
        data->DSServerModuleCreate();
        login = std::make_unique<LoginAs>(*data, prompter, QStringLiteral("KQ"));
        window = std::make_unique<TmainForm>(*data, prompter, *login);
        window->FormCreate();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QVERIFY(prompter.calls.isEmpty());
    }
    // The window goes first because it refers to the login and the data, then the login, which
    // refers to the data.
    void cleanup() {
        window.reset();
        login.reset();
        data.reset();
    }

    // The labels are filled by the start itself: no test step has opened the bed tab yet.
    void stripCountsAfterTheShowStep() {
        QCOMPARE(window->freeBedLabel(0)->text(), QStringLiteral("空地方男床1张"));
        QCOMPARE(window->freeBedLabel(1)->text(), QStringLiteral("空地方女床2张"));
        QCOMPARE(window->freeBedLabel(2)->text(), QStringLiteral("空军人男床1张"));
        QCOMPARE(window->freeBedLabel(3)->text(), QStringLiteral("空军人女床0张"));
        QCOMPARE(window->freeBedLabel(0)->font().pixelSize(), 19);
    }

    void showingTheTabFillsTheView() {
        QCOMPARE(beds()->model()->rowCount(), 0); // empty until the tab is first shown
        window->tabs()->setCurrentWidget(window->bedTab());
        QCOMPARE(beds()->model()->rowCount(), 8);
        QCOMPARE(beds()->viewMode(), QListView::IconMode);
        QCOMPARE(beds()->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(beds()->font().pixelSize(), 14);
        QVERIFY(beds()->selectionModel()->selectedIndexes().isEmpty());
        QStringList buttons;
        // The buttons are found by object name and compared by caption, so renaming an object in
        // the bed tab breaks this test even if the captions stay.
        for (const char *name : {"Button2", "BitBtn3", "BitBtn6", "BitBtn7", "BitBtn13", "BitBtn1"})
            buttons << window->bedTab()->findChild<QPushButton *>(QString::fromLatin1(name))->text();
        // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so
        // the commas in the list would otherwise split it into more macro arguments.
        QCOMPARE(buttons, (QStringList{QStringLiteral("既往入院"), QStringLiteral("新 入 院"),
                                       QStringLiteral("取消入院"), QStringLiteral("出院"),
                                       QStringLiteral("个人信息"), QStringLiteral("刷  新")}));
        // The refresh button rebuilds the view and the counts.
        db.run(QStringLiteral("UPDATE jb.cwbh SET byxm = NULL WHERE id = 1"));
        // A bed is selected first so that the empty selection after the refresh shows that the
        // refresh cleared it. Emptying 1床, a civilian male bed, raises the first label from 1 to
        // 2.
        beds()->selectionModel()->setCurrentIndex(beds()->model()->index(2, 0),
                                                  QItemSelectionModel::ClearAndSelect);
        window->bedTab()->refreshButton()->click();
        QVERIFY(beds()->selectionModel()->selectedIndexes().isEmpty());
        QCOMPARE(window->freeBedLabel(0)->text(), QStringLiteral("空地方男床2张"));
    }

    // Both buttons ask first and then empty the bed, but they leave different traces: a discharge
    // adds a row to jb.crygl, a cancelled admission adds none. View and labels follow without a
    // press on refresh.
    void dischargeAndCancelButtonsActOnTheSelectedBed() {
        // 3床 admitted today, so it may still be cancelled.
        db.run(QStringLiteral("UPDATE jb.cwbh SET rysj = CURDATE() WHERE id = 3"));
        window->tabs()->setCurrentWidget(window->bedTab());
        // The row is looked up by name at each call, so the helper does not depend on where the
        // bed stands after the first action.
        const auto selectBed = [this](const QString &bed) {
            beds()->selectionModel()->setCurrentIndex(
                beds()->model()->index(window->bedItems().rowOfBed(bed), 0),
                QItemSelectionModel::ClearAndSelect);
        };
        selectBed(QStringLiteral("1床"));
        // The answer has to be laid ready before the click, because the question is asked and
        // answered while mouseClick is still running.
        prompter.answer(true);
        QTest::mouseClick(window->bedTab()->dischargeButton(), Qt::LeftButton);
        QCOMPARE(prompter.calls.size(), 1);
        QVERIFY(prompter.calls[0].text.startsWith(QStringLiteral("决定办理  1床张三\r")));
        QVERIFY(db.scalar(QStringLiteral("SELECT byxm FROM jb.cwbh WHERE id = 1")).isNull());
        QCOMPARE(
            db.scalar(QStringLiteral("SELECT COUNT(*) FROM jb.crygl WHERE bych = ?"), {QStringLiteral("1床")})
                .toLongLong(),
            1);
        // The bed stays in the view without a patient, and its words change with it from an
        // occupied to a free bed.
        QCOMPARE(window->bedItems().item(window->bedItems().rowOfBed(QStringLiteral("1床"))).patientName(),
                 QString());
        QCOMPARE(window->bedItems().item(window->bedItems().rowOfBed(QStringLiteral("1床"))).words,
                 QStringLiteral("空床，地方男床"));
        QCOMPARE(window->freeBedLabel(0)->text(), QStringLiteral("空地方男床2张"));

        // Without this the discharge question would still be calls[0] and the size would be 2.
        prompter.clear();
        selectBed(QStringLiteral("3床"));
        prompter.answer(true);
        QTest::mouseClick(window->bedTab()->cancelAdmissionButton(), Qt::LeftButton);
        QCOMPARE(prompter.calls.size(), 1);
        QCOMPARE(prompter.calls[0].text, QStringLiteral("决定取消  3床王芳\r 入院吗？"));
        QVERIFY(db.scalar(QStringLiteral("SELECT byxm FROM jb.cwbh WHERE id = 3")).isNull());
        // Still the one row from the discharge of 1床, so cancelling wrote nothing here.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM jb.crygl")).toLongLong(), 1);
        QCOMPARE(window->freeBedLabel(3)->text(), QStringLiteral("空军人女床1张"));
    }

    // Hovering a bed: its caption, then what its icon says.
    void hoveringABedShowsItsWords() {
        window->tabs()->setCurrentWidget(window->bedTab());
        QAbstractItemModel *model = beds()->model();
        // Asks the model directly, without a tool tip window. The text has the bed's caption, a
        // line with * that stands alone for a free bed, and then the words about bed and booking.
        const auto toolTipOf = [&](const QString &bed) {
            return model->index(window->bedItems().rowOfBed(bed), 0).data(Qt::ToolTipRole).toString();
        };
        QCOMPARE(toolTipOf(QStringLiteral("1床")),
                 QStringLiteral("1床双人间\n张三*李子\n住张三（地方男病人），与地方男床相符"));
        QCOMPARE(toolTipOf(QStringLiteral("6床")), QStringLiteral("6床单人间\n*\n未设床位类别，空床"));
        const QString booked = QStringLiteral("4床三人间\n*\n空床，部队男床\n"
                                              "预约钱进（部队男病人），2027-01-03入院，与部队男床相符");
        QCOMPARE(toolTipOf(QStringLiteral("4床")), booked);
        // Through the view, as the window system asks for it.
        const QPoint at = pointOf(QStringLiteral("4床"));
        QHelpEvent help(QEvent::ToolTip, at, beds()->viewport()->mapToGlobal(at));
        // The event goes to the viewport with a local and a global position: the local one finds
        // the bed, the global one places the tip. The tip may appear a little later, hence the
        // retrying check.
        QApplication::sendEvent(beds()->viewport(), &help);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), booked);
        QToolTip::hideText();
        // Another workstation books 1床 and plans the discharge: the refresh brings the words along.
        db.run(QStringLiteral("UPDATE jb.cwbh SET jhcysj = '2', yybyxm = '孙七', yybyxb = '女', "
                              "yysj = '2027-01-05' WHERE id = 1"));
        // The change was made behind the program's back, so the refresh has to fetch it. '2'
        // becomes 明天出院; the booked woman has no category, so only her sex is held against 地方男床,
        // and it does not match.
        window->bedTab()->refreshButton()->click();
        QCOMPARE(toolTipOf(QStringLiteral("1床")),
                 QStringLiteral("1床双人间\n张三*李子\n住张三（地方男病人），与地方男床相符，明天出院\n"
                                "预约孙七（女病人），2027-01-05入院，与地方男床性别不符"));
    }

    // The bed view's context menu opens the legend: each icon with its words.
    void contextMenuOpensTheIconLegend() {
        window->tabs()->setCurrentWidget(window->bedTab());
        const QPoint at = centreOf(0);
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, beds()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(beds()->viewport(), &menuEvent);
        QMenu *menu = window->bedTab()->bedViewMenu();
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(menu->actions()[0]->text(), QStringLiteral("图标说明"));
        int rows = 0;
        QStringList words;
        bool iconsDrawn = true;
        QString title;
        // Queued before the action is triggered, because the legend is modal and trigger returns
        // only after it has closed. The function runs inside the dialog's own event loop, copies
        // what it sees into the outer variables and closes it. If no legend is active, they keep
        // their start values and the title check below fails.
        QTimer::singleShot(0, [&] {
            auto *legend = qobject_cast<BedIconLegend *>(QApplication::activeModalWidget());
            if (!legend)
                return;
            title = legend->windowTitle();
            QTableWidget *table = legend->table();
            rows = table->rowCount();
            for (int row = 0; row < rows; ++row) {
                words << table->item(row, 1)->text();
                // Results are gathered in a flag because a failing QVERIFY would leave only this
                // lambda, before the close below, and the dialog would stay open.
                iconsDrawn = iconsDrawn && !table->item(row, 0)->icon().isNull() &&
                             table->item(row, 0)->text() == QString::number(row);
            }
            legend->close();
        });
        menu->actions()[0]->trigger();
        // Triggering an action from code does not close the popup, so the menu is closed by hand.
        menu->close();
        QCOMPARE(title, QStringLiteral("图标说明"));
        QCOMPARE(rows, bedIconCount);
        QVERIFY(iconsDrawn);
        // The row count was compared before, so words has an entry for every index used here.
        for (int index = 0; index < bedIconCount; ++index)
            QCOMPARE(words[index], bedIconWords(index));
        QVERIFY(window->bedTab()->findChildren<BedIconLegend *>().isEmpty()); // gone once closed
        QVERIFY(prompter.calls.isEmpty());
    }

    // Dragging is switched on or off by each press: a right press leaves it off, a left press
    // turns it on only while bedDragArmed is set. A double-click clears that flag, and a press
    // that brings the focus back to the view sets it again.
    void onlyAnArmedLeftPressStartsADrag() {
        window->tabs()->setCurrentWidget(window->bedTab());
        QWidget *viewport = beds()->viewport();
        QTest::mousePress(viewport, Qt::RightButton, {}, centreOf(0));
        QVERIFY(!beds()->dragEnabled());
        QTest::mouseRelease(viewport, Qt::RightButton, {}, centreOf(0));
        QTest::mousePress(viewport, Qt::LeftButton, {}, centreOf(0));
        QVERIFY(beds()->dragEnabled());
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, centreOf(0));
        // After a double-click no drag starts ...
        // (the double-click opens the bed editor on that bed, left again at once)
        QString editorCaption;
        // The editor is modal and holds up the double-click until it closes, so its caption is
        // read and the window closed from a timer queued beforehand.
        QTimer::singleShot(0, [&editorCaption] {
            if (QWidget *editor = QApplication::activeModalWidget()) {
                editorCaption = editor->windowTitle();
                editor->close();
            }
        });
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, centreOf(1));
        QCOMPARE(editorCaption, window->bedItems().item(1).bedName() + QStringLiteral("信息修改  "));
        // The window system gives the main window back its activation once the editor has closed; the
        // offscreen platform leaves that to us.
        window->activateWindow();
        QTRY_VERIFY(window->isActiveWindow());
        QVERIFY(!window->bedBoard().bedDragArmed);
        // The view still has the focus after the editor, so this press does not arm it again and
        // dragging stays off.
        QTest::mousePress(viewport, Qt::LeftButton, {}, centreOf(1));
        QVERIFY(!beds()->dragEnabled());
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, centreOf(1));
        // ... until the view is activated by the mouse again.
        window->bookingGrid()->table()->setFocus();
        // The focus must really have left the view, or the next press would not count as a new
        // activation.
        QTRY_VERIFY(!beds()->hasFocus());
        QTest::mousePress(viewport, Qt::LeftButton, {}, centreOf(1));
        // One press does both: it arms the board through the returning focus and already allows
        // the drag.
        QVERIFY(window->bedBoard().bedDragArmed);
        QVERIFY(beds()->dragEnabled());
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, centreOf(1));
    }

    // A mouse drag as the window system delivers it: the press selects the dragged bed, then enter, move
    // and drop reach the viewport, and the view decides from them alone.
    void draggingThroughTheViewport_data() {
        QTest::addColumn<QString>("target"); // the bed under the pointer, empty: empty space
        QTest::addColumn<bool>("droppable"); // the pointer shows that a drop is possible
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("moved");
        // A free and an occupied bed both accept the drop and take the patient. The spare bed lets
        // the pointer show a possible drop as well and refuses only afterwards, with a message, so
        // droppable and moved differ in that row alone.
        QTest::newRow("onto a free bed") << QStringLiteral("2床") << true << QString() << true;
        QTest::newRow("onto an occupied bed") << QStringLiteral("3床") << true << QString() << true;
        QTest::newRow("onto itself") << QStringLiteral("1床") << false << QString() << false;
        QTest::newRow("onto empty space") << QString() << false << QString() << false;
        QTest::newRow("onto the spare bed")
            << QStringLiteral("  床") << true << QStringLiteral("备用床位，\r\r不能移动！") << false;
    }
    void draggingThroughTheViewport() {
        QFETCH(QString, target);
        QFETCH(bool, droppable);
        QFETCH(QString, message);
        QFETCH(bool, moved);
        window->tabs()->setCurrentWidget(window->bedTab());
        QWidget *viewport = beds()->viewport();
        // Taken before the first event, so that a refused drag can be checked against the whole
        // table.
        const QStringList before = bedRowsOnServer();
        const QPoint from = pointOf(QStringLiteral("1床"));
        QTest::mousePress(viewport, Qt::LeftButton, {}, from);
        QVERIFY(beds()->dragEnabled());
        QAbstractItemModel *model = beds()->model();
        // mimeData hands a new object to the caller, so the test has to own it. It is null when
        // nothing is selected, so the check below also proves that the press selected the bed.
        std::unique_ptr<QMimeData> mime(model->mimeData(beds()->selectionModel()->selectedIndexes()));
        QVERIFY(mime);

        // The drag enters over its own bed and is accepted although no drop is possible there;
        // that is decided with each move.
        QDragEnterEvent enter(from, Qt::MoveAction, mime.get(), Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &enter);
        QVERIFY(enter.isAccepted());
        QDragMoveEvent move(pointOf(target), Qt::MoveAction, mime.get(), Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &move);
        QCOMPARE(move.isAccepted(), droppable);
        // Sent even when the move was refused, so the view has to turn the drop down by itself as
        // well. For the spare bed the drop counts as accepted although nothing is moved.
        QDropEvent drop(pointOf(target), Qt::MoveAction, mime.get(), Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &drop);
        QCOMPARE(drop.isAccepted(), droppable);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, pointOf(target));

        // Exactly one message or none at all: comparing the whole list also catches an extra
        // question.
        if (message.isEmpty())
            QVERIFY(prompter.calls.isEmpty());
        else
            QCOMPARE(prompter.calls, (QList<ScriptedPrompter::Call>{ScriptedPrompter::told(
                                         message, QStringLiteral("小错误"), Prompter::Icon::Error)}));
        if (!moved) {
            QCOMPARE(bedRowsOnServer(), before);
            return;
        }
        // 张三's row (id 1) now carries the target's name; the view shows him there, selected.
        QCOMPARE(db.scalar(QStringLiteral("SELECT mc FROM jb.cwbh WHERE id = 1")).toString(), target);
        // The row is searched by name again because the view has been updated since the drop.
        const int targetRow = window->bedItems().rowOfBed(target);
        QCOMPARE(model->index(targetRow, 0).data(BedViewModel::PatientRole).toString(),
                 QStringLiteral("张三"));
        // value(0) gives an invalid index with row -1 when nothing is selected, so the comparison
        // fails cleanly instead of reading past the list.
        QCOMPARE(beds()->selectionModel()->selectedIndexes().value(0).row(), targetRow);
    }

    // Calls the view's drop methods directly, without a press or an enter event, to test the
    // decision and the move apart from the event handling.
    void droppingABedOnAnotherMovesThePatient() {
        window->tabs()->setCurrentWidget(window->bedTab());
        QAbstractItemModel *model = beds()->model();
        beds()->selectionModel()->setCurrentIndex(model->index(0, 0), QItemSelectionModel::ClearAndSelect);
        std::unique_ptr<QMimeData> mime(model->mimeData({model->index(0, 0)}));
        const QPoint target = centreOf(1);
        // A drag that does not come from the bed view itself is refused.
        QDragMoveEvent foreign(target, Qt::MoveAction, mime.get(), Qt::LeftButton, {});
        // The view has had neither a press nor an enter event for this drag. The same data at the
        // same point passes canDropAt further down, so the refusal is due to where the drag comes
        // from and not to the target.
        QApplication::sendEvent(beds()->viewport(), &foreign);
        QVERIFY(!foreign.isAccepted());
        // Onto itself, or onto empty space, no drop is possible.
        QVERIFY(!beds()->canDropAt(mime.get(), centreOf(0)));
        QVERIFY(!beds()->canDropAt(
            mime.get(), QPoint(beds()->viewport()->width() - 3, beds()->viewport()->height() - 3)));
        QVERIFY(beds()->canDropAt(mime.get(), target));
        // Unlike the check before it, this call carries the move out, and true reports that it was
        // done.
        QVERIFY(beds()->dropAt(mime.get(), target));
        // 张三 went from 1床 to 2床; both items still stand, the target is selected.
        QCOMPARE(db.scalar(QStringLiteral("SELECT mc FROM jb.cwbh WHERE id = 1")).toString(),
                 QStringLiteral("2床"));
        QCOMPARE(model->rowCount(), 8);
        QCOMPARE(model->index(1, 0).data(BedViewModel::PatientRole).toString(), QStringLiteral("张三"));
        QCOMPARE(beds()->selectionModel()->selectedIndexes().value(0).row(), 1);
        // 1床 is a civilian male bed and is free after the move, so the count rises from 1 to 2
        // without a refresh.
        QCOMPARE(window->freeBedLabel(0)->text(), QStringLiteral("空地方男床2张"));
        QVERIFY(prompter.calls.isEmpty());
    }
};

// Widgets need a full QApplication, which this macro creates before it runs the tests.
QTEST_MAIN(TestBedView)
#include "tst_bed_view.moc"

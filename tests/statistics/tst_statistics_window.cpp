// The work statistics window as a head nurse uses it: layout and captions, the pickers' presets, "统  计"
// filling the grid and its cyan footer, a database error keeping the shown result, the print preview,
// and closing. Real widgets, real server.
#include "common/clock.h"
#include "common/gui/column_footer.h"
#include "common/gui/date_field.h"
#include "common/ward_context.h"
#include "db/data.h"
#include "statistics/gui/tj.h"
#include "support/scripted_prompter.h"
#include "support/statistics_ward.h"
#include "support/test_database.h"
#include "support/typing.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using Icon = Prompter::Icon;

// Each test starts from a new ward, data module and shown window made in init(), so a test may
// move the pickers or close the window without touching the next one.
class TestStatisticsWindow : public QObject {
    Q_OBJECT

    TestDatabase &db = TestDatabase::instance();
    QTemporaryDir folder;
    ScriptedPrompter prompter;
    // The window's idea of today comes from here, so the preset dates and titles compared below do
    // not depend on the day of the run.
    FixedClock clock{QDateTime(QDate(2026, 12, 31), QTime(16, 30, 0))};
    std::unique_ptr<Tdata1> data;
    WardContext ward;
    // Declared after data, ward and prompter, which it is built from, so it is also destroyed
    // before them.
    std::unique_ptr<TtjForm> form;

    // The grid's rows as "name sz jg hj".
    QStringList gridRows() const {
        // Reads the cells through the model's display role, in the order shown, so comparisons
        // also cover the sorting. An empty grid gives an empty list.
        QStringList rows;
        const QAbstractItemModel *model = form->grid()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < model->columnCount(); ++column)
                cells << model->index(row, column).data().toString();
            rows << cells.join(QLatin1Char(' '));
        }
        return rows;
    }
    // The tests read the grid right after this call, so the count has to be finished when the
    // click returns.
    void clickCount() { QTest::mouseClick(form->countButton(), Qt::LeftButton); }

private slots:
    void initTestCase() {
        // The clock has to be in place before the first window is built. cleanupTestCase() takes
        // it out again because it is a member of this object and must not be reachable after it.
        Clock::set(&clock);
        db.writeProgramFolder(folder.path());
    }
    void cleanupTestCase() { Clock::set(nullptr); }

    void init() {
        // The order matters: the stays are written, then the data module connects, then the ward
        // is filled, and only then is the window built from both.
        db.freshWard(decemberStaysSql());
        data = connectedDataModule(folder.path());
        // Clears whatever an earlier test left in the shared ward before the fields are set.
        ward = {};
        ward.userName = QStringLiteral("孔琴");
        // The code selects the stays (crygl.ksmpy), while the name below appears in the printout's
        // title.
        ward.deptCode = QStringLiteral("XNK");
        ward.deptName = QStringLiteral("心内科");
        ward.unitName = QStringLiteral("测试医院");
        // The prompter outlives the single test, so old calls would spoil the checks on the number
        // of calls.
        prompter.clear();
        form = std::make_unique<TtjForm>(*data, ward, prompter);
        form->show();
        // Sizes, column widths and grabbed pixels are only meaningful once the window is laid out
        // on screen.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    void cleanup() {
        // The window uses the data module, even while closing, so it has to go first.
        form.reset();
        data.reset();
    }

    void layoutAndCaptions() {
        QCOMPARE(form->windowTitle(), QStringLiteral("工作统计"));
        QCOMPARE(form->size(), QSize(640, 480));
        QCOMPARE(form->minimumSize(), form->maximumSize()); // a fixed border
        // The grid fills the window above the footer row and a bottom bar of 41 pixels.
        QTableView *grid = form->grid();
        QCOMPARE(grid->geometry().topLeft(), QPoint(0, 0));
        QCOMPARE(grid->width(), 640);
        // QRect::bottom() is the last row inside the rectangle, so a footer that touches the grid
        // starts at bottom() + 1.
        QCOMPARE(form->footer()->geometry().top(), grid->geometry().bottom() + 1);
        // With a height of 480 the footer's last row is 438, and 480 - 438 - 1 leaves the 41
        // pixels.
        QCOMPARE(form->height() - form->footer()->geometry().bottom() - 1, 41);
        QCOMPARE(grid->font().pixelSize(), 14);
        QVERIFY(grid->editTriggers() == QAbstractItemView::NoEditTriggers);
        // Bottom bar, left to right.
        const QList<QWidget *> bar{form->countButton(), form->startPicker(), form->endPicker(),
                                   form->printButton()};
        // Positions are mapped to the form, because a control's own geometry is relative to its
        // parent, which may be a container in the bar. Neighbours may touch but not overlap.
        for (int i = 1; i < bar.size(); ++i)
            QVERIFY(bar[i - 1]->mapTo(form.get(), QPoint(0, 0)).x() + bar[i - 1]->width() <=
                    bar[i]->mapTo(form.get(), QPoint(0, 0)).x());
        for (QWidget *control : bar) {
            const QRect inForm(control->mapTo(form.get(), QPoint(0, 0)), control->size());
            // The bar covers the rows 439 to 479.
            QVERIFY(inForm.top() >= 480 - 41 && inForm.bottom() < 480);
        }
        QCOMPARE(form->countButton()->text(), QStringLiteral("统  计"));
        QCOMPARE(form->printButton()->text(), QStringLiteral("打  印"));
        QCOMPARE(form->startPicker()->toolTip(), QStringLiteral("起始时间"));
        QCOMPARE(form->endPicker()->toolTip(), QStringLiteral("终止时间"));
        QCOMPARE(form->startPicker()->font().pixelSize(), 14);
        QCOMPARE(form->endPicker()->font().pixelSize(), 14);
        // Four centred titles; the columns keep the design's proportions and fill the grid's width.
        QStringList titles;
        for (int column = 0; column < 4; ++column) {
            titles << grid->model()->headerData(column, Qt::Horizontal).toString();
            QCOMPARE(grid->model()->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole).toInt(),
                     int(Qt::AlignCenter));
        }
        QCOMPARE(titles, (QStringList{QStringLiteral("姓名"), QStringLiteral("收治人数"),
                                      QStringLiteral("经治人数"), QStringLiteral("合计")}));
        int widths = 0;
        for (int column = 0; column < 4; ++column)
            widths += grid->columnWidth(column);
        // Equality means neither a blank strip at the right nor a need to scroll sideways.
        QCOMPARE(widths, grid->viewport()->width());
        // The name column takes 168 of 408 parts. For a viewport of 638 pixels that is 262 after
        // integer division, and one pixel is allowed for rounding.
        QVERIFY(qAbs(grid->columnWidth(0) - 168 * grid->viewport()->width() / 408) <= 1);
        QCOMPARE(grid->columnWidth(1), grid->columnWidth(2));
        // A fresh window: an empty grid over the cyan footer with the sums 0.
        QCOMPARE(grid->model()->rowCount(), 0);
        QCOMPARE(form->footer()->texts(), (QStringList{QStringLiteral("合计"), QStringLiteral("0"),
                                                       QStringLiteral("0"), QStringLiteral("人")}));
        QCOMPARE(form->footer()->background(), QColor(0x00, 0xFF, 0xFF));
        // background() only reports a colour; the grabbed pixel shows that it is really painted.
        // The point is taken from the image's own size, so it also holds on a scaled screen.
        const QImage footer = form->footer()->grab().toImage();
        QCOMPARE(footer.pixelColor(footer.width() / 3 + 2, footer.height() / 2 + 3).rgb(),
                 QColor(Qt::cyan).rgb());
    }

    void pickersStartAtTheLastThirtyDays() {
        // Thirty days before 31 December is 1 December. As both end days count, the period covers
        // 31 days.
        QCOMPARE(form->startPicker()->date(), QDate(2026, 12, 1));
        QCOMPARE(form->endPicker()->date(), QDate(2026, 12, 31));
    }

    void countFillsTheGridAndFooter() {
        // The tester follows the model's signals and checks their consistency, so it must exist
        // before the first click fills the grid.
        QAbstractItemModelTester tester(form->grid()->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        clickCount();
        // The last cell is sz + jg, for 张海燕 2 + 1 = 3. The footer adds the columns: 0 + 2 = 2 and
        // 2 + 1 = 3.
        QCOMPARE(gridRows(), (QStringList{QStringLiteral("李明 0 2 2"), QStringLiteral("张海燕 2 1 3")}));
        QCOMPARE(form->footer()->texts(), (QStringList{QStringLiteral("合计"), QStringLiteral("2"),
                                                       QStringLiteral("3"), QStringLiteral("人")}));
        for (int column = 0; column < 4; ++column)
            QCOMPARE(form->grid()->model()->index(1, column).data(Qt::TextAlignmentRole).toInt(),
                     int(Qt::AlignCenter));
        QVERIFY(prompter.calls.isEmpty());
        // Another period read again: the new result replaces the old.
        form->startPicker()->setDate(QDate(2026, 12, 31));
        // Only the start was moved, so the period is the single day 31 December, and 李明 has to
        // disappear from the grid.
        clickCount();
        QCOMPARE(gridRows(), (QStringList{QStringLiteral("张海燕 1 1 2")}));
        QCOMPARE(form->footer()->texts()[1], QStringLiteral("1"));
        QCOMPARE(form->footer()->texts()[2], QStringLiteral("1"));
        // A period typed into the boxes counts the same way; a period without stays is empty.
        form->startPicker()->clear();
        typeText(form->startPicker(), QStringLiteral("2027-01-02"));
        form->endPicker()->clear();
        typeText(form->endPicker(), QStringLiteral("2027-01-31"));
        // While the start was typed the end still read 2026-12-31, so the count waits until both
        // boxes are filled.
        clickCount();
        QCOMPARE(gridRows(), QStringList{});
        QCOMPARE(form->footer()->texts(), (QStringList{QStringLiteral("合计"), QStringLiteral("0"),
                                                       QStringLiteral("0"), QStringLiteral("人")}));
    }

    void databaseErrorKeepsTheShownResult() {
        clickCount();
        // Without its table the query fails on the server, while the connection itself stays up.
        db.run(QStringLiteral("RENAME TABLE jb.crygl TO jb.crygl_away"));
        clickCount();
        // Renamed back before any comparison, because a failing QCOMPARE leaves the function at
        // once and the table would stay away.
        db.run(QStringLiteral("RENAME TABLE jb.crygl_away TO jb.crygl"));
        QCOMPARE(prompter.calls.size(), 1);
        QCOMPARE(prompter.calls[0].caption, QStringLiteral("Vexbel系统"));
        QCOMPARE(prompter.calls[0].icon, Icon::Error);
        QVERIFY2(prompter.calls[0].text.contains(QStringLiteral("crygl")),
                 qPrintable(prompter.calls[0].text));
        // The message may end with a Latin or an ideographic full stop.
        QVERIFY(prompter.calls[0].text.endsWith(QLatin1Char('.')) ||
                prompter.calls[0].text.endsWith(QChar(0x3002)));
        QCOMPARE(gridRows(), (QStringList{QStringLiteral("李明 0 2 2"), QStringLiteral("张海燕 2 1 3")}));
        QCOMPARE(form->footer()->texts()[1], QStringLiteral("2"));
        // The printout still holds the shown period.
        QCOMPARE(form->printout().title, QStringLiteral("2026-12-01～2026-12-31心内科收治、经治人数统计单"));
    }

    void printOpensThePreview() {
        clickCount();
        const WorkStatisticsPrintout printout = form->printout();
        QCOMPARE(printout.title, QStringLiteral("2026-12-01～2026-12-31心内科收治、经治人数统计单"));
        QCOMPARE(printout.unitName, QStringLiteral("测试医院"));
        QCOMPARE(printout.statistics.rows.size(), 2);
        bool previewed = false;
        // The preview is modal and the click below returns only after it is closed, so the closing
        // is queued beforehand and runs inside the dialog's event loop. A QVERIFY in the lambda
        // leaves only the lambda; previewed carries the result out.
        QTimer::singleShot(0, this, [&previewed] {
            auto *preview = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
            QVERIFY(preview);
            previewed = true;
            preview->close();
        });
        QTest::mouseClick(form->printButton(), Qt::LeftButton);
        QVERIFY(previewed);
    }

    void closingClosesTheStaysDataset() {
        // The dataset is opened by hand and checked, so that finding it closed afterwards can only
        // come from closing the window.
        data->ccrygl.setQuery(QStringLiteral("SELECT * FROM crygl WHERE ksmpy = ?"), {ward.deptCode});
        data->ccrygl.open();
        QVERIFY(data->ccrygl.isOpen());
        form->close();
        QVERIFY(!data->ccrygl.isOpen());
        QVERIFY(!form->isVisible());
    }
};

QTEST_MAIN(TestStatisticsWindow)
#include "tst_statistics_window.moc"

// The record dialog as a nurse uses it: caption, pick lists, colours, digits-only boxes, the birth-date
// calendar, the photo box, and saving or closing by its buttons. Real widgets, real server.
#include "beds/bed_rules.h"
#include "common/date_formats.h"
#include "common/gui/date_field.h"
#include "common/ward_context.h"
#include "db/data.h"
#include "patients/gui/bylr.h"
#include "patients/jpeg.h"
#include "support/scripted_prompter.h"
#include "support/test_database.h"
#include "support/test_doubles.h"
#include "support/ward_fixtures.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// Each test opens a record on the data module first, then builds TbylrForm over that same module,
// finds the widgets by object name and drives them. What was stored is read back through db and
// not from the dialog's datasets, so a value that is merely held in a box cannot pass for a saved
// one.
class TestRecordDialog : public QObject {
    Q_OBJECT

    TestDatabase &db = TestDatabase::instance();
    // Declared ahead of data, so that the data module connected from this folder is destroyed
    // before the folder is removed.
    QTemporaryDir folder;
    ScriptedPrompter prompter;
    std::unique_ptr<Tdata1> data;
    WardContext ward;
    RecordEntryRequest request;

    void openRecord(const QString &key) { openRecordAndFirstBed(*data, key); }

private slots:
    void initTestCase() {
        dateformats::install();
        db.writeProgramFolder(folder.path());
    }
    void init() {
        // The ward's rows are laid down anew before the data module connects, and ward, prompter
        // and request are emptied, so a test does not see what an earlier one stored, answered or
        // asked for.
        db.freshWard(recordWardSql());
        data = connectedDataModule(folder.path());
        ward = {};
        ward.deptCode = QStringLiteral("XNK");
        ward.homeDeptCode = QStringLiteral("XNK");
        // Two entries, each ended by \r. layoutAndPickLists expects two items in ryzdBox and two
        // in szysBox, so the closing \r must not add an empty third one.
        ward.diagnoses = QStringLiteral("冠心病\r高血压\r");
        ward.staffNames = QStringLiteral("孔琴\r张海燕\r");
        prompter.clear();
        request = {};
        request.entryMode = QStringLiteral("xg");
    }

    void layoutAndPickLists() {
        QImage photo(60, 80, QImage::Format_RGB32);
        photo.fill(Qt::darkCyan);
        // Written before openRecord, so that the record the dialog is built on already carries the
        // photo.
        db.admin().execute(QStringLiteral("UPDATE jb.grzl SET gzz_2 = ? WHERE byid = ?"),
                           {encodeJpeg(photo), QStringLiteral("20261201080000")});
        openRecord(QStringLiteral("20261201080000"));
        TbylrForm dialog(*data, prompter, ward, request, showimg);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("患者录入"));
        QCOMPARE(dialog.size(), QSize(791, 617));
        QCOMPARE(dialog.findChild<QComboBox *>(QStringLiteral("bymzBox"))->count(), 56);
        QCOMPARE(dialog.findChild<QComboBox *>(QStringLiteral("bymzBox"))->itemText(55),
                 QStringLiteral("瑶族"));
        QCOMPARE(dialog.findChild<QComboBox *>(QStringLiteral("byxxBox"))->count(), 8);
        QCOMPARE(dialog.findChild<QComboBox *>(QStringLiteral("zd3Box"))->count(), 8);
        QCOMPARE(dialog.findChild<QComboBox *>(QStringLiteral("bylxrgxBox"))->count(), 8);
        QCOMPARE(dialog.findChild<QComboBox *>(QStringLiteral("ryzdBox"))->count(), 2);
        QCOMPARE(dialog.findChild<QComboBox *>(QStringLiteral("szysBox"))->count(), 2);
        QCOMPARE(dialog.findChild<QComboBox *>(QStringLiteral("bynbBox"))->count(), 0);
        // contains compares case-sensitively, so the style sheets have to spell their colours with
        // capital letters.
        QVERIFY(dialog.findChild<QLineEdit *>(QStringLiteral("byxmEdit"))
                    ->styleSheet()
                    .contains(QStringLiteral("#FFFF00")));
        QVERIFY(dialog.findChild<QComboBox *>(QStringLiteral("ryzdBox"))
                    ->styleSheet()
                    .contains(QStringLiteral("#00FFFF")));
        QVERIFY(dialog.findChild<QLineEdit *>(QStringLiteral("byzwidEdit"))
                    ->styleSheet()
                    .contains(QStringLiteral("#00FF00")));
        // The boxes show the record and the bed.
        QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("byxmEdit"))->text(), QStringLiteral("张三"));
        QCOMPARE(dialog.findChild<DateField *>(QStringLiteral("bycsnyEdit"))->text(),
                 QStringLiteral("1980-06-15"));
        QCOMPARE(dialog.findChild<DateField *>(QStringLiteral("rysjEdit"))->text(),
                 QStringLiteral("2026-12-28"));
        // His stored photo is a JPEG that decodes into the photo box.
        QVERIFY(!dialog.photoBox()->pixmap().isNull());
        dialog.reject();
    }

    void digitsOnlyBoxesRefuseLetters_data() {
        QTest::addColumn<QString>("box");
        for (const char *name : {"bysj1Edit", "bysfzhEdit", "byjtdhEdit", "bysj2Edit", "bygzdwdhEdit",
                                 "bydwlxrdhEdit", "bylxrdhEdit"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void digitsOnlyBoxesRefuseLetters() {
        QFETCH(QString, box);
        openRecord(QStringLiteral("20261201080001"));
        TbylrForm dialog(*data, prompter, ward, request, showimg);
        dialog.show();
        auto *edit = dialog.findChild<QLineEdit *>(box);
        QVERIFY(edit);
        edit->clear();
        // Eighteen keys, of which the closing X is refused, so seventeen digits stay. The box is
        // emptied first to keep the record's own text out of the comparison.
        QTest::keyClicks(edit, QStringLiteral("11010519491231002X"));
        QCOMPARE(edit->text(), QStringLiteral("11010519491231002"));
        dialog.reject();
    }

    void calendarCloseUpSetsTheAge() {
        openRecord(QStringLiteral("20261201080001"));
        TbylrForm dialog(*data, prompter, ward, request, showimg);
        dialog.show();
        auto *birth = dialog.findChild<DateField *>(QStringLiteral("bycsnyEdit"));
        birth->showCalendar();
        // Ages count years of 365.25 days, so thirty of them take 10957.5 days. Thirty calendar
        // years span 10957 or 10958 days, which on some dates falls short and would give 29. The
        // extra day makes it 10958 or 10959, so the age is 30 on whatever day the test runs.
        const QDate day = QDate::currentDate().addYears(-30).addDays(-1);
        birth->calendar()->setSelectedDate(day);
        // setSelectedDate does not emit clicked, the signal that a pick with the mouse sends, so
        // the test emits it itself.
        emit birth->calendar()->clicked(day);
        QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("bynlEdit"))->text(), QStringLiteral("30"));
        dialog.reject();
    }

    void saveButtonStoresAndCloses() {
        openRecord(QStringLiteral("20261201080001"));
        TbylrForm dialog(*data, prompter, ward, request, showimg);
        dialog.show();
        auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("byxmEdit"));
        // With the old name selected, the first key typed replaces it. The stored xmpy then comes
        // from "Li Na" alone: LINA, in capitals and without the space.
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("Li Na"));
        dialog.findChild<QPushButton *>(QStringLiteral("btn2"))->click();
        QVERIFY(prompter.calls.isEmpty());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(
            db.scalar(QStringLiteral("SELECT xmpy FROM jb.grzl WHERE byid = '20261201080001'")).toString(),
            QStringLiteral("LINA"));
        QVERIFY(dialog.entry().result().recordSaved);
    }

    void closeButtonDropsANewRecord() {
        // The request is complete before a key without a row is opened. Showing the dialog is what
        // inserts the row, as the count of 1 below proves, and btn3 takes it out again.
        request.entryMode = QStringLiteral("xr");
        request.newRecord = true;
        request.blankRecord = true;
        request.newRecordKey = QStringLiteral("20261231120000");
        openRecord(request.newRecordKey);
        TbylrForm dialog(*data, prompter, ward, request, showimg);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("byxmEdit"))->text(), QStringLiteral("新患者"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM jb.grzl WHERE byid = '20261231120000'"))
                     .toLongLong(),
                 1);
        dialog.findChild<QPushButton *>(QStringLiteral("btn3"))->click();
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM jb.grzl WHERE byid = '20261231120000'"))
                     .toLongLong(),
                 0);
        QVERIFY(!dialog.entry().result().recordKept);
    }
};

// Builds a QApplication, which widgets need. The moc file is included below because the Q_OBJECT
// class is defined in this source file.
QTEST_MAIN(TestRecordDialog)
#include "tst_record_dialog.moc"

// The bed board against the real server: the bed view's items, the hidden-bed rule, rebuilds without a
// selection, and moves, including a failing write, a move racing another workstation and moves meeting
// another workstation's locks; the beds a move reports, a move's trail row, and the re-read of beds
// another workstation wrote.
#include "beds/bed_board.h"
#include "beds/bed_view_model.h"
#include "common/errors.h"
#include "common/ward_context.h"
#include "db/data.h"
#include "support/scripted_prompter.h"
#include "support/test_database.h"
#include "support/test_doubles.h"
#include "support/trail_rows.h"
#include "support/ward_fixtures.h"

#include <QAbstractItemModelTester>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <thread>

using Icon = Prompter::Icon;

// Every test works on the same small ward on a real server, built anew by init, which puts a
// BedBoard over a data module, a scripted prompter, a bed model and a recording view. A move goes
// in through drop, travels from the model's drag and drop calls to the move handler and from there
// to the board. The outcome is then checked in several places: the rows on the server, the model's
// items, the prompter's calls and, in some tests, the trail. Tests about a second workstation open
// further connections or a second board and change the same rows behind this board's back.
class TestBedBoard : public QObject {
    Q_OBJECT

    TestDatabase &db = TestDatabase::instance();
    // Holds the program folder that connectedDataModule connects from. initTestCase fills it once,
    // and the directory is removed with the test object.
    QTemporaryDir folder;
    QTemporaryDir otherFolder; // the other workstation's: on a cluster run on another node
    // Records the messages the board shows, so an empty calls list means that a move went through
    // without a word to the user.
    ScriptedPrompter prompter;
    // The order of these members matters: they are destroyed in reverse, so the board goes before
    // the view, model, ward and data module it was built on.
    std::unique_ptr<Tdata1> data;
    WardContext ward;
    std::unique_ptr<BedViewModel> items;
    std::unique_ptr<RecordingBedView> view;
    std::unique_ptr<BedBoard> board;

    // Looks the row up by name on each call, because a move changes which record carries a name. A
    // missing bed ends the whole test program here, so that -1 never reaches the model as a row; a
    // test that expects a bed to be absent asks rowOfBed itself.
    int rowOf(const QString &bed) {
        const int row = items->rowOfBed(bed);
        if (row < 0)
            qFatal("no bed %s in the view", qPrintable(bed));
        return row;
    }
    // One field of the row now named bed, read back from the server.
    QVariant onServer(const QString &field, const QString &bed) {
        // A column name can't be bound as a parameter, so field is put into the text and must be a
        // literal from the tests; the bed name is bound. The department is part of the condition
        // because the table holds another department's beds too.
        return db.scalar(QStringLiteral("SELECT %1 FROM jb.cwbh WHERE ksmpy = 'XNK' AND mc = ?").arg(field),
                         {bed});
    }
    // Drops through the model, the way the view does.
    void drop(const QString &source, const QString &target) {
        // mimeData hands its object over to the caller, hence the unique_ptr. Row and column -1
        // with the target as parent is Qt's way of saying "dropped on this item", not between two
        // items.
        std::unique_ptr<QMimeData> mime(items->mimeData({items->index(rowOf(source))}));
        // Inside a helper QVERIFY returns from the helper alone: a refused drop is recorded as a
        // failure, but the calling test runs on without the move.
        QVERIFY(items->canDropMimeData(mime.get(), Qt::MoveAction, -1, -1, items->index(rowOf(target))));
        items->dropMimeData(mime.get(), Qt::MoveAction, -1, -1, items->index(rowOf(target)));
    }
    // A picture of the whole bed table, one string per row, for comparing before and after a move
    // that must write nothing. It takes every column and department, so a stray write to an
    // uninvolved bed shows as well.
    QStringList rowsOnServer() {
        QStringList rows;
        for (const auto &row : db.admin().query(QStringLiteral("SELECT * FROM jb.cwbh ORDER BY id")).rows) {
            QStringList values;
            // NULL gets a word of its own, since toString would turn both NULL and an empty text
            // into "" and hide a change from one to the other.
            for (const QVariant &value : row)
                values << (isNullValue(value) ? QStringLiteral("NULL") : value.toString());
            rows << values.join(QLatin1Char('|'));
        }
        return rows;
    }

private slots:
    // Qt Test runs this once, before the first init, which already needs the folder to connect.
    void initTestCase() {
        db.writeProgramFolder(folder.path());
        db.writeOtherWorkstationFolder(otherFolder.path());
    }

    // Runs before each test function and each data row, and is also called directly by the test
    // that repeats a race. Whatever a test changes in the ward, the board or the prompter is
    // therefore gone for the next one.
    void init() {
        db.freshWard(bedWardSql());
        data = connectedDataModule(folder.path());
        // Reset as a whole before the department is set, so nothing a board left in the context
        // carries over. The code is the one onServer filters by.
        ward = {};
        ward.deptCode = QStringLiteral("XNK");
        prompter.clear();
        items = std::make_unique<BedViewModel>();
        view = std::make_unique<RecordingBedView>();
        board = std::make_unique<BedBoard>(*data, prompter, ward, *items, *view);
        // The handler reaches the board through this at the time of the drop and not through a
        // pointer taken now, so a test may put a new board in place without setting the handler
        // again.
        items->setMoveHandler([this](int source, int target) { board->ListView1DragDrop(source, target); });
        // Fills the new model; rowOf would find no bed before this. It doesn't count the free
        // beds, so the view's captions stay blank until something recounts.
        board->refreshBedView();
    }
    // The trigger goes here and not at the end of the tests that create it, because a failing
    // QCOMPARE leaves its test at once. Both of those tests use this one trigger name, and IF
    // EXISTS covers the tests without a trigger.
    void cleanup() { db.run(QStringLiteral("DROP TRIGGER IF EXISTS jb.fail_second_write")); }

    void itemsShowEveryListedBed() {
        // Checks the model against Qt's rules for item models, such as valid indexes and parents,
        // and reports a breach as a failure of this test.
        QAbstractItemModelTester tester(items.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QStringList names;
        for (const BedItem &item : items->items())
            names << item.bedName();
        // In bed order, without the hidden bed and without the other department's.
        QCOMPARE(names, (QStringList{QStringLiteral("1床"), QStringLiteral("2床"), QStringLiteral("3床"),
                                     QStringLiteral("4床"), QStringLiteral("5床"), QStringLiteral("6床"),
                                     QStringLiteral("  床"), QStringLiteral("7床")}));
        // The caption is bed name and kind, a carriage return, then the patient, "*" and the phxm
        // field: 1床 and 双人间, then 张三*李子. The four texts are name, patient, order number and kind.
        const BedItem &first = items->item(0);
        QCOMPARE(first.caption, QStringLiteral("1床双人间\r张三*李子"));
        QCOMPARE(first.image, 5);
        QCOMPARE(first.texts, (std::array<QString, 4>{QStringLiteral("1床"), QStringLiteral("张三"),
                                                      QStringLiteral("1"), QStringLiteral("双人间")}));
        // A free bed keeps the "*" after a rebuild, with nothing on either side of it.
        QCOMPARE(items->item(1).caption, QStringLiteral("2床双人间\r*"));
        // For display the carriage return of the stored caption becomes a line feed; the rest of
        // the text is the same.
        QCOMPARE(items->index(0).data().toString(), QStringLiteral("1床双人间\n张三*李子"));
        QCOMPARE(items->index(0).data(BedViewModel::OrderNumberRole).toString(), QStringLiteral("1"));
        QVERIFY(!items->index(0).data(Qt::DecorationRole).value<QIcon>().isNull());
        QCOMPARE(view->selected, -1);
    }

    // Runs the full re-read twice: once to see that the hidden bed stays out, and once after a
    // change on the server to see that the board doesn't go on showing its old copy.
    void hiddenBedStaysHiddenAfterTheTabWasShown() {
        // A selection is set first, so that the -1 below can only come from the rebuild.
        view->selected = 3;
        board->rereadBedsAndRecount();
        QCOMPARE(items->rowOfBed(QStringLiteral("加1床")), -1);
        QCOMPARE(view->selected, -1); // no selection after a rebuild
        // The hidden bed must be missing from the record set too, not just from the model built on
        // it.
        QVERIFY(!data->Ctemp.locate(QStringLiteral("mc"), QStringLiteral("加1床")));
        QCOMPARE(view->captions[0], QStringLiteral("空地方男床1张"));
        // Another workstation's change shows after the refresh.
        db.run(QStringLiteral(
            "UPDATE jb.cwbh SET byxm = '周八', byxb = '男', ksnb = '地方', img = 5 WHERE id = 5"));
        board->rereadBedsAndRecount();
        // 周八 has no phxm, so nothing follows the "*". With 5床 taken, the count of free civilian
        // male beds falls from 1 to 0.
        QCOMPARE(items->item(rowOf(QStringLiteral("5床"))).caption, QStringLiteral("5床单人间\r周八*"));
        QCOMPARE(view->captions[0], QStringLiteral("空地方男床0张"));
    }

    // refreshBedItem brings one item in line with its record without a rebuild, so the selection
    // survives. The test puts the view's selection and the current record on the same bed first,
    // as the method takes no argument that would name one.
    void refreshBedItemRewritesTheSelectedItem() {
        view->selected = rowOf(QStringLiteral("2床"));
        QVERIFY(data->Ctemp.locate(QStringLiteral("mc"), QStringLiteral("2床")));
        data->Ctemp.setValue(QStringLiteral("byxm"), QStringLiteral("吴六"));
        data->Ctemp.setValue(QStringLiteral("img"), 6);
        data->Ctemp.post();
        board->refreshBedItem();
        QCOMPARE(items->item(view->selected).caption, QStringLiteral("2床双人间\r吴六*"));
        QCOMPARE(items->item(view->selected).image, 6);
        // The patient's name is kept apart from the caption, so it is checked separately: a
        // rewrite of the caption alone would leave the old name here.
        QCOMPARE(items->item(view->selected).patientName(), QStringLiteral("吴六"));
    }

    // A move doesn't copy the patient into the other record: the records exchange their bed names
    // and the fields that belong to a bed. Record 1 is 张三's before and after, and is called 2床
    // afterwards. The free civilian male beds go from one, 5床, to two, 5床 and 1床.
    void manMovedIntoAFreeFemaleBed() {
        drop(QStringLiteral("1床"), QStringLiteral("2床"));
        QVERIFY(prompter.calls.isEmpty());
        const BedItem &target = items->item(rowOf(QStringLiteral("2床")));
        const BedItem &source = items->item(rowOf(QStringLiteral("1床")));
        // The icon follows both patient and bed: a civilian man in an unbooked civilian female bed
        // gives 9, and the bed he left, free and civilian male, gives 1.
        QCOMPARE(target.image, 9);
        QCOMPARE(target.caption, QStringLiteral("2床双人间\r张三")); // no "*" until the next rebuild
        QCOMPARE(target.patientName(), QStringLiteral("张三"));
        QCOMPARE(source.image, 1);
        QCOMPARE(source.caption, QStringLiteral("1床双人间\r"));
        // The selection goes with the patient to the target bed.
        QCOMPARE(view->selected, rowOf(QStringLiteral("2床")));
        // The words under the captions follow the patient.
        QCOMPARE(target.words, QStringLiteral("住张三（地方男病人），与地方女床性别不符"));
        QCOMPARE(source.words, QStringLiteral("空床，地方男床"));
        // On the server the patient's row now is 2床, with everything the admission wrote about him.
        QCOMPARE(onServer(QStringLiteral("byxm"), QStringLiteral("2床")).toString(), QStringLiteral("张三"));
        // Record id 1 under the name 2床 is the proof that the records were renamed; the order
        // number and the bed's category in the next checks were taken over from the target.
        QCOMPARE(onServer(QStringLiteral("id"), QStringLiteral("2床")).toLongLong(), 1);
        QCOMPARE(onServer(QStringLiteral("mmyid"), QStringLiteral("2床")).toLongLong(), 2);
        QCOMPARE(onServer(QStringLiteral("bcnb"), QStringLiteral("2床")).toString(),
                 QStringLiteral("地方女床"));
        QCOMPARE(onServer(QStringLiteral("zyh"), QStringLiteral("2床")).toString(), QStringLiteral("Z001"));
        QCOMPARE(onServer(QStringLiteral("phxm"), QStringLiteral("2床")).toString(), QStringLiteral("李子"));
        QCOMPARE(onServer(QStringLiteral("img"), QStringLiteral("2床")).toLongLong(), 9);
        // The name 1床 now belongs to the other record, the one that was 2床, with that record's
        // empty patient fields.
        QVERIFY(onServer(QStringLiteral("byxm"), QStringLiteral("1床")).isNull());
        QCOMPARE(onServer(QStringLiteral("mmyid"), QStringLiteral("1床")).toLongLong(), 1);
        QCOMPARE(onServer(QStringLiteral("img"), QStringLiteral("1床")).toLongLong(), 1);
        // The free beds are counted again: a free male bed now, no free civilian female bed but the spare.
        QCOMPARE(view->captions[0], QStringLiteral("空地方男床2张"));
        QCOMPARE(view->captions[1], QStringLiteral("空地方女床1张"));
    }

    // With two patients the exchange must sort the fields: the patient's go along, the bed's stay
    // behind. Since the records change names, a booking stays with its bed only if it is written
    // into the other record.
    void occupiedBedsExchangePatientsAndBookingsStay() {
        drop(QStringLiteral("3床"), QStringLiteral("1床"));
        // 王芳 (military woman) now in 1床, a civilian male bed, not booked: 26; 张三 in 3床, booked: 13.
        QCOMPARE(onServer(QStringLiteral("byxm"), QStringLiteral("1床")).toString(), QStringLiteral("王芳"));
        QCOMPARE(onServer(QStringLiteral("zyh"), QStringLiteral("1床")).toString(), QStringLiteral("Z003"));
        QCOMPARE(onServer(QStringLiteral("img"), QStringLiteral("1床")).toLongLong(), 26);
        // 王芳 came without a phxm, so 1床 must have lost 李子, who belongs to 张三.
        QVERIFY(onServer(QStringLiteral("phxm"), QStringLiteral("1床")).isNull());
        QCOMPARE(onServer(QStringLiteral("byxm"), QStringLiteral("3床")).toString(), QStringLiteral("张三"));
        QCOMPARE(onServer(QStringLiteral("phxm"), QStringLiteral("3床")).toString(), QStringLiteral("李子"));
        QCOMPARE(onServer(QStringLiteral("img"), QStringLiteral("3床")).toLongLong(), 13);
        // The booking stays with the bed name 3床, and 1床 has none.
        QCOMPARE(onServer(QStringLiteral("yybyxm"), QStringLiteral("3床")).toString(),
                 QStringLiteral("赵敏"));
        QCOMPARE(onServer(QStringLiteral("yysj"), QStringLiteral("3床")).toDate(), QDate(2027, 1, 2));
        QCOMPARE(onServer(QStringLiteral("yybyid"), QStringLiteral("3床")).toString(),
                 QStringLiteral("20261203080000"));
        QVERIFY(onServer(QStringLiteral("yybyxm"), QStringLiteral("1床")).isNull());
        // The kind of room is the bed's own as well: 3床 stays 三人间 though the record under that
        // name is another one now.
        QCOMPARE(onServer(QStringLiteral("myidid"), QStringLiteral("3床")).toString(),
                 QStringLiteral("三人间"));
        // The items were changed in place, so the icons computed for the view must be the same
        // numbers as those stored on the server.
        QCOMPARE(items->item(rowOf(QStringLiteral("1床"))).image, 26);
        QCOMPARE(items->item(rowOf(QStringLiteral("3床"))).image, 13);
        QCOMPARE(items->item(rowOf(QStringLiteral("3床"))).caption, QStringLiteral("3床三人间\r张三"));
        QCOMPARE(items->item(rowOf(QStringLiteral("1床"))).words,
                 QStringLiteral("住王芳（部队女病人），与地方男床性别、类别不符"));
        // The words have one line for the patient and one for the booking, each judged against the
        // bed on its own: 张三 fits 3床 in neither sex nor category, while 赵敏, who booked it, fits
        // both.
        QCOMPARE(items->item(rowOf(QStringLiteral("3床"))).words,
                 QStringLiteral("住张三（地方男病人），与部队女床性别、类别不符\n"
                                "预约赵敏（部队女病人），2027-01-02入院，与部队女床相符"));
    }

    // The patient can travel against the drag: 4床 is dragged, but 张三 goes from 1床 to 4床. The
    // booking for 钱进 stays on 4床 and counts in its icon.
    void emptyBedDroppedOnAnOccupiedOneTakesItsPatient() {
        drop(QStringLiteral("4床"), QStringLiteral("1床"));
        // 张三 into 4床 (military male, booked for 钱进): 13; 1床 becomes free and unbooked: 1.
        QCOMPARE(onServer(QStringLiteral("byxm"), QStringLiteral("4床")).toString(), QStringLiteral("张三"));
        QCOMPARE(onServer(QStringLiteral("yybyxm"), QStringLiteral("4床")).toString(),
                 QStringLiteral("钱进"));
        QCOMPARE(onServer(QStringLiteral("img"), QStringLiteral("4床")).toLongLong(), 13);
        QVERIFY(onServer(QStringLiteral("byxm"), QStringLiteral("1床")).isNull());
        QCOMPARE(onServer(QStringLiteral("img"), QStringLiteral("1床")).toLongLong(), 1);
        // 4床 is a military male bed, so taking it leaves no free one of that kind.
        QCOMPARE(view->captions[2], QStringLiteral("空军人男床0张"));
    }

    // The three rows cover the directions a patient can take relative to the drag. In the second
    // the beds column reads 1床→4床 although the source is 4床, because the trail follows the
    // patient.
    void aMoveLeavesItsTrailRow_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("beds"); // from where the patient was to where the patient is
        QTest::addColumn<QString>("patient");
        QTest::addColumn<QString>("patientId");
        QTest::addColumn<QString>("changes"); // as stored in bg
        // Each bed's fields before and after, under the bed's name: the patient's fields go with the patient,
        // the bed's own (name, order number, kind, booking) stay.
        const QList<std::pair<QString, QString>> zhangSan = {
            {QStringLiteral("byxm"), QStringLiteral("张三")},
            {QStringLiteral("byxb"), QStringLiteral("男")},
            {QStringLiteral("byln"), QStringLiteral("40")},
            {QStringLiteral("ksnb"), QStringLiteral("地方")},
            {QStringLiteral("myid"), QStringLiteral("20261201080000")},
            {QStringLiteral("zyh"), QStringLiteral("Z001")},
            {QStringLiteral("ryzd"), QStringLiteral("冠心病")},
            {QStringLiteral("phxm"), QStringLiteral("李子")}};
        // The bed he leaves (his fields before, nothing after) or the bed he comes to, after its icon
        // ("before|after").
        const auto zhangSanIn = [&](const QString &bed, const QString &img, bool leaving) {
            // The icon text holds both values, so "5|1" becomes before 5 and after 1.
            QList<FieldChange> changes = {
                {QStringLiteral("img"), img.section(u'|', 0, 0), img.section(u'|', 1)}};
            // Leaving puts each value in the before place and nothing after, arriving the reverse.
            // 张三 leaving 1床 gives byxm from 张三 to empty; in 2床 it goes from empty to 张三.
            for (const auto &[field, value] : zhangSan)
                changes.append({field, leaving ? value : QString(), leaving ? QString() : value});
            // The bed's name is set before each field, as in "1床.img", so the changes of two beds
            // can stand in one list without mixing.
            return encodeChanges(prefixed(bed, changes));
        };
        // The bed the patient leaves comes first, then the bed he arrives in, one change to a
        // line. Here the icons go from 5 to 1 and from 2 to 9.
        QTest::newRow("into a free bed")
            << QStringLiteral("1床") << QStringLiteral("2床") << QStringLiteral("1床→2床")
            << QStringLiteral("张三") << QStringLiteral("20261201080000")
            << zhangSanIn(QStringLiteral("1床"), QStringLiteral("5|1"), true) + QLatin1Char('\n') +
                   zhangSanIn(QStringLiteral("2床"), QStringLiteral("2|9"), false);
        QTest::newRow("a free bed dropped on an occupied one")
            << QStringLiteral("4床") << QStringLiteral("1床") << QStringLiteral("1床→4床")
            << QStringLiteral("张三") << QStringLiteral("20261201080000")
            << zhangSanIn(QStringLiteral("1床"), QStringLiteral("5|1"), true) + QLatin1Char('\n') +
                   zhangSanIn(QStringLiteral("4床"), QStringLiteral("24|13"), false);
        // Written out in full, this row also pins the stored form: field, before and after,
        // separated by tabs. An empty value keeps its place, so 3床.phxm has two tabs in a row and
        // the last line ends in one. The trail names 王芳, the patient of the dragged bed.
        QTest::newRow("two patients exchanged")
            << QStringLiteral("3床") << QStringLiteral("1床") << QStringLiteral("3床→1床")
            << QStringLiteral("王芳") << QStringLiteral("20261202080000")
            << QStringLiteral(
                   "3床.img\t28\t13\n3床.byxm\t王芳\t张三\n3床.byxb\t女\t男\n3床.byln\t30\t40\n"
                   "3床.ksnb\t部队\t地方\n3床.myid\t20261202080000\t20261201080000\n3床.zyh\tZ003\tZ001\n"
                   "3床.ryzd\t高血压\t冠心病\n3床.phxm\t\t李子\n"
                   "1床.img\t5\t26\n1床.byxm\t张三\t王芳\n1床.byxb\t男\t女\n1床.byln\t40\t30\n"
                   "1床.ksnb\t地方\t部队\n1床.myid\t20261201080000\t20261202080000\n1床.zyh\tZ001\tZ003\n"
                   "1床.ryzd\t冠心病\t高血压\n1床.phxm\t李子\t");
    }
    void aMoveLeavesItsTrailRow() {
        QFETCH(QString, source);
        QFETCH(QString, target);
        QFETCH(QString, beds);
        QFETCH(QString, patient);
        QFETCH(QString, patientId);
        QFETCH(QString, changes);
        // Set before the drop, because the trail row is written during the move.
        data->trail.setWorkstation(trailWorkstation());
        // The lower bound for the row's time is the server's clock, not this machine's, which may
        // differ from it.
        const QDateTime from = serverNow();
        drop(source, target);
        QVERIFY(prompter.calls.isEmpty());
        // The expected changes are decoded first, so the comparison is made on the list of fields
        // and values and not on one long text.
        checkOnlyTrailRow({TrailAction::Move, beds, patient, patientId, decodeChanges(changes)}, from);
    }

    // The trail row and the bed writes belong to one transaction: when the trail refuses its row,
    // the move of the beds is undone with it.
    void aRefusedTrailRowLeavesBothBedsAsTheyWere() {
        db.admin().executeText(
            QStringLiteral("CREATE TRIGGER jb.fail_second_write BEFORE INSERT ON jb.czjl FOR EACH "
                           "ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'no trail'"));
        const QStringList before = rowsOnServer();
        drop(QStringLiteral("1床"), QStringLiteral("2床"));
        QCOMPARE(rowsOnServer(), before);
        QCOMPARE(trailRowCount(), 0);
        QCOMPARE(prompter.calls.size(), 1);
        // The user sees the server's own message with a full stop added, not the notice that the
        // beds were changed.
        QCOMPARE(prompter.calls[0].text, QStringLiteral("no trail."));
        QCOMPARE(items->item(rowOf(QStringLiteral("1床"))).patientName(), QStringLiteral("张三"));
        // An open transaction would go on holding the locks of both beds and block the other
        // workstations.
        QVERIFY(!data->jb.inTransaction());
    }

    // The trail is optional: without its table a move stores the beds and shows no message.
    void withoutTheTrailTableAMoveWorksAsBefore() {
        db.run(QStringLiteral("DROP TABLE jb.czjl"));
        // Data module and board are built again after the table is gone, so that they meet the
        // server in that state. The model and the view stay, and the handler set in init finds the
        // new board.
        data = connectedDataModule(folder.path());
        board = std::make_unique<BedBoard>(*data, prompter, ward, *items, *view);
        board->refreshBedView();
        QVERIFY(!data->trail.available());
        drop(QStringLiteral("1床"), QStringLiteral("2床"));
        QVERIFY(prompter.calls.isEmpty());
        QCOMPARE(onServer(QStringLiteral("byxm"), QStringLiteral("2床")).toString(), QStringLiteral("张三"));
        QVERIFY(onServer(QStringLiteral("byxm"), QStringLiteral("1床")).isNull());
    }

    // The spare bed, whose name is two blanks and 床, is refused as a target by the board and not
    // by the model: canDropMimeData still accepts it, or drop would fail. The refusal comes before
    // any write.
    void spareBedIsNoTarget() {
        const QStringList before = rowsOnServer();
        view->selected = rowOf(QStringLiteral("1床"));
        drop(QStringLiteral("1床"), QStringLiteral("  床"));
        QCOMPARE(prompter.calls,
                 (QList<ScriptedPrompter::Call>{ScriptedPrompter::told(
                     QStringLiteral("备用床位，\r\r不能移动！"), QStringLiteral("小错误"), Icon::Error)}));
        QCOMPARE(rowsOnServer(), before);
        // init leaves the captions blank, so a blank one here shows that the refused move ended
        // before the recount.
        QVERIFY(view->captions[0].isEmpty()); // no recount either
        // As a source the spare bed may move.
        prompter.clear();
        drop(QStringLiteral("  床"), QStringLiteral("5床"));
        QVERIFY(prompter.calls.isEmpty());
    }

    // These drops must be turned away by the model itself, as the board would only get two row
    // numbers and couldn't tell where they came from.
    void dropOnItselfOrEmptySpaceIsRefused() {
        std::unique_ptr<QMimeData> mime(items->mimeData({items->index(0)}));
        QVERIFY(!items->canDropMimeData(mime.get(), Qt::MoveAction, -1, -1, items->index(0)));
        // An invalid index stands for the empty space between and below the items.
        QVERIFY(!items->canDropMimeData(mime.get(), Qt::MoveAction, -1, -1, QModelIndex()));
        // Text "1" could pass for a row number, but it lacks the bed view's own format.
        QMimeData foreign;
        foreign.setText(QStringLiteral("1"));
        QVERIFY(!items->canDropMimeData(&foreign, Qt::MoveAction, -1, -1, items->index(1)));
        QCOMPARE(items->flags(QModelIndex()), Qt::NoItemFlags);
        // Beds dragged from another bed view, in this program or another, are no drop either.
        BedViewModel otherView;
        // Built from the same records, so the other model's drag has the same format and a row
        // that exists here too. What is left to tell them apart is the model the drag came from.
        otherView.rebuild(data->Ctemp);
        std::unique_ptr<QMimeData> otherDrag(otherView.mimeData({otherView.index(0)}));
        QVERIFY(otherDrag->hasFormat(BedViewModel::mimeType));
        QVERIFY(!items->canDropMimeData(otherDrag.get(), Qt::MoveAction, -1, -1, items->index(1)));
        QMimeData otherProgram;
        // The right format with a plausible row number isn't enough either: a drag counts as the
        // model's own only if the model made it.
        otherProgram.setData(BedViewModel::mimeType, QByteArray("0"));
        QVERIFY(!items->canDropMimeData(&otherProgram, Qt::MoveAction, -1, -1, items->index(1)));
        QVERIFY(!items->isOwnDrag(&otherProgram));
        QVERIFY(items->isOwnDrag(mime.get()));
    }

    // The trigger lets the first write through and stops the second, so the test shows a rollback
    // and not merely a move that never began. It recognises that write by record 2 getting order
    // number 1, the number of 1床.
    void failingWriteLeavesBothRowsAsTheyWere() {
        // The server refuses the second write of the move (the target row taking the source's name).
        db.admin().executeText(
            QStringLiteral("CREATE TRIGGER jb.fail_second_write BEFORE UPDATE ON jb.cwbh FOR EACH ROW "
                           "BEGIN IF OLD.id = 2 AND NEW.mmyid = 1 THEN SIGNAL SQLSTATE '45000' "
                           "SET MESSAGE_TEXT = 'disk full'; END IF; END"));
        const QStringList before = rowsOnServer();
        drop(QStringLiteral("1床"), QStringLiteral("2床"));
        QCOMPARE(rowsOnServer(), before);
        QCOMPARE(trailRowCount(), 0);
        QCOMPARE(prompter.calls.size(), 1);
        QCOMPARE(prompter.calls[0].text, QStringLiteral("disk full."));
        QCOMPARE(prompter.calls[0].caption, QStringLiteral("Vexbel系统"));
        // The view was read again and shows the beds as they are.
        QCOMPARE(items->item(rowOf(QStringLiteral("1床"))).caption, QStringLiteral("1床双人间\r张三*李子"));
        // 2 is the icon of the free 2床; a move that had been kept on the screen would show 9.
        QCOMPARE(items->item(rowOf(QStringLiteral("2床"))).image, 2);
        QVERIFY(data->Ctemp.locate(QStringLiteral("mc"), QStringLiteral("1床")));
        // The record set must be back at the old values as well, since the next move starts from
        // it.
        QCOMPARE(data->Ctemp.value(QStringLiteral("mmyid")).toLongLong(), 1);
    }

    // Each row is one statement on record 1 or 2, the two beds of the move that follows. Together
    // they show that a comparison of the patients' names alone wouldn't be enough: names, bookings
    // and the fields behind the icon all count.
    void moveRacingAnotherWorkstationWritesNothing_data() {
        QTest::addColumn<QString>("elsewhere");
        QTest::newRow("patient admitted into the target")
            << QStringLiteral("UPDATE jb.cwbh SET byxm = '周八', byxb = '男', ksnb = '地方' WHERE id = 2");
        QTest::newRow("source patient discharged")
            << QStringLiteral("UPDATE jb.cwbh SET byxm = NULL WHERE id = 1");
        QTest::newRow("target renamed") << QStringLiteral("UPDATE jb.cwbh SET mc = '2A床' WHERE id = 2");
        QTest::newRow("booking changed on the source")
            << QStringLiteral("UPDATE jb.cwbh SET yybyxm = '冯七' WHERE id = 1");
        // The fields the icon is computed from: a move on the old values would store a wrong icon.
        QTest::newRow("source patient's sex corrected")
            << QStringLiteral("UPDATE jb.cwbh SET byxb = '女' WHERE id = 1");
        QTest::newRow("source patient's medical relation changed")
            << QStringLiteral("UPDATE jb.cwbh SET ksnb = '部队' WHERE id = 1");
        QTest::newRow("source patient's discharge planned for today")
            << QStringLiteral("UPDATE jb.cwbh SET jhcysj = '1' WHERE id = 1");
    }
    // The other connection writes after init has built the view, so the board starts the move from
    // an outdated copy. It has to notice this on the server, write nothing, tell the user and read
    // the beds again.
    void moveRacingAnotherWorkstationWritesNothing() {
        QFETCH(QString, elsewhere);
        auto second = db.connectOtherWorkstation();
        second->executeText(elsewhere);
        // Taken after the other workstation's write, so the comparison also proves that this write
        // wasn't overwritten.
        const QStringList before = rowsOnServer();
        // The model still has its old names here, so 2床 is found even in the row where the server
        // already calls it 2A床.
        drop(QStringLiteral("1床"), QStringLiteral("2床"));
        QCOMPARE(rowsOnServer(), before);
        QCOMPARE(prompter.calls,
                 (QList<ScriptedPrompter::Call>{ScriptedPrompter::told(
                     BedBoard::bedsChangedMessage(), QStringLiteral("小错误"), Icon::Error)}));
        // The rebuilt view shows the other workstation's change.
        const QString targetName =
            db.scalar(QStringLiteral("SELECT mc FROM jb.cwbh WHERE id = 2")).toString();
        // The target is looked up by id because its name may have changed. IFNULL turns a free
        // bed's NULL into the empty text the item returns.
        QCOMPARE(items->item(rowOf(targetName)).patientName(),
                 db.scalar(QStringLiteral("SELECT IFNULL(byxm, '') FROM jb.cwbh WHERE id = 2")).toString());
    }

    // Repeated because the interleaving of the two moves differs from round to round; the checks
    // hold whichever side wins.
    void twoWorkstationsMoveIntoOneBedAtOnce() {
        // This nurse drops 张三 (1床) on the free 5床 while the other workstation's nurse drops 王芳 (3床)
        // on it: the two moves run together on their own connections (on a cluster, on two nodes).
        // Exactly one is stored, every time.
        for (int round = 0; round < 20; ++round) {
            // Brings back the fresh ward and an empty prompter, so each round starts with both
            // patients in their old beds and 5床 free.
            init();
            // A prompter of its own for each side, so that a message can be put down to the winner
            // or the loser.
            ScriptedPrompter otherPrompter;
            auto otherData = connectedDataModule(otherFolder.path());
            BedViewModel otherItems;
            RecordingBedView otherView;
            BedBoard otherBoard(*otherData, otherPrompter, ward, otherItems, otherView);
            // Both boards have read 5床 as free before either moves, which makes the two drops
            // equally valid at the start.
            otherBoard.refreshBedView();
            const QStringList before = rowsOnServer();
            std::thread otherWorkstation([&] {
                otherBoard.ListView1DragDrop(otherItems.rowOfBed(QStringLiteral("3床")),
                                             otherItems.rowOfBed(QStringLiteral("5床")));
            });
            // Calls the board directly, like the thread above, so that the two sides take the same
            // short way and overlap as far as possible.
            board->ListView1DragDrop(rowOf(QStringLiteral("1床")), rowOf(QStringLiteral("5床")));
            // The thread uses this round's local objects by reference, so it must end before they
            // are checked or destroyed.
            otherWorkstation.join();

            const QString inBed = onServer(QStringLiteral("byxm"), QStringLiteral("5床")).toString();
            // An empty name would mean that both moves were refused, which is as wrong as both
            // being stored.
            QVERIFY2(inBed == QStringLiteral("张三") || inBed == QStringLiteral("王芳"), qPrintable(inBed));
            const bool iWon = inBed == QStringLiteral("张三");
            QCOMPARE((iWon ? prompter : otherPrompter).calls, QList<ScriptedPrompter::Call>());
            // The losing side gets the conflict message whatever stopped it, an outdated copy or a
            // lock.
            QCOMPARE((iWon ? otherPrompter : prompter).calls,
                     (QList<ScriptedPrompter::Call>{ScriptedPrompter::told(
                         BedBoard::bedsChangedMessage(), QStringLiteral("小错误"), Icon::Error)}));
            // The loser's patient is still in the bed it came from, and nobody is in two beds.
            QCOMPARE(onServer(QStringLiteral("byxm"), iWon ? QStringLiteral("3床") : QStringLiteral("1床"))
                         .toString(),
                     iWon ? QStringLiteral("王芳") : QStringLiteral("张三"));
            QVERIFY(onServer(QStringLiteral("byxm"), iWon ? QStringLiteral("1床") : QStringLiteral("3床"))
                        .isNull());
            // The ward has two patients. Three filled beds would mean one was doubled, a single
            // one that a patient was lost; NULL and empty text both count as free.
            QCOMPARE(db.scalar(QStringLiteral(
                                   "SELECT COUNT(*) FROM jb.cwbh WHERE byxm IS NOT NULL AND byxm <> ''"))
                         .toInt(),
                     2);
            QVERIFY(rowsOnServer() != before);
            // Only the winner's move is in the trail.
            const QList<StoredTrailRow> trail = trailRows();
            // A second row would be a trail of a move that wasn't stored.
            QCOMPARE(trail.size(), 1);
            QCOMPARE(trail[0].cw, iWon ? QStringLiteral("1床→5床") : QStringLiteral("3床→5床"));
            QCOMPARE(trail[0].byxm, inBed);
            // The loser's view was read again and shows the winner's patient in 5床.
            const BedViewModel &loserItems = iWon ? otherItems : *items;
            QCOMPARE(loserItems.item(loserItems.rowOfBed(QStringLiteral("5床"))).patientName(), inBed);
            QVERIFY(!data->jb.inTransaction());
            QVERIFY(!otherData->jb.inTransaction());
        }
    }

    // Running into a lock is treated like outdated beds: the user gets the same message, and the
    // view is read again. This test also shows that the board can go on afterwards.
    void moveMeetingALockedBedIsAConflict() {
        // Another workstation holds the target bed's row in a unit of its own past the lock wait time-out.
        auto other = db.connectAdmin(QStringLiteral("jb"));
        other->begin();
        // FOR UPDATE locks the target's row until the rollback further down; the board's move has
        // to wait for it.
        other->query(QStringLiteral("SELECT id FROM cwbh WHERE id = 2 FOR UPDATE"));
        // A change the re-read view must show.
        db.run(QStringLiteral(
            "UPDATE jb.cwbh SET byxm = '周八', byxb = '男', ksnb = '地方', img = 5 WHERE id = 5"));
        // Set on the board's own connection, in seconds. With the server's usual limit the move
        // would wait far longer before it gave up.
        data->jb.executeText(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 1"));
        // A plain SELECT doesn't wait for InnoDB row locks, so the table can be read while 2床 is
        // held.
        const QStringList before = rowsOnServer();
        drop(QStringLiteral("1床"), QStringLiteral("2床"));
        QCOMPARE(rowsOnServer(), before);
        QCOMPARE(prompter.calls,
                 (QList<ScriptedPrompter::Call>{ScriptedPrompter::told(
                     BedBoard::bedsChangedMessage(), QStringLiteral("小错误"), Icon::Error)}));
        QCOMPARE(items->item(rowOf(QStringLiteral("5床"))).patientName(), QStringLiteral("周八"));
        QCOMPARE(items->item(rowOf(QStringLiteral("1床"))).patientName(), QStringLiteral("张三"));
        // By default InnoDB undoes just the waiting statement on a lock time-out and leaves the
        // transaction open, so the board has to end it itself.
        QVERIFY(!data->jb.inTransaction());
        // Once the other workstation is done, the same move goes through.
        other->rollback();
        // The conflict message from the first try would otherwise fail the check that follows the
        // second.
        prompter.clear();
        drop(QStringLiteral("1床"), QStringLiteral("2床"));
        QVERIFY(prompter.calls.isEmpty());
        QCOMPARE(onServer(QStringLiteral("byxm"), QStringLiteral("2床")).toString(), QStringLiteral("张三"));
    }

    // The report gives record ids, not bed names, and both beds of a move come in one call, so a
    // receiver can read them again together.
    void aMoveReportsItsTwoBeds() {
        QList<QList<qlonglong>> reported;
        board->bedsWritten = [&](const QList<qlonglong> &ids) { reported.append(ids); };
        drop(QStringLiteral("1床"), QStringLiteral("2床"));
        // One call with the target's record 2 and the source's record 1.
        QCOMPARE(reported, (QList<QList<qlonglong>>{{2, 1}}));
        // A refused move writes nothing and reports nothing.
        drop(QStringLiteral("2床"), QStringLiteral("  床"));
        QCOMPARE(reported.size(), 1);
    }

    // The counterpart of the report: given the ids, the board reads those records again, and
    // neither the selection nor the current record may move.
    void bedsWrittenElsewhereAreReadAgainAlone() {
        // Selection and current record are put on different beds, so that each is shown to be kept
        // for itself.
        view->selectBedRow(rowOf(QStringLiteral("5床")));
        data->Ctemp.locate(QStringLiteral("mc"), QStringLiteral("4床"));
        // Another workstation moved 1床 to 2床, and admitted into 5床 without a notice.
        db.run(QStringLiteral("UPDATE jb.cwbh SET mc = '2床', mmyid = 2, bcnb = '地方女床' WHERE id = 1;"
                              "UPDATE jb.cwbh SET mc = '1床', mmyid = 1, bcnb = '地方男床' WHERE id = 2;"
                              "UPDATE jb.cwbh SET byxm = '周八', byxb = '男', ksnb = '地方' WHERE id = 5"));
        board->bedsWrittenElsewhere({2, 1});
        // Record 1 now carries the name 2床, so the items must follow the new names as well as the
        // new patients.
        QCOMPARE(items->item(rowOf(QStringLiteral("2床"))).patientName(), QStringLiteral("张三"));
        QCOMPARE(items->item(rowOf(QStringLiteral("1床"))).patientName(), QString());
        QCOMPARE(items->item(rowOf(QStringLiteral("5床"))).patientName(), QString()); // not in the notice
        QCOMPARE(view->selected, rowOf(QStringLiteral("5床")));
        QCOMPARE(data->Ctemp.text(QStringLiteral("mc")), QStringLiteral("4床")); // the current record stays
        // The counts are the server's: 1床 and 5床's admission without a notice both count.
        QCOMPARE(view->captions[0], QStringLiteral("空地方男床1张"));
        // In the count above, 1床 became free and 5床 was taken, so it stays at 1 although the view
        // still shows 5床 as free. Here 2床 is taken and the spare bed is the one left.
        QCOMPARE(view->captions[1], QStringLiteral("空地方女床1张"));
        QVERIFY(prompter.calls.isEmpty());
    }

    // The text in the column picks the state the test puts the board in; any value but the first
    // two leads to the editing case.
    void bedsWrittenElsewhereWaitWhileTheBoardIsBusy_data() {
        QTest::addColumn<QString>("busy");
        QTest::newRow("a drag under way") << QStringLiteral("drag");
        QTest::newRow("the bed editor open") << QStringLiteral("editor");
        QTest::newRow("a bed record in editing") << QStringLiteral("editing");
    }
    // A notice that comes at a bad moment must be neither acted on nor lost. The ids wait on the
    // board, and rereadWaitingBeds has to be called again once the board is free.
    void bedsWrittenElsewhereWaitWhileTheBoardIsBusy() {
        QFETCH(QString, busy);
        view->selectBedRow(rowOf(QStringLiteral("2床")));
        data->Ctemp.locate(QStringLiteral("mc"), QStringLiteral("2床"));
        if (busy == QStringLiteral("drag"))
            view->dragging = true;
        else if (busy == QStringLiteral("editor"))
            board->bedEditorOpen = true;
        else
            data->Ctemp.setValue(QStringLiteral("bytz"), QStringLiteral("60"));
        db.run(QStringLiteral("UPDATE jb.cwbh SET byxm = '周八', byxb = '男', ksnb = '地方' WHERE id = 5"));
        board->bedsWrittenElsewhere({5});
        QCOMPARE(items->item(rowOf(QStringLiteral("5床"))).patientName(), QString());
        // The notice has to be remembered, since the other workstation won't necessarily send it
        // again.
        QVERIFY(board->hasWaitingBeds());
        // Asking while the board is still busy must change nothing and must keep the beds waiting.
        board->rereadWaitingBeds();
        QCOMPARE(items->item(rowOf(QStringLiteral("5床"))).patientName(), QString());
        // The pending edit is untouched, on its bed.
        QCOMPARE(data->Ctemp.text(QStringLiteral("mc")), QStringLiteral("2床"));
        // The value was set but not posted, so finding 60 shows that the edit survived the notice.
        // post ends the editing, which for this row is what frees the board.
        if (busy == QStringLiteral("editing")) {
            QCOMPARE(data->Ctemp.text(QStringLiteral("bytz")), QStringLiteral("60"));
            data->Ctemp.post();
        }

        // Both flags are cleared in each row of the data; for the states that weren't set this
        // changes nothing.
        view->dragging = false;
        board->bedEditorOpen = false;
        board->rereadWaitingBeds();
        QVERIFY(!board->hasWaitingBeds());
        QCOMPARE(items->item(rowOf(QStringLiteral("5床"))).patientName(), QStringLiteral("周八"));
        QCOMPARE(view->selected, rowOf(QStringLiteral("2床")));
        // The late re-read also recounts: 5床 was the one free civilian male bed, so none is left.
        QCOMPARE(view->captions[0], QStringLiteral("空地方男床0张"));
        QVERIFY(prompter.calls.isEmpty());
    }

    // Builds a real deadlock out of two connections, with a third one watching. The order of the
    // locks decides it, so the steps below can't be rearranged.
    void movesInOppositeDirectionsDeadlockIntoAConflict() {
        // The other workstation moves 2床 onto 1床 at the same moment: it has written other rows and
        // locked 1床; this move locks 2床 and waits for 1床; then the other one asks for 2床. The server
        // rolls back the smaller unit, this move's.
        const QStringList before = rowsOnServer();
        auto other = db.connectAdmin(QStringLiteral("jb"));
        // Needs its own connection: the other one is inside its transaction, and the board's is
        // blocked in the wait that has to be seen.
        auto watcher = db.connectAdmin();
        other->begin();
        // InnoDB prefers to roll back the transaction that changed fewer rows. These extra updates
        // make the other side the larger one, so that the board's move is the victim.
        other->execute(QStringLiteral("UPDATE cwbh SET zyh = CONCAT(IFNULL(zyh, ''), '.') WHERE id > 2"));
        other->query(QStringLiteral("SELECT id FROM cwbh WHERE id = 1 FOR UPDATE"));
        bool sawTheWait = false;
        bool otherGotTheRow = false;
        std::thread otherWorkstation([&] {
            // Waits until the move really stands at the lock on 1床. Asking for 2床 earlier could
            // get the row before the move did, and there would be no deadlock.
            sawTheWait = waitForALockWait(*watcher);
            // An exception leaving a std::thread ends the program. Caught here, it leaves
            // otherGotTheRow false, and the check after the join fails instead.
            try {
                other->query(QStringLiteral("SELECT id FROM cwbh WHERE id = 2 FOR UPDATE"));
                otherGotTheRow = true;
            } catch (const std::exception &) {
            }
            // Undoes the changed zyh values, so the table can be compared with the state before,
            // and frees 1床 for the second try.
            other->rollback();
        });
        drop(QStringLiteral("1床"), QStringLiteral("2床"));
        // Both flags are written in the thread and may be read only after this.
        otherWorkstation.join();
        // Without this check the test could pass on a conflict of some other kind, with no
        // deadlock at all.
        QVERIFY(sawTheWait);
        QVERIFY(otherGotTheRow);
        QCOMPARE(rowsOnServer(), before);
        QCOMPARE(prompter.calls,
                 (QList<ScriptedPrompter::Call>{ScriptedPrompter::told(
                     BedBoard::bedsChangedMessage(), QStringLiteral("小错误"), Icon::Error)}));
        // The server has already rolled the victim back; the board's connection must know this
        // too, or the next move couldn't begin cleanly.
        QVERIFY(!data->jb.inTransaction());
        prompter.clear();
        drop(QStringLiteral("1床"), QStringLiteral("2床"));
        QVERIFY(prompter.calls.isEmpty());
        QCOMPARE(onServer(QStringLiteral("byxm"), QStringLiteral("2床")).toString(), QStringLiteral("张三"));
    }
};

// Supplies main, which runs the private slots as tests. The moc file is included below it because
// a Q_OBJECT class defined in a .cpp file needs its generated code in the same translation unit,
// after the class.
QTEST_MAIN(TestBedBoard)
#include "tst_bed_board.moc"

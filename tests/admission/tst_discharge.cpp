// Discharge and cancel of an admission against the real server, from the bed view and from the bed order
// editor: the discharge date around 08:00, the cancel window, the checks and their order, the discharge
// row and the emptied bed, a write refused half-way, and other workstations changing or locking the bed;
// the trail row of each way, none when the unit is refused or lost, and a server without the trail table.
#include "admission/cancel_admission.h"
#include "admission/discharge.h"
#include "beds/bed_board.h"
#include "beds/bed_view_model.h"
#include "common/clock.h"
#include "common/ward_context.h"
#include "db/data.h"
#include "support/scripted_prompter.h"
#include "support/test_database.h"
#include "support/test_doubles.h"
#include "support/trail_rows.h"
#include "support/ward_fixtures.h"

#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <thread>

using Icon = Prompter::Icon;
using Call = ScriptedPrompter::Call;

namespace {

// Where a workflow runs from.
enum Way { DischargeInView, DischargeInEditor, CancelInView, CancelInEditor };

// Title of the box for a refused check and for a bed changed elsewhere. An error from the database
// is expected under a different title, so comparing whole calls also tells the two kinds of
// failure apart.
const QString smallError = QStringLiteral("小错误");

// The year is fixed to 2024, a leap year, which is what lets a time just after midnight on 1 March
// fall back to 29 February.
QDateTime at(int month, int day, const QTime &time) {
    return QDateTime(QDate(2024, month, day), time);
}

// 1床 (张三) and 3床 (王芳, booked for 赵敏) admitted on 1 March with the fields a discharge copies or
// empties; 1床 also holds a second person and the flags.
const QString admittedOnFirstOfMarch = QStringLiteral(
    "UPDATE jb.cwbh SET rysj = '2024-03-01', ryrq = '2024-03-01', jgys = '刘医生', szys = '陈医生', "
    "ryzd = '冠心病', byzwid = 'Z1', yybynb = '地方', phxb = '男', phln = 60, phid = 'P1', "
    "sfjnl = 1, cfw = 1, sfjcrl = 1, zyts = 3, hldj = '一级' WHERE id = 1;"
    "UPDATE jb.cwbh SET rysj = '2024-03-01', jgys = '刘医生', ksnb = '部队', byzwid = 'Z3' WHERE id = 3;");

} // namespace

// Lets a Way travel in a QVariant, which the test tables need. The macro specialises a template of
// Qt's, so it has to stand at global scope, outside the unnamed namespace that holds the enum.
Q_DECLARE_METATYPE(Way)

// One workstation: its data module and its bed view.
struct Workstation {
    // Members are destroyed in reverse order, so the board and the two workflows, all built from
    // this data module, are gone before it is. Keep it first.
    std::unique_ptr<Tdata1> data;
    WardContext ward;
    BedViewModel items;
    RecordingBedView view;
    std::unique_ptr<BedBoard> board;
    std::unique_ptr<Discharge> discharge;
    std::unique_ptr<CancelAdmission> cancel;

    // The prompter comes from the caller, so a test can give two workstations one script and read
    // their calls in a single order, or give each its own when they run in separate threads. It
    // has to outlive the workstation.
    Workstation(const QString &folder, Prompter &prompter) : data(connectedDataModule(folder)) {
        // Set before the workflows are built. The discharge row is expected to carry this code in
        // ksmpy.
        ward.deptCode = QStringLiteral("XNK");
        board = std::make_unique<BedBoard>(*data, prompter, ward, items, view);
        discharge = std::make_unique<Discharge>(*data, prompter, ward, *board);
        cancel = std::make_unique<CancelAdmission>(*data, prompter, *board);
        // rowOf and select look beds up in items, so the view is read once before a test can use
        // them. What is read here is also the state that later counts as stale when another
        // workstation writes.
        board->refreshBedView();
    }
    // A bed missing from the view ends the whole program through qFatal. A wrong fixture therefore
    // can't pass for a failed check, and callers may use the row without testing it.
    int rowOf(const QString &bed) const {
        const int row = items.rowOfBed(bed);
        if (row < 0)
            qFatal("no bed %s in the view", qPrintable(bed));
        return row;
    }
    // Selects the bed in the view and hands its item over, as the main window does.
    std::optional<BedItem> select(const QString &bed) {
        // The selection is recorded as well as returned, because a later reading of the view is
        // expected to reset it to -1. The item goes out as a copy, so the workflow works from what
        // the view showed at this moment.
        view.selected = rowOf(bed);
        return items.item(view.selected);
    }
    // The bed open in the editor: the current record of Ctemp.
    Dataset &openInEditor(const QString &bed) {
        // Already open (maybe with changes typed): it stays as it is.
        if (data->Ctemp.text(QStringLiteral("mc")) != bed && !data->Ctemp.locate(QStringLiteral("mc"), bed))
            qFatal("no bed %s", qPrintable(bed));
        // Ctemp is the one dataset of this workstation, so the reference stays tied to its current
        // record: opening another bed moves every holder of it.
        return data->Ctemp;
    }
    // Runs a workflow on bed; the editor's ways give their outcome.
    std::optional<BedWorkflowOutcome> run(Way way, const QString &bed) {
        // The two button handlers give no outcome here, so tests of the view ways judge by the
        // prompter, the view and the server. The editor ways return Done, Stopped, Conflict or
        // Failed.
        switch (way) {
        case DischargeInView:
            discharge->BitBtn7Click(select(bed));
            return std::nullopt;
        case DischargeInEditor:
            return discharge->dischargeCurrentBed(openInEditor(bed));
        case CancelInView:
            cancel->BitBtn6Click(select(bed));
            return std::nullopt;
        case CancelInEditor:
            return cancel->cancelCurrentBed(openInEditor(bed));
        }
        // Each enumerator returns above. This line serves only a value outside the enum.
        return std::nullopt;
    }
};

// Qt Test calls init before and cleanup after each data row, so every case starts from a rebuilt
// ward, a fixed time and a new workstation, and may change the tables freely. A slot ending in
// _data fills the rows for the slot of the same name. Results are mostly read back through the
// separate admin connection, so they show what is stored and not what the workstation believes.
class TestDischarge : public QObject {
    Q_OBJECT

    TestDatabase &db = TestDatabase::instance();
    // Declared before ws, so the folder is still there when the workstation is destroyed.
    QTemporaryDir folder;
    QTemporaryDir otherFolder; // the other workstation's: on a cluster run on another node
    ScriptedPrompter prompter;
    // 09:00 on 2 March lies after 08:00, so a discharge is booked on the same day, and within the
    // cancel window of a patient admitted on 1 March. Tests of either limit set their own time.
    FixedClock clock{at(3, 2, QTime(9, 0))};
    // Held by pointer so that a test can drop the workstation and build another one after changing
    // the server under it.
    std::unique_ptr<Workstation> ws;

    // A column name can't be bound as a parameter, so it is placed in the text while the id is
    // bound. Pass only field names written in the tests.
    QVariant onServer(const QString &field, int bedId) {
        return db.scalar(QStringLiteral("SELECT %1 FROM jb.cwbh WHERE id = ?").arg(field), {bedId});
    }
    // Turns a table into one line of text per row, so that a before and an after can be compared
    // whole, including columns a test doesn't know about. NULL is spelled out because many checks
    // depend on its being different from empty text. The order by id keeps the comparison
    // independent of the order the server returns.
    QStringList rowsOf(const QString &table) {
        QStringList rows;
        for (const auto &row :
             db.admin().query(QStringLiteral("SELECT * FROM jb.%1 ORDER BY id").arg(table)).rows) {
            QStringList values;
            for (const QVariant &value : row)
                values << (isNullValue(value) ? QStringLiteral("NULL") : value.toString());
            rows << values.join(QLatin1Char('|'));
        }
        return rows;
    }
    // Both tables a discharge writes, in one list. If it is equal before and after, neither the
    // bed nor the stay was left behind by a unit that failed.
    QStringList everyBedAndStay() { return rowsOf(QStringLiteral("cwbh")) + rowsOf(QStringLiteral("crygl")); }
    qlonglong stays() { return db.scalar(QStringLiteral("SELECT COUNT(*) FROM jb.crygl")).toLongLong(); }
    // The one discharge row, field by field.
    QVariant stay(const QString &field) {
        // There is no WHERE, so this is meaningful only while the table holds a single row. Tests
        // check stays() for 1 before relying on it, or have just discharged one bed.
        return db.scalar(QStringLiteral("SELECT %1 FROM jb.crygl").arg(field));
    }
    // The enum value is the index into this list, so the names must keep the order of the
    // enumerators. The result also names the data rows.
    static QString way(Way w) {
        return QStringList{QStringLiteral("discharge in the view"), QStringLiteral("discharge in the editor"),
                           QStringLiteral("cancel in the view"), QStringLiteral("cancel in the editor")}[w];
    }
    // Discharge and cancel each have their own text for a bed that changed in the meantime. This
    // picks the one that belongs to the workflow, whichever place it ran from.
    static QString changedMessage(Way w) {
        return w == DischargeInView || w == DischargeInEditor ? Discharge::bedChangedMessage()
                                                              : CancelAdmission::bedChangedMessage();
    }

private slots:
    void initTestCase() {
        db.writeProgramFolder(folder.path());
        db.writeOtherWorkstationFolder(otherFolder.path());
        qRegisterMetaType<Way>();
    }
    // The order matters: the ward is rebuilt, the extra fields are stored on top of it, the clock
    // is set, and only then is the workstation built, since it reads the beds at once.
    void init() {
        db.freshWard(bedWardSql());
        db.run(admittedOnFirstOfMarch);
        clock.setNow(at(3, 2, QTime(9, 0)));
        Clock::set(&clock);
        prompter.clear();
        ws = std::make_unique<Workstation>(folder.path(), prompter);
    }
    // The global clock is taken back so that it doesn't point into this object later. The trigger
    // is dropped here because a failed check leaves its test early. Both tests that create one use
    // the same name, on different tables, so this one statement covers either. A second call does
    // no harm: ws may already be empty and the drop tolerates a missing trigger.
    void cleanup() {
        Clock::set(nullptr);
        ws.reset();
        db.run(QStringLiteral("DROP TRIGGER IF EXISTS jb.refuse_bed_write"));
    }

    // --- the trail ---
    void eachWayLeavesItsTrailRow_data() {
        QTest::addColumn<Way>("way");
        QTest::addColumn<QString>("changes"); // as stored in bg
        // The stay's fields go in every way; the main window's set also empties the second person and the
        // bed's relation fields and sets the icon; the editor's cancel leaves the flags NULL.
        const QString stay = QStringLiteral(
            "byxm\t张三\t\nbyxb\t男\t\nbyln\t40\t\nksnb\t地方\t\nrysj\t2024-03-01\t\nryrq\t2024-03-01\t\n"
            "myid\t20261201080000\t\nzyh\tZ001\t\n");
        // One change per line, as field, old value and new value separated by tabs: img goes from
        // 5 to 1, while byxm goes from 张三 to nothing. The flags come last and go from 1 to 0, not
        // to empty.
        const QString view = QStringLiteral("img\t5\t1\n") + stay +
                             QStringLiteral("byzwid\tZ1\t\nryzd\t冠心病\t\nszys\t陈医生\t\nyybynb\t地方\t\n"
                                            "phxm\t李子\t\nphxb\t男\t\nphln\t60\t\nphid\tP1\t\nhldj\t一级\t\n"
                                            "zyts\t3\t\nsfjnl\t1\t0\ncfw\t1\t0\nsfjcrl\t1\t0");
        // Shorter than the view's set because the editor leaves img, byzwid, yybynb and the second
        // person alone. The flags are added per row below, since here discharge and cancel differ.
        const QString editor =
            stay + QStringLiteral("ryzd\t冠心病\t\nszys\t陈医生\t\nhldj\t一级\t\nzyts\t3\t\n");
        QTest::newRow(qPrintable(way(DischargeInView))) << DischargeInView << view;
        QTest::newRow(qPrintable(way(DischargeInEditor)))
            << DischargeInEditor << editor + QStringLiteral("sfjnl\t1\t0\ncfw\t1\t0\nsfjcrl\t1\t0");
        QTest::newRow(qPrintable(way(CancelInView))) << CancelInView << view;
        QTest::newRow(qPrintable(way(CancelInEditor)))
            << CancelInEditor << editor + QStringLiteral("sfjnl\t1\t\ncfw\t1\t\nsfjcrl\t1\t");
    }
    void eachWayLeavesItsTrailRow() {
        QFETCH(Way, way);
        QFETCH(QString, changes);
        ws->data->trail.setWorkstation(trailWorkstation());
        const QDateTime from = serverNow();
        // Typing puts the record into editing without storing it. The run that follows finds 1床
        // already open and leaves the typed value in place. The expected changes hold no cyzd
        // line, because its stored value is empty both before and after.
        if (way == DischargeInEditor || way == CancelInEditor)
            ws->openInEditor(QStringLiteral("1床")).setValue(QStringLiteral("cyzd"), QStringLiteral("好转"));
        prompter.answer(true);
        ws->run(way, QStringLiteral("1床"));
        QVERIFY(onServer(QStringLiteral("byxm"), 1).isNull());
        // A discharge diagnosis typed in the editor and emptied with the stay changes nothing stored.
        const bool discharge = way == DischargeInView || way == DischargeInEditor;
        checkOnlyTrailRow({discharge ? TrailAction::Discharge : TrailAction::CancelledAdmission,
                           QStringLiteral("1床"), QStringLiteral("张三"), QStringLiteral("20261201080000"),
                           decodeChanges(changes)},
                          from);
    }

    void aRefusedTrailRowLeavesNeitherTheStayNorTheBed_data() {
        QTest::addColumn<Way>("way");
        for (Way w : {DischargeInView, DischargeInEditor, CancelInView, CancelInEditor})
            QTest::newRow(qPrintable(way(w))) << w;
    }
    void aRefusedTrailRowLeavesNeitherTheStayNorTheBed() {
        QFETCH(Way, way);
        // The refusal hits the trail's insert and not the bed or the stay, so it shows that the
        // trail row belongs to the same unit: if it can't be written, the other writes must go
        // back too.
        db.admin().executeText(
            QStringLiteral("CREATE TRIGGER jb.refuse_bed_write BEFORE INSERT ON jb.czjl FOR EACH "
                           "ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'no trail'"));
        const QStringList before = everyBedAndStay();
        prompter.answer(true);
        ws->run(way, QStringLiteral("1床"));
        QCOMPARE(everyBedAndStay(), before);
        QCOMPARE(trailRowCount(), 0);
        // The question and one error. The box shows the server's text with a full stop added: "no
        // trail" becomes "no trail.".
        QCOMPARE(prompter.calls.size(), 2);
        QCOMPARE(prompter.calls[1], ScriptedPrompter::told(QStringLiteral("no trail."),
                                                           QStringLiteral("Vexbel系统"), Icon::Error));
        // A transaction left open would keep the bed locked for others and would swallow the next
        // workflow's writes.
        QVERIFY(!ws->data->jb.inTransaction());
        // The workstation's own record must still show the patient, or the screen would report an
        // emptied bed that the server refused to empty.
        QCOMPARE(ws->data->Ctemp.text(QStringLiteral("byxm")), QStringLiteral("张三"));
    }

    void withoutTheTrailTableDischargeAndCancelWorkAsBefore() {
        // The old workstation is closed before the table goes and the new one is built after, so
        // it meets a server without the trail from its very start.
        ws.reset();
        db.run(QStringLiteral("DROP TABLE jb.czjl"));
        ws = std::make_unique<Workstation>(folder.path(), prompter);
        QVERIFY(!ws->data->trail.available());
        // One answer is queued for each run. With exactly two calls recorded, neither workflow
        // showed a message about the absent table.
        prompter.answer(true).answer(true);
        ws->run(DischargeInView, QStringLiteral("1床"));
        ws->run(CancelInEditor, QStringLiteral("3床"));
        QCOMPARE(prompter.calls.size(), 2); // the two questions
        QVERIFY(onServer(QStringLiteral("byxm"), 1).isNull());
        QVERIFY(onServer(QStringLiteral("byxm"), 3).isNull());
        // Only the discharge of 1床 adds a stay. The cancel of 3床 empties its bed without one.
        QCOMPARE(stays(), 1);
    }

    // --- discharge ---

    void dischargeDateChangesAtEight_data() {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDate>("booked");
        QTest::addColumn<QString>("shown");
        // Before 08:00 the discharge counts for the day before: 07:59:59 on 2 March books 1 March,
        // and one second later, at 08:00:00, it books 2 March. The limit itself belongs to the new
        // day.
        QTest::newRow("07:59:59 is yesterday")
            << at(3, 2, QTime(7, 59, 59)) << QDate(2024, 3, 1) << QStringLiteral("2024年03月01日");
        QTest::newRow("08:00:00 is today")
            << at(3, 2, QTime(8, 0)) << QDate(2024, 3, 2) << QStringLiteral("2024年03月02日");
        // One second after midnight on 1 March books 29 February. That is earlier than the
        // patient's admission on 1 March, and the discharge is still expected to go through with
        // that date.
        QTest::newRow("just after midnight, into a leap day")
            << at(3, 1, QTime(0, 0, 1)) << QDate(2024, 2, 29) << QStringLiteral("2024年02月29日");
    }
    void dischargeDateChangesAtEight() {
        QFETCH(QDateTime, now);
        QFETCH(QDate, booked);
        QFETCH(QString, shown);
        // The function is checked by itself first, then the same date is followed into the
        // question and into cysj, so a failure shows which of the three went wrong.
        QCOMPARE(dischargeDate(now), booked);
        clock.setNow(now);
        prompter.answer(true);
        ws->run(DischargeInView, QStringLiteral("1床"));
        // Comparing the whole list, not only the text, also proves that nothing else was asked or
        // reported.
        QCOMPARE(prompter.calls,
                 (QList<Call>{ScriptedPrompter::asked(QStringLiteral("决定办理  1床张三\r") + shown +
                                                          QStringLiteral(" 出院吗？"),
                                                      QStringLiteral("提  示"), Icon::Question)}));
        QCOMPARE(stay(QStringLiteral("cysj")).toDate(), booked);
        // The editor asks with the same date.
        db.freshWard(bedWardSql());
        // The first discharge emptied the bed, so the ward is stored anew, and the workstation is
        // rebuilt because its records were read before that.
        db.run(admittedOnFirstOfMarch);
        ws = std::make_unique<Workstation>(folder.path(), prompter);
        prompter.clear();
        prompter.answer(true);
        QCOMPARE(ws->run(DischargeInEditor, QStringLiteral("1床")), BedWorkflowOutcome::Done);
        QCOMPARE(prompter.calls[0].text,
                 QStringLiteral("决定办理  1床张三\r") + shown + QStringLiteral(" 出院吗？"));
        QCOMPARE(stay(QStringLiteral("cysj")).toDate(), booked);
    }

    void dischargeFromTheViewWritesTheStayAndEmptiesTheBed() {
        prompter.answer(true);
        ws->run(DischargeInView, QStringLiteral("1床"));
        QCOMPARE(prompter.calls.size(), 1);
        // Checked before the fields below, as stay() reads without naming a row.
        QCOMPARE(stays(), 1);
        QCOMPARE(stay(QStringLiteral("cysj")).toDate(), QDate(2024, 3, 2));
        QCOMPARE(stay(QStringLiteral("zd1")).toString(), QStringLiteral("冠心病"));
        // zd2 takes the discharge diagnosis cyzd, which is empty on this bed. The test from the
        // editor types one and finds it here.
        QVERIFY(stay(QStringLiteral("zd2")).isNull());
        QCOMPARE(stay(QStringLiteral("byxm")).toString(), QStringLiteral("张三"));
        QCOMPARE(stay(QStringLiteral("bych")).toString(), QStringLiteral("1床"));
        // The bed's myid becomes the stay's byid, while cwid holds the id of the bed record.
        QCOMPARE(stay(QStringLiteral("byid")).toString(), QStringLiteral("20261201080000"));
        QCOMPARE(stay(QStringLiteral("cwid")).toLongLong(), 1);
        QCOMPARE(stay(QStringLiteral("byxb")).toString(), QStringLiteral("男"));
        QCOMPARE(stay(QStringLiteral("bynl")).toString(), QStringLiteral("40"));
        QCOMPARE(stay(QStringLiteral("jgys")).toString(), QStringLiteral("刘医生"));
        QCOMPARE(stay(QStringLiteral("nb")).toString(), QStringLiteral("zy"));
        // The admission was stored as a bare date and comes back as midnight. The cancel window is
        // counted from that same midnight.
        QCOMPARE(stay(QStringLiteral("rysj")).toDateTime(), at(3, 1, QTime(0, 0)));
        // zd4 follows the bed's ksnb, 地方 here. 3床 has 部队 in that field and its stay is expected to
        // show 部队.
        QCOMPARE(stay(QStringLiteral("zd4")).toString(), QStringLiteral("地方"));
        QCOMPARE(stay(QStringLiteral("szys")).toString(), QStringLiteral("陈医生"));
        QCOMPARE(stay(QStringLiteral("ksmpy")).toString(), QStringLiteral("XNK"));

        // The bed is free, its second person, byzwid and yybynb gone too; the flags are false.
        for (const char *field : {"byxm", "myid", "rysj", "ryrq", "byxb", "byln", "ksnb", "zyh", "ryzd",
                                  "szys", "zyts", "hldj", "phxm", "phxb", "phln", "phid", "byzwid", "yybynb"})
            QVERIFY2(onServer(QString::fromLatin1(field), 1).isNull(), field);
        // The flags must be a stored 0. NULL would fail this comparison, and NULL is what the
        // editor's cancel leaves.
        for (const char *field : {"sfjnl", "cfw", "sfjcrl"})
            QCOMPARE(onServer(QString::fromLatin1(field), 1), QVariant(qlonglong(0)));
        // Its own fields and the managing doctor stay; the icon is that of a free civilian male bed.
        QCOMPARE(onServer(QStringLiteral("mc"), 1).toString(), QStringLiteral("1床"));
        QCOMPARE(onServer(QStringLiteral("mmyid"), 1).toLongLong(), 1);
        QCOMPARE(onServer(QStringLiteral("bcnb"), 1).toString(), QStringLiteral("地方男床"));
        QCOMPARE(onServer(QStringLiteral("jgys"), 1).toString(), QStringLiteral("刘医生"));
        QCOMPARE(onServer(QStringLiteral("img"), 1).toLongLong(), 1);
        // The item is rewritten and the free beds counted again.
        const BedItem &item = ws->items.item(ws->rowOf(QStringLiteral("1床")));
        // The names on both sides of the star are gone. While occupied the same item reads 张三*李子
        // after the line break.
        QCOMPARE(item.caption, QStringLiteral("1床双人间\r*"));
        QCOMPARE(item.image, 1);
        // The count goes from 1 to 2, since the emptied bed joins the one that was free already.
        // The tests where nothing is written expect 1 here.
        QCOMPARE(ws->view.captions[0], QStringLiteral("空地方男床2张"));
        QVERIFY(!ws->data->jb.inTransaction());
    }

    void dischargeKeepsTheBookedNextPatient() {
        prompter.answer(true);
        // 3床 has a next patient booked in its yyb fields. Emptying the bed must pass over them,
        // though yybynb, whose name looks like one of them, is cleared by the view's discharge.
        ws->run(DischargeInView, QStringLiteral("3床"));
        QVERIFY(onServer(QStringLiteral("byxm"), 3).isNull());
        QCOMPARE(onServer(QStringLiteral("yybyxm"), 3).toString(), QStringLiteral("赵敏"));
        QCOMPARE(onServer(QStringLiteral("yybyxb"), 3).toString(), QStringLiteral("女"));
        QCOMPARE(onServer(QStringLiteral("yybyln"), 3).toLongLong(), 25);
        QCOMPARE(onServer(QStringLiteral("yysj"), 3).toDate(), QDate(2027, 1, 2));
        QCOMPARE(onServer(QStringLiteral("yybyzd"), 3).toString(), QStringLiteral("心律失常"));
        QCOMPARE(onServer(QStringLiteral("yyry"), 3).toString(), QStringLiteral("孔琴"));
        QCOMPARE(onServer(QStringLiteral("yybyid"), 3).toString(), QStringLiteral("20261203080000"));
        QVERIFY(onServer(QStringLiteral("yybynb"), 3).isNull());
        QCOMPARE(onServer(QStringLiteral("jgys"), 3).toString(), QStringLiteral("刘医生"));
        // A free military female bed booked for a woman.
        QCOMPARE(onServer(QStringLiteral("img"), 3).toLongLong(), 25);
        QCOMPARE(stay(QStringLiteral("cwid")).toLongLong(), 3);
        // The value comes from ksnb, which the fixture sets to 部队 for this bed.
        QCOMPARE(stay(QStringLiteral("zd4")).toString(), QStringLiteral("部队"));
        QCOMPARE(ws->view.captions[3], QStringLiteral("空军人女床1张"));
    }

    void dischargeFromTheEditorKeepsTheSecondPersonAndTakesTheEditorsChanges() {
        Dataset &beds = ws->openInEditor(QStringLiteral("1床"));
        beds.setValue(QStringLiteral("cyzd"), QStringLiteral("好转")); // typed in the editor, not yet stored
        prompter.answer(true);
        // Called directly and not through run, because the test goes on to look at the same
        // dataset reference afterwards.
        QCOMPARE(ws->discharge->dischargeCurrentBed(beds), BedWorkflowOutcome::Done);
        QCOMPARE(stays(), 1);
        // The typed diagnosis reaches the stay although it was not stored on the bed beforehand,
        // so the row must be built from the editor's current values and not from a fresh reading
        // of the bed.
        QCOMPARE(stay(QStringLiteral("zd2")).toString(), QStringLiteral("好转"));
        QCOMPARE(stay(QStringLiteral("byxm")).toString(), QStringLiteral("张三"));
        QVERIFY(onServer(QStringLiteral("byxm"), 1).isNull());
        QVERIFY(onServer(QStringLiteral("cyzd"), 1).isNull());
        QVERIFY(onServer(QStringLiteral("rysj"), 1).isNull());
        // Discharge sets the flags to 0 from the editor too. Only the cancel in the editor leaves
        // them NULL.
        QCOMPARE(onServer(QStringLiteral("sfjnl"), 1), QVariant(qlonglong(0)));
        QCOMPARE(onServer(QStringLiteral("phxm"), 1).toString(), QStringLiteral("李子"));
        QCOMPARE(onServer(QStringLiteral("phxb"), 1).toString(), QStringLiteral("男"));
        QCOMPARE(onServer(QStringLiteral("phid"), 1).toString(), QStringLiteral("P1"));
        QCOMPARE(onServer(QStringLiteral("byzwid"), 1).toString(), QStringLiteral("Z1"));
        QCOMPARE(onServer(QStringLiteral("yybynb"), 1).toString(), QStringLiteral("地方"));
        // The icon is the caller's, when the editor closes.
        QCOMPARE(onServer(QStringLiteral("img"), 1).toLongLong(), 5);
        // Back in Browse nothing typed is pending, so closing the editor can't write the
        // discharged patient back into the bed.
        QCOMPARE(beds.state(), Dataset::State::Browse);
        QVERIFY(beds.isNull(QStringLiteral("byxm")));
    }

    void dischargeChecks_data() {
        QTest::addColumn<Way>("way");
        QTest::addColumn<QString>("bed"); // empty: none selected; "#": an item no bed record has
        QTest::addColumn<QString>("message");
        const QString wrongChoice = QStringLiteral("没有正确选择，\r\r不能操作！");
        const QString spare = QStringLiteral("备用床，\r\r不能办理出院！");
        const QString noPatient = QStringLiteral("没有患者占床，\r\r不能办理出院！");
        QTest::newRow("view: no bed selected") << DischargeInView << QString() << wrongChoice;
        QTest::newRow("view: an item no bed record has")
            << DischargeInView << QStringLiteral("#") << wrongChoice;
        QTest::newRow("view: spare bed") << DischargeInView << QStringLiteral("  床") << spare;
        QTest::newRow("view: free bed") << DischargeInView << QStringLiteral("2床") << noPatient;
        // 7床 has an empty text where 2床 has no name at all. Both must count as free, so a test for
        // NULL alone would not be enough.
        QTest::newRow("view: empty text for a name") << DischargeInView << QStringLiteral("7床") << noPatient;
        // The editor has no row for a missing selection: its workflow is handed a dataset, which
        // stands on a record already.
        QTest::newRow("editor: spare bed") << DischargeInEditor << QStringLiteral("  床") << spare;
        QTest::newRow("editor: free bed") << DischargeInEditor << QStringLiteral("2床") << noPatient;
    }
    void dischargeChecks() {
        QFETCH(Way, way);
        QFETCH(QString, bed);
        QFETCH(QString, message);
        const QStringList before = everyBedAndStay();
        if (bed.isEmpty()) {
            // An empty optional is how the main window's handler is told that no bed is selected.
            ws->discharge->BitBtn7Click(std::nullopt);
        } else if (bed == QStringLiteral("#")) {
            // A copy of a real item in which only texts[2] is altered to 77. That alone makes it
            // count as a wrong choice, so this text is what ties an item to its bed record.
            BedItem stranger = ws->items.item(0);
            stranger.texts[2] = QStringLiteral("77");
            ws->discharge->BitBtn7Click(stranger);
        } else {
            const auto outcome = ws->run(way, bed);
            if (way == DischargeInEditor)
                QCOMPARE(outcome, BedWorkflowOutcome::Stopped);
        }
        // No answer was queued and the only call is an error, so the check stops the workflow
        // before it asks anything.
        QCOMPARE(prompter.calls, (QList<Call>{ScriptedPrompter::told(message, smallError, Icon::Error)}));
        QCOMPARE(everyBedAndStay(), before);
        QVERIFY(ws->view.captions[0].isEmpty()); // no recount before the question
    }

    void answeringNoChangesNothing_data() {
        QTest::addColumn<Way>("way");
        QTest::newRow(qPrintable(way(DischargeInView))) << DischargeInView;
        QTest::newRow(qPrintable(way(DischargeInEditor))) << DischargeInEditor;
        QTest::newRow(qPrintable(way(CancelInView))) << CancelInView;
        QTest::newRow(qPrintable(way(CancelInEditor))) << CancelInEditor;
    }
    void answeringNoChangesNothing() {
        QFETCH(Way, way);
        const QStringList before = everyBedAndStay();
        // A stale item shows whether the view's cancel rewrites it.
        const int row = ws->rowOf(QStringLiteral("1床"));
        BedItem stale = ws->items.item(row);
        // 99 is a picture that the stored bed doesn't have (it has 5), so the value found at the
        // end tells whether the item was rebuilt from the record.
        stale.image = 99;
        ws->items.setItem(row, stale);
        prompter.answer(false);
        const auto outcome = ws->run(way, QStringLiteral("1床"));
        QCOMPARE(prompter.calls.size(), 1);
        QCOMPARE(prompter.calls[0].kind, Call::Kind::Ask);
        QCOMPARE(everyBedAndStay(), before);
        if (way == DischargeInEditor || way == CancelInEditor) {
            // In the editor a No ends as Stopped, the same outcome as a refused check, and the
            // view isn't touched.
            QCOMPARE(outcome, BedWorkflowOutcome::Stopped);
            QVERIFY(ws->view.captions[0].isEmpty());
        } else {
            // The view recounts whatever the answer; the cancel also rewrites the item.
            QCOMPARE(ws->view.captions[0], QStringLiteral("空地方男床1张"));
            // After a No the cancel has rewritten the item, so 99 has become the stored 5. The
            // discharge leaves the 99 standing.
            QCOMPARE(ws->items.item(row).image, way == CancelInView ? 5 : 99);
        }
    }

    void eachWayReportsItsBedOnceStored_data() {
        QTest::addColumn<Way>("way");
        QTest::addColumn<bool>("yes");
        for (Way w : {DischargeInView, DischargeInEditor, CancelInView, CancelInEditor}) {
            QTest::newRow(qPrintable(way(w) + QStringLiteral(", yes"))) << w << true;
            QTest::newRow(qPrintable(way(w) + QStringLiteral(", no"))) << w << false;
        }
    }
    void eachWayReportsItsBedOnceStored() {
        QFETCH(Way, way);
        QFETCH(bool, yes);
        QList<QList<qlonglong>> reported;
        // Each call is kept as its own entry, so the expected {{1}} means one report naming bed 1.
        // A second report, or one given for a No, would change the list.
        ws->board->bedsWritten = [&](const QList<qlonglong> &ids) { reported.append(ids); };
        prompter.answer(yes);
        ws->run(way, QStringLiteral("1床"));
        QCOMPARE(onServer(QStringLiteral("byxm"), 1).isNull(), yes);
        QCOMPARE(reported, yes ? QList<QList<qlonglong>>{{1}} : QList<QList<qlonglong>>{});
    }

    // --- cancel ---

    void cancelWindow_data() {
        QTest::addColumn<Way>("way");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<bool>("allowed");
        for (Way w : {CancelInView, CancelInEditor}) {
            const QByteArray name = way(w).toLatin1();
            QTest::newRow(name + ": 1 March") << w << at(3, 1, QTime(8, 0)) << true;
            // An admission on 1 March at 00:00 can be cancelled for less than 48 hours: 2 March
            // 23:59:59 is one second inside, and 3 March 00:00 is exactly 48 hours and already
            // outside.
            QTest::newRow(name + ": 2 March 23:59:59") << w << at(3, 2, QTime(23, 59, 59)) << true;
            QTest::newRow(name + ": 3 March 00:00") << w << at(3, 3, QTime(0, 0)) << false;
            QTest::newRow(name + ": 3 March noon") << w << at(3, 3, QTime(12, 0)) << false;
        }
    }
    void cancelWindow() {
        QFETCH(Way, way);
        QFETCH(QDateTime, now);
        QFETCH(bool, allowed);
        clock.setNow(now);
        const QStringList before = everyBedAndStay();
        // An answer is queued only where a question is due. Outside the window the check has to
        // refuse before asking.
        if (allowed)
            prompter.answer(true);
        const auto outcome = ws->run(way, QStringLiteral("1床"));
        if (!allowed) {
            QCOMPARE(prompter.calls,
                     (QList<Call>{ScriptedPrompter::told(QStringLiteral("入院时间超过1天，\r\r不能操作！"),
                                                         smallError, Icon::Error)}));
            QCOMPARE(everyBedAndStay(), before);
            return;
        }
        QCOMPARE(prompter.calls,
                 (QList<Call>{ScriptedPrompter::asked(QStringLiteral("决定取消  1床张三\r 入院吗？"),
                                                      QStringLiteral("提  示"), Icon::Question)}));
        QVERIFY(onServer(QStringLiteral("byxm"), 1).isNull());
        QVERIFY(onServer(QStringLiteral("rysj"), 1).isNull());
        QVERIFY(onServer(QStringLiteral("myid"), 1).isNull());
        QCOMPARE(stays(), 0); // a cancel leaves no trace in the discharge table
        QCOMPARE(onServer(QStringLiteral("jgys"), 1).toString(), QStringLiteral("刘医生"));
        // The two ways part here. The view stores the free bed's icon, removes the second person
        // and sets the flags to 0, and it brings its item and the counts up to date.
        if (way == CancelInView) {
            QCOMPARE(onServer(QStringLiteral("img"), 1).toLongLong(), 1);
            QVERIFY(onServer(QStringLiteral("phxm"), 1).isNull());
            QCOMPARE(onServer(QStringLiteral("sfjnl"), 1), QVariant(qlonglong(0)));
            QCOMPARE(ws->items.item(ws->rowOf(QStringLiteral("1床"))).image, 1);
            QCOMPARE(ws->view.captions[0], QStringLiteral("空地方男床2张"));
        } else {
            QCOMPARE(outcome, BedWorkflowOutcome::Done);
            // The editor's cancel empties the flags and keeps the second person.
            for (const char *field : {"sfjnl", "cfw", "sfjcrl"})
                QVERIFY2(onServer(QString::fromLatin1(field), 1).isNull(), field);
            QCOMPARE(onServer(QStringLiteral("phxm"), 1).toString(), QStringLiteral("李子"));
            QCOMPARE(onServer(QStringLiteral("yybynb"), 1).toString(), QStringLiteral("地方"));
        }
    }

    void cancelWindowOfTheStoredValue_data() {
        // The column is a QVariant because the function judges the raw stored value, which may be
        // NULL, empty text, or a date with or without a time.
        QTest::addColumn<QVariant>("rysj");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<bool>("inside");
        // Without an admission date there is nothing to count from, so the answer is outside. This
        // is why a free bed with no date is refused for its date and not for being free.
        QTest::newRow("empty") << QVariant() << at(3, 1, QTime(9, 0)) << false;
        QTest::newRow("empty text") << QVariant(QString()) << at(3, 1, QTime(9, 0)) << false;
        // Elapsed time counts, not calendar days: from 10:00 on 1 March, 09:59 on 3 March is 47
        // hours 59 minutes and still inside, although two dates have passed. One minute later it
        // is closed.
        QTest::newRow("date and time, 47:59 later")
            << QVariant(at(3, 1, QTime(10, 0))) << at(3, 3, QTime(9, 59)) << true;
        QTest::newRow("date and time, 48:00 later")
            << QVariant(at(3, 1, QTime(10, 0))) << at(3, 3, QTime(10, 0)) << false;
    }
    void cancelWindowOfTheStoredValue() {
        QFETCH(QVariant, rysj);
        QFETCH(QDateTime, now);
        QFETCH(bool, inside);
        QCOMPARE(CancelAdmission::withinCancelWindow(rysj, now), inside);
    }

    void cancelChecksInOrder_data() {
        QTest::addColumn<Way>("way");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("bed"); // empty: none selected
        QTest::addColumn<QString>("message");
        // 2 March is the day of the fixed clock, so these beds pass the date check. That lets the
        // check behind it show its own message.
        const QString recent = QStringLiteral("UPDATE jb.cwbh SET rysj = '2024-03-02' WHERE id IN (2, 7, 9)");
        const QString outside = QStringLiteral("入院时间超过1天，\r\r不能操作！");
        const QString freeBed = QStringLiteral("空闲床位，\r\r不能操作！");
        const QString spare = QStringLiteral("备用床，\r\r不能操作！");
        QTest::newRow("view: no bed selected")
            << CancelInView << QString() << QString() << QStringLiteral("没有正确选择，\r\r不能操作！");
        // Each row breaks more than one rule, and the message shows which is tested first: spare
        // bed, then admission date, then free bed. A free bed therefore reports the date unless it
        // has a recent one.
        for (Way w : {CancelInView, CancelInEditor}) {
            const QByteArray name = way(w).toLatin1();
            QTest::newRow(name + ": spare bed, even a recent one")
                << w << recent << QStringLiteral("  床") << spare;
            QTest::newRow(name + ": free bed without a date")
                << w << QString() << QStringLiteral("2床") << outside;
            QTest::newRow(name + ": free bed with a recent date")
                << w << recent << QStringLiteral("2床") << freeBed;
            QTest::newRow(name + ": empty text for a name, recent")
                << w << recent << QStringLiteral("7床") << freeBed;
        }
    }
    void cancelChecksInOrder() {
        QFETCH(Way, way);
        QFETCH(QString, setup);
        QFETCH(QString, bed);
        QFETCH(QString, message);
        if (!setup.isEmpty()) {
            db.run(setup);
            // The items were read before the setup changed the beds. Without a new reading the
            // view's way would judge the old admission dates.
            ws->board->refreshBedView();
        }
        const QStringList before = everyBedAndStay();
        // The comma runs the handler and then yields an empty outcome, as the handler gives none.
        // This way gets no comparison of outcomes below.
        const auto outcome =
            bed.isEmpty() ? (ws->cancel->BitBtn6Click(std::nullopt), std::nullopt) : ws->run(way, bed);
        QCOMPARE(prompter.calls, (QList<Call>{ScriptedPrompter::told(message, smallError, Icon::Error)}));
        QCOMPARE(everyBedAndStay(), before);
        if (way == CancelInEditor)
            QCOMPARE(outcome, BedWorkflowOutcome::Stopped);
        QVERIFY(ws->view.captions[0].isEmpty());
    }

    void cancelKeepsTheBookedNextPatient() {
        prompter.answer(true);
        ws->run(CancelInView, QStringLiteral("3床"));
        QVERIFY(onServer(QStringLiteral("byxm"), 3).isNull());
        QCOMPARE(onServer(QStringLiteral("yybyxm"), 3).toString(), QStringLiteral("赵敏"));
        QCOMPARE(onServer(QStringLiteral("yybyid"), 3).toString(), QStringLiteral("20261203080000"));
        QCOMPARE(onServer(QStringLiteral("jgys"), 3).toString(), QStringLiteral("刘医生"));
        // The same icon as after a discharge of this bed: it depends on what the bed is now, free
        // and booked for a woman, and not on how it was emptied.
        QCOMPARE(onServer(QStringLiteral("img"), 3).toLongLong(), 25);
        QCOMPARE(stays(), 0);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM jb.rydj")).toLongLong(), 0);
    }

    // --- units of writes ---

    void writeRefusedHalfWayLeavesTheDatabaseAsBefore_data() {
        QTest::addColumn<Way>("way");
        for (Way w : {DischargeInView, DischargeInEditor, CancelInView, CancelInEditor})
            QTest::newRow(qPrintable(way(w))) << w;
    }
    void writeRefusedHalfWayLeavesTheDatabaseAsBefore() {
        QFETCH(Way, way);
        // The server refuses the bed's write, which comes after the discharge row's insert.
        db.admin().executeText(
            QStringLiteral("CREATE TRIGGER jb.refuse_bed_write BEFORE UPDATE ON jb.cwbh FOR EACH ROW "
                           "BEGIN IF OLD.id = 1 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'disk full'; "
                           "END IF; END"));
        const QStringList before = everyBedAndStay();
        const bool inEditor = way == DischargeInEditor || way == CancelInEditor;
        // Gives the editor something to lose: the failed unit must not cost the user the text
        // typed before it.
        if (inEditor)
            ws->openInEditor(QStringLiteral("1床")).setValue(QStringLiteral("cyzd"), QStringLiteral("好转"));
        prompter.answer(true);
        const auto outcome = ws->run(way, QStringLiteral("1床"));
        QCOMPARE(everyBedAndStay(), before);
        QCOMPARE(prompter.calls.size(), 2);
        QCOMPARE(prompter.calls[1], ScriptedPrompter::told(QStringLiteral("disk full."),
                                                           QStringLiteral("Vexbel系统"), Icon::Error));
        QVERIFY(!ws->data->jb.inTransaction());
        QCOMPARE(trailRowCount(), 0);
        if (inEditor) {
            // The editor keeps what was typed, the patient still in the bed.
            QCOMPARE(outcome, BedWorkflowOutcome::Failed);
            // The record stays in Edit, with the typed diagnosis still pending, so the user can
            // simply try again.
            QCOMPARE(ws->data->Ctemp.state(), Dataset::State::Edit);
            QCOMPARE(ws->data->Ctemp.text(QStringLiteral("cyzd")), QStringLiteral("好转"));
            QCOMPARE(ws->data->Ctemp.text(QStringLiteral("byxm")), QStringLiteral("张三"));
        } else {
            QCOMPARE(ws->items.item(ws->rowOf(QStringLiteral("1床"))).caption,
                     QStringLiteral("1床双人间\r张三*李子"));
            // The view is recounted even after a failure and comes to the same 1 as before, as the
            // bed is still taken.
            QCOMPARE(ws->view.captions[0], QStringLiteral("空地方男床1张"));
        }
        // Once the server takes the write again, the same workflow goes through once.
        db.run(QStringLiteral("DROP TRIGGER jb.refuse_bed_write"));
        // The workstation isn't rebuilt and the editor isn't reopened, so the retry runs on
        // exactly what the failure left behind.
        prompter.clear();
        prompter.answer(true);
        ws->run(way, QStringLiteral("1床"));
        QCOMPARE(prompter.calls.size(), 1);
        QVERIFY(onServer(QStringLiteral("byxm"), 1).isNull());
        QCOMPARE(stays(), way == DischargeInView || way == DischargeInEditor ? 1 : 0);
        // One trail row after two attempts: the refused one left none.
        QCOMPARE(trailRowCount(), 1);
    }

    void bedChangedElsewhereWritesNothing_data() {
        QTest::addColumn<Way>("way");
        QTest::addColumn<QString>("elsewhere");
        const QString discharged =
            QStringLiteral("UPDATE jb.cwbh SET byxm = NULL, myid = NULL, rysj = NULL WHERE id = 1");
        const QString otherPatient = QStringLiteral(
            "UPDATE jb.cwbh SET byxm = '周八', myid = '20240302090000', rysj = '2024-03-02' WHERE id = 1");
        const QString booked =
            QStringLiteral("UPDATE jb.cwbh SET yybyxm = '冯七', yybyxb = '男' WHERE id = 1");
        // A record saved elsewhere gives the bed the patient's ID number, empty when this one read it:
        // emptying it again writes nothing, so it must be seen as a change.
        const QString recordSaved = QStringLiteral("UPDATE jb.cwbh SET id_1 = '110101' WHERE id = 1");
        // Every way meets the same four changes. The booking matters most, since these workflows
        // keep the yyb fields it writes and it must still stop them: the whole record is guarded,
        // not just the fields about to be emptied.
        for (Way w : {DischargeInView, DischargeInEditor, CancelInView, CancelInEditor}) {
            const QByteArray name = way(w).toLatin1();
            QTest::newRow(name + ": discharged elsewhere") << w << discharged;
            QTest::newRow(name + ": another patient in the bed") << w << otherPatient;
            QTest::newRow(name + ": booked elsewhere") << w << booked;
            QTest::newRow(name + ": a field it empties written elsewhere") << w << recordSaved;
        }
        // The stay copies this field, so a discharge from an outdated view would record an empty
        // diagnosis over the one just stored.
        QTest::newRow("discharge in the view: discharge diagnosis written elsewhere")
            << DischargeInView << QStringLiteral("UPDATE jb.cwbh SET cyzd = '好转' WHERE id = 1");
        // The item still holds 1 March and passes the window, while the stored 20 February would
        // not. The workflow has to notice the difference when it writes.
        QTest::newRow("cancel in the view: admission date corrected elsewhere")
            << CancelInView << QStringLiteral("UPDATE jb.cwbh SET rysj = '2024-02-20' WHERE id = 1");
    }
    void bedChangedElsewhereWritesNothing() {
        QFETCH(Way, way);
        QFETCH(QString, elsewhere);
        const bool inEditor = way == DischargeInEditor || way == CancelInEditor;
        // The editor must have read the bed before the other workstation writes. The view needs no
        // such step, as its items date from init.
        if (inEditor)
            ws->openInEditor(QStringLiteral("1床"));
        db.runOnOtherWorkstation(elsewhere);
        const QStringList before = everyBedAndStay();
        prompter.answer(true);
        const auto outcome = ws->run(way, QStringLiteral("1床"));
        QCOMPARE(everyBedAndStay(), before);
        // The question still comes first. The change is found only after the Yes, when the unit
        // compares the bed with what was read.
        QCOMPARE(prompter.calls.size(), 2);
        QCOMPARE(prompter.calls[1], ScriptedPrompter::told(changedMessage(way), smallError, Icon::Error));
        // The dataset and the item give empty text for a NULL, so the stored value is brought to
        // the same form before comparing.
        const QString storedName =
            db.scalar(QStringLiteral("SELECT IFNULL(byxm, '') FROM jb.cwbh WHERE id = 1")).toString();
        if (inEditor) {
            // The editor's record now shows what is stored.
            QCOMPARE(outcome, BedWorkflowOutcome::Conflict);
            // Unlike a failed write, a conflict drops what the editor held and reads the stored
            // record, leaving it in Browse.
            QCOMPARE(ws->data->Ctemp.state(), Dataset::State::Browse);
            QCOMPARE(ws->data->Ctemp.text(QStringLiteral("byxm")), storedName);
            QCOMPARE(
                ws->data->Ctemp.text(QStringLiteral("yybyxm")),
                db.scalar(QStringLiteral("SELECT IFNULL(yybyxm, '') FROM jb.cwbh WHERE id = 1")).toString());
        } else {
            // The view was read again.
            QCOMPARE(ws->items.item(ws->rowOf(QStringLiteral("1床"))).patientName(), storedName);
            // Reading the view again clears the selection, so the next click can't act on a bed
            // the user hasn't looked at since it changed.
            QCOMPARE(ws->view.selected, -1);
        }
    }

    void twoWorkstationsDischargeTheSameBed() {
        // Built before the first discharge, so its view still shows 张三 in the bed. It shares the
        // prompter, and the calls come out as question, question, conflict, with the conflict at
        // index 2.
        Workstation other(otherFolder.path(), prompter);
        prompter.answer(true).answer(true);
        ws->run(DischargeInView, QStringLiteral("1床"));
        other.run(DischargeInView, QStringLiteral("1床"));
        QCOMPARE(stays(), 1);
        QCOMPARE(prompter.calls.size(), 3);
        QCOMPARE(prompter.calls[2],
                 ScriptedPrompter::told(Discharge::bedChangedMessage(), smallError, Icon::Error));
        QCOMPARE(other.items.item(other.rowOf(QStringLiteral("1床"))).patientName(), QString());
        QCOMPARE(trailRowCount(), 1); // the loser's discharge left no row
    }

    void twoWorkstationsDischargeTheSameBedAtOnce() {
        // Both have asked and been answered Yes; their units start together on their own connections
        // (on a cluster, on two nodes: there the loser may fail only when it commits).
        for (int round = 0; round < 20; ++round) {
            // Runs by hand what Qt Test does around a test, because each of the 20 rounds needs an
            // occupied bed again. In the first round it merely repeats the setup.
            init();
            // Each thread has its own prompter, so the two scripts and their recorded calls are
            // not shared between threads.
            ScriptedPrompter otherPrompter;
            Workstation other(otherFolder.path(), otherPrompter);
            prompter.answer(true);
            otherPrompter.answer(true);
            // Both editors are opened on this thread before the other one starts, so both have
            // read the patient in the bed and either may win.
            Dataset &mine = ws->openInEditor(QStringLiteral("1床"));
            Dataset &theirs = other.openInEditor(QStringLiteral("1床"));
            BedWorkflowOutcome otherOutcome = BedWorkflowOutcome::Failed;
            std::thread otherWorkstation(
                [&] { otherOutcome = other.discharge->dischargeCurrentBed(theirs); });
            const BedWorkflowOutcome myOutcome = ws->discharge->dischargeCurrentBed(mine);
            // Joined before any check. A failed QCOMPARE returns from the function, and destroying
            // a thread that is still joinable ends the program. The join also makes otherOutcome
            // ready to read.
            otherWorkstation.join();
            QCOMPARE(stays(), 1);
            // A set, because which side wins is open. Two equal outcomes would shrink it to one
            // element and fail, so exactly one Done and one Conflict are required.
            QCOMPARE(QSet<BedWorkflowOutcome>({myOutcome, otherOutcome}),
                     QSet<BedWorkflowOutcome>({BedWorkflowOutcome::Done, BedWorkflowOutcome::Conflict}));
            const ScriptedPrompter &loser =
                myOutcome == BedWorkflowOutcome::Conflict ? prompter : otherPrompter;
            QCOMPARE(loser.calls.last(),
                     ScriptedPrompter::told(Discharge::bedChangedMessage(), smallError, Icon::Error));
            QVERIFY(db.scalar(QStringLiteral("SELECT byxm FROM jb.cwbh WHERE id = 1")).isNull());
            // Exactly the winner's discharge is in the trail.
            const QList<StoredTrailRow> trail = trailRows();
            QCOMPARE(trail.size(), 1);
            QCOMPARE(trail[0].dz, trailActionCode(TrailAction::Discharge));
            QCOMPARE(trail[0].byxm, QStringLiteral("张三"));
            // Ends the round that init opened. Qt Test calls it once more after the last round,
            // which finds nothing left to undo.
            cleanup();
        }
    }

    void dischargeWaitingForAnotherWorkstationsDischarge_data() {
        QTest::addColumn<Way>("way");
        for (Way w : {DischargeInView, DischargeInEditor})
            QTest::newRow(qPrintable(way(w))) << w;
    }
    void dischargeWaitingForAnotherWorkstationsDischarge() {
        // The other workstation is in the middle of its discharge of the same bed: its row written, the
        // bed locked and emptied but not committed. This discharge waits for the bed, then finds it free.
        auto other = db.connectAdmin(QStringLiteral("jb"));
        // A connection of its own for watching, since the other one is in the middle of a
        // transaction when the wait is looked for.
        auto watcher = db.connectAdmin();
        other->begin();
        // Takes the row lock first, so the discharge under test has to stop at the bed until the
        // commit.
        other->query(QStringLiteral("SELECT id FROM cwbh WHERE id = 1 FOR UPDATE"));
        other->execute(QStringLiteral("INSERT INTO crygl (ksmpy, byxm, cwid, nb) VALUES ('XNK', ?, 1, 'zy')"),
                       {QStringLiteral("张三")});
        other->execute(QStringLiteral("UPDATE cwbh SET byxm = NULL, myid = NULL WHERE id = 1"));
        bool sawTheWait = false;
        // The commit waits until the server shows a blocked lock, which makes the meeting certain
        // without a fixed pause. It follows whatever the watcher returns, so the main thread is
        // released even if no wait was seen, and sawTheWait then fails the test.
        std::thread otherWorkstation([&] {
            sawTheWait = waitForALockWait(*watcher);
            other->commit();
        });
        QFETCH(Way, way);
        prompter.answer(true);
        ws->run(way, QStringLiteral("1床"));
        otherWorkstation.join();
        QVERIFY(sawTheWait);
        // The one stay is the row inserted above by the other workstation. This workstation must
        // leave none.
        QCOMPARE(stays(), 1);
        QCOMPARE(prompter.calls.size(), 2);
        QCOMPARE(prompter.calls[1],
                 ScriptedPrompter::told(Discharge::bedChangedMessage(), smallError, Icon::Error));
        QVERIFY(!ws->data->jb.inTransaction());
    }

    void bedLockedElsewhereIsAConflict() {
        auto other = db.connectAdmin(QStringLiteral("jb"));
        other->begin();
        other->query(QStringLiteral("SELECT id FROM cwbh WHERE id = 1 FOR UPDATE"));
        // The server's usual lock wait is far longer than a test should take, so it is cut to one
        // second, for this session only. The other connection keeps its lock, and the discharge
        // runs into the timeout.
        ws->data->jb.executeText(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 1"));
        const QStringList before = everyBedAndStay();
        prompter.answer(true);
        ws->run(DischargeInView, QStringLiteral("1床"));
        QCOMPARE(everyBedAndStay(), before);
        QCOMPARE(prompter.calls[1],
                 ScriptedPrompter::told(Discharge::bedChangedMessage(), smallError, Icon::Error));
        // By default InnoDB undoes only the statement that timed out and leaves the transaction
        // open, so the workflow has to roll back by itself.
        QVERIFY(!ws->data->jb.inTransaction());
        // Releases the bed. The cancel then shows that the timeout left the workstation usable:
        // one question, no error, and the bed emptied.
        other->rollback();
        prompter.clear();
        prompter.answer(true);
        ws->run(CancelInView, QStringLiteral("1床"));
        QCOMPARE(prompter.calls.size(), 1);
        QVERIFY(onServer(QStringLiteral("byxm"), 1).isNull());
    }
};

// Supplies main and runs the private slots. The moc file is included after it because the class
// with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestDischarge)
#include "tst_discharge.moc"

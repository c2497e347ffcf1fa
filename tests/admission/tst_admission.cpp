// The admission workflows against the real server: their refusals in order, the booked patient with a
// new or a found record, new and returning patients, the patient key, a write refused midway, two
// workstations admitting into one bed and a double-click that comes twice; the trail row of each kind
// of admission, none for a refused or lost one, and a server without the trail table.
#include "admission/admission.h"
#include "beds/bed_board.h"
#include "beds/bed_view_model.h"
#include "booking/booking_list.h"
#include "common/clock.h"
#include "common/date_formats.h"
#include "common/error_guard.h"
#include "common/ward_context.h"
#include "db/data.h"
#include "support/scripted_prompter.h"
#include "support/test_database.h"
#include "support/test_doubles.h"
#include "support/trail_rows.h"
#include "support/ward_fixtures.h"
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <thread>

using Icon = Prompter::Icon;
using Call = ScriptedPrompter::Call;

namespace {

// Department XNK: 1床 holds 张三; 2床 (civilian male) and 3床 (civilian female, attending doctor 老医生)
// are free. Records: 张三 (doctor 刘医生, in-patient ticked), 张三丰, 胡刚牛 (whose GBK bytes hold those of
// 张 across two characters), 王芳; GK has a 张三 too. Bookings: 张三 twice and 李四 (normal), 张三 as a
// special person, and GK's 张三.
QString admissionWardSql() {
    return dataModuleRowsSql() + QStringLiteral(R"sql(
USE jb;
INSERT INTO grzl (byid, zwid2, gzrynb, xmpy, byxm, byxb, xrnb, bynl, id, zyh, ryzd, cyzd, byzwid, jbys, sfzy) VALUES
  ('20261201080000', 'XNK', 'xhs', 'ZS', '张三', '男', '地方', 30, '110101', 'Z001', '冠心病', '高血压', 'SB01',
   '刘医生', 1),
  ('20261201080002', 'XNK', 'xhs', 'ZSF', '张三丰', '男', '地方', 77, '110103', 'Z003', '心衰', NULL, NULL, '周医生',
   NULL),
  ('20261201080003', 'XNK', 'xhs', 'HGN', '胡刚牛', '男', '地方', 40, '110104', NULL, NULL, NULL, NULL, NULL, NULL),
  ('20261201080004', 'XNK', 'jb', 'WF', '王芳', '女', '部队', 35, '110105', NULL, NULL, NULL, NULL, NULL, NULL),
  ('20261201080005', 'GK', 'xhs', 'ZS', '张三', '男', '地方', 44, '220101', NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO cwbh (id, ksmpy, mc, mmyid, bcnb, myidid, img, byxm, byxb, byln, ksnb, myid, rysj, jgys, sfzy) VALUES
  (1, 'XNK', '1床', 1, '地方男床', '双人间', 5, '张三', '男', 30, '地方', '20261201080000', '2026-12-28', NULL, NULL),
  (2, 'XNK', '2床', 2, '地方男床', '双人间', 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (3, 'XNK', '3床', 3, '地方女床', '双人间', 2, NULL, NULL, NULL, NULL, NULL, NULL, '老医生', 0),
  (4, 'GK', '2床', 2, '地方男床', '双人间', 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO rydj (id, yydj, byxm, byxb, byl, bydh1, bydh2, yyry, yyrgx, yyrydh, byzd1, byzd2, yybynb, sfhmd, ksmpy,
                  djsj, yysj) VALUES
  (1, '3', '张三', '男', 30, NULL, NULL, NULL, NULL, NULL, '冠心病', NULL, '地方', 0, 'XNK', '2026-12-01 08:00:00',
   '2027-01-05'),
  (2, '2', '李四', '男', 58, '13900000001', '010-6000001', '李大', '儿子', '13900000002', '心绞痛', '糖尿病', '地方', 0,
   'XNK', '2026-12-02 08:00:00', '2027-01-06'),
  (3, '3', '张三', '男', 30, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '地方', 0, 'XNK', '2026-12-03 08:00:00',
   '2027-01-07'),
  (4, '1', '张三', '男', 30, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '地方', 1, 'XNK', '2026-12-04 08:00:00',
   '2027-01-08'),
  (5, '3', '张三', '男', 44, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '地方', 0, 'GK', '2026-12-05 08:00:00',
   '2027-01-09'),
  (6, '3', '张', '男', 20, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '地方', 0, 'XNK', '2026-12-06 08:00:00',
   '2027-01-10');
)sql");
}

// One workstation: its own data module and everything the admission workflows work with, the bed view
// built and the normal bookings listed.
struct Workstation {
    explicit Workstation(const QString &folder)
        : data(connectedDataModule(folder)), ward(department()), board(*data, prompter, ward, items, beds),
          bookings(*data, prompter, ward), recordDialog(*data, prompter, ward),
          search(*data, prompter, ward, recordDialog), view(board, items, beds),
          admission(*data, prompter, ward, board, bookings, recordDialog, search, view) {
        board.refreshBedView();
        bookings.applyFilter(BookingFilter::Normal);
    }
    static WardContext department() {
        WardContext ward;
        ward.deptCode = QStringLiteral("XNK");
        ward.homeDeptCode = QStringLiteral("JZK");
        return ward;
    }
    void select(const QString &bed) {
        beds.selected = items.rowOfBed(bed);
        if (beds.selected < 0)
            qFatal("no bed %s in the view", qPrintable(bed));
    }
    void currentBooking(int id) {
        if (!bookings.bookings().locate(QStringLiteral("id"), id))
            qFatal("no booking %d listed", id);
    }
    // The search's user picks the record of that name.
    void pickInSearch(const QString &name) {
        search.user = [this, name](ReturningSearch &s) {
            QVERIFY(data->grzl.locate(QStringLiteral("byxm"), name));
            QVERIFY(s.pick());
        };
    }
    // The record dialog's user saves what it shows, after change.
    void saveInRecordDialog(const std::function<void()> &change = {}) {
        recordDialog.user = [this, change](RecordEntry &entry) {
            if (change)
                change();
            QVERIFY(entry.btn2Click(shownOf(*data)));
        };
    }

    ScriptedPrompter prompter;
    std::unique_ptr<Tdata1> data;
    WardContext ward;
    BedViewModel items;
    RecordingBedView beds;
    BedBoard board;
    BookingList bookings;
    PlayedRecordDialog recordDialog;
    PlayedReturningSearch search;
    PlayedAdmissionView view;
    AdmissionWorkflows admission;
};

enum class Workflow { Booking, NewPatient, ReturningPatient };

void run(Workstation &station, Workflow workflow) {
    switch (workflow) {
    case Workflow::Booking:
        station.admission.DBGridEh2DblClick();
        break;
    case Workflow::NewPatient:
        station.admission.btn3Click();
        break;
    case Workflow::ReturningPatient:
        station.admission.Button2Click();
        break;
    }
}

const QString noBedSelected = QStringLiteral("没有选择床位，\r\r不能操作！");
const QString noBooking = QStringLiteral("没有待床登记，\r\r不能操作！");
const QString noFreeBed = QStringLiteral("没有空床位，\r\r不能操作！");

Call noFreeBedCall() {
    return ScriptedPrompter::told(noFreeBed, QStringLiteral("温馨提示"), Icon::Information);
}
Call question(const QString &name, const QString &bed) {
    return ScriptedPrompter::asked(QStringLiteral("决定将 “") + name + QStringLiteral("”添加入") + bed +
                                       QStringLiteral("吗？"),
                                   QStringLiteral("我的决定"), Icon::Question);
}
Call bedTakenCall() {
    return ScriptedPrompter::told(AdmissionWorkflows::bedTakenMessage(), QStringLiteral("小错误"),
                                  Icon::Error);
}

} // namespace

Q_DECLARE_METATYPE(Workflow)
Q_DECLARE_METATYPE(TrailAction)

class TestAdmission : public QObject {
    Q_OBJECT

    TestDatabase &db = TestDatabase::instance();
    QTemporaryDir folder;
    QTemporaryDir otherFolder; // the other workstation's: on a cluster run on another node
    FixedClock clock{QDateTime(QDate(2026, 12, 31), QTime(9, 30, 0))};
    std::unique_ptr<Workstation> ws;

    QVariant bed(const QString &field, int id) {
        return db.scalar(QStringLiteral("SELECT %1 FROM jb.cwbh WHERE id = ?").arg(field), {id});
    }
    QVariant record(const QString &field, const QString &key) {
        return db.scalar(QStringLiteral("SELECT %1 FROM jb.grzl WHERE byid = ?").arg(field), {key});
    }
    QList<int> bookingsLeft() {
        QList<int> ids;
        for (const auto &row : db.admin().query(QStringLiteral("SELECT id FROM jb.rydj ORDER BY id")).rows)
            ids << static_cast<int>(row[0].toLongLong());
        return ids;
    }
    QList<int> bookingsListed() {
        QList<int> ids;
        const Dataset &list = ws->bookings.bookings();
        for (int row = 0; row < list.recordCount(); ++row)
            ids << static_cast<int>(list.valueAt(row, QStringLiteral("id")).toLongLong());
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // Every row of the three tables the workflows write, as text.
    QStringList tablesOnServer() {
        QStringList rows;
        for (const QString &table :
             {QStringLiteral("cwbh"), QStringLiteral("rydj"), QStringLiteral("grzl")}) {
            const QString key =
                table == QStringLiteral("grzl") ? QStringLiteral("byid") : QStringLiteral("id");
            for (const auto &row :
                 db.admin().query(QStringLiteral("SELECT * FROM jb.%1 ORDER BY %2").arg(table, key)).rows) {
                QStringList values{table};
                for (const QVariant &value : row)
                    values << (isNullValue(value) ? QStringLiteral("NULL") : value.toString());
                rows << values.join(QLatin1Char('|'));
            }
        }
        return rows;
    }
    // The patients of the admissions in the trail, oldest first.
    QStringList admissionsInTrail() {
        QStringList patients;
        for (const StoredTrailRow &row : trailRows())
            if (row.dz.startsWith(QStringLiteral("admission")))
                patients << row.byxm;
        return patients;
    }
    QString newestRecordKey() {
        return db.scalar(QStringLiteral("SELECT MAX(byid) FROM jb.grzl WHERE byid > '2026123'")).toString();
    }

private slots:
    void initTestCase() {
        Clock::set(&clock);
        dateformats::install();
        db.writeProgramFolder(folder.path());
        db.writeOtherWorkstationFolder(otherFolder.path());
    }
    void cleanupTestCase() { Clock::set(nullptr); }
    void init() {
        db.freshWard(admissionWardSql());
        clock.setNow(QDateTime(QDate(2026, 12, 31), QTime(9, 30, 0)));
        ws = std::make_unique<Workstation>(folder.path());
    }
    void cleanup() {
        ws.reset();
        db.run(QStringLiteral("DROP TRIGGER IF EXISTS jb.refuse_write"));
    }

    void refusalsComeInOrderAndChangeNothing_data() {
        QTest::addColumn<Workflow>("workflow");
        QTest::addColumn<bool>("otherTabInFront");
        QTest::addColumn<QString>("selected"); // empty: no bed selected
        QTest::addColumn<bool>("emptyBookingList");
        QTest::addColumn<QString>("message");
        QTest::newRow("booking, other tab in front")
            << Workflow::Booking << true << "2床" << false << noBedSelected;
        QTest::newRow("booking, no bed selected")
            << Workflow::Booking << false << "" << false << noBedSelected;
        QTest::newRow("booking, no bed and no booking")
            << Workflow::Booking << false << "" << true << noBedSelected;
        QTest::newRow("booking, empty list") << Workflow::Booking << false << "2床" << true << noBooking;
        QTest::newRow("booking, empty list and bed taken")
            << Workflow::Booking << false << "1床" << true << noBooking;
        QTest::newRow("booking, bed taken") << Workflow::Booking << false << "1床" << false << noFreeBed;
        QTest::newRow("new patient, no bed selected")
            << Workflow::NewPatient << false << "" << false << noBedSelected;
        QTest::newRow("new patient, bed taken")
            << Workflow::NewPatient << false << "1床" << false << noFreeBed;
        QTest::newRow("returning patient, no bed selected")
            << Workflow::ReturningPatient << false << "" << false << noBedSelected;
        QTest::newRow("returning patient, bed taken")
            << Workflow::ReturningPatient << false << "1床" << false << noFreeBed;
    }
    void refusalsComeInOrderAndChangeNothing() {
        QFETCH(Workflow, workflow);
        QFETCH(bool, otherTabInFront);
        QFETCH(QString, selected);
        QFETCH(bool, emptyBookingList);
        QFETCH(QString, message);
        if (emptyBookingList) {
            db.run(QStringLiteral("DELETE FROM jb.rydj WHERE ksmpy = 'XNK'"));
            ws->bookings.reload();
        }
        if (!selected.isEmpty())
            ws->select(selected);
        ws->view.bedTabShown = !otherTabInFront;
        const QStringList before = tablesOnServer();
        run(*ws, workflow);
        QCOMPARE(ws->prompter.calls.size(), 1); // no question before the refusal
        QCOMPARE(ws->prompter.calls[0].text, message);
        QCOMPARE(ws->prompter.calls[0],
                 message == noFreeBed
                     ? noFreeBedCall()
                     : ScriptedPrompter::told(message, QStringLiteral("小错误"), Icon::Error));
        QVERIFY(ws->view.bedTabShown); // the bed view came to the front
        QCOMPARE(ws->recordDialog.opened + ws->search.opened, 0);
        QCOMPARE(tablesOnServer(), before);
    }

    void answeringNoChangesNothing() {
        ws->select(QStringLiteral("2床"));
        ws->currentBooking(2);
        ws->prompter.answer(false);
        const QStringList before = tablesOnServer();
        ws->admission.DBGridEh2DblClick();
        QCOMPARE(ws->prompter.calls, (QList<Call>{question(QStringLiteral("李四"), QStringLiteral("2床"))}));
        QCOMPARE(ws->recordDialog.opened + ws->search.opened, 0);
        QCOMPARE(tablesOnServer(), before);
    }

    void bookedPatientWithoutRecordGetsANewOne() {
        ws->select(QStringLiteral("2床"));
        ws->currentBooking(2);
        ws->prompter.answer(true);
        ws->saveInRecordDialog();
        ws->admission.DBGridEh2DblClick();

        QCOMPARE(ws->prompter.calls, (QList<Call>{question(QStringLiteral("李四"), QStringLiteral("2床"))}));
        QCOMPARE(ws->search.opened, 0);
        QCOMPARE(ws->recordDialog.caption, QStringLiteral("2床入院录入"));
        QCOMPARE(ws->ward.homeDeptCode, QStringLiteral("XNK"));
        const QString key = newestRecordKey();
        QCOMPARE(key, QStringLiteral("20261231093000"));
        // The record carries the booking's values and the admitted status.
        const QStringList fields = {
            QStringLiteral("byxm"),    QStringLiteral("byxb"),    QStringLiteral("bynl"),
            QStringLiteral("xrnb"),    QStringLiteral("bysj1"),   QStringLiteral("byjtdh"),
            QStringLiteral("byjtlxr"), QStringLiteral("bylxrdh"), QStringLiteral("bylxrgx"),
            QStringLiteral("ryzd"),    QStringLiteral("cyzd"),    QStringLiteral("zwid2"),
            QStringLiteral("gzrynb")};
        QStringList values;
        for (const QString &field : fields)
            values << record(field, key).toString();
        QCOMPARE(values,
                 (QStringList{QStringLiteral("李四"), QStringLiteral("男"), QStringLiteral("58"),
                              QStringLiteral("地方"), QStringLiteral("13900000001"),
                              QStringLiteral("010-6000001"), QStringLiteral("李大"),
                              QStringLiteral("13900000002"), QStringLiteral("儿子"), QStringLiteral("心绞痛"),
                              QStringLiteral("糖尿病"), QStringLiteral("XNK"), QStringLiteral("jb")}));
        // The bed: the admission field copy, admitted today.
        QCOMPARE(bed(QStringLiteral("myid"), 2).toString(), key);
        QCOMPARE(bed(QStringLiteral("byxm"), 2).toString(), QStringLiteral("李四"));
        QCOMPARE(bed(QStringLiteral("byln"), 2).toInt(), 58);
        QCOMPARE(bed(QStringLiteral("ryrq"), 2).toDate(), QDate(2026, 12, 31));
        QCOMPARE(bed(QStringLiteral("dyrq"), 2).toDate(), QDate(2026, 12, 30));
        QVERIFY(isNullValue(bed(QStringLiteral("cyrq"), 2)));
        QCOMPARE(bed(QStringLiteral("dyts"), 2).toInt(), 1);
        QCOMPARE(bed(QStringLiteral("ybdy"), 2).toString(), QStringLiteral("1天"));
        QCOMPARE(bed(QStringLiteral("jlsj"), 2).toDateTime(), clock.now());
        QCOMPARE(bed(QStringLiteral("ryzd"), 2).toString(), QStringLiteral("心绞痛"));
        QCOMPARE(bed(QStringLiteral("cyzd"), 2).toString(), QStringLiteral("糖尿病"));
        QCOMPARE(bed(QStringLiteral("ksnb"), 2).toString(), QStringLiteral("地方"));
        QCOMPARE(bed(QStringLiteral("img"), 2).toInt(), 5); // civilian man in a civilian male bed
        // The booking left the list; the bed item and the free-bed strip follow.
        QCOMPARE(bookingsLeft(), (QList<int>{1, 3, 4, 5, 6}));
        QVERIFY(!bookingsListed().contains(2));
        QCOMPARE(ws->items.item(ws->items.rowOfBed(QStringLiteral("2床"))).patientName(),
                 QStringLiteral("李四"));
        QCOMPARE(ws->beds.captions[0], QStringLiteral("空地方男床0张"));
    }

    void bookedNameOffersTheRecordsHoldingIt_data() {
        QTest::addColumn<int>("booking");
        QTest::addColumn<QStringList>("offered");
        QTest::newRow("张三: 张三 and 张三丰, not GK's")
            << 1 << QStringList{QStringLiteral("张三"), QStringLiteral("张三丰")};
        // 胡刚牛's bytes hold those of 张 across two characters.
        QTest::newRow("张: not 胡刚牛") << 6 << QStringList{QStringLiteral("张三"), QStringLiteral("张三丰")};
    }
    void bookedNameOffersTheRecordsHoldingIt() {
        QFETCH(int, booking);
        QFETCH(QStringList, offered);
        ws->select(QStringLiteral("2床"));
        ws->currentBooking(booking);
        ws->prompter.answer(true);
        ws->beds.captions = {};
        const QStringList before = tablesOnServer();
        ws->admission.DBGridEh2DblClick(); // the user gives up in the search
        QCOMPARE(ws->search.opened, 1);
        QCOMPARE(ws->search.caption, QStringLiteral("2床入院录入"));
        QCOMPARE(ws->search.listed, offered);
        QCOMPARE(ws->recordDialog.opened, 0);
        // Nothing admitted; only the recount ran.
        QCOMPARE(tablesOnServer(), before);
        QCOMPARE(ws->beds.captions[0], QStringLiteral("空地方男床1张"));
    }

    void pickedRecordIsAdmittedWithoutSaving() {
        ws->select(QStringLiteral("2床"));
        ws->currentBooking(1);
        ws->prompter.answer(true);
        ws->pickInSearch(QStringLiteral("张三"));
        ws->admission.DBGridEh2DblClick(); // the record dialog closes without saving
        QCOMPARE(ws->recordDialog.opened, 1);
        QCOMPARE(ws->recordDialog.record, QStringLiteral("张三"));
        const QString key = QStringLiteral("20261201080000");
        QCOMPARE(bed(QStringLiteral("myid"), 2).toString(), key);
        QCOMPARE(bed(QStringLiteral("ryrq"), 2).toDate(), QDate(2026, 12, 31)); // preset by the dialog
        QCOMPARE(bed(QStringLiteral("zyid"), 2).toString(), QStringLiteral("110101"));
        QCOMPARE(bed(QStringLiteral("id_1"), 2).toString(), QStringLiteral("110101"));
        QCOMPARE(bed(QStringLiteral("zyh"), 2).toString(), QStringLiteral("Z001"));
        QCOMPARE(bed(QStringLiteral("byzwid"), 2).toString(), QStringLiteral("SB01"));
        QCOMPARE(bed(QStringLiteral("jgys"), 2).toString(), QStringLiteral("刘医生"));
        QCOMPARE(bed(QStringLiteral("sfzy"), 2).toInt(), 1);
        QCOMPARE(record(QStringLiteral("gzrynb"), key).toString(), QStringLiteral("jb"));
        // Both normal bookings of 张三 went; the special one and GK's stay.
        QCOMPARE(bookingsLeft(), (QList<int>{2, 4, 5, 6}));
        QCOMPARE(bookingsListed(), (QList<int>{2, 6}));
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM jb.grzl")).toInt(), 5);
    }

    void eachAdmissionLeavesItsTrailRow_data() {
        QTest::addColumn<Workflow>("workflow");
        QTest::addColumn<QString>("bedName");
        QTest::addColumn<TrailAction>("action");
        QTest::addColumn<QString>("patient");
        QTest::addColumn<QString>("patientId");
        QTest::addColumn<QString>("changes"); // as stored in bg
        QTest::newRow("from a booking, a record picked")
            << Workflow::Booking << QStringLiteral("2床") << TrailAction::AdmissionFromBooking
            << QStringLiteral("张三") << QStringLiteral("20261201080000")
            << QStringLiteral("img\t1\t5\nbyxm\t\t张三\nbyxb\t\t男\nbyln\t\t30\nksnb\t\t地方\n"
                              "rysj\t\t2026-12-31\nryrq\t\t2026-12-31\ndyrq\t\t2026-12-30\ndyts\t\t1\n"
                              "ybdy\t\t1天\njlsj\t\t2026-12-31 09:30:00\nmyid\t\t20261201080000\n"
                              "zyid\t\t110101\nid_1\t\t110101\nzyh\t\tZ001\nbyzwid\t\tSB01\n"
                              "ryzd\t\t冠心病\ncyzd\t\t高血压\njgys\t\t刘医生\nsfzy\t\t1\n"
                              "grzl.gzrynb\txhs\tjb");
        QTest::newRow("returning patient")
            << Workflow::ReturningPatient << QStringLiteral("3床") << TrailAction::AdmissionOfReturningPatient
            << QStringLiteral("张三丰") << QStringLiteral("20261201080002")
            << QStringLiteral("img\t2\t9\nbyxm\t\t张三丰\nbyxb\t\t男\nbyln\t\t77\nksnb\t\t地方\n"
                              "rysj\t\t2026-12-31\nryrq\t\t2026-12-31\ndyrq\t\t2026-12-30\ndyts\t\t1\n"
                              "ybdy\t\t1天\njlsj\t\t2026-12-31 09:30:00\nmyid\t\t20261201080002\n"
                              "zyid\t\t110103\nid_1\t\t110103\nzyh\t\tZ003\nryzd\t\t心衰");
        QTest::newRow("new patient") << Workflow::NewPatient << QStringLiteral("2床")
                                     << TrailAction::AdmissionOfNewPatient << QStringLiteral("新患者")
                                     << QStringLiteral("20261231093000")
                                     << QStringLiteral(
                                            "img\t1\t5\nbyxm\t\t新患者\nbyxb\t\t男\nbyln\t\t40\n"
                                            "ksnb\t\t地方\nryrq\t\t2026-12-31\ndyrq\t\t2026-12-30\n"
                                            "dyts\t\t1\nybdy\t\t1天\njlsj\t\t2026-12-31 09:30:00\n"
                                            "myid\t\t20261231093000\nsfzy\t\t0\ngrzl.gzrynb\txhs\tjb");
    }
    void eachAdmissionLeavesItsTrailRow() {
        QFETCH(Workflow, workflow);
        QFETCH(QString, bedName);
        QFETCH(TrailAction, action);
        QFETCH(QString, patient);
        QFETCH(QString, patientId);
        QFETCH(QString, changes);
        ws->data->trail.setWorkstation(trailWorkstation());
        ws->select(bedName);
        ws->currentBooking(1);
        ws->prompter.answer(true);
        ws->pickInSearch(workflow == Workflow::Booking ? QStringLiteral("张三") : QStringLiteral("张三丰"));
        if (workflow == Workflow::NewPatient)
            ws->saveInRecordDialog([this] { ws->data->grzl.setValue(QStringLiteral("bynl"), 40); });
        const QDateTime from = serverNow();
        run(*ws, workflow);
        QCOMPARE(bed(QStringLiteral("byxm"), bedName == QStringLiteral("2床") ? 2 : 3).toString(), patient);
        const QList<StoredTrailRow> rows = trailRows();
        // A new patient's record was saved in its dialog first, as an action of its own.
        QCOMPARE(rows.size(), workflow == Workflow::NewPatient ? 2 : 1);
        if (workflow == Workflow::NewPatient)
            QCOMPARE(rows[0].dz, trailActionCode(TrailAction::RecordSaved));
        checkLastTrailRow({action, bedName, patient, patientId, decodeChanges(changes)}, from);
    }

    void withoutTheTrailTableAdmissionsWorkAsBefore() {
        ws.reset();
        db.run(QStringLiteral("DROP TABLE jb.czjl"));
        ws = std::make_unique<Workstation>(folder.path());
        QVERIFY(!ws->data->trail.available());
        ws->select(QStringLiteral("2床"));
        ws->currentBooking(2);
        ws->prompter.answer(true);
        ws->saveInRecordDialog();
        ws->admission.DBGridEh2DblClick();
        QCOMPARE(ws->prompter.calls.size(), 1); // only the question
        QCOMPARE(bed(QStringLiteral("byxm"), 2).toString(), QStringLiteral("李四"));
        QCOMPARE(bookingsLeft(), (QList<int>{1, 3, 4, 5, 6}));
        QVERIFY(!ws->data->jb.inTransaction());
    }

    void dayCountStartsAtOne_data() {
        QTest::addColumn<int>("daysAgo");
        QTest::addColumn<int>("dyts");
        QTest::newRow("today") << 0 << 1;
        QTest::newRow("three days ago") << 3 << 4;
    }
    void dayCountStartsAtOne() {
        QFETCH(int, daysAgo);
        QFETCH(int, dyts);
        ws->select(QStringLiteral("2床"));
        const QDate admitted = clock.today().addDays(-daysAgo);
        ws->saveInRecordDialog([&] {
            ws->data->grzl.setValue(QStringLiteral("bynl"), 40);
            ws->data->Ctemp.setValue(QStringLiteral("rysj"), admitted);
        });
        ws->admission.btn3Click();
        QCOMPARE(bed(QStringLiteral("ryrq"), 2).toDate(), admitted);
        QCOMPARE(bed(QStringLiteral("dyrq"), 2).toDate(), admitted.addDays(-1));
        QCOMPARE(bed(QStringLiteral("dyts"), 2).toInt(), dyts);
        QCOMPARE(bed(QStringLiteral("ybdy"), 2).toString(), QString::number(dyts) + QStringLiteral("天"));
    }

    void newPatientIsAdmittedAndLeavesTheBookingList() {
        ws->select(QStringLiteral("3床"));
        ws->saveInRecordDialog([&] {
            Dataset &grzl = ws->data->grzl;
            grzl.setValue(QStringLiteral("byxm"), QStringLiteral("李四"));
            grzl.setValue(QStringLiteral("bynl"), 58);
            grzl.setValue(QStringLiteral("jbys"), QStringLiteral("王医生"));
            grzl.setValue(QStringLiteral("sfzy"), true);
        });
        ws->admission.btn3Click();
        QVERIFY(ws->prompter.calls.isEmpty()); // no question: the dialog is the confirmation
        QCOMPARE(ws->recordDialog.caption, QStringLiteral("3床入院录入"));
        const QString key = newestRecordKey();
        QCOMPARE(record(QStringLiteral("zwid2"), key).toString(), QStringLiteral("JZK"));
        QCOMPARE(record(QStringLiteral("gzrynb"), key).toString(), QStringLiteral("jb"));
        QCOMPARE(bed(QStringLiteral("myid"), 3).toString(), key);
        QCOMPARE(bed(QStringLiteral("byxm"), 3).toString(), QStringLiteral("李四"));
        QCOMPARE(bed(QStringLiteral("jgys"), 3).toString(), QStringLiteral("王医生"));
        QCOMPARE(bed(QStringLiteral("sfzy"), 3).toInt(), 1);
        QCOMPARE(bookingsLeft(), (QList<int>{1, 3, 4, 5, 6}));
        QVERIFY(!bookingsListed().contains(2));
    }

    void newPatientNotSavedLeavesNoRecordAndTheBedFree() {
        ws->select(QStringLiteral("2床"));
        const QStringList before = tablesOnServer();
        ws->admission.btn3Click(); // the record dialog closes without saving
        QCOMPARE(ws->recordDialog.opened, 1);
        QCOMPARE(tablesOnServer(), before);
        // The admission date the dialog preset is not left pending on the bed either.
        QCOMPARE(ws->data->Ctemp.state(), Dataset::State::Browse);
        ws->data->Ctemp.first();
        QCOMPARE(tablesOnServer(), before);
        QCOMPARE(ws->beds.captions[0], QStringLiteral("空地方男床1张"));
    }

    void returningPatientKeepsTheBedsDoctorAndTakesTheTickedInPatient() {
        ws->select(QStringLiteral("3床"));
        ws->pickInSearch(QStringLiteral("张三丰"));
        ws->recordDialog.user = [&](RecordEntry &) {
            ws->data->Ctemp.setValue(QStringLiteral("sfzy"), true);
        };
        ws->admission.Button2Click(); // the record dialog closes without saving
        QVERIFY(ws->prompter.calls.isEmpty());
        QCOMPARE(ws->search.caption, QStringLiteral("3床入院录入"));
        // Every record of the department was listed.
        QCOMPARE(ws->search.listed.size(), 4);
        QVERIFY(!ws->search.listed.contains(QStringLiteral("李四")));
        const QString key = QStringLiteral("20261201080002");
        QCOMPARE(bed(QStringLiteral("myid"), 3).toString(), key);
        QCOMPARE(bed(QStringLiteral("byxm"), 3).toString(), QStringLiteral("张三丰"));
        QCOMPARE(bed(QStringLiteral("ryrq"), 3).toDate(), QDate(2026, 12, 31));
        QCOMPARE(bed(QStringLiteral("jgys"), 3).toString(), QStringLiteral("老医生"));
        QCOMPARE(bed(QStringLiteral("sfzy"), 3).toInt(), 1);
        QCOMPARE(record(QStringLiteral("gzrynb"), key).toString(), QStringLiteral("xhs"));
        QCOMPARE(ws->items.item(ws->items.rowOfBed(QStringLiteral("3床"))).patientName(),
                 QStringLiteral("张三丰"));
    }

    void returningPatientGivenUpAdmitsNobody() {
        ws->select(QStringLiteral("2床"));
        const QStringList before = tablesOnServer();
        ws->admission.Button2Click();
        QCOMPARE(ws->search.opened, 1);
        QCOMPARE(ws->recordDialog.opened, 0);
        QCOMPARE(tablesOnServer(), before);
    }

    void patientKeyOfTheSameSecondMovesOn() {
        const QDateTime now(QDate(2027, 3, 1), QTime(8, 0, 0));
        const QString first = ws->admission.newPatientId(now);
        const QString second = ws->admission.newPatientId(now);
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{14}$")).match(first).hasMatch());
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{14}$")).match(second).hasMatch());
        QVERIFY(first >= QStringLiteral("20270301080000"));
        QVERIFY(second > first);
        // Another workstation stored records under the next seconds' keys meanwhile.
        const QDateTime later = now.addSecs(60);
        db.run(
            QStringLiteral("INSERT INTO jb.grzl (byid, zwid2, byxm) VALUES ('20270301080100', 'XNK', '甲'), "
                           "('20270301080101', 'XNK', '乙')"));
        QCOMPARE(ws->admission.newPatientId(later), QStringLiteral("20270301080102"));
    }

    void twoNewPatientsInOneSecondBothAdmitted() {
        // Both records are made at 09:30:00; each one is admitted into its own bed under its own key.
        ws->select(QStringLiteral("2床"));
        ws->saveInRecordDialog([&] { ws->data->grzl.setValue(QStringLiteral("bynl"), 40); });
        ws->admission.btn3Click();
        ws->select(QStringLiteral("3床"));
        ws->admission.btn3Click();
        const QString first = bed(QStringLiteral("myid"), 2).toString();
        const QString second = bed(QStringLiteral("myid"), 3).toString();
        QVERIFY(!first.isEmpty());
        QVERIFY(first != second);
        QCOMPARE(record(QStringLiteral("COUNT(*)"), first).toInt(), 1);
        QCOMPARE(record(QStringLiteral("COUNT(*)"), second).toInt(), 1);
        QVERIFY(ws->prompter.calls.isEmpty());
    }

    void writeRefusedMidwayLeavesTheDatabaseAsItWas_data() {
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<QString>("refused");
        QTest::newRow("booking delete")
            << QStringLiteral("BEFORE DELETE ON jb.rydj") << QStringLiteral("no delete");
        QTest::newRow("bed store") << QStringLiteral("BEFORE UPDATE ON jb.cwbh") << QStringLiteral("no bed");
        QTest::newRow("record status")
            << QStringLiteral("BEFORE UPDATE ON jb.grzl") << QStringLiteral("no status");
        QTest::newRow("trail row") << QStringLiteral("BEFORE INSERT ON jb.czjl")
                                   << QStringLiteral("no trail");
    }
    void writeRefusedMidwayLeavesTheDatabaseAsItWas() {
        QFETCH(QString, trigger);
        QFETCH(QString, refused);
        db.admin().executeText(QStringLiteral("CREATE TRIGGER jb.refuse_write %1 FOR EACH ROW "
                                              "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = '%2'")
                                   .arg(trigger, refused));
        ws->select(QStringLiteral("2床"));
        ws->currentBooking(1);
        ws->prompter.answer(true);
        ws->pickInSearch(QStringLiteral("张三"));
        const QStringList before = tablesOnServer();
        ws->admission.DBGridEh2DblClick();
        QCOMPARE(tablesOnServer(), before);
        QCOMPARE(trailRowCount(), 0);
        QCOMPARE(ws->prompter.calls.size(), 2);
        QCOMPARE(ws->prompter.calls[1], ScriptedPrompter::told(refused + QLatin1Char('.'),
                                                               QStringLiteral("Vexbel系统"), Icon::Error));
        QVERIFY(!ws->data->jb.inTransaction());
        QCOMPARE(ws->data->Ctemp.state(), Dataset::State::Browse);
        // This workstation still shows the bed free and the bookings listed.
        QVERIFY(ws->data->Ctemp.locate(QStringLiteral("id"), 2));
        QVERIFY(ws->data->Ctemp.isNull(QStringLiteral("byxm")));
        QCOMPARE(ws->items.item(ws->items.rowOfBed(QStringLiteral("2床"))).patientName(), QString());
        QCOMPARE(bookingsListed(), (QList<int>{1, 2, 3, 6}));
    }

    // The record dialog cannot store the new record as it opens (here refused; under load another
    // workstation's record of the same second): the admission ends with the error, and the admission date
    // the dialog put on the bed does not stay pending on it.
    void recordRefusedAsTheDialogOpensLeavesTheBedAsItWas_data() {
        QTest::addColumn<Workflow>("workflow");
        QTest::newRow("booked patient") << Workflow::Booking;
        QTest::newRow("new patient") << Workflow::NewPatient;
    }
    void recordRefusedAsTheDialogOpensLeavesTheBedAsItWas() {
        QFETCH(Workflow, workflow);
        db.admin().executeText(
            QStringLiteral("CREATE TRIGGER jb.refuse_write BEFORE INSERT ON jb.grzl FOR EACH "
                           "ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'no record'"));
        ws->select(QStringLiteral("2床"));
        ws->currentBooking(2);
        ws->prompter.answer(true);
        ws->saveInRecordDialog();
        QVERIFY(!guarded(ws->prompter, [&] { run(*ws, workflow); }));
        QCOMPARE(
            ws->prompter.calls.last(),
            ScriptedPrompter::told(QStringLiteral("no record."), QStringLiteral("Vexbel系统"), Icon::Error));
        QCOMPARE(ws->data->Ctemp.state(), Dataset::State::Browse);
        db.run(QStringLiteral("DROP TRIGGER jb.refuse_write"));

        // The next step that moves over the beds stores nothing of it.
        const QStringList before = tablesOnServer();
        ws->data->Ctemp.first();
        ws->data->Ctemp.last();
        QCOMPARE(tablesOnServer(), before);
        QVERIFY(isNullValue(bed(QStringLiteral("rysj"), 2)));
    }

    // The record is saved in the dialog, then the admission itself fails: the free bed takes none of the
    // patient (the admission values typed in the dialog stay, stored with the record).
    void admissionFailingAfterTheRecordWasSavedAdmitsNobody_data() {
        QTest::addColumn<bool>("bookingAdmittedElsewhere"); // else the bed store is refused
        QTest::newRow("bed store refused") << false;
        QTest::newRow("booking admitted elsewhere meanwhile") << true;
    }
    void admissionFailingAfterTheRecordWasSavedAdmitsNobody() {
        QFETCH(bool, bookingAdmittedElsewhere);
        Workstation other(folder.path());
        if (!bookingAdmittedElsewhere)
            db.admin().executeText(
                QStringLiteral("CREATE TRIGGER jb.refuse_write BEFORE UPDATE ON jb.cwbh FOR EACH ROW BEGIN "
                               "IF NEW.byxm IS NOT "
                               "NULL THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'no bed'; END IF; END"));
        ws->select(QStringLiteral("3床"));
        ws->currentBooking(2);
        ws->prompter.answer(true);
        ws->saveInRecordDialog([&] {
            ws->data->Ctemp.setValue(QStringLiteral("sfzy"), true);
            ws->data->Ctemp.setValue(QStringLiteral("szys"), QStringLiteral("孔琴"));
            if (!bookingAdmittedElsewhere)
                return;
            // It finds the record this dialog has just created under the booked name.
            other.select(QStringLiteral("2床"));
            other.currentBooking(2);
            other.prompter.answer(true);
            other.pickInSearch(QStringLiteral("李四"));
            other.admission.DBGridEh2DblClick();
            QCOMPARE(other.prompter.calls.size(), 1);
        });
        ws->admission.DBGridEh2DblClick();
        QCOMPARE(ws->prompter.calls.size(), 2);
        QCOMPARE(ws->prompter.calls[1].text, bookingAdmittedElsewhere
                                                 ? AdmissionWorkflows::bookingGoneMessage()
                                                 : QStringLiteral("no bed."));
        for (const char *field : {"byxm", "myid", "jlsj", "ryrq", "byxb", "ksnb"})
            QVERIFY2(isNullValue(bed(QString::fromLatin1(field), 3)), field);
        QCOMPARE(ws->data->Ctemp.state(), Dataset::State::Browse);
    }

    // This workstation shows the free 2床 with today's admission date (a record dialog stored it for an
    // admission that did not happen); meanwhile another workstation's stay there emptied it again. The
    // admission's date equals the one shown, so storing the changed fields alone would not write it.
    void bedChangedElsewhereWhileShownFreeIsAConflict() {
        db.run(QStringLiteral("UPDATE jb.cwbh SET rysj = '2026-12-31' WHERE id = 2"));
        ws->board.refreshBedView();
        db.run(QStringLiteral("UPDATE jb.cwbh SET rysj = NULL WHERE id = 2"));
        ws->select(QStringLiteral("2床"));
        ws->pickInSearch(QStringLiteral("张三丰"));
        const QStringList before = tablesOnServer();
        ws->admission.Button2Click();
        QCOMPARE(ws->prompter.calls, (QList<Call>{bedTakenCall()}));
        QCOMPARE(tablesOnServer(), before);
        QVERIFY(!ws->data->jb.inTransaction());
    }

    // The free 2床 shows today's admission date, which another workstation's stay has emptied since; the
    // record dialog's save finds nothing to store for it and reads the bed again. The patient still
    // comes in with today's admission day.
    void admissionDayEmptiedElsewhereIsToday() {
        db.run(QStringLiteral("UPDATE jb.cwbh SET rysj = '2026-12-31' WHERE id = 2"));
        ws->board.refreshBedView();
        db.run(QStringLiteral("UPDATE jb.cwbh SET rysj = NULL WHERE id = 2"));
        ws->select(QStringLiteral("2床"));
        ws->saveInRecordDialog([this] { ws->data->grzl.setValue(QStringLiteral("bynl"), 50); });
        ws->admission.btn3Click();
        QVERIFY(ws->prompter.calls.isEmpty());
        QCOMPARE(bed(QStringLiteral("byxm"), 2).toString(), QStringLiteral("新患者"));
        QCOMPARE(bed(QStringLiteral("rysj"), 2).toDate(), QDate(2026, 12, 31));
        QCOMPARE(bed(QStringLiteral("ryrq"), 2).toDate(), QDate(2026, 12, 31));
        QCOMPARE(bed(QStringLiteral("ybdy"), 2).toString(), QStringLiteral("1天"));
    }

    void twoWorkstationsAdmittingIntoOneBed() {
        // Both show 2床 free. While this workstation's nurse is in the search, the other one admits the
        // booked 李四 into the bed; then this nurse picks 张三, who is booked twice.
        Workstation other(otherFolder.path());
        other.select(QStringLiteral("2床"));
        other.currentBooking(2);
        other.prompter.answer(true);
        other.saveInRecordDialog();
        ws->select(QStringLiteral("2床"));
        ws->search.user = [&](ReturningSearch &s) {
            other.admission.DBGridEh2DblClick();
            QVERIFY(ws->data->grzl.locate(QStringLiteral("byxm"), QStringLiteral("张三")));
            QVERIFY(s.pick());
        };
        ws->admission.Button2Click();
        QCOMPARE(other.prompter.calls.size(), 1); // only its question
        QCOMPARE(ws->prompter.calls, (QList<Call>{bedTakenCall()}));
        QCOMPARE(bed(QStringLiteral("byxm"), 2).toString(), QStringLiteral("李四"));
        QCOMPARE(
            db.scalar(QStringLiteral("SELECT COUNT(*) FROM jb.cwbh WHERE myid = '20261201080000'")).toInt(),
            1);
        // The trail holds the other's admission and its record saved in its dialog, nothing of this one.
        QCOMPARE(admissionsInTrail(), QStringList{QStringLiteral("李四")});
        QCOMPARE(trailRowCount(), 2);
        // Only the other workstation's booking went; 张三's stay, as does his record's status.
        QCOMPARE(bookingsLeft(), (QList<int>{1, 3, 4, 5, 6}));
        QCOMPARE(record(QStringLiteral("gzrynb"), QStringLiteral("20261201080000")).toString(),
                 QStringLiteral("xhs"));
        // This workstation's view was read again and shows the other's patient.
        QCOMPARE(ws->items.item(ws->items.rowOfBed(QStringLiteral("2床"))).patientName(),
                 QStringLiteral("李四"));
        QVERIFY(!ws->data->jb.inTransaction());
    }

    void bookingAdmittedElsewhereIsNotAdmittedAgain() {
        // Both list 李四. The other workstation admits him into 2床; this one, its list not read again,
        // admits the same booking into 3床 and picks the record the other one has just created.
        Workstation other(folder.path());
        other.select(QStringLiteral("2床"));
        other.currentBooking(2);
        other.prompter.answer(true);
        other.saveInRecordDialog();
        other.admission.DBGridEh2DblClick();
        QCOMPARE(other.prompter.calls.size(), 1); // only its question

        ws->select(QStringLiteral("3床"));
        ws->currentBooking(2);
        ws->prompter.answer(true);
        ws->pickInSearch(QStringLiteral("李四"));
        const QStringList before = tablesOnServer();
        ws->admission.DBGridEh2DblClick();
        QCOMPARE(ws->search.opened, 1);
        QCOMPARE(ws->prompter.calls,
                 (QList<Call>{question(QStringLiteral("李四"), QStringLiteral("3床")),
                              ScriptedPrompter::told(AdmissionWorkflows::bookingGoneMessage(),
                                                     QStringLiteral("小错误"), Icon::Error)}));
        QCOMPARE(tablesOnServer(), before);
        QVERIFY(isNullValue(bed(QStringLiteral("byxm"), 3)));
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM jb.cwbh WHERE byxm = '李四'")).toInt(), 1);
        // The list was read again and no longer offers the booking.
        QVERIFY(!bookingsListed().contains(2));
        QVERIFY(!ws->data->jb.inTransaction());
    }

    void twoWorkstationsAdmitIntoOneBedAtOnce() {
        // Both nurses have 2床 selected and a booking current, and confirm at the same moment: their units
        // run together on their own connections (on a cluster, on two nodes: there the loser may fail
        // only when it commits). Exactly one admission is stored, every time.
        for (int round = 0; round < 20; ++round) {
            init();
            // A booked patient without any record, like 李四.
            db.run(
                QStringLiteral("INSERT INTO jb.rydj (id, yydj, byxm, byxb, byl, yybynb, sfhmd, ksmpy, djsj, "
                               "yysj) VALUES (7, '3', '赵六', '男', 50, '地方', 0, 'XNK', "
                               "'2026-12-07 08:00:00', '2027-01-11')"));
            ws = std::make_unique<Workstation>(folder.path());
            Workstation other(otherFolder.path());
            const qlonglong records = db.scalar(QStringLiteral("SELECT COUNT(*) FROM jb.grzl")).toLongLong();
            // What each record dialog showed when its 保存 failed; the nurse then presses 保存 again. On one
            // server the units wait for each other; on a cluster a save may meet the other workstation's
            // write to the bed (its dialog's admission date, then its admission) more than once.
            QStringList dialogSaid[2];
            int index = 0;
            for (auto [station, booking] : {std::pair{ws.get(), 2}, std::pair{&other, 7}}) {
                station->select(QStringLiteral("2床"));
                station->currentBooking(booking);
                station->prompter.answer(true);
                station->recordDialog.user = [station, &said = dialogSaid[index++]](RecordEntry &entry) {
                    for (int attempt = 0; attempt < 5; ++attempt) {
                        try {
                            QVERIFY(entry.btn2Click(shownOf(*station->data)));
                            return;
                        } catch (const std::exception &error) {
                            said << exceptionText(error);
                        }
                    }
                };
            }
            // The program's action guard would show what escapes a workflow; here it fails the race.
            QString escaped;
            const auto admit = [&escaped](Workstation &station) {
                try {
                    run(station, Workflow::Booking);
                } catch (const std::exception &error) {
                    escaped = exceptionText(error);
                }
            };
            std::thread otherWorkstation([&] { admit(other); });
            admit(*ws);
            otherWorkstation.join();
            QCOMPARE(escaped, QString());
            QVERIFY(!QTest::currentTestFailed()); // a failed check in either workstation's dialog

            const QString inBed = bed(QStringLiteral("byxm"), 2).toString();
            QVERIFY2(inBed == QStringLiteral("李四") || inBed == QStringLiteral("赵六"), qPrintable(inBed));
            const bool iWon = inBed == QStringLiteral("李四");
            Workstation &winner = iWon ? *ws : other;
            Workstation &loser = iWon ? other : *ws;
            QCOMPARE(winner.prompter.calls.size(), 1); // only its question
            for (const QStringList &said : dialogSaid) {
                QVERIFY2(said.size() < 5, qPrintable(said.join(u'|')));
                for (const QString &text : said)
                    QVERIFY2(text.contains(QStringLiteral("其他工作站")), qPrintable(text));
            }
            QCOMPARE(loser.prompter.calls.size(), 2);
            QCOMPARE(loser.prompter.calls.last(), bedTakenCall());
            // Only the winner's booking went. Both nurses stored their patient's record, each once under a
            // key of its own, and only the winner's is in a bed.
            QCOMPARE(bookingsLeft(), iWon ? (QList<int>{1, 3, 4, 5, 6, 7}) : (QList<int>{1, 2, 3, 4, 5, 6}));
            QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM jb.grzl")).toLongLong(), records + 2);
            QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(DISTINCT byid) FROM jb.grzl WHERE byxm IN "
                                              "('李四', '赵六')"))
                         .toLongLong(),
                     2);
            QCOMPARE(
                db.scalar(QStringLiteral("SELECT COUNT(*) FROM jb.cwbh c JOIN jb.grzl g ON g.byid = c.myid "
                                         "WHERE g.byxm IN ('李四', '赵六')"))
                    .toLongLong(),
                1);
            QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM jb.cwbh WHERE byxm IS NOT NULL")).toInt(),
                     2);
            // One admission in the trail, the winner's; besides it only the two records saved.
            QCOMPARE(admissionsInTrail(), QStringList{inBed});
            QCOMPARE(trailRowCount(), 3);
            // The loser's view was read again and shows the winner's patient.
            QCOMPARE(loser.items.item(loser.items.rowOfBed(QStringLiteral("2床"))).patientName(), inBed);
            QVERIFY(!ws->data->jb.inTransaction());
            QVERIFY(!other.data->jb.inTransaction());
            cleanup();
        }
    }

    void anAdmissionReportsItsBedOnceStored() {
        QList<QList<qlonglong>> reported;
        ws->board.bedsWritten = [&](const QList<qlonglong> &ids) { reported.append(ids); };
        // A record dialog closed without saving admits nobody and reports nothing.
        ws->select(QStringLiteral("2床"));
        ws->admission.btn3Click();
        QVERIFY(reported.isEmpty());
        ws->saveInRecordDialog([this] {
            Dataset &grzl = ws->data->grzl;
            grzl.setValue(QStringLiteral("byxm"), QStringLiteral("李四"));
            grzl.setValue(QStringLiteral("bynl"), 58);
        });
        ws->admission.btn3Click();
        QCOMPARE(bed(QStringLiteral("byxm"), 2).toString(), QStringLiteral("李四"));
        QCOMPARE(reported, (QList<QList<qlonglong>>{{2}}));
    }

    void bedLockedByAnotherWorkstationIsAConflict() {
        ws->select(QStringLiteral("2床"));
        auto other = db.connectAdmin(QStringLiteral("jb"));
        other->begin();
        other->query(QStringLiteral("SELECT id FROM cwbh WHERE id = 2 FOR UPDATE"));
        ws->data->jb.executeText(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 1"));
        ws->pickInSearch(QStringLiteral("张三丰"));
        const QStringList before = tablesOnServer();
        ws->admission.Button2Click();
        QCOMPARE(ws->prompter.calls, (QList<Call>{bedTakenCall()}));
        other->rollback();
        QCOMPARE(tablesOnServer(), before);
        QVERIFY(!ws->data->jb.inTransaction());
    }

    void doubleClickTwiceAdmitsOnce() {
        ws->select(QStringLiteral("2床"));
        ws->currentBooking(2);
        ws->prompter.answer(true);
        // A second double-click while the first one's dialog is up does nothing.
        ws->recordDialog.user = [&](RecordEntry &entry) {
            ws->admission.DBGridEh2DblClick();
            QVERIFY(entry.btn2Click(shownOf(*ws->data)));
        };
        ws->admission.DBGridEh2DblClick();
        QCOMPARE(ws->recordDialog.opened, 1);
        QCOMPARE(ws->prompter.calls.size(), 1);
        // One that comes after it finds the bed taken.
        ws->currentBooking(1);
        ws->admission.DBGridEh2DblClick();
        QCOMPARE(ws->prompter.calls.size(), 2);
        QCOMPARE(ws->prompter.calls[1], noFreeBedCall());
        QCOMPARE(ws->recordDialog.opened, 1);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM jb.grzl WHERE byxm = '李四'")).toInt(), 1);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM jb.cwbh WHERE byxm IS NOT NULL")).toInt(), 2);
    }
};

QTEST_GUILESS_MAIN(TestAdmission)
#include "tst_admission.moc"

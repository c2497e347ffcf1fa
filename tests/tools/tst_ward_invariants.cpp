// The ward's invariants against the real server: a sound ward (also after real admissions, moves and
// discharges) breaks none, and each ward broken on purpose breaks exactly the rule that names it.
#include "tools/ward_invariants.h"

#include "admission/discharge.h"
#include "beds/bed_board.h"
#include "beds/bed_view_model.h"
#include "common/clock.h"
#include "common/ward_context.h"
#include "db/data.h"
#include "support/scripted_prompter.h"
#include "support/test_database.h"
#include "support/test_doubles.h"
#include "support/ward_fixtures.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// Department XNK: 1床 holds 张三 (admitted 2026-12-30, discharged once before on 2026-12-01), 3床 王芳
// (military, booked next for 赵敏); 2床, 4床 (booked for 钱进) and 5床 are free. Every icon is the rules'.
QString soundWardSql() {
    // The INSERTs name their tables without a database, so USE jb must come before them. crygl is
    // filled without ids; the messages expected below count these two rows as 1 and 2 and the next
    // one added as 3. Some rows look odd but are sound: free 2床 keeps a jgys, 王芳 has no zyid or
    // zyh, and 张三's record key is also in a discharge row, for his earlier admission day.
    return dataModuleRowsSql() + QStringLiteral(R"sql(
USE jb;
INSERT INTO cwbh (id, ksmpy, mc, mmyid, bcnb, myidid, img, byxm, byxb, byln, ksnb, myid, rysj, ryrq, dyrq, dyts, ybdy,
                  jlsj, zyid, id_1, zyh, ryzd, szys, jgys, sfzy, yybyxm, yybyxb, yybynb, yybyln, yysj) VALUES
  (1, 'XNK', '1床', 1, '地方男床', '双人间', 5, '张三', '男', 40, '地方', '20261201080000', '2026-12-30', '2026-12-30',
   '2026-12-29', 2, '2天', '2026-12-30 09:00:00', '110101', '110101', 'Z001', '冠心病', '刘医生', '刘医生', 1,
   NULL, NULL, NULL, NULL, NULL),
  (2, 'XNK', '2床', 2, '地方女床', '双人间', 2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, '老医生', NULL, NULL, NULL, NULL, NULL, NULL),
  (3, 'XNK', '3床', 3, '部队女床', '三人间', 28, '王芳', '女', 30, '部队', '20261202080000', '2026-12-31', '2026-12-31',
   '2026-12-30', 1, '1天', '2026-12-31 08:30:00', NULL, NULL, NULL, NULL, NULL, NULL, 0,
   '赵敏', '女', '部队', 25, '2027-01-02'),
  (4, 'XNK', '4床', 4, '部队男床', '三人间', 24, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '钱进', '男', '部队', 50, '2027-01-03'),
  (5, 'XNK', '5床', 5, '地方男床', '单人间', 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO crygl (ksmpy, cysj, rysj, byxm, byxb, bynl, bych, cwid, byid, nb) VALUES
  ('XNK', '2026-12-05', '2026-12-01 00:00:00', '张三', '男', '40', '1床', 1, '20261201080000', 'zy'),
  ('XNK', '2026-12-20', '2026-12-10 00:00:00', '李四', '男', '58', '2床', 2, '20261210080000', 'zy');
)sql");
}

// 张三's stay of 1床 written into 5床 as well, icon and all.
const char *patientInTwoBeds = R"sql(
UPDATE jb.cwbh t JOIN jb.cwbh s ON s.id = 1 SET t.img = s.img, t.byxm = s.byxm, t.byxb = s.byxb, t.byln = s.byln,
  t.ksnb = s.ksnb, t.myid = s.myid, t.rysj = s.rysj, t.jlsj = s.jlsj WHERE t.id = 5;
)sql";

} // namespace

// The cases share one server and one admin connection. Each rebuilds the ward before changing it,
// so none depends on what another left behind.
class TestWardInvariants : public QObject {
    Q_OBJECT

    TestDatabase &db = TestDatabase::instance();
    // Opened once in initTestCase() and kept while the cases rebuild the ward with freshWard().
    std::unique_ptr<Connection> jb;

    // Runs the whole check again on each call, one text per broken rule. It dereferences jb, so it
    // works only after initTestCase().
    QStringList violations() { return WardInvariants(*jb).violations(); }

private slots:
    void initTestCase() {
        db.freshWard();
        jb = db.connectAdmin(QStringLiteral("jb"));
    }

    void soundWard() {
        db.freshWard(soundWardSql());
        QCOMPARE(violations(), QStringList());
    }

    // What the workflows write breaks nothing: a move of 张三 into the free 5床, then his discharge.
    void soundAfterTheWorkflows() {
        // The clock stands at the day after 张三's admission. Clock::set() is given a pointer to a
        // local, so it is reset before the first QCOMPARE, which returns early on failure. The
        // discharge adds a third crygl row, with the ward still sound although 张三 already has one
        // from 2026-12-01.
        db.freshWard(soundWardSql());
        QTemporaryDir folder;
        db.writeProgramFolder(folder.path());
        FixedClock clock(QDateTime(QDate(2026, 12, 31), QTime(10, 0)));
        Clock::set(&clock);
        ScriptedPrompter prompter;
        std::unique_ptr<Tdata1> data = connectedDataModule(folder.path());
        WardContext ward;
        ward.deptCode = QStringLiteral("XNK");
        BedViewModel items;
        RecordingBedView view;
        BedBoard board(*data, prompter, ward, items, view);
        board.refreshBedView();
        board.ListView1DragDrop(items.rowOfBed(QStringLiteral("1床")), items.rowOfBed(QStringLiteral("5床")));
        view.selected = items.rowOfBed(QStringLiteral("5床"));
        Discharge discharge(*data, prompter, ward, board);
        prompter.answer(true);
        discharge.BitBtn7Click(items.item(view.selected));
        Clock::set(nullptr);
        QCOMPARE(prompter.calls.size(), 1); // the question, no error
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM jb.crygl")).toInt(), 3);
        QCOMPARE(violations(), QStringList());
    }

    // Each row pairs the SQL that breaks the ward with the complete text expected. The SQL keeps
    // everything else consistent, often by setting img too, so that no second rule reports.
    void brokenWard_data() {
        QTest::addColumn<QString>("breaking");
        QTest::addColumn<QString>("named");

        // 1床 and 5床 are both 地方男床, so the copied icon 5 is right in either and only the shared
        // record key is reported.
        QTest::newRow("a patient written into two beds")
            << QString::fromUtf8(patientInTwoBeds)
            << QStringLiteral(
                   "病人在两张床上：记录 20261201080000（张三）在 XNK 1床（id 1）、XNK 5床（id 5）");
        // Icon 1 is what a free 地方男床 takes, as in 5床, so the icon rule stays quiet. rysj, szys,
        // jgys and sfzy also keep their values here but are not counted as leftovers.
        QTest::newRow("a bed emptied of its name only")
            << QStringLiteral("UPDATE jb.cwbh SET byxm = NULL, img = 1 WHERE id = 1;")
            << QStringLiteral(
                   "床位只有部分在床病人：XNK 1床（id 1） 无人，但 myid、ryrq、dyrq、dyts、ybdy、jlsj、"
                   "byxb、byln、ksnb、zyid、id_1、zyh、ryzd 仍有值");
        QTest::newRow("a free bed keeping the planned discharge")
            << QStringLiteral("UPDATE jb.cwbh SET jhcysj = '' WHERE id = 2;")
            << QStringLiteral("床位只有部分在床病人：XNK 2床（id 2） 无人，但 jhcysj 仍有值");
        // 王芳's empty zyid, id_1, zyh and ryzd go unreported: an occupant must have a myid, but not
        // those.
        QTest::newRow("an occupant without a record key")
            << QStringLiteral("UPDATE jb.cwbh SET myid = NULL WHERE id = 3;")
            << QStringLiteral("床位只有部分在床病人：XNK 3床（id 3） 住着 王芳，但 myid 为空");
        // Both empty fields come in one message, and the ryrq still filled does not make up for
        // the missing rysj.
        QTest::newRow("an occupant without an admission day and time")
            << QStringLiteral("UPDATE jb.cwbh SET rysj = NULL, jlsj = NULL WHERE id = 1;")
            << QStringLiteral("床位只有部分在床病人：XNK 1床（id 1） 住着 张三，但 rysj、jlsj 为空");
        QTest::newRow("a wrong stored icon")
            << QStringLiteral("UPDATE jb.cwbh SET img = 7 WHERE id = 2;")
            << QStringLiteral("床位图标不符：XNK 2床（id 2） 存的是 7，按其字段应为 2");
        // The booking alone moves the expected icon from 1 to 16, while the stored one stays 1.
        QTest::newRow("an icon not recomputed after a booking")
            << QStringLiteral("UPDATE jb.cwbh SET yybyxm = '孙七', yybyxb = '男' WHERE id = 5;")
            << QStringLiteral("床位图标不符：XNK 5床（id 5） 存的是 1，按其字段应为 16");
        // A missing icon counts as a mismatch instead of being skipped.
        QTest::newRow("no icon stored")
            << QStringLiteral("UPDATE jb.cwbh SET img = NULL WHERE id = 4;")
            << QStringLiteral("床位图标不符：XNK 4床（id 4） 存的是 NULL，按其字段应为 24");
        // The new row shares record key and admission day 2026-12-01 with row 1, so they are one
        // stay despite different beds and discharge days. 张三's present stay has the same key but
        // began on 2026-12-30, so he is not reported as discharged while in bed.
        QTest::newRow("a stay with two discharge rows")
            << QStringLiteral(
                   "INSERT INTO jb.crygl (ksmpy, cysj, rysj, byxm, bych, cwid, byid, nb) VALUES "
                   "('XNK', '2026-12-06', '2026-12-01 00:00:00', '张三', '2床', 2, '20261201080000', "
                   "'zy');")
            << QStringLiteral(
                   "一次住院有 2 条出院记录：XNK 记录 20261201080000（张三）入院日 2026-12-01（出院记录 1 "
                   "1床 2026-12-05、3 2床 2026-12-06）");
        // Here the admission day matches that of the stay in 3床, unlike 张三's old row 1, which is
        // why this row is reported.
        QTest::newRow("a discharge row while the patient still lies in the bed")
            << QStringLiteral(
                   "INSERT INTO jb.crygl (ksmpy, cysj, rysj, byxm, bych, cwid, byid, nb) VALUES "
                   "('XNK', '2026-12-31', '2026-12-31 00:00:00', '王芳', '3床', 3, '20261202080000', "
                   "'zy');")
            << QStringLiteral("出院记录 3 的病人仍在床上：记录 20261202080000（王芳）在 XNK 3床（id 3）");
        // The record keys differ, so the two-beds rule does not apply; the same name in both beds
        // is reported even though the admission days differ.
        QTest::newRow("a booking admitted twice")
            << QStringLiteral("UPDATE jb.cwbh SET img = 5, byxm = '张三', byxb = '男', ksnb = '地方', "
                              "myid = '20261231093000', rysj = '2026-12-31', jlsj = '2026-12-31 09:30:00' "
                              "WHERE id = 5;")
            << QStringLiteral(
                   "一个预约入院两次：XNK 的 张三 在 1床（记录 20261201080000）、5床（记录 20261231093000）");
    }
    // The rebuild before each row keeps breakages from piling up and the next discharge id at 3.
    // Comparing the whole list also fails a row that breaks a further rule.
    void brokenWard() {
        QFETCH(QString, breaking);
        QFETCH(QString, named);
        db.freshWard(soundWardSql());
        db.run(breaking);
        QCOMPARE(violations(), QStringList{named});
    }
};

// The guiless main creates a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestWardInvariants)
#include "tst_ward_invariants.moc"

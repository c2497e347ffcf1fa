// "添加既往" against the real server: what the search is given, the booking made from the picked record
// (checked in rydj, the photo bytes among them), giving up, a record gone meanwhile, the same person
// twice, the filter 特殊人员, and a failed store.
#include "booking/booking_list.h"
#include "common/clock.h"
#include "common/error_guard.h"
#include "common/ward_context.h"
#include "db/data.h"
#include "shell/returning_booking.h"
#include "support/scripted_prompter.h"
#include "support/test_database.h"
#include "support/test_doubles.h"
#include "support/ward_fixtures.h"

#include <QTemporaryDir>
#include <QTest>

using Icon = Prompter::Icon;
using Call = ScriptedPrompter::Call;

namespace {
// Records of XNK beside the booking ward: 刘强 with an empty category, a photo whose bytes hold a NUL,
// a quote and a backslash, and every field a booking must not take over; 陈红 without a category, photo
// or diagnosis; 马军, military. GK has a 刘强 of its own.
QString returningWardSql() {
    // These rows are appended to the script of bookingWardSql(), so the ward and its tables exist
    // when the INSERT runs. The photos are hex literals, which lets the NUL, quote and backslash
    // bytes reach the column without passing through any string escaping.
    return bookingWardSql() + QStringLiteral(R"sql(
USE jb;
INSERT INTO grzl (byid, zwid2, gzrynb, xmpy, byxm, byxb, xrnb, bynl, id, zd1, zd3, ryzd, cyzd, bysj1, bysj2, byjtdh,
                  byjtlxr, bylxrgx, bylxrdh, gzz_2) VALUES
  ('20261101080000', 'XNK', 'jb', 'LQ', '刘强', '男', '', 58, '310101', '冠心病', '乙肝', '心衰', '肺炎', '13800000001',
   '13900000002', '01088886666', '刘芳', '子女', '13700000003', X'FFD8FFE000105C27000A0D4A464946FFD9'),
  ('20261101080001', 'XNK', 'xhs', 'CH', '陈红', '女', NULL, 33, '310102', NULL, NULL, NULL, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL),
  ('20261101080002', 'XNK', 'jb', 'MJ', '马军', '男', '部队', 45, '310103', '高血压', NULL, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL),
  ('20261101080003', 'GK', 'jb', 'LQ', '刘强', '男', '地方', 60, '410101', '骨折', NULL, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, X'FFD8FFD9');
)sql");
}
} // namespace

// Each test puts the nurse's actions into search->user, presses Button1Click, and then compares
// what the server holds in rydj with what the list shows in data->tovan. The scripted part runs
// inside the click, while the search is open.
class TestReturningBooking : public QObject {
    Q_OBJECT

    TestDatabase &db = TestDatabase::instance();
    // Filled once in initTestCase and shared by the tests; init builds a new data module on it
    // each time.
    QTemporaryDir folder;
    ScriptedPrompter prompter;
    // Time stands still, so stored times can be compared exactly. On the last day of the year, the
    // day after falls into the next year, which a wrong date calculation would miss.
    FixedClock clock{QDateTime(QDate(2026, 12, 31), QTime(10, 15, 30))};
    // The order of these members matters: on destruction C++ goes backwards, so booking, search,
    // recordDialog and list are gone before the data module they were built from.
    std::unique_ptr<Tdata1> data;
    WardContext ward;
    std::unique_ptr<BookingList> list;
    std::unique_ptr<PlayedRecordDialog> recordDialog;
    std::unique_ptr<PlayedReturningSearch> search;
    std::unique_ptr<ReturningBooking> booking;

    // The nurse finds the record by its initials and picks it.
    std::function<void(ReturningSearch &)> picks(const QString &initials, const QString &key) {
        // initials and key are captured by value, because the function runs later, inside
        // Button1Click. A QVERIFY that fails here leaves just this function; the test goes on and
        // its own comparisons still run.
        return [this, initials, key](ReturningSearch &s) {
            QVERIFY(s.search(ReturningSearch::By::Initials, initials));
            QVERIFY(data->grzl.locate(QStringLiteral("byid"), key));
            QVERIFY(s.pick());
        };
    }
    // Asks the server and not data->tovan, so a row that was shown but never stored does not
    // count.
    qlonglong bookingsOf(const QString &key) {
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM jb.rydj WHERE byid = ?"), {key}).toLongLong();
    }
    qlonglong bookingCount() {
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM jb.rydj")).toLongLong();
    }
    // Reads by row number instead of walking with first() and next(), since callers go on to check
    // which booking is the current one.
    QStringList names() {
        QStringList shown;
        for (int row = 0; row < data->tovan.recordCount(); ++row)
            shown << data->tovan.valueAt(row, QStringLiteral("byxm")).toString();
        return shown;
    }

private slots:
    void initTestCase() {
        // Clock keeps pointing at the member clock until cleanupTestCase takes it back.
        Clock::set(&clock);
        db.writeProgramFolder(folder.path());
    }
    void cleanupTestCase() { Clock::set(nullptr); }

    void init() {
        // The order is fixed by what each step needs: tables first, then the module connected to
        // them, then the list, and last the dialogs and the booking built on both.
        db.freshWard(returningWardSql());
        data = connectedDataModule(folder.path());
        ward = {};
        ward.userName = QStringLiteral("张海燕");
        ward.deptCode = QStringLiteral("XNK");
        list = std::make_unique<BookingList>(*data, prompter, ward);
        list->applyFilter(BookingFilter::Normal);
        recordDialog = std::make_unique<PlayedRecordDialog>(*data, prompter, ward);
        search = std::make_unique<PlayedReturningSearch>(*data, prompter, ward, *recordDialog);
        booking = std::make_unique<ReturningBooking>(*data, ward, *list, *search);
        // Drops whatever the set-up itself may have told, so that the tests count just the
        // messages of their own click.
        prompter.clear();
    }
    // Runs after a failed test as well. A failing check returns before the test's own DROP
    // TRIGGER, and a trigger left behind would refuse the bookings of the tests that follow.
    void cleanup() { db.run(QStringLiteral("DROP TRIGGER IF EXISTS jb.fail_booking_insert")); }

    void searchOpensOnTheDepartmentsRecords() {
        data->attachPhotoPreview(); // left attached by an earlier search
        QStringList columns;
        QVariantList params;
        // Starts as true so that the last check fails if the scripted user was never called.
        bool previewAttached = true;
        // The query is looked at from inside the search, because grzl is closed again once the
        // search has been given up. Nothing is picked here, so the click books nothing.
        search->user = [&](ReturningSearch &) {
            columns = data->grzl.fieldNames();
            params = data->grzl.params();
            previewAttached = data->photoPreviewAttached();
        };
        booking->Button1Click();
        QCOMPARE(search->opened, 1);
        QCOMPARE(search->caption, QStringLiteral("既往患者预约登记"));
        QCOMPARE(columns, (QStringList{QStringLiteral("byid"), QStringLiteral("id"), QStringLiteral("byxm"),
                                       QStringLiteral("bynl"), QStringLiteral("byxb"), QStringLiteral("zd3"),
                                       QStringLiteral("zd1"), QStringLiteral("xrnb")}));
        QCOMPARE(params, (QVariantList{QStringLiteral("XNK")}));
        QStringList listed = search->listed;
        // Both lists are sorted, so this test says nothing about the order in which the search
        // shows the records.
        listed.sort();
        QStringList expected{QStringLiteral("刘强"), QStringLiteral("陈红"), QStringLiteral("马军")};
        expected.sort();
        QCOMPARE(listed, expected); // never GK's 刘强
        QVERIFY(!previewAttached);
    }

    // An empty category and a NULL one are both expected as 地方 in the booking, while 部队 is taken
    // over unchanged. The age and diagnosis columns show which values come from the record.
    void pickedRecordBecomesABooking_data() {
        QTest::addColumn<QString>("initials");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("sex");
        QTest::addColumn<QString>("category");
        QTest::addColumn<int>("age");
        QTest::addColumn<QString>("diagnosis");
        QTest::newRow("empty category, photo, every other field filled")
            << QStringLiteral("LQ") << QStringLiteral("20261101080000") << QStringLiteral("刘强")
            << QStringLiteral("男") << QStringLiteral("地方") << 58 << QStringLiteral("冠心病");
        QTest::newRow("NULL category, no photo, no diagnosis")
            << QStringLiteral("CH") << QStringLiteral("20261101080001") << QStringLiteral("陈红")
            << QStringLiteral("女") << QStringLiteral("地方") << 33 << QString();
        QTest::newRow("military") << QStringLiteral("MJ") << QStringLiteral("20261101080002")
                                  << QStringLiteral("马军") << QStringLiteral("男") << QStringLiteral("部队")
                                  << 45 << QStringLiteral("高血压");
    }
    void pickedRecordBecomesABooking() {
        QFETCH(QString, initials);
        QFETCH(QString, key);
        QFETCH(QString, name);
        QFETCH(QString, sex);
        QFETCH(QString, category);
        QFETCH(int, age);
        QFETCH(QString, diagnosis);
        search->user = picks(initials, key);
        booking->Button1Click();
        QVERIFY(prompter.calls.isEmpty());
        QCOMPARE(recordDialog->opened, 0); // booking, not admission: no record dialog after the pick

        // CONCAT_WS leaves out NULL arguments but not empty strings. Seven NULL columns therefore
        // give an empty text, whereas two empty strings would already give "|" and fail the
        // comparison of row[11].
        const QueryResult stored = db.admin().query(
            QStringLiteral(
                "SELECT byxm, byxb, yybynb, byl, byzd1, djryxm, djsj, yysj, yydj, sfhmd, ksmpy, "
                "CONCAT_WS('|', byzd2, bydh1, bydh2, yyry, yyrgx, yyrydh, sm) FROM jb.rydj WHERE byid = ?"),
            {key});
        // Must come before rows[0] is touched: with no stored row the test ends here instead of
        // reading past the end.
        QCOMPARE(stored.rows.size(), 1);
        const QVector<QVariant> &row = stored.rows[0];
        QCOMPARE(row[0].toString(), name);
        QCOMPARE(row[1].toString(), sex);
        QCOMPARE(row[2].toString(), category);
        QCOMPARE(row[3].toLongLong(), age);
        QCOMPARE(row[4].toString(), diagnosis);
        QCOMPARE(row[5].toString(), QStringLiteral("张海燕"));
        QCOMPARE(row[6].toDateTime(), clock.now());
        // The appointment is one day after registration at the same time of day: registered at
        // 10:15:30 on the last day of the year, expected at 10:15:30 on the first day of the next.
        QCOMPARE(row[7].toDateTime(), clock.now().addDays(1));
        QCOMPARE(row[8].toString(), QStringLiteral("3"));
        // Checked on its own because toBool() turns NULL into false too, so the next comparison
        // could not tell a missing value from a stored false.
        QVERIFY(!row[9].isNull());
        QCOMPARE(row[9].toBool(), false);
        QCOMPARE(row[10].toString(), QStringLiteral("XNK"));
        // Second diagnosis, phones, contact, relation and remark stay empty whatever the record holds.
        QCOMPARE(row[11].toString(), QString());
        // The photo: the same bytes as the record's, or NULL with it.
        QCOMPARE(db.hexOf(QStringLiteral("SELECT gzz_2 FROM jb.rydj WHERE byid = ?"), {key}),
                 db.hexOf(QStringLiteral("SELECT gzz_2 FROM jb.grzl WHERE byid = ?"), {key}));
        // Lets the server decide about NULL, so that an empty photo cannot pass for a missing one.
        QCOMPARE(
            db.scalar(QStringLiteral("SELECT gzz_2 IS NULL FROM jb.rydj WHERE byid = ?"), {key}).toBool(),
            db.scalar(QStringLiteral("SELECT gzz_2 IS NULL FROM jb.grzl WHERE byid = ?"), {key}).toBool());
        // The new booking is the current one of the list.
        QCOMPARE(data->tovan.text(QStringLiteral("byid")), key);
        // Browse means that no edit or insert is left open after the booking, and the list refuses
        // direct inserts again.
        QCOMPARE(data->tovan.state(), Dataset::State::Browse);
        QVERIFY(data->tovan.insertRefused());
    }

    void photoReachesTheBookingByteForByte() {
        search->user = picks(QStringLiteral("LQ"), QStringLiteral("20261101080000"));
        booking->Button1Click();
        // Compared with a fixed text and not with grzl, so bytes already damaged when the record
        // was stored would show up here too.
        QCOMPARE(db.hexOf(QStringLiteral("SELECT gzz_2 FROM jb.rydj WHERE byid = '20261101080000'")),
                 QStringLiteral("FFD8FFE000105C27000A0D4A464946FFD9"));
    }

    // search->user stays unset in this test, which is how the played search comes to give up.
    void givingUpBooksNothingAndShowsNothing() {
        const qlonglong before = bookingCount();
        const int shown = data->tovan.recordCount();
        booking->Button1Click(); // the played search gives up at once
        QCOMPARE(search->opened, 1);
        QCOMPARE(bookingCount(), before);
        QCOMPARE(data->tovan.recordCount(), shown);
        QVERIFY(prompter.calls.isEmpty());
        QVERIFY(!data->grzl.isOpen());
    }

    void recordDeletedBeforeThePickWasReadBooksNothing() {
        const qlonglong before = bookingCount();
        search->user = [this](ReturningSearch &s) {
            // picks() only returns the function; the second pair of parentheses runs it at once.
            // The pick thus succeeds first, and the record disappears before the click gets to
            // read it.
            picks(QStringLiteral("MJ"), QStringLiteral("20261101080002"))(s);
            db.run(
                QStringLiteral("DELETE FROM jb.grzl WHERE byid = '20261101080002'")); // another workstation
        };
        booking->Button1Click();
        QCOMPARE(bookingCount(), before);
        QVERIFY(prompter.calls.isEmpty());
    }

    // search->user is kept between clicks, so the same script plays twice. The two bookings share
    // one byid, which means byid does not identify a single row of rydj.
    void samePersonTwiceGivesTwoBookings() {
        search->user = picks(QStringLiteral("CH"), QStringLiteral("20261101080001"));
        booking->Button1Click();
        booking->Button1Click();
        QCOMPARE(bookingsOf(QStringLiteral("20261101080001")), 2);
        QCOMPARE(names().count(QStringLiteral("陈红")), 2);
    }

    // The new booking has sfhmd false and does not fit the filter, yet it must stay visible and
    // current after the click. Loading again applies the filter and takes it out: three names
    // become two.
    void underSpecialPersonsANormalBookingStaysShownUntilTheNextLoad() {
        list->applyFilter(BookingFilter::Special);
        search->user = picks(QStringLiteral("LQ"), QStringLiteral("20261101080000"));
        booking->Button1Click();
        QCOMPARE(names(),
                 (QStringList{QStringLiteral("钱七"), QStringLiteral("孙八"), QStringLiteral("刘强")}));
        QCOMPARE(data->tovan.text(QStringLiteral("byxm")), QStringLiteral("刘强"));
        QCOMPARE(data->tovan.value(QStringLiteral("sfhmd")).toBool(), false);
        QCOMPARE(data->tovan.text(QStringLiteral("yydj")), QStringLiteral("3"));
        list->reload();
        QCOMPARE(names(), (QStringList{QStringLiteral("钱七"), QStringLiteral("孙八")}));
        list->applyFilter(BookingFilter::Normal);
        QCOMPARE(names().last(), QStringLiteral("刘强")); // grade 3, registered last
    }

    void pendingChangeOfTheCurrentBookingIsStoredFirst() {
        // The change is set but not stored, so it is still pending when the click adds its own
        // row.
        data->tovan.setValue(QStringLiteral("sm"), QStringLiteral("等床中"));
        // Read before the click, because afterwards the current row is the new booking.
        const QString changed = data->tovan.text(QStringLiteral("byxm"));
        search->user = picks(QStringLiteral("MJ"), QStringLiteral("20261101080002"));
        booking->Button1Click();
        QCOMPARE(
            db.scalar(QStringLiteral("SELECT sm FROM jb.rydj WHERE byxm = ? AND ksmpy = 'XNK'"), {changed})
                .toString(),
            QStringLiteral("等床中"));
        QCOMPARE(bookingsOf(QStringLiteral("20261101080002")), 1);
    }

    void failedStoreShowsTheGeneralMessage() {
        // SIGNAL in a BEFORE INSERT trigger aborts the insert, so the server itself refuses the
        // row and its message text travels back to the program.
        db.admin().executeText(
            QStringLiteral("CREATE TRIGGER jb.fail_booking_insert BEFORE INSERT ON jb.rydj FOR EACH ROW "
                           "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'booking refused'"));
        const qlonglong before = bookingCount();
        search->user = picks(QStringLiteral("LQ"), QStringLiteral("20261101080000"));
        // The failure leaves Button1Click as an exception; guarded() turns it into a message and
        // returns false. The full stop in the expected text is added on the way, as the trigger's
        // text has none.
        QVERIFY(!guarded(prompter, [this] { booking->Button1Click(); }));
        QCOMPARE(bookingCount(), before);
        QCOMPARE(prompter.calls.size(), 1);
        QCOMPARE(prompter.calls[0].text, QStringLiteral("booking refused."));
        QCOMPARE(prompter.calls[0].caption, QStringLiteral("Vexbel系统"));
        QCOMPARE(prompter.calls[0].icon, Icon::Error);
        QVERIFY(data->tovan.insertRefused()); // the refusal is back after the failure too
        // The refused booking is not left in the list for a later store.
        const int listed = data->tovan.recordCount();
        QCOMPARE(data->tovan.state(), Dataset::State::Browse);
        db.admin().executeText(QStringLiteral("DROP TRIGGER jb.fail_booking_insert"));
        // With the trigger gone, a row still pending would now be stored by this move. Unchanged
        // counts in the list and on the server show that the refused booking was really discarded.
        data->tovan.first();
        QCOMPARE(data->tovan.recordCount(), listed);
        QCOMPARE(bookingCount(), before);
        for (int row = 0; row < listed; ++row)
            QVERIFY(data->tovan.valueAt(row, QStringLiteral("byxm")).toString() != QStringLiteral("刘强"));
    }
};

// No window is shown in these tests, so an application object without GUI is enough.
QTEST_GUILESS_MAIN(TestReturningBooking)
#include "tst_returning_booking.moc"

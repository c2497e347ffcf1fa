// The photo dialog's rules against a test camera and the real server: rounding halves to even, the
// sizes of a camera still and of a loaded file, fitting to the camera once per opening, the frame pushed
// back inside the still, the cut, and storing the portrait into the current record with its trail row.
#include "common/errors.h"
#include "db/data.h"
#include "patients/jpeg.h"
#include "patients/photo_capture.h"
#include "support/scripted_prompter.h"
#include "support/test_camera.h"
#include "support/test_database.h"
#include "support/test_doubles.h"
#include "support/test_files.h"
#include "support/trail_rows.h"
#include "support/ward_fixtures.h"

#include <QTemporaryDir>
#include <QTest>

using Icon = Prompter::Icon;

// Drives the photo dialog's logic without any widget, calling its handlers directly in the order a
// user would cause them. Before each test the ward is filled afresh and one camera with a 640 ×
// 480 picture is opened; a test that needs another camera opens again over the same data module. A
// still comes from the camera or a file, the frame is placed over it, the cut makes the portrait
// and the store writes it through the data module. Stored values are read back by separate
// queries, so a pending edit cannot pass for a stored one.
class TestPhotoCapture : public QObject {
    Q_OBJECT

    TestDatabase &db = TestDatabase::instance();
    QTemporaryDir folder;
    ScriptedPrompter prompter;
    // Declared in order of dependence: members are destroyed in reverse, so the capture rules go
    // first, then the camera and the data module they were built on.
    std::unique_ptr<Tdata1> data;
    std::unique_ptr<TestCamera> camera;
    std::unique_ptr<PhotoCapture> capture;

    // The capture rules over a fresh camera, created and shown as the dialog does.
    void openWith(QStringList devices, QImage picture) {
        // The old rules were built on the old camera, so they must go before the next line
        // replaces it. The data module stays, and with it the open record and its pending edit,
        // which lets a test type a change first and open the dialog afterwards.
        capture.reset();
        camera = std::make_unique<TestCamera>(std::move(devices), std::move(picture));
        capture = std::make_unique<PhotoCapture>(*data, prompter, *camera);
        // FormCreate comes before FormShow, as in the dialog's life. After both, the test camera
        // has recorded the start of device 0 if it has a device at all.
        capture->FormCreate();
        capture->FormShow();
    }
    void openRecord(const QString &key) { openRecordOf(*data, key); }
    QString jpegFile(const QString &name, const QImage &picture) {
        const QString path = folder.filePath(name);
        writeFile(path, encodeJpeg(picture));
        return path;
    }
    // Reads the photo from the table and not from data->grzl, so it shows what was written and not
    // what is pending. A NULL column gives an empty array.
    QByteArray storedPhoto(const QString &key) {
        return db.scalar(QStringLiteral("SELECT gzz_2 FROM jb.grzl WHERE byid = ?"), {key}).toByteArray();
    }

private slots:
    // Qt Test calls this once, before the first init(). The folder must be filled by then, because
    // init() connects each data module with its path.
    void initTestCase() { db.writeProgramFolder(folder.path()); }
    void init() {
        // The ward is reset before the data module connects, so no test sees rows, photos or trail
        // entries left by the one before. Qt Test runs init() for each data row too, which makes
        // the rows independent of each other.
        db.freshWard(recordWardSql());
        data = connectedDataModule(folder.path());
        prompter.clear();
        openWith({QStringLiteral("USB2.0 PC CAMERA")}, blockPicture(640, 480));
    }
    // Runs after a failed test as well. The rules go before their camera, and both are gone before
    // the next init() replaces the data module.
    void cleanup() {
        capture.reset();
        camera.reset();
    }

    // Halves go to the even neighbour: 5 / 2 = 2.5 gives 2 while 7 / 2 = 3.5 gives 4, and the sign
    // does not change the choice. Rounding halves up would give 3 in the first row, and cutting
    // off the fraction would give 3 in the second. The rows at 2.501 and 3.499 show that the even
    // rule applies to an exact half and nothing else.
    void roundingHalvesToEven_data() {
        QTest::addColumn<qint64>("numerator");
        QTest::addColumn<qint64>("denominator");
        QTest::addColumn<qint64>("rounded");
        QTest::newRow("2.5 to 2") << qint64(5) << qint64(2) << qint64(2);
        QTest::newRow("3.5 to 4") << qint64(7) << qint64(2) << qint64(4);
        QTest::newRow("0.5 to 0") << qint64(1) << qint64(2) << qint64(0);
        QTest::newRow("-2.5 to -2") << qint64(-5) << qint64(2) << qint64(-2);
        QTest::newRow("-3.5 to -4") << qint64(-7) << qint64(2) << qint64(-4);
        QTest::newRow("just above a half") << qint64(2501) << qint64(1000) << qint64(3);
        QTest::newRow("just below a half") << qint64(3499) << qint64(1000) << qint64(3);
        QTest::newRow("whole") << qint64(520) << qint64(1) << qint64(520);
    }
    void roundingHalvesToEven() {
        QFETCH(qint64, numerator);
        QFETCH(qint64, denominator);
        QFETCH(qint64, rounded);
        QCOMPARE(roundHalfToEven(numerator, denominator), rounded);
    }

    // Ratios to 4 decimals, halves to even, and the lengths derived from them.
    void ratiosToFourDecimals_data() {
        QTest::addColumn<qint64>("numerator");
        QTest::addColumn<qint64>("denominator");
        QTest::addColumn<qint64>("tenThousandths");
        QTest::newRow("480 / 390") << qint64(480) << qint64(390) << qint64(12308);
        QTest::newRow("1500 / 378") << qint64(1500) << qint64(378) << qint64(39683);
        QTest::newRow("640 / 480") << qint64(640) << qint64(480) << qint64(13333);
        QTest::newRow("1280 / 720") << qint64(1280) << qint64(720) << qint64(17778);
        // Exact halves in the fifth decimal, which a binary double does not hold exactly.
        QTest::newRow("1.23075 up to even") << qint64(123075) << qint64(100000) << qint64(12308);
        // 1.23085 is 12308.5 ten-thousandths, and 12308 is the even neighbour. Together with the
        // row before, where 12307.5 also gives 12308, this tells the even rule from rounding up
        // and from rounding down.
        QTest::newRow("1.23085 down to even") << qint64(123085) << qint64(100000) << qint64(12308);
        QTest::newRow("0.00005 down to 0") << qint64(5) << qint64(100000) << qint64(0);
        QTest::newRow("0.00015 up to even") << qint64(15) << qint64(100000) << qint64(2);
    }
    void ratiosToFourDecimals() {
        QFETCH(qint64, numerator);
        QFETCH(qint64, denominator);
        QFETCH(qint64, tenThousandths);
        // The ratio is compared as a whole number of ten-thousandths, so 480 / 390 = 1.230769… is
        // expected as exactly 12308 and no tolerance is needed.
        QCOMPARE(PhotoRatio::of(numerator, denominator).tenThousandths(), tenThousandths);
    }

    // Lengths are derived from the ratio already rounded to four decimals, not from the original
    // fraction, and are then rounded to whole pixels with halves to even. The first row multiplies
    // 640 by 1.2308 to 787.71, so 788, and divides it to 519.99, so 520.
    void lengthsFromARatio_data() {
        QTest::addColumn<qint64>("ratioNumerator");
        QTest::addColumn<qint64>("ratioDenominator");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("times");
        QTest::addColumn<int>("dividing");
        // 640 / 1.2308 = 519.987; 390 × 1.2308 = 480.012.
        QTest::newRow("1.2308") << qint64(480) << qint64(390) << 640 << 788 << 520;
        // 1000 / 3.9683 = 251.997; 1500 / 3.9683 = 377.996.
        QTest::newRow("3.9683 of 1000") << qint64(1500) << qint64(378) << 1000 << 3968 << 252;
        QTest::newRow("3.9683 of 1500") << qint64(1500) << qint64(378) << 1500 << 5952 << 378;
        // 322 × 1.3333 = 429.32.
        QTest::newRow("1.3333 of 322") << qint64(640) << qint64(480) << 322 << 429 << 242;
        // 2 × 1.25 = 2.5 and 5 / 1.25 = 4; 6 × 1.25 = 7.5; 5 / 2 = 2.5 and 7 / 2 = 3.5.
        QTest::newRow("1.25 of 2") << qint64(5) << qint64(4) << 2 << 2 << 2;
        // 6 × 1.25 = 7.5 goes up to the even 8, while 2 × 1.25 = 2.5 in the row before goes down
        // to 2. The divisions, 4.8 and 1.6, are no halves and round to 5 and 2.
        QTest::newRow("1.25 of 6") << qint64(5) << qint64(4) << 6 << 8 << 5;
        QTest::newRow("2 of 5") << qint64(2) << qint64(1) << 5 << 10 << 2;
        QTest::newRow("2 of 7") << qint64(2) << qint64(1) << 7 << 14 << 4;
    }
    void lengthsFromARatio() {
        QFETCH(qint64, ratioNumerator);
        QFETCH(qint64, ratioDenominator);
        QFETCH(int, length);
        QFETCH(int, times);
        QFETCH(int, dividing);
        const PhotoRatio ratio = PhotoRatio::of(ratioNumerator, ratioDenominator);
        QCOMPARE(ratio.times(length), times);
        QCOMPARE(ratio.dividing(length), dividing);
    }

    // The height is fixed at 390 and the width follows from the ratio: 480 / 390 = 1.2308 and 640
    // / 1.2308 = 520. For a camera still the capture area has the same size as the still.
    void aCameraStillFillsACaptureArea390High() {
        QCOMPARE(camera->started, QList<int>{0});
        capture->Button2Click();
        QVERIFY(prompter.calls.isEmpty());
        QCOMPARE(capture->lastRatio().tenThousandths(), qint64(12308));
        QCOMPARE(capture->captureArea(), QSize(520, 390));
        QCOMPARE(capture->stillRect(), QRect(0, 0, 520, 390));
        QCOMPARE(capture->still().size(), QSize(520, 390));
        QVERIFY(capture->stillVisible());
        // The frame is stretched over the whole still: its far corner lands in the still's far corner.
        QVERIFY(nearColour(capture->still().pixel(519, 389), blockColour(639, 479), 8));
        QVERIFY(nearColour(capture->still().pixel(0, 0), blockColour(0, 0), 8));
    }

    // A file is fitted to a height of 378, the height of the frame, and not to the 390 of a camera
    // still: 1500 / 378 = 3.9683 and 1000 / 3.9683 = 252. The capture area is 2 pixels larger each
    // way, hence 254 × 380.
    void aFileStillIs378High() {
        const QString path = jpegFile(QStringLiteral("tall.jpg"), blockPicture(1000, 1500));
        int asked = 0;
        // The chooser is called from inside ButtoncxClick, so it can look at the state the user
        // would see. If a still were left over it returns an empty path, which counts as
        // cancelling, and the size checks below would fail.
        capture->ButtoncxClick([&] {
            ++asked;
            // The still is cleared and hidden while the user chooses.
            if (capture->stillVisible() || !capture->still().isNull())
                return QString();
            return path;
        });
        QCOMPARE(asked, 1);
        QCOMPARE(capture->lastRatio().tenThousandths(), qint64(39683));
        QCOMPARE(capture->stillRect().size(), QSize(252, 378));
        QCOMPARE(capture->still().size(), QSize(252, 378));
        QCOMPARE(capture->captureArea(), QSize(254, 380));
        QVERIFY(capture->stillVisible());
        QVERIFY(nearColour(capture->still().pixel(251, 377), blockColour(999, 1499)));
        // The frame, centred on the first capture area, is brought back onto the narrower still.
        QCOMPARE(capture->framePosition(), QPoint(-8, 0));
    }

    void aCancelledFileLeavesTheStillEmptyAndHidden() {
        // A camera still is taken first, so that there is something for the cancelled choice to
        // clear. Cancelling does not bring the old still back.
        capture->Button2Click();
        capture->ButtoncxClick([] { return QString(); });
        QVERIFY(capture->still().isNull());
        QVERIFY(!capture->stillVisible());
        // Nothing to cut from.
        capture->Button4Click();
        QVERIFY(capture->portrait().isNull());
    }

    void aFileThatIsNoJpegIsAnError() {
        const QString path = folder.filePath(QStringLiteral("note.jpg"));
        writeFile(path, "not a picture");
        // The name ends in .jpg but the content decides. The error leaves the handler as an
        // exception, and the still stays null and does not keep a half-loaded picture.
        QVERIFY_THROWS_EXCEPTION(WardError, capture->ButtoncxClick([&] { return path; }));
        QVERIFY(capture->still().isNull());
    }

    // The first tick only counts, the second measures the camera's frame, and the fourth ends the
    // fitting. The box keeps its height of 322 and the still its 390; the widths follow the ratio:
    // 322 × 1.3333 = 429.32 gives 429, and 390 × 1.3333 = 519.99 gives 520.
    void fittingRunsOnTheSecondTickAndStopsOnTheFourth() {
        capture->Timer1Timer();
        QCOMPARE(capture->cameraBox(), QSize(410, 322));
        capture->Timer1Timer();
        // 640 / 480 = 1.3333: 322 × 1.3333 and 390 × 1.3333.
        QCOMPARE(capture->lastRatio().tenThousandths(), qint64(13333));
        QCOMPARE(capture->cameraBox(), QSize(429, 322));
        QCOMPARE(capture->stillRect().size(), QSize(520, 390));
        QVERIFY(!capture->fittingDone());
        capture->Timer1Timer();
        capture->Timer1Timer();
        QVERIFY(capture->fittingDone());
        // Later ticks change nothing.
        camera->frame = blockPicture(1280, 720);
        // The camera now has a 1280 × 720 picture, so a fifth tick that still fitted would widen
        // the box to 572. Neither the box nor the tick count moves.
        capture->Timer1Timer();
        QCOMPARE(capture->cameraBox(), QSize(429, 322));
        QCOMPARE(capture->ticks(), 4);
    }

    void aSecondOpeningFitsAgain() {
        for (int tick = 0; tick < 4; ++tick)
            capture->Timer1Timer();
        // The first fitting has run to its end. The tick count belongs to the capture object, so a
        // new one starts at 0 and fits to its own camera.
        openWith({QStringLiteral("HD camera")}, blockPicture(1280, 720));
        QCOMPARE(capture->ticks(), 0);
        capture->Timer1Timer();
        capture->Timer1Timer();
        // 1280 / 720 = 1.7778: 322 × 1.7778 = 572.45.
        QCOMPARE(capture->cameraBox(), QSize(572, 322));
    }

    void aFailingFrameStillLetsTheTimerStop() {
        camera->failOnFrame = true;
        capture->Timer1Timer();
        // The tick that throws must count as well. Of four calls the second fails, and
        // fittingDone() after the fourth holds only if the count went up despite the error;
        // otherwise the timer would ask a broken camera again. The box keeps its size from before
        // the fitting.
        QVERIFY_THROWS_EXCEPTION(WardError, capture->Timer1Timer());
        capture->Timer1Timer();
        capture->Timer1Timer();
        QVERIFY(capture->fittingDone());
        QCOMPARE(capture->cameraBox(), QSize(410, 322));
    }

    void withoutADeviceNothingStartsAndTheStillFails() {
        openWith({}, blockPicture(640, 480));
        QVERIFY(capture->devices().isEmpty());
        QVERIFY(camera->started.isEmpty());
        // With no device the ticks neither throw nor resize anything, unlike a camera that is
        // there but fails on its frame.
        for (int tick = 0; tick < 4; ++tick)
            capture->Timer1Timer();
        QCOMPARE(capture->cameraBox(), QSize(410, 322));
        capture->Button2Click();
        QCOMPARE(prompter.calls, QList{ScriptedPrompter::told(QStringLiteral("拍摄照片失败"),
                                                              QStringLiteral("Vexbel系统"), Icon::None)});
        QVERIFY(capture->still().isNull());
        // A file still works.
        const QString path = jpegFile(QStringLiteral("wide.jpg"), blockPicture(378, 378));
        capture->ButtoncxClick([&] { return path; });
        // A square picture of 378 has the ratio 1, so the still is 378 × 378 and the capture area
        // 380 × 380.
        QCOMPARE(capture->captureArea(), QSize(380, 380));
    }

    void devicesAreChosenAndReleased() {
        openWith({QStringLiteral("first"), QStringLiteral("second")}, blockPicture(640, 480));
        capture->OnSelectDevice(1);
        // started is the history of device indexes: 0 from the opening, then 1 from the choice.
        // Closing afterwards empties the device list, and the whole sequence has stopped the
        // camera once.
        QCOMPARE(camera->started, (QList<int>{0, 1}));
        capture->FormCloseQuery();
        QCOMPARE(camera->stops, 1);
        QVERIFY(capture->devices().isEmpty());
    }

    // Let go beyond an edge, the frame comes back to touch it; the order top, left, bottom, right decides
    // when the still is smaller than the frame.
    void theFrameIsPushedBackInside_data() {
        QTest::addColumn<QRect>("still");
        QTest::addColumn<QPoint>("dropped");
        QTest::addColumn<QPoint>("rests");
        const QRect cameraStill(0, 0, 520, 390);
        QTest::newRow("inside") << cameraStill << QPoint(100, 5) << QPoint(100, 5);
        QTest::newRow("above the top") << cameraStill << QPoint(100, -40) << QPoint(100, 0);
        QTest::newRow("left of the left") << cameraStill << QPoint(-70, 5) << QPoint(0, 5);
        // The frame is 260 × 378, so over a 520 × 390 still its top left corner may lie at most at
        // (520 − 260, 390 − 378) = (260, 12). The last two edges are brought back to these limits,
        // the first two to 0.
        QTest::newRow("below the bottom") << cameraStill << QPoint(100, 300) << QPoint(100, 12);
        QTest::newRow("right of the right") << cameraStill << QPoint(400, 5) << QPoint(260, 5);
        QTest::newRow("past a corner") << cameraStill << QPoint(-9, 900) << QPoint(0, 12);
        // A file still 252 wide: the right edge is applied last and wins over the left.
        QTest::newRow("narrower still") << QRect(0, 0, 252, 378) << QPoint(30, 20) << QPoint(-8, 0);
    }
    void theFrameIsPushedBackInside() {
        QFETCH(QRect, still);
        QFETCH(QPoint, dropped);
        QFETCH(QPoint, rests);
        QCOMPARE(PhotoCapture::pushedInside(dropped, still), rests);
    }

    void theCutIsThePartUnderTheFrame() {
        openWith({QStringLiteral("cam")}, blockPicture(520, 390)); // ratio 1: the still is the frame itself
        capture->Button2Click();
        // MouseUp returns where the frame comes to rest. (201, 7) is within the limits and is
        // kept, so pixel (x, y) of the portrait must be pixel (201 + x, 7 + y) of the still. No
        // scaling and no JPEG step lies between, so the colours are compared exactly.
        QCOMPARE(capture->RzPanel1MouseUp(QPoint(201, 7)), QPoint(201, 7));
        capture->Button4Click();
        const QImage &portrait = capture->portrait();
        QCOMPARE(portrait.size(), QSize(260, 378));
        for (const QPoint at : {QPoint(0, 0), QPoint(259, 377), QPoint(130, 200), QPoint(19, 13)})
            QCOMPARE(portrait.pixel(at), blockColour(201 + at.x(), 7 + at.y()));
    }

    // Storing writes the portrait and the record's unsaved changes at once; the bytes decode to the
    // framed part of the still.
    void aStoreWritesTheRowAtOnce() {
        const QString key = QStringLiteral("20261201080001");
        openRecord(key);
        data->grzl.setValue(QStringLiteral("byjg"), QStringLiteral("上海")); // typed in the record dialog
        openWith({QStringLiteral("cam")}, blockPicture(520, 390));
        capture->Button2Click();
        capture->RzPanel1MouseUp(QPoint(240, 12));
        capture->Button4Click();
        data->trail.setWorkstation(trailWorkstation());
        // The server's time, taken just before the store and handed to the trail check as the
        // starting point for the row.
        const QDateTime from = serverNow();
        capture->Button6Click();
        QVERIFY(prompter.calls.isEmpty());
        // The trail has the photo's size and the change typed in the record dialog, stored with it.
        checkOnlyTrailRow({TrailAction::PhotoStored,
                           QString(),
                           QStringLiteral("李张三"),
                           key,
                           {{QStringLiteral("byjg"), QString(), QStringLiteral("上海")},
                            {QStringLiteral("gzz_2"), QString(),
                             QStringLiteral("(%1 字节)").arg(storedPhoto(key).size())}}},
                          from);
        QCOMPARE(data->grzl.state(), Dataset::State::Browse);
        QCOMPARE(db.scalar(QStringLiteral("SELECT byjg FROM jb.grzl WHERE byid = ?"), {key}).toString(),
                 QStringLiteral("上海"));
        // The bytes in the table are decoded again, which shows that a whole JPEG of the frame's
        // size was written. Its colours are compared with a tolerance, since JPEG does not keep
        // them exactly.
        const QImage stored = decodeJpeg(storedPhoto(key));
        QCOMPARE(stored.size(), QSize(260, 378));
        // Block centres, away from the edges where JPEG blurs the colours.
        for (const QPoint at : {QPoint(10, 18), QPoint(130, 198), QPoint(250, 358), QPoint(70, 278)}) {
            // The frame rested at (240, 12), so (10, 18) in the portrait is (250, 30) in the
            // still.
            const QRgb expected = blockColour(240 + at.x(), 12 + at.y());
            QVERIFY2(nearColour(stored.pixel(at), expected),
                     qPrintable(QStringLiteral("at %1,%2").arg(at.x()).arg(at.y())));
        }
    }

    void storingBeforeAnyCutChangesNothingAndSaysNothing() {
        const QString key = QStringLiteral("20261201080000");
        const QByteArray before = storedPhoto(key);
        QVERIFY(!before.isEmpty());
        openRecord(key);
        // A change typed into the record dialog is kept for its own 保  存.
        data->grzl.setValue(QStringLiteral("byjtzz"), QStringLiteral("南京路2号"));
        // A still alone is not enough for a store; without Button4Click there is no portrait. The
        // store then leaves everything as it is, including the pending edit, which is neither
        // written nor cancelled.
        capture->Button2Click();
        capture->Button6Click();
        QVERIFY(prompter.calls.isEmpty());
        QCOMPARE(storedPhoto(key), before);
        QCOMPARE(data->grzl.state(), Dataset::State::Edit);
        QCOMPARE(data->grzl.text(QStringLiteral("byjtzz")), QStringLiteral("南京路2号"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT byjtzz FROM jb.grzl WHERE byid = ?"), {key}).toString(),
                 QStringLiteral("北京路1号"));
    }

    // A store that fails cancels the record's pending edit, with the changes made in the record dialog;
    // the row and its photo keep what was stored.
    void aFailedStoreCancelsThePendingEdit_data() {
        QTest::addColumn<bool>("cut");
        QTest::addColumn<bool>("changedElsewhere");
        QTest::newRow("row changed by another workstation") << true << true;
    }
    void aFailedStoreCancelsThePendingEdit() {
        QFETCH(bool, cut);
        QFETCH(bool, changedElsewhere);
        const QString key = QStringLiteral("20261201080000");
        const QByteArray before = storedPhoto(key);
        openRecord(key);
        data->grzl.setValue(QStringLiteral("byjtzz"), QStringLiteral("南京路2号"));
        // The change comes after the record was read and edited, so the row no longer holds what
        // the dataset loaded, and the store fails.
        if (changedElsewhere)
            db.admin().execute(QStringLiteral("UPDATE jb.grzl SET byjtzz = '西安路3号' WHERE byid = ?"),
                               {key});
        capture->Button2Click();
        if (cut)
            capture->Button4Click();
        capture->Button6Click();
        QVERIFY(prompter.calls.isEmpty());
        QCOMPARE(data->grzl.state(), Dataset::State::Browse);
        // Cancelling returns to the value loaded at opening, 北京路1号, and does not read the row
        // again; the table itself has the other workstation's 西安路3号.
        QCOMPARE(data->grzl.text(QStringLiteral("byjtzz")), QStringLiteral("北京路1号"));
        QCOMPARE(storedPhoto(key), before);
        QCOMPARE(db.scalar(QStringLiteral("SELECT byjtzz FROM jb.grzl WHERE byid = ?"), {key}).toString(),
                 changedElsewhere ? QStringLiteral("西安路3号") : QStringLiteral("北京路1号"));
        QCOMPARE(trailRowCount(), 0);
    }

    void aRefusedTrailRowStoresNoPhoto() {
        // The trigger makes each insert into the trail table fail, so the store breaks at the
        // trail row. Photo and trail row belong together: the photo must not stay without its row.
        db.admin().executeText(
            QStringLiteral("CREATE TRIGGER jb.refuse_trail BEFORE INSERT ON jb.czjl FOR EACH ROW "
                           "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'no trail'"));
        const QString key = QStringLiteral("20261201080000");
        const QByteArray before = storedPhoto(key);
        openRecord(key);
        capture->Button2Click();
        capture->Button4Click();
        capture->Button6Click();
        // Dropped before the first check, because a failing QCOMPARE leaves the method at once and
        // the trigger would stay behind.
        db.run(QStringLiteral("DROP TRIGGER jb.refuse_trail"));
        QCOMPARE(storedPhoto(key), before);
        QCOMPARE(trailRowCount(), 0);
        QCOMPARE(data->grzl.state(), Dataset::State::Browse);
        QCOMPARE(data->grzl.value(QStringLiteral("gzz_2")).toByteArray(), before);
        // The failed store must also end its transaction; one left open would take in whatever is
        // written next on this connection.
        QVERIFY(!data->jb.inTransaction());
    }

    void aStoreWithoutARecordAddsNone() {
        const qint64 records = db.scalar(QStringLiteral("SELECT COUNT(*) FROM jb.grzl")).toLongLong();
        openRecord(QStringLiteral("no such record"));
        capture->Button2Click();
        // The cut is made so that a portrait exists. The store then does nothing for want of a
        // record, not for want of a picture, and it must not insert a row instead.
        capture->Button4Click();
        capture->Button6Click();
        QVERIFY(prompter.calls.isEmpty());
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM jb.grzl")).toLongLong(), records);
    }
};

// QTEST_GUILESS_MAIN creates a QCoreApplication, which is enough because the rules work on QImage
// and use no widget or QPixmap.
QTEST_GUILESS_MAIN(TestPhotoCapture)
#include "tst_photo_capture.moc"

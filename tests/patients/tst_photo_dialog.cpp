// The photo dialog as a nurse uses it, on real widgets against a test camera and the real server: its
// layout and device menu, fitting to the camera, the still, dragging the frame with the mouse, the cut,
// storing from the record dialog's take-photo button, a workstation without cameras and failing cameras.
#include "beds/bed_rules.h"
#include "common/date_formats.h"
#include "common/ward_context.h"
#include "db/data.h"
#include "patients/gui/bylr.h"
#include "patients/gui/zplr.h"
#include "patients/jpeg.h"
#include "support/scripted_prompter.h"
#include "support/test_camera.h"
#include "support/test_database.h"
#include "support/test_doubles.h"
#include "support/test_files.h"
#include "support/ward_fixtures.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using Icon = Prompter::Icon;

namespace {

// Runs step on the photo dialog the record dialog opens modally, once it is up.
void onPhotoDialog(TbylrForm &record, std::function<void(TzplrForm &)> step) {
    // Must be called before the click that opens the dialog. That click does not return while the
    // modal dialog is up; the zero timer fires in the dialog's own event loop and runs step there.
    // With record as the context object, the timer is dropped if the record dialog is destroyed
    // first.
    QTimer::singleShot(0, &record, [&record, step] {
        auto *photo = record.findChild<TzplrForm *>();
        // Without a dialog the step is skipped with a warning, and the checks after the click have
        // to show the failure.
        if (!photo) {
            qWarning("no photo dialog");
            return;
        }
        step(*photo);
        // Closing ends the modal loop, so the click that opened the dialog returns and the test
        // goes on.
        photo->close();
    });
}

} // namespace

// Works the real dialog through its buttons, menu, mouse and timer, with a camera and a message
// prompter that the test controls. Some tests build the photo dialog directly; the others open it
// from the record dialog, where it is modal and has to be driven by onPhotoDialog. Both dialogs
// share one data module, so a store in the photo dialog also writes or cancels what was typed in
// the record dialog. The database is filled afresh before each test.
class TestPhotoDialog : public QObject {
    Q_OBJECT

    TestDatabase &db = TestDatabase::instance();
    QTemporaryDir folder;
    ScriptedPrompter prompter;
    std::unique_ptr<Tdata1> data;
    WardContext ward;
    RecordEntryRequest request;

    void openRecord(const QString &key) { openRecordAndFirstBed(*data, key); }
    QString jpegFile(const QString &name, const QImage &picture) {
        const QString path = folder.filePath(name);
        writeFile(path, encodeJpeg(picture));
        return path;
    }
    // The column name is put into the SQL text because a placeholder can stand only for a value;
    // the key is bound. The value comes from the table, not from the dataset the dialogs edit.
    QVariant stored(const QString &field, const QString &key) {
        return db.scalar(QStringLiteral("SELECT %1 FROM jb.grzl WHERE byid = ?").arg(field), {key});
    }
    // Buttons are found by object name, not caption. An unknown name gives a null pointer, which
    // the callers use without a check, except in the layout test.
    QPushButton *button(QWidget &dialog, const char *name) {
        return dialog.findChild<QPushButton *>(QString::fromLatin1(name));
    }

private slots:
    void initTestCase() {
        dateformats::install();
        db.writeProgramFolder(folder.path());
    }
    void init() {
        db.freshWard(recordWardSql());
        data = connectedDataModule(folder.path());
        ward = {};
        ward.deptCode = QStringLiteral("XNK");
        ward.homeDeptCode = QStringLiteral("XNK");
        prompter.clear();
        // Request and ward are reset for each test, so the new-record settings of one test do not
        // reach the next. Editing, "xg", is the default here; the new-record test sets "xr"
        // itself.
        request = {};
        request.entryMode = QStringLiteral("xg");
    }

    void layoutAndDeviceMenu() {
        TestCamera camera({QStringLiteral("USB2.0 PC CAMERA"), QStringLiteral("Logi & Co")});
        TzplrForm dialog(*data, prompter, camera);
        dialog.show();
        // Waits until the window is on screen, so that the layouts have given the widgets their
        // final places before they are measured.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("zplrForm"));
        QCOMPARE(dialog.client()->size(), QSize(1076, 789));
        // QRect::bottom() is top + height − 1, so equality means that the client area ends exactly
        // at the dialog's lower edge.
        QCOMPARE(dialog.client()->geometry().bottom(), dialog.height() - 1);
        QCOMPARE(dialog.deviceMenu()->title(), QStringLiteral("设备"));
        const QList<QAction *> items = dialog.deviceMenu()->actions();
        QCOMPARE(items.size(), 2);
        QCOMPARE(items[0]->text(), QStringLiteral("USB2.0 PC CAMERA"));
        // A single & in an action's text marks a shortcut letter and is not shown, so the one in
        // the device name must be doubled for the menu to read "Logi & Co".
        QCOMPARE(items[1]->text(), QStringLiteral("Logi && Co"));
        QCOMPARE(dialog.cameraBox()->title(), QStringLiteral("摄像"));
        QCOMPARE(dialog.cameraBox()->size(), QSize(410, 322));
        // The size before the first still. The frame of 260 × 378 is centred on it: (486 − 260) /
        // 2 = 113 and (390 − 378) / 2 = 6, the start position the drag and cut tests count on.
        QCOMPARE(dialog.captureArea()->size(), QSize(486, 390));
        QCOMPARE(dialog.frame()->size(), QSize(260, 378));
        QCOMPARE(dialog.frame()->parentWidget(), dialog.captureArea());
        QCOMPARE(dialog.still()->parentWidget(), dialog.captureArea());
        QCOMPARE(dialog.portrait()->size(), QSize(260, 378));
        QCOMPARE(dialog.portrait()->parentWidget()->size(), QSize(262, 380));
        QVERIFY(dialog.portrait()->hasScaledContents());
        // The capture area in the left two thirds, the result area in the right third.
        const int third = dialog.client()->width() / 3;
        // The positions are mapped to the client area because the widgets have different parents.
        // In whole pixels 1076 / 3 is 358, so the border between the two parts lies at 716.
        QVERIFY(dialog.captureArea()->mapTo(dialog.client(), QPoint(0, 0)).x() < 2 * third);
        QVERIFY(dialog.portrait()->mapTo(dialog.client(), QPoint(0, 0)).x() > 2 * third);
        // Five equal columns: the buttons' centres stand at equal steps.
        const char *names[] = {"Buttoncx", "Button2", "Button4", "Button6", "Button8"};
        const QStringList captions{QStringLiteral("照片添加"), QStringLiteral("抓  拍"),
                                   QStringLiteral("裁 剪"), QStringLiteral("保  存"),
                                   QStringLiteral("退  出")};
        QList<int> centres;
        for (int i = 0; i < 5; ++i) {
            QPushButton *b = button(dialog, names[i]);
            QVERIFY(b);
            QCOMPARE(b->text(), captions[i]);
            centres.append(b->mapTo(dialog.client(), b->rect().center()).x());
        }
        // Five centres make four steps, and each is compared with its neighbour. Two pixels are
        // allowed because whole-pixel columns and centres are rounded.
        for (int i = 1; i < 4; ++i)
            QVERIFY(qAbs((centres[i + 1] - centres[i]) - (centres[i] - centres[i - 1])) <= 2);

        // Shown: the preview of device 0; the menu's second item starts device 1; frames reach the picture.
        QCOMPARE(camera.started, QList<int>{0});
        items[1]->trigger();
        QCOMPARE(camera.started, (QList<int>{0, 1}));
        // Delivers a frame the way a running camera does; the live picture must then hold that
        // very frame.
        camera.deliver();
        QCOMPARE(dialog.livePicture()->frame(), camera.frame);
        dialog.close();
    }

    void theTimerFitsTheBoxesToTheCamera() {
        TestCamera camera;
        TzplrForm dialog(*data, prompter, camera);
        dialog.show();
        // The second tick of the 1000 ms timer: 640 / 480 = 1.3333.
        QTRY_COMPARE_WITH_TIMEOUT(dialog.cameraBox()->width(), 429, 5000);
        // The box and the still are resized in the same tick, so once the width has changed these
        // can be checked without waiting. No button was pressed: the still's width of 390 × 1.3333
        // = 520 comes from the fitting alone.
        QCOMPARE(dialog.cameraBox()->height(), 322);
        QCOMPARE(dialog.still()->width(), 520);
        QVERIFY(prompter.calls.isEmpty());
    }

    void aStillFromTheCamera() {
        TestCamera camera;
        TzplrForm dialog(*data, prompter, camera);
        dialog.show();
        // click() runs the handler before it returns, so the sizes can be read right away. The
        // capture area grows from 486 to 520 to match the still.
        button(dialog, "Button2")->click();
        QVERIFY(prompter.calls.isEmpty());
        QCOMPARE(dialog.captureArea()->size(), QSize(520, 390));
        QCOMPARE(dialog.still()->geometry(), QRect(0, 0, 520, 390));
        QVERIFY(dialog.still()->isVisible());
        QCOMPARE(dialog.still()->pixmap().size(), QSize(520, 390));
        dialog.close();
    }

    // The frame dragged with the mouse past an edge of the camera still (520 × 390) comes back to it.
    void draggingTheFrame_data() {
        QTest::addColumn<QPoint>("by");
        QTest::addColumn<QPoint>("rests");
        // The frame starts at (113, 6), centred on the capture area as the dialog opens.
        QTest::newRow("past the top") << QPoint(20, -50) << QPoint(133, 0);
        // (113, 6) + (−200, 3) = (−87, 9), and x is brought back to 0 while y stays. In the same
        // way 113 + 300 = 413 is brought back to 520 − 260 = 260, and 6 + 80 = 86 to 390 − 378 =
        // 12.
        QTest::newRow("past the left") << QPoint(-200, 3) << QPoint(0, 9);
        QTest::newRow("past the bottom") << QPoint(-10, 80) << QPoint(103, 12);
        QTest::newRow("past the right") << QPoint(300, -2) << QPoint(260, 4);
        QTest::newRow("inside") << QPoint(40, 2) << QPoint(153, 8);
    }
    void draggingTheFrame() {
        QFETCH(QPoint, by);
        QFETCH(QPoint, rests);
        TestCamera camera;
        TzplrForm dialog(*data, prompter, camera);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        button(dialog, "Button2")->click();
        CropFrame *frame = dialog.frame();
        // Taking the still widens the capture area but does not centre the frame again; the
        // expected positions below start from this point.
        QCOMPARE(frame->pos(), QPoint(113, 6));
        // The mouse as it goes over the capture area, in the frame's coordinates of the moment (the frame
        // follows it).
        const QPoint start = frame->pos() + QPoint(130, 150);
        // Has to be worked out anew for each event. The frame moves under the mouse, so the same
        // point in the capture area has other coordinates in the frame after every move.
        const auto over = [&](QPoint inCaptureArea) {
            return frame->mapFrom(dialog.captureArea(), inCaptureArea);
        };
        QTest::mousePress(frame, Qt::LeftButton, {}, over(start));
        // An intermediate move. The second one goes to the full offset from the start, so a frame
        // that added up wrong steps on the way would end beside its expected place.
        QTest::mouseMove(frame, over(start + by / 2));
        QTest::mouseMove(frame, over(start + by));
        QCOMPARE(frame->pos(), QPoint(113, 6) + by); // it follows the mouse anywhere while held
        QTest::mouseRelease(frame, Qt::LeftButton, {}, over(start + by));
        QCOMPARE(frame->pos(), rests);
        // The widget and the rules behind it must agree, because the cut is taken from the
        // position the rules hold.
        QCOMPARE(dialog.capture().framePosition(), rests);
        dialog.close();
    }

    void theCutShowsThePortrait() {
        // At 520 × 390 the still has the camera picture's own size, so nothing is scaled and the
        // colours can be compared exactly. The frame is not dragged, so the cut starts at (113,
        // 6).
        TestCamera camera({QStringLiteral("cam")}, blockPicture(520, 390));
        TzplrForm dialog(*data, prompter, camera);
        dialog.show();
        button(dialog, "Button2")->click();
        button(dialog, "Button4")->click();
        const QImage shown = dialog.portrait()->pixmap().toImage();
        QCOMPARE(shown.size(), QSize(260, 378));
        QCOMPARE(shown.pixel(0, 0), blockColour(113, 6));
        QCOMPARE(shown.pixel(259, 377), blockColour(113 + 259, 6 + 377));
        dialog.close();
    }

    void withoutACameraPhotosComeFromFiles() {
        TestCamera camera(QStringList{});
        TzplrForm dialog(*data, prompter, camera);
        QString filter;
        const QString path = jpegFile(QStringLiteral("tall.jpg"), blockPicture(1000, 1500));
        // Replaces the file dialog, which would wait for a user. The filter is kept to check what
        // the dialog asks for.
        dialog.setFileChooser([&](QWidget *, const QString &asked) {
            filter = asked;
            return path;
        });
        dialog.show();
        QVERIFY(dialog.deviceMenu()->actions().isEmpty());
        QVERIFY(camera.started.isEmpty());
        button(dialog, "Button2")->click();
        // Without any camera a still gives this plain message with no icon, unlike the error
        // message of a camera that is there but fails.
        QCOMPARE(prompter.calls, QList{ScriptedPrompter::told(QStringLiteral("拍摄照片失败"),
                                                              QStringLiteral("Vexbel系统"), Icon::None)});
        button(dialog, "Buttoncx")->click();
        QCOMPARE(filter, QStringLiteral("JPEG Image File (*.jpg);;JPEG Image File (*.jpeg)"));
        QCOMPARE(dialog.captureArea()->size(), QSize(254, 380));
        QCOMPARE(dialog.still()->geometry(), QRect(0, 0, 252, 378));
        QVERIFY(dialog.still()->isVisible());
        // Still the one message from the failed still: loading the file has added none.
        QCOMPARE(prompter.calls.size(), 1);
        // Cancelling the next file leaves the still empty and hidden.
        dialog.setFileChooser([](QWidget *, const QString &) { return QString(); });
        button(dialog, "Buttoncx")->click();
        QVERIFY(!dialog.still()->isVisible());
        QVERIFY(dialog.still()->pixmap().isNull());
        dialog.close();
    }

    void aFailingCameraReportsAndTheDialogGoesOn() {
        TestCamera camera;
        camera.failOnStart = true;
        TzplrForm dialog(*data, prompter, camera);
        const QString path = jpegFile(QStringLiteral("square.jpg"), blockPicture(378, 378));
        dialog.setFileChooser([&](QWidget *, const QString &) { return path; });
        dialog.show();
        const auto general = [](const QString &text) {
            return ScriptedPrompter::told(text, QStringLiteral("Vexbel系统"), Icon::Error);
        };
        // The failure happens while the dialog is being shown. It is reported through the prompter
        // and must not leave show() as an exception, or the dialog could not be used for files.
        QCOMPARE(prompter.calls, QList{general(QStringLiteral("设备被其他程序占用."))});
        QVERIFY(dialog.isVisible());
        // No frame comes from a camera that did not start.
        button(dialog, "Button2")->click();
        QCOMPARE(prompter.calls.last(), general(QStringLiteral("没有视频帧.")));
        // A failure the camera reports by itself, with no button pressed. The text is given
        // without its full stop, which the message then has.
        camera.breakDown(QStringLiteral("设备已拔出"));
        QCOMPARE(prompter.calls.last(), general(QStringLiteral("设备已拔出.")));
        QCOMPARE(prompter.calls.size(), 3);
        QVERIFY(dialog.isVisible());
        button(dialog, "Buttoncx")->click();
        QCOMPARE(dialog.captureArea()->size(), QSize(380, 380));
        button(dialog, "Button4")->click();
        // The broken camera does not block the other way to a portrait: a file still can be cut as
        // usual.
        QVERIFY(!dialog.portrait()->pixmap().isNull());
        dialog.close();
    }

    void exitAndTheCloseBoxReleaseTheCamera() {
        TestCamera camera;
        {
            TzplrForm dialog(*data, prompter, camera);
            dialog.show();
            button(dialog, "Button8")->click();
            QVERIFY(!dialog.isVisible());
            // One stop after the exit button, and still one after the block has destroyed the
            // dialog: closing releases the camera and destruction does not do it a second time.
            QCOMPARE(camera.stops, 1);
        }
        QCOMPARE(camera.stops, 1);
        TzplrForm again(*data, prompter, camera);
        again.show();
        again.close(); // the close box
        // The same camera serves a second dialog, so the count goes on from 1 to 2.
        QCOMPARE(camera.stops, 2);
    }

    // Take photo on the record dialog: a store writes the record at once with what was typed into the
    // record dialog, the photo box shows it, and closing the record dialog undoes none of it.
    void takePhotoStoresTheRecordAtOnce() {
        const QString key = QStringLiteral("20261201080001");
        openRecord(key);
        // The last argument makes the camera for the photo dialog, so each opening gets a new one
        // and the test never touches a real device.
        TbylrForm record(*data, prompter, ward, request, showimg, nullptr,
                         [] { return std::make_unique<TestCamera>(); });
        record.show();
        QVERIFY(record.photoBox()->pixmap().isNull());
        auto *address = record.findChild<QLineEdit *>(QStringLiteral("byjtzzEdit"));
        QTest::keyClicks(address, QStringLiteral("Nanjing Rd"));
        auto *takePhoto = record.findChild<QToolButton *>(QStringLiteral("SpeedButton4"));
        QVERIFY(takePhoto->isEnabled());
        // Only queued here; it runs during takePhoto->click() below. The order still, cut, store
        // matters, since a store without a cut does nothing.
        onPhotoDialog(record, [](TzplrForm &photo) {
            photo.findChild<QPushButton *>(QStringLiteral("Button2"))->click();
            photo.findChild<QPushButton *>(QStringLiteral("Button4"))->click();
            photo.findChild<QPushButton *>(QStringLiteral("Button6"))->click();
        });
        takePhoto->click();
        // The photo dialog must be gone once the click returns. One left among the children could
        // be found in place of the new one at the next opening.
        QVERIFY(!record.findChild<TzplrForm *>());
        QVERIFY(prompter.calls.isEmpty());
        QVERIFY(record.isVisible());
        QCOMPARE(stored(QStringLiteral("byjtzz"), key).toString(), QStringLiteral("Nanjing Rd"));
        QCOMPARE(decodeJpeg(stored(QStringLiteral("gzz_2"), key).toByteArray()).size(), QSize(260, 378));
        QCOMPARE(record.photoBox()->pixmap().size(), QSize(260, 378));
        // Leaves the record dialog by its own button. What the photo dialog stored is already in
        // the table and must survive this.
        record.findChild<QPushButton *>(QStringLiteral("btn3"))->click();
        QCOMPARE(stored(QStringLiteral("byjtzz"), key).toString(), QStringLiteral("Nanjing Rd"));
        QVERIFY(!stored(QStringLiteral("gzz_2"), key).isNull());
    }

    // Storing a photo writes the new record's row but does not count as saving the record. Leaving
    // by btn3 must still remove the row, photo included.
    void anUnsavedNewRecordIsStillDeleted() {
        request.entryMode = QStringLiteral("xr");
        request.newRecord = true;
        request.blankRecord = true;
        request.newRecordKey = QStringLiteral("20261231120000");
        openRecord(request.newRecordKey);
        TbylrForm record(*data, prompter, ward, request, showimg, nullptr,
                         [] { return std::make_unique<TestCamera>(); });
        record.show();
        onPhotoDialog(record, [](TzplrForm &photo) {
            photo.findChild<QPushButton *>(QStringLiteral("Button2"))->click();
            photo.findChild<QPushButton *>(QStringLiteral("Button4"))->click();
            photo.findChild<QPushButton *>(QStringLiteral("Button6"))->click();
        });
        record.findChild<QToolButton *>(QStringLiteral("SpeedButton4"))->click();
        // Shows first that the photo did reach the row, so that the count of 0 below comes from a
        // deletion.
        QVERIFY(!stored(QStringLiteral("gzz_2"), request.newRecordKey).isNull());
        record.findChild<QPushButton *>(QStringLiteral("btn3"))->click();
        QCOMPARE(
            db.scalar(QStringLiteral("SELECT COUNT(*) FROM jb.grzl WHERE byid = ?"), {request.newRecordKey})
                .toLongLong(),
            0);
    }

    void aFailedStoreCancelsTheUnsavedChanges() {
        const QString key = QStringLiteral("20261201080000");
        const QByteArray photoBefore = stored(QStringLiteral("gzz_2"), key).toByteArray();
        openRecord(key);
        TbylrForm record(*data, prompter, ward, request, showimg, nullptr,
                         [] { return std::make_unique<TestCamera>(); });
        record.show();
        auto *address = record.findChild<QLineEdit *>(QStringLiteral("byjtzzEdit"));
        // The record already has an address. With the text selected, typing replaces it; otherwise
        // the new text would be added to the old one.
        address->selectAll();
        QTest::keyClicks(address, QStringLiteral("Nanjing Rd"));
        bool keptBeforeTheCut = false;
        onPhotoDialog(record, [&](TzplrForm &photo) {
            photo.findChild<QPushButton *>(QStringLiteral("Button2"))->click();
            // 保  存 before any cut does nothing: the typed address is still pending.
            photo.findChild<QPushButton *>(QStringLiteral("Button6"))->click();
            // The state is noted in a flag at this moment, because the second store below changes
            // it; the flag is checked after the dialog has closed.
            keptBeforeTheCut = data->grzl.state() == Dataset::State::Edit &&
                               data->grzl.text(QStringLiteral("byjtzz")) == QStringLiteral("Nanjing Rd");
            // Another workstation changes the record; the store after the cut fails and is cancelled.
            db.admin().execute(QStringLiteral("UPDATE jb.grzl SET byjtzz = '西安路3号' WHERE byid = ?"),
                               {key});
            photo.findChild<QPushButton *>(QStringLiteral("Button4"))->click();
            photo.findChild<QPushButton *>(QStringLiteral("Button6"))->click();
        });
        record.findChild<QToolButton *>(QStringLiteral("SpeedButton4"))->click();
        QVERIFY(keptBeforeTheCut);
        QVERIFY(prompter.calls.isEmpty());
        // The field shows the address as it was loaded, not the other workstation's, since
        // cancelling does not read the row again.
        QCOMPARE(address->text(), QStringLiteral("北京路1号"));
        QCOMPARE(data->grzl.state(), Dataset::State::Browse);
        QCOMPARE(stored(QStringLiteral("byjtzz"), key).toString(), QStringLiteral("西安路3号"));
        QCOMPARE(stored(QStringLiteral("gzz_2"), key).toByteArray(), photoBefore);
        record.reject();
    }

    void aSecondOpeningFitsAgain() {
        openRecord(QStringLiteral("20261201080001"));
        // Each opening takes the next picture, so the list must hold one for each: takeFirst()
        // needs a list that is not empty. It is captured by reference and outlives the record
        // dialog, which is declared after it.
        QList<QImage> pictures{blockPicture(640, 480), blockPicture(1280, 720)};
        TbylrForm record(*data, prompter, ward, request, showimg, nullptr, [&pictures] {
            return std::make_unique<TestCamera>(QStringList{QStringLiteral("cam")}, pictures.takeFirst());
        });
        record.show();
        QList<int> widths;
        for (int opening = 0; opening < 2; ++opening) {
            onPhotoDialog(record, [&widths](TzplrForm &photo) {
                // Waits inside the step, where the dialog's timer goes on ticking. Four ticks of
                // 1000 ms take about 4 s, so 8 s leaves room on a slow machine.
                if (!QTest::qWaitFor([&photo] { return photo.capture().fittingDone(); }, 8000))
                    qWarning("the fitting timer did not stop");
                widths.append(photo.cameraBox()->width());
            });
            record.findChild<QToolButton *>(QStringLiteral("SpeedButton4"))->click();
        }
        // 322 × 1.3333 and 322 × 1.7778.
        QCOMPARE(widths, (QList<int>{429, 572}));
        QVERIFY(prompter.calls.isEmpty());
        record.reject();
    }

    void aCameraThatFailsNeverClosesTheRecordDialog() {
        openRecord(QStringLiteral("20261201080001"));
        TbylrForm record(*data, prompter, ward, request, showimg, nullptr, [] {
            auto camera = std::make_unique<TestCamera>();
            camera->failOnStart = true;
            return camera;
        });
        record.show();
        onPhotoDialog(record, [](TzplrForm &photo) {
            photo.findChild<QPushButton *>(QStringLiteral("Button2"))->click();
        });
        record.findChild<QToolButton *>(QStringLiteral("SpeedButton4"))->click();
        // One message for the start that failed on showing and one for the still without a frame;
        // both are reported inside the photo dialog's loop.
        QCOMPARE(prompter.calls.size(), 2);
        QCOMPARE(prompter.calls[0].caption, QStringLiteral("Vexbel系统"));
        QVERIFY(record.isVisible());
        // 0 is also QDialog::Rejected, so this excludes an accepted dialog, while the visibility
        // check above shows that it is still open.
        QCOMPARE(record.result(), 0);
        record.reject();
    }
};

// QTEST_MAIN, because real widgets and pixmaps need an application object with a GUI.
QTEST_MAIN(TestPhotoDialog)
#include "tst_photo_dialog.moc"

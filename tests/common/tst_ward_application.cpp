// The application's last-resort guard: an exception thrown in an event handler never crosses the event
// loop; the user sees the general message (text with a full stop, caption "Vexbel系统", error icon)
// and the program goes on.
#include "common/errors.h"
#include "common/gui/ward_application.h"

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

class ThrowingButton : public QPushButton {
public:
    using QPushButton::QPushButton;
    QString error;

protected:
    void mousePressEvent(QMouseEvent *) override {
        if (error.isEmpty())
            throw 42; // not even an exception type
        throw WardError(error);
    }
};

} // namespace

class TestWardApplication : public QObject {
    Q_OBJECT

    // Presses the button and returns what the message box said (text and caption), closing it.
    QStringList pressAndReadTheMessage(ThrowingButton &button) {
        QStringList seen;
        QTimer::singleShot(0, this, [&seen] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            seen << box->text() << box->windowTitle() << QString::number(int(box->icon()));
            box->accept();
        });
        QTest::mouseClick(&button, Qt::LeftButton);
        return seen;
    }

private slots:
    void errorTextGetsAFullStop_data() {
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("shown");
        QTest::newRow("ward error") << QStringLiteral("Lost connection to server")
                                    << QStringLiteral("Lost connection to server.");
        QTest::newRow("already a full stop") << QStringLiteral("磁盘已满。") << QStringLiteral("磁盘已满。");
        QTest::newRow("unknown exception") << QString() << QStringLiteral("未知错误.");
    }
    void errorTextGetsAFullStop() {
        QFETCH(QString, error);
        QFETCH(QString, shown);
        ThrowingButton button(QStringLiteral("go"));
        button.error = error;
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        const QStringList seen = pressAndReadTheMessage(button);
        QCOMPARE(seen, (QStringList{shown, QStringLiteral("Vexbel系统"),
                                    QString::number(int(QMessageBox::Critical))}));
        // The program goes on: the button still takes events.
        QVERIFY(button.isVisible());
    }

    void theToolkitsDialogsSpeakChinese() {
        QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        QCOMPARE(buttons.button(QDialogButtonBox::Ok)->text(), QStringLiteral("确定"));
        QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    }
};

int main(int argc, char *argv[]) {
    WardApplication app(argc, argv);
    TestWardApplication test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_ward_application.moc"

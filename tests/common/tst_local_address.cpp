// Tests of the choice of the workstation's IPv4 address among its network interfaces.
#include "common/local_address.h"

#include <QTest>

// Feeds hand-built lists of network interfaces to chooseLocalIpv4Address and compares the chosen
// address with the expected text, so these cases do not depend on the machine. The rows come from
// choice_data and are run one by one by choice(). The last test asks localIpv4Address about the
// real interfaces, where just the form of the answer can be checked. Declaring the metatype is
// what lets a list of InterfaceInfo travel through a QTest data column.
Q_DECLARE_METATYPE(QList<InterfaceInfo>)

namespace {

// Addresses are appended in the order given; the rows about the first address of a card depend on
// that order.
InterfaceInfo iface(bool up, bool running, bool loopback, const QStringList &addresses) {
    InterfaceInfo info;
    info.up = up;
    info.running = running;
    info.loopback = loopback;
    for (const QString &address : addresses)
        info.addresses.append(QHostAddress(address));
    return info;
}

InterfaceInfo loopback() {
    return iface(true, true, true, {QStringLiteral("127.0.0.1"), QStringLiteral("::1")});
}

} // namespace

class TestLocalAddress : public QObject {
    Q_OBJECT

private slots:
    void choice_data();
    void choice();
    void machineAddressIsIpv4();
};

void TestLocalAddress::choice_data() {
    QTest::addColumn<QList<InterfaceInfo>>("interfaces");
    QTest::addColumn<QString>("expected");

    const QString lan = QStringLiteral("192.168.1.20");
    QTest::newRow("no interfaces") << QList<InterfaceInfo>{} << QStringLiteral("127.0.0.1");
    QTest::newRow("loopback only") << QList<InterfaceInfo>{loopback()} << QStringLiteral("127.0.0.1");
    QTest::newRow("network card after loopback")
        << QList<InterfaceInfo>{loopback(), iface(true, true, false, {lan})} << lan;
    QTest::newRow("down card is skipped")
        << QList<InterfaceInfo>{iface(false, false, false, {QStringLiteral("10.0.0.1")}),
                                iface(true, true, false, {lan})}
        << lan;
    QTest::newRow("up but not running is skipped")
        << QList<InterfaceInfo>{iface(true, false, false, {QStringLiteral("10.0.0.1")}),
                                iface(true, true, false, {lan})}
        << lan;
    // The card itself is not passed over because its first address is IPv6: the search goes on to
    // its next address.
    QTest::newRow("IPv6 before IPv4 on one card")
        << QList<InterfaceInfo>{iface(true, true, false, {QStringLiteral("fe80::1"), lan})} << lan;
    QTest::newRow("IPv6-only card is skipped")
        << QList<InterfaceInfo>{iface(true, true, false, {QStringLiteral("2001:db8::5")}),
                                iface(true, true, false, {lan})}
        << lan;
    QTest::newRow("first of two cards")
        << QList<InterfaceInfo>{iface(true, true, false, {QStringLiteral("10.8.0.2")}),
                                iface(true, true, false, {lan})}
        << QStringLiteral("10.8.0.2");
    QTest::newRow("first address of a card")
        << QList<InterfaceInfo>{iface(true, true, false, {lan, QStringLiteral("192.168.1.21")})} << lan;
}

void TestLocalAddress::choice() {
    QFETCH(QList<InterfaceInfo>, interfaces);
    QFETCH(QString, expected);
    QCOMPARE(chooseLocalIpv4Address(interfaces), expected);
}

// Whatever this machine has, the answer is a dotted IPv4 address.
void TestLocalAddress::machineAddressIsIpv4() {
    const QString address = localIpv4Address();
    QHostAddress parsed;
    QVERIFY2(parsed.setAddress(address), qPrintable(address));
    QCOMPARE(parsed.protocol(), QAbstractSocket::IPv4Protocol);
    // Comparing the text again refuses a spelling that parses as IPv4 but differs from the form
    // toString() gives.
    QCOMPARE(parsed.toString(), address);
}

QTEST_GUILESS_MAIN(TestLocalAddress)
#include "tst_local_address.moc"

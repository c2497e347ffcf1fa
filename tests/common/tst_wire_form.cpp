// Tests of the relay's wire form: the bytes of the field markers, Chinese text both ways, either case of
// digits, pieces that are no hexadecimal byte, and the relay's check of a line.
#include "common/errors.h"
#include "common/wire_form.h"

#include <QTest>

// Checks the text form in which messages travel over the relay: each UTF-8 byte written as a
// percent sign and two hexadecimal digits. ToUTF8Encode and ToUTF8Decode are tested against fixed
// bytes and against each other, then the decoder alone with looser spellings and with broken
// input. isWireLine is stricter than the decoder: it also refuses a line that carries no bytes or
// whose bytes are not valid UTF-8. Each _data method fills the rows for the test of the same name.
class TestWireForm : public QObject {
    Q_OBJECT

private slots:
    void encodes_data();
    void encodes();
    void roundTrip_data();
    void roundTrip();
    void decodesEitherCase_data();
    void decodesEitherCase();
    void refusesPiece_data();
    void refusesPiece();
    void checksLine_data();
    void checksLine();
};

void TestWireForm::encodes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("wire");

    // The markers that cut a message line into department, header, font and body.
    QTest::newRow("ū") << QStringLiteral("ū") << QByteArray("%C5%AB");
    // ù is U+00F9, which UTF-8 writes as the two bytes C3 B9; each byte gets its own percent sign.
    QTest::newRow("ù") << QStringLiteral("ù") << QByteArray("%C3%B9");
    QTest::newRow("ā") << QStringLiteral("ā") << QByteArray("%C4%81");
    QTest::newRow("à") << QStringLiteral("à") << QByteArray("%C3%A0");
    QTest::newRow("ē") << QStringLiteral("ē") << QByteArray("%C4%93");
    QTest::newRow("è") << QStringLiteral("è") << QByteArray("%C3%A8");
    QTest::newRow("ō") << QStringLiteral("ō") << QByteArray("%C5%8D");
    QTest::newRow("ò") << QStringLiteral("ò") << QByteArray("%C3%B2");
    QTest::newRow("space") << QStringLiteral(" ") << QByteArray("%20");
    // Plain ASCII letters are encoded too, unlike in URL encoding, so no character of the text
    // appears on the wire as itself.
    QTest::newRow("A") << QStringLiteral("A") << QByteArray("%41");
    QTest::newRow("percent sign") << QStringLiteral("%") << QByteArray("%25");
    QTest::newRow("line break") << QStringLiteral("\r\n") << QByteArray("%0D%0A");
    QTest::newRow("床") << QStringLiteral("床") << QByteArray("%E5%BA%8A");
    // A QString holds this character as two surrogates. They must be joined into one four-byte
    // sequence, not encoded separately as three bytes each.
    QTest::newRow("outside the BMP") << QStringLiteral("𠀀") << QByteArray("%F0%A0%80%80");
    QTest::newRow("empty") << QString() << QByteArray();
}

void TestWireForm::encodes() {
    QFETCH(QString, text);
    QFETCH(QByteArray, wire);
    QCOMPARE(ToUTF8Encode(text), wire);
    QCOMPARE(ToUTF8Decode(wire), text);
}

void TestWireForm::roundTrip_data() {
    QTest::addColumn<QString>("text");

    QTest::newRow("Chinese") << QStringLiteral("护士长李明：3床明早出院");
    // A whole message line with its field markers, a run of spaces and an emoji, so one- to
    // four-byte characters are mixed.
    QTest::newRow("message line") << QStringLiteral(
        "ūXNKùā08:30:15 李明:àēFF000008FFFFFFF2000B00000002宋体èō     请到3床看一下 😀ò");
    QTest::newRow("spaces only") << QStringLiteral("     ");
}

void TestWireForm::roundTrip() {
    QFETCH(QString, text);
    const QByteArray wire = ToUTF8Encode(text);
    // Three wire characters per UTF-8 byte: 床 has 3 bytes and takes 9 characters.
    QCOMPARE(wire.size(), text.toUtf8().size() * 3);
    QVERIFY(isWireLine(wire));
    QCOMPARE(ToUTF8Decode(wire), text);
}

void TestWireForm::decodesEitherCase_data() {
    QTest::addColumn<QByteArray>("wire");
    QTest::addColumn<QString>("text");

    QTest::newRow("lower case") << QByteArray("%e6%8a%a4%e5%a3%ab") << QStringLiteral("护士");
    QTest::newRow("mixed case") << QByteArray("%E6%8A%a4%c5%Ab") << QStringLiteral("护ū");
    // A piece with a single digit is a byte of its own: "9" gives 0x09, the tab, and "41" gives A.
    QTest::newRow("one digit") << QByteArray("%9%41") << QStringLiteral("\tA");
    // Cutting at the percent signs leaves empty pieces beside 41 and 42; they add no byte and are
    // no error.
    QTest::newRow("empty pieces dropped") << QByteArray("%%41%%42%") << QStringLiteral("AB");
}

void TestWireForm::decodesEitherCase() {
    QFETCH(QByteArray, wire);
    QFETCH(QString, text);
    QCOMPARE(ToUTF8Decode(wire), text);
    QVERIFY(isWireLine(wire));
}

void TestWireForm::refusesPiece_data() {
    QTest::addColumn<QByteArray>("wire");

    QTest::newRow("not hexadecimal") << QByteArray("%41%4G");
    QTest::newRow("three digits") << QByteArray("%414");
    QTest::newRow("plain text") << QByteArray("hello");
    QTest::newRow("plain text after a byte") << QByteArray("%41 and more");
    // General number parsers tend to accept a sign or a leading space, so "-1" and " 4" need a
    // check of the digits themselves.
    QTest::newRow("sign") << QByteArray("%-1");
    QTest::newRow("space") << QByteArray("% 4");
    // The carriage return becomes part of the last piece, so a line's end has to be taken off
    // before decoding.
    QTest::newRow("line end inside") << QByteArray("%41\r");
}

void TestWireForm::refusesPiece() {
    QFETCH(QByteArray, wire);
    // The three functions must agree on a bad piece: wireBytes gives no result, the decoder throws
    // and the line check says no.
    QVERIFY(!wireBytes(wire));
    QVERIFY_THROWS_EXCEPTION(WardError, ToUTF8Decode(wire));
    QVERIFY(!isWireLine(wire));
}

void TestWireForm::checksLine_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("message") << ToUTF8Encode(QStringLiteral("ūXNKù护士")) << true;
    // Empty input decodes to empty text without an error, yet it is not accepted as a line.
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("only percent signs") << QByteArray("%%%") << false;
    QTest::newRow("plain Chinese") << QStringLiteral("护士").toUtf8() << false;
    QTest::newRow("plain words") << QByteArray("HELLO RELAY") << false;
    // Both pieces are proper hexadecimal, but E6 announces a three-byte character and the third
    // byte is absent; 护 would be E6 8A A4.
    QTest::newRow("cut-off character") << QByteArray("%E6%8A") << false;
    QTest::newRow("stray continuation byte") << QByteArray("%41%80") << false;
    // C0 80 is a two-byte spelling of U+0000, which UTF-8 forbids. In the next row ED A0 80 would
    // be the lone surrogate U+D800.
    QTest::newRow("overlong NUL") << QByteArray("%C0%80") << false;
    QTest::newRow("surrogate") << QByteArray("%ED%A0%80") << false;
    QTest::newRow("byte FF") << QByteArray("%FF") << false;
}

void TestWireForm::checksLine() {
    QFETCH(QByteArray, line);
    QFETCH(bool, accepted);
    QCOMPARE(isWireLine(line), accepted);
}

QTEST_GUILESS_MAIN(TestWireForm)
#include "tst_wire_form.moc"

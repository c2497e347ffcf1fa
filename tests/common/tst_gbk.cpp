// Tests of the GBK codec: known codes, characters GBK lacks, malformed bytes, every code of the table,
// that the committed table is what the generator writes, and the exact codec of stored text.
#include "common/gbk.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cstdint>

// Checks the two codecs for GBK text against fixed examples and against exhaustive loops. encode
// and decode put a question mark where a character or code has no counterpart, so those tests
// often go one way only. decodeExact and encodeExact must bring any bytes back unchanged: stray
// bytes become lone low surrogates, and user-defined codes become Private Use Area characters. One
// more test runs the table generator and compares its output with the committed source. The tests
// share no state and can run in any order.
class TestGbk : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs a slot ending in _data before the test of the same name and calls that test
    // once per row; it is not a test itself.
    void knownCodes_data();
    void knownCodes();
    void unencodable_data();
    void unencodable();
    void malformed_data();
    void malformed();
    void everyDoubleByteCode();
    void everyBmpCharacter();
    void tableMatchesGenerator();
    void exactKeepsStrayBytes_data();
    void exactKeepsStrayBytes();
    void exactKeepsEveryPair();
    void exactKeepsMixedBytes();
    void userDefinedAreas_data();
    void userDefinedAreas();
    void everyUserDefinedCode();
    void exactEncodesText_data();
    void exactEncodesText();
};

// These rows must hold in both directions, so they contain only text that GBK can express without
// loss.
void TestGbk::knownCodes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("empty") << QString() << QByteArray();
    QTest::newRow("张") << QStringLiteral("张") << QByteArray("\xD5\xC5");
    QTest::newRow("三") << QStringLiteral("三") << QByteArray("\xC8\xFD");
    QTest::newRow("床") << QStringLiteral("床") << QByteArray("\xB4\xB2");
    QTest::newRow("男") << QStringLiteral("男") << QByteArray("\xC4\xD0");
    QTest::newRow("地方男床") << QStringLiteral("地方男床") << QByteArray("\xB5\xD8\xB7\xBD\xC4\xD0\xB4\xB2");
    QTest::newRow("ASCII with Chinese") << QStringLiteral("12床") << QByteArray("12\xB4\xB2");
    // The length 7 is given because a byte array made from a bare literal would stop at the NUL.
    QTest::newRow("ASCII controls and NUL")
        << QString(QStringLiteral("a\r\n\tb") + QChar(0) + QChar(0x7F)) << QByteArray("a\r\n\tb\0\x7F", 7);
    // The literal is split because a hex escape takes all hex digits that follow: written
    // together, the 5 would become part of the escape.
    QTest::newRow("euro is one byte") << QStringLiteral("€5")
                                      << QByteArray("\x80"
                                                    "5");
    QTest::newRow("first extension code 0x8140") << QStringLiteral("丂") << QByteArray("\x81\x40");
    // Byte 0x80 is the euro sign only where a character starts. After the lead byte D5 it
    // completes a pair.
    QTest::newRow("trail byte 0x80 is no euro") << QStringLiteral("諃") << QByteArray("\xD5\x80");
    QTest::newRow("middle dot") << QStringLiteral("·") << QByteArray("\xA1\xA4");
    QTest::newRow("Greek and Cyrillic") << QStringLiteral("Ωαя") << QByteArray("\xA6\xB8\xA6\xC1\xA7\xF1");
    QTest::newRow("pinyin letters") << QStringLiteral("éü") << QByteArray("\xA8\xA6\xA8\xB9");
}

void TestGbk::knownCodes() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(gbk::encode(text), bytes);
    QCOMPARE(gbk::decode(bytes), text);
}

// Each character without a code gives one question mark, however many UTF-16 units it takes.
void TestGbk::unencodable_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    // Two UTF-16 units but one character, so the result is a single question mark.
    QTest::newRow("emoji (surrogate pair)") << QString::fromUcs4(U"\U0001F600") << QByteArray("?");
    QTest::newRow("CJK extension B (surrogate pair)") << QString::fromUcs4(U"\U00020000") << QByteArray("?");
    QTest::newRow("between Chinese") << QString::fromUcs4(U"张\U0001F600\U0001F600三")
                                     << QByteArray("\xD5\xC5??\xC8\xFD");
    QTest::newRow("Korean") << QStringLiteral("한a") << QByteArray("?a");
    QTest::newRow("sharp s") << QStringLiteral("ß") << QByteArray("?");
    // U+E000 has no code here, while encodeExact turns the same character into AA A1.
    QTest::newRow("private use") << QString(QChar(0xE000)) << QByteArray("?");
    // The unit after a lone high surrogate is a character of its own: the A must not be swallowed
    // as the second half.
    QTest::newRow("lone high surrogate") << QString(QChar(0xD83D) + QStringLiteral("A")) << QByteArray("?A");
    QTest::newRow("high surrogate at the end")
        << QString(QStringLiteral("A") + QChar(0xD83D)) << QByteArray("A?");
    QTest::newRow("lone low surrogate")
        << QString(QChar(0xDE00) + QStringLiteral("床")) << QByteArray("?\xB4\xB2");
}

// Encoding only: a question mark no longer tells which character it stood for.
void TestGbk::unencodable() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(gbk::encode(text), bytes);
}

// The rows fix how many bytes a bad sequence uses up. A lead byte with an ASCII byte behind it is
// replaced alone and the ASCII byte is kept; an unassigned pair with a high trail byte goes as a
// whole.
void TestGbk::malformed_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("lead byte at the end") << QByteArray("A\xD5") << QStringLiteral("A?");
    QTest::newRow("lead byte alone") << QByteArray("\xD5") << QStringLiteral("?");
    QTest::newRow("ASCII below the trail range is kept") << QByteArray("\xD5"
                                                                       "0")
                                                         << QStringLiteral("?0");
    QTest::newRow("0x7F is no trail byte")
        << QByteArray("\xD5\x7F") << QString(QStringLiteral("?") + QChar(0x7F));
    // FF can neither follow a lead byte nor be one, so each of the two bytes gives its own
    // question mark.
    QTest::newRow("0xFF is no trail byte") << QByteArray("\xD5\xFF") << QStringLiteral("??");
    QTest::newRow("0xFF is no lead byte") << QByteArray("\xFF\xD5\xC5") << QStringLiteral("?张");
    QTest::newRow("unassigned pair with trail 0x80") << QByteArray("\xA1\x80"
                                                                   "A")
                                                     << QStringLiteral("?A");
    // Both bytes must be consumed together. If only D7 were dropped, FA would pair up with D5 and
    // the valid 张 behind it would be lost.
    QTest::newRow("unassigned pair is one character")
        << QByteArray("\xD7\xFA\xD5\xC5") << QStringLiteral("?张");
    QTest::newRow("unassigned pair at the top") << QByteArray("\xFE\xFE") << QStringLiteral("?");
    // The at sign is 0x40, inside the trail range, but A1 40 has no character in this codec, so
    // the ASCII byte is kept as text.
    QTest::newRow("unassigned pair keeps its ASCII byte") << QByteArray("\xA1@x") << QStringLiteral("?@x");
    QTest::newRow("lead byte before a valid pair")
        << QByteArray("\xD5\x0A\xD5\xC5") << QStringLiteral("?\n张");
}

void TestGbk::malformed() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(gbk::decode(bytes), text);
}

// Every assigned code decodes to one character that encodes back to the same two bytes; every other
// code of the double-byte range decodes to "?".
void TestGbk::everyDoubleByteCode() {
    int assigned = 0;
    // Walks 126 lead bytes by 191 trail bytes. The trail range includes 0x7F, which never
    // completes a pair and so has to fall into the unassigned branch.
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            const QByteArray bytes(pair, 2);
            const QString text = gbk::decode(bytes);
            // A question mark at the start is enough to spot an unassigned code, since ASCII
            // characters have one-byte codes and no pair stands for one.
            if (text.startsWith(QLatin1Char('?'))) {
                // Two results are allowed: a lone question mark, or one followed by the kept byte
                // when the trail is ASCII. A1 40, for example, gives a question mark and an at
                // sign.
                QVERIFY2(text == QStringLiteral("?") || (trail < 0x80 && text.size() == 2),
                         bytes.toHex().constData());
                continue;
            }
            ++assigned;
            QVERIFY2(text.size() == 1, bytes.toHex().constData());
            // canEncode must agree with the table in the other direction, or callers would be told
            // that a decoded character cannot be written.
            QVERIFY2(gbk::canEncode(text[0]), bytes.toHex().constData());
            QCOMPARE(gbk::encode(text), bytes);
        }
    }
    // The double-byte codes of GBK; a shorter table lost rows.
    QCOMPARE(assigned, 21791);
}

// Every BMP character either has a code that decodes back to it, or encodes to a single "?".
void TestGbk::everyBmpCharacter() {
    int encodable = 0;
    // The counter is wider than 16 bits because a char16_t could never exceed 0xFFFF and the loop
    // would not end. ASCII is left out, being one byte per character.
    for (char32_t u = 0x80; u <= 0xFFFF; ++u) {
        const QChar c(static_cast<char16_t>(u));
        const QByteArray bytes = gbk::encode(QStringView(&c, 1));
        if (gbk::canEncode(c)) {
            ++encodable;
            // The euro sign U+20AC is the one character in this range with a one-byte code, 0x80.
            QVERIFY2(bytes.size() == (u == 0x20AC ? 1 : 2), QByteArray::number(uint(u), 16).constData());
            QCOMPARE(gbk::decode(bytes), QString(c));
        } else {
            // Surrogates come by here as single units too and must give one question mark like any
            // other character without a code.
            QCOMPARE(bytes, QByteArray("?"));
        }
    }
    QCOMPARE(encodable, 21791 + 1); // the double-byte codes and the euro sign
}

// The committed table is exactly what tools/gen_gbk_table.py writes.
void TestGbk::tableMatchesGenerator() {
    // The generator is a Python script, so without an interpreter the test is skipped rather than
    // failed.
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        QSKIP("python3 is not installed");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString generated = dir.filePath(QStringLiteral("gbk_table.cpp"));
    // The macro must expand to a string literal, which QStringLiteral requires; it has to come
    // from the build.
    const QString source = QStringLiteral(TOVAN_SOURCE_DIR);

    QProcess process;
    // Arguments are passed as a list without a shell, so blanks in the paths need no quoting. The
    // result goes to the temporary folder and the committed file stays untouched.
    process.start(
        python, {source + QStringLiteral("/tools/gen_gbk_table.py"), QStringLiteral("--output"), generated});
    // Also false when the process could not be started at all, so no separate check for that is
    // needed.
    QVERIFY(process.waitForFinished(60000));
    // The exit code means something only after a normal exit, so both are checked; the script's
    // error output becomes the failure message.
    QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
             process.readAllStandardError().constData());

    QFile fresh(generated);
    QFile committed(source + QStringLiteral("/src/common/gbk_table.cpp"));
    QVERIFY(fresh.open(QIODevice::ReadOnly));
    QVERIFY(committed.open(QIODevice::ReadOnly));
    // Both files are opened without text mode, so even a difference in line ends counts.
    QVERIFY2(fresh.readAll() == committed.readAll(),
             "src/common/gbk_table.cpp differs from the output of tools/gen_gbk_table.py");
}

namespace {
// Builds the expected text for stray bytes: byte b becomes the unit U+DC00 + b, so BF gives
// U+DCBF. Such a low surrogate without a high one before it does not occur in well-formed text and
// cannot be mistaken for a real character.
QString escapes(std::initializer_list<int> bytes) {
    QString text;
    for (const int b : bytes)
        text += QChar(char16_t(0xDC00 + b));
    return text;
}
} // namespace

// Bytes that are no GBK character decode to escapes that encode back to exactly those bytes; the bytes
// around them decode as decode() reads them.
void TestGbk::exactKeepsStrayBytes_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    // Only the lead byte is escaped. The quote remains a quote in the text, as it is in the bytes.
    QTest::newRow("lead byte before a quote") << QByteArray("\xBF'") << escapes({0xBF}) + QStringLiteral("'");
    QTest::newRow("unassigned pair") << QByteArray("\xA2\xAB") << escapes({0xA2, 0xAB});
    // Both bytes of the pair are escaped before reading goes on, so D5 C5 is still found as 张.
    QTest::newRow("unassigned pair is not read again")
        << QByteArray("\xD7\xFA\xD5\xC5") << escapes({0xD7, 0xFA}) + QStringLiteral("张");
    // X is 0x58 and lies in the trail range, but A9 58 has no character. Only A9 is escaped and X
    // stays readable.
    QTest::newRow("unassigned pair keeps its ASCII byte")
        << QByteArray("\xA9Xx") << escapes({0xA9}) + QStringLiteral("Xx");
    QTest::newRow("lead byte at the end") << QByteArray("A\xD5") << QStringLiteral("A") + escapes({0xD5});
    QTest::newRow("0x7F is no trail byte") << QByteArray("\xD5\x7F") << escapes({0xD5}) + QChar(0x7F);
    QTest::newRow("0xFF") << QByteArray("\xFF\xD5\xC5") << escapes({0xFF}) + QStringLiteral("张");
    QTest::newRow("lead byte before a line end")
        << QByteArray("\xD5\r\n\xD5\xC5") << escapes({0xD5}) + QStringLiteral("\r\n张");
    QTest::newRow("valid text is decoded as decode() does")
        << QByteArray("12\xB4\xB2\x80") << QStringLiteral("12床€");
}

// Checks both directions: a round trip alone would also succeed with escapes of some other form.
void TestGbk::exactKeepsStrayBytes() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(gbk::decodeExact(bytes), text);
    QCOMPARE(gbk::encodeExact(text), bytes);
}

// Every one- and two-byte string survives decodeExact then encodeExact.
void TestGbk::exactKeepsEveryPair() {
    // Covers 256 single bytes and 65536 pairs, so every kind of lead byte meets every possible
    // following byte.
    for (int first = 0; first <= 0xFF; ++first) {
        const QByteArray single(1, static_cast<char>(first));
        QCOMPARE(gbk::encodeExact(gbk::decodeExact(single)), single);
        for (int second = 0; second <= 0xFF; ++second) {
            const char pair[2] = {static_cast<char>(first), static_cast<char>(second)};
            const QByteArray bytes(pair, 2);
            QVERIFY2(gbk::encodeExact(gbk::decodeExact(bytes)) == bytes, bytes.toHex().constData());
        }
    }
}

// Longer strings mixing lead bytes, trail bytes, ASCII and stray bytes survive as well: each decoded
// piece must encode to exactly the bytes it was read from.
void TestGbk::exactKeepsMixedBytes() {
    // Holds the edges of the lead and trail ranges, bytes with user-defined codes, the euro byte
    // and ASCII such as quote and backslash. Picking from so few makes awkward neighbours
    // frequent.
    const unsigned char alphabet[] = {0x00, 0x0A, 0x0D, 0x27, 0x3F, 0x40, 0x5C, 0x7E, 0x7F,
                                      0x80, 0x81, 0xA0, 0xA1, 0xA2, 0xAA, 0xAF, 0xB4, 0xB2,
                                      0xBF, 0xD5, 0xC5, 0xD7, 0xF8, 0xFA, 0xFE, 0xFF};
    std::uint32_t state = 12345;
    for (int n = 0; n < 20000; ++n) {
        QByteArray bytes;
        // Lengths run from 1 to 13 in turn, so sequences are cut off at different points, also
        // right after a lead byte.
        const int length = 1 + n % 13;
        for (int i = 0; i < length; ++i) {
            state = state * 1664525u + 1013904223u; // a fixed sequence: the same strings every run
            // Uses the upper half of the state because the low bits of such a generator repeat
            // after few steps. Unsigned overflow in the line before is well defined and part of
            // the sequence.
            bytes += static_cast<char>(alphabet[(state >> 16) % sizeof alphabet]);
        }
        QVERIFY2(gbk::encodeExact(gbk::decodeExact(bytes)) == bytes, bytes.toHex().constData());
    }
}

// The expected characters follow from the sizes of the areas: 6 rows of 94 codes, 7 rows of 94 and
// 7 rows of 96. The second area thus starts at U+E000 + 564 = U+E234 and the third at U+E000 +
// 1222 = U+E4C6.
void TestGbk::userDefinedAreas_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("character");

    QTest::newRow("first of AAA1..AFFE") << QByteArray("\xAA\xA1") << 0xE000;
    QTest::newRow("last of AAA1..AFFE") << QByteArray("\xAF\xFE") << 0xE233;
    QTest::newRow("first of F8A1..FEFE") << QByteArray("\xF8\xA1") << 0xE234;
    QTest::newRow("last of F8A1..FEFE") << QByteArray("\xFE\xFE") << 0xE4C5;
    QTest::newRow("first of A140..A7A0") << QByteArray("\xA1\x40") << 0xE4C6;
    QTest::newRow("A17E, before the gap at 7F") << QByteArray("\xA1\x7E") << 0xE4C6 + 0x3E;
    // Trail 0x7F is skipped and takes no number, so A180 comes directly after A17E: offset 0x3F,
    // not 0x40.
    QTest::newRow("A180, after the gap at 7F") << QByteArray("\xA1\x80") << 0xE4C6 + 0x3F;
    // A row runs from trail 0x40 to 0xA0, which is 97 values less the gap at 0x7F, hence 96.
    QTest::newRow("A240, the second row") << QByteArray("\xA2\x40") << 0xE4C6 + 96;
    QTest::newRow("A2A0, the end of the second row") << QByteArray("\xA2\xA0") << 0xE4C6 + 2 * 96 - 1;
    QTest::newRow("last of A140..A7A0") << QByteArray("\xA7\xA0") << 0xE765;
}

// A self-made character reads as its Private Use Area character and is stored back as its code.
void TestGbk::userDefinedAreas() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, character);
    const QString text{QChar(char16_t(character))};
    QCOMPARE(gbk::decodeExact(bytes), text);
    QCOMPARE(gbk::encodeExact(text), bytes);
    // Puts the code between 张 and a digit, to show that it takes exactly its two bytes and leaves
    // its neighbours alone.
    QCOMPARE(gbk::decodeExact(QByteArray("\xD5\xC5") + bytes + "1"),
             QStringLiteral("张") + text + QLatin1Char('1'));
}

// Every code of the three areas, in code order, takes the next character from U+E000 on, and comes back.
void TestGbk::everyUserDefinedCode() {
    struct Area {
        int leadFirst, leadLast, trailFirst, trailLast;
    };
    // The order is part of the mapping: characters are numbered through AA to AF first, then F8 to
    // FE, and A1 to A7 last. Sorting the areas by lead byte would shift every number.
    const Area areas[] = {{0xAA, 0xAF, 0xA1, 0xFE}, {0xF8, 0xFE, 0xA1, 0xFE}, {0xA1, 0xA7, 0x40, 0xA0}};
    char16_t expected = 0xE000;
    for (const Area &area : areas) {
        for (int lead = area.leadFirst; lead <= area.leadLast; ++lead) {
            for (int trail = area.trailFirst; trail <= area.trailLast; ++trail) {
                if (trail == 0x7F)
                    continue;
                const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                const QByteArray bytes(pair, 2);
                const QString text = gbk::decodeExact(bytes);
                QVERIFY2(text == QString(QChar(expected)), bytes.toHex().constData());
                QVERIFY2(gbk::encodeExact(text) == bytes, bytes.toHex().constData());
                // Counts assigned codes only; the skip of 0x7F above leaves it unchanged, so the
                // numbers have no holes.
                ++expected;
            }
        }
    }
    // The areas hold 564 + 658 + 672 = 1894 codes, so the next free character is U+E766.
    QCOMPARE(int(expected), 0xE765 + 1);
    // The Private Use Area beyond the areas has no code.
    QCOMPARE(gbk::encodeExact(QString(QChar(0xE766))), QByteArray("?"));
}

// Typed text: the exact codec encodes as encode() does, plus the self-made characters.
void TestGbk::exactEncodesText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("Chinese and ASCII")
        << QStringLiteral("12床张三") << QByteArray("12\xB4\xB2\xD5\xC5\xC8\xFD");
    // The same U+E000 that encode replaces by a question mark keeps its code AA A1 here.
    QTest::newRow("self-made character in a name")
        << QString(QStringLiteral("张") + QChar(0xE000)) << QByteArray("\xD5\xC5\xAA\xA1");
    QTest::newRow("emoji") << QString::fromUcs4(U"张\U0001F600") << QByteArray("\xD5\xC5?");
    QTest::newRow("Korean") << QStringLiteral("한a") << QByteArray("?a");
    // Escapes reach only up to U+DCFF. U+DE00 lies above that and is treated as a character
    // without a code.
    QTest::newRow("lone low surrogate outside the escapes")
        << QString(QChar(0xDE00) + QStringLiteral("床")) << QByteArray("?\xB4\xB2");
    QTest::newRow("lone high surrogate") << QString(QChar(0xD83D) + QStringLiteral("A")) << QByteArray("?A");
    // D83D followed by DCD5 forms a valid surrogate pair, so it counts as one character without a
    // code. The byte D5 must not be recovered from its second half.
    QTest::newRow("high surrogate before an escape is one character")
        << QString(QChar(0xD83D)) + escapes({0xD5}) << QByteArray("?");
}

// One way only, because rows with a question mark cannot be turned back into their text.
void TestGbk::exactEncodesText() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(gbk::encodeExact(text), bytes);
}

// A QCoreApplication is enough for the codec and for QProcess, so these tests run without a
// display.
QTEST_GUILESS_MAIN(TestGbk)
#include "tst_gbk.moc"

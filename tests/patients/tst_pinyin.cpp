// Tests of the pinyin initials: names as the record save keys them, the readings the ward relies on,
// the symbol rows, options, length cut, malformed bytes, the UTF-8 form, and that the committed tables
// are what the generator writes from Unihan.
#include "common/gbk.h"
#include "patients/pinyin.h"
#include "patients/pinyin_tables.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// GBK bytes written as hex ("A2 AB"); spaces are ignored.
QByteArray hex(const char *digits) {
    // Any character that is not a hex digit is skipped without an error, so a mistyped digit
    // silently changes the bytes instead of failing here.
    return QByteArray::fromHex(QByteArray(digits));
}

QByteArray gbkOf(const QString &text) {
    return gbk::encode(text);
}

// Only tablesMatchGenerator reads this file, and it skips when the file is absent, so the other
// tests run on machines without the Unihan data.
const QString unihanFile = QStringLiteral("/usr/share/unicode/Unihan_Readings.txt.bz2");

} // namespace

// Qt Test runs each private slot as a test, after calling the slot of the same name ending in
// _data to fill its table. A test and its _data slot must therefore be renamed together, and each
// QFETCH must match a column's name and type.
class TestPinyin : public QObject {
    Q_OBJECT

private slots:
    void names_data();
    void names();
    void fixedReadings_data();
    void fixedReadings();
    void acrossTheIndex_data();
    void acrossTheIndex();
    void bytes_data();
    void bytes();
    void longNames();
    void utf8Form();
    void charactersStandAlone();
    void tablesAreWellFormed();
    void tablesMatchGenerator();
};

// Names through the record save's form (options 2, at most 255 characters).
void TestPinyin::names_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("initials");

    // The six GBK bytes form three codes, CDF5, D0A1 and C3F7, and each gives the first letter of
    // its syllable: WANG, XIAO, MING.
    QTest::newRow("王小明") << QStringLiteral("王小明") << QStringLiteral("WXM");
    QTest::newRow("digit kept") << QStringLiteral("张三2") << QStringLiteral("ZS2");
    QTest::newRow("space vanishes") << QStringLiteral("李 四") << QStringLiteral("LS");
    // Ⅲ is code A2F3, the third of the run starting at A2F1, so it yields the digit 3 and not a
    // question mark.
    QTest::newRow("Roman numeral") << QStringLiteral("王Ⅲ") << QStringLiteral("W3");
    QTest::newRow("full-width small letter stays small") << QStringLiteral("ａ") << QStringLiteral("a");
    QTest::newRow("small alpha") << QStringLiteral("α") << QStringLiteral("A");
    QTest::newRow("capital alpha") << QStringLiteral("Α") << QStringLiteral("A");
    // One character can give more than one letter, so the result may be longer than the name and
    // the length limit counts letters, not characters.
    QTest::newRow("theta is two letters") << QStringLiteral("Θ") << QStringLiteral("TH");
    // The dot is a double-byte code without a reading, and option 2 marks such codes with ?.
    // Single-byte punctuation never gets that mark, as the later row with ASCII punctuation shows.
    QTest::newRow("middle dot has no reading") << QStringLiteral("阿依·买买提") << QStringLiteral("AY?MMT");
    QTest::newRow("empty") << QString() << QString();
    // Small ASCII letters are raised to capitals, unlike the full-width ａ above, which keeps its
    // case.
    QTest::newRow("ASCII only") << QStringLiteral("Li Na") << QStringLiteral("LINA");
    QTest::newRow("ASCII punctuation vanishes without ?")
        << QStringLiteral("王.小-明,(1)!") << QStringLiteral("WXM1");
    // The emoji lies outside the 16-bit range and takes two UTF-16 units, hence fromUcs4. Neither
    // unit may leave a question mark behind.
    QTest::newRow("character GBK lacks vanishes")
        << QString::fromUcs4(U"王\U0001F600明") << QStringLiteral("WM");
    // The full-width space is in row A1, which has no readings, so it is marked. The full-width
    // exclamation mark in the next row belongs to row A3, whose codes are treated like their ASCII
    // counterparts, so it vanishes as ! does.
    QTest::newRow("full-width space has no reading") << QStringLiteral("王　明") << QStringLiteral("W?M");
    QTest::newRow("full-width symbol vanishes") << QStringLiteral("王！明") << QStringLiteral("WM");
    QTest::newRow("full-width digits and capitals")
        << QStringLiteral("０９ＡＺｚ") << QStringLiteral("09AZz");
    // Given by number because Unicode normalization turns U+F92C into the ordinary 郎, U+90CE,
    // which has a different GBK code and would test another index entry.
    QTest::newRow("compatibility ideograph") << QString(QChar(0xF92C)) << QStringLiteral("L"); // 郎 at FD9C
}

void TestPinyin::names() {
    QFETCH(QString, name);
    QFETCH(QString, initials);
    QCOMPARE(pinyinInitialsOfName(name), initials);
    // The name function must stay equal to encoding the name and passing option 2 with a limit of
    // 255; a change to either path alone shows up here.
    QCOMPARE(pinyinInitials(gbkOf(name), 2, 255), initials);
}

// Characters with several readings keep the one the ward's records are keyed by.
void TestPinyin::fixedReadings_data() {
    QTest::addColumn<QString>("character");
    QTest::addColumn<QString>("initial");
    QTest::addColumn<QString>("syllable");

    // The initial column is checked with option 2 and the syllable column with options 1 and 2
    // together. A changed reading can keep its initial, so the syllable catches changes that the
    // letter alone would hide.
    QTest::newRow("王") << QStringLiteral("王") << QStringLiteral("W") << QStringLiteral("WANG");
    QTest::newRow("长") << QStringLiteral("长") << QStringLiteral("Z") << QStringLiteral("ZHANG");
    QTest::newRow("行") << QStringLiteral("行") << QStringLiteral("H") << QStringLiteral("HANG");
    QTest::newRow("乐") << QStringLiteral("乐") << QStringLiteral("L") << QStringLiteral("LE");
    QTest::newRow("单") << QStringLiteral("单") << QStringLiteral("D") << QStringLiteral("DAN");
    QTest::newRow("解") << QStringLiteral("解") << QStringLiteral("J") << QStringLiteral("JIE");
    QTest::newRow("区") << QStringLiteral("区") << QStringLiteral("Q") << QStringLiteral("QU");
    QTest::newRow("仇") << QStringLiteral("仇") << QStringLiteral("C") << QStringLiteral("CHOU");
    QTest::newRow("朴") << QStringLiteral("朴") << QStringLiteral("P") << QStringLiteral("PU");
    QTest::newRow("查") << QStringLiteral("查") << QStringLiteral("C") << QStringLiteral("CHA");
    QTest::newRow("曾") << QStringLiteral("曾") << QStringLiteral("C") << QStringLiteral("CENG");
    QTest::newRow("觉") << QStringLiteral("觉") << QStringLiteral("J") << QStringLiteral("JIAO");
    // The vowel ü is written V, so LV and NV stay distinct from LU and NU. The initials are not
    // affected.
    QTest::newRow("吕") << QStringLiteral("吕") << QStringLiteral("L") << QStringLiteral("LV");
    QTest::newRow("绿") << QStringLiteral("绿") << QStringLiteral("L") << QStringLiteral("LV");
    QTest::newRow("律") << QStringLiteral("律") << QStringLiteral("L") << QStringLiteral("LV");
    QTest::newRow("女") << QStringLiteral("女") << QStringLiteral("N") << QStringLiteral("NV");
    QTest::newRow("嗯") << QStringLiteral("嗯") << QStringLiteral("E") << QStringLiteral("EN");
    QTest::newRow("给 has none") << QStringLiteral("给") << QStringLiteral("?") << QStringLiteral("?");
}

void TestPinyin::fixedReadings() {
    QFETCH(QString, character);
    QFETCH(QString, initial);
    QFETCH(QString, syllable);
    const QByteArray bytes = gbkOf(character);
    // Ensures the character really became one double-byte code; otherwise the comparisons below
    // would be about other bytes than the row names.
    QCOMPARE(bytes.size(), 2);
    QCOMPARE(pinyinInitials(bytes, 2, 255), initial);
    // Bit 1 asks for whole syllables and bit 2 for the mark. Both are needed because the row for 给
    // expects ? here as well.
    QCOMPARE(pinyinInitials(bytes, 1 | 2, 255), syllable);
    if (initial == QStringLiteral("?"))
        QCOMPARE(pinyinInitials(bytes, 0, 255), QString()); // without option 2 nothing at all
}

// Raw codes from the first to the last row of the index: the lookup lands on the right entry.
void TestPinyin::acrossTheIndex_data() {
    QTest::addColumn<QByteArray>("code");
    QTest::addColumn<QString>("syllable");

    QTest::newRow("8140 丂, first code") << hex("8140") << QStringLiteral("KAO");
    QTest::newRow("B0A1 啊") << hex("B0A1") << QStringLiteral("A");
    // B0C4 and B0C5 are neighbouring columns with different syllables, AO and BA, so a lookup one
    // column off cannot pass. B2C0 and B2C1 do the same for BU and CA.
    QTest::newRow("B0C4 澳") << hex("B0C4") << QStringLiteral("AO");
    QTest::newRow("B0C5 芭") << hex("B0C5") << QStringLiteral("BA");
    QTest::newRow("B2C0 怖") << hex("B2C0") << QStringLiteral("BU");
    QTest::newRow("B2C1 擦") << hex("B2C1") << QStringLiteral("CA");
    QTest::newRow("C0AC 垃") << hex("C0AC") << QStringLiteral("LA");
    QTest::newRow("C5B6 哦") << hex("C5B6") << QStringLiteral("O");
    QTest::newRow("D4D1 匝") << hex("D4D1") << QStringLiteral("ZA");
    QTest::newRow("D7AF 庄, six letters") << hex("D7AF") << QStringLiteral("ZHUANG");
    QTest::newRow("D7F9 座") << hex("D7F9") << QStringLiteral("ZUO");
    QTest::newRow("F7FE 齄, last of GB2312") << hex("F7FE") << QStringLiteral("ZHA");
    QTest::newRow("FD9C 郎, compatibility ideograph") << hex("FD9C") << QStringLiteral("LANG");
    // From here on the codes lie within the range of the index but have no entry, so they must
    // come out as a mark and not as a neighbour's syllable.
    QTest::newRow("D7FA unassigned") << hex("D7FA") << QStringLiteral("?");
    QTest::newRow("817F unassigned trail") << hex("817F") << QStringLiteral("?");
    QTest::newRow("AAA1 user-defined area") << hex("AAA1") << QStringLiteral("?");
    QTest::newRow("A4A2 kana row") << hex("A4A2") << QStringLiteral("?");
    QTest::newRow("A8A6 pinyin letter row") << hex("A8A6") << QStringLiteral("?");
    // The ideographic zero is read ling in Chinese, yet it stays unread here, because rows A1 to
    // A9 of the index hold no syllable numbers at all.
    QTest::newRow("A996 ideographic zero, symbol row") << hex("A996") << QStringLiteral("?");
}

void TestPinyin::acrossTheIndex() {
    QFETCH(QByteArray, code);
    QFETCH(QString, syllable);
    QCOMPARE(pinyinInitials(code, 1 | 2, 255), syllable);
    // The initial is the first letter of the whole syllable, so one column serves both checks; for
    // an unread code, left(1) of ? is still ?.
    QCOMPARE(pinyinInitials(code, 2, 255), syllable.left(1));
}

// Byte strings with every option: symbol rows, single bytes, the length cut and malformed input.
void TestPinyin::bytes_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("options");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("result");

    const QByteArray wangXiaoMing = gbkOf(QStringLiteral("王小明")); // CD F5 D0 A1 C3 F7

    QTest::newRow("empty, every option") << QByteArray() << 7 << 255 << QString();
    // In two's complement, -1 has every option bit set and -8 has the lowest three clear. Both
    // give nothing, so the sign must be tested before the bits are looked at.
    QTest::newRow("negative options") << wangXiaoMing << -1 << 255 << QString();
    QTest::newRow("negative options, no bits") << wangXiaoMing << -8 << 255 << QString();
    // With no option set, ASCII letters and digits are still kept and capitalized; only the spaces
    // drop out.
    QTest::newRow("options 0, ASCII") << QByteArray("zhang san 3") << 0 << 255 << QStringLiteral("ZHANGSAN3");

    // Row 0xA2: enumerated numerals, first and last of each run, the gaps, and trail bytes up to 0xA0.
    QTest::newRow("A2A1 small i") << hex("A2A1") << 2 << 255 << QStringLiteral("1");
    // A numeral's value is its distance from the start of its run plus one: 0xAA - 0xA1 + 1 = 10.
    QTest::newRow("A2AA small x") << hex("A2AA") << 2 << 255 << QStringLiteral("10");
    QTest::newRow("A2AB gap: nothing, not ?") << hex("A2AB") << 2 << 255 << QString();
    QTest::newRow("A2B0 gap") << hex("A2B0") << 2 << 255 << QString();
    QTest::newRow("A2B1 1 full stop") << hex("A2B1") << 2 << 255 << QStringLiteral("1");
    // The run starts at B1, so 0xC4 - 0xB1 + 1 = 20. Both ends of each run are tested because a
    // wrong start or end shows there first.
    QTest::newRow("A2C4 20 full stop") << hex("A2C4") << 2 << 255 << QStringLiteral("20");
    QTest::newRow("A2C5 (1)") << hex("A2C5") << 2 << 255 << QStringLiteral("1");
    QTest::newRow("A2D8 (20)") << hex("A2D8") << 2 << 255 << QStringLiteral("20");
    QTest::newRow("A2D9 circled 1") << hex("A2D9") << 2 << 255 << QStringLiteral("1");
    QTest::newRow("A2E2 circled 10") << hex("A2E2") << 2 << 255 << QStringLiteral("10");
    QTest::newRow("A2E3 gap") << hex("A2E3") << 2 << 255 << QString();
    QTest::newRow("A2E5 parenthesized one") << hex("A2E5") << 2 << 255 << QStringLiteral("1");
    QTest::newRow("A2EE parenthesized ten") << hex("A2EE") << 2 << 255 << QStringLiteral("10");
    QTest::newRow("A2F0 gap") << hex("A2F0") << 2 << 255 << QString();
    QTest::newRow("A2F1 Roman I") << hex("A2F1") << 2 << 255 << QStringLiteral("1");
    QTest::newRow("A2FC Roman XII") << hex("A2FC") << 2 << 255 << QStringLiteral("12");
    QTest::newRow("A2FD gap") << hex("A2FD") << 2 << 255 << QString();
    QTest::newRow("A2FE gap") << hex("A2FE") << 2 << 255 << QString();
    // Trail bytes below A1 are outside the numeral part of the row and count as ordinary codes
    // without a reading, so they are marked, while the gaps between the runs above stay silent.
    QTest::newRow("A2A0 no reading") << hex("A2A0") << 2 << 255 << QStringLiteral("?");
    QTest::newRow("A240 no reading") << hex("A240") << 2 << 255 << QStringLiteral("?");
    QTest::newRow("A2A0 without option 2") << hex("A2A0") << 0 << 255 << QString();
    // Numerals do not depend on bit 1: the result is the number itself, with or without whole
    // syllables.
    QTest::newRow("A2FC whole syllables") << hex("A2FC") << 1 << 255 << QStringLiteral("12");

    // Row 0xA6: Greek letters, capitals and small letters, and the codes around them.
    QTest::newRow("A6A1 Alpha") << hex("A6A1") << 2 << 255 << QStringLiteral("A");
    // Each case has 24 letters, A1 to B8 and C1 to D8, so the same offset gives the same letters:
    // theta, the eighth, is A6A8 as a capital and A6C8 as a small letter.
    QTest::newRow("A6B8 Omega") << hex("A6B8") << 2 << 255 << QStringLiteral("O");
    QTest::newRow("A6C1 alpha") << hex("A6C1") << 2 << 255 << QStringLiteral("A");
    QTest::newRow("A6C7 eta") << hex("A6C7") << 2 << 255 << QStringLiteral("E");
    QTest::newRow("A6D5 phi") << hex("A6D5") << 2 << 255 << QStringLiteral("PH");
    QTest::newRow("A6D6 chi") << hex("A6D6") << 2 << 255 << QStringLiteral("KH");
    QTest::newRow("A6D7 psi") << hex("A6D7") << 2 << 255 << QStringLiteral("PS");
    QTest::newRow("A6D8 omega") << hex("A6D8") << 2 << 255 << QStringLiteral("O");
    // A6A0, A6B9, A6C0 and A6D9 each lie one code outside a Greek run. Unlike the gaps in row A2,
    // they are marked under option 2.
    QTest::newRow("A6A0 below capitals") << hex("A6A0") << 2 << 255 << QStringLiteral("?");
    QTest::newRow("A6B9 between") << hex("A6B9") << 2 << 255 << QStringLiteral("?");
    QTest::newRow("A6C0 between") << hex("A6C0") << 2 << 255 << QStringLiteral("?");
    QTest::newRow("A6D9 above small letters") << hex("A6D9") << 2 << 255 << QStringLiteral("?");
    QTest::newRow("A6B9 without option 2") << hex("A6B9") << 0 << 255 << QString();
    QTest::newRow("A6C8 theta, whole syllables") << hex("A6C8") << 3 << 255 << QStringLiteral("TH");
    QTest::newRow("A6B9 whole syllables") << hex("A6B9") << 3 << 255 << QStringLiteral("?");

    // Row 0xA3: full-width ASCII forms.
    QTest::newRow("A3E1 full-width a, whole syllables") << hex("A3E1") << 1 << 255 << QStringLiteral("a");
    QTest::newRow("A3AD full-width hyphen") << hex("A3AD") << 2 << 255 << QString();
    // A full-width trail byte is its ASCII character plus 0x80: AD - 80 = 2D, the hyphen. Option 4
    // then keeps it just as it keeps a plain hyphen.
    QTest::newRow("A3AD full-width hyphen kept") << hex("A3AD") << 4 << 255 << QStringLiteral("-");
    QTest::newRow("A3E1 full-width a kept small") << hex("A3E1") << 4 << 255 << QStringLiteral("a");

    // Whole syllables.
    QTest::newRow("whole syllables") << wangXiaoMing << 1 << 255 << QStringLiteral("WANGXIAOMING");
    QTest::newRow("whole syllables with ASCII")
        << gbkOf(QStringLiteral("张三2")) << 1 << 255 << QStringLiteral("ZHANGSAN2");
    QTest::newRow("whole syllable, six letters")
        << gbkOf(QStringLiteral("庄")) << 1 << 255 << QStringLiteral("ZHUANG");

    // Every single byte kept.
    QTest::newRow("kept: a-b") << QByteArray("a-b") << 4 << 255 << QStringLiteral("A-B");
    // The length 6 is passed because the text ends in a zero byte, at which the constructor
    // without a length would stop. Kept controls, zero included, must come through.
    QTest::newRow("kept: spaces and controls")
        << QByteArray("l i\t2\0", 6) << 4 << 255 << QString(QStringLiteral("L I\t2") + QChar(0));
    QTest::newRow("kept beside a character")
        << gbkOf(QStringLiteral("王 小.")) << 4 << 255 << QStringLiteral("W X.");
    QTest::newRow("kept: byte 0x80 is the euro sign") << hex("80") << 4 << 255 << QStringLiteral("€");
    QTest::newRow("byte 0x80 dropped") << hex("80") << 2 << 255 << QString();

    // Length cut.
    QTest::newRow("cut") << wangXiaoMing << 2 << 2 << QStringLiteral("WX");
    QTest::newRow("cut inside a syllable") << wangXiaoMing << 1 << 6 << QStringLiteral("WANGXI");
    // The limit applies to single letters, so a pair such as TH, a numeral such as 12 or a whole
    // syllable may be cut in the middle.
    QTest::newRow("cut inside a Greek pair") << hex("A6C8") << 2 << 1 << QStringLiteral("T");
    QTest::newRow("cut inside a numeral") << hex("A2FC") << 2 << 1 << QStringLiteral("1");
    QTest::newRow("maxLength 0") << wangXiaoMing << 2 << 0 << QString();
    QTest::newRow("negative maxLength") << wangXiaoMing << 2 << -1 << QString();

    // Malformed input is read byte by byte; no ASCII byte is swallowed by a lone lead byte.
    QTest::newRow("lead byte at the end") << hex("CDF5 D0") << 2 << 255 << QStringLiteral("W");
    // This ? stands for the kept lead byte under option 4. It is not the mark for a missing
    // reading, since bit 2 is not set.
    QTest::newRow("lead byte at the end, kept") << hex("CDF5 D0") << 4 << 255 << QStringLiteral("W?");
    // 0x31 is below 0x40 and cannot be a trail byte, so CD is dropped alone, 31 gives the digit 1
    // and C3F7 is still read as a pair, giving M.
    QTest::newRow("lead byte before a digit") << hex("CD 31 C3F7") << 2 << 255 << QStringLiteral("1M");
    QTest::newRow("lead byte before a digit, kept") << hex("CD 31") << 4 << 255 << QStringLiteral("?1");
    QTest::newRow("lead byte before ?, no mark") << hex("CD 3F") << 2 << 255 << QString();
    QTest::newRow("lead byte before a space, kept") << hex("A2 20") << 4 << 255 << QStringLiteral("? ");
    // FF is taken as a trail byte, so CDFF is consumed as one unread code and marked. It must not
    // be looked up, because its column would lie past the end of the index row.
    QTest::newRow("trail byte 0xFF is outside the index")
        << hex("CDFF 31") << 2 << 255 << QStringLiteral("?1");
    QTest::newRow("lead byte 0xFF is outside the index")
        << hex("FF41 31") << 2 << 255 << QStringLiteral("?1");
    // Here FF finds no trail byte, as 0x31 is below 0x40, so it is a stray single byte that
    // disappears without a mark, unlike in FF41 above.
    QTest::newRow("lead byte 0xFF before a digit") << hex("FF 31") << 2 << 255 << QStringLiteral("1");
}

void TestPinyin::bytes() {
    QFETCH(QByteArray, input);
    QFETCH(int, options);
    QFETCH(int, maxLength);
    QFETCH(QString, result);
    QCOMPARE(pinyinInitials(input, options, maxLength), result);
}

// The result is cut at maxLength however much the name holds.
void TestPinyin::longNames() {
    // One character more than the 255 that a record name may yield, so the first check sees the
    // cut and the second, with a limit of 300, sees that all 256 letters come through.
    const QString wang(256, QChar(0x738B)); // 王
    QCOMPARE(pinyinInitialsOfName(wang), QString(255, QLatin1Char('W')));
    QCOMPARE(pinyinInitials(gbkOf(wang), 2, 300), QString(256, QLatin1Char('W')));

    QString zhuang;
    for (int i = 0; i < 43; ++i)
        zhuang += QStringLiteral("庄"); // 43 syllables of six letters: 258 letters
    QString expected = QStringLiteral("ZHUANG").repeated(43);
    QCOMPARE(pinyinInitials(gbkOf(zhuang), 1, 1000), expected);
    // 255 letters hold 42 whole syllables, 252 letters, and then ZHU from the 43rd, so the cut
    // falls inside a syllable.
    expected.truncate(255);
    QCOMPARE(pinyinInitials(gbkOf(zhuang), 1, 255), expected);
}

// Every single byte and double-byte code, and texts cut anywhere, give in UTF-8 exactly the text form's
// bytes, within the room the caller is told to provide.
void TestPinyin::utf8Form() {
    QList<QByteArray> texts;
    for (int b = 0; b <= 0xFF; ++b)
        texts.append(QByteArray(1, static_cast<char>(b)));
    // The ranges run up to FF in both bytes, so codes just outside the index are covered as well.
    for (int lead = 0x81; lead <= 0xFF; ++lead)
        for (int trail = 0x40; trail <= 0xFF; ++trail)
            texts.append(QByteArray{static_cast<char>(lead), static_cast<char>(trail)});
    texts.append(gbkOf(QStringLiteral("庄王Ⅻ€Θ ａ1")) + hex("80 CD"));

    // Must hold the longest result: the mixed text above has at most 16 bytes if each character
    // takes at most two, and at three output bytes per input byte that makes 48. A text added to
    // the list may need a larger buffer.
    char utf8[64];
    for (const QByteArray &text : std::as_const(texts)) {
        for (int options = -1; options <= 7; ++options) {
            for (int maxLength : {0, 1, 2, 3, 255}) {
                const char *const end = pinyinInitials(text, options, maxLength, utf8);
                const QByteArray expected = pinyinInitials(text, options, maxLength).toUtf8();
                // The length comes from the returned end, not from a terminator, so zero bytes in
                // the output are compared too. Three bytes per input byte is a tight bound: 0x80
                // becomes the three-byte euro sign, and a two-byte code can give six letters, as
                // in ZHUANG.
                if (QByteArrayView(utf8, end) != expected || end - utf8 > 3 * text.size())
                    QFAIL(qPrintable(QStringLiteral("%1, options %2, max %3: %4 instead of %5")
                                         .arg(QString::fromLatin1(text.toHex(' ')))
                                         .arg(options)
                                         .arg(maxLength)
                                         .arg(QString::fromLatin1(QByteArray(utf8, end - utf8).toHex(' ')),
                                              QString::fromLatin1(expected.toHex(' ')))));
            }
        }
    }
}

// tovanctl initials works out each character's initials once and strings them together: next to any
// other character, a double-byte character gives what it gives alone, with every option.
void TestPinyin::charactersStandAlone() {
    // One neighbour of each kind: letter, digit, the single byte 0x80, Chinese character, numeral
    // and Greek letter. If 0x80 were taken for a lead byte, it would swallow the first byte of the
    // code after it.
    const QList<QByteArray> neighbours = {"a", "1", "\x80", hex("D5C5"), hex("A2F1"), hex("A6A8")};
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            const QByteArray code{static_cast<char>(lead), static_cast<char>(trail)};
            for (int options = 0; options <= 7; ++options) {
                const QString alone = pinyinInitials(code, options, 255);
                for (const QByteArray &neighbour : neighbours) {
                    const QString other = pinyinInitials(neighbour, options, 255);
                    if (pinyinInitials(code + neighbour, options, 255) != alone + other ||
                        pinyinInitials(neighbour + code, options, 255) != other + alone)
                        QFAIL(qPrintable(QStringLiteral("%1 next to %2, options %3")
                                             .arg(QString::fromLatin1(code.toHex()),
                                                  QString::fromLatin1(neighbour.toHex()))
                                             .arg(options)));
                }
            }
        }
    }
}

// What the lookup relies on: every syllable number names an entry of the list, entries are 1 to 6
// lower-case letters, distinct and sorted; the symbol rows and the trail byte 0x7F have no readings;
// every Chinese character of GB2312 has a reading except 给.
void TestPinyin::tablesAreWellFormed() {
    using namespace pinyin::detail;
    // A loose range, so that a few syllables more or fewer do not fail here, while an empty or
    // badly truncated list does.
    QVERIFY(pinyinSyllableCount > 400 && pinyinSyllableCount < 420);
    QByteArray previous;
    for (int s = 0; s < pinyinSyllableCount; ++s) {
        const char *entry = pinyinSyllables[s];
        // An entry begins with its length, followed by that many letters; the check after the
        // letters requires zeros up to syllableWidth.
        const int length = entry[0];
        // The message shows s + 1 because syllable numbers in the index count from one; zero there
        // means no reading.
        QVERIFY2(length >= 1 && length <= syllableLetters, qPrintable(QString::number(s + 1)));
        const QByteArray letters(entry + 1, length);
        for (char c : letters)
            QVERIFY2(c >= 'a' && c <= 'z', letters.constData());
        for (int k = length + 1; k < syllableWidth; ++k)
            QCOMPARE(entry[k], '\0');
        // Starting from an empty string, a strict comparison proves both order and distinctness: a
        // repeated entry would fail just like a misplaced one.
        QVERIFY2(previous < letters, letters.constData());
        previous = letters;
    }
    for (int lead = 0; lead < leadCount; ++lead) {
        for (int trail = 0; trail < trailCount; ++trail) {
            const int number = pinyinIndex[lead][trail];
            QVERIFY(number <= pinyinSyllableCount);
            // The results for numerals, Greek and full-width letters thus cannot come from this
            // index; an entry here would conflict with the rules for those rows.
            if (lead + leadFirst >= 0xA1 && lead + leadFirst <= 0xA9)
                QCOMPARE(number, 0);
            if (trail + trailFirst == 0x7F)
                QCOMPARE(number, 0);
        }
    }
    QStringList withoutReading;
    for (int lead = 0xB0; lead <= 0xF7; ++lead) {
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            const char pair[] = {char(lead), char(trail)};
            const QByteArray code(pair, 2);
            // Unassigned codes such as D7FA decode to ? and also have no initial. Without the
            // first condition they would be listed as characters lacking a reading.
            if (gbk::decode(code) != QStringLiteral("?") &&
                pinyinInitials(code, 2, 255) == QStringLiteral("?"))
                withoutReading.append(gbk::decode(code));
        }
    }
    QCOMPARE(withoutReading, QStringList{QStringLiteral("给")});
}

// The committed tables are exactly what tools/gen_pinyin_tables.py writes from the Unihan readings.
void TestPinyin::tablesMatchGenerator() {
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        QSKIP("python3 is not installed");
    if (!QFile::exists(unihanFile))
        QSKIP("Unihan_Readings.txt.bz2 is not installed (package unicode-data)");
    // The generator writes here, so the source tree stays untouched. Declared before the files,
    // the directory is removed only after they have been closed.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString generated = dir.filePath(QStringLiteral("pinyin_tables.cpp"));
    const QString source = QStringLiteral(TOVAN_SOURCE_DIR);

    QProcess process;
    process.start(python, {source + QStringLiteral("/tools/gen_pinyin_tables.py"), QStringLiteral("--unihan"),
                           unihanFile, QStringLiteral("--output"), generated});
    // Returns false after two minutes, and also if the process could not be started.
    QVERIFY(process.waitForFinished(120000));
    QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
             process.readAllStandardError().constData());

    QFile fresh(generated);
    QFile committed(source + QStringLiteral("/src/patients/pinyin_tables.cpp"));
    // Neither file is opened in text mode, so the comparison is byte for byte and even a
    // difference in line endings fails.
    QVERIFY(fresh.open(QIODevice::ReadOnly));
    QVERIFY(committed.open(QIODevice::ReadOnly));
    QVERIFY2(fresh.readAll() == committed.readAll(),
             "src/patients/pinyin_tables.cpp differs from the output of tools/gen_pinyin_tables.py");
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestPinyin)
#include "tst_pinyin.moc"

// Tests of the font text (writing, reading, refusals, the size and height) and of the colour texts
// (the toolkit's names, "$" and decimal texts, the colours values paint with).
#include "common/errors.h"
#include "messages/colour_text.h"
#include "messages/font_text.h"
#include "support/board_fonts.h"

#include <QGuiApplication>
#include <QPalette>
#include <QTest>

namespace {

// The text of the error a call throws, or nothing when it throws none.
template <typename Call> QString errorOf(Call call) {
    // Only a WardError becomes a text. Any other exception passes through and fails the test, and
    // a call that throws nothing gives an empty text, which matches none of the expected messages.
    try {
        call();
    } catch (const WardError &error) {
        return error.text();
    }
    return {};
}

} // namespace

// A slot ending in _data fills the table for the slot named before it, and the column names must
// match the names fetched there. The slot heightForSize() hides the free function of that name
// inside this class, so calls to the function need the leading "::".
class TestFontText : public QObject {
    Q_OBJECT

private slots:
    void defaultText();
    void writesFields_data();
    void writesFields();
    void roundTrip_data();
    void roundTrip();
    void textRoundTripKeepsAllButHeight_data();
    void textRoundTripKeepsAllButHeight();
    void lowerCaseHex();
    void faceLength_data();
    void faceLength();
    void refusesShortText();
    void refusesFieldAndKeepsEarlierFields_data();
    void refusesFieldAndKeepsEarlierFields();
    void heightForSize_data();
    void heightForSize();
    void sizeSetsHeight();
    void toQFont_data();
    void toQFont();
    void withChosen();

    void colourNames_data();
    void colourNames();
    void hexColourTexts_data();
    void hexColourTexts();
    void readsNumbers_data();
    void readsNumbers();
    void refusesJunk_data();
    void refusesJunk();
    void plainColours_data();
    void plainColours();
    void systemColours_data();
    void systemColours();
};

void TestFontText::defaultText() {
    // Every field starts with a value other than the default, so one that StringToFont() failed to
    // set would show.
    BoardFont font;
    font.colour = 0x00123456;
    font.size = 30;
    font.style = BoardFont::Bold | BoardFont::Italic;
    font.face = QStringLiteral("Arial");
    font.charset = 134;
    font.pitch = BoardFont::FixedPitch;
    StringToFont(defaultFontText, font);
    QCOMPARE(font.colour, 0xFF000008u);
    QCOMPARE(font.size, 11);
    // Computed, not written as a number, because the height read from the text gives way to the
    // one that follows from size and screen.
    QCOMPARE(font.height, ::heightForSize(11, screenPixelsPerInch()));
    QCOMPARE(font.style, 0);
    QCOMPARE(font.pitch, int(BoardFont::DefaultPitch));
    QCOMPARE(font.charset, 0);
    QCOMPARE(font.face, QStringLiteral("宋体"));
    // The colour 0xFF000008 is a system colour, not a mixture of red, green and blue, so it is
    // looked up in the application's palette.
    QCOMPARE(font.textColour(), QGuiApplication::palette().color(QPalette::Text));
    // A fresh font is the default font.
    BoardFont fresh;
    // The whole text is compared, including its height digits, so the height of a fresh font must
    // agree with the one in defaultFontText.
    QCOMPARE(FontToString(fresh), defaultFontText);
}

void TestFontText::writesFields_data() {
    QTest::addColumn<BoardFont>("font");
    QTest::addColumn<QString>("text");

    // The fields in the text's order: colour 00FF0000, height FFFFFFF0 (-16 in two's complement),
    // size 000C (12), pitch 2, charset 86, style 5 (bold and underline), face length 000B (11),
    // then the face itself. The digits before the face always take 28 characters.
    BoardFont courier;
    courier.colour = 0x00FF0000; // blue
    courier.height = -16;
    courier.size = 12;
    courier.pitch = BoardFont::FixedPitch;
    courier.charset = 0x86;
    courier.style = BoardFont::Bold | BoardFont::Underline;
    courier.face = QStringLiteral("Courier New");
    QTest::newRow("every field") << courier << QStringLiteral("00FF0000FFFFFFF0000C2865000BCourier New");

    BoardFont positive;
    positive.colour = 0x000000FF;
    // Assigned directly and not through setSize(), which would replace it. Writing takes the field
    // as it stands: 20 becomes 00000014.
    positive.height = 20; // a positive height is the cell height
    positive.size = 15;
    positive.pitch = BoardFont::VariablePitch;
    positive.charset = 0;
    positive.style = 15;
    positive.face = QStringLiteral("黑体");
    QTest::newRow("positive height, all styles")
        << positive << QStringLiteral("000000FF00000014000F100F0002黑体");

    BoardFont negative = positive;
    // Written as a subtraction because 2147483648 does not fit an int, so the plain negative
    // literal would have a wider type.
    negative.height = -2147483647 - 1;
    negative.face.clear();
    QTest::newRow("lowest height, empty face") << negative << QStringLiteral("000000FF80000000000F100F0000");
}

void TestFontText::writesFields() {
    QFETCH(BoardFont, font);
    QFETCH(QString, text);
    QCOMPARE(FontToString(font), text);
}

void TestFontText::roundTrip_data() {
    QTest::addColumn<BoardFont>("font");

    const QString song = QStringLiteral("宋体");
    // The numbers given to fontOf() are colour, size, pitch, charset and style, in that order.
    QTest::newRow("default") << fontOf(0xFF000008, 11, 0, 0, 0, song);
    QTest::newRow("bold") << fontOf(0xFF000008, 11, 0, 0, BoardFont::Bold, song);
    QTest::newRow("italic") << fontOf(0xFF000008, 11, 0, 0, BoardFont::Italic, song);
    QTest::newRow("underline") << fontOf(0xFF000008, 11, 0, 0, BoardFont::Underline, song);
    QTest::newRow("strike-out") << fontOf(0xFF000008, 11, 0, 0, BoardFont::StrikeOut, song);
    QTest::newRow("all styles") << fontOf(0xFF000008, 11, 0, 0, 15, song);
    QTest::newRow("GB2312, variable pitch") << fontOf(0x000000FF, 9, 1, 0x86, 0, QStringLiteral("微软雅黑"));
    QTest::newRow("fixed pitch") << fontOf(0x00808080, 10, 2, 0, 0, QStringLiteral("Courier New"));
    QTest::newRow("big, symbol charset") << fontOf(0x00F0CAA6, 72, 0, 2, 3, QStringLiteral("Wingdings"));
    QTest::newRow("system colour") << fontOf(0xFF00000D, 14, 0, 0x86, 0, QStringLiteral("楷体_GB2312"));
    // The highest values the digits can hold: eight for the colour, two for the charset. The
    // colour must come back unsigned, not as -1.
    QTest::newRow("all colour bits") << fontOf(0xFFFFFFFF, 11, 0, 255, 0, QStringLiteral("x"));
    // The spaces at both ends must survive, and "000B" inside the face must not be taken for a
    // length. The face is cut out by position and count, never trimmed or searched.
    QTest::newRow("face with digits and spaces") << fontOf(0, 11, 0, 0, 0, QStringLiteral("  000B 宋体 "));
}

void TestFontText::roundTrip() {
    QFETCH(BoardFont, font);
    BoardFont read;
    // Starts from a default font, so a field lost in writing or reading shows as a difference
    // wherever the table's value is not the default.
    StringToFont(FontToString(font), read);
    QCOMPARE(read, font);
}

void TestFontText::textRoundTripKeepsAllButHeight_data() {
    QTest::addColumn<QString>("text");

    QTest::newRow("default") << defaultFontText;
    // The height FFFFFFE6 is -26, but size 0013 (19) at 96 pixels per inch gives 25.33 and so -25.
    // The text written back therefore has FFFFFFE7 in its place.
    QTest::newRow("height of another screen") << QStringLiteral("000000FFFFFFFFE6001320860005Arial");
    // A positive height does not survive either: 00000020 (32) gives way to -16, which follows
    // from size 000C (12) at 96 pixels per inch.
    QTest::newRow("positive height") << QStringLiteral("00C0DCC000000020000C10040009楷体_GB2312");
    QTest::newRow("one-character face, all styles") << QStringLiteral("FF00000F000000000009000F0001x");
}

void TestFontText::textRoundTripKeepsAllButHeight() {
    QFETCH(QString, text);
    BoardFont font;
    StringToFont(text, font);
    const QString written = FontToString(font);
    // Characters 0 to 7 are the colour, 8 to 15 the height and the rest starts at 16, so these two
    // checks leave out just the height.
    QCOMPARE(written.left(8), text.left(8));
    QCOMPARE(written.mid(16), text.mid(16));
    // The height follows from the size on this screen.
    QCOMPARE(written.mid(8, 8),
             QString::number(quint32(::heightForSize(font.size, screenPixelsPerInch())), 16)
                 .toUpper()
                 .rightJustified(8, QLatin1Char('0')));
}

void TestFontText::lowerCaseHex() {
    BoardFont lower;
    // Only the hexadecimal digits change case between the two texts. The face keeps its capitals
    // in both, as it is taken literally.
    StringToFont(QStringLiteral("00abcdefffffffe6001a2863000bCourier New"), lower);
    BoardFont upper;
    StringToFont(QStringLiteral("00ABCDEFFFFFFFE6001A2863000BCourier New"), upper);
    QCOMPARE(lower, upper);
    QCOMPARE(lower.colour, 0x00ABCDEFu);
    QCOMPARE(lower.size, 26);
    QCOMPARE(lower.charset, 0x86);
    QCOMPARE(lower.face, QStringLiteral("Courier New"));
}

void TestFontText::faceLength_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("face");

    // The shortest text accepted: 28 characters of fields and one more.
    QTest::newRow("29 characters, one-character face")
        << QStringLiteral("FF000008FFFFFFF2000B00000001宋") << QStringLiteral("宋");
    QTest::newRow("length shorter than the rest")
        << QStringLiteral("FF000008FFFFFFF2000B00000002宋体字号") << QStringLiteral("宋体");
    // The length is hexadecimal, so 0010 asks for 16 characters. Only two follow, and the face is
    // those two without an error.
    QTest::newRow("length longer than the rest")
        << QStringLiteral("FF000008FFFFFFF2000B00000010宋体") << QStringLiteral("宋体");
    // The length decides, not the presence of text. The two characters after it also carry the
    // text past the 28 that would be refused.
    QTest::newRow("length zero with text after")
        << QStringLiteral("FF000008FFFFFFF2000B00000000宋体") << QString();
    // The first character lies outside the basic plane and takes two units, so a length of 3
    // covers it and one more character.
    QTest::newRow("length counts UTF-16 units")
        << QStringLiteral("FF000008FFFFFFF2000B00000003𠀀体字") << QStringLiteral("𠀀体");
}

void TestFontText::faceLength() {
    QFETCH(QString, text);
    QFETCH(QString, face);
    BoardFont font;
    StringToFont(text, font);
    QCOMPARE(font.face, face);
}

void TestFontText::refusesShortText() {
    // All fields complete with a face length of zero, yet one character short of the minimum.
    const QString text28 = QStringLiteral("FF000008FFFFFFF2000B00000000");
    QCOMPARE(text28.size(), 28);
    const BoardFont before = fontOf(0x00123456, 20, 1, 2, 3, QStringLiteral("Arial"));
    // Lengths 28, 0 and 10: the longest text refused, the empty one, and one that breaks off
    // within the height.
    for (const QString &text : {text28, QString(), defaultFontText.left(10)}) {
        BoardFont font = before;
        QCOMPARE(errorOf([&] { StringToFont(text, font); }), QStringLiteral("字体格式错误！"));
        // The length is checked before anything is stored, so the font stays whole. An invalid
        // digit, tested next, leaves the font partly changed.
        QCOMPARE(font, before);
    }
}

void TestFontText::refusesFieldAndKeepsEarlierFields_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");
    // Counts the fields already stored when the error comes, in the text's order, so 2 means that
    // colour and height are set and the size failed.
    QTest::addColumn<int>("fieldsSet"); // colour, height, size, pitch, charset, style, face

    // The message quotes just the failing field, with a "$" in front, and not the whole text.
    QTest::newRow("colour") << QStringLiteral("FF00000GFFFFFFF2000B00000002宋体")
                            << QStringLiteral("$FF00000G") << 0;
    // Each position must be a hexadecimal digit: a sign is refused here, although the decimal
    // colour texts allow one.
    QTest::newRow("colour with a sign")
        << QStringLiteral("-F000008FFFFFFF2000B00000002宋体") << QStringLiteral("$-F000008") << 0;
    // The space sits in the last place of the height, so the fields after it keep their positions
    // and only this one is invalid.
    QTest::newRow("height") << QStringLiteral("000000FF8000000 000B00000002宋体")
                            << QStringLiteral("$8000000 ") << 1;
    QTest::newRow("size") << QStringLiteral("000000FF80000000 11B00000002宋体") << QStringLiteral("$ 11B")
                          << 2;
    QTest::newRow("pitch") << QStringLiteral("000000FF80000000000Bx0000002宋体") << QStringLiteral("$x") << 3;
    QTest::newRow("charset") << QStringLiteral("000000FF80000000000B1G600002宋体") << QStringLiteral("$G6")
                             << 4;
    QTest::newRow("style") << QStringLiteral("000000FF80000000000B186z0002宋体") << QStringLiteral("$z") << 5;
    // With only five characters after the style, the text has 29 and passes the length check. The
    // face length takes four of them, "0" and three characters of the face, and fails.
    QTest::newRow("face length") << QStringLiteral("000000FF80000000000B18630宋体ab")
                                 << QStringLiteral("$0宋体a") << 6;
}

void TestFontText::refusesFieldAndKeepsEarlierFields() {
    QFETCH(QString, text);
    QFETCH(QString, field);
    QFETCH(int, fieldsSet);

    // Each value differs from the one in the texts, so the checks below can tell a field that was
    // set from one that was kept.
    const BoardFont before = fontOf(0x00123456, 20, 2, 2, 0, QStringLiteral("Arial"));
    BoardFont font = before;
    QCOMPARE(errorOf([&] { StringToFont(text, font); }), QStringLiteral("“%1”不是有效的整数值").arg(field));

    // The fields before the failing one hold the text's values (colour 000000FF, height 80000000, size
    // 11, pitch 1, charset 86, style 3), the others are as they were.
    QCOMPARE(font.colour, fieldsSet > 0 ? 0x000000FFu : before.colour);
    // At 2 the size has failed, so the height still holds the raw 80000000 from the text. From 3
    // on the size has been stored and has replaced it with the height for 11 points.
    if (fieldsSet == 2)
        QCOMPARE(font.height, -2147483647 - 1); // an 8-digit field is signed
    else if (fieldsSet > 2)
        QCOMPARE(font.height, ::heightForSize(11, screenPixelsPerInch()));
    else
        QCOMPARE(font.height, before.height);
    // The size is the third field, so it is set when at least three fields were stored. The
    // thresholds below rise by one per field in the same way.
    QCOMPARE(font.size, fieldsSet > 2 ? 11 : before.size);
    QCOMPARE(font.pitch, fieldsSet > 3 ? 1 : before.pitch);
    QCOMPARE(font.charset, fieldsSet > 4 ? 0x86 : before.charset);
    QCOMPARE(font.style, fieldsSet > 5 ? 3 : before.style);
    // The face comes last, after its length, so none of the failures here can reach it.
    QCOMPARE(font.face, before.face);
}

void TestFontText::heightForSize_data() {
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("pixelsPerInch");
    QTest::addColumn<int>("height");

    // The height is points times pixels per inch divided by 72, rounded and negated: 11 * 96 / 72
    // = 14.67, so -15.
    QTest::newRow("11 pt at 96 (14.67)") << 11 << 96 << -15;
    QTest::newRow("9 pt at 96 (12)") << 9 << 96 << -12;
    QTest::newRow("10 pt at 96 (13.33)") << 10 << 96 << -13;
    QTest::newRow("1 pt at 108 (1.5 rounds up)") << 1 << 108 << -2;
    // 3 * 108 / 72 = 4.5 must give 5. Rounding halves to the even number would give 4, which the
    // 1.5 of the row before could not show, as both ways lead to 2.
    QTest::newRow("3 pt at 108 (4.5 rounds up)") << 3 << 108 << -5;
    // A negative size gives -1.5, which rounds to -2 and is negated to 2. Rounding halves upwards
    // would give 1.
    QTest::newRow("-1 pt at 108 (-1.5 away from zero)") << -1 << 108 << 2;
    QTest::newRow("11 pt at 120 (18.33)") << 11 << 120 << -18;
    QTest::newRow("0 pt") << 0 << 96 << 0;
}

void TestFontText::heightForSize() {
    QFETCH(int, points);
    QFETCH(int, pixelsPerInch);
    QFETCH(int, height);
    QCOMPARE(::heightForSize(points, pixelsPerInch), height);
}

void TestFontText::sizeSetsHeight() {
    // The offscreen screen has the usual 96 pixels per inch.
    QCOMPARE(screenPixelsPerInch(), 96);
    BoardFont font;
    font.height = 1234;
    font.setSize(11);
    QCOMPARE(font.size, 11);
    QCOMPARE(font.height, -15);
    // The size read after the height decides the height: FFFFFFF2 (-14) is overwritten.
    StringToFont(QStringLiteral("FF000008FFFFFFF2000900000002宋体"), font);
    QCOMPARE(font.height, -12);
}

void TestFontText::toQFont_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("pitch");

    QTest::newRow("plain") << 0 << 0;
    QTest::newRow("bold") << int(BoardFont::Bold) << 0;
    // Pitch 1 is variable, which must not set the QFont's fixed pitch; only pitch 2 does.
    QTest::newRow("italic") << int(BoardFont::Italic) << 1;
    QTest::newRow("underline") << int(BoardFont::Underline) << 0;
    QTest::newRow("strike-out, fixed pitch") << int(BoardFont::StrikeOut) << 2;
    QTest::newRow("all, fixed pitch") << 15 << 2;
}

void TestFontText::toQFont() {
    QFETCH(int, style);
    QFETCH(int, pitch);
    const BoardFont board = fontOf(0x000000FF, 13, pitch, 0x86, style, QStringLiteral("黑体"));
    const QFont font = board.toQFont();
    QCOMPARE(font.family(), QStringLiteral("黑体"));
    QCOMPARE(font.pointSize(), 13);
    // The mask yields the flag's own value, so it is converted to bool before the comparison.
    QCOMPARE(font.bold(), bool(style & BoardFont::Bold));
    QCOMPARE(font.italic(), bool(style & BoardFont::Italic));
    QCOMPARE(font.underline(), bool(style & BoardFont::Underline));
    QCOMPARE(font.strikeOut(), bool(style & BoardFont::StrikeOut));
    QCOMPARE(font.fixedPitch(), pitch == BoardFont::FixedPitch);
    // The hint steers Qt to a typewriter-like font when the face is not installed, so it is
    // expected for fixed pitch only. Nothing is asserted about it for the other pitches.
    if (pitch == BoardFont::FixedPitch)
        QCOMPARE(font.styleHint(), QFont::TypeWriter);
    QCOMPARE(board.textColour(), QColor(255, 0, 0));
}

void TestFontText::withChosen() {
    const BoardFont board =
        fontOf(0xFF000008, 11, BoardFont::FixedPitch, 0x86, BoardFont::Underline, QStringLiteral("宋体"));
    // Differs from the board font in face, size and styles, and lacks its underline. The result
    // must take the chosen styles in place of the old ones, not add to them.
    QFont chosen(QStringLiteral("Arial"), 14);
    chosen.setBold(true);
    chosen.setItalic(true);
    const BoardFont font = board.withChosen(chosen, QColor(0x00, 0x80, 0xFF));
    QCOMPARE(font.face, QStringLiteral("Arial"));
    QCOMPARE(font.size, 14);
    // 14 * 96 / 72 = 18.67, rounded to 19 and negated.
    QCOMPARE(font.height, -19); // 14 pt at 96 pixels per inch
    QCOMPARE(font.style, BoardFont::Bold | BoardFont::Italic);
    // The chosen red 00, green 80 and blue FF are stored with blue highest, giving 00FF8000.
    QCOMPARE(font.colour, 0x00FF8000u);
    // A QFont carries no such charset number, so this and the pitch are kept from the board font.
    QCOMPARE(font.charset, 0x86);
    QCOMPARE(font.pitch, int(BoardFont::FixedPitch));

    QFont struck(QStringLiteral("黑体"));
    // A QFont sized in pixels reports -1 as its point size, so the size has to be worked out from
    // the pixels: 16 * 72 / 96 = 12.
    struck.setPixelSize(16);
    struck.setStrikeOut(true);
    struck.setUnderline(true);
    const BoardFont second = font.withChosen(struck, QColor(Qt::black));
    QCOMPARE(second.face, QStringLiteral("黑体"));
    QCOMPARE(second.size, 12); // 16 pixels at 96 pixels per inch
    // Bold and italic of the font before are gone, as the newly chosen one has neither.
    QCOMPARE(second.style, BoardFont::Underline | BoardFont::StrikeOut);
    QCOMPARE(second.colour, 0u);
}

void TestFontText::colourNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<quint32>("value");

    // Plain colours are written with blue in the highest of the three bytes and red in the lowest,
    // so clMaroon, a dark red, is 000080. System colours have FF on top and an index below. Index
    // 19 (hexadecimal) is absent on purpose here: it has no name and is tested as a hexadecimal
    // text instead.
    const std::pair<const char *, quint32> table[] = {
        {"clBlack", 0x000000},
        {"clMaroon", 0x000080},
        {"clGreen", 0x008000},
        {"clOlive", 0x008080},
        {"clNavy", 0x800000},
        {"clPurple", 0x800080},
        {"clTeal", 0x808000},
        {"clGray", 0x808080},
        {"clSilver", 0xC0C0C0},
        {"clRed", 0x0000FF},
        {"clLime", 0x00FF00},
        {"clYellow", 0x00FFFF},
        {"clBlue", 0xFF0000},
        {"clFuchsia", 0xFF00FF},
        {"clAqua", 0xFFFF00},
        {"clWhite", 0xFFFFFF},
        {"clMoneyGreen", 0xC0DCC0},
        {"clSkyBlue", 0xF0CAA6},
        {"clCream", 0xF0FBFF},
        {"clMedGray", 0xA4A0A0},
        {"clScrollBar", 0xFF000000},
        {"clBackground", 0xFF000001},
        {"clActiveCaption", 0xFF000002},
        {"clInactiveCaption", 0xFF000003},
        {"clMenu", 0xFF000004},
        {"clWindow", 0xFF000005},
        {"clWindowFrame", 0xFF000006},
        {"clMenuText", 0xFF000007},
        {"clWindowText", 0xFF000008},
        {"clCaptionText", 0xFF000009},
        {"clActiveBorder", 0xFF00000A},
        {"clInactiveBorder", 0xFF00000B},
        {"clAppWorkSpace", 0xFF00000C},
        {"clHighlight", 0xFF00000D},
        {"clHighlightText", 0xFF00000E},
        {"clBtnFace", 0xFF00000F},
        {"clBtnShadow", 0xFF000010},
        {"clGrayText", 0xFF000011},
        {"clBtnText", 0xFF000012},
        {"clInactiveCaptionText", 0xFF000013},
        {"clBtnHighlight", 0xFF000014},
        {"cl3DDkShadow", 0xFF000015},
        {"cl3DLight", 0xFF000016},
        {"clInfoText", 0xFF000017},
        {"clInfoBk", 0xFF000018},
        {"clHotLight", 0xFF00001A},
        {"clGradientActiveCaption", 0xFF00001B},
        {"clGradientInactiveCaption", 0xFF00001C},
        {"clMenuHighlight", 0xFF00001D},
        {"clMenuBar", 0xFF00001E},
        {"clNone", 0x1FFFFFFF},
        {"clDefault", 0x20000000},
    };
    // The name serves both as the row's label, for which Qt takes a plain C string, and as the
    // test value.
    for (const auto &[name, value] : table)
        QTest::newRow(name) << QString::fromLatin1(name) << value;
}

void TestFontText::colourNames() {
    QFETCH(QString, name);
    QFETCH(quint32, value);
    // Writing must give the exact capitals of the table, while reading below accepts the name in
    // any case.
    QCOMPARE(ColorToString(value), name);
    QCOMPARE(StringToColor(name), value);
    QCOMPARE(StringToColor(name.toUpper()), value);
    QCOMPARE(StringToColor(name.toLower()), value);
    // A colour that has a name is read from its digits too, though it is never written that way.
    // The number is padded to eight digits in lower case.
    QCOMPARE(StringToColor(QStringLiteral("$%1").arg(value, 8, 16, QLatin1Char('0'))), value);
}

void TestFontText::hexColourTexts_data() {
    QTest::addColumn<quint32>("value");
    QTest::addColumn<QString>("text");

    // Values without a name are written as "$" and eight upper-case digits, leading zeros
    // included.
    QTest::newRow("plain") << 0x00123456u << QStringLiteral("$00123456");
    QTest::newRow("upper-case digits") << 0x00ABCDEFu << QStringLiteral("$00ABCDEF");
    // One below clWhite, so only an exact match may become a name.
    QTest::newRow("near white") << 0x00FFFFFEu << QStringLiteral("$00FFFFFE");
    QTest::newRow("unnamed system colour 25") << 0xFF000019u << QStringLiteral("$FF000019");
    // The index directly after clMenuBar, the last one with a name.
    QTest::newRow("system colour 31") << 0xFF00001Fu << QStringLiteral("$FF00001F");
    QTest::newRow("sign bit") << 0x80000000u << QStringLiteral("$80000000");
    QTest::newRow("all bits") << 0xFFFFFFFFu << QStringLiteral("$FFFFFFFF");
}

void TestFontText::hexColourTexts() {
    QFETCH(quint32, value);
    QFETCH(QString, text);
    QCOMPARE(ColorToString(value), text);
    QCOMPARE(StringToColor(text), value);
    QCOMPARE(StringToColor(text.toLower()), value);
}

void TestFontText::readsNumbers_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint32>("value");

    QTest::newRow("decimal white") << QStringLiteral("16777215") << 0x00FFFFFFu;
    QTest::newRow("zero") << QStringLiteral("0") << 0u;
    QTest::newRow("plus sign") << QStringLiteral("+255") << 0x000000FFu;
    // A negative number stands for its 32-bit two's complement: 4294967296 - 16777211 =
    // 4278190085, which is FF000005, the value of clWindow.
    QTest::newRow("negative is 32-bit") << QStringLiteral("-16777211") << 0xFF000005u;
    QTest::newRow("minus one") << QStringLiteral("-1") << 0xFFFFFFFFu;
    QTest::newRow("lowest") << QStringLiteral("-2147483648") << 0x80000000u;
    // Decimal texts have the range of a signed 32-bit number, while hexadecimal ones reach
    // FFFFFFFF.
    QTest::newRow("highest decimal") << QStringLiteral("2147483647") << 0x7FFFFFFFu;
    QTest::newRow("short hex") << QStringLiteral("$FF") << 0x000000FFu;
    QTest::newRow("mixed-case hex") << QStringLiteral("$aBcDeF") << 0x00ABCDEFu;
    // Ten digits are accepted because the limit is on the value, not on the number of digits.
    QTest::newRow("leading zeros") << QStringLiteral("$0000000001") << 1u;
}

void TestFontText::readsNumbers() {
    QFETCH(QString, text);
    QFETCH(quint32, value);
    QCOMPARE(StringToColor(text), value);
}

void TestFontText::refusesJunk_data() {
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << QString();
    QTest::newRow("unknown name") << QStringLiteral("clPink");
    // The text is not trimmed, so the trailing space makes the name unknown.
    QTest::newRow("name with a space") << QStringLiteral("clWhite ");
    QTest::newRow("dollar alone") << QStringLiteral("$");
    QTest::newRow("sign alone") << QStringLiteral("-");
    QTest::newRow("not hexadecimal") << QStringLiteral("$00GG0000");
    QTest::newRow("space in hex") << QStringLiteral("$00 12345");
    // One more than FFFFFFFF, so it needs a 33rd bit.
    QTest::newRow("hex too large") << QStringLiteral("$100000000");
    // Would fit an unsigned 32-bit value, but decimal texts are held to the signed range, here
    // exceeded by one.
    QTest::newRow("decimal too large") << QStringLiteral("2147483648");
    QTest::newRow("decimal too small") << QStringLiteral("-2147483649");
    QTest::newRow("decimal with letters") << QStringLiteral("12a");
    // Unicode classes these as digits, so a check by QChar::isDigit() would let them through. Only
    // the ASCII digits count.
    QTest::newRow("full-width digits") << QStringLiteral("１２");
    QTest::newRow("Chinese") << QStringLiteral("白色");
}

void TestFontText::refusesJunk() {
    QFETCH(QString, text);
    // The message quotes the text as it was given, with no "$" added, unlike the errors for a
    // font's fields.
    QCOMPARE(errorOf([&] { StringToColor(text); }), QStringLiteral("“%1”不是有效的整数值").arg(text));
}

void TestFontText::plainColours_data() {
    QTest::addColumn<quint32>("value");
    QTest::addColumn<QColor>("colour");

    QTest::newRow("red is 0000FF") << 0x000000FFu << QColor(255, 0, 0);
    QTest::newRow("blue is FF0000") << 0x00FF0000u << QColor(0, 0, 255);
    // Each channel differs, so a swapped pair would show: the lowest byte 56 is red, 34 is green
    // and 12 is blue.
    QTest::newRow("mixed") << 0x00123456u << QColor(0x56, 0x34, 0x12);
    QTest::newRow("sky blue") << 0x00F0CAA6u << QColor(0xA6, 0xCA, 0xF0);
    QTest::newRow("white") << 0x00FFFFFFu << QColor(255, 255, 255);
}

void TestFontText::plainColours() {
    QFETCH(quint32, value);
    QFETCH(QColor, colour);
    QCOMPARE(colourOf(value), colour);
    // Plain colours convert back without loss. The system colours have no such check, as they
    // become whatever the palette holds.
    QCOMPARE(colourValue(colour), value);
}

void TestFontText::systemColours_data() {
    QTest::addColumn<quint32>("value");
    QTest::addColumn<int>("role");

    QTest::newRow("clWindow") << 0xFF000005u << int(QPalette::Base);
    QTest::newRow("clWindowText") << 0xFF000008u << int(QPalette::Text);
    QTest::newRow("clBtnFace") << 0xFF00000Fu << int(QPalette::Button);
    QTest::newRow("clBtnText") << 0xFF000012u << int(QPalette::ButtonText);
    QTest::newRow("clHighlight") << 0xFF00000Du << int(QPalette::Highlight);
    QTest::newRow("clHighlightText") << 0xFF00000Eu << int(QPalette::HighlightedText);
    QTest::newRow("clInfoBk") << 0xFF000018u << int(QPalette::ToolTipBase);
    QTest::newRow("clMenuText") << 0xFF000007u << int(QPalette::WindowText);
    // A system colour with no role of its own still gives a usable colour instead of an error.
    QTest::newRow("unknown number falls back to window text") << 0xFF0000FEu << int(QPalette::WindowText);
}

void TestFontText::systemColours() {
    QFETCH(quint32, value);
    QFETCH(int, role);
    // A palette whose roles all differ, so the test sees which role a system colour took.
    const QPalette original = QGuiApplication::palette();
    QPalette palette;
    // The channels step by 9, -7 and 3 per role, which keeps them within 0 to 255 and gives each
    // role its own colour.
    for (int r = 0; r < QPalette::NColorRoles; ++r)
        palette.setColor(QPalette::ColorRole(r), QColor(10 + r * 9, 200 - r * 7, 3 * r));
    QGuiApplication::setPalette(palette);
    const QColor colour = colourOf(value);
    // The palette belongs to the whole application, so it is put back before the comparison:
    // QCOMPARE returns from the function when it fails, and a later restore would be skipped.
    QGuiApplication::setPalette(original);
    QCOMPARE(colour, palette.color(QPalette::ColorRole(role)));
}

// The tests read the application's palette and the screen's resolution, so they need an
// application object with a GUI.
QTEST_MAIN(TestFontText)
#include "tst_font_text.moc"

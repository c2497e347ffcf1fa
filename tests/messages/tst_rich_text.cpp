// Tests of the stored messages' rich text: what the writer writes, round trips of text and format, and
// documents as other editors write them (WordPad, Word, LibreOffice, TextEdit), read for their plain text
// and the first character's format.
#include "messages/colour_text.h"
#include "messages/rich_text.h"
#include "support/board_fonts.h"

#include <QTest>

namespace {

// Default font for the rows. Its colour 0xFF000008 is the value that the writer expresses as \cf0
// with an empty colour table, and that the reader gives back for text without a colour. Character
// set 0 goes with a Chinese face on purpose: the face still has to be written as GBK escapes.
BoardFont songTi() {
    return fontOf(0xFF000008, 11, BoardFont::DefaultPitch, 0, 0, QStringLiteral("宋体"));
}

} // namespace

// Qt Test runs the private slots as tests and calls the slot with the suffix _data first to fill
// the table for its namesake. QFETCH finds a column by its name and type, so renaming a column or
// changing its type has to be done in both slots. The values of a row must follow the order of the
// addColumn calls.
class TestRichText : public QObject {
    Q_OBJECT

private slots:
    void writesDocument_data();
    void writesDocument();
    void roundTrip_data();
    void roundTrip();
    void systemColourIsWrittenAsItsColour();
    void readsEditorDocument_data();
    void readsEditorDocument();
    void readsOddInput_data();
    void readsOddInput();
};

// Expected documents are spelled out byte for byte, because a round trip alone would not notice a
// change that writer and reader share. Raw strings hold the RTF, and ordinary literals between
// them supply the exact \r\n.
void TestRichText::writesDocument_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<BoardFont>("font");
    QTest::addColumn<QByteArray>("rtf");

    // The automatic colour leaves the table with just its empty first entry. Size 11 becomes
    // \fs22, as RTF counts in half points, and the backslash and braces of the text each get a
    // backslash.
    QTest::newRow("default font, special characters")
        << QStringLiteral("A\\{}") << songTi()
        << QByteArray(R"({\rtf1\ansi\ansicpg936\deff0{\fonttbl{\f0\fnil\fprq0\fcharset0 \'cb\'ce\'cc\'e5;}})"
                      "\r\n"
                      R"({\colortbl ;})"
                      "\r\n"
                      R"(\viewkind4\uc1\pard\cf0\f0\fs22 A\\\{\}\par)"
                      "\r\n}");
    QTest::newRow("colour, styles, GBK and beyond")
        << QStringLiteral("床\t𠀀\r\n2")
        << fontOf(0x000000FF, 14, BoardFont::FixedPitch, 134, BoardFont::Bold | BoardFont::Underline,
                  QStringLiteral("Courier New"))
        << QByteArray(R"({\rtf1\ansi\ansicpg936\deff0{\fonttbl{\f0\fnil\fprq1\fcharset134 Courier New;}})"
                      "\r\n"
                      R"({\colortbl ;\red255\green0\blue0;})"
                      "\r\n"
                      R"(\viewkind4\uc1\pard\cf1\f0\fs28\b\ul \'b4\'b2\tab \u-10176?\u-9216?\par)"
                      "\r\n"
                      R"(2\par)"
                      "\r\n}");
    // A bare semicolon would end the font's entry, hence \'3b. The colour 0x00123456 splits into
    // red 0x56 = 86, green 0x34 = 52 and blue 0x12 = 18. Two spaces follow \strike: the first one
    // ends the control word and the second is the text's own.
    QTest::newRow("italic, strike-out, variable pitch, a semicolon in the face")
        << QStringLiteral(" x")
        << fontOf(0x00123456, 9, BoardFont::VariablePitch, 0, 10, QStringLiteral("A;B"))
        << QByteArray(R"({\rtf1\ansi\ansicpg936\deff0{\fonttbl{\f0\fnil\fprq2\fcharset0 A\'3bB;}})"
                      "\r\n"
                      R"({\colortbl ;\red86\green52\blue18;})"
                      "\r\n"
                      R"(\viewkind4\uc1\pard\cf1\f0\fs18\i\strike  x\par)"
                      "\r\n}");
}

void TestRichText::writesDocument() {
    QFETCH(QString, text);
    QFETCH(BoardFont, font);
    QFETCH(QByteArray, rtf);
    QCOMPARE(writeRichText(text, font), rtf);
}

// These rows must come back unchanged in text and in the whole format, so they use just values
// that RTF can carry. System colours other than the automatic one are tested separately, since
// they come back as plain colours.
void TestRichText::roundTrip_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<BoardFont>("font");

    const QString message = QStringLiteral("护士长李明：3床明早出院");
    const QString song = QStringLiteral("宋体");
    QTest::newRow("default font") << message << songTi();
    QTest::newRow("bold") << message << fontOf(0xFF000008, 11, 0, 0, BoardFont::Bold, song);
    QTest::newRow("italic") << message << fontOf(0xFF000008, 11, 0, 0, BoardFont::Italic, song);
    QTest::newRow("underline") << message << fontOf(0xFF000008, 11, 0, 0, BoardFont::Underline, song);
    QTest::newRow("strike-out") << message << fontOf(0xFF000008, 11, 0, 0, BoardFont::StrikeOut, song);
    // Style 15 sets all four style bits at once.
    QTest::newRow("all styles, red") << message << fontOf(0x000000FF, 11, 0, 134, 15, song);
    QTest::newRow("plain colour, GB2312, fixed pitch")
        << message << fontOf(0x00123456, 16, BoardFont::FixedPitch, 134, 0, QStringLiteral("仿宋_GB2312"));
    // Black must get its own colour table entry. Written as \cf0 it would be read back as
    // 0xFF000008, the automatic colour.
    QTest::newRow("black is no automatic colour")
        << message << fontOf(0x00000000, 12, BoardFont::VariablePitch, 0, 0, QStringLiteral("Arial"));
    QTest::newRow("white") << message << fontOf(0x00FFFFFF, 11, 0, 0, 0, song);
    QTest::newRow("characters GBK lacks")
        << QStringLiteral("请看😀与𠀀、\uE000和ﬁ") << fontOf(0xFF000008, 11, 0, 134, BoardFont::Bold, song);
    // The text itself looks like RTF. Left unescaped, its \par would turn into a line break, \'c9
    // into a byte and the braces into a group.
    QTest::newRow("special characters") << QStringLiteral("{a}\\b\\'c9 \\par ;%$€") << songTi();
    // The empty line in the middle must survive as two breaks in a row, and the tab that starts a
    // line must not be lost.
    QTest::newRow("lines and tabs") << QStringLiteral("第一行\r\n\t第二行\r\n\r\n第四行") << songTi();
    // A reader swallows one space after a control word, so the first of these five spaces survives
    // only if the writer adds a delimiter of its own.
    QTest::newRow("leading and trailing spaces") << QStringLiteral("     3床 ") << songTi();
    // The writer ends the last line with \par as well, and the reader drops that final one. This
    // text therefore needs two \par to get back its single break.
    QTest::newRow("trailing line break") << QStringLiteral("完\r\n") << songTi();
    // The character is appended separately because in a single literal \x07b would take the b as a
    // further hex digit.
    QTest::newRow("control character") << QStringLiteral("a") + QChar(0x07) + QStringLiteral("b") << songTi();
    QTest::newRow("digits after escapes") << QStringLiteral("床12😀34") << songTi();
    QTest::newRow("Chinese face with a character GBK lacks")
        << message << fontOf(0xFF000008, 11, 0, 134, 0, QStringLiteral("方正😀体"));
    // Half points make this \fs144.
    QTest::newRow("big") << message << fontOf(0xFF000008, 72, 0, 0, 0, song);
    // Readers take a font's escaped bytes in its character set's code page (Cyrillic 1251, Japanese 932).
    QTest::newRow("Cyrillic font") << message << fontOf(0xFF000008, 11, 0, 204, 0, song);
    QTest::newRow("Japanese font, euro sign")
        << message + QStringLiteral("€") << fontOf(0xFF000008, 11, 0, 128, 0, QStringLiteral("ＭＳ 明朝"));
    // Unescaped, these characters would end the font's entry early or open and close groups inside
    // the font table.
    QTest::newRow("face with a semicolon and braces")
        << message << fontOf(0xFF000008, 11, 0, 0, 0, QStringLiteral("A;B{1}\\"));
}

void TestRichText::roundTrip() {
    QFETCH(QString, text);
    QFETCH(BoardFont, font);
    const QByteArray rtf = writeRichText(text, font);
    // The document must be pure ASCII, so that no reader's code page can change it. The cast
    // matters where char is signed: a byte such as 0xB4 would be negative there and pass the
    // comparison.
    for (const char byte : rtf)
        QVERIFY2(static_cast<unsigned char>(byte) < 0x80, rtf.constData());
    const RichTextContent read = readRichText(rtf);
    QCOMPARE(read.plainText, text);
    QCOMPARE(read.firstFormat, font);
}

// A system colour is stored as the colour it resolves to, so it does not round-trip. The expected
// value is resolved through colourOf as well, which keeps the test independent of the colours set
// on the machine.
void TestRichText::systemColourIsWrittenAsItsColour() {
    const BoardFont highlighted = fontOf(0xFF00000D, 11, 0, 0, 0, QStringLiteral("宋体"));
    const RichTextContent read = readRichText(writeRichText(QStringLiteral("床"), highlighted));
    QCOMPARE(read.firstFormat.colour, colourValue(colourOf(0xFF00000D)));
    // A zero top byte shows that a plain colour came back and not a system colour number.
    QVERIFY(read.firstFormat.colour < 0x01000000u);
}

void TestRichText::readsEditorDocument_data() {
    // Line ends inside these documents are no text; breaks come from \par or, in the TextEdit row,
    // from a backslash before the line end.
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    // This is the format at the first character of text, not that of the document's defaults. In
    // the Word row \cf2 picks \blue255, the second entry after the empty one, which gives
    // 0x00FF0000, and \fs24 gives size 12.
    QTest::addColumn<BoardFont>("format");

    // WordPad on a Chinese Windows: two fonts, GBK escapes, the format changing in the middle.
    QTest::newRow("WordPad")
        << QByteArray(
               R"({\rtf1\ansi\ansicpg936\deff0\nouicompat\deflang1033\deflangfe2052{\fonttbl{\f0\fnil\fcharset134 \'cb\'ce\'cc\'e5;}{\f1\fswiss\fcharset0 Arial;}}
{\colortbl ;\red255\green0\blue0;\red0\green0\blue255;}
{\*\generator Riched20 10.0.19041}\viewkind4\uc1 
\pard\sa200\sl276\slmult1\cf1\b\f0\fs28\lang2052 \'bb\'a4\'ca\'bf\'b3\'a4\b0 : 3\'b4\'b2\cf2\f1\lang1033 ward\par
\cf0\i\f0\lang2052\'c3\'f7\'d4\'e7\'b3\'f6\'d4\'ba\par
}
)") << QStringLiteral("护士长: 3床ward\r\n明早出院")
        << fontOf(0x000000FF, 14, BoardFont::DefaultPitch, 134, BoardFont::Bold, QStringLiteral("宋体"));

    // Word: generator, style sheet, document information, theme data and other destinations that hold no
    // text; \u escapes with their replacement bytes, \loch\hich\dbch font switches.
    QTest::newRow("Word")
        << QByteArray(
               R"({\rtf1\adeflang1025\ansi\ansicpg936\uc1\adeff31507\deff0\stshfdbch31505\stshfloch31506\stshfhich31506\stshfbi31507\deflang1033\deflangfe2052\themelang1033\themelangfe2052\themelangcs0{\fonttbl{\f0\fbidi \froman\fcharset0\fprq2{\*\panose 02020603050405020304}Times New Roman;}{\f13\fbidi \fnil\fcharset134\fprq2{\*\panose 02010600030101010101}\'cb\'ce\'cc\'e5{\*\falt SimSun};}
{\f31505\fbidi \fnil\fcharset134\fprq2{\*\panose 02010600030101010101}\'ce\'a2\'c8\'ed\'d1\'c5\'ba\'da;}{\f31506\fbidi \froman\fcharset0\fprq2{\*\panose 02020603050405020304}Times New Roman;}}
{\colortbl;\red0\green0\blue0;\red0\green0\blue255;\red0\green128\blue0;}
{\*\defchp \fs21\kerning2\loch\af31506\hich\af31506\dbch\af31505 }{\*\defpap \ql \li0\ri0\widctlpar\wrapdefault\aspalpha\aspnum\faauto\adjustright\rin0\lin0\itap0 }
{\stylesheet{\qj \li0\ri0\nowidctlpar\wrapdefault\aspalpha\aspnum\faauto\adjustright\rin0\lin0\itap0 \rtlch\fcs1 \af31507\afs22\alang1025 \ltrch\fcs0 \kerning2\loch\f31506\hich\af31506\dbch\af31505\cgrid\langnp1033\langfenp2052 \snext0 \sqformat \spriority0 Normal;}{\*\cs10 \additive \ssemihidden \sunhideused \spriority1 Default Paragraph Font;}}
{\*\rsidtbl \rsid1manual\rsid9000731}{\mmathPr\mmathFont34\mbrkBin0}
{\info{\title \'bd\'bb\'b0\'e0\'bc\'c7\'c2\'bc}{\author Li Ming}{\operator Li Ming}{\creatim\yr2026\mo12\dy30\hr8\min30}{\version1}{\edmins1}{\nofpages1}{\nofwords5}{\nofchars30}}{\*\xmlnstbl {\xmlns1 http://schemas.microsoft.com/office/word/2003/wordml}}
{\*\generator Microsoft Word 16.0;}\paperw11906\paperh16838\margl1800\margr1800\margt1440\margb1440\gutter0\ltrsect 
\deftab420\ftnbj\aenddoc\formshade\horzdoc\dgmargin\dghspace180\dgvspace156\dghorigin1800\dgvorigin1440\dghshow0\dgvshow2\jcompress\lnongrid
{\*\wgrsid9000731}\sectd \ltrsect\linex0\headery851\footery992\colsx425\endnhere\sectlinegrid312\sectspecifyl\sectrsid9000731\sftnbj {\*\pnseclvl1\pnucrm\pnstart1\pnindent720\pnhang {\pntxta .}}
\pard\plain \ltrpar\qj \li0\ri0\nowidctlpar\wrapdefault\aspalpha\aspnum\faauto\adjustright\rin0\lin0\itap0 \rtlch\fcs1 \af31507\afs22\alang1025 \ltrch\fcs0 \kerning2\loch\af31506\hich\af31506\dbch\af31505\cgrid\langnp1033\langfenp2052 {\rtlch\fcs1 \af31507 \ltrch\fcs0 \i\f13\fs24\cf2\ul\insrsid9000731 \hich\af13\dbch\af13\loch\f13 \u20132?\u29677?}{\rtlch\fcs1 \af31507 \ltrch\fcs0 \f31506\fs24\insrsid9000731 \hich\af31506\dbch\af31505\loch\f31506 : Bed 12 {\uc2\u8212\'a1\'aa} ok}{\rtlch\fcs1 \af31507 \ltrch\fcs0 \f31506\fs24\insrsid9000731 \par }{\*\themedata 504b030414000600080000002100e9de0fbfff0000001c020000130000005b436f6e74656e745f54797065735d2e786d6cac91cb4ec3301045f748fc83e52d4a}
{\*\colorschememapping 3c3f786d6c2076657273696f6e3d22312e302220656e636f64696e673d225554462d3822207374616e64616c6f6e653d22796573223f3e}
{\*\latentstyles\lsdstimax375\lsdlockeddef0\lsdsemihiddendef0{\lsdlockedexcept \lsdqformat1 \lsdpriority0 \lsdlocked0 Normal;}}}
)") << QStringLiteral("交班: Bed 12 — ok")
        << fontOf(0x00FF0000, 12, BoardFont::VariablePitch, 134, BoardFont::Italic | BoardFont::Underline,
                  QStringLiteral("宋体"));

    // LibreOffice in the Western code page: Chinese only as \u escapes, Windows-1252 bytes, a field whose
    // instruction is no text but whose result is.
    QTest::newRow("LibreOffice") << QByteArray(
                                        R"({\rtf1\ansi\deff3\adeflang1025\ansicpg1252
{\fonttbl{\f0\froman\fprq2\fcharset0 Times New Roman;}{\f1\froman\fprq2\fcharset2 Symbol;}{\f2\fswiss\fprq2\fcharset0 Arial;}{\f3\froman\fprq2\fcharset0 Liberation Serif{\*\falt Times New Roman};}{\f4\fnil\fprq2\fcharset0 Noto Sans CJK SC;}}
{\colortbl;\red0\green0\blue0;\red0\green128\blue0;\red128\green128\blue128;}
{\stylesheet{\s0\snext0\dbch\af5\langfe2052\dbch\af6\afs24\alang1081\loch\f3\fs24\lang2057 Normal;}}
{\*\generator LibreOffice/7.4.7.2$Linux_X86_64 LibreOffice_project/40$Build-2}{\info{\creatim\yr2026\mo12\dy30\hr9\min5}{\revtim\yr2026\mo12\dy30\hr9\min6}{\printim\yr0\mo0\dy0\hr0\min0}}{\*\userprops}\deftab709
\hyphauto1\viewscale100
{\*\pgdsctbl
{\pgdsc0\pgdscuse451\pgwsxn11906\pghsxn16838\marglsxn1134\margrsxn1134\margtsxn1134\margbsxn1134\pgdscnxt0 Default Page Style;}}
\formshade\paperh16838\paperw11906\margl1134\margr1134\margt1134\margb1134\sectd\sbknone\pgndec\sftnnar\saftnnrlc\sectunlocked1\pgwsxn11906\pghsxn16838\marglsxn1134\margrsxn1134\margtsxn1134\margbsxn1134\ftnbj\ftnstart1\ftnrstcont\ftnnar\aenddoc\aftnrstcont\aftnstart1\aftnnrlc
{\*\ftnsep\chftnsep}\pgndec\pard\plain \s0\loch\f3\fs24\lang2057{\cf2\b\loch\f4\fs32\lang2052\loch\u25252\'3f\u22763\'3f 12\u24202\'3f}{\loch\f4\fs32\lang2052\loch\tab caf\'e9 \'93ok\'94}
\par \pard\plain \s0\loch\f3\fs24\lang2057{\loch
{\field{\*\fldinst HYPERLINK "http://x/" }{\fldrslt link}}}
\par }
)") << QStringLiteral("护士 12床\tcafé “ok”\r\nlink")
                                 << fontOf(0x00008000, 16, BoardFont::VariablePitch, 0, BoardFont::Bold,
                                           QStringLiteral("Noto Sans CJK SC"));

    // TextEdit: a font table without groups, a white first colour, GBK bytes of a GB2312 font in a
    // Western document, a backslash before the line end as a line break.
    QTest::newRow("TextEdit")
        << QByteArray(
               "{\\rtf1\\ansi\\ansicpg1252\\cocoartf2761\n"
               "\\cocoatextscaling0\\cocoaplatform0{\\fonttbl\\f0\\fnil\\fcharset134 PingFangSC-Regular;"
               "\\f1\\fswiss\\fcharset0 Helvetica;}\n"
               "{\\colortbl;\\red255\\green255\\blue255;\\red251\\green2\\blue7;}\n"
               "{\\*\\expandedcolortbl;;\\cssrgb\\c100000\\c14913\\c0;}\n"
               "\\paperw11900\\paperh16840\\margl1440\\margr1440\\vieww11520\\viewh8400\\viewkind0\n"
               "\\pard\\tx566\\tx1133\\tx1700\\pardirnatural\\partightenfactor0\n"
               "\n"
               "\\f0\\fs26 \\cf2 \\'c3\\'f7\\'d4\\'e7\n"
               "\\f1 8:00\\\n"
               "\\strike \\'e9\\strike0 }")
        << QStringLiteral("明早8:00\r\né")
        << fontOf(0x000702FB, 13, BoardFont::DefaultPitch, 134, 0, QStringLiteral("PingFangSC-Regular"));
}

void TestRichText::readsEditorDocument() {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QFETCH(BoardFont, format);
    const RichTextContent read = readRichText(rtf);
    QCOMPARE(read.plainText, text);
    // Members are compared one by one because QCOMPARE leaves the test at the first mismatch, so a
    // failure names the member that differs.
    QCOMPARE(read.firstFormat.face, format.face);
    QCOMPARE(read.firstFormat.size, format.size);
    QCOMPARE(read.firstFormat.colour, format.colour);
    QCOMPARE(read.firstFormat.style, format.style);
    QCOMPARE(read.firstFormat.charset, format.charset);
    QCOMPARE(read.firstFormat.pitch, format.pitch);
    // The comparison of the whole value also covers whatever else BoardFont's equality takes into
    // account.
    QCOMPARE(read.firstFormat, format);
}

void TestRichText::readsOddInput_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    QTest::addColumn<BoardFont>("format");

    // Input without an RTF header gets a default-constructed font.
    const BoardFont plain = BoardFont();
    // RTF that sets no format gets this one instead: size 12, which is RTF's own default of \fs24,
    // the automatic colour and a face that the reader supplies.
    const BoardFont rtfDefault = fontOf(0xFF000008, 12, 0, 0, 0, QStringLiteral("宋体"));
    QTest::newRow("not RTF: GBK text")
        << QByteArray("\xbb\xa4\xca\xbf\r\n3\xb4\xb2") << QStringLiteral("护士\r\n3床") << plain;
    QTest::newRow("not RTF: empty") << QByteArray() << QString() << plain;
    QTest::newRow("not RTF: cut-off header") << QByteArray("{\\rt") << QStringLiteral("{\\rt") << plain;
    QTest::newRow("no tables") << QByteArray("{\\rtf1 3\\'b4\\'b2}") << QStringLiteral("3床") << rtfDefault;
    QTest::newRow("raw GBK bytes") << QByteArray("{\\rtf1\\ansi\\ansicpg936 \xb4\xb2}")
                                   << QStringLiteral("床") << rtfDefault;
    // The second byte of a GBK character can be ASCII. 0x81 pairs with "@" (0x40), and 0xD5 with
    // 0x5C, the backslash, which arrives as the escape \\. The reader has to keep a lead byte
    // pending whichever way the next byte is written.
    QTest::newRow("ASCII trail byte")
        << QByteArray("{\\rtf1\\ansi\\ansicpg936 \\'81@\\'d5\\\\}") << QStringLiteral("丂誠") << rtfDefault;
    // A lead byte with nothing after it becomes "?", and the text read so far is kept although the
    // group never closes.
    QTest::newRow("cut off without the closing brace")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset134 Arial;}}\\f0\\fs20 abc\\'b4")
        << QStringLiteral("abc?") << fontOf(0xFF000008, 10, 0, 134, 0, QStringLiteral("Arial"));
    // The second closing brace ends the document, so the third one and " y" are ignored.
    QTest::newRow("text after the document")
        << QByteArray("{\\rtf1 {\\b x}}} y") << QStringLiteral("x")
        << fontOf(0xFF000008, 12, 0, 0, BoardFont::Bold, QStringLiteral("宋体"));
    // The three bytes after "\bin3 " are the data "{}}". They are skipped by count; taken as
    // braces, they would close the document before the b.
    QTest::newRow("binary data") << QByteArray("{\\rtf1 a{\\pict\\bin3 {}}}b}") << QStringLiteral("ab")
                                 << rtfDefault;
    QTest::newRow("uc0 and negative \\u")
        << QByteArray("{\\rtf1\\uc0\\u-10179\\u-8704 ok}") << QStringLiteral("😀ok") << rtfDefault;
    QTest::newRow("replacement ends with its group")
        << QByteArray("{\\rtf1\\uc3{\\u24202}ab}") << QStringLiteral("床ab") << rtfDefault;
    QTest::newRow("style switched off before the text")
        << QByteArray("{\\rtf1\\b\\i\\ul\\strike\\b0\\ulnone\\strike0 x}") << QStringLiteral("x")
        << fontOf(0xFF000008, 12, 0, 0, BoardFont::Italic, QStringLiteral("宋体"));
    // The first character is the line break itself, so its blue and size 20 count, not the format
    // of the x. The closing \par adds no break.
    QTest::newRow("format of a first empty line")
        << QByteArray("{\\rtf1{\\colortbl;\\red0\\green0\\blue255;}\\cf1\\fs40\\par\\cf0\\fs20 x\\par}")
        << QStringLiteral("\r\nx") << fontOf(0x00FF0000, 20, 0, 0, 0, QStringLiteral("宋体"));
    // An index without an entry falls back to the automatic colour. \fs21 is 10.5 points and is
    // rounded up to 11.
    QTest::newRow("colour index beyond the table and odd sizes")
        << QByteArray("{\\rtf1{\\colortbl;}\\cf7\\fs21 x}") << QStringLiteral("x")
        << fontOf(0xFF000008, 11, 0, 0, 0, QStringLiteral("宋体"));
    // \- is an optional hyphen and leaves nothing in the text, whereas \_ and \~ become the
    // non-breaking hyphen and space. \line gives the same \r\n as \par.
    QTest::newRow("symbols") << QByteArray(
                                    "{\\rtf1 a\\~b\\emdash\\line c\\-d\\_e\\bullet\\ldblquote\\rdblquote}")
                             << QStringLiteral("a\u00A0b—\r\ncd\u2011e•“”") << rtfDefault;
    QTest::newRow("unknown destination skipped by its star")
        << QByteArray("{\\rtf1{\\*\\unknownthing secret {nested} text}shown}") << QStringLiteral("shown")
        << rtfDefault;
    // \deff1 comes before the font table, so its number can be matched to a font only once the
    // table has been read.
    QTest::newRow("default font of \\deff")
        << QByteArray("{\\rtf1\\deff1{\\fonttbl{\\f0 A;}{\\f1\\fprq1 B;}}x}") << QStringLiteral("x")
        << fontOf(0xFF000008, 12, BoardFont::FixedPitch, 0, 0, QStringLiteral("B"));
    // A backslash before a space yields nothing and takes the space with it. \- is a symbol
    // without a parameter, so the 5 is text.
    QTest::newRow("a lone backslash and digits")
        << QByteArray("{\\rtf1 a\\ b\\-5}") << QStringLiteral("ab5") << rtfDefault;
}

void TestRichText::readsOddInput() {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QFETCH(BoardFont, format);
    const RichTextContent read = readRichText(rtf);
    QCOMPARE(read.plainText, text);
    QCOMPARE(read.firstFormat, format);
}

// The class is declared in a .cpp file, so the moc code has to be included here, after the
// declaration, for Q_OBJECT to link.
QTEST_MAIN(TestRichText)
#include "tst_rich_text.moc"

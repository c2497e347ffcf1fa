// Tests of IniFile: encodings kept on rewrite, Windows-like lookups, edits that leave every other line
// alone, missing and broken files, and a failed save.
#include "common/errors.h"
#include "common/gbk.h"
#include "common/ini_file.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "support/test_files.h"

namespace {

// In C++20 a u8 literal consists of char8_t, which QByteArray does not take as char, hence the
// cast. The length is found by the terminating NUL, so text with a NUL inside would be cut off
// there.
QByteArray utf8(const char8_t *text) {
    return QByteArray(reinterpret_cast<const char *>(text));
}

} // namespace

// Qt Test runs the private slots as tests in the order they are declared. A slot whose name ends
// in _data fills the table for the slot of the same name without that ending, and init() runs
// before each test and before each row of a table.
class TestIniFile : public QObject {
    Q_OBJECT

private slots:
    void init();

    void gbkFileKeepsItsBytes();
    void bytesThatAreNoCharacterAreKept_data();
    void bytesThatAreNoCharacterAreKept();
    void utf8WithBomKeepsBom();
    void gbkAfterBomKeepsItsBytes();
    void missingFileReadsEmptyAndIsCreated();
    void lookups_data();
    void lookups();
    void edits_data();
    void edits();
    void saveFailureThrows();

private:
    // Needs the folder made by init(). It only builds the name; no file exists there until a test
    // or save() writes one.
    QString path() const { return dir_->filePath(QStringLiteral("yh.ini")); }
    // Owns the folder of the current test. Destroying or replacing the object deletes the folder
    // with everything in it.
    std::unique_ptr<QTemporaryDir> dir_;
};

// A new folder for each test and each table row, so that no row reads the file of the row before.
// missingFileReadsEmptyAndIsCreated() depends on this: path() must not exist when it starts.
void TestIniFile::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

// A file that an older workstation wrote in GBK: read correctly, and rewritten as GBK with only the
// changed line different.
void TestIniFile::gbkFileKeepsItsBytes() {
    // The blank line before the second section matters: the key added below has to land above it,
    // not at the end of the file.
    const QString before = QStringLiteral("; 工作站设置\r\n"
                                          "[当前用户]\r\n"
                                          "djyhm=kq\r\n"
                                          "font=宋体,12\r\n"
                                          "\r\n"
                                          "[其他]\r\n"
                                          "x=1\r\n");
    writeFile(path(), gbk::encode(before));

    IniFile ini(path());
    QCOMPARE(ini.encoding(), IniFile::Encoding::Gbk);
    QCOMPARE(ini.value(QStringLiteral("当前用户"), QStringLiteral("djyhm")), QStringLiteral("kq"));
    QCOMPARE(ini.value(QStringLiteral("当前用户"), QStringLiteral("font")), QStringLiteral("宋体,12"));

    // One edit replaces a value and the next adds a key that the section does not have. Both
    // values hold Chinese text, so the new text must be encoded in GBK like the rest of the file.
    ini.setValue(QStringLiteral("当前用户"), QStringLiteral("djyhm"), QStringLiteral("张三"));
    ini.setValue(QStringLiteral("当前用户"), QStringLiteral("color"), QStringLiteral("红"));
    ini.save();

    const QString after = QStringLiteral("; 工作站设置\r\n"
                                         "[当前用户]\r\n"
                                         "djyhm=张三\r\n"
                                         "font=宋体,12\r\n"
                                         "color=红\r\n"
                                         "\r\n"
                                         "[其他]\r\n"
                                         "x=1\r\n");
    // Compares the raw bytes, so a changed encoding or line end fails even where the text would
    // read the same. The comparison after it opens the file anew and thus reads what was saved,
    // not what ini still holds in memory.
    QCOMPARE(readFile(path()), gbk::encode(after));
    QCOMPARE(IniFile(path()).value(QStringLiteral("当前用户"), QStringLiteral("djyhm")),
             QStringLiteral("张三"));
}

// Lines the program does not change keep their bytes, also bytes that are no GBK character, and a
// self-made character of GBK's user-defined areas (AAA1) reads as its own character.
void TestIniFile::bytesThatAreNoCharacterAreKept_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");

    // [当前用户] in GBK.
    const QByteArray section("[\xB5\xB1\xC7\xB0\xD3\xC3\xBB\xA7]\r\n");
    // D5 C5 is a whole character, but FF starts none. In the odd line, BF stands before an
    // apostrophe and D5 before the CR; neither can be the second byte of a GBK pair, which starts
    // at 40 hex. A reader that took the CR as a second byte would lose the line end. The last line
    // stops after the first half of a pair and has no line end.
    const QByteArray others("; \xD5\xC5 \xFF\r\n"
                            "[other]\r\n"
                            "name=\xD5\xC5\xAA\xA1\r\n"
                            "odd=\xA2\xAB\xBF'\xD5\r\n"
                            "tail\xD5");
    // Before and after share the same section and others bytes, so the djyhm line is the only
    // permitted difference.
    QTest::newRow("GBK") << section + "djyhm=kq\r\n" + others
                         << section + "djyhm=\xD5\xC5\xAA\xA1\r\n" + others;
    // Lines in UTF-8 beside the GBK ones (an em dash ends in a byte that GBK cannot read).
    const QByteArray utf8Others("[other]\n"
                                "name=\xD5\xC5\xAA\xA1\n"
                                "utf8=\xE5\xBC\xA0\xE2\x80\x94\n");
    // The GBK bytes in the header and in name= are not valid UTF-8, so the file as a whole counts
    // as GBK. The UTF-8 line must then survive as bytes, since reading it as GBK and encoding it
    // again could not restore it.
    QTest::newRow("UTF-8 lines beside GBK")
        << section + "djyhm=kq\n" + utf8Others << section + "djyhm=\xD5\xC5\xAA\xA1\n" + utf8Others;
}

void TestIniFile::bytesThatAreNoCharacterAreKept() {
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    writeFile(path(), before);

    IniFile ini(path());
    QCOMPARE(ini.encoding(), IniFile::Encoding::Gbk);
    QCOMPARE(ini.value(QStringLiteral("当前用户"), QStringLiteral("djyhm")), QStringLiteral("kq"));
    // The bytes D5 C5 AA A1 give two characters: 张 and U+E000, the first code point of Unicode's
    // private use area.
    QCOMPARE(ini.value(QStringLiteral("other"), QStringLiteral("name")),
             QStringLiteral("张") + QChar(0xE000));
    // Writes the same two characters that name= holds, so the encoder has to turn U+E000 back into
    // AA A1, the reverse of the lookup above.
    ini.setValue(QStringLiteral("当前用户"), QStringLiteral("djyhm"), QStringLiteral("张") + QChar(0xE000));
    ini.save();
    QCOMPARE(readFile(path()), after);
}

void TestIniFile::utf8WithBomKeepsBom() {
    // The mark is put in front as bytes, because utf8() adds none by itself.
    writeFile(path(), "\xEF\xBB\xBF" + utf8(u8"[当前用户]\r\ndjyhm=kq\r\n"));

    IniFile ini(path());
    QCOMPARE(ini.encoding(), IniFile::Encoding::Utf8WithBom);
    // The mark is not part of the first section's name.
    QCOMPARE(ini.value(QStringLiteral("当前用户"), QStringLiteral("djyhm")), QStringLiteral("kq"));

    ini.setValue(QStringLiteral("当前用户"), QStringLiteral("djyhm"), QStringLiteral("李四"));
    ini.save();
    QCOMPARE(readFile(path()), "\xEF\xBB\xBF" + utf8(u8"[当前用户]\r\ndjyhm=李四\r\n"));

    // A second mark after the first is text of the file: saved unchanged, every byte stays.
    const QByteArray twoMarks = "\xEF\xBB\xBF\xEF\xBB\xBF" + utf8(u8"[当") + "\xEF\xBB\xBF" + "8\n; o";
    writeFile(path(), twoMarks);
    IniFile twice(path());
    QCOMPARE(twice.encoding(), IniFile::Encoding::Utf8WithBom);
    // Saved without any setValue(), so the result must equal the input. Here one mark follows the
    // first directly and another stands in the middle of a broken header.
    twice.save();
    QCOMPARE(readFile(path()), twoMarks);
}

// A byte-order mark before GBK text (an editor in GBK kept it): the text is GBK, the first section is
// found, and the file keeps every byte, the mark included.
void TestIniFile::gbkAfterBomKeepsItsBytes() {
    // The mark alone does not decide the encoding: the bytes after it are not valid UTF-8, so Gbk
    // is expected and not Utf8WithBom.
    const QByteArray before = "\xEF\xBB\xBF" + gbk::encode(QStringLiteral("[当前用户]\r\ndjyhm=张\r\n"));
    writeFile(path(), before);

    IniFile ini(path());
    QCOMPARE(ini.encoding(), IniFile::Encoding::Gbk);
    // Finding the section shows that the mark is kept apart from the text; left in front of the
    // bracket, it would keep the first line from being a header.
    QCOMPARE(ini.value(QStringLiteral("当前用户"), QStringLiteral("djyhm")), QStringLiteral("张"));
    // Saves twice from the same object, first unchanged and then with an edit, since the mark has
    // to be written in both cases.
    ini.save();
    QCOMPARE(readFile(path()), before);

    ini.setValue(QStringLiteral("当前用户"), QStringLiteral("djyhm"), QStringLiteral("李四"));
    ini.save();
    QCOMPARE(readFile(path()), "\xEF\xBB\xBF" + gbk::encode(QStringLiteral("[当前用户]\r\ndjyhm=李四\r\n")));
}

void TestIniFile::missingFileReadsEmptyAndIsCreated() {
    // Opening a file that does not exist must not throw: the object acts as an empty file, value()
    // gives the caller's default and contains() is false.
    IniFile ini(path());
    QCOMPARE(ini.value(QStringLiteral("servers"), QStringLiteral("port"), QStringLiteral("3306")),
             QStringLiteral("3306"));
    QVERIFY(!ini.contains(QStringLiteral("servers"), QStringLiteral("port")));
    QCOMPARE(readFile(path()), QByteArray("<missing>")); // reading creates nothing

    ini.setValue(QStringLiteral("当前用户"), QStringLiteral("djyhm"), QStringLiteral("王五"));
    ini.save();
    // A file made from nothing is UTF-8 without a mark and has CR LF line ends. No blank line
    // stands before its first section, unlike a section added to a file that already has text.
    QCOMPARE(readFile(path()), utf8(u8"[当前用户]\r\ndjyhm=王五\r\n"));
}

void TestIniFile::lookups_data() {
    // The file content is a QByteArray column and needs its type spelled out in each row. A bare
    // string literal streamed into a row becomes a QString, which fits the three columns after it.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected"); // "DEF" is the default, given for a missing key

    const QByteArray servers = "[servers]\r\nip=10.0.0.5\r\nport=3307\r\n";
    QTest::newRow("plain") << servers << "servers"
                           << "ip"
                           << "10.0.0.5";
    QTest::newRow("section name in other case") << servers << "SERVERS"
                                                << "ip"
                                                << "10.0.0.5";
    QTest::newRow("key name in other case") << servers << "servers"
                                            << "PORT"
                                            << "3307";
    QTest::newRow("missing key") << servers << "servers"
                                 << "user"
                                 << "DEF";
    QTest::newRow("missing section") << servers << "other"
                                     << "ip"
                                     << "DEF";
    // The search ends at the next header: m exists, but under [b].
    QTest::newRow("key of another section") << QByteArray("[a]\nk=1\n[b]\nm=2\n") << "a"
                                            << "m"
                                            << "DEF";
    QTest::newRow("spaces around name and value")
        << QByteArray("  [ servers ]  \n  ip \t=  10.0.0.6 \t\n") << "servers"
        << "ip"
        << "10.0.0.6";
    // A key with nothing after the equals sign exists, so the default must not replace its empty
    // value.
    QTest::newRow("empty value is a value") << QByteArray("[servers]\nip=\n") << "servers"
                                            << "ip"
                                            << "";
    // Only the first equals sign separates name and value; later ones belong to the value.
    QTest::newRow("value containing =") << QByteArray("[s]\nk=a=b\n") << "s"
                                        << "k"
                                        << "a=b";
    QTest::newRow("first of two keys") << QByteArray("[s]\nk=1\nk=2\n") << "s"
                                       << "k"
                                       << "1";
    // [S] names the same section as [s], as case does not count, yet the two are not merged. The
    // lookup stays in the first one, so m=3 is not found.
    QTest::newRow("first of two sections") << QByteArray("[s]\nk=1\n[S]\nk=2\nm=3\n") << "s"
                                           << "m"
                                           << "DEF";
    // A semicolon makes a comment also when a space stands before it.
    QTest::newRow("commented key") << QByteArray("[s]\n;k=1\n ; k=2\n") << "s"
                                   << "k"
                                   << "DEF";
    QTest::newRow("key before any section") << QByteArray("k=1\n[s]\n") << "s"
                                            << "k"
                                            << "DEF";
    // An unclosed header, lines without an equals sign and a line without a name are passed over,
    // and the search goes on to k=1.
    QTest::newRow("broken lines around a key")
        << QByteArray("[s\ngarbage\n[s]\nno equals sign\n=nameless\nk=1\n") << "s"
        << "k"
        << "1";
    QTest::newRow("unclosed header is no section") << QByteArray("[s\nk=1\n") << "s"
                                                   << "k"
                                                   << "DEF";
    // A CR without an LF ends a line too; otherwise the whole content would be one line.
    QTest::newRow("old Mac line ends") << QByteArray("[s]\rk=1\r") << "s"
                                       << "k"
                                       << "1";
    QTest::newRow("last line without line end") << QByteArray("[s]\nk=1") << "s"
                                                << "k"
                                                << "1";
    QTest::newRow("bytes neither UTF-8 nor GBK") << QByteArray("[s]\n\xFF\xFE\x80\x81\nk=1\n") << "s"
                                                 << "k"
                                                 << "1";
    // The length is given because the constructor would otherwise stop at the first NUL. It counts
    // 4 bytes for the header line, 3 for k=1, 2 NULs and the LF, 10 in all. Trimming the value
    // must leave the NULs in place.
    QTest::newRow("NUL bytes") << QByteArray("[s]\nk=1\0\0\n", 10) << "s"
                               << "k" << QString(QStringLiteral("1") + QChar(0) + QChar(0));
    // The file exists here but has no bytes, which is a different case from the missing file
    // tested above.
    QTest::newRow("empty file") << QByteArray() << "s"
                                << "k"
                                << "DEF";
}

void TestIniFile::lookups() {
    QFETCH(QByteArray, content);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    writeFile(path(), content);
    // None of the contents in the table holds the text DEF, so getting it can only mean that the
    // default was used.
    QCOMPARE(IniFile(path()).value(section, key, QStringLiteral("DEF")), expected);
}

void TestIniFile::edits_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");

    // The lookup ignores case, but only the value is exchanged: the file's own spelling IP, the
    // indent and the spaces around the equals sign stay.
    QTest::newRow("existing key keeps its spelling and spaces")
        << QByteArray("[Servers]\r\n  IP = 1.1.1.1\r\n") << "servers"
        << "ip"
        << "2.2.2.2" << QByteArray("[Servers]\r\n  IP = 2.2.2.2\r\n");
    QTest::newRow("new key after the section's last entry, before its blank lines")
        << QByteArray("[a]\r\nk=1\r\n\r\n[b]\r\nm=2\r\n") << "a"
        << "n"
        << "3" << QByteArray("[a]\r\nk=1\r\nn=3\r\n\r\n[b]\r\nm=2\r\n");
    QTest::newRow("new key in the last section") << QByteArray("[a]\nk=1\n[b]\nm=2\n") << "b"
                                                 << "n"
                                                 << "3" << QByteArray("[a]\nk=1\n[b]\nm=2\nn=3\n");
    // The missing section goes to the end of the file, set off by a blank line. It uses LF as the
    // file does, while a newly created file gets CR LF.
    QTest::newRow("new section uses the file's line ends")
        << QByteArray("; note\n[a]\nk=1\n") << "servers"
        << "ip"
        << "1.2.3.4" << QByteArray("; note\n[a]\nk=1\n\n[servers]\nip=1.2.3.4\n");
    // The unfinished last line first gets a line end, or the new key would run into it as
    // garbagen=2. The new line has an end as well.
    QTest::newRow("last line without line end") << QByteArray("[a]\nk=1\ngarbage") << "a"
                                                << "n"
                                                << "2" << QByteArray("[a]\nk=1\ngarbage\nn=2\n");
    QTest::newRow("changed last line keeps having no line end") << QByteArray("[a]\r\nk=1") << "a"
                                                                << "k"
                                                                << "2" << QByteArray("[a]\r\nk=2");
    // The edited line keeps its own CR LF although the line above ends in LF, so line ends are
    // held per line and not for the file as a whole.
    QTest::newRow("mixed line ends are kept") << QByteArray("[a]\r\nk=1\nm=2\r\n;c\r") << "a"
                                              << "m"
                                              << "5" << QByteArray("[a]\r\nk=1\nm=5\r\n;c\r");
    // k=1 occurs in both sections and only the one under [b] may change. The unclosed [broken line
    // starts no section and is written back as it was.
    QTest::newRow("comments, broken lines and the other sections stay")
        << QByteArray("x=0\n[a]\n;c\n[broken\nk=1\n\n[b]\nk=1\n") << "B"
        << "K"
        << "9" << QByteArray("x=0\n[a]\n;c\n[broken\nk=1\n\n[b]\nk=9\n");
    // Each line break becomes one space, and CR LF counts as one break: 2, CR LF, [b], LF, m=3
    // turns into "2 [b] m=3". Written as they are, the breaks would add a section and a key to the
    // file.
    QTest::newRow("line breaks in a value cannot add lines")
        << QByteArray("[a]\nk=1\n") << "a"
        << "k"
        << "2\r\n[b]\nm=3" << QByteArray("[a]\nk=2 [b] m=3\n");
    // Without any entry to follow, the key goes directly below the header and so above the blank
    // line.
    QTest::newRow("empty section gets the key") << QByteArray("[a]\n\n[b]\n") << "a"
                                                << "k"
                                                << "1" << QByteArray("[a]\nk=1\n\n[b]\n");
}

// One edit and one save per row, then a comparison of the whole file, so damage to any other line
// shows up too.
void TestIniFile::edits() {
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);
    writeFile(path(), before);

    IniFile ini(path());
    ini.setValue(section, key, value);
    ini.save();
    QCOMPARE(readFile(path()), after);
}

// A folder that cannot exist (its parent is a regular file) cannot be written, not even by root.
void TestIniFile::saveFailureThrows() {
    const QString notAFolder = dir_->filePath(QStringLiteral("file"));
    writeFile(notAFolder, "x");
    const QString target = notAFolder + QStringLiteral("/use.ini");

    // Opening and editing stand outside the try block: with this path they must pass without an
    // error, and only save() may throw.
    IniFile ini(target);
    ini.setValue(QStringLiteral("servers"), QStringLiteral("ip"), QStringLiteral("1.2.3.4"));
    try {
        ini.save();
        QFAIL("save() did not throw");
    } catch (const WardError &error) {
        // The message names the full path of the file, which lets the user see which one could not
        // be written.
        QCOMPARE(error.text(), QStringLiteral("无法写入文件 ") + target);
    }
    // The failed save must not have replaced or changed the regular file that stands where the
    // folder would be.
    QCOMPARE(readFile(notAFolder), QByteArray("x"));
}

// Starts only a QCoreApplication, so these tests run without a display.
QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_ini_file.moc"

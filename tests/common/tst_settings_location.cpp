// Tests of where the settings files are looked for and written: the order beside the program, the
// user's folder, the system's; the choice of the file to write when a folder or a file cannot be written.
#include "common/ini_file.h"
#include "common/settings_location.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

#include "support/test_files.h"

namespace {

// How the program's folder is set up for a case.
enum class Program {
    Writable,
    Missing,        // a path under a regular file: nothing lies there and nothing can be written there
    ReadOnlyFile,   // the copies beside the program are read-only
    ReadOnlyFolder, // the folder itself is read-only
};

} // namespace

Q_DECLARE_METATYPE(Program)

class TestSettingsLocation : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void order_data();
    void order();
    void userCopyStartsFromTheSystemsAndIsReadAgain();
    void standardFolders();

private:
    // The folder of a place: 'p' the program's, 'u' the user's, 's' the system's.
    QString folder(QChar place) const;
    QString placeOf(const QString &path) const;

    std::unique_ptr<QTemporaryDir> dir_;
    SettingsFolders folders_;
};

void TestSettingsLocation::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    folders_ = {dir_->filePath(QStringLiteral("bin")), dir_->filePath(QStringLiteral("home/.config/tovan")),
                dir_->filePath(QStringLiteral("etc/tovan"))};
    for (const QString &path : folders_.inOrder())
        QVERIFY(QDir().mkpath(path));
}

void TestSettingsLocation::cleanup() {
    // Read-only folders and files would keep the temporary folder from being removed.
    QFile::setPermissions(folders_.program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    dir_.reset();
}

QString TestSettingsLocation::folder(QChar place) const {
    if (place == u'p')
        return folders_.program;
    return place == u'u' ? folders_.user : folders_.system;
}

QString TestSettingsLocation::placeOf(const QString &path) const {
    for (QChar place : {u'p', u'u', u's'}) {
        if (QFileInfo(path).absolutePath() == QFileInfo(folder(place)).absoluteFilePath())
            return QString(place);
    }
    return QStringLiteral("elsewhere: ") + path;
}

void TestSettingsLocation::order_data() {
    QTest::addColumn<Program>("program");
    QTest::addColumn<QString>("present");  // the places that hold the file
    QTest::addColumn<QString>("found");    // tovan.cnf, which only is read
    QTest::addColumn<QString>("readable"); // use.ini and yh.ini, which the programs write
    QTest::addColumn<QString>("writable");

    // A file in each place.
    QTest::newRow("beside") << Program::Writable << "p"
                            << "p"
                            << "p"
                            << "p";
    QTest::newRow("user's") << Program::Writable << "u"
                            << "u"
                            << "u"
                            << "u";
    // The system's copy is never written: a new copy beside the program is read from then on.
    QTest::newRow("system's") << Program::Writable << "s"
                              << "s"
                              << "s"
                              << "p";
    // In two places and in all three: the earlier counts.
    QTest::newRow("beside and user's") << Program::Writable << "pu"
                                       << "p"
                                       << "p"
                                       << "p";
    QTest::newRow("beside and system's") << Program::Writable << "ps"
                                         << "p"
                                         << "p"
                                         << "p";
    QTest::newRow("user's and system's") << Program::Writable << "us"
                                         << "u"
                                         << "u"
                                         << "u";
    QTest::newRow("everywhere") << Program::Writable << "pus"
                                << "p"
                                << "p"
                                << "p";
    // In none: named beside the program, written there.
    QTest::newRow("none") << Program::Writable << ""
                          << "p"
                          << "p"
                          << "p";

    // A program folder that cannot be written (installed in /usr/bin): the user's folder.
    QTest::newRow("unwritable, none") << Program::Missing << ""
                                      << "p"
                                      << "p"
                                      << "u";
    QTest::newRow("unwritable, system's") << Program::Missing << "s"
                                          << "s"
                                          << "s"
                                          << "u";
    QTest::newRow("unwritable, user's and system's") << Program::Missing << "us"
                                                     << "u"
                                                     << "u"
                                                     << "u";
    // A read-only copy beside the program is read until the user saves one of their own, which then
    // counts; the read-only file itself stays first for tovan.cnf.
    QTest::newRow("read-only beside") << Program::ReadOnlyFile << "p"
                                      << "p"
                                      << "p"
                                      << "u";
    QTest::newRow("read-only beside, user's") << Program::ReadOnlyFile << "pu"
                                              << "p"
                                              << "u"
                                              << "u";
    QTest::newRow("read-only beside, system's") << Program::ReadOnlyFile << "ps"
                                                << "p"
                                                << "p"
                                                << "u";
    QTest::newRow("read-only folder, beside") << Program::ReadOnlyFolder << "p"
                                              << "p"
                                              << "p"
                                              << "u";
    QTest::newRow("read-only folder, user's") << Program::ReadOnlyFolder << "u"
                                              << "u"
                                              << "u"
                                              << "u";
}

void TestSettingsLocation::order() {
    QFETCH(Program, program);
    QFETCH(QString, present);
    QFETCH(QString, found);
    QFETCH(QString, readable);
    QFETCH(QString, writable);

    const bool readOnly = program == Program::ReadOnlyFile || program == Program::ReadOnlyFolder;
    if (readOnly && geteuid() == 0)
        QSKIP("running as root, which writes read-only files and folders: the read-only cases need a user");
    if (program == Program::Missing) {
        const QString regularFile = dir_->filePath(QStringLiteral("tovan"));
        writeFile(regularFile, "a program, not a folder");
        folders_.program = regularFile + QStringLiteral("/bin");
    }
    const QString name = QStringLiteral("use.ini");
    for (QChar place : present)
        writeFile(QDir(folder(place)).filePath(name), "[servers]\r\nip=10.0.0.1\r\n");
    if (program == Program::ReadOnlyFile)
        QVERIFY(QFile::setPermissions(QDir(folders_.program).filePath(name), QFile::ReadOwner));
    if (program == Program::ReadOnlyFolder)
        QVERIFY(QFile::setPermissions(folders_.program, QFile::ReadOwner | QFile::ExeOwner));

    QCOMPARE(placeOf(folders_.found(name)), found);
    QCOMPARE(placeOf(folders_.readable(name)), readable);
    QCOMPARE(placeOf(folders_.writable(name)), writable);
    QCOMPARE(QFileInfo(folders_.found(name)).fileName(), name);

    // What is saved lands where writable() said and is what is read afterwards.
    IniFile ini = settingsIni(folders_, name);
    ini.setValue(QStringLiteral("servers"), QStringLiteral("port"), QStringLiteral("3310"));
    ini.save();
    QCOMPARE(placeOf(folders_.readable(name)), writable);
    QCOMPARE(settingsIni(folders_, name).value(QStringLiteral("servers"), QStringLiteral("port")),
             QStringLiteral("3310"));
}

// Without a copy of their own, a user's save starts from the system's file (its other keys, its
// encoding) and leaves the system's file alone.
void TestSettingsLocation::userCopyStartsFromTheSystemsAndIsReadAgain() {
    const QString regularFile = dir_->filePath(QStringLiteral("tovan"));
    writeFile(regularFile, "x");
    folders_.program = regularFile + QStringLiteral("/bin");
    QVERIFY(QDir(folders_.user).removeRecursively()); // created by the save
    const QByteArray system = "; the ward's server\r\n[servers]\r\nip=10.0.0.1\r\nport=3306\r\n";
    writeFile(QDir(folders_.system).filePath(QStringLiteral("use.ini")), system);

    IniFile ini = settingsIni(folders_, QStringLiteral("use.ini"));
    ini.setValue(QStringLiteral("servers"), QStringLiteral("port"), QStringLiteral("3310"));
    ini.save();

    QCOMPARE(readFile(QDir(folders_.user).filePath(QStringLiteral("use.ini"))),
             QByteArray("; the ward's server\r\n[servers]\r\nip=10.0.0.1\r\nport=3310\r\n"));
    QCOMPARE(readFile(QDir(folders_.system).filePath(QStringLiteral("use.ini"))), system);
}

void TestSettingsLocation::standardFolders() {
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", dir_->filePath(QStringLiteral("config")).toUtf8());
    SettingsFolders standard = SettingsFolders::standard(QStringLiteral("/opt/ward/bin"));
    QCOMPARE(standard.program, QStringLiteral("/opt/ward/bin"));
    QCOMPARE(standard.user, dir_->filePath(QStringLiteral("config/tovan")));
    QCOMPARE(standard.system, QStringLiteral("/etc/tovan"));
    // A relative or empty XDG_CONFIG_HOME means ~/.config.
    for (const QByteArray &value : {QByteArray("relative/config"), QByteArray()}) {
        qputenv("XDG_CONFIG_HOME", value);
        standard = SettingsFolders::standard(QStringLiteral("/opt/ward/bin"));
        QCOMPARE(standard.user, QDir::home().filePath(QStringLiteral(".config/tovan")));
    }
    qputenv("XDG_CONFIG_HOME", saved);
}

QTEST_GUILESS_MAIN(TestSettingsLocation)
#include "tst_settings_location.moc"

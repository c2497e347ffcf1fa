// Fuzz target of the INI reader: any file reads, is written back byte for byte when nothing changed,
// and a value set in it reads back.
#include "fuzz_check.h"

#include "common/ini_file.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

namespace {

QString iniPath;

QByteArray readAll(const QString &path) {
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

void writeAll(const QString &path, QByteArrayView bytes) {
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(file.write(bytes.data(), bytes.size()) == bytes.size());
}

} // namespace

// IniFile reads from a file: the input goes through one file in a folder of this run.
extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    static QTemporaryDir folder;
    FUZZ_CHECK(folder.isValid());
    iniPath = folder.filePath(QStringLiteral("fuzz.ini"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QByteArrayView bytes = fuzzBytes(data, size);
    writeAll(iniPath, bytes);

    {
        const IniFile unchanged(iniPath);
        unchanged.value(QStringLiteral("servers"), QStringLiteral("ip"));
        unchanged.save();
        FUZZ_CHECK(readAll(iniPath) == bytes);
    }

    // A value set in a section, and a second key after it, read back; the encoding is kept.
    IniFile edited(iniPath);
    const IniFile::Encoding encoding = edited.encoding();
    edited.setValue(QStringLiteral("当前用户"), QStringLiteral("font"), QStringLiteral("宋体 11"));
    edited.setValue(QStringLiteral("当前用户"), QStringLiteral("color"), QStringLiteral("clWhite"));
    edited.save();
    const IniFile reread(iniPath);
    FUZZ_CHECK(reread.encoding() == encoding || bytes.isEmpty());
    FUZZ_CHECK(reread.value(QStringLiteral("当前用户"), QStringLiteral("font")) == QStringLiteral("宋体 11"));
    FUZZ_CHECK(reread.value(QStringLiteral("当前用户"), QStringLiteral("color")) ==
               QStringLiteral("clWhite"));
    return 0;
}

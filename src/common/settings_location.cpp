// The search order of the settings files and the choice of the file to write.
#include "common/settings_location.h"

#include <QDir>
#include <QFileInfo>
#include <unistd.h>

namespace {

// access() rather than the permission bits: it answers for the process as it runs (root, ACLs, a
// read-only mount), and a path that does not exist cannot be written.
bool canWrite(const QString &path) {
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

bool canWriteFolder(const QString &path) {
    return QFileInfo(path).isDir() && canWrite(path);
}

bool exists(const QString &path) {
    return QFileInfo(path).isFile();
}

// Replacing a file writes a new one beside it (QSaveFile), so its folder must be writable too.
bool canReplace(const QString &path) {
    return canWrite(path) && canWriteFolder(QFileInfo(path).absolutePath());
}

} // namespace

SettingsFolders SettingsFolders::standard(const QString &programFolder) {
    QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored, as the XDG base directory rules say.
    if (configHome.isEmpty() || QDir::isRelativePath(configHome))
        configHome = QDir::home().filePath(QStringLiteral(".config"));
    return {programFolder, QDir(configHome).filePath(QStringLiteral("tovan")), QStringLiteral("/etc/tovan")};
}

QString SettingsFolders::found(const QString &name) const {
    for (const QString &folder : inOrder()) {
        const QString path = QDir(folder).filePath(name);
        if (exists(path))
            return path;
    }
    return QDir(program).filePath(name);
}

QString SettingsFolders::writable(const QString &name) const {
    const QString beside = QDir(program).filePath(name);
    const QString own = QDir(user).filePath(name);
    if (exists(beside) && canReplace(beside))
        return beside;
    if (exists(own) && canReplace(own))
        return own;
    if (!exists(beside) && canWriteFolder(program))
        return beside;
    return own;
}

QString SettingsFolders::readable(const QString &name) const {
    const QString target = writable(name);
    return exists(target) ? target : found(name);
}

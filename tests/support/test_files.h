// Reading and writing small files in tests (settings files, fake programs).
#pragma once

#include "common/settings_location.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTest>

// Writes bytes to path, failing the running test when it cannot.
inline void writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The file's bytes, or "<missing>" when it cannot be read.
inline QByteArray readFile(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll();
}

// Settings folders with the program's folder alone in use: the user's and the system's lie inside it and
// do not exist, so a test never reads or writes the real ~/.config/tovan or /etc/tovan.
inline SettingsFolders besideProgram(const QString &folder) {
    return {folder, QDir(folder).filePath(QStringLiteral("no-user-folder")),
            QDir(folder).filePath(QStringLiteral("no-system-folder"))};
}

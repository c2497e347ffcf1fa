// Single-instance lock over flock(2).
#include "shell/single_instance.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// Keeps a second copy of the program from starting by holding an flock on a file named after the
// lock. The constructor only works out the path, tryLock opens and locks the file, and the
// descriptor kept in fd_ carries the lock until release or destruction.
SingleInstanceLock::SingleInstanceLock(const QString &name, const QString &folder) {
    QString dir = folder;
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    QDir().mkpath(dir);
    path_ = QDir(dir).filePath(name + QStringLiteral(".lock"));
}

SingleInstanceLock::~SingleInstanceLock() {
    release();
}

bool SingleInstanceLock::tryLock() {
    if (fd_ >= 0)
        return true;
    const QByteArray file = QFile::encodeName(path_);
    const int fd = ::open(file.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return true; // no place for a lock file: running twice is better than not running at all
    // LOCK_NB makes a second start return at once instead of waiting for the first to end. fd_
    // stays -1 here, so a later release does nothing.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

void SingleInstanceLock::release() {
    if (fd_ >= 0) {
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
        fd_ = -1;
    }
}

bool enterSingleInstance(SingleInstanceLock &lock, Prompter &prompter) {
    if (lock.tryLock())
        return true;
    prompter.tell(QStringLiteral("Vexbel系统正在运行。\r\r不能重复运行！"), QStringLiteral("系统信息"),
                  Prompter::Icon::Warning);
    return false;
}

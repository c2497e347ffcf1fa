// The single-instance lock: one running ward program per user on a workstation. The lock is an
// advisory file lock, which the system releases when the process ends, so a crashed run never
// blocks the next start.
#pragma once

#include "common/prompter.h"

#include <QString>

class SingleInstanceLock {
public:
    // name is the lock's name ("Vexbel系统"); folder defaults to the user's runtime folder.
    explicit SingleInstanceLock(const QString &name, const QString &folder = {});
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock &) = delete;
    SingleInstanceLock &operator=(const SingleInstanceLock &) = delete;

    // Takes the lock; false when another process holds it.
    bool tryLock();
    void release();
    bool held() const { return fd_ >= 0; }
    const QString &path() const { return path_; }

private:
    QString path_;
    int fd_ = -1;
};

// The start's guard: takes lock, or tells "Vexbel系统正在运行。\r\r不能重复运行！" and returns false when
// the program already runs.
bool enterSingleInstance(SingleInstanceLock &lock, Prompter &prompter);

// The one place the program reads the time from. Tests stand the clock at a chosen moment.
#pragma once

#include <QDate>
#include <QDateTime>

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const { return QDateTime::currentDateTime(); }
    QDate today() const { return now().date(); }

    // The clock in force (the system clock unless a test set another one).
    static const Clock &current();
    // Replaces the clock in force; nullptr restores the system clock.
    static void set(const Clock *clock);
};

// A clock that stands still at a set moment until moved.
class FixedClock : public Clock {
public:
    explicit FixedClock(QDateTime moment) : moment_(std::move(moment)) {}
    QDateTime now() const override { return moment_; }
    void setNow(const QDateTime &moment) { moment_ = moment; }

private:
    QDateTime moment_;
};

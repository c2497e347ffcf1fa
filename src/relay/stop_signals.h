// SIGTERM and SIGINT turned into a Qt signal on the main thread, so a service ends through its event loop.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <memory>

// While it lives, SIGTERM and SIGINT no longer end the process; each one emits stopRequested on the
// thread that made the object. One object per process.
class StopSignals : public QObject {
    Q_OBJECT

public:
    explicit StopSignals(QObject *parent = nullptr);
    ~StopSignals() override;

signals:
    void stopRequested(int signalNumber);

private:
    void signalArrived();

    std::unique_ptr<QSocketNotifier> notifier;
};

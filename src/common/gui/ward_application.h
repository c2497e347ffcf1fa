// The application object of the ward programs. Every user action runs in its own guard; this is the
// last net below them, so that no exception ever crosses the Qt event loop. It also gives the toolkit's
// own dialogs their Chinese texts.
#pragma once

#include <QApplication>

class WardApplication : public QApplication {
    Q_OBJECT

public:
    WardApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

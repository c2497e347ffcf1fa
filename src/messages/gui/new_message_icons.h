// The frames of the tray's new-message signal: the program icon and a letter taking turns.
#pragma once

#include <QIcon>
#include <QList>

// The animation's frames, shown one after the other every half second.
const QList<QIcon> &newMessageFrames();

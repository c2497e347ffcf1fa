// The program's icon (tray, windows, About box), drawn in code so it is sharp at every size.
#pragma once

#include <QIcon>
#include <QPixmap>

QIcon programIcon();
QPixmap programPixmap(int size, qreal devicePixelRatio = 1.0);

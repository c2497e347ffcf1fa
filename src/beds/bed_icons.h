// The 33 bed icons of the bed view, drawn in code (vector shapes), so they are sharp at every device
// pixel ratio. Index i is the image index stored in a bed row's img. Needs a QGuiApplication (fonts).
#pragma once

#include <QIcon>
#include <QImage>

inline constexpr int bedIconCount = 33;
inline constexpr int bedIconSize = 48;

// Icon index at 48 x 48 logical pixels: ARGB32 premultiplied, transparent background, the device pixel
// ratio set on the image (so it holds 48 * ratio device pixels a side). A null image outside 0..32.
QImage bedIconImage(int index, qreal devicePixelRatio = 1.0);

// The icon with pixmaps drawn at 1x and 2x (48 and 96 device pixels); an empty icon outside 0..32.
QIcon bedIcon(int index);

// All icons in a grid of 11 x 3 cells at 2x, each with its number below it, on white: for checking the
// set by eye.
QImage bedIconContactSheet();

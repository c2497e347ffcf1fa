// Photographs: JPEG bytes decoded into images and images compressed into JPEG bytes, with
// libjpeg-turbo.
#pragma once

#include <QByteArray>
#include <QImage>

// The largest picture a photo may be: beyond what cameras give (a 100-megapixel camera is 12,240 ×
// 8,160), far below what a forged header may claim (65,535 × 65,535, 12 GB decoded).
inline constexpr int maxPhotoSide = 16384;
inline constexpr qint64 maxPhotoPixels = 100'000'000;

// The picture of JPEG bytes; a null image when the bytes are no JPEG, when the picture is larger than
// the bounds above, or when the data ends before its image does. Both are judged from the bytes before
// anything is decoded, so a forged or cut-off photo costs no memory.
QImage decodeJpeg(const QByteArray &jpeg);
// JPEG bytes of an image at the library's default quality (75); empty for a null image.
QByteArray encodeJpeg(const QImage &image, int quality = 75);

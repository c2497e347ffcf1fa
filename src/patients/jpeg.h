// Photographs: JPEG bytes decoded into images and images compressed into JPEG bytes, with
// libjpeg-turbo.
#pragma once

#include <QByteArray>
#include <QImage>

// The picture of JPEG bytes; a null image when the bytes are no JPEG.
QImage decodeJpeg(const QByteArray &jpeg);
// JPEG bytes of an image at the library's default quality (75); empty for a null image.
QByteArray encodeJpeg(const QImage &image, int quality = 75);

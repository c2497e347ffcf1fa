// JPEG codec over libjpeg-turbo's TurboJPEG interface.
#include "patients/jpeg.h"

#include <memory>
#include <turbojpeg.h>

namespace {

struct HandleCloser {
    void operator()(void *handle) const { tjDestroy(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

// Whether the JPEG's image data reaches its end marker: the segments before the first scan are skipped
// by their lengths, and the end of image (FF D9) must follow that scan. Inside scan data FF is only
// followed by 00, a restart marker or another marker, so FF D9 there is the end. Bytes after the end
// (some cameras append their own trailer) do no harm.
bool reachesEndOfImage(const QByteArray &jpeg) {
    const auto *bytes = reinterpret_cast<const unsigned char *>(jpeg.constData());
    const qsizetype size = jpeg.size();
    if (size < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8)
        return false;
    qsizetype at = 2;
    for (;;) {
        while (at < size && bytes[at] != 0xFF)
            ++at; // tolerate stray bytes between segments, as the library does
        while (at < size && bytes[at] == 0xFF)
            ++at; // fill bytes
        if (at >= size)
            return false;
        const unsigned char marker = bytes[at++];
        if (marker == 0xD9)
            return false; // ended before any scan
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue; // markers without a length
        if (at + 2 > size)
            return false;
        const qsizetype length = (qsizetype(bytes[at]) << 8) | bytes[at + 1];
        if (length < 2)
            return false;
        at += length;
        if (marker == 0xDA)
            break; // start of scan: the entropy-coded data follows
    }
    for (; at + 1 < size; ++at)
        if (bytes[at] == 0xFF && bytes[at + 1] == 0xD9)
            return true;
    return false;
}

} // namespace

QImage decodeJpeg(const QByteArray &jpeg) {
    if (jpeg.isEmpty())
        return {};
    Handle handle(tjInitDecompress());
    if (!handle)
        return {};
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    auto *bytes = reinterpret_cast<unsigned char *>(const_cast<char *>(jpeg.constData()));
    const auto size = static_cast<unsigned long>(jpeg.size());
    if (tjDecompressHeader3(handle.get(), bytes, size, &width, &height, &subsampling, &colourspace) != 0 ||
        width <= 0 || height <= 0 || width > maxPhotoSide || height > maxPhotoSide ||
        qint64(width) * height > maxPhotoPixels || !reachesEndOfImage(jpeg))
        return {};
    QImage image(width, height, QImage::Format_RGB888);
    if (tjDecompress2(handle.get(), bytes, size, image.bits(), width, static_cast<int>(image.bytesPerLine()),
                      height, TJPF_RGB, TJFLAG_ACCURATEDCT) != 0)
        return {};
    return image;
}

QByteArray encodeJpeg(const QImage &source, int quality) {
    if (source.isNull())
        return {};
    const QImage image = source.convertToFormat(QImage::Format_RGB888);
    Handle handle(tjInitCompress());
    if (!handle)
        return {};
    unsigned char *out = nullptr;
    unsigned long outSize = 0;
    const int failed =
        tjCompress2(handle.get(), image.constBits(), image.width(), static_cast<int>(image.bytesPerLine()),
                    image.height(), TJPF_RGB, &out, &outSize, TJSAMP_420, quality, 0);
    QByteArray jpeg;
    if (!failed)
        jpeg = QByteArray(reinterpret_cast<const char *>(out), static_cast<qsizetype>(outSize));
    tjFree(out);
    return jpeg;
}

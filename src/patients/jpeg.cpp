// JPEG codec over libjpeg-turbo's TurboJPEG interface.
#include "patients/jpeg.h"

#include <memory>
#include <turbojpeg.h>

namespace {

struct HandleCloser {
    void operator()(void *handle) const { tjDestroy(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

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
        width <= 0 || height <= 0)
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

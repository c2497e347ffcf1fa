// Fuzz target of the photo decoder: whatever the bytes claim, a decoded picture stays within the photo
// bounds, and a picture it decodes is compressed and decoded again at the same size.
#include "fuzz_check.h"

#include "patients/jpeg.h"

#include <QByteArray>
#include <QImage>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QByteArray jpeg(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QImage image = decodeJpeg(jpeg);
    if (image.isNull())
        return 0;
    FUZZ_CHECK(image.width() > 0 && image.height() > 0);
    FUZZ_CHECK(image.width() <= maxPhotoSide && image.height() <= maxPhotoSide);
    FUZZ_CHECK(qint64(image.width()) * image.height() <= maxPhotoPixels);

    const QByteArray again = encodeJpeg(image);
    FUZZ_CHECK(!again.isEmpty());
    const QImage reread = decodeJpeg(again);
    FUZZ_CHECK(reread.size() == image.size());
    return 0;
}

// Fuzz target of the relay's wire form: any text survives ToUTF8Encode and ToUTF8Decode, and a line is
// accepted exactly when its pieces are bytes, which written back in the wire form give the same bytes.
#include "fuzz_check.h"

#include "common/errors.h"
#include "common/wire_form.h"

#include <QString>
#include <QStringDecoder>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QByteArrayView line = fuzzBytes(data, size);

    // The input as a line received from the relay.
    const std::optional<QByteArray> bytes = wireBytes(line);
    bool decoded = true;
    try {
        const QString text = ToUTF8Decode(line);
        FUZZ_CHECK(bytes && text == QString::fromUtf8(*bytes));
    } catch (const WardError &) {
        decoded = false;
    }
    FUZZ_CHECK(decoded == bytes.has_value());
    if (bytes) {
        FUZZ_CHECK(bytes->size() <= line.size());
        QByteArray again;
        for (const char byte : *bytes)
            again.append('%').append(QByteArray::number(static_cast<unsigned char>(byte), 16));
        FUZZ_CHECK(wireBytes(again) == bytes);
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8(*bytes);
        FUZZ_CHECK(isWireLine(line) == (!bytes->isEmpty() && !utf8.hasError()));
    } else {
        FUZZ_CHECK(!isWireLine(line));
    }

    // The input as a text a workstation sends: valid text comes back unchanged.
    const QString text = QString::fromUtf8(line);
    const QByteArray wire = ToUTF8Encode(text);
    FUZZ_CHECK(wire.size() == 3 * text.toUtf8().size());
    FUZZ_CHECK(ToUTF8Decode(wire) == text);
    FUZZ_CHECK(isWireLine(wire) == !text.isEmpty());
    return 0;
}

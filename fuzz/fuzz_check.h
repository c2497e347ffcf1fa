// What every fuzz target shares: a check that stops the run with a finding (libFuzzer keeps the input
// that caused it) and the fuzzer's bytes as Qt's byte view.
#pragma once

#include <QByteArrayView>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// A broken promise of the code under test: report it and abort, which libFuzzer records as a crash.
#define FUZZ_CHECK(condition)                                                                                \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__);         \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (false)

inline QByteArrayView fuzzBytes(const std::uint8_t *data, std::size_t size) {
    return QByteArrayView(data, static_cast<qsizetype>(size));
}

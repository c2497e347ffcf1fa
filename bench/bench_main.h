// The entry point every benchmark program shares: the process set up as the programs do it, an
// application object of the kind the benchmark needs, then Google Benchmark.
#pragma once

#include "common/process_setup.h"

#include <benchmark/benchmark.h>

template <typename Application> int runBenchmarks(int argc, char **argv) {
    cacheLocalTimeZone();
    Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

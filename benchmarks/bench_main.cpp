/*
 * Silences the platform log, then runs the registered benchmarks that the command line selects.
 */
#include <benchmark/benchmark.h>

#include "platform/log.h"

int main(int argc, char** argv) {
    pf::SetLogQuiet(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>

// Google Benchmark's set-up with its console colours off (it takes any known TERM for a
// colour terminal): the last line of every benchmark, "ratio: X", is read as plain text.
// A --benchmark_color given on the command line still wins.
inline void initialize_benchmarks(int *argc, char **argv)
{
    setenv("BENCHMARK_COLOR", "false", 0);
    benchmark::Initialize(argc, argv);
}

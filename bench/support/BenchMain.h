// Benchmark support: the main of a benchmark program that prints its own summary lines after the runs.
#pragma once

#include <benchmark/benchmark.h>

namespace BenchSupport {

// Runs the benchmarks the arguments select, then `after` (ratio lines and the like); 1 for unknown arguments.
inline int RunThen(int argc, char** argv, void (*after)()) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  after();
  benchmark::Shutdown();
  return 0;
}

}  // namespace BenchSupport

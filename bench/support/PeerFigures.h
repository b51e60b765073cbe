// Benchmark support: wall time, CPU time and peak memory of runs of ours and of a peer program, kept per label and printed as ratios.
#pragma once

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace BenchSupport {

inline double CpuSeconds(const rusage& usage) {
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

inline double SelfCpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return CpuSeconds(usage);
}

// A field of /proc/self/status in KiB (VmRSS: resident now; VmHWM: resident peak since the last reset).
inline long StatusKiB(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
  return -1;
}

// Starts a new peak: writing 5 to clear_refs resets VmHWM to the current resident size.
inline void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// The middle value (the mean of the two middle ones for an even count); 0 for none.
inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct Figures {
  std::vector<double> walls;  // seconds, one per run
  std::vector<double> cpus;   // seconds, one per run
  double peakMiB = 0;         // the largest peak of any run

  // Medians: one slow run on a shared machine does not move them.
  double MedianWall() const { return Median(walls); }
  double MedianCpu() const { return Median(cpus); }
};

inline std::map<std::string, Figures>& Results() {
  static std::map<std::string, Figures> results;
  return results;
}

// One run under `name`: its wall time is the iteration's manual time; the counters show the median CPU time
// and the largest peak so far.
inline void Record(benchmark::State& state, const std::string& name, double wall, double cpu, double peakMiB) {
  state.SetIterationTime(wall);
  Figures& figures = Results()[name];
  figures.walls.push_back(wall);
  figures.cpus.push_back(cpu);
  figures.peakMiB = std::max(figures.peakMiB, peakMiB);
  state.counters["cpu_s"] = benchmark::Counter(figures.MedianCpu());
  state.counters["peak_MiB"] = benchmark::Counter(figures.peakMiB);
}

// One line of ratios of our median figures over the peer's; nothing when either ran no iteration.
inline void PrintRatio(const std::string& ours, const std::string& theirs) {
  auto& results = Results();
  if (!results.count(ours) || !results.count(theirs)) return;
  const Figures& a = results[ours];
  const Figures& b = results[theirs];
  std::printf("%-14s vs %-17s wall %.2fx  cpu %.2fx  (ours %.3f s / %.3f s cpu, peak +%.1f MiB; curl %.3f s / %.3f s cpu, "
              "peak %.1f MiB)\n",
              ours.c_str(), theirs.c_str(), a.MedianWall() / b.MedianWall(), a.MedianCpu() / b.MedianCpu(), a.MedianWall(),
              a.MedianCpu(), a.peakMiB, b.MedianWall(), b.MedianCpu(), b.peakMiB);
}

}  // namespace BenchSupport

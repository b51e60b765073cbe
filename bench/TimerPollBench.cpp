// One timer poll over 10,000 armed timers, none due and all due, beside a plain loop of as many
// std::function calls.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "core/CallBack.h"
#include "core/TimerManager.h"

namespace {

constexpr int kTimers = 10'000;

struct Counter {
  std::int64_t hits = 0;
  void Hit() { ++hits; }
};

// Arms kTimers repeating timers with `delay` seconds on the game clock, bound to `counter`.
void ArmTimers(Counter& counter, float delay) {
  Core::TimerManager::ResetForTests();
  for (int i = 0; i < kTimers; ++i)
    Core::TimerManager::AddTimer(delay, Core::CallBack0(&counter, &Counter::Hit), false);
}

void BM_TimerPollNoneDue(benchmark::State& state) {
  Counter counter;
  ArmTimers(counter, 1e6f);
  for (auto _ : state) Core::TimerManager::Update();
  benchmark::DoNotOptimize(counter.hits);
  state.SetItemsProcessed(state.iterations() * kTimers);
  Core::TimerManager::ResetForTests();
}

void BM_TimerPollAllDue(benchmark::State& state) {
  Counter counter;
  ArmTimers(counter, 0);  // the game clock stands at 0: every timer is due and re-armed at once
  for (auto _ : state) Core::TimerManager::Update();
  if (counter.hits != static_cast<std::int64_t>(state.iterations()) * kTimers)
    state.SkipWithError("timers missed");
  state.SetItemsProcessed(state.iterations() * kTimers);
  Core::TimerManager::ResetForTests();
}

void BM_StdFunctionLoop(benchmark::State& state) {
  Counter counter;
  std::vector<std::function<void()>> calls(kTimers, [&counter] { counter.Hit(); });
  for (auto _ : state)
    for (auto& call : calls) call();
  benchmark::DoNotOptimize(counter.hits);
  state.SetItemsProcessed(state.iterations() * kTimers);
}

BENCHMARK(BM_TimerPollNoneDue)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TimerPollAllDue)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StdFunctionLoop)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

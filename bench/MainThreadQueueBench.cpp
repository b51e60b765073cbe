// The main-thread queue fed by several producer threads while the main thread pumps, beside an
// io_context doing the same work with post and poll.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <thread>
#include <vector>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>

#include "core/CallBack.h"
#include "core/ThreadHelper.h"

namespace {

constexpr int kPerProducer = 10'000;  // callbacks each producer posts per iteration

// Starts `producers` threads that each post kPerProducer increments of `done` through `post`, pumps with
// `pump` until all of them ran, and joins. `done` is touched by the pumping thread only.
template <class Post, class Pump>
void RunRound(int producers, std::int64_t& done, Post post, Pump pump) {
  std::int64_t target = done + static_cast<std::int64_t>(producers) * kPerProducer;
  std::vector<std::thread> threads;
  threads.reserve(static_cast<std::size_t>(producers));
  for (int p = 0; p < producers; ++p)
    threads.emplace_back([&] {
      for (int i = 0; i < kPerProducer; ++i) post();
    });
  while (done < target) pump();
  for (auto& thread : threads) thread.join();
}

void BM_ThreadHelperQueue(benchmark::State& state) {
  const int producers = static_cast<int>(state.range(0));
  Core::ThreadHelper::ResetForTests();
  Core::ThreadHelper::Init();
  std::int64_t done = 0;
  for (auto _ : state)
    RunRound(
        producers, done, [&done] { Core::ThreadHelper::QueueOnMainThread([&done] { ++done; }); },
        [] { Core::ThreadHelper::Update(); });
  benchmark::DoNotOptimize(done);
  state.SetItemsProcessed(state.iterations() * producers * kPerProducer);
  Core::ThreadHelper::ResetForTests();
}

void BM_AsioPostPoll(benchmark::State& state) {
  const int producers = static_cast<int>(state.range(0));
  boost::asio::io_context io;
  auto work = boost::asio::make_work_guard(io);  // poll must not stop the context when it runs dry
  std::int64_t done = 0;
  for (auto _ : state)
    RunRound(
        producers, done, [&] { boost::asio::post(io, [&done] { ++done; }); }, [&io] { io.poll(); });
  benchmark::DoNotOptimize(done);
  state.SetItemsProcessed(state.iterations() * producers * kPerProducer);
}

BENCHMARK(BM_ThreadHelperQueue)->Arg(1)->Arg(4)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AsioPostPoll)->Arg(1)->Arg(4)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

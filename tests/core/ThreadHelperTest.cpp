// The main-thread queue: who runs at once, who waits for the pump, and pumps inside pumps.
#include "core/ThreadHelper.h"

#include "core/Logger.h"
#include "platform/engine/FrameDriver.h"
#include "platform/runtime/ThreadPool.h"
#include "tests/support/EngineFixture.h"

#include <any>
#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using Core::CallBack0;
using Core::ThreadHelper;

struct Sink {
  std::vector<std::string> lines;
  void Take(std::string text) { lines.push_back(std::move(text)); }
};

class ThreadHelperTest : public TestSupport::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Core::Logger::SetOnLogException(Core::CallBack<std::string>(&exceptions, &Sink::Take));
  }

  // Runs `body` on a thread of its own and waits for it.
  template <class F>
  static void OnOtherThread(F body) {
    std::thread thread(body);
    thread.join();
  }

  Sink exceptions;
};

TEST_F(ThreadHelperTest, BeforeInitEveryThreadQueuesAndNoneIsMain) {
  // Fresh, then once more after Init and the tests' reset: the reset undoes Init.
  for (const bool afterReset : {false, true}) {
    if (afterReset) {
      ThreadHelper::Init();
      ThreadHelper::ResetForTests();
    }
    std::vector<std::string> ran;
    bool workerIsMain = true;
    EXPECT_TRUE(Engine::FrameDriver::IsMainThread());  // the engine knows its main thread; the queue waits for Init
    EXPECT_FALSE(ThreadHelper::IsMainThread());
    ThreadHelper::QueueOnMainThread([&] { ran.push_back("main"); });
    OnOtherThread([&] {
      workerIsMain = ThreadHelper::IsMainThread();
      ThreadHelper::QueueOnMainThread([&] { ran.push_back("worker"); });
    });
    EXPECT_FALSE(workerIsMain);
    EXPECT_TRUE(ran.empty()) << afterReset;  // even the main thread's call waited
    ThreadHelper::Update();
    EXPECT_EQ(ran, (std::vector<std::string>{"main", "worker"})) << afterReset;
  }
}

TEST_F(ThreadHelperTest, AfterInitTheMainThreadRunsAtOnceAndOthersWaitForThePump) {
  ThreadHelper::Init();
  std::vector<std::string> ran;
  bool workerIsMain = true;
  EXPECT_TRUE(ThreadHelper::IsMainThread());
  ThreadHelper::QueueOnMainThread([&] { ran.push_back("main"); });
  EXPECT_EQ(ran, (std::vector<std::string>{"main"}));
  OnOtherThread([&] {
    workerIsMain = ThreadHelper::IsMainThread();
    ThreadHelper::QueueOnMainThread([&] { ran.push_back("worker"); });
  });
  EXPECT_FALSE(workerIsMain);
  EXPECT_EQ(ran.size(), 1u);
  ThreadHelper::Update();
  EXPECT_EQ(ran, (std::vector<std::string>{"main", "worker"}));
  // The main thread's call is unprotected: its failure reaches the caller.
  EXPECT_THROW(ThreadHelper::QueueOnMainThread([] { throw std::runtime_error("direct"); }), std::runtime_error);
  EXPECT_TRUE(exceptions.lines.empty());
}

TEST_F(ThreadHelperTest, EveryPumpRecordsTheFrameEvenWithAnEmptyQueue) {
  EXPECT_EQ(ThreadHelper::ExcutedFrameId(), -1);
  Engine::FrameDriver::StepFrames(3);
  ThreadHelper::Update();
  EXPECT_EQ(ThreadHelper::ExcutedFrameId(), 3);
  ThreadHelper::SetExcutedFrameId(7);
  EXPECT_EQ(ThreadHelper::ExcutedFrameId(), 7);
  Engine::FrameDriver::Step();
  ThreadHelper::Update();
  EXPECT_EQ(ThreadHelper::ExcutedFrameId(), 4);
}

TEST_F(ThreadHelperTest, AFailingCallbackIsLoggedAndTheBatchGoesOn) {
  struct Target {
    int calls = 0;
    void Run() { ++calls; }
  } target;
  int unbound = 0;
  ThreadHelper::QueueOnMainThread([] { throw std::runtime_error("queued failure"); });
  ThreadHelper::QueueOnMainThread(CallBack0(&target, &Target::Run));
  ThreadHelper::QueueOnMainThread(CallBack0());
  ThreadHelper::QueueOnMainThread([] { throw 42; });
  ThreadHelper::QueueOnMainThread([&] { ++unbound; });  // no target: the queue still runs it
  ThreadHelper::Update();
  EXPECT_EQ(target.calls, 1);
  EXPECT_EQ(unbound, 1);
  ASSERT_EQ(exceptions.lines.size(), 2u);
  EXPECT_EQ(exceptions.lines[0], "std::runtime_error: queued failure");
  EXPECT_EQ(exceptions.lines[1], "unknown exception");
  ThreadHelper::Update();  // the batch was cleared: nothing runs twice
  EXPECT_EQ(target.calls, 1);
}

TEST_F(ThreadHelperTest, WorkQueuedWhileABatchRunsWaitsForTheNextPump) {
  ThreadHelper::Init();
  std::vector<std::string> ran;
  OnOtherThread([&] {
    ThreadHelper::QueueOnMainThread([&] {
      ran.push_back("first");
      OnOtherThread([&] { ThreadHelper::QueueOnMainThread([&] { ran.push_back("from worker"); }); });
      ThreadHelper::QueueOnMainThread([&] { ran.push_back("nested at once"); });
    });
  });
  ThreadHelper::Update();
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "nested at once"}));
  ThreadHelper::Update();
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "nested at once", "from worker"}));
}

TEST_F(ThreadHelperTest, NestedUpdateDoesNotCorruptTheRunningBatch) {
  // Before Init every call queues, so the batch is built on this thread.
  std::vector<std::string> ran;
  ThreadHelper::QueueOnMainThread([&] {
    ran.push_back("a");
    ThreadHelper::QueueOnMainThread([&] { ran.push_back("d"); });
    ThreadHelper::Update();  // runs only what was queued since the outer pump took its batch
    ran.push_back("a done");
  });
  ThreadHelper::QueueOnMainThread([&] { ran.push_back("b"); });
  ThreadHelper::QueueOnMainThread([&] {
    ran.push_back("c");
    ThreadHelper::QueueOnMainThread([&] { ran.push_back("e"); });
  });
  ThreadHelper::Update();
  EXPECT_EQ(ran, (std::vector<std::string>{"a", "d", "a done", "b", "c"}));
  ThreadHelper::Update();
  EXPECT_EQ(ran, (std::vector<std::string>{"a", "d", "a done", "b", "c", "e"}));
}

TEST_F(ThreadHelperTest, ProducersOnManyThreadsLoseNothingAndKeepTheirOrder) {
  ThreadHelper::Init();
  constexpr int kProducers = 4;
  constexpr int kEach = 2000;
  std::vector<std::vector<int>> seen(kProducers);
  int total = 0;
  std::vector<std::thread> producers;
  for (int p = 0; p < kProducers; ++p)
    producers.emplace_back([&, p] {
      for (int i = 0; i < kEach; ++i)
        ThreadHelper::QueueOnMainThread([&seen, &total, p, i] {
          seen[p].push_back(i);
          ++total;
        });
    });
  // Pump while the producers post; the loop ends because every producer finishes.
  while (total < kProducers * kEach) ThreadHelper::Update();
  for (auto& thread : producers) thread.join();
  ThreadHelper::Update();
  EXPECT_EQ(total, kProducers * kEach);
  for (int p = 0; p < kProducers; ++p) {
    ASSERT_EQ(seen[p].size(), static_cast<std::size_t>(kEach));
    for (int i = 0; i < kEach; ++i) ASSERT_EQ(seen[p][i], i) << "producer " << p;
  }
}

TEST_F(ThreadHelperTest, ThreadPoolWorkGetsItsStateAndHandsTheResultBack) {
  ThreadHelper::Init();
  int result = 0;
  std::atomic<bool> ranOnMain{true};
  ThreadHelper::QueueOnThreadPool(
      [&](std::any state) {
        ranOnMain = ThreadHelper::IsMainThread();
        int value = std::any_cast<int>(state) * 2;
        ThreadHelper::QueueOnMainThread([&result, value] { result = value; });
      },
      21);
  ThreadHelper::QueueOnThreadPool({});  // an empty work item is dropped
  Runtime::ThreadPool::WaitForIdle();
  EXPECT_FALSE(ranOnMain);
  EXPECT_EQ(result, 0);
  ThreadHelper::Update();
  EXPECT_EQ(result, 42);
}

}  // namespace

// Tests of the run time's worker and I/O-completion threads.
#include "platform/runtime/ThreadPool.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/post.hpp>

#include "platform/runtime/Environment.h"

extern char** environ;

namespace {

using Runtime::ThreadPool;

constexpr const char* kExitChildVariable = "CLIENT_POOL_EXIT_CHILD";

// Restores the default exception hook when a test that replaced it ends.
struct HookGuard {
  ~HookGuard() { ThreadPool::SetUnhandledExceptionHook({}); }
};

// Thread ids seen by concurrent callbacks.
struct ThreadSet {
  std::mutex lock;
  std::set<std::thread::id> ids;
  void Add() {
    std::lock_guard<std::mutex> guard(lock);
    ids.insert(std::this_thread::get_id());
  }
};

TEST(ThreadPoolTest, WorkRunsOnAPoolThreadWithItsState) {
  std::promise<std::thread::id> ranOn;
  std::weak_ptr<int> stateAlive;
  {
    auto state = std::make_shared<int>(42);
    stateAlive = state;
    ASSERT_TRUE(ThreadPool::QueueUserWorkItem(
        [&](std::any given) {
          EXPECT_EQ(*std::any_cast<std::shared_ptr<int>>(given), 42);
          ranOn.set_value(std::this_thread::get_id());
        },
        std::move(state)));
  }
  EXPECT_NE(ranOn.get_future().get(), std::this_thread::get_id());
  ThreadPool::WaitForIdle();
  // The item counts as finished only once its callback and state are gone.
  EXPECT_TRUE(stateAlive.expired());
  EXPECT_EQ(ThreadPool::PendingCount(), 0u);

  EXPECT_FALSE(ThreadPool::QueueUserWorkItem({}));
  EXPECT_EQ(ThreadPool::PendingCount(), 0u);
  EXPECT_GE(ThreadPool::WorkerCount(), 2u);
}

TEST(ThreadPoolTest, WaitForIdleWaitsForWorkQueuedByRunningWork) {
  constexpr int kRoots = 4;
  constexpr int kDepth = 200;
  std::atomic<int> finished{0};
  // Each step queues the next before it counts itself, alternating between workers and I/O threads, so
  // the pending count would touch 0 early only if an item stopped counting before it returned.
  std::function<void(std::any)> step = [&](std::any state) {
    const int left = std::any_cast<int>(state);
    if (left > 0) {
      if (left % 2 == 1)
        ThreadPool::QueueUserWorkItem(step, left - 1);
      else
        ThreadPool::PostIo([&step, left] { step(left - 1); });
    }
    ++finished;
  };
  for (int root = 0; root < kRoots; ++root) ASSERT_TRUE(ThreadPool::QueueUserWorkItem(step, kDepth));
  ThreadPool::WaitForIdle();
  EXPECT_EQ(finished.load(), kRoots * (kDepth + 1));
  EXPECT_EQ(ThreadPool::PendingCount(), 0u);
}

TEST(ThreadPoolTest, ExceptionsReachTheHookAndThreadsGoOn) {
  HookGuard restore;
  std::mutex lock;
  std::vector<std::string> reported;
  ThreadPool::SetUnhandledExceptionHook([&](const std::string& text) {
    std::lock_guard<std::mutex> guard(lock);
    reported.push_back(text);
  });

  // One failure per thread of each kind: a thread lost to a failure would leave its lane short.
  const std::size_t threads = ThreadPool::WorkerCount();
  for (std::size_t i = 0; i < threads; ++i) {
    ThreadPool::QueueUserWorkItem([](std::any) { throw std::runtime_error("work failed"); });
    ThreadPool::PostIo([] { throw 7; });
  }
  ThreadPool::WaitForIdle();
  {
    std::lock_guard<std::mutex> guard(lock);
    EXPECT_EQ(std::count(reported.begin(), reported.end(), "std::runtime_error: work failed"), static_cast<long>(threads));
    EXPECT_EQ(std::count(reported.begin(), reported.end(), "unknown exception"), static_cast<long>(threads));
    EXPECT_EQ(reported.size(), 2 * threads);
  }

  // A hook that fails itself must not take the thread down either.
  ThreadPool::SetUnhandledExceptionHook([](const std::string&) { throw std::logic_error("hook failed"); });
  ThreadPool::QueueUserWorkItem([](std::any) { throw std::runtime_error("again"); });
  ThreadPool::WaitForIdle();

  std::atomic<std::size_t> ran{0};
  for (std::size_t i = 0; i < 4 * threads; ++i) {
    ASSERT_TRUE(ThreadPool::QueueUserWorkItem([&](std::any) { ++ran; }));
    ThreadPool::PostIo([&] { ++ran; });
  }
  ThreadPool::WaitForIdle();
  EXPECT_EQ(ran.load(), 8 * threads);
}

TEST(ThreadPoolTest, IoWorkRunsOnItsOwnThreads) {
  std::promise<std::thread::id> posted;
  std::promise<std::thread::id> viaContext;
  ThreadPool::PostIo([&] { posted.set_value(std::this_thread::get_id()); });
  boost::asio::post(ThreadPool::IoContext(), [&] { viaContext.set_value(std::this_thread::get_id()); });
  EXPECT_NE(posted.get_future().get(), std::this_thread::get_id());
  EXPECT_NE(viaContext.get_future().get(), std::this_thread::get_id());

  ThreadSet workers;
  ThreadSet io;
  const std::size_t count = 8 * ThreadPool::WorkerCount();
  for (std::size_t i = 0; i < count; ++i) {
    ThreadPool::QueueUserWorkItem([&](std::any) { workers.Add(); });
    ThreadPool::PostIo([&] { io.Add(); });
  }
  ThreadPool::WaitForIdle();
  ASSERT_FALSE(workers.ids.empty());
  ASSERT_FALSE(io.ids.empty());
  for (const auto& id : io.ids) {
    EXPECT_EQ(workers.ids.count(id), 0u) << "an I/O handler ran on a worker thread";
    EXPECT_NE(id, std::this_thread::get_id());
  }
}

// Child side of the exit test, run before main when the variable is set: fixes the thread count at 2,
// keeps every thread of both kinds busy re-queuing work, and exits while they are at it. A thread left
// running, a crash in static destruction or a leak report makes the exit status non-zero. Plain
// functions and never-freed promises, so nothing the threads touch is destroyed before they stop.
std::promise<void>* workRan = nullptr;
std::promise<void>* ioRan = nullptr;
std::once_flag workOnce;
std::once_flag ioOnce;

void Requeue(std::any state) {
  std::call_once(workOnce, [] { workRan->set_value(); });
  ThreadPool::QueueUserWorkItem(&Requeue, std::move(state));
}

void Repost() {
  std::call_once(ioOnce, [] { ioRan->set_value(); });
  ThreadPool::PostIo(&Repost);
}

[[noreturn]] void ExitWhileBusy() {
  Runtime::Environment::SetProcessorCount(1);
  if (ThreadPool::WorkerCount() != 2) std::_Exit(3);
  workRan = new std::promise<void>();
  ioRan = new std::promise<void>();
  for (int i = 0; i < 4; ++i) {
    ThreadPool::QueueUserWorkItem(&Requeue, std::make_shared<std::string>("state held by queued work"));
    ThreadPool::PostIo(&Repost);
  }
  workRan->get_future().wait();
  ioRan->get_future().wait();
  Runtime::Environment::SetProcessorCount(9);
  if (ThreadPool::WorkerCount() != 2) std::_Exit(4);
  std::exit(0);
}

const bool exitChild = [] {
  if (std::getenv(kExitChildVariable) != nullptr) ExitWhileBusy();
  return false;
}();

TEST(ThreadPoolTest, ExitStopsAndJoinsBusyThreadsCleanly) {
  ASSERT_FALSE(exitChild);
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
  environment.push_back(std::string(kExitChildVariable) + "=1");
  std::vector<char*> envp;
  for (auto& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string program = "/proc/self/exe";
  char* argv[] = {program.data(), nullptr};

  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, envp.data()), 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the child died of signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "3 or 4: wrong thread count; another value: the sanitizers failed";
}

}  // namespace

// The idle time-out's timer: one expiry per watch, a restart or shorter time-out taking effect, Stop letting go.
#include "net/HTTPIdleTimer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

using Core::HTTPIdleTimer;

// Waits (bounded) until `count` reaches `value`; the timer fires on the run time's I/O threads.
bool Reaches(const std::atomic<int>& count, int value, double seconds = 10) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (count.load() < value) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));  // polling another thread's work
  }
  return true;
}

TEST(HTTPIdleTimerTest, ARestartedWatchRunsOnlyItsOwnExpiryOnce) {
  HTTPIdleTimer timer;
  std::atomic<int> first{0};
  std::atomic<int> second{0};
  timer.Start(60, [&] { ++first; });
  timer.Start(0.02, [&] { ++second; });
  ASSERT_TRUE(Reaches(second, 1));
  // Touches after the expiry change nothing: a watch expires once.
  timer.Touch();
  timer.SetSeconds(0.01);
  timer.Stop();
  EXPECT_EQ(first.load(), 0);
  EXPECT_EQ(second.load(), 1);
}

TEST(HTTPIdleTimerTest, AShorterTimeOutAppliesToTheRunningWatch) {
  HTTPIdleTimer timer;
  std::atomic<int> expired{0};
  timer.Start(3600, [&] { ++expired; });
  timer.SetSeconds(0.02);
  EXPECT_TRUE(Reaches(expired, 1));
}

TEST(HTTPIdleTimerTest, StopAndAZeroTimeOutLetGoOfTheExpiry) {
  for (const bool stop : {true, false}) {
    SCOPED_TRACE(stop ? "Stop" : "zero");
    HTTPIdleTimer timer;
    auto held = std::make_shared<int>(0);
    std::weak_ptr<int> weak = held;
    timer.Start(3600, [held] { ++*held; });
    held.reset();
    EXPECT_FALSE(weak.expired());
    if (stop)
      timer.Stop();
    else
      timer.SetSeconds(0);
    EXPECT_TRUE(weak.expired());
  }
}

}  // namespace

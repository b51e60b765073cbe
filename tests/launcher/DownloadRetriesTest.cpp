// The failed files of the hot update: pauses that double up to their cap, tries that go round the servers, the bound that calls for the player, and the player's retry.
#include "launcher/DownloadRetries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

AssetFileInfo File(const std::string& path) { return AssetFileInfo(path, path + "|m|1"); }

// The paths TakeReady gives at `now`.
std::vector<std::string> Ready(DownloadRetries& retries, double now) {
  std::vector<AssetFileInfo> waitings;
  retries.TakeReady(now, waitings);
  std::vector<std::string> paths;
  for (const AssetFileInfo& info : waitings) paths.push_back(info.Path);
  return paths;
}

TEST(DownloadRetries, APauseDoublesFromOneSecondUpToThirtyAndEachTryGoesToTheNextServer) {
  DownloadRetries retries;
  const std::size_t servers = 20;  // enough servers that the bound stays far
  EXPECT_FALSE(retries.NextBase("f", servers));
  double now = 0;
  std::size_t base = 7;
  for (double pause : {1.0, 2.0, 4.0, 8.0, 16.0, 30.0, 30.0}) {
    SCOPED_TRACE(pause);
    EXPECT_FALSE(retries.Failed(File("f"), base, servers, now));
    EXPECT_EQ(retries.Waiting(), 1u);
    EXPECT_TRUE(Ready(retries, now + pause - 0.01).empty());
    EXPECT_EQ(Ready(retries, now + pause), std::vector<std::string>{"f"});
    EXPECT_EQ(retries.Waiting(), 0u);
    EXPECT_EQ(retries.NextBase("f", servers), (base + 1) % servers);
    now += pause;
    base = (base + 1) % servers;
  }
  // A file in place is forgotten: its next failure pauses one second again.
  retries.Succeeded("f");
  EXPECT_FALSE(retries.NextBase("f", servers));
  retries.Failed(File("f"), 0, servers, now);
  EXPECT_EQ(Ready(retries, now + 1), std::vector<std::string>{"f"});
}

TEST(DownloadRetries, ThreeFailuresPerServerCallForThePlayerWhoseRetryStartsTheRoundAgain) {
  DownloadRetries retries;
  std::vector<bool> called;
  for (int i = 0; i < 6; ++i) {
    if (i > 0) Ready(retries, 1e9);  // tried again
    called.push_back(retries.Failed(File("f"), static_cast<std::size_t>(i % 2), 2, 0));
  }
  EXPECT_EQ(called, (std::vector<bool>{false, false, false, false, false, true}));
  // Another file counts on its own.
  EXPECT_FALSE(retries.Failed(File("g"), 0, 2, 0));
  retries.Restart();
  // Every waiting file is ready at once, in the order they failed; the rotation goes on where it was.
  EXPECT_EQ(Ready(retries, 0), (std::vector<std::string>{"f", "g"}));
  EXPECT_EQ(retries.NextBase("f", 2), 0u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_FALSE(retries.Failed(File("f"), 0, 2, 100));
    Ready(retries, 1e9);
  }
  EXPECT_TRUE(retries.Failed(File("f"), 0, 2, 100));
}

}  // namespace

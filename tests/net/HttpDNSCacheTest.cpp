// The resolver's cache: one second of validity on a monotonic clock.
#include "net/HttpDNSCache.h"

#include "tests/support/ProcessState.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using Core::HttpDNSCache;

class HttpDNSCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestSupport::ResetProcessState();
    HttpDNSCache::SetClockForTests([this] { return now; });
  }
  void TearDown() override { TestSupport::ResetProcessState(); }
  std::int64_t now = 5000;  // ms
};

TEST_F(HttpDNSCacheTest, AnEntryIsValidForOneSecondThenRemoved) {
  auto addresses = std::make_shared<const std::vector<Runtime::IPAddress>>(1, Runtime::IPAddress::Loopback());
  HttpDNSCache::Set("host", addresses);
  now += HttpDNSCache::kLifetimeMs;
  EXPECT_EQ(HttpDNSCache::Get("host"), addresses);  // valid up to and including its expiry
  now += 1;
  EXPECT_EQ(HttpDNSCache::Get("host"), nullptr);
  now -= 1;
  EXPECT_EQ(HttpDNSCache::Get("host"), nullptr);  // the expired entry was removed
}

TEST_F(HttpDNSCacheTest, EmptyAnswersAreEntriesAndNullRemoves) {
  auto empty = std::make_shared<const std::vector<Runtime::IPAddress>>();
  HttpDNSCache::Set("empty", empty);
  EXPECT_EQ(HttpDNSCache::Get("empty"), empty);
  HttpDNSCache::Set("empty", nullptr);
  EXPECT_EQ(HttpDNSCache::Get("empty"), nullptr);
}

// Expiry must not move when the wall clock is set: the cache reads the monotonic clock.
TEST_F(HttpDNSCacheTest, TheCacheClockIsMonotonicNotTheWallClock) {
  HttpDNSCache::SetClockForTests({});
  using std::chrono::duration_cast;
  using std::chrono::milliseconds;
  const std::int64_t steady = duration_cast<milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
  const std::int64_t wall = duration_cast<milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  const std::int64_t cache = HttpDNSCache::NowMillis();
  EXPECT_LT(std::llabs(cache - steady), 60000);
  EXPECT_GT(std::llabs(cache - wall), 60000);
}

}  // namespace

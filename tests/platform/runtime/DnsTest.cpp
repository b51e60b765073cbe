// The resolver seam: literals need no lookup, a test table answers names, failures carry their code.
#include "platform/runtime/Dns.h"

#include "platform/runtime/SocketException.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>

namespace {

using Runtime::Dns;
using Runtime::IPAddress;

// Swaps the resolver's lookup for an in-process table before each test, so resolution is checked
// without a network. The table counts its calls, answers one name with an IPv4 and an IPv6 address
// and throws HostNotFound for the rest; the count shows which inputs reach the lookup. The
// synchronous call lets the exception through, while the Begin form hands it to a callback that
// may run on another thread, hence the atomic counter.
class DnsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Dns::SetLookupForTests([this](const std::string& host) -> std::vector<IPAddress> {
      ++lookups;
      if (host == "game.test") return {*IPAddress::TryParse("10.0.0.1"), *IPAddress::TryParse("::2")};
      throw Runtime::SocketException(Runtime::SocketError::HostNotFound);
    });
  }
  // A table that refuses everything stays installed: no later lookup may reach the network.
  void TearDown() override {
    // The table from SetUp captures the fixture, which is destroyed after the test, so it must not
    // stay installed; this one captures nothing.
    Dns::SetLookupForTests([](const std::string&) -> std::vector<IPAddress> {
      throw Runtime::SocketException(Runtime::SocketError::HostNotFound);
    });
  }
  std::atomic<int> lookups{0};
};

TEST_F(DnsTest, LiteralsAreAnsweredWithoutALookup) {
  EXPECT_EQ(Dns::GetHostAddresses("192.168.1.9"), std::vector<IPAddress>{*IPAddress::TryParse("192.168.1.9")});
  EXPECT_EQ(Dns::GetHostAddresses("::1"), std::vector<IPAddress>{IPAddress::IPv6Loopback()});
  EXPECT_EQ(lookups.load(), 0);
}

TEST_F(DnsTest, NamesGoToTheLookupAndFailuresKeepTheirCode) {
  EXPECT_EQ(Dns::GetHostAddresses("game.test").size(), 2u);
  try {
    Dns::GetHostAddresses("missing.test");
    FAIL() << "no exception";
  } catch (const Runtime::SocketException& e) {
    EXPECT_EQ(e.SocketErrorCode(), Runtime::SocketError::HostNotFound);
  }
  EXPECT_THROW(Dns::GetHostAddresses(""), Runtime::SocketException);  // never asked
  EXPECT_EQ(lookups.load(), 2);
}

TEST_F(DnsTest, BeginRunsTheLookupOnThePoolAndDelivers) {
  std::mutex lock;
  std::condition_variable changed;
  int done = 0;
  std::size_t found = 0;
  bool failed = false;
  ASSERT_TRUE(Dns::BeginGetHostAddresses("game.test", [&](std::vector<IPAddress> addresses, std::exception_ptr error) {
    // The two callbacks may come in either order, so each sets its own result and raises the
    // shared count under the lock.
    std::lock_guard guard(lock);
    found = error ? 0 : addresses.size();
    ++done;
    changed.notify_all();
  }));
  ASSERT_TRUE(Dns::BeginGetHostAddresses("missing.test", [&](std::vector<IPAddress>, std::exception_ptr error) {
    std::lock_guard guard(lock);
    failed = error != nullptr;
    ++done;
    changed.notify_all();
  }));
  std::unique_lock guard(lock);
  // The predicate covers callbacks that ran before the wait began, and spurious wake-ups; the time
  // limit turns a lost callback into a failure instead of a hang.
  ASSERT_TRUE(changed.wait_for(guard, std::chrono::seconds(10), [&] { return done == 2; }));
  EXPECT_EQ(found, 2u);
  EXPECT_TRUE(failed);
}

}  // namespace

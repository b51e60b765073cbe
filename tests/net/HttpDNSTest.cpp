// Host resolution: shared lookups, the cache in front, the fallback resolver, and callbacks that run
// outside every lock.
#include "net/HttpDNS.h"

#include "tests/net/NetFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using AddressArray = Core::HttpDNS::AddressArray;
using Core::HttpDNS;
using Core::OnDNSCallBack;
using Engine::LogLevel;

// Answers the callbacks got, and a bounded wait for them.
struct Answers {
  std::mutex lock;
  std::condition_variable changed;
  std::vector<AddressArray> got;

  // The callback keeps a pointer to this object, so an Answers must outlive every lookup it was
  // handed to.
  OnDNSCallBack CallBack() {
    return OnDNSCallBack([this](std::string, AddressArray addresses) {
      std::lock_guard guard(lock);
      got.push_back(addresses);
      // Notifying with the lock held keeps a waiter from returning, and destroying a local
      // Answers, before notify_all is done with the condition variable.
      changed.notify_all();
    });
  }
  // Gives up with false after ten seconds. Surplus answers also satisfy it, so a test that needs
  // an exact number checks Count() too.
  bool WaitFor(std::size_t count) {
    std::unique_lock guard(lock);
    return changed.wait_for(guard, std::chrono::seconds(10), [&] { return got.size() >= count; });
  }
  std::size_t Count() {
    std::lock_guard guard(lock);
    return got.size();
  }
};

// A fallback that answers from its own list, counting the questions.
class FakeFallback : public Core::HttpDNSHandler {
 public:
  explicit FakeFallback(AddressList answer, int answers = 1) : answer_(std::move(answer)), answers_(answers) {}
  void ResolveIPAddress(const std::string&, Core::CallBack<AddressList> callBack) override {
    ++asked;
    // Answers inside the call, before ResolveIPAddress returns, and passes the same list each
    // time. A count of 2 plays a resolver that breaks the one-answer rule.
    for (int i = 0; i < answers_; ++i) callBack(answer_);
  }
  std::atomic<int> asked{0};

 private:
  AddressList answer_;
  int answers_;
};

class HttpDNSTest : public TestSupport::NetFixture {
 protected:
  void SetUp() override {
    NetFixture::SetUp();
    // The cache's time stands still unless a test moves `now`, so no entry expires because a run
    // was slow.
    Core::HttpDNSCache::SetClockForTests([this] { return now.load(); });
  }
  // Resolves `host` and waits for the answer.
  AddressArray Resolve(const std::string& host) {
    // The null returned for a failed lookup is also what a timeout gives; the expectation on
    // WaitFor tells the two apart.
    Answers answers;
    HttpDNS::GetHostAddresses(host, answers.CallBack());
    EXPECT_TRUE(answers.WaitFor(1));
    std::lock_guard guard(answers.lock);
    return answers.got.empty() ? nullptr : answers.got[0];
  }
  std::atomic<std::int64_t> now{0};  // the cache's clock, ms
};

TEST_F(HttpDNSTest, TwoLookupsOfOneHostShareOneQuery) {
  std::mutex lock;
  std::condition_variable changed;
  bool entered = false;
  bool release = false;
  // Holds the query open until `release` is set, so its answer cannot reach the cache before the
  // second call. The wait is bounded, so a failed assertion does not block the lookup's thread
  // forever.
  hosts->beforeAnswer = [&](const std::string&) {
    std::unique_lock guard(lock);
    entered = true;
    changed.notify_all();
    changed.wait_for(guard, std::chrono::seconds(10), [&] { return release; });
  };
  AddHost("shared.test", {"10.1.1.1", "10.1.1.2"});
  Answers answers;
  HttpDNS::GetHostAddresses("shared.test", answers.CallBack());
  {
    std::unique_lock guard(lock);
    // Makes sure the query has really started, not merely been queued, before the second lookup is
    // made.
    ASSERT_TRUE(changed.wait_for(guard, std::chrono::seconds(10), [&] { return entered; }));
  }
  HttpDNS::GetHostAddresses("shared.test", answers.CallBack());  // joins the query under way
  {
    std::lock_guard guard(lock);
    release = true;
  }
  changed.notify_all();
  ASSERT_TRUE(answers.WaitFor(2));
  EXPECT_EQ(hosts->Lookups("shared.test"), 1);
  ASSERT_TRUE(answers.got[0]);
  EXPECT_EQ(answers.got[0], answers.got[1]);  // the same array
  EXPECT_EQ(answers.got[0]->size(), 2u);
}

TEST_F(HttpDNSTest, AnAnswerIsServedFromTheCacheForOneSecond) {
  AddHost("cached.test", {"10.2.2.2"});
  ASSERT_TRUE(Resolve("cached.test"));
  // The entry was stored at 0, so 1000 is its last valid millisecond; the extra 1 below expires it
  // and forces a second query.
  now += 1000;
  Answers answers;
  HttpDNS::GetHostAddresses("cached.test", answers.CallBack());
  // Counted without waiting: a cache hit must run the callback before GetHostAddresses returns.
  EXPECT_EQ(answers.Count(), 1u);  // answered inside the call
  EXPECT_EQ(hosts->Lookups("cached.test"), 1);
  now += 1;
  ASSERT_TRUE(Resolve("cached.test"));
  EXPECT_EQ(hosts->Lookups("cached.test"), 2);
}

TEST_F(HttpDNSTest, FailuresGiveNullAndAreNotCachedEmptyAnswersAre) {
  EXPECT_EQ(Resolve("missing.test"), nullptr);
  EXPECT_EQ(Resolve("missing.test"), nullptr);
  // The clock has not moved between the two calls, so the second query can only mean that the
  // failure was not stored.
  EXPECT_EQ(hosts->Lookups("missing.test"), 2);
  PumpFrame();  // lines logged on pool threads reach the console in the next frame
  EXPECT_EQ(CountLogged(LogLevel::Log, "HttpDNS Runtime::SocketException: HostNotFound"), 2);

  AddHost("empty.test", {});
  auto empty = Resolve("empty.test");
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
  Resolve("empty.test");
  EXPECT_EQ(hosts->Lookups("empty.test"), 1);
}

TEST_F(HttpDNSTest, TheFallbackIsAskedOnlyWhenTheSystemFindsNothing) {
  auto fallback = std::make_shared<FakeFallback>(
      std::make_shared<const std::vector<Runtime::IPAddress>>(1, *Runtime::IPAddress::TryParse("10.9.9.9")));
  HttpDNS::SetHandler(fallback);
  AddHost("known.test", {"10.3.3.3"});
  EXPECT_EQ(Resolve("known.test")->at(0).ToString(), "10.3.3.3");
  EXPECT_EQ(fallback->asked.load(), 0);
  EXPECT_EQ(Resolve("unknown.test")->at(0).ToString(), "10.9.9.9");
  EXPECT_EQ(fallback->asked.load(), 1);

  // A fallback that finds nothing leaves the system's result: null after a failure.
  HttpDNS::SetHandler(std::make_shared<FakeFallback>(nullptr));
  EXPECT_EQ(Resolve("other.test"), nullptr);

  // Without a fallback only the system is asked.
  HttpDNS::SetHandler(nullptr);
  EXPECT_EQ(HttpDNS::Handler(), nullptr);
  EXPECT_EQ(Resolve("third.test"), nullptr);
  // Still 1: neither the lookup after the replacement nor the one after the removal reached the
  // first fallback.
  EXPECT_EQ(fallback->asked.load(), 1);
}

TEST_F(HttpDNSTest, AFallbackAnsweringTwiceFinishesItsOwnResolutionOnly) {
  auto fallback = std::make_shared<FakeFallback>(
      std::make_shared<const std::vector<Runtime::IPAddress>>(1, *Runtime::IPAddress::TryParse("10.8.8.8")), 2);
  HttpDNS::SetHandler(fallback);
  Answers answers;
  HttpDNS::GetHostAddresses("twice.test", answers.CallBack());
  ASSERT_TRUE(answers.WaitFor(1));
  // The second answer may come after the first has woken this thread. Waiting for the pool to go
  // idle lets it arrive, so the count of 1 is not just read too early.
  Runtime::ThreadPool::WaitForIdle();
  EXPECT_EQ(answers.Count(), 1u);
}

// A callback that resolves again on the same thread must not wait on a lock its caller holds.
TEST_F(HttpDNSTest, ACallbackThatResolvesAgainOnTheSameThreadDoesNotDeadlock) {
  AddHost("first.test", {"10.4.4.4"});
  AddHost("second.test", {"10.5.5.5"});
  Answers inner;
  Answers outer;
  HttpDNS::GetHostAddresses("first.test", OnDNSCallBack([&](std::string, AddressArray addresses) {
    HttpDNS::GetHostAddresses("second.test", inner.CallBack());  // not cached: takes the waiting list's lock
    // Recorded only after the nested call has returned, so outer.WaitFor succeeding proves that
    // the call did not block. Were a lock held around callbacks, the wait would time out instead.
    std::lock_guard guard(outer.lock);
    outer.got.push_back(addresses);
    outer.changed.notify_all();
  }));
  ASSERT_TRUE(outer.WaitFor(1));
  ASSERT_TRUE(inner.WaitFor(1));
  EXPECT_EQ(inner.got[0]->at(0).ToString(), "10.5.5.5");
}

TEST_F(HttpDNSTest, AThrowingCallbackDoesNotStopTheOthers) {
  std::mutex lock;
  std::condition_variable changed;
  bool release = false;
  // Keeps the query open until both callbacks are registered, so they are served by the same
  // answer. Otherwise the second might come from the cache and never share a delivery with the
  // throwing one.
  hosts->beforeAnswer = [&](const std::string&) {
    std::unique_lock guard(lock);
    changed.wait_for(guard, std::chrono::seconds(10), [&] { return release; });
  };
  AddHost("throwing.test", {"10.6.6.6"});
  Answers answers;
  HttpDNS::GetHostAddresses("throwing.test",
                            OnDNSCallBack([](std::string, AddressArray) { throw std::runtime_error("callback failed"); }));
  HttpDNS::GetHostAddresses("throwing.test", answers.CallBack());
  {
    std::lock_guard guard(lock);
    release = true;
  }
  changed.notify_all();
  ASSERT_TRUE(answers.WaitFor(1));
  // The exception is caught and logged during delivery; the line is counted after a frame has
  // passed it on to the console.
  PumpFrame();
  EXPECT_EQ(CountLogged(LogLevel::Error, "HttpDNS std::runtime_error: callback failed"), 1);
}

}  // namespace

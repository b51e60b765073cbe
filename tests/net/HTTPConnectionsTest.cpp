// The connection pool against nginx: slots per origin, waiting requests served newest first, idle reuse, freeing.
#include "net/HTTPConnections.h"

#include "net/CSocketHTTP.h"
#include "tests/net/HttpFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

using Core::CSocket;
using Core::HTTPConnections;
using Core::HTTPRequest;
using State = HTTPRequest::HTTPRequestState;
using TestSupport::Completion;
using TestSupport::HttpFixture;
using TestSupport::kPlain;

// What one PreConnection callback received, and on which thread.
struct Taker : std::enable_shared_from_this<Taker> {
  std::mutex lock;
  std::vector<std::shared_ptr<CSocket>> received;  // in arrival order; null: the connect failed
  std::thread::id thread;

  Core::CallBack<std::shared_ptr<CSocket>> CallBack() {
    auto self = shared_from_this();
    return Core::CallBack<std::shared_ptr<CSocket>>([self](std::shared_ptr<CSocket> socket) {
      std::lock_guard guard(self->lock);
      self->received.push_back(std::move(socket));
      self->thread = std::this_thread::get_id();
    });
  }
  std::size_t Count() {
    std::lock_guard guard(lock);
    return received.size();
  }
  std::shared_ptr<CSocket> Last() {
    std::lock_guard guard(lock);
    return received.empty() ? nullptr : received.back();
  }
};

class HTTPConnectionsTest : public HttpFixture {
 protected:
  Runtime::Uri Plain() { return Uri(Url(kPlain, "/")); }
};

TEST_F(HTTPConnectionsTest, SlotsPerOriginFollowTheProcessorCount) {
  const std::vector<std::pair<int, int>> cases = {{1, 2}, {2, 2}, {3, 3}, {4, 4}, {8, 4}, {64, 4}};
  for (auto [processors, slots] : cases) {
    Runtime::Environment::SetProcessorCount(processors);
    HTTPConnections::ResetForTests();
    EXPECT_EQ(HTTPConnections::MAX_CONNECTION_PRE_DOMAIN, slots) << processors;
    EXPECT_EQ(HTTPRequest(Uri("http://127.0.0.1/")).ConnectRetryLimit(), slots);
  }
}

TEST_F(HTTPConnectionsTest, OriginIsSchemeHostAndPort) {
  EXPECT_EQ(HTTPConnections::OriginKey(Uri("http://Example.com/a")), "http://example.com:80");
  EXPECT_EQ(HTTPConnections::OriginKey(Uri("http://example.com:80/b")), "http://example.com:80");
  EXPECT_NE(HTTPConnections::OriginKey(Uri("http://example.com:443/")), HTTPConnections::OriginKey(Uri("https://example.com:443/")));
  EXPECT_EQ(HTTPConnections::OriginKey(Uri("https://[::1]:8443/")), "https://::1:8443");
}

TEST_F(HTTPConnectionsTest, ReturnedConnectionGoesToTheNewestWaiter) {
  std::vector<std::shared_ptr<Taker>> takers;
  for (int i = 0; i < 6; ++i) takers.push_back(std::make_shared<Taker>());
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(HTTPConnections::PreConnection(Plain(), takers[i]->CallBack())) << i;
  // Every slot is busy from the moment its connect begins: the fifth and sixth wait.
  EXPECT_FALSE(HTTPConnections::PreConnection(Plain(), takers[4]->CallBack()));
  EXPECT_FALSE(HTTPConnections::PreConnection(Plain(), takers[5]->CallBack()));
  ASSERT_TRUE(PumpUntil([&] {
    for (int i = 0; i < 4; ++i)
      if (takers[i]->Count() == 0) return false;
    return true;
  }));
  std::set<CSocket*> distinct;
  for (int i = 0; i < 4; ++i) {
    auto socket = takers[i]->Last();
    ASSERT_TRUE(socket);
    EXPECT_TRUE(socket->IsConnected());
    EXPECT_TRUE(socket->IsReceiving());
    distinct.insert(socket.get());
  }
  EXPECT_EQ(distinct.size(), 4u);

  // Given back on this thread: handed at once, still in use, to the one that queued last.
  auto first = takers[0]->Last();
  HTTPConnections::PutConnection(Plain(), first);
  EXPECT_EQ(takers[5]->Last(), first);
  EXPECT_EQ(takers[4]->Count(), 0u);
  EXPECT_TRUE(first->IsReceiving());

  // A request that ended without a connection lets the next waiter try again: the freed slot is reused.
  takers[1]->Last()->Dispose();
  HTTPConnections::PutConnection(Plain(), nullptr);
  ASSERT_TRUE(PumpUntil([&] { return takers[4]->Count() == 1; }));
  EXPECT_TRUE(takers[4]->Last());
  EXPECT_NE(takers[4]->Last(), takers[1]->Last());
}

TEST_F(HTTPConnectionsTest, IdleConnectionFoundFromTheMainThreadIsHandedOverOnAPoolThread) {
  auto taker = std::make_shared<Taker>();
  ASSERT_TRUE(HTTPConnections::PreConnection(Plain(), taker->CallBack()));
  ASSERT_TRUE(PumpUntil([&] { return taker->Count() == 1; }));
  auto socket = taker->Last();
  ASSERT_TRUE(socket);
  HTTPConnections::PutConnection(Plain(), socket);
  EXPECT_FALSE(socket->IsReceiving());

  auto again = std::make_shared<Taker>();
  EXPECT_TRUE(HTTPConnections::PreConnection(Plain(), again->CallBack()));
  EXPECT_TRUE(socket->IsReceiving());
  ASSERT_TRUE(PumpUntil([&] { return again->Count() == 1; }));
  EXPECT_EQ(again->Last(), socket);
  EXPECT_NE(again->thread, std::this_thread::get_id());
}

TEST_F(HTTPConnectionsTest, FreedPoolDisposesReturnedConnectionsAndStartsAfresh) {
  auto taker = std::make_shared<Taker>();
  ASSERT_TRUE(HTTPConnections::PreConnection(Plain(), taker->CallBack()));
  ASSERT_TRUE(PumpUntil([&] { return taker->Count() == 1; }));
  auto socket = taker->Last();
  ASSERT_TRUE(socket);
  HTTPConnections::FreeAllConnections();
  HTTPConnections::PutConnection(Plain(), socket);
  EXPECT_TRUE(socket->Disposed());

  auto next = std::make_shared<Taker>();
  ASSERT_TRUE(HTTPConnections::PreConnection(Plain(), next->CallBack()));
  ASSERT_TRUE(PumpUntil([&] { return next->Count() == 1; }));
  EXPECT_TRUE(next->Last());
  EXPECT_NE(next->Last(), socket);
}

TEST_F(HTTPConnectionsTest, FiveRequestsOnFourSlotsReuseAKeptAliveConnection) {
  std::vector<std::shared_ptr<HTTPRequest>> requests;
  std::vector<std::shared_ptr<Completion>> done(5);
  std::vector<std::thread::id> writers(5);
  // The first four hold their connections (before writing) until all five are sent, so the fifth surely
  // finds every slot busy.
  std::atomic<bool> sent{false};
  for (int i = 0; i < 5; ++i) {
    requests.push_back(Make(Url(kPlain, "/r0"), done[i]));
    requests[i]->SetOnThreadBeforeRequest(HTTPRequest::RequestCallBack([&writers, &sent, i](std::shared_ptr<HTTPRequest>) {
      writers[i] = std::this_thread::get_id();
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (!sent.load() && std::chrono::steady_clock::now() < until) std::this_thread::yield();
    }));
  }
  for (auto& request : requests) request->Send();
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(requests[i]->Processing()) << i;
  EXPECT_FALSE(requests[4]->Processing());
  sent = true;
  ASSERT_TRUE(PumpUntil([&] {
    for (auto& completion : done)
      if (completion->calls == 0) return false;
    return true;
  }));
  std::set<std::string> firstFour;
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(done[i]->state, State::COMPLETED);
    firstFour.insert(done[i]->Header("X-Connection"));
  }
  EXPECT_EQ(firstFour.size(), 4u);
  EXPECT_EQ(done[4]->state, State::COMPLETED);
  EXPECT_EQ(firstFour.count(done[4]->Header("X-Connection")), 1u);
  for (auto& writer : writers) EXPECT_NE(writer, std::this_thread::get_id());
}

TEST_F(HTTPConnectionsTest, RequestSentFromTheMainThreadOnAnIdleConnectionIsNotWrittenThere) {
  ASSERT_EQ(Get(Url(kPlain, "/r0"))->state, State::COMPLETED);
  std::shared_ptr<Completion> done;
  auto request = Make(Url(kPlain, "/r0"), done);
  std::thread::id writer;
  request->SetOnThreadBeforeRequest(HTTPRequest::RequestCallBack([&](std::shared_ptr<HTTPRequest>) { writer = std::this_thread::get_id(); }));
  Run(request, done);
  EXPECT_EQ(done->state, State::COMPLETED);
  EXPECT_NE(writer, std::thread::id());
  EXPECT_NE(writer, std::this_thread::get_id());
}

// More requests than slots to an origin whose connects fail: each failed connect frees its slot, so the
// requests waiting for one must try again (and fail in turn) rather than wait for ever. The name's lookup
// is held until every request was sent, so the later ones really wait; its empty answer is then cached
// and fails the retries' connects inside the calls that ask for them.
TEST_F(HTTPConnectionsTest, FailedConnectsLetTheWaitingRequestsTryAgain) {
  AddHost("nowhere.test", {});
  auto gate = std::make_shared<std::promise<void>>();
  std::shared_future<void> open = gate->get_future().share();
  hosts->beforeAnswer = [open](const std::string&) { open.wait(); };
  std::vector<std::shared_ptr<Completion>> done(HTTPConnections::MAX_CONNECTION_PRE_DOMAIN + 2);
  std::vector<std::shared_ptr<HTTPRequest>> requests;
  for (auto& completion : done) requests.push_back(Make("http://nowhere.test/", completion));
  for (auto& request : requests) request->Send();
  gate->set_value();
  const bool all = PumpUntil([&] {
    for (auto& completion : done)
      if (completion->calls == 0) return false;
    return true;
  });
  EXPECT_TRUE(all);
  for (auto& completion : done) {
    EXPECT_EQ(completion->calls, 1);
    EXPECT_EQ(completion->state, State::ERROR);
    EXPECT_EQ(completion->error, "no connection");
  }
  // A request still waiting is ended before the pool goes.
  for (auto& request : requests) request->Abort();
  PumpFrames(3);
}

}  // namespace

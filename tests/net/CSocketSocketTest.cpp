// Connect attempts over loopback: refusals move to the next address, time-outs per address, the
// reconnect rule after an error, sends before the connect, and disposal while connecting.
#include "net/CSocketSocket.h"

#include "tests/net/NetFixture.h"
#include "tests/platform/runtime/PeerProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace {

using Engine::LogLevel;
using TestSupport::PeerProcess;
using TestSupport::Recorder;

using CSocketSocketTest = TestSupport::NetFixture;

TEST_F(CSocketSocketTest, ARefusedAddressMovesToTheNext) {
  PeerProcess peer({"serve"});
  ASSERT_GT(peer.Port(), 0);
  auto connection = NewConnection();
  auto recorder = Recorder::Attach(connection);
  // 127.0.0.2 is loopback too, but the peer listens on 127.0.0.1 only.
  connection->Connect("127.0.0.2,127.0.0.1", peer.Port(), recorder->ConnectCallBack(), 3);
  ASSERT_TRUE(PumpUntil([&] { return !recorder->Connects().empty(); }));
  EXPECT_EQ(recorder->Connects(), std::vector<bool>{true});
  EXPECT_EQ(connection->GetRemoteIPAddress(), Runtime::IPAddress::Loopback());
  EXPECT_EQ(CountLogged(LogLevel::Warning, "CSocketTCP Runtime::SocketException: ConnectionRefused"), 1);
  EXPECT_EQ(CountLogged(LogLevel::Log, "CSocketTCP Connected:127.0.0.1:" + std::to_string(peer.Port()) + " ."), 1);
  // The time-out of the attempt that succeeded was removed: moving the clock past it changes nothing.
  PumpFrame(5.0);
  PumpFrames(2);
  EXPECT_EQ(CountLogged(LogLevel::Log, "Timeout."), 0);
  EXPECT_TRUE(connection->IsConnected());
  EXPECT_EQ(recorder->Connects(), std::vector<bool>{true});
}

TEST_F(CSocketSocketTest, EveryAddressTimingOutEndsTheConnectWithFalse) {
  PeerProcess peer({"backlog"});  // never accepts: connects hang
  ASSERT_GT(peer.Port(), 0);
  AddHost("slow.test", {"127.0.0.1", "127.0.0.1"});
  auto connection = NewConnection();
  auto recorder = Recorder::Attach(connection);
  connection->Connect("slow.test", peer.Port(), recorder->ConnectCallBack(), 3);
  for (int attempt = 1; attempt <= 2; ++attempt) {
    // The attempt has begun and its time-out is armed; then three seconds of unscaled time pass.
    ASSERT_TRUE(PumpUntil([&] {
      return CountLogged(LogLevel::Log, "CSocketTCP Connecting:127.0.0.1:" + std::to_string(peer.Port()) + " .") ==
                 attempt &&
             Core::TimerManager::CountForTests() > 0;
    }));
    PumpFrame(2.9);
    EXPECT_EQ(CountLogged(LogLevel::Log, "Timeout."), attempt - 1);
    PumpFrame(0.2);
    EXPECT_EQ(CountLogged(LogLevel::Log, "CSocketTCP Connecting:127.0.0.1:" + std::to_string(peer.Port()) + " Timeout."),
              attempt);
  }
  ASSERT_TRUE(PumpUntil([&] { return !recorder->Connects().empty(); }));
  EXPECT_EQ(recorder->Connects(), std::vector<bool>{false});
  EXPECT_EQ(CountLogged(LogLevel::Warning, "CSocketTCP Connected failed:slow.test:" + std::to_string(peer.Port()) + " ."), 1);
  EXPECT_FALSE(connection->GetRemoteIPAddress().has_value());  // the list is dropped
}

TEST_F(CSocketSocketTest, AfterAnErrorTheSameAddressReconnectsToTheNextWithoutResolving) {
  PeerProcess peer({"--connections", "3", "serve", "close"});  // each connection is closed at once
  ASSERT_GT(peer.Port(), 0);
  AddHost("pair.test", {"127.0.0.1", "127.0.0.1"});
  std::atomic<std::int64_t> now{0};
  Core::HttpDNSCache::SetClockForTests([&] { return now.load(); });
  auto connection = NewConnection();
  auto recorder = Recorder::Attach(connection);
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    now += 5000;  // the cached answer has expired: only the connection's own list can spare a lookup
    connection->Connect("pair.test", peer.Port(), recorder->ConnectCallBack(), 0);
    ASSERT_TRUE(PumpUntil([&] { return recorder->Errors().size() == static_cast<std::size_t>(round); }));
    EXPECT_EQ(recorder->Connects(), std::vector<bool>(static_cast<std::size_t>(round), true));
  }
  // Round 2 used the second address of the first answer; after it the list was used up, so round 3
  // resolved again.
  EXPECT_EQ(hosts->Lookups("pair.test"), 2);
}

TEST_F(CSocketSocketTest, SendBeforeTheConnectHasFinishedReportsNotConnectedAtOnce) {
  PeerProcess peer({"backlog"});
  ASSERT_GT(peer.Port(), 0);
  auto connection = NewConnection();
  auto recorder = Recorder::Attach(connection);
  connection->Send(std::vector<std::uint8_t>{1, 2});
  EXPECT_EQ(recorder->Errors(), std::vector<std::string>{"NotConnected"});
  connection->Connect("127.0.0.1", peer.Port(), recorder->ConnectCallBack(), 0);
  connection->Send(std::vector<std::uint8_t>{3});
  EXPECT_EQ(recorder->Errors(), (std::vector<std::string>{"NotConnected", "NotConnected"}));  // inside the call
  EXPECT_FALSE(connection->IsConnected());
}

TEST_F(CSocketSocketTest, DisposeDuringAConnectCallsNothingBack) {
  PeerProcess peer({"backlog"});
  ASSERT_GT(peer.Port(), 0);
  auto connection = NewConnection();
  auto recorder = Recorder::Attach(connection);
  bool called = false;
  connection->Connect("127.0.0.1", peer.Port(), Core::CallBack<bool>([&](bool) { called = true; }), 3);
  ASSERT_TRUE(PumpUntil([&] { return Core::TimerManager::CountForTests() > 0; }));
  connection->Dispose();
  connection->Dispose();  // a second time: nothing
  PumpFrame(5.0);
  PumpFrames(3);
  Runtime::ThreadPool::WaitForIdle();
  PumpFrames(2);
  EXPECT_FALSE(called);
  EXPECT_TRUE(recorder->Errors().empty());
  EXPECT_EQ(CountLogged(LogLevel::Log, "Timeout."), 0);
  EXPECT_FALSE(connection->IsConnected());
  EXPECT_TRUE(connection->Disposed());
}

TEST_F(CSocketSocketTest, DisposeWhileResolvingStartsNoAttemptAndCallsNothingBack) {
  std::mutex lock;
  std::condition_variable changed;
  bool entered = false;
  bool release = false;
  hosts->beforeAnswer = [&](const std::string&) {
    std::unique_lock guard(lock);
    entered = true;
    changed.notify_all();
    changed.wait_for(guard, std::chrono::seconds(10), [&] { return release; });
  };
  AddHost("late.test", {"127.0.0.1"});
  auto connection = NewConnection();
  bool called = false;
  connection->Connect("late.test", RefusedPort(), Core::CallBack<bool>([&](bool) { called = true; }), 0);
  {
    std::unique_lock guard(lock);
    ASSERT_TRUE(changed.wait_for(guard, std::chrono::seconds(10), [&] { return entered; }));
  }
  connection->Dispose();
  {
    std::lock_guard guard(lock);
    release = true;
  }
  changed.notify_all();
  Runtime::ThreadPool::WaitForIdle();
  PumpFrames(3);
  EXPECT_FALSE(called);
  EXPECT_EQ(CountLogged(LogLevel::Log, "Connecting:"), 0);
}

}  // namespace

// The connection base: which address parts are resolved and in what order the addresses are tried, the
// pending-connect rule, stale resolution answers, missing addresses and disposal.
#include "net/CSocket.h"

#include "tests/net/NetFixture.h"
#include "tests/platform/runtime/PeerProcess.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace {

using Engine::LogLevel;
using TestSupport::PeerProcess;
using TestSupport::Recorder;

class CSocketTest : public TestSupport::NetFixture {
 protected:
  // Connects to addresses where nothing listens and returns the addresses in the order they were tried.
  std::vector<std::string> TriedAddresses(const std::string& address) {
    const std::size_t first = Lines().size();
    auto connection = NewConnection();
    auto recorder = Recorder::Attach(connection);
    const int port = RefusedPort();
    connection->Connect(address, port, recorder->ConnectCallBack(), 0);
    EXPECT_TRUE(PumpUntil([&] { return !recorder->Connects().empty(); }));
    EXPECT_EQ(recorder->Connects(), std::vector<bool>{false});
    std::vector<std::string> tried;
    const std::string prefix = "CSocketTCP Connecting:";
    const std::string suffix = ":" + std::to_string(port) + " .";
    const auto lines = Lines();
    for (std::size_t i = first; i < lines.size(); ++i) {
      const std::string& text = lines[i].message;
      if (text.rfind(prefix, 0) == 0 && text.size() > prefix.size() + suffix.size() &&
          text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0)
        tried.push_back(text.substr(prefix.size(), text.size() - prefix.size() - suffix.size()));
    }
    connection->Dispose();
    return tried;
  }
};

TEST_F(CSocketTest, AnIPv4LiteralIsNotResolvedAndItsAttemptStartsAtOnce) {
  auto connection = NewConnection();
  const int port = RefusedPort();
  connection->Connect("127.0.0.1", port, nullptr, 0);
  // On the main thread the console delivers at once: the attempt began inside Connect.
  EXPECT_EQ(CountLogged(LogLevel::Log, "CSocketTCP Connecting:127.0.0.1:" + std::to_string(port) + " ."), 1);
  EXPECT_EQ(connection->Address(), "127.0.0.1");
  EXPECT_EQ(connection->Port(), port);
  std::lock_guard guard(hosts->lock);
  EXPECT_TRUE(hosts->lookups.empty());
}

TEST_F(CSocketTest, AddressPartsAreTriedInTheOrderTheyBecameKnown) {
  AddHost("name.test", {"127.0.0.3"});
  AddHost("game.test", {"127.0.0.4", "127.0.0.5"});
  struct Case {
    const char* address;
    std::vector<std::string> tried;
  };
  const Case cases[] = {
      // A literal first, then the name's answer.
      {"127.0.0.2,name.test", {"127.0.0.2", "127.0.0.3"}},
      // A WebSocket URI stands for its host, scheme in capitals too; a literal host needs no lookup.
      {"WS://Game.Test:9000/path", {"127.0.0.4", "127.0.0.5"}},
      {"wss://127.0.0.6:443/x,127.0.0.7", {"127.0.0.6", "127.0.0.7"}},
      // A name with no address adds none; the others are still tried.
      {"missing.test,127.0.0.8", {"127.0.0.8"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(TriedAddresses(c.address), c.tried);
  }
  EXPECT_EQ(hosts->Lookups("game.test"), 1);  // lower case, as the URI's host
}

TEST_F(CSocketTest, ASecondConnectWhileOneIsPendingIsRefused) {
  PeerProcess peer({"backlog"});
  ASSERT_GT(peer.Port(), 0);
  auto connection = NewConnection();
  bool secondCalled = false;
  std::vector<bool> first;
  connection->Connect("127.0.0.1", peer.Port(), Core::CallBack<bool>([&](bool ok) { first.push_back(ok); }), 3);
  connection->Connect("127.0.0.9", 1, Core::CallBack<bool>([&](bool) { secondCalled = true; }), 0);
  EXPECT_EQ(CountLogged(LogLevel::Error, "CSocketTCP OnThreadSocketConnected Assert failed!"), 1);
  EXPECT_EQ(connection->Address(), "127.0.0.1");  // the pending connect goes on
  ASSERT_TRUE(PumpUntil([&] { return Core::TimerManager::CountForTests() > 0; }));
  PumpFrame(3.5);
  ASSERT_TRUE(PumpUntil([&] { return !first.empty(); }));
  EXPECT_EQ(first, std::vector<bool>{false});
  EXPECT_FALSE(secondCalled);
}

// An answer that arrives after a newer Connect began belongs to the old one and must not touch the newer
// list (here the first Connect had no callback, so the second one was not refused).
TEST_F(CSocketTest, AStaleResolutionAnswerIsIgnoredAfterTheAddressChanged) {
  PeerProcess peer({"serve"});
  ASSERT_GT(peer.Port(), 0);
  std::mutex lock;
  std::condition_variable changed;
  bool release = false;
  hosts->beforeAnswer = [&](const std::string& host) {
    if (host != "old.test") return;
    std::unique_lock guard(lock);
    changed.wait_for(guard, std::chrono::seconds(10), [&] { return release; });
  };
  AddHost("old.test", {"127.0.0.2"});
  auto connection = NewConnection();
  auto recorder = Recorder::Attach(connection);
  connection->Connect("old.test", peer.Port(), nullptr, 0);
  connection->Connect("127.0.0.1", peer.Port(), recorder->ConnectCallBack(), 0);
  ASSERT_TRUE(PumpUntil([&] { return !recorder->Connects().empty(); }));
  EXPECT_EQ(recorder->Connects(), std::vector<bool>{true});
  {
    std::lock_guard guard(lock);
    release = true;
  }
  changed.notify_all();
  Runtime::ThreadPool::WaitForIdle();
  PumpFrames(3);
  EXPECT_EQ(hosts->Lookups("old.test"), 1);
  EXPECT_EQ(CountLogged(LogLevel::Log, "Connecting:127.0.0.2"), 0);
  EXPECT_EQ(connection->Address(), "127.0.0.1");
  EXPECT_EQ(connection->GetRemoteIPAddress(), Runtime::IPAddress::Loopback());
  EXPECT_TRUE(connection->IsConnected());
}

TEST_F(CSocketTest, MissingAndUnresolvableAddressesFailTheConnect) {
  auto connection = NewConnection();
  auto recorder = Recorder::Attach(connection);
  connection->Connect("", 80, recorder->ConnectCallBack(), 0);
  EXPECT_EQ(CountLogged(LogLevel::Warning, "CSocketTCP Address: cannot be null!"), 1);
  EXPECT_EQ(recorder->Connects(), std::vector<bool>{false});  // at once: Connect ran on the main thread

  connection->Connect("nowhere.test", 81, recorder->ConnectCallBack(), 0);
  ASSERT_TRUE(PumpUntil([&] { return recorder->Connects().size() == 2; }));
  EXPECT_EQ(recorder->Connects(), (std::vector<bool>{false, false}));
  EXPECT_EQ(CountLogged(LogLevel::Log, "CSocketTCP Connecting not found host for nowhere.test:81."), 1);
  EXPECT_EQ(CountLogged(LogLevel::Warning, "CSocketTCP Connected failed:nowhere.test:81 ."), 1);
  EXPECT_EQ(CountLogged(LogLevel::Log, "HttpDNS "), 1);  // the resolver's failure, at information level
  EXPECT_FALSE(connection->GetRemoteIPAddress().has_value());
}

// A connect that fails inside the call (names whose empty answers are cached) reports before Connect
// returns; a caller that connects again from that report, on the same connection, gets a connect that
// nothing of the failed one disturbs. For the HTTP connection too, which reports on the calling thread.
TEST_F(CSocketTest, ReconnectFromAFailureReportedInsideConnect) {
  PeerProcess peer({"serve"});
  ASSERT_GT(peer.Port(), 0);
  AddHost("gone.test", {});
  AddHost("gone2.test", {});
  // The first answers come from the resolver's threads; they are cached for the connects below.
  {
    auto warm = NewConnection();
    auto recorder = Recorder::Attach(warm);
    warm->Connect("gone.test,gone2.test", 1, recorder->ConnectCallBack(), 0);
    ASSERT_TRUE(PumpUntil([&] { return !recorder->Connects().empty(); }));
  }
  for (const auto type : {Core::CSocketType::SOCKET_TCP, Core::CSocketType::SOCKET_HTTP}) {
    SCOPED_TRACE(static_cast<int>(type));
    auto connection = NewConnection(type);
    std::mutex lock;
    std::vector<bool> results;
    bool returned = false;
    bool reportedInside = false;
    std::weak_ptr<Core::CSocket> weak = connection;
    const int port = peer.Port();
    connection->Connect("gone.test,gone2.test", port, Core::CallBack<bool>([&, weak, port](bool ok) {
                          {
                            std::lock_guard guard(lock);
                            results.push_back(ok);
                            reportedInside = !returned;
                          }
                          auto self = weak.lock();
                          if (!ok && self)
                            self->Connect("127.0.0.1", port, Core::CallBack<bool>([&](bool again) {
                                            std::lock_guard guard(lock);
                                            results.push_back(again);
                                          }),
                                          0);
                        }),
                        0);
    returned = true;
    ASSERT_TRUE(PumpUntil([&] {
      std::lock_guard guard(lock);
      return results.size() >= 2;
    }));
    PumpFrames(3);
    std::lock_guard guard(lock);
    EXPECT_TRUE(reportedInside);
    EXPECT_EQ(results, (std::vector<bool>{false, true}));
    EXPECT_TRUE(connection->IsConnected());
    EXPECT_EQ(connection->Address(), "127.0.0.1");
  }
  EXPECT_EQ(hosts->Lookups("gone.test"), 1);
}

TEST_F(CSocketTest, DisposedConnectionsIgnoreEverything) {
  auto connection = NewConnection();
  auto recorder = Recorder::Attach(connection);
  connection->Dispose();
  connection->Dispose();
  connection->Connect("127.0.0.1", RefusedPort(), recorder->ConnectCallBack(), 0);
  connection->Send(std::vector<std::uint8_t>{1});
  connection->Update();
  PumpFrames(3);
  EXPECT_TRUE(recorder->Connects().empty());
  EXPECT_TRUE(recorder->Errors().empty());
  EXPECT_EQ(CountLogged(LogLevel::Log, "Connecting:"), 0);
  EXPECT_FALSE(connection->OnThreadSocketRecived());
}

}  // namespace

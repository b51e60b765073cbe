// The HTTP connection: TLS verification of name and chain against nginx, the connect time-out over the
// handshake, reads into the receive buffer and synchronous sends.
#include "net/CSocketHTTP.h"

#include "tests/net/HttpFixture.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace {

using Core::CSocketHTTP;
using Core::HTTPRequest;
using State = HTTPRequest::HTTPRequestState;
using Engine::LogLevel;
using TestSupport::HttpFixture;
using TestSupport::HttpPeer;
using TestSupport::kPlain;
using TestSupport::kTlsRight;
using TestSupport::kTlsUntrusted;
using TestSupport::kTlsWrong;

class CSocketHTTPTest : public HttpFixture {
 protected:
  // Connects a new HTTP connection and waits for its result (delivered on the connection's thread).
  std::shared_ptr<CSocketHTTP> Connect(const std::string& host, int port, bool secure, std::vector<bool>& results) {
    auto socket = std::static_pointer_cast<CSocketHTTP>(NewConnection(Core::CSocketType::SOCKET_HTTP));
    socket->SetSecure(secure);
    socket->Connect(host, port, Core::CallBack<bool>([this, &results](bool ok) {
                      std::lock_guard guard(resultsLock);
                      results.push_back(ok);
                    }),
                    10);
    EXPECT_TRUE(PumpUntil([&] {
      std::lock_guard guard(resultsLock);
      return !results.empty();
    }));
    return socket;
  }

  std::mutex resultsLock;  // guards the results Connect fills
};

TEST_F(CSocketHTTPTest, CertificateNamingTheHostVerifiesWithSniForNamesOnly) {
  auto byName = Get(Url(kTlsRight, "/", "localhost"));
  EXPECT_EQ(byName->state, State::COMPLETED);
  EXPECT_EQ(byName->text, "secure");
  EXPECT_EQ(byName->Header("X-SNI"), "localhost");
  // An IP literal is checked against the certificate's addresses and sent without SNI.
  auto byAddress = Get(Url(kTlsRight, "/", "127.0.0.1"));
  EXPECT_EQ(byAddress->state, State::COMPLETED);
  EXPECT_EQ(byAddress->Header("X-SNI"), "");

  std::vector<bool> results;
  auto socket = Connect("localhost", Nginx().Port(kTlsRight), true, results);
  EXPECT_EQ(results, std::vector<bool>{true});
  ASSERT_TRUE(socket->TlsProtocol());
  EXPECT_EQ(socket->TlsProtocol()->ApplicationProtocol(), "http/1.1");
  const std::string version = socket->TlsProtocol()->ProtocolVersion();
  EXPECT_TRUE(version == "TLSv1.2" || version == "TLSv1.3") << version;
}

TEST_F(CSocketHTTPTest, WrongNameOrUntrustedCertificateFailsTheConnect) {
  struct Case {
    TestSupport::NginxPort port;
    std::string host;
    std::string reason;  // in the handshake's warning line
  };
  const std::vector<Case> cases = {
      {kTlsWrong, "localhost", "certificate verify failed (hostname mismatch)"},
      {kTlsWrong, "127.0.0.1", "certificate verify failed (IP address mismatch)"},
      {kTlsUntrusted, "localhost", "self-signed certificate"},
      {kTlsUntrusted, "127.0.0.1", "self-signed certificate"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host + " " + c.reason);
    const int before = CountLogged(LogLevel::Warning, c.reason);
    auto done = Get(Url(c.port, "/", c.host));
    EXPECT_EQ(done->calls, 1);
    EXPECT_EQ(done->state, State::ERROR);
    EXPECT_EQ(done->status, -1);
    PumpFrames(2);
    EXPECT_EQ(CountLogged(LogLevel::Warning, c.reason) - before, 1);
  }
}

// A server that accepts and then never answers the handshake: the connect time-out is still armed and
// fails the connect, instead of leaving the request waiting for ever.
TEST_F(CSocketHTTPTest, ConnectTimeoutStaysArmedUntilTheTlsHandshakeHasFinished) {
  HttpPeer peer({"data hold"});
  ASSERT_GT(peer.Port(), 0);
  std::shared_ptr<TestSupport::Completion> done;
  auto request = Make("https://127.0.0.1:" + std::to_string(peer.Port()) + "/", done);
  request->Send();
  // The client's hello arrived: the TCP connect is done and the handshake waits. Then, with what the
  // connect queued for the main thread run, past the 10-second time-out on the frame clock.
  ASSERT_TRUE(peer.WaitFor("DATA 0"));
  PumpFrames(5);
  EXPECT_EQ(done->calls, 0);
  PumpFrame(11);
  ASSERT_TRUE(PumpUntil([&] { return done->calls > 0; }, 5));
  EXPECT_EQ(done->state, State::ERROR);
  EXPECT_EQ(done->status, -1);
  PumpFrames(2);
  EXPECT_EQ(CountLogged(LogLevel::Log, "Timeout."), 1);
  EXPECT_EQ(CountLogged(LogLevel::Warning, "CSocketHTTP Connected failed:127.0.0.1:"), 1);
}

TEST_F(CSocketHTTPTest, ReportsOnTheWorkerThreadWithTheDetailedText) {
  // A refused connect: false at once on the thread that saw it (no frame needed to deliver it).
  std::vector<bool> refused;
  auto socket = std::static_pointer_cast<CSocketHTTP>(NewConnection(Core::CSocketType::SOCKET_HTTP));
  std::atomic<bool> called{false};
  socket->Connect("127.0.0.1", RefusedPort(), Core::CallBack<bool>([&](bool ok) {
                    refused.push_back(ok);
                    called = true;
                  }),
                  10);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!called && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  EXPECT_EQ(refused, std::vector<bool>{false});

  // The peer closes after the request: the errored callback gets "NotConnected", not "SocketError".
  HttpPeer peer({"read close"});
  std::vector<bool> results;
  auto connection = Connect("127.0.0.1", peer.Port(), false, results);
  ASSERT_EQ(results, std::vector<bool>{true});
  std::mutex lock;
  std::vector<std::string> errors;
  connection->SetOnThreadSocketErrored(Core::CSocket::ErroredCallBack([&](std::shared_ptr<Core::CSocket>, std::string err) {
    std::lock_guard guard(lock);
    errors.push_back(err);
  }));
  const std::string request = "GET / HTTP/1.1\r\nHost: x\r\n\r\n";
  connection->Send(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(request.data()), request.size()), true);
  EXPECT_TRUE(connection->StartReceiving());
  ASSERT_TRUE(PumpUntil([&] {
    std::lock_guard guard(lock);
    return !errors.empty();
  }));
  std::lock_guard guard(lock);
  EXPECT_EQ(errors, std::vector<std::string>{"NotConnected"});
  EXPECT_FALSE(connection->IsConnected());
}

TEST_F(CSocketHTTPTest, ReadsAppendAtThePositionTheConsumerLeaves) {
  HttpPeer peer({"read send:" + HttpPeer::Hex("abc") + " pause:100 send:" + HttpPeer::Hex("defg")});
  std::vector<bool> results;
  auto connection = Connect("127.0.0.1", peer.Port(), false, results);
  ASSERT_EQ(results, std::vector<bool>{true});
  std::mutex lock;
  std::string seen;
  std::vector<std::pair<int, int>> reads;  // (position, length) at each read
  auto weak = std::weak_ptr<CSocketHTTP>(connection);
  connection->SetOnThreadSocketRecived(Core::CSocket::RecivedCallBack([&, weak](Core::CSocketStream& stream) {
    std::lock_guard guard(lock);
    reads.emplace_back(static_cast<int>(stream.Position()), static_cast<int>(stream.Length()));
    seen.assign(reinterpret_cast<const char*>(stream.GetBuffer().data()), static_cast<std::size_t>(stream.Length()));
    stream.SetPosition(stream.Length());  // keep everything; the next read appends
    if (auto self = weak.lock(); self && seen.size() < 7) self->StartReceiving();
  }));
  const std::string request = "GET / HTTP/1.1\r\n\r\n";
  connection->Send(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(request.data()), request.size()), true);
  ASSERT_TRUE(connection->StartReceiving());
  ASSERT_TRUE(PumpUntil([&] {
    std::lock_guard guard(lock);
    return seen.size() >= 7;
  }));
  std::lock_guard guard(lock);
  EXPECT_EQ(seen, "abcdefg");
  // Each read begins where the previous one's bytes end (the consumer kept them all).
  ASSERT_GE(reads.size(), 2u);
  EXPECT_EQ(reads.front().first, 0);
  for (std::size_t i = 1; i < reads.size(); ++i) EXPECT_EQ(reads[i].first, reads[i - 1].second) << i;
  EXPECT_EQ(reads.back().second, 7);
}

// HTTP leaves the receive buffer to the system, whose window then grows with the transfer; the game
// transports keep their fixed 8,192 bytes (which Linux reports doubled).
TEST_F(CSocketHTTPTest, ReceiveBufferIsTheSystemsForHttpAndFixedForTheGameTransports) {
  std::vector<bool> results;
  auto http = Connect("127.0.0.1", Nginx().Port(kPlain), false, results);
  ASSERT_EQ(results, std::vector<bool>{true});
  EXPECT_GT(http->SystemReceiveBufferSize(), 2 * 8192);

  auto tcp = std::static_pointer_cast<Core::CSocketSocket>(NewConnection(Core::CSocketType::SOCKET_TCP));
  std::atomic<int> connected{-1};
  tcp->Connect("127.0.0.1", Nginx().Port(kPlain), Core::CallBack<bool>([&](bool ok) { connected = ok ? 1 : 0; }), 10);
  ASSERT_TRUE(PumpUntil([&] { return connected.load() >= 0; }));
  ASSERT_EQ(connected.load(), 1);
  EXPECT_GE(tcp->SystemReceiveBufferSize(), 8192);
  EXPECT_LE(tcp->SystemReceiveBufferSize(), 2 * 8192);
}

}  // namespace

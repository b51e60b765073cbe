// The TLS client against nginx with certificates made by openssl: verification of chain and name, reads and
// writes over the session, a write while a read waits, closing.
#include "platform/runtime/TlsClient.h"

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Socket.h"
#include "tests/platform/runtime/ChildProcess.h"
#include "tests/platform/runtime/NginxProcess.h"
#include "tests/platform/runtime/TestCertificates.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace {

using Runtime::TlsClient;
using namespace std::chrono_literals;

// The values double as indexes: `ConnectTo` passes one to nginx's `Port`, and the `names` array in
// `Servers` is in the same order, so kWrong (1) is the server with wrong.pem. A new server needs
// its place in both lists and a higher count in the `NginxProcess` call.
enum Server : std::size_t { kRight = 0, kWrong = 1, kUntrusted = 2 };

// The pattern repeats after 251 bytes, a prime, so it never lines up with blocks of a power of
// two. If one 4096-byte block were lost or doubled, the rest would be shifted by 4096 % 251 = 80
// places and the comparison would fail. The size makes the answer span many reads of the 4096-byte
// buffer.
std::string BigContent() {
  std::string text(300000, '\0');
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>((i * 131) % 251);
  return text;
}

// Certificates and nginx, shared by the program's tests.
struct Servers {
  // Members are destroyed in reverse order: nginx first, then the certificates, and the folder
  // that both work in last. Keep this order of declaration.
  TestSupport::TempFolder folder{"tls"};
  std::unique_ptr<TestSupport::TestCertificates> certificates;
  std::unique_ptr<TestSupport::NginxProcess> nginx;

  // The static local is built by the first test's `SetUp` and reused by the later ones. A set-up
  // that failed is not tried again, so each later test in the process fails in `SetUp` too.
  static Servers& Get() {
    static Servers servers;
    return servers;
  }

 private:
  // When the certificates can't be made, the constructor returns early and leaves `nginx` null. It
  // reports nothing itself; `SetUp` checks both members.
  Servers() {
    std::filesystem::create_directories(folder.Path() + "/certs");
    certificates = std::make_unique<TestSupport::TestCertificates>(folder.Path() + "/certs");
    if (!certificates->Ok()) return;
    // A static call, not tied to one client. It runs before a test body creates its first
    // `TlsClient`, since `SetUp` goes through `Get` first.
    TlsClient::AddTrustedCertificates(certificates->CaPem());
    // The configuration callback captures this plain pointer, which stays valid because
    // `certificates` is destroyed after `nginx`.
    auto* certs = certificates.get();
    nginx = std::make_unique<TestSupport::NginxProcess>(
        3,
        [certs](const std::vector<int>& ports, const std::string& root) {
          std::string text;
          const char* names[] = {"right", "wrong", "untrusted"};
          for (std::size_t i = 0; i < 3; ++i) {
            // One server block per port: for i = 1 it listens on `ports[1]` with wrong.pem and
            // wrong.key. The X-SNI header echoes the name the client sent in its handshake. The
            // brackets make a missing name visible as "[]" instead of an empty header value, which
            // nginx would not send.
            text += "  server {\n    listen 127.0.0.1:" + std::to_string(ports[i]) + " ssl;\n    ssl_certificate " +
                    certs->Path(std::string(names[i]) + ".pem") + ";\n    ssl_certificate_key " +
                    certs->Path(std::string(names[i]) + ".key") + ";\n    root " + root +
                    "/www;\n    add_header X-SNI \"[$ssl_server_name]\" always;\n    location / { }\n  }\n";
          }
          return text;
        },
        folder.Path() + "/nginx");
    // Comes after nginx is created because `Www()` is asked for the folder. The temporary stream
    // closes at the end of the statement, so the file is complete before a test requests it.
    std::ofstream(nginx->Www() + "/big.bin", std::ios::binary) << BigContent();
  }
};

class TlsClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Servers& servers = Servers::Get();
    // Must stay ahead of the next check: `nginx` is null only when the certificates failed, and
    // the failure message below reads `nginx->ErrorLog()`. A fatal failure here also keeps the
    // test body from running.
    ASSERT_TRUE(servers.certificates && servers.certificates->Ok());
    ASSERT_TRUE(servers.nginx && servers.nginx->Running()) << servers.nginx->ErrorLog();
  }

  // A socket connected to one of the servers.
  static std::shared_ptr<Runtime::Socket> ConnectTo(Server server) {
    auto socket = std::make_shared<Runtime::Socket>(Runtime::AddressFamily::InterNetwork, Runtime::SocketType::Stream,
                                                    Runtime::ProtocolType::Tcp);
    std::promise<Runtime::SocketError> done;
    socket->ConnectAsync(Runtime::IPEndPoint(Runtime::IPAddress::Loopback(), Servers::Get().nginx->Port(server)),
                         [&](Runtime::SocketError error) { done.set_value(error); });
    auto result = done.get_future();
    EXPECT_EQ(result.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(result.get(), Runtime::SocketError::Success);
    return socket;
  }

  // The handshake's result text ("" for success).
  static std::string Handshake(const std::shared_ptr<TlsClient>& tls) {
    // The promise is shared with the callback because this method gives up after 10 seconds. A
    // late answer then still finds a living promise. "no answer" keeps a timeout apart from "",
    // which means success.
    auto done = std::make_shared<std::promise<std::string>>();
    tls->HandshakeAsync([done](const std::string& error) { done->set_value(error); });
    auto result = done->get_future();
    if (result.wait_for(10s) != std::future_status::ready) return "no answer";
    return result.get();
  }

  // One read; (count, error).
  static std::pair<int, std::string> Read(const std::shared_ptr<TlsClient>& tls, std::span<std::uint8_t> buffer) {
    // Shared for the same reason as in `Handshake`. A timeout gives -2, so it can't be mistaken
    // for the -1 that tests expect from a refused or ended read.
    auto done = std::make_shared<std::promise<std::pair<int, std::string>>>();
    tls->ReadAsync(buffer, [done](int count, const std::string& error) { done->set_value({count, error}); });
    auto result = done->get_future();
    if (result.wait_for(10s) != std::future_status::ready) return {-2, "no answer"};
    return result.get();
  }

  // Everything until the server ends the stream.
  static std::string ReadToEnd(const std::shared_ptr<TlsClient>& tls) {
    std::string all;
    std::vector<std::uint8_t> buffer(4096);
    for (;;) {
      auto [count, error] = Read(tls, buffer);
      // End of stream, error and timeout all end the loop and return what arrived so far. Callers
      // notice a cut-off answer by checking its content.
      if (count <= 0) break;
      all.append(reinterpret_cast<const char*>(buffer.data()), static_cast<std::size_t>(count));
    }
    return all;
  }

  // With `flush` false the bytes may stay in the session, so a request isn't certain to leave
  // until a later call flushes.
  static void Write(const std::shared_ptr<TlsClient>& tls, const std::string& text, bool flush = true) {
    tls->Write(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), flush);
  }
};

TEST_F(TlsClientTest, HandshakeVerifiesTheChainAndTheName) {
  struct Case {
    Server server;
    std::string name;
    std::string failure;  // empty: the handshake succeeds
  };
  // The name is compared without regard to case, but a certificate for localhost does not cover
  // other.localhost. Literals are matched as addresses, hence the different text for 127.0.0.2.
  // The untrusted server fails on its chain even for names that succeed on the right server.
  const std::vector<Case> cases = {
      {kRight, "localhost", ""},
      {kRight, "127.0.0.1", ""},
      {kRight, "LOCALHOST", ""},
      {kRight, "other.localhost", "hostname mismatch"},
      {kRight, "127.0.0.2", "IP address mismatch"},
      {kWrong, "localhost", "hostname mismatch"},
      {kUntrusted, "localhost", "self-signed certificate"},
      {kUntrusted, "127.0.0.1", "self-signed certificate"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " on server " + std::to_string(c.server));
    auto socket = ConnectTo(c.server);
    auto tls = std::make_shared<TlsClient>(socket, c.name);
    const std::string error = Handshake(tls);
    if (c.failure.empty()) {
      EXPECT_EQ(error, "");
      // Only a finished handshake has a negotiated protocol to check.
      EXPECT_EQ(tls->ApplicationProtocol(), "http/1.1");
    } else {
      // Searches for the reason inside a longer message, for example "certificate verify failed
      // (hostname mismatch)".
      EXPECT_NE(error.find("certificate verify failed (" + c.failure + ")"), std::string::npos) << error;
    }
    tls->Close();
    socket->Close();
  }
}

TEST_F(TlsClientTest, SessionCarriesARequestAndItsAnswerWithSniForNamesOnly) {
  for (const std::string name : {"localhost", "127.0.0.1"}) {
    SCOPED_TRACE(name);
    auto socket = ConnectTo(kRight);
    auto tls = std::make_shared<TlsClient>(socket, name);
    ASSERT_EQ(Handshake(tls), "");
    // Two writes, the first kept until the second flushes.
    Write(tls, "GET /big.bin HTTP/1.1\r\nHost: localhost\r\n", false);
    // "Connection: close" makes nginx end the stream after the answer. Without it the connection
    // would be kept alive and `ReadToEnd` would wait for more.
    Write(tls, "Connection: close\r\n\r\n", true);
    const std::string answer = ReadToEnd(tls);
    const std::size_t head = answer.find("\r\n\r\n");
    ASSERT_NE(head, std::string::npos);
    EXPECT_EQ(answer.rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
    EXPECT_NE(answer.find(name == "localhost" ? "X-SNI: [localhost]" : "X-SNI: []"), std::string::npos);
    // `head` points at the blank line that ends the headers; its four characters are skipped to
    // reach the body.
    EXPECT_EQ(answer.substr(head + 4), BigContent());
    socket->Close();
  }
}

TEST_F(TlsClientTest, WriteWhileAReadWaitsOnAnotherThread) {
  auto socket = ConnectTo(kRight);
  auto tls = std::make_shared<TlsClient>(socket, "localhost");
  ASSERT_EQ(Handshake(tls), "");
  std::vector<std::uint8_t> buffer(4096);
  auto done = std::make_shared<std::promise<int>>();
  // The server sends no HTTP data before it has a request, so this read is still waiting when the
  // write below is made.
  tls->ReadAsync(buffer, [done](int count, const std::string&) { done->set_value(count); });
  // A second read while one waits is refused, the first goes on.
  std::vector<std::uint8_t> other(16);
  EXPECT_EQ(Read(tls, other).first, -1);
  Write(tls, "GET /missing HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n");
  auto result = done->get_future();
  ASSERT_EQ(result.wait_for(10s), std::future_status::ready);
  const int count = result.get();
  ASSERT_GT(count, 0);
  // The buffer holds whatever the first read brought, so only the start of the status line is
  // compared.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.data()), static_cast<std::size_t>(count)).rfind("HTTP/1.1 404", 0), 0u);
  socket->Close();
}

TEST_F(TlsClientTest, ClosedSessionReadsNothingAndRefusesWrites) {
  auto socket = ConnectTo(kRight);
  auto tls = std::make_shared<TlsClient>(socket, "localhost");
  ASSERT_EQ(Handshake(tls), "");
  std::vector<std::uint8_t> buffer(64);
  auto pending = std::make_shared<std::promise<int>>();
  tls->ReadAsync(buffer, [pending](int count, const std::string&) { pending->set_value(count); });
  tls->Close();
  // Closing a second time must change nothing and must not throw.
  tls->Close();
  EXPECT_TRUE(tls->IsClosed());
  // A read on a closed session reports -1 through its callback, while a write throws.
  EXPECT_EQ(Read(tls, buffer).first, -1);
  EXPECT_THROW(Write(tls, "x"), Runtime::ObjectDisposedException);
  // The read that waited ends with the socket.
  socket->Close();
  // Taking the future after the callback may have run is fine, because the promise keeps the
  // value.
  auto result = pending->get_future();
  ASSERT_EQ(result.wait_for(10s), std::future_status::ready);
  EXPECT_EQ(result.get(), -1);
}

TEST_F(TlsClientTest, BadArgumentsAreRefused) {
  EXPECT_THROW(TlsClient::AddTrustedCertificates("no certificate here"), Runtime::ArgumentException);
  // This socket is never connected: the constructor has to refuse the arguments before any
  // traffic.
  auto socket = std::make_shared<Runtime::Socket>(Runtime::AddressFamily::InterNetwork, Runtime::SocketType::Stream,
                                                  Runtime::ProtocolType::Tcp);
  EXPECT_THROW(TlsClient(socket, ""), Runtime::ArgumentException);
  EXPECT_THROW(TlsClient(nullptr, "localhost"), Runtime::ArgumentException);
}

// A plain socket test first starts the run time's pool (and registers its exit handler); a TLS session
// later runs OpenSSL on the I/O threads. At exit those threads must end before OpenSSL cleans up, or
// the leak checker finds the per-thread state OpenSSL kept for them. Only a whole process shows it, so
// this program runs the two tests in a child of its own and expects a clean exit.
TEST_F(TlsClientTest, IoThreadsEndBeforeOpenSslCleansUpAfterASocketTestRanFirst) {
  // /proc/self/exe starts this same program again. The filter leaves out this test, so the child
  // doesn't start children of its own. The colon separates two patterns; a filter selects tests
  // but does not put them in order.
  TestSupport::ChildProcess child({"/proc/self/exe",
                                   "--gtest_filter=SocketTest.AvailableCountsTheBytesWaitingToBeReceived:"
                                   "TlsClientTest.SessionCarriesARequestAndItsAnswerWithSniForNamesOnly"});
  ASSERT_TRUE(child.Started());
  const std::string output = child.ReadAll(60000);
  EXPECT_EQ(child.Wait(60000), 0) << output;
  // The exit code alone would not show that both tests ran. If one name in the filter no longer
  // matched, the other test could still pass and the child could exit with 0.
  EXPECT_NE(output.find("[  PASSED  ] 2 tests."), std::string::npos) << output;
}

}  // namespace

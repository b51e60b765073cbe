// The WebSocket client against Python's websockets on loopback, and through nginx for wss and redirects.
#include "platform/runtime/WebSocketClient.h"

#include "platform/runtime/Exceptions.h"
#include "tests/platform/runtime/SecureWebSocketFront.h"
#include "tests/platform/runtime/WebSocketPeer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

using Runtime::IPAddress;
using Runtime::WebSocketClient;
using MessageType = WebSocketClient::MessageType;
using namespace std::chrono_literals;

// What one client reported, with waits bounded by a generous limit (the peers are local).
struct Events {
  // Guards the fields below, which the client's handlers change while a test waits on them.
  std::mutex lock;
  std::condition_variable changed;
  int opened = 0;                                                   // onOpen calls
  std::vector<std::string> finals;                                  // "close <reason>" or "error <text>"
  std::vector<std::pair<MessageType, std::vector<std::uint8_t>>> messages;

  // The handlers keep a plain pointer to this object, so it has to outlive every event the client
  // still reports. `Connection` sees to that in its destructor.
  WebSocketClient::Handlers Handlers() {
    WebSocketClient::Handlers handlers;
    handlers.onOpen = [this] { Note([this] { ++opened; }); };
    handlers.onClose = [this](const std::string& reason) { Note([&] { finals.push_back("close " + reason); }); };
    handlers.onError = [this](const std::string& text) { Note([&] { finals.push_back("error " + text); }); };
    handlers.onMessage = [this](MessageType type, std::vector<std::uint8_t> bytes) {
      Note([&] { messages.emplace_back(type, std::move(bytes)); });
    };
    return handlers;
  }
  // Changes the record under the lock and then wakes the waiters, so a waiter can't miss a change
  // between its check and its sleep.
  template <class F>
  void Note(F change) {
    std::lock_guard guard(lock);
    change();
    changed.notify_all();
  }
  // `done` runs with the lock held, so it may read the fields but must not call `Note` or another
  // wait. Returns at once if it already holds, and false after 20 seconds.
  bool WaitFor(const std::function<bool()>& done) {
    std::unique_lock guard(lock);
    return changed.wait_for(guard, 20s, done);
  }
  bool WaitFinal() { return WaitFor([this] { return !finals.empty(); }); }
  // A final event also ends this wait, so a failed opening is seen without sitting out the limit.
  // True therefore doesn't mean open; callers check `opened` as well.
  bool WaitOpen() { return WaitFor([this] { return opened > 0 || !finals.empty(); }); }
};

std::vector<std::uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<std::uint8_t> out;
  for (int v : values) out.push_back(static_cast<std::uint8_t>(v));
  return out;
}

// A client with the recorder connected; cancelled at the end of the test so nothing outlives it.
struct Connection {
  // Declared before `client`, so it is destroyed after this object's reference to the client is
  // gone.
  Events events;
  std::shared_ptr<WebSocketClient> client;
  // `url` gives the host that is asked for and `target` the address that is dialled. `target` must
  // be a valid literal because the parse result is dereferenced unchecked. The handlers are set
  // before connecting so that no event is lost. The default wait of 12 seconds is shorter than the
  // 20 in `WaitFor`, so a stalled opening reports its end before the test gives up.
  Connection(const std::string& url, const std::string& target, std::chrono::milliseconds wait = 12s) {
    client = std::make_shared<WebSocketClient>(url, *IPAddress::TryParse(target));
    client->SetHandlers(events.Handlers());
    client->SetWait(wait);
    client->ConnectAsync();
  }
  // Waits until a final event is recorded, since the handlers point into `events`. If the
  // connection has already ended, the wait returns at once.
  ~Connection() {
    client->Cancel();
    events.WaitFinal();
  }
};

// The host is inserted as it is, so an IPv6 literal would have to come with its brackets.
std::string Url(const std::string& scheme, const std::string& host, int port, const std::string& path = "/") {
  return scheme + "://" + host + ":" + std::to_string(port) + path;
}

TEST(WebSocketClientTest, CarriesBinaryAndTextMessagesAndClosesWithItsStatus) {
  TestSupport::WebSocketPeer peer({"serve", "send:0501020304ff", "text:hello", "recv", "wait"});
  ASSERT_NE(peer.Port(), 0);
  // The URL names a host while the TCP connection goes to the pinned literal.
  Connection c(Url("ws", "localhost", peer.Port(), "/game?room=7"), "127.0.0.1");
  ASSERT_TRUE(c.events.WaitOpen());
  ASSERT_EQ(c.events.opened, 1);
  EXPECT_EQ(c.client->GetState(), WebSocketClient::State::Open);
  // The request carries path and query, and the Host header names the URL's host and port rather
  // than the pinned address.
  EXPECT_EQ(peer.Line(), "OPEN path=/game?room=7 host=localhost:" + std::to_string(peer.Port()) + " ext=-");

  ASSERT_TRUE(c.events.WaitFor([&] { return c.events.messages.size() == 2; }));
  EXPECT_EQ(c.events.messages[0].first, MessageType::Binary);
  EXPECT_EQ(c.events.messages[0].second, Bytes({5, 1, 2, 3, 4, 0xff}));
  EXPECT_EQ(c.events.messages[1].first, MessageType::Text);
  EXPECT_EQ(std::string(c.events.messages[1].second.begin(), c.events.messages[1].second.end()), "hello");
  EXPECT_FALSE(c.client->IsReceiving());

  // A slice of a larger array goes out as one binary message.
  auto buf = std::make_shared<const std::vector<std::uint8_t>>(Bytes({9, 2, 0xaa, 0xbb, 9}));
  // Offset 1 and count 3 select 02 aa bb out of 09 02 aa bb 09.
  c.client->SendAsync(buf, 1, 3);
  EXPECT_EQ(peer.Line(), "GOT binary 02aabb");
  c.client->CloseAsync(1000);
  EXPECT_EQ(peer.Line(), "CLOSED 1000");
  ASSERT_TRUE(c.events.WaitFinal());
  // Comparing the whole list also shows that no second final event has been recorded.
  EXPECT_EQ(c.events.finals, std::vector<std::string>{"close 1000"});
  EXPECT_EQ(c.client->GetState(), WebSocketClient::State::Closed);
}

TEST(WebSocketClientTest, ServerCloseAfterOpenGivesItsStatusOnce) {
  TestSupport::WebSocketPeer peer({"serve", "close:4001"});
  ASSERT_NE(peer.Port(), 0);
  Connection c(Url("ws", "127.0.0.1", peer.Port()), "127.0.0.1");
  ASSERT_TRUE(c.events.WaitFinal());
  EXPECT_EQ(c.events.opened, 1);
  EXPECT_EQ(c.events.finals, std::vector<std::string>{"close 4001"});
  // Sends and closes after the end are ignored.
  c.client->SendAsync(std::make_shared<const std::vector<std::uint8_t>>(Bytes({1})), 0, 1);
  c.client->CloseAsync(1000);
}

TEST(WebSocketClientTest, OpeningThatCannotFinishEndsWithCloseOnce) {
  TestSupport::WebSocketPeer silent({"silent"});
  ASSERT_NE(silent.Port(), 0);
  struct Case {
    const char* name;
    int port;
    bool cancel;
    const char* reason;
  };
  const Case cases[] = {
      {"silent server, wait runs out", silent.Port(), false, "close WebSocket opening timed out"},
      {"silent server, cancelled", silent.Port(), true, "close Cancelled"},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    // The cancelled case gets 20 seconds so that the cancel ends it and not the timer. The other
    // gets 300 ms, so the timeout comes quickly.
    Connection c(Url("ws", "127.0.0.1", each.port), "127.0.0.1", each.cancel ? 20s : 300ms);
    if (each.cancel) c.client->Cancel();
    ASSERT_TRUE(c.events.WaitFinal());
    EXPECT_EQ(c.events.opened, 0);
    EXPECT_EQ(c.events.finals, std::vector<std::string>{each.reason});
  }
}

TEST(WebSocketClientTest, RefusedConnectEndsWithClose) {
  int port = 0;
  {
    // The peer lives only for this block. It supplies a port that was just in use, and once it is
    // destroyed nothing of this test listens there, so the connect is refused.
    TestSupport::WebSocketPeer gone({"serve"});
    port = gone.Port();
  }
  ASSERT_NE(port, 0);
  Connection c(Url("ws", "127.0.0.1", port), "127.0.0.1");
  ASSERT_TRUE(c.events.WaitFinal());
  ASSERT_EQ(c.events.finals.size(), 1u);
  // Only the start is compared; the full text is printed on failure.
  EXPECT_EQ(c.events.finals[0].rfind("close WebSocket connect failed", 0), 0u) << c.events.finals[0];
}

TEST(WebSocketClientTest, OnlyWebSocketUrlsAreAccepted) {
  const IPAddress target = *IPAddress::TryParse("127.0.0.1");
  // In turn: a wrong scheme, no ws scheme at all, an empty text, and a URL without a host.
  for (const char* url : {"http://localhost/", "localhost:80", "", "ws:///path"})
    EXPECT_THROW(WebSocketClient(url, target), Runtime::ArgumentException) << url;
  auto client = std::make_shared<WebSocketClient>("wss://[::1]:9/x", target);
  EXPECT_EQ(client->Url().Port(), 9);
  auto buf = std::make_shared<const std::vector<std::uint8_t>>(3);
  // The array has 3 bytes, and 2 + 2 = 4 reaches past its end. The next call is refused for its
  // offset alone, although it asks for no bytes. The client was never connected, so the range is
  // checked even without an open connection.
  EXPECT_THROW(client->SendAsync(buf, 2, 2), Runtime::ArgumentOutOfRangeException);
  EXPECT_THROW(client->SendAsync(buf, 4, 0), Runtime::ArgumentOutOfRangeException);
}

TEST(WebSocketClientTest, SecureConnectionVerifiesTheHostAndFollowsRedirectsWithinBounds) {
  TestSupport::SecureWebSocketFront front;
  ASSERT_TRUE(front.Ok());
  struct Case {
    const char* path;
    std::string host;
    std::size_t server;
    bool opens;
    const char* reason;  // the start of the final event when it does not open
  };
  // The redirected paths that open must end up at /live, which the peer's OPEN line confirms
  // below. /down shows that a redirect may not drop from wss to ws, and /loop that the number of
  // redirects is limited. The TLS failures come from a name the certificate doesn't cover and from
  // the front's second server.
  const Case cases[] = {
      {"/live", "localhost", 0, true, ""},
      {"/moved", "localhost", 0, true, ""},
      {"/relative", "127.0.0.1", 0, true, ""},
      {"/live", "wrong.example.net", 0, false, "close WebSocket TLS handshake failed"},
      {"/live", "localhost", 1, false, "close WebSocket TLS handshake failed"},
      {"/down", "localhost", 0, false, "close WebSocket handshake answered 302: a redirect from wss to ws is refused"},
      {"/loop", "localhost", 0, false, "close WebSocket handshake answered 302: too many redirects"},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(std::string(each.path) + " as " + each.host);
    Connection c(Url("wss", each.host, front.Port(each.server), each.path), "127.0.0.1");
    ASSERT_TRUE(c.events.WaitOpen());
    if (!each.opens) {
      EXPECT_EQ(c.events.opened, 0);
      ASSERT_EQ(c.events.finals.size(), 1u);
      EXPECT_EQ(c.events.finals[0].rfind(each.reason, 0), 0u) << c.events.finals[0];
      continue;
    }
    ASSERT_EQ(c.events.opened, 1) << (c.events.finals.empty() ? "" : c.events.finals[0]);
    // One peer serves all the cases, so lines that don't start with the prefix are skipped.
    // `Port(0)` is right here because every case that opens uses server 0.
    EXPECT_EQ(front.peer->LineStartingWith("OPEN"),
              "OPEN path=/live host=" + each.host + ":" + std::to_string(front.Port(0)) + " ext=-");
    ASSERT_TRUE(c.events.WaitFor([&] { return !c.events.messages.empty(); }));
    EXPECT_EQ(c.events.messages[0].second, Bytes({3, 'a', 'b', 'c'}));
    c.client->CloseAsync(1000);
    // Reads this connection's closing line before the next case starts to use the same peer.
    EXPECT_EQ(front.peer->LineStartingWith("CLOSED"), "CLOSED 1000");
    ASSERT_TRUE(c.events.WaitFinal());
    EXPECT_EQ(c.events.finals, std::vector<std::string>{"close 1000"});
  }
}

}  // namespace

// HTTP requests against nginx and a scripted peer: bodies, redirects, retries, aborts and hostile answers.
#include "net/HTTPRequest.h"

#include "net/CSocketHTTP.h"
#include "platform/runtime/TextUtil.h"
#include "tests/net/HttpFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using Core::HTTPRequest;
using State = HTTPRequest::HTTPRequestState;
using Engine::LogLevel;
using TestSupport::Completion;
using TestSupport::HttpFixture;
using TestSupport::HttpPeer;
using TestSupport::kOther;
using TestSupport::kPlain;
using TestSupport::kShortKeepAlive;
using TestSupport::kTlsRight;
using Runtime::Text::EqualsIgnoreCase;

std::string RandomText(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string text(size, '\0');
  for (auto& c : text) c = static_cast<char>(random() & 0xFF);
  return text;
}

std::vector<std::uint8_t> BytesOf(const std::string& text) { return std::vector<std::uint8_t>(text.begin(), text.end()); }

// Body pieces as the data callback saw them.
struct Pieces {
  std::mutex lock;
  std::vector<std::string> pieces;
  std::string All() {
    std::lock_guard guard(lock);
    std::string all;
    for (auto& piece : pieces) all += piece;
    return all;
  }
};

HTTPRequest::FrameProgressCallBack Collect(const std::shared_ptr<Pieces>& pieces) {
  return HTTPRequest::FrameProgressCallBack(pieces, [raw = pieces.get()](std::span<const std::uint8_t> buffer, int offset, int count) {
    std::lock_guard guard(raw->lock);
    raw->pieces.emplace_back(reinterpret_cast<const char*>(buffer.data()) + offset, static_cast<std::size_t>(count));
  });
}

class HTTPRequestTest : public HttpFixture {
 protected:
  // A request to the peer whose completion is recorded; Send and pump until it completed.
  std::shared_ptr<Completion> GetFromPeer(HttpPeer& peer, const std::string& path = "/") {
    EXPECT_GT(peer.Port(), 0);
    return Get(peer.Url(path));
  }
  // A request whose body bytes go to `pieces` (the default handler keeps none), with a cap on kept bodies;
  // Send and pump until it completed.
  std::shared_ptr<Completion> GetInto(const std::string& url, const std::shared_ptr<Pieces>& pieces,
                                      std::int64_t maxBodyBytes = HTTPRequest::DefaultMaxBodyBytes) {
    std::shared_ptr<Completion> done;
    auto request = Make(url, done);
    request->SetMaxBodyBytes(maxBodyBytes);
    request->SetOnThreadFrameProgress(Collect(pieces));
    return Run(request, done);
  }
};

TEST_F(HTTPRequestTest, SizedEmptyAndChunkedBodies) {
  const std::string content = RandomText(100000, 1);
  WriteFile("body.bin", content);
  auto sized = Get(Url(kPlain, "/files/body.bin"));
  EXPECT_EQ(sized->calls, 1);
  EXPECT_EQ(sized->state, State::COMPLETED);
  EXPECT_TRUE(sized->success);
  EXPECT_EQ(sized->text, content);

  // Content-Length 0 completes at once, with nothing collected.
  auto empty = Get(Url(kPlain, "/empty"));
  EXPECT_EQ(empty->state, State::COMPLETED);
  EXPECT_EQ(empty->status, 200);
  EXPECT_EQ(empty->text, "<none>");

  std::shared_ptr<Completion> done;
  auto request = Make(Url(kPlain, "/chunked"), done);
  bool chunked = false;
  int contentLength = -1;
  request->SetOnComplete(request->OnComplete() + HTTPRequest::RequestCallBack([&](std::shared_ptr<HTTPRequest> req) {
                           chunked = req->ChunkedResponse();
                           contentLength = req->ContentLength();
                         }));
  Run(request, done);
  EXPECT_EQ(done->state, State::COMPLETED);
  EXPECT_EQ(done->text, "abcdefgh");
  EXPECT_TRUE(chunked);
  EXPECT_EQ(contentLength, 8);
  EXPECT_TRUE(request->Disposed());
}

TEST_F(HTTPRequestTest, ChunkFramingSplitDownToSingleBytesDeliversExactlyTheData) {
  const std::string response =
      "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: keep-alive\r\n\r\n"
      "5\r\nhello\r\n1\r\n,\r\nA\r\n0123456789\r\n0\r\n\r\n";
  for (const std::string step : {"send:", "bytes:"}) {
    SCOPED_TRACE(step);
    HttpPeer peer({"read " + step + HttpPeer::Hex(response)});
    auto pieces = std::make_shared<Pieces>();
    auto done = GetInto(peer.Url("/"), pieces);
    EXPECT_EQ(done->calls, 1);
    EXPECT_EQ(done->state, State::COMPLETED);
    EXPECT_EQ(pieces->All(), "hello,0123456789");
  }
}

TEST_F(HTTPRequestTest, RedirectsFollowedWithRefererUpToTheLimit) {
  // Three redirects: followed; the first sets the Referer, which then stays.
  auto three = Get(Url(kPlain, "/r3"));
  EXPECT_EQ(three->state, State::COMPLETED);
  EXPECT_EQ(three->status, 200);
  EXPECT_EQ(three->text, "end");
  EXPECT_EQ(three->Header("X-Referer"), Url(kPlain, "/r3"));

  // The fourth in a row is not followed: the request completes with that answer.
  auto four = Get(Url(kPlain, "/r4"));
  EXPECT_EQ(four->state, State::COMPLETED);
  EXPECT_EQ(four->status, 302);
  EXPECT_FALSE(four->success);

  auto moved = Get(Url(kPlain, "/moved"));
  EXPECT_EQ(moved->status, 200);
  auto seeOther = Get(Url(kPlain, "/see-other"));
  EXPECT_EQ(seeOther->state, State::COMPLETED);
  EXPECT_EQ(seeOther->status, 200);
}

TEST_F(HTTPRequestTest, SeeOtherAfterPostEndsInErrorAndTemporaryRedirectKeepsThePost) {
  std::shared_ptr<Completion> done;
  auto post = std::make_shared<HTTPRequest>(Uri(Url(kPlain, "/see-other")), BytesOf("a=1"), true);
  Watch(post, done);
  Run(post, done);
  EXPECT_EQ(done->state, State::ERROR);
  EXPECT_EQ(done->status, 303);

  auto repost = std::make_shared<HTTPRequest>(Uri(Url(kPlain, "/temporary")), BytesOf("b=2"), true);
  Watch(repost, done);
  Run(repost, done);
  EXPECT_EQ(done->state, State::COMPLETED);
  EXPECT_EQ(done->text, "b=2");
}

TEST_F(HTTPRequestTest, RedirectFromHttpsToHttpIsRefused) {
  auto done = Get(Url(kTlsRight, "/to-http", "localhost"));
  EXPECT_EQ(done->calls, 1);
  EXPECT_EQ(done->state, State::ERROR);
  EXPECT_EQ(done->status, 302);
  PumpFrames(2);
  EXPECT_EQ(CountLogged(LogLevel::Warning, "refused"), 1);
}

TEST_F(HTTPRequestTest, ExplicitHostHeaderIsDroppedOnRedirectToAnotherOrigin) {
  std::shared_ptr<Completion> done;
  auto request = Make(Url(kPlain, "/cross"), done);
  request->SetRequestHeader("Host", "example.test");
  Run(request, done);
  EXPECT_EQ(done->state, State::COMPLETED);
  // The other origin saw its own host, not the one set for the first.
  EXPECT_EQ(done->text, "127.0.0.1:" + std::to_string(Nginx().Port(kOther)));
}

TEST_F(HTTPRequestTest, ConnectionCloseAnswerIsNotPooled) {
  auto closed = Get(Url(kPlain, "/close"));
  EXPECT_EQ(closed->state, State::COMPLETED);
  EXPECT_EQ(closed->text, "closed");
  EXPECT_TRUE(EqualsIgnoreCase(closed->Header("Connection"), "close"));
  auto first = Get(Url(kPlain, "/r0"));
  auto second = Get(Url(kPlain, "/r0"));
  // Keep-alive reuses; close does not.
  EXPECT_NE(first->Header("X-Connection"), closed->Header("X-Connection"));
  EXPECT_EQ(first->Header("X-Connection"), second->Header("X-Connection"));
}

TEST_F(HTTPRequestTest, PooledConnectionClosedByTheServerIsRetried) {
  auto first = Get(Url(kShortKeepAlive, "/a"));
  ASSERT_EQ(first->state, State::COMPLETED);
  // Until nginx has closed the idle connection (100 ms keep-alive): its status page counts idle ones.
  // Asked with "Connection: close" through another origin (localhost), so the probe itself is never idle.
  const std::string status = Url(kShortKeepAlive, "/status", "localhost");
  ASSERT_TRUE(PumpUntil([&] {
    std::shared_ptr<Completion> probe;
    auto request = Make(status, probe);
    request->SetRequestHeader("Connection", "close");
    Run(request, probe);
    return probe->text.find("Waiting: 0") != std::string::npos;
  }));
  auto second = Get(Url(kShortKeepAlive, "/b"));
  EXPECT_EQ(second->calls, 1);
  EXPECT_EQ(second->state, State::COMPLETED);
  EXPECT_EQ(second->text, "short");
  EXPECT_NE(second->Header("X-Connection"), first->Header("X-Connection"));
  PumpFrames(2);
  EXPECT_GE(CountLogged(LogLevel::Warning, "CSocketHTTP OnThreadSocketError"), 1);
}

TEST_F(HTTPRequestTest, MalformedHeadIsRetriedOnANewConnectionThenFails) {
  const std::string good = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
  HttpPeer once({"read send:" + HttpPeer::Hex("ICY 200 OK\r\n\r\n"), "read send:" + HttpPeer::Hex(good)});
  auto retried = GetFromPeer(once);
  EXPECT_EQ(retried->state, State::COMPLETED);
  EXPECT_EQ(retried->text, "ok");
  PumpFrames(2);
  EXPECT_GE(CountLogged(LogLevel::Warning, "HTTP header ERROR:ICY 200 OK"), 1);

  // Always garbage: one try and MAX_CONNECTION_PRE_DOMAIN (4) retries, then ERROR.
  HttpPeer always({"read send:" + HttpPeer::Hex("garbage\r\n\r\n")});
  auto failed = GetFromPeer(always);
  EXPECT_EQ(failed->calls, 1);
  EXPECT_EQ(failed->state, State::ERROR);
  int requests = 0;
  while (!always.NextRequest().empty()) {
    if (++requests == 5) break;
  }
  EXPECT_EQ(requests, 5);
}

TEST_F(HTTPRequestTest, TruncatedBodyAndHeadWithoutFramingEndInError) {
  HttpPeer truncated({"read send:" + HttpPeer::Hex("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly ten b") + " close"});
  auto cut = GetFromPeer(truncated);
  EXPECT_EQ(cut->state, State::ERROR);
  EXPECT_EQ(cut->text, "only ten b");

  HttpPeer unframed({"read send:" + HttpPeer::Hex("HTTP/1.1 204 No Content\r\nConnection: keep-alive\r\n\r\n")});
  auto none = GetFromPeer(unframed);
  EXPECT_EQ(none->state, State::ERROR);
  EXPECT_EQ(none->status, 204);
}

// A head, its blank line included, fits in 4 KiB, though one read takes 64 KiB: a longer one fails (after
// the retries of an error before the head).
TEST_F(HTTPRequestTest, HeadLongerThanFourKibibytesFails) {
  const std::string start = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nX-Long: ";
  const auto head = [&](std::size_t length) { return start + std::string(length - start.size() - 4, 'x') + "\r\n\r\n"; };
  for (const std::size_t length : {std::size_t{4096}, std::size_t{4097}, std::size_t{5000}}) {
    SCOPED_TRACE(length);
    HttpPeer peer({"read send:" + HttpPeer::Hex(head(length) + "ok")});
    auto done = GetFromPeer(peer);
    EXPECT_EQ(done->calls, 1);
    if (length == 4096) {
      EXPECT_EQ(done->state, State::COMPLETED);
      EXPECT_EQ(done->text, "ok");
    } else {
      EXPECT_EQ(done->state, State::ERROR);
      EXPECT_EQ(done->status, -1);
      EXPECT_NE(done->error.find("HTTP header too long: no end within 4096 bytes"), std::string::npos) << done->error;
    }
  }
}

// One read takes up to 64 KiB: the head and the body's first bytes together, well past the 4 KiB a head
// may have, and never more than 64 KiB at a time.
TEST_F(HTTPRequestTest, OneReadTakesTheHeadWithUpTo64KiBOfBody) {
  const std::string body = RandomText(300000, 6);
  TestSupport::TempFolder folder{"answer"};
  const std::string answer = folder.Path() + "/answer";
  std::ofstream(answer, std::ios::binary) << "HTTP/1.1 200 OK\r\nContent-Length: 300000\r\n\r\n" << body;
  HttpPeer peer({"read file:" + answer});
  auto pieces = std::make_shared<Pieces>();
  auto done = GetInto(peer.Url("/"), pieces);
  EXPECT_EQ(done->state, State::COMPLETED);
  EXPECT_TRUE(pieces->All() == body);
  std::lock_guard guard(pieces->lock);
  ASSERT_FALSE(pieces->pieces.empty());
  EXPECT_GT(pieces->pieces.front().size(), 4096u);
  for (const auto& piece : pieces->pieces) EXPECT_LE(piece.size(), 65536u);
}

TEST_F(HTTPRequestTest, HostileContentLengthReservesAtMostOneMebibyte) {
  HttpPeer peer({"read send:" + HttpPeer::Hex("HTTP/1.1 200 OK\r\nContent-Length: 2000000000\r\n\r\n0123456789") + " close"});
  std::shared_ptr<Completion> done;
  auto request = Make(peer.Url("/"), done);
  request->SetMaxBodyBytes(-1);  // no cap: only the reservation is in question here
  Run(request, done);
  EXPECT_EQ(done->state, State::ERROR);
  EXPECT_EQ(done->text, "0123456789");
  EXPECT_GT(done->capacity, 0);
  EXPECT_LE(done->capacity, HTTPRequest::kMaxInitialReserve);
}

// Bodies that never end, kept in memory: the request fails once the cap is passed (at once when the
// announced length is over it) and never holds more than the cap.
TEST_F(HTTPRequestTest, EndlessBodyKeptInMemoryFailsAtTheCap) {
  constexpr std::int64_t kCap = 1 << 20;
  struct Case {
    std::string name;
    std::string head;   // the answer's head; the peer then sends `piece` again and again
    std::string piece;
    bool collects;      // bytes are kept until the cap is reached
  };
  const std::vector<Case> cases = {
      {"chunked", "Transfer-Encoding: chunked", "400\r\n" + std::string(1024, 'c') + "\r\n", true},
      {"sized", "Content-Length: 2000000000", std::string(1024, 's'), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HttpPeer peer({"read send:" + HttpPeer::Hex("HTTP/1.1 200 OK\r\n" + c.head + "\r\n\r\n") + " flood:" + HttpPeer::Hex(c.piece)});
    std::shared_ptr<Completion> done;
    auto request = Make(peer.Url("/"), done);
    request->SetMaxBodyBytes(kCap);
    Run(request, done);
    EXPECT_EQ(done->calls, 1);
    EXPECT_EQ(done->state, State::ERROR);
    EXPECT_EQ(done->error, "body over the cap of 1048576 bytes");
    EXPECT_LE(done->capacity, kCap);
    if (c.collects) {
      EXPECT_GT(done->text.size(), std::size_t{kCap} / 2);
      EXPECT_LE(done->text.size(), std::size_t{kCap});
    } else {
      EXPECT_EQ(done->text, "<none>");
    }
    EXPECT_EQ(CountLogged(LogLevel::Warning, "HTTPRequest body over the cap of 1048576 bytes for uri:" + peer.Url("/")), 1);
  }
}

// The cap is on memory: a consumer that takes the bytes itself (a download to a file) gets any length;
// the default handler, under the same cap, refuses it. The default cap is a setting read by new requests.
TEST_F(HTTPRequestTest, CapBoundsOnlyBodiesKeptInMemory) {
  const std::string content = RandomText(100000, 5);
  WriteFile("over-cap.bin", content);
  auto pieces = std::make_shared<Pieces>();
  auto streamed = GetInto(Url(kPlain, "/files/over-cap.bin"), pieces, 1000);
  EXPECT_EQ(streamed->state, State::COMPLETED);
  EXPECT_TRUE(pieces->All() == content);

  HTTPRequest::DefaultMaxBodyBytes = 1000;
  auto kept = Get(Url(kPlain, "/files/over-cap.bin"));
  EXPECT_EQ(kept->state, State::ERROR);
  EXPECT_EQ(kept->error, "body over the cap of 1000 bytes");
  EXPECT_EQ(kept->text, "<none>");
}

// A server that goes silent, before its head or in the middle of the body, fails the request once no byte
// came for the idle time-out (the default, or the request's own), through the usual completion.
TEST_F(HTTPRequestTest, SilentServerFailsTheRequestAfterTheIdleTimeOut) {
  struct Case {
    std::string script;
    bool perRequest;  // set on the request; else the default setting
  };
  const std::string partial = HttpPeer::Hex("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly part");
  for (const Case& c : {Case{"read hold", false}, Case{"read send:" + partial + " hold", true}}) {
    SCOPED_TRACE(c.script);
    HttpPeer peer({c.script});
    if (!c.perRequest) HTTPRequest::DefaultIdleTimeoutSeconds = 0.25;
    std::shared_ptr<Completion> done;
    auto request = Make(peer.Url("/"), done);
    if (c.perRequest) request->SetIdleTimeoutSeconds(0.25);
    Run(request, done);
    EXPECT_EQ(done->calls, 1);
    EXPECT_EQ(done->state, State::ERROR);
    EXPECT_EQ(done->error, "no byte for 0.25 s");
    PumpFrames(2);
    EXPECT_EQ(CountLogged(LogLevel::Warning, "HTTPRequest no byte for 0.25 s for uri:" + peer.Url("/")), 1);
  }
}

// A slow server that never pauses as long as the time-out is not idle, however long the whole answer takes.
TEST_F(HTTPRequestTest, TricklingServerIsNotIdle) {
  const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello";  // ~1.7 s at 40 ms a byte
  HttpPeer peer({"read trickle:40:" + HttpPeer::Hex(answer)});
  std::shared_ptr<Completion> done;
  auto request = Make(peer.Url("/"), done);
  request->SetIdleTimeoutSeconds(0.5);
  Run(request, done);
  EXPECT_EQ(done->state, State::COMPLETED);
  EXPECT_EQ(done->text, "hello");
  EXPECT_EQ(done->error, "");
}

// Replies quoted in log lines are cut to a kibibyte, saying how much was left out.
TEST_F(HTTPRequestTest, LogLinesQuoteAtMostAKibibyteOfTheReply) {
  const std::string longText(3000, 'x');
  for (const std::string head : {"HTTP/1.1 2" + longText, "HTTP/1.1 200 OK\r\nContent-Length: 1" + longText}) {
    HttpPeer peer({"read send:" + HttpPeer::Hex(head + "\r\n\r\n")});
    auto done = GetFromPeer(peer);
    EXPECT_EQ(done->state, State::ERROR);
  }
  PumpFrames(2);
  int cut = 0;
  for (const auto& line : Lines()) {
    EXPECT_LT(line.message.size(), 1400u) << line.message.substr(0, 200);
    if (line.message.find(" more bytes)") != std::string::npos) ++cut;
  }
  EXPECT_GE(cut, 2);
}

TEST_F(HTTPRequestTest, NegativeOrMalformedContentLengthIsAnError) {
  for (const std::string length : {"-1", "12abc", "99999999999"}) {
    SCOPED_TRACE(length);
    HttpPeer peer({"read send:" + HttpPeer::Hex("HTTP/1.1 200 OK\r\nContent-Length: " + length + "\r\n\r\nbody")});
    auto pieces = std::make_shared<Pieces>();
    auto done = GetInto(peer.Url("/"), pieces);
    EXPECT_EQ(done->state, State::ERROR);
    EXPECT_EQ(pieces->All(), "");
  }
}

TEST_F(HTTPRequestTest, ChunkSizeThatWouldOverflowIsAnError) {
  // 7FFFFFFE + 2 and FFFFFFFF do not fit the body counters; 7FFFFFFD would (but never arrives).
  for (const std::string size : {"FFFFFFFF", "7FFFFFFE", "100000000000000001"}) {
    SCOPED_TRACE(size);
    HttpPeer peer({"read send:" + HttpPeer::Hex("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + size + "\r\nabc")});
    auto pieces = std::make_shared<Pieces>();
    auto done = GetInto(peer.Url("/"), pieces);
    EXPECT_EQ(done->state, State::ERROR);
    EXPECT_EQ(pieces->All(), "");
  }
}

TEST_F(HTTPRequestTest, MalformedChunkEndIsAnError) {
  HttpPeer peer({"read send:" + HttpPeer::Hex("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabcXY0\r\n\r\n")});
  auto done = GetFromPeer(peer);
  EXPECT_EQ(done->state, State::ERROR);
  EXPECT_EQ(done->text, "abc");
}

TEST_F(HTTPRequestTest, AbortWhileConnectingIsCalledBackOnce) {
  HttpPeer peer({"hold"});
  std::shared_ptr<Completion> done;
  auto request = Make(peer.Url("/"), done);
  request->Send();
  ASSERT_TRUE(PumpUntil([&] { return request->Socket() != nullptr; }));
  EXPECT_EQ(request->State(), State::CONNECTING);
  request->Abort();
  PumpFrames(3);
  EXPECT_EQ(done->calls, 1);
  EXPECT_EQ(done->state, State::ABORTED);
  request->Abort();
  request->Send();
  PumpFrames(3);
  EXPECT_EQ(done->calls, 1);
  EXPECT_TRUE(request->Disposed());
  EXPECT_EQ(CountLogged(LogLevel::Warning, "HTTPRequest is already ABORTED for uri:" + peer.Url("/")), 1);
}

// Abort on the main thread while the receiving thread is inside the data callback: the request must not
// end (and be disposed, its buffers freed) until the delivery under way has returned.
TEST_F(HTTPRequestTest, AbortWhileBodyBytesAreDeliveredWaitsForTheDelivery) {
  WriteFile("abort.bin", RandomText(4 << 20, 2));
  std::shared_ptr<Completion> done;
  auto request = Make(Url(kPlain, "/files/abort.bin"), done);
  std::atomic<bool> inside{false};
  std::atomic<bool> completedDuringDelivery{false};
  std::atomic<int> deliveries{0};
  HTTPRequest* raw = request.get();
  request->SetOnThreadFrameProgress(HTTPRequest::FrameProgressCallBack([&, raw](std::span<const std::uint8_t> buffer, int offset, int count) {
    volatile std::uint8_t touch = buffer[static_cast<std::size_t>(offset + count - 1)];
    (void)touch;
    if (deliveries++ != 0) return;
    inside = true;
    // Long enough for an unguarded Abort to finish, its completion to run and the request to be disposed.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < until) {
      if (raw->State() == State::ABORTED || raw->Disposed()) completedDuringDelivery = true;
      std::this_thread::yield();
    }
  }));
  request->Send();
  ASSERT_TRUE(PumpUntil([&] { return inside.load(); }));
  request->Abort();
  ASSERT_TRUE(PumpUntil([&] { return done->calls > 0; }));
  PumpFrames(3);
  EXPECT_FALSE(completedDuringDelivery.load());
  EXPECT_EQ(done->calls, 1);
  EXPECT_EQ(done->state, State::ABORTED);
  EXPECT_TRUE(request->Disposed());
}

TEST_F(HTTPRequestTest, RequestBodyOfUpTo4095BytesIsSizedAndLongerOnesChunked) {
  for (const std::size_t size : {std::size_t{1}, std::size_t{4095}, std::size_t{4096}, std::size_t{100000}}) {
    SCOPED_TRACE(size);
    const std::string body = RandomText(size, static_cast<unsigned>(size));
    std::shared_ptr<Completion> done;
    auto request = std::make_shared<HTTPRequest>(Uri(Url(kPlain, "/echo-body")), BytesOf(body), false);
    Watch(request, done);
    Run(request, done);
    EXPECT_EQ(done->state, State::COMPLETED);
    EXPECT_EQ(done->text, body);
    if (size < 4096) {
      EXPECT_EQ(done->Header("X-Content-Length"), std::to_string(size));
      EXPECT_EQ(done->Header("X-Transfer-Encoding"), "");
    } else {
      EXPECT_EQ(done->Header("X-Content-Length"), "");
      EXPECT_TRUE(EqualsIgnoreCase(done->Header("X-Transfer-Encoding"), "chunked"));
    }
  }
}

// A server that answers before it has read the whole request (here: before the body) leaves the
// connection in the middle of that request: it must not serve the next one.
TEST_F(HTTPRequestTest, AnswerBeforeTheRequestIsWrittenDoesNotPoolTheConnection) {
  const std::string ok = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: keep-alive\r\n\r\n";
  HttpPeer peer({"head send:" + HttpPeer::Hex(ok + "ok") + " pause:500", "read send:" + HttpPeer::Hex(ok + "no")});
  std::shared_ptr<Completion> early;
  auto upload = std::make_shared<HTTPRequest>(Uri(peer.Url("/up")), BytesOf(std::string(8 << 20, 'u')), false);
  Watch(upload, early);
  Run(upload, early);
  EXPECT_EQ(early->state, State::COMPLETED);
  EXPECT_EQ(early->text, "ok");
  auto next = GetFromPeer(peer, "/next");
  EXPECT_EQ(next->state, State::COMPLETED);
  EXPECT_EQ(next->text, "no");
}

TEST_F(HTTPRequestTest, TlsUploadAndDownloadAreIntact) {
  const std::string content = RandomText(1 << 20, 3);
  WriteFile("secure.bin", content);
  auto download = Get(Url(kTlsRight, "/files/secure.bin", "localhost"));
  EXPECT_EQ(download->state, State::COMPLETED);
  EXPECT_EQ(download->text, content);

  // Written chunk by chunk on the connection's thread while its read waits for the answer.
  const std::string body = RandomText(300000, 4);
  std::shared_ptr<Completion> done;
  auto upload = std::make_shared<HTTPRequest>(Uri(Url(kTlsRight, "/echo-body", "localhost")), BytesOf(body), false);
  Watch(upload, done);
  Run(upload, done);
  EXPECT_EQ(done->state, State::COMPLETED);
  EXPECT_EQ(done->text, body);
}

TEST_F(HTTPRequestTest, FailedConnectEndsInErrorWithoutRetry) {
  auto refused = Get("http://127.0.0.1:" + std::to_string(RefusedPort()) + "/");
  EXPECT_EQ(refused->calls, 1);
  EXPECT_EQ(refused->state, State::ERROR);
  EXPECT_EQ(refused->status, -1);
  auto unknown = Get("http://no-such-host.test/");
  EXPECT_EQ(unknown->state, State::ERROR);
  EXPECT_EQ(unknown->status, -1);
}

// Within a second the empty answer for an unknown host comes from the resolver's cache, inside the call:
// the connect then fails on the thread that asked the pool for a connection, which must not hold a pool
// lock the failing request needs again.
TEST_F(HTTPRequestTest, ConnectFailingInsideTheCallDoesNotDeadlockThePool) {
  AddHost("cached-miss.test", {});  // known, without addresses: an empty answer, which is cached
  for (int i = 0; i < 3; ++i) {
    auto done = Get("http://cached-miss.test/" + std::to_string(i));
    EXPECT_EQ(done->calls, 1);
    EXPECT_EQ(done->state, State::ERROR);
  }
  EXPECT_EQ(hosts->Lookups("cached-miss.test"), 1);
}

TEST_F(HTTPRequestTest, RequestHeadersRefuseFramingAndLineBreaks) {
  HTTPRequest request(Uri("http://127.0.0.1/"));
  request.SetRequestHeader("transfer-encoding", "chunked");
  request.SetRequestHeader("X-Evil", "a\r\nX-Injected: 1");
  request.SetRequestHeader("X-Evil\n", "b");
  request.SetRequestHeader("X-Ok", "1");
  request.SetRequestHeader("X-Ok", "2");
  request.SetRequestRangeHeader(1000);
  auto headers = request.RequestHeaders();
  ASSERT_EQ(headers.Count(), 2u);
  EXPECT_EQ(*headers.Find("X-Ok"), "2");
  EXPECT_EQ(*headers.Find("Range"), "bytes=1000-");
  request.SetRequestRangeHeader(5, 9);
  EXPECT_EQ(*request.RequestHeaders().Find("Range"), "bytes=5-9");
  EXPECT_EQ(CountLogged(LogLevel::Warning, "HTTPRequest header refused"), 2);
}

}  // namespace

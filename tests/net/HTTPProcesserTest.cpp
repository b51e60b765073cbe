// The HTTP codec: response heads and chunk framing parsed from a receive stream; requests as a peer reads them.
#include "net/HTTPProcesser.h"

#include "net/HTTPRequest.h"
#include "tests/net/HttpFixture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Core::CSocketStream;
using Core::HTTPProcesser;
using Core::HTTPRequest;
using TestSupport::HttpFixture;
using TestSupport::HttpPeer;

// A receive stream holding `text` from index 0, positioned at `position`.
std::unique_ptr<CSocketStream> StreamOf(const std::string& text, int position = 0) {
  auto stream = std::make_unique<CSocketStream>(4096);
  stream->Write(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  stream->SetPosition(position);
  return stream;
}

HTTPRequest NewRequest() { return HTTPRequest(*Runtime::Uri::TryCreate("http://127.0.0.1/")); }

TEST(HTTPProcesserTest, HeadIsParsedOnceCompleteFromTheStart) {
  auto request = NewRequest();
  const std::string head = "HTTP/1.0 404 Not Found\r\nX-Note: a: b\r\nX-Bad:a\r\nX-Trim:   padded  \r\nX-Dup: 1\r\nX-Dup: 2\r\n"
                           "Empty: \r\n\r\nbody";
  // Not complete yet: the position goes to the end, nothing is set.
  auto partialOwner = StreamOf(head.substr(0, 30), 10);
    CSocketStream& partial = *partialOwner;
  EXPECT_FALSE(HTTPProcesser::TryDecodeHeaders(request, partial));
  EXPECT_EQ(partial.Position(), 30);
  EXPECT_EQ(request.StatusCode(), -1);

  auto streamOwner = StreamOf(head, 30);
    CSocketStream& stream = *streamOwner;
  ASSERT_TRUE(HTTPProcesser::TryDecodeHeaders(request, stream));
  EXPECT_EQ(request.StatusCode(), 404);
  EXPECT_EQ(stream.Position(), static_cast<std::int64_t>(head.size() - 4));
  const auto headers = request.ResponseHeaders();
  EXPECT_EQ(*headers.Find("X-Note"), "a: b");
  EXPECT_EQ(headers.Find("X-Bad"), nullptr);
  EXPECT_EQ(*headers.Find("X-Trim"), "padded");
  EXPECT_EQ(*headers.Find("X-Dup"), "2");
  EXPECT_EQ(headers.Find("Empty"), nullptr);
  EXPECT_EQ(request.GetResponseHeader("x-note"), "a: b");
  EXPECT_EQ(request.GetResponseHeader("Missing"), "");
}

TEST(HTTPProcesserTest, StatusLineThatIsNotHttpRaisesTheHeaderError) {
  struct Case {
    std::string line;
    bool ok;
    int status;
  };
  const std::vector<Case> cases = {
      {"HTTP/1.1 200 OK", true, 200}, {"http/1.1 302", true, 302}, {"ICY 200 OK", false, 0},
      {"HTTP/1.1", false, 0},         {"HTTP/1.1 abc OK", false, 0}, {"HTTP/1.1  200 OK", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    auto request = NewRequest();
    auto streamOwner = StreamOf(c.line + "\r\n\r\n");
    CSocketStream& stream = *streamOwner;
    if (c.ok) {
      EXPECT_TRUE(HTTPProcesser::TryDecodeHeaders(request, stream));
      EXPECT_EQ(request.StatusCode(), c.status);
      continue;
    }
    try {
      HTTPProcesser::TryDecodeHeaders(request, stream);
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), "HTTP header ERROR:" + c.line);
    }
  }
}

TEST(HTTPProcesserTest, ChunkSizeLinesAreHexadecimalWithoutExtensions) {
  int size = 0;
  for (const std::string line : {"1a", "1A", " 1a\t", "0000001a"}) {
    auto streamOwner = StreamOf("xx" + line + "\r\nrest", 2);
    CSocketStream& stream = *streamOwner;
    ASSERT_TRUE(HTTPProcesser::TryDecodeChunkedSize(stream, size)) << line;
    EXPECT_EQ(size, 26) << line;
    EXPECT_EQ(stream.Position(), static_cast<std::int64_t>(2 + line.size() + 2));
  }
  auto incompleteOwner = StreamOf("1a\r", 0);
    CSocketStream& incomplete = *incompleteOwner;
  EXPECT_FALSE(HTTPProcesser::TryDecodeChunkedSize(incomplete, size));
  EXPECT_EQ(size, -1);
  EXPECT_EQ(incomplete.Position(), 0);
  auto largestOwner = StreamOf("7FFFFFFD\r\n");
    CSocketStream& largest = *largestOwner;
  EXPECT_TRUE(HTTPProcesser::TryDecodeChunkedSize(largest, size));
  EXPECT_EQ(size, 0x7FFFFFFD);
  for (const std::string line : {"1a;x=y", "", "g", "7FFFFFFE", "FFFFFFFF"}) {
    auto streamOwner = StreamOf(line + "\r\n");
    CSocketStream& stream = *streamOwner;
    EXPECT_THROW(HTTPProcesser::TryDecodeChunkedSize(stream, size), std::runtime_error) << line;
  }
}

TEST(HTTPProcesserTest, ChunkEndIsOneLineEnd) {
  auto okOwner = StreamOf("a\r\nb", 1);
    CSocketStream& ok = *okOwner;
  EXPECT_TRUE(HTTPProcesser::TryDecodeChunkedEnd(ok));
  EXPECT_EQ(ok.Position(), 3);
  auto short_Owner = StreamOf("a\r", 1);
    CSocketStream& short_ = *short_Owner;
  EXPECT_FALSE(HTTPProcesser::TryDecodeChunkedEnd(short_));
  EXPECT_EQ(short_.Position(), 1);
  auto wrongOwner = StreamOf("a\n\r", 1);
    CSocketStream& wrong = *wrongOwner;
  EXPECT_FALSE(HTTPProcesser::TryDecodeChunkedEnd(wrong));
  EXPECT_EQ(wrong.Position(), 1);
}

// Requests as the peer read them off the wire.
class HTTPProcesserWireTest : public HttpFixture {};

TEST_F(HTTPProcesserWireTest, GetCarriesTheDefaultHeadersInOrder) {
  HttpPeer peer({"read send:" + HttpPeer::Hex("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n")});
  std::shared_ptr<TestSupport::Completion> done;
  auto request = std::make_shared<HTTPRequest>(Uri(peer.Url("/a%20b/caf\xC3\xA9?q=1")));
  Watch(request, done);
  Run(request, done);
  const std::string expected = "GET /a%20b/caf%C3%A9?q=1 HTTP/1.1\r\n"
                               "Host: 127.0.0.1:" + std::to_string(peer.Port()) + "\r\n"
                               "User-Agent: " + std::string(HTTPProcesser::kUserAgent) + "\r\n"
                               "Connection: Keep-Alive, TE\r\n"
                               "Accept: */*\r\n"
                               "Accept-Encoding: identity\r\n"
                               "Keep-Alive: timeout=10\r\n"
                               "TE: identity\r\n"
                               "Content-Type: application/x-www-form-urlencoded;charset=utf-8\r\n"
                               "\r\n";
  EXPECT_EQ(peer.NextRequest(), expected);
}

TEST_F(HTTPProcesserWireTest, EmptyPostHasNoLengthLine) {
  HttpPeer peer({"read send:" + HttpPeer::Hex("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n")});
  std::shared_ptr<TestSupport::Completion> done;
  auto request = std::make_shared<HTTPRequest>(Uri(peer.Url("/p")), std::vector<std::uint8_t>{}, false);
  request->SetRequestHeader("host", "lower.test");
  request->SetRequestHeader("X-One", "1");
  Watch(request, done);
  Run(request, done);
  const std::string raw = peer.NextRequest();
  EXPECT_EQ(raw.rfind("POST /p HTTP/1.1\r\nHost: 127.0.0.1:", 0), 0u) << raw;
  // A lower-case "host" entry does not stand for "Host": both lines go out, the entry after the defaults.
  EXPECT_NE(raw.find("Content-Type: application/octet-stream\r\nhost: lower.test\r\nX-One: 1\r\n\r\n"), std::string::npos) << raw;
  EXPECT_EQ(raw.find("Content-Length"), std::string::npos);
  EXPECT_EQ(raw.find("Transfer-Encoding"), std::string::npos);
}

TEST_F(HTTPProcesserWireTest, ExplicitHostReplacesTheDefaultLine) {
  HttpPeer peer({"read send:" + HttpPeer::Hex("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n")});
  std::shared_ptr<TestSupport::Completion> done;
  auto request = std::make_shared<HTTPRequest>(Uri(peer.Url("/")));
  request->SetRequestHeader("Host", "example.test");
  Watch(request, done);
  Run(request, done);
  const std::string raw = peer.NextRequest();
  EXPECT_EQ(raw.find("Host: 127.0.0.1"), std::string::npos) << raw;
  std::size_t count = 0;
  for (std::size_t at = raw.find("Host: "); at != std::string::npos; at = raw.find("Host: ", at + 1)) ++count;
  EXPECT_EQ(count, 1u);
  EXPECT_NE(raw.find("Host: example.test\r\n"), std::string::npos);
}

TEST_F(HTTPProcesserWireTest, ChunkedBodyFillsTheWriteBufferAfterTheHead) {
  // A head of exactly 300 bytes: measured from a first request, then padded by an extra header.
  const std::string body(10000, 'z');
  const auto make = [&](HttpPeer& peer, const std::string& pad) {
    auto request = std::make_shared<HTTPRequest>(Uri(peer.Url("/c")), std::vector<std::uint8_t>(body.begin(), body.end()), true);
    request->SetRequestHeader("User-Agent", "t");
    if (!pad.empty()) request->SetRequestHeader("X-Pad", pad);
    return request;
  };
  const std::string ok = "read send:" + HttpPeer::Hex("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
  HttpPeer peer({ok});
  std::shared_ptr<TestSupport::Completion> done;
  auto probe = make(peer, "");
  Watch(probe, done);
  Run(probe, done);
  const std::string first = peer.NextRequest();
  const std::size_t headWithout = first.find("\r\n\r\n") + 4;
  ASSERT_LT(headWithout + 9, 300u);
  auto request = make(peer, std::string(300 - headWithout - 9, 'p'));  // "X-Pad: " + value + "\r\n"
  Watch(request, done);
  Run(request, done);
  const std::string raw = peer.NextRequest();
  const std::size_t head = raw.find("\r\n\r\n") + 4;
  ASSERT_EQ(head, 300u);
  EXPECT_NE(raw.find("Transfer-Encoding: Chunked\r\n\r\n"), std::string::npos);
  std::vector<int> sizes;
  std::string data;
  for (std::size_t at = head;;) {
    const std::size_t line = raw.find("\r\n", at);
    ASSERT_NE(line, std::string::npos);
    const int size = std::stoi(raw.substr(at, line - at), nullptr, 16);
    sizes.push_back(size);
    data += raw.substr(line + 2, static_cast<std::size_t>(size));
    at = line + 2 + static_cast<std::size_t>(size);
    ASSERT_EQ(raw.substr(at, 2), "\r\n");
    at += 2;
    if (size == 0) {
      EXPECT_EQ(at, raw.size());
      break;
    }
  }
  EXPECT_EQ(sizes, (std::vector<int>{3732, 4032, 2236, 0}));
  EXPECT_EQ(data, body);
}

TEST_F(HTTPProcesserWireTest, HeadTooLongForAFirstChunkStillSendsTheWholeBody) {
  const std::string body(5000, 'y');
  HttpPeer peer({"read send:" + HttpPeer::Hex("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n")});
  auto request = std::make_shared<HTTPRequest>(Uri(peer.Url("/")), std::vector<std::uint8_t>(body.begin(), body.end()), true);
  request->SetRequestHeader("X-Pad", std::string(4100, 'p'));
  std::shared_ptr<TestSupport::Completion> done;
  Watch(request, done);
  Run(request, done);
  const std::string raw = peer.NextRequest();
  const std::size_t head = raw.find("\r\n\r\n") + 4;
  EXPECT_EQ(raw.substr(head), "FC0\r\n" + body.substr(0, 4032) + "\r\n3C8\r\n" + body.substr(4032) + "\r\n0\r\n\r\n");
}

}  // namespace

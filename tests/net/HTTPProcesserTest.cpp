// The HTTP codec: response heads and chunk framing, request heads from values, framed writes, requests on the wire.
#include "net/HTTPProcesser.h"

#include "net/HTTPRequest.h"
#include "tests/net/HttpFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Core::CSocketStream;
using Core::HTTPProcesser;
using Core::HTTPRequest;
using Core::HTTPRequestHead;
using Core::HTTPResponseHead;
using TestSupport::HttpFixture;
using TestSupport::HttpPeer;

// A receive stream holding `text` from index 0, positioned at `position`.
std::unique_ptr<CSocketStream> StreamOf(const std::string& text, int position = 0) {
  auto stream = std::make_unique<CSocketStream>(4096);
  stream->Write(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  // Set after the write, so the decoder starts from the position the test asks for, wherever
  // writing left it.
  stream->SetPosition(position);
  return stream;
}

TEST(HTTPProcesserTest, HeadIsParsedOnceCompleteFromTheStart) {
  // Each header line probes one rule: a name ends at the first colon and space, so X-Note keeps
  // "a: b"; X-Bad has no space after its colon and gives no entry; X-Trim loses its outer spaces;
  // the later X-Dup wins; an empty value gives no entry.
  const std::string head = "HTTP/1.0 404 Not Found\r\nX-Note: a: b\r\nX-Bad:a\r\nX-Trim:   padded  \r\nX-Dup: 1\r\nX-Dup: 2\r\n"
                           "Empty: \r\n\r\nbody";
  // Not complete yet: the position goes to the end, the head is left as it was.
  HTTPResponseHead parsed;
  // The cut at 30 falls just after "X-Note": the status line with its line end takes 24 bytes.
  // Even a complete status line is not stored before the blank line has arrived, hence the -1
  // below.
  auto partialOwner = StreamOf(head.substr(0, 30), 10);
  CSocketStream& partial = *partialOwner;
  EXPECT_FALSE(HTTPProcesser::TryDecodeHeaders(partial, parsed));
  EXPECT_EQ(partial.Position(), 30);
  EXPECT_EQ(parsed.status, -1);
  EXPECT_TRUE(parsed.headers.Empty());

  // The position stands in the middle of the head, as the failed attempt above left it. Decoding
  // must still begin at index 0, or the status line would be missed.
  auto streamOwner = StreamOf(head, 30);
  CSocketStream& stream = *streamOwner;
  ASSERT_TRUE(HTTPProcesser::TryDecodeHeaders(stream, parsed));
  EXPECT_EQ(parsed.status, 404);
  EXPECT_EQ(parsed.reason, "Not Found");
  // Four less than the whole text is the index of "body": bytes received behind the head stay
  // unread for whoever reads the body.
  EXPECT_EQ(stream.Position(), static_cast<std::int64_t>(head.size() - 4));
  const auto& headers = parsed.headers;
  EXPECT_EQ(*headers.Find("X-Note"), "a: b");
  EXPECT_EQ(headers.Find("X-Bad"), nullptr);
  EXPECT_EQ(*headers.Find("X-Trim"), "padded");
  EXPECT_EQ(*headers.Find("X-Dup"), "2");
  EXPECT_EQ(headers.Find("Empty"), nullptr);
  // Find matches the exact case of a name; this lookup does not, which matters because servers
  // choose their own capitals.
  EXPECT_EQ(*headers.FindIgnoreCase("x-note"), "a: b");
  EXPECT_EQ(headers.FindIgnoreCase("Missing"), nullptr);
  EXPECT_FALSE(parsed.chunked);
  EXPECT_FALSE(parsed.contentLength.has_value());
}

TEST(HTTPProcesserTest, StatusLineThatIsNotHttpRaisesTheHeaderError) {
  struct Case {
    std::string line;
    bool ok;
    int status;
    std::string reason;
  };
  // The protocol name may be in any case and the reason may be missing. The number must be plain
  // digits after a single space: the double space leaves an empty status field. Nine digits are
  // the limit, so 1000000000 is refused although it would fit a 32-bit int.
  const std::vector<Case> cases = {
      {"HTTP/1.1 200 OK", true, 200, "OK"}, {"http/1.1 302", true, 302, ""},     {"HTTP/1.1 999999999 x", true, 999999999, "x"},
      {"ICY 200 OK", false, 0, ""},         {"HTTP/1.1", false, 0, ""},          {"HTTP/1.1 abc OK", false, 0, ""},
      {"HTTP/1.1  200 OK", false, 0, ""},   {"HTTP/1.1 -200 OK", false, 0, ""}, {"HTTP/1.1 +200 OK", false, 0, ""},
      {"HTTP/1.1 1000000000 x", false, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    HTTPResponseHead parsed;
    // The blank line follows at once, so the head is complete and a refusal can come from the
    // status line alone, not from missing bytes.
    auto streamOwner = StreamOf(c.line + "\r\n\r\n");
    CSocketStream& stream = *streamOwner;
    if (c.ok) {
      EXPECT_TRUE(HTTPProcesser::TryDecodeHeaders(stream, parsed));
      EXPECT_EQ(parsed.status, c.status);
      EXPECT_EQ(parsed.reason, c.reason);
      continue;
    }
    try {
      HTTPProcesser::TryDecodeHeaders(stream, parsed);
      // Reached when the call above returns instead of throwing; without it a bad line that was
      // accepted would go unnoticed by the catch.
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      // The message quotes the status line without its line end.
      EXPECT_EQ(std::string(e.what()), "HTTP header ERROR:" + c.line);
    }
    // The error leaves the result as it was constructed, so a caller that catches it finds no
    // half-read status.
    EXPECT_EQ(parsed.status, -1);
  }
}

TEST(HTTPProcesserTest, BodyFramingIsReadFromTheHead) {
  struct Case {
    std::string lines;
    bool chunked;
    std::optional<int> contentLength;
  };
  // Chunked needs the whole value to be that one word, in any case; the list "gzip, chunked" does
  // not count. When both headers are present both are reported, and choosing between them is left
  // to the code that reads the body. The largest length taken is 2147483647, the top of a 32-bit
  // int.
  const std::vector<Case> cases = {
      {"Transfer-Encoding: chunked\r\n", true, std::nullopt},
      {"transfer-encoding: Chunked\r\nContent-Length: 5\r\n", true, 5},
      {"Transfer-Encoding: gzip, chunked\r\n", false, std::nullopt},
      {"Content-Length: 0\r\n", false, 0},
      {"content-length: 2147483647\r\n", false, 2147483647},
      // A sign, a list, other text or a number past the body counters: no length to read by.
      {"Content-Length: 2147483648\r\n", false, std::nullopt},
      {"Content-Length: 99999999999\r\n", false, std::nullopt},
      {"Content-Length: -1\r\n", false, std::nullopt},
      {"Content-Length: +1\r\n", false, std::nullopt},
      {"Content-Length: 12abc\r\n", false, std::nullopt},
      {"Content-Length: 1, 1\r\n", false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    HTTPResponseHead parsed;
    // Each case's lines bring their own line ends, so the one added here makes the blank line that
    // completes the head.
    auto stream = StreamOf("HTTP/1.1 200 OK\r\n" + c.lines + "\r\n");
    ASSERT_TRUE(HTTPProcesser::TryDecodeHeaders(*stream, parsed));
    EXPECT_EQ(parsed.chunked, c.chunked);
    EXPECT_EQ(parsed.contentLength, c.contentLength);
  }
}

TEST(HTTPProcesserTest, ChunkSizeLinesAreHexadecimalWithoutExtensions) {
  int size = 0;
  for (const std::string line : {"1a", "1A", " 1a\t", "0000001a"}) {
    // The two bytes in front show that decoding starts at the stream's position, unlike the
    // head's, which starts at index 0.
    auto streamOwner = StreamOf("xx" + line + "\r\nrest", 2);
    CSocketStream& stream = *streamOwner;
    ASSERT_TRUE(HTTPProcesser::TryDecodeChunkedSize(stream, size)) << line;
    EXPECT_EQ(size, 26) << line;
    // Two skipped bytes, the size line as written with its blanks or zeros, and its two-byte line
    // end: for "1a" that is 2 + 2 + 2 = 6, the index of "rest".
    EXPECT_EQ(stream.Position(), static_cast<std::int64_t>(2 + line.size() + 2));
  }
  // A carriage return without its line feed is not yet a line. The size becomes -1 and the
  // position stays, so the same line can be decoded again once more bytes are there.
  auto incompleteOwner = StreamOf("1a\r", 0);
    CSocketStream& incomplete = *incompleteOwner;
  EXPECT_FALSE(HTTPProcesser::TryDecodeChunkedSize(incomplete, size));
  EXPECT_EQ(size, -1);
  EXPECT_EQ(incomplete.Position(), 0);
  // 0x7FFFFFFD is 2147483645, the largest size to which the two bytes of the chunk's line end can
  // be added within a 32-bit int. The next value, 7FFFFFFE, is refused below.
  auto largestOwner = StreamOf("7FFFFFFD\r\n");
    CSocketStream& largest = *largestOwner;
  EXPECT_TRUE(HTTPProcesser::TryDecodeChunkedSize(largest, size));
  EXPECT_EQ(size, 0x7FFFFFFD);
  // These lines are complete, so more bytes could not mend them: they raise an error, where an
  // unfinished line answers false. An extension after the semicolon is refused even though the
  // size before it is valid.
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
  // Two bytes are there but in the wrong order. The answer is false without an error and the
  // position is kept, just as for the short input above, so the result alone does not tell the two
  // cases apart.
  auto wrongOwner = StreamOf("a\n\r", 1);
    CSocketStream& wrong = *wrongOwner;
  EXPECT_FALSE(HTTPProcesser::TryDecodeChunkedEnd(wrong));
  EXPECT_EQ(wrong.Position(), 1);
}

// The head's lines, each ended by a line end, then the blank line.
std::string HeadOf(std::initializer_list<std::vector<std::string>> parts) {
  // For example, the parts {"A"} and {"B", "C"} become "A", "B" and "C", each with its line end,
  // and one more line end closes the head. Grouping has no effect on the text; it lets the cases
  // share the default lines.
  std::string text;
  for (const auto& part : parts)
    for (const std::string& line : part) text += line + "\r\n";
  return text + "\r\n";
}

TEST(HTTPProcesserTest, RequestHeadsAreEncodedFromTheirValues) {
  const std::string agent = std::string("User-Agent: ") + HTTPProcesser::kUserAgent;
  // The default lines between Host and Content-Type, as a keep-alive request has them.
  const std::vector<std::string> middle = {agent,         "Connection: Keep-Alive, TE", "Accept: */*", "Accept-Encoding: identity",
                                           "Keep-Alive: timeout=10", "TE: identity"};
  const std::string form = "Content-Type: application/x-www-form-urlencoded;charset=utf-8";
  // Starts each case from the same head, a GET with a port that has to be named, so that a case
  // states just what it changes.
  const auto make = [](const std::function<void(HTTPRequestHead&)>& change) {
    HTTPRequestHead head;
    head.host = "example.test";
    head.port = 8080;
    head.target = "/p?q=1";
    change(head);
    return head;
  };
  struct Case {
    const char* name;
    HTTPRequestHead head;
    std::string expected;
  };
  const Case cases[] = {
      {"defaults in order; a port of its own is named", make([](HTTPRequestHead&) {}),
       HeadOf({{"GET /p?q=1 HTTP/1.1", "Host: example.test:8080"}, middle, {form}})},
      {"ports 80 and 443 are not named", make([](HTTPRequestHead& h) { h.port = 443; }),
       HeadOf({{"GET /p?q=1 HTTP/1.1", "Host: example.test"}, middle, {form}})},
      {"bytes outside ASCII are escaped, the rest kept", make([](HTTPRequestHead& h) { h.target = "/a%20b/caf\xC3\xA9 x"; h.port = 80; }),
       HeadOf({{"GET /a%20b/caf%C3%A9 x HTTP/1.1", "Host: example.test"}, middle, {form}})},
      {"an exact name replaces its default; another case does not",
       make([](HTTPRequestHead& h) {
         h.headers.Set("Host", "other.test");
         h.headers.Set("accept", "text/plain");
         h.headers.Set("X-One", "1");
       }),
       HeadOf({{"GET /p?q=1 HTTP/1.1"}, middle, {form, "Host: other.test", "accept: text/plain", "X-One: 1"}})},
      {"every default replaced",
       make([](HTTPRequestHead& h) {
         // With all eight default names taken, nothing but the request line comes from the encoder
         // itself, and the entries follow in the order of this loop.
         for (const char* name : {"Host", "User-Agent", "Connection", "Accept", "Accept-Encoding", "Keep-Alive", "TE", "Content-Type"})
           h.headers.Set(name, "v");
       }),
       HeadOf({{"GET /p?q=1 HTTP/1.1", "Host: v", "User-Agent: v", "Connection: v", "Accept: v", "Accept-Encoding: v",
                "Keep-Alive: v", "TE: v", "Content-Type: v"}})},
      {"no keep-alive; a binary POST of 4,095 bytes is sized",
       make([](HTTPRequestHead& h) {
         // Turning keep-alive off changes the Connection line alone; the Keep-Alive line is still
         // sent. The body's kind selects the Content-Type, and 4,095 bytes is the last length
         // announced by Content-Length.
         h.method = "POST";
         h.keepAlive = false;
         h.bodyIsUTF8 = false;
         h.bodyLength = 4095;
       }),
       HeadOf({{"POST /p?q=1 HTTP/1.1", "Host: example.test:8080", agent, "Connection: close, TE", "Accept: */*",
                "Accept-Encoding: identity", "Keep-Alive: timeout=10", "TE: identity",
                "Content-Type: application/octet-stream", "Content-Length: 4095"}})},
      {"4,096 bytes and more go chunked, after the table's lines",
       make([](HTTPRequestHead& h) {
         h.method = "POST";
         // The first length that is announced as chunked. WriteRequest chooses its framing from
         // the body's size by itself, so the two must switch at the same length or the body would
         // not match its head.
         h.bodyLength = 4096;
         h.headers.Set("X-One", "1");
       }),
       HeadOf({{"POST /p?q=1 HTTP/1.1", "Host: example.test:8080"}, middle, {form, "X-One: 1", "Transfer-Encoding: Chunked"}})},
  };
  // The whole text is compared, so the order of the lines, their capitals and their line ends all
  // count.
  for (const Case& c : cases) EXPECT_EQ(HTTPProcesser::EncodeRequestHead(c.head), c.expected) << c.name;
}

// The writes a request's bytes were made in, each with its `last` flag; the injector refuses the Nth write.
struct Writes {
  std::vector<std::pair<std::string, bool>> made;  // every write asked for, the refused one included
  std::size_t refuse = 0;                          // 0: none; else the write (from 1) that returns false

  // The returned step refers to this object, which must therefore outlive it.
  HTTPProcesser::WriteStep Step() {
    return [this](std::span<const std::uint8_t> bytes, bool last) {
      // Recorded before the answer is worked out, so a refused write is in the list too and
      // anything written after it would show up as an extra entry.
      made.emplace_back(std::string(bytes.begin(), bytes.end()), last);
      // After the push the size is at least 1, so a `refuse` of 0 matches no write; with 2, the
      // first write returns true and the second false.
      return made.size() != refuse;
    };
  }
};

TEST(HTTPProcesserTest, RequestBodiesAreWrittenFramedAsTheHeadAnnounces) {
  const std::string body(10000, 'z');
  // A view into `body`, not a copy; `body` has to live as long as the span is used.
  const auto bytes = [&](std::size_t size) {
    return std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(body.data()), size);
  };
  // The size is passed as text rather than computed, so the cases also fix its form: capital
  // hexadecimal digits without leading zeros.
  const auto chunk = [&](const char* hex, std::size_t from, std::size_t size) {
    return std::string(hex) + "\r\n" + body.substr(from, size) + "\r\n";
  };
  // 296 letters and the four closing bytes make 300. That leaves 4,032 - 300 = 3,732 bytes,
  // hexadecimal E94, for the data of the first chunk.
  const std::string head300 = std::string(296, 'h') + "\r\n\r\n";
  // 4,028 + 4 = 4,032 bytes, exactly the amount a head and its first chunk's data may share, so no
  // room for data is left.
  const std::string head4032 = std::string(4028, 'h') + "\r\n\r\n";
  struct Case {
    const char* name;
    std::string head;
    std::size_t bodySize;
    std::size_t refuse;
    std::vector<std::pair<std::string, bool>> writes;
  };
  // The flag is true on the final write of a request and on no other. For a chunked body that is
  // the closing zero chunk, which goes out by itself; a refusal ends the request before it, so the
  // flag is never seen. The data adds up: 3,732 + 4,032 + 2,236 = 10,000 and 4,032 + 968 = 5,000.
  const Case cases[] = {
      {"empty: the head alone, last", "H\r\n\r\n", 0, 0, {{"H\r\n\r\n", true}}},
      {"sized: head, then the body last", "H\r\n\r\n", 4095, 0, {{"H\r\n\r\n", false}, {body.substr(0, 4095), true}}},
      {"sized, head refused: no body", "H\r\n\r\n", 4095, 1, {{"H\r\n\r\n", false}}},
      // The first chunk fills the buffer after a 300-byte head; later ones carry 4,032 bytes.
      {"chunked after a short head", head300, 10000, 0,
       {{head300 + chunk("E94", 0, 3732), false}, {chunk("FC0", 3732, 4032), false}, {chunk("8BC", 7764, 2236), false},
        {"0\r\n\r\n", true}}},
      {"chunked, second write refused: nothing after it", head300, 10000, 2,
       {{head300 + chunk("E94", 0, 3732), false}, {chunk("FC0", 3732, 4032), false}}},
      // A head that leaves no room for a first chunk goes out alone.
      {"chunked after a head too long to share", head4032, 5000, 0,
       {{head4032, false}, {chunk("FC0", 0, 4032), false}, {chunk("3C8", 4032, 968), false}, {"0\r\n\r\n", true}}},
      {"chunked, long head refused: no chunk", head4032, 5000, 1, {{head4032, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Writes writes;
    writes.refuse = c.refuse;
    // The heads here are filler that announces no framing: the writer passes them on as they are
    // and goes by the body's size.
    HTTPProcesser::WriteRequest(c.head, bytes(c.bodySize), writes.Step());
    // Must stop the test on a mismatch, because the loop below indexes the recorded writes by the
    // expected count.
    ASSERT_EQ(writes.made.size(), c.writes.size());
    for (std::size_t i = 0; i < c.writes.size(); ++i) {
      // Size and content are checked apart, and the content as a plain truth value, so a failure
      // reports two numbers instead of printing thousands of letters.
      EXPECT_EQ(writes.made[i].first.size(), c.writes[i].first.size()) << "write " << i;
      EXPECT_TRUE(writes.made[i].first == c.writes[i].first) << "write " << i;
      EXPECT_EQ(writes.made[i].second, c.writes[i].second) << "write " << i;
    }
  }
}

// Requests as the peer read them off the wire.
class HTTPProcesserWireTest : public HttpFixture {};

TEST_F(HTTPProcesserWireTest, GetCarriesTheDefaultHeadersInOrder) {
  // The answer is given in hexadecimal because it contains spaces and line ends. Its zero length
  // makes the response complete with its head.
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
  // An empty body still makes this a POST, and the last argument, false, gives it the binary
  // Content-Type checked below.
  auto request = std::make_shared<HTTPRequest>(Uri(peer.Url("/p")), std::vector<std::uint8_t>{}, false);
  request->SetRequestHeader("host", "lower.test");
  request->SetRequestHeader("X-One", "1");
  Watch(request, done);
  Run(request, done);
  const std::string raw = peer.NextRequest();
  EXPECT_EQ(raw.rfind("POST /p HTTP/1.1\r\nHost: 127.0.0.1:", 0), 0u) << raw;
  // A lower-case "host" entry does not stand for "Host": both lines go out, the entry after the defaults.
  EXPECT_NE(raw.find("Content-Type: application/octet-stream\r\nhost: lower.test\r\nX-One: 1\r\n\r\n"), std::string::npos) << raw;
  // Neither framing line may appear: a body of zero bytes is sent without any announcement.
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
  // Counts every occurrence, since a search for the new value alone would not notice a second Host
  // line.
  for (std::size_t at = raw.find("Host: "); at != std::string::npos; at = raw.find("Host: ", at + 1)) ++count;
  EXPECT_EQ(count, 1u);
  EXPECT_NE(raw.find("Host: example.test\r\n"), std::string::npos);
}

TEST_F(HTTPProcesserWireTest, ChunkedBodyFillsTheWriteBufferAfterTheHead) {
  // A head of exactly 300 bytes: measured from a first request, then padded by an extra header.
  const std::string body(10000, 'z');
  const auto make = [&](HttpPeer& peer, const std::string& pad) {
    auto request = std::make_shared<HTTPRequest>(Uri(peer.Url("/c")), std::vector<std::uint8_t>(body.begin(), body.end()), true);
    // A one-letter agent shortens the head, which leaves room to pad it up to 300 bytes.
    request->SetRequestHeader("User-Agent", "t");
    if (!pad.empty()) request->SetRequestHeader("X-Pad", pad);
    return request;
  };
  const std::string ok = "read send:" + HttpPeer::Hex("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
  HttpPeer peer({ok});
  std::shared_ptr<TestSupport::Completion> done;
  // The Host line contains the peer's port, whose number of digits can vary, so the unpadded head
  // is measured instead of assumed. The second request goes to the same peer and differs by the
  // padding header alone.
  auto probe = make(peer, "");
  Watch(probe, done);
  Run(probe, done);
  const std::string first = peer.NextRequest();
  const std::size_t headWithout = first.find("\r\n\r\n") + 4;
  // Guards the unsigned subtraction below against wrapping and leaves at least one letter of
  // padding, as an empty pad would add no header. A measured head of 250 bytes, for instance, gets
  // 41 letters: 250 + 9 + 41 = 300.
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
  // Walks the chunks by their own sizes. The first begins at 300: its size line ends at 303, the
  // data runs from 305 to 4037, and after the line end the next chunk starts at 4039.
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
      // The zero chunk and its blank line must be the very end of the request; bytes left over
      // would be taken for the start of another one on this connection.
      EXPECT_EQ(at, raw.size());
      break;
    }
  }
  // The same sizes as in the 300-byte case of the write test. Borders between writes cannot be
  // seen on the wire, but the chunk sizes can.
  EXPECT_EQ(sizes, (std::vector<int>{3732, 4032, 2236, 0}));
  EXPECT_EQ(data, body);
}

TEST_F(HTTPProcesserWireTest, HeadTooLongForAFirstChunkStillSendsTheWholeBody) {
  const std::string body(5000, 'y');
  HttpPeer peer({"read send:" + HttpPeer::Hex("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n")});
  auto request = std::make_shared<HTTPRequest>(Uri(peer.Url("/")), std::vector<std::uint8_t>(body.begin(), body.end()), true);
  // This value alone is longer than the 4,032 bytes a head and first chunk may share, so the head
  // goes out by itself and the first chunk has the full size.
  request->SetRequestHeader("X-Pad", std::string(4100, 'p'));
  std::shared_ptr<TestSupport::Completion> done;
  Watch(request, done);
  Run(request, done);
  const std::string raw = peer.NextRequest();
  const std::size_t head = raw.find("\r\n\r\n") + 4;
  EXPECT_EQ(raw.substr(head), "FC0\r\n" + body.substr(0, 4032) + "\r\n3C8\r\n" + body.substr(4032) + "\r\n0\r\n\r\n");
}

}  // namespace

// The HTTP/1.1 codec of the client: request heads to bytes, the request's framed writes, response heads and chunk framing.
#pragma once

#include "net/CSocketStream.h"
#include "net/HTTPRequestHead.h"
#include "net/HTTPResponseHead.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace Core {

// Static members only; no state; works on plain values and knows neither the request nor its connection.
// No compression, no trailers, no transfer coding but chunked. The parsers work on the connection's
// receive stream: its backing array, position and length. Their errors (a status line without "HTTP/", a
// status code that is not a number, a bad chunk size) are thrown as std::runtime_error and reach the
// connection, which reports them as a socket error of the request.
class HTTPProcesser {
 public:
  static const std::array<std::uint8_t, 2> EOL;  // "\r\n" after every chunk-size line and every chunk
  static constexpr int kWriteBufferSize = 4096;  // the chunked writer's one buffer
  static constexpr int kMaxHeadLength = 4096;    // a response head, its blank line included, fits in this
  static constexpr const char* kUserAgent =
      "Mozilla/5.0 AppleWebKit/535.19 (KHTML, like Gecko) Chrome/18.0.1025.133 Mobile Safari/535.19";

  // One write of a request's bytes, `last` set on the final one (which flushes). False: the request no
  // longer holds the connection it began with (an error took it away); the writer stops at once.
  using WriteStep = std::function<bool(std::span<const std::uint8_t> bytes, bool last)>;

  // Whether a body of `bodyLength` bytes goes out chunked (4,096 bytes and more) rather than sized.
  static bool SendsChunked(std::size_t bodyLength) { return bodyLength >= static_cast<std::size_t>(kWriteBufferSize); }

  // The head's bytes: the request line; the default header lines (Host, User-Agent, Connection, Accept,
  // Accept-Encoding, Keep-Alive, TE, Content-Type) each unless `head.headers` has that exact name; the
  // table's lines in order; the framing line (Content-Length for 1 to 4,095 body bytes, chunked from
  // 4,096 on, none for an empty body); the blank line.
  static std::string EncodeRequestHead(const HTTPRequestHead& head);

  // Writes a request: `head` (encoded for a body of body.size() bytes), then `body` framed as that head
  // announces. Sized or empty: the head, then the body if any. Chunked: one buffer of kWriteBufferSize
  // bytes that begins with the head and the first chunk; each later chunk at most 4,032 bytes; the zero
  // chunk last. A head that leaves no room for a first chunk goes out alone. Every write but the last is
  // made with `last` false. Stops at the first write that returns false.
  static void WriteRequest(std::string_view head, std::span<const std::uint8_t> body, const WriteStep& write);

  // True when a complete head was parsed into `head` (replaced whole): the stream is then at the first
  // body byte. False when the head is not complete yet: the stream is at its end and `head` unchanged.
  // The head is looked for from index 0 each time, within the first kMaxHeadLength bytes: when that many
  // are held and no head ends among them, the head is too long and this throws.
  static bool TryDecodeHeaders(CSocketStream& stream, HTTPResponseHead& head);
  // True when a chunk-size line starts at the position: `size` is its hexadecimal value and the stream is
  // past the line. False (size -1, position unchanged) when the line is not complete. A line that is not
  // plain hexadecimal (a chunk extension too), or a size that would overflow the body counters (above
  // INT_MAX - 2), throws.
  static bool TryDecodeChunkedSize(CSocketStream& stream, int& size);
  // True when the two bytes at the position are "\r\n": the position moves past them.
  static bool TryDecodeChunkedEnd(CSocketStream& stream);
};

}  // namespace Core

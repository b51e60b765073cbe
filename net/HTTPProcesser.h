// The HTTP/1.1 codec of the client: writes a request to its connection, parses response heads and chunk framing.
#pragma once

#include "net/CSocketStream.h"

#include <array>
#include <cstdint>
#include <string>

namespace Core {

class HTTPRequest;

// Static members only; no state. No compression, no trailers, no transfer coding but chunked. The parsers
// work on the connection's receive stream: its backing array, position and length. Their errors (a status
// line without "HTTP/", a status code that is not a number, a bad chunk size) are thrown as
// std::runtime_error and reach the connection, which reports them as a socket error of the request.
class HTTPProcesser {
 public:
  static const std::array<std::uint8_t, 2> EOL;  // "\r\n" after every chunk-size line and every chunk
  static constexpr int kWriteBufferSize = 4096;  // the chunked encoder's one buffer
  static constexpr const char* kUserAgent =
      "Mozilla/5.0 AppleWebKit/535.19 (KHTML, like Gecko) Chrome/18.0.1025.133 Mobile Safari/535.19";

  // Builds the request (line, default headers unless the request's table has that exact name, the
  // table's headers, the body framed by Content-Length below 4,096 bytes, chunked from 4,096 on) and
  // writes it to the request's connection on this thread. Every write but the last is made without
  // flushing. Stops when the request no longer holds the connection it began with (an error took it away).
  static void SendEncodedRequest(HTTPRequest& req);

  // True when a complete head was parsed into `req` (StatusCode, ResponseHeaders): the stream is then at
  // the first body byte. False when the head is not complete yet: the stream is at its end. The head is
  // looked for from index 0 each time.
  static bool TryDecodeHeaders(HTTPRequest& req, CSocketStream& stream);
  // True when a chunk-size line starts at the position: `size` is its hexadecimal value and the stream is
  // past the line. False (size -1, position unchanged) when the line is not complete. A line that is not
  // plain hexadecimal (a chunk extension too), or a size that would overflow the body counters (above
  // INT_MAX - 2), throws.
  static bool TryDecodeChunkedSize(CSocketStream& stream, int& size);
  // True when the two bytes at the position are "\r\n": the position moves past them.
  static bool TryDecodeChunkedEnd(CSocketStream& stream);
};

}  // namespace Core

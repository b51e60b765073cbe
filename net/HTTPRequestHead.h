// The head of an HTTP request as plain values: what the codec turns into the head's bytes.
#pragma once

#include "net/HTTPHeaderTable.h"

#include <cstddef>
#include <string>

namespace Core {

// A value type, filled by the request from its own fields at the moment it is written. The codec adds
// every default header line that `headers` holds no entry of under exactly that name, and the framing
// line the body's length calls for.
struct HTTPRequestHead {
  std::string method = "GET";  // "GET"; the request line's method
  std::string target = "/";    // "/"; the path and query as the URI holds them (the codec escapes bytes outside ASCII)
  std::string host;            // empty; the URI's host, for the default Host line
  int port = 80;               // 80; the URI's port: the default Host line names it unless it is 80 or 443
  HTTPHeaderTable headers;     // empty; the request's own header lines, sent in their order after the defaults
  bool keepAlive = true;       // true; the default Connection line asks to keep the connection open
  bool bodyIsUTF8 = true;      // true; the default Content-Type is form text in UTF-8, else octet-stream
  std::size_t bodyLength = 0;  // 0; the body's length in bytes, which selects its framing
};

}  // namespace Core

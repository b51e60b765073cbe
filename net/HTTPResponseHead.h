// The head of an HTTP response as plain values: what the codec parses out of the received bytes.
#pragma once

#include "net/HTTPHeaderTable.h"

#include <optional>
#include <string>

namespace Core {

// A value type, filled whole by the codec once the head is complete.
struct HTTPResponseHead {
  int status = -1;                   // -1; the status line's code
  std::string reason;                // empty; the status line's text after the code
  HTTPHeaderTable headers;           // empty; names as sent, a later line of a name replaces the earlier one
  bool chunked = false;              // false; Transfer-Encoding is "chunked" (ASCII case ignored)
  std::optional<int> contentLength;  // none; Content-Length when it is 1 to 10 decimal digits and at most INT_MAX
};

}  // namespace Core

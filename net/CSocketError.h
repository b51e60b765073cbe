// The names of the errors a connection reports to its errored callback and its own error path.
#pragma once

#include <cstdint>

namespace Core {

// The fixed error names of the transports. The errored callback and the error path carry text, because
// some errors carry a detail instead (an exception's text, a system socket error's name); these are the
// names that are not details. The texts are part of the interface: callers compare them.
enum class CSocketError : std::int32_t {
  SocketError,   // an established connection failed; its reason went to the log
  NotConnected,  // no connection to send on or read from, or the peer closed it
  NoData,        // a frame header announced a length of 0 or below
};

// The text of an error: the enumerator's own name ("NotConnected").
const char* CSocketErrorText(CSocketError error);

}  // namespace Core

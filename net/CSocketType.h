// The kinds of connection the factory CSocketFactory makes.
#pragma once

#include <cstdint>

namespace Core {

enum class CSocketType : std::int32_t {
  SOCKET_TCP = 0,        // length-prefixed frames over TCP
  SOCKET_KCP = 1,        // length-prefixed frames over KCP on UDP
  SOCKET_HTTP = 2,       // the byte stream under the HTTP client
  SOCKET_WEBSOCKET = 3,  // one frame per binary WebSocket message
};

}  // namespace Core

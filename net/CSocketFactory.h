// The factory of connections: the transport that serves each kind of connection.
#pragma once

#include "net/CSocket.h"
#include "net/CSocketType.h"

#include <memory>

namespace Core {

// Static. The one place that knows every transport: the connection base and its users see only CSocket,
// so a new transport is added here and nowhere else.
class CSocketFactory {
 public:
  // A new connection of the kind: SOCKET_TCP a CSocketTCP, SOCKET_KCP a CSocketKCP, SOCKET_HTTP a
  // CSocketHTTP, SOCKET_WEBSOCKET a CSocketWSS. Throws Runtime::NotImplementedException for a kind this build has no transport for.
  static std::shared_ptr<CSocket> CreateSocket(CSocketType type);
};

}  // namespace Core

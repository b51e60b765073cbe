// The factory of connections.
#include "net/CSocketFactory.h"

#include "net/CSocketHTTP.h"
#include "net/CSocketKCP.h"
#include "net/CSocketTCP.h"
#include "net/CSocketWSS.h"
#include "platform/runtime/Exceptions.h"

namespace Core {

// Picks the transport class for a connection kind and returns it as the base type. Shared
// ownership from the start is required, because the base calls shared_from_this while connecting
// and reporting errors.
std::shared_ptr<CSocket> CSocketFactory::CreateSocket(CSocketType type) {
  switch (type) {
    case CSocketType::SOCKET_TCP: return std::make_shared<CSocketTCP>();
    case CSocketType::SOCKET_KCP: return std::make_shared<CSocketKCP>();
    case CSocketType::SOCKET_HTTP: return std::make_shared<CSocketHTTP>();
    case CSocketType::SOCKET_WEBSOCKET: return std::make_shared<CSocketWSS>();
    default: throw Runtime::NotImplementedException();
  }
}

}  // namespace Core

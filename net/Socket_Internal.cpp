// Idempotent disposal of a connection's system socket.
#include "net/Socket_Internal.h"

namespace Core {

void Socket_Internal::Dispose(int lingerMs) {
  std::int64_t expected = 0;
  if (!disposed.compare_exchange_strong(expected, 1)) return;
  Close(lingerMs);
}

}  // namespace Core

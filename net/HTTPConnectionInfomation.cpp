// An origin's slots and waiting list.
#include "net/HTTPConnectionInfomation.h"

#include <utility>

namespace Core {

HTTPConnectionInfomation::HTTPConnectionInfomation(int slots) : Sockets(static_cast<std::size_t>(slots)) {
  Waitings.reserve(4);
}

void HTTPConnectionInfomation::Dispose() {
  // Moved out first: what the callbacks and connections hold is released without the locks.
  std::vector<CallBack<std::shared_ptr<CSocket>>> waitings;
  {
    std::lock_guard guard(waitingsLock);
    waitings.swap(Waitings);
  }
  std::vector<std::shared_ptr<CSocket>> sockets;
  {
    std::lock_guard guard(socketsLock);
    for (auto& slot : Sockets) sockets.push_back(std::exchange(slot, nullptr));
  }
  for (auto& socket : sockets)
    if (socket) socket->Dispose();
}

}  // namespace Core

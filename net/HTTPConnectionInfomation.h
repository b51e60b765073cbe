// One origin's share of the HTTP connection pool: its connection slots and the requests waiting for one.
#pragma once

#include "core/CallBack.h"
#include "net/CSocket.h"

#include <memory>
#include <mutex>
#include <vector>

namespace Core {

// Made by HTTPConnections when an origin is first seen; the slot count is fixed then. Locks: `socketsLock`
// guards `Sockets`, `waitingsLock` guards `Waitings`; neither is held while the other is taken or while a
// callback runs.
class HTTPConnectionInfomation {
 public:
  explicit HTTPConnectionInfomation(int slots);

  // Empties `Waitings` (nobody is called back), then empties every slot and disposes its connection.
  void Dispose();

  std::mutex socketsLock;                                      // guards Sockets
  std::vector<std::shared_ptr<CSocket>> Sockets;               // one entry per slot; null: empty
  std::mutex waitingsLock;                                     // guards Waitings
  std::vector<CallBack<std::shared_ptr<CSocket>>> Waitings;    // capacity 4; oldest first
};

}  // namespace Core

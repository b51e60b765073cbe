// The system socket of a connection, disposed at most once however many paths close it.
#pragma once

#include "platform/runtime/Socket.h"

#include <atomic>

namespace Core {

// A Runtime::Socket whose disposal is idempotent: only the call that flips `disposed` closes it, so a
// socket closed twice, or closed while a completion looks at it, is closed once. Thread-safe.
class Socket_Internal final : public Runtime::Socket {
 public:
  using Runtime::Socket::Socket;

  // Closes the socket (see Runtime::Socket::Close for `lingerMs`) on the first call; later calls do nothing.
  void Dispose(int lingerMs = -1);
  bool Disposed() const { return disposed.load() != 0; }

  // Claims the right to report this socket's failure; true only for the first caller, so one broken
  // connection is reported once even when its send and its receive both fail.
  bool ClaimErrorReport() { return !errorReported.exchange(true); }

 private:
  std::atomic<std::int64_t> disposed{0};   // 0; 1 once Dispose has run
  std::atomic<bool> errorReported{false};  // false; true once a failure of this socket was reported
};

}  // namespace Core

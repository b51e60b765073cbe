// The connect time-out timer of a connection.
#include "net/ConnectTimeoutTimer.h"

#include "core/TimerManager.h"

#include <utility>

namespace Core {

void ConnectTimeoutTimer::Arm(std::uint64_t guarded, float seconds, CallBack0 call) {
  Clear();
  timerId = TimerManager::AddTimer(seconds, std::move(call), true, true, true);
  attempt = guarded;
}

void ConnectTimeoutTimer::Remove(std::uint64_t guarded) {
  if (timerId == 0 || attempt != guarded) return;
  Clear();
}

void ConnectTimeoutTimer::Clear() {
  if (timerId != 0) TimerManager::Remove(timerId);
  timerId = 0;
}

std::uint64_t ConnectTimeoutTimer::Fired() {
  timerId = 0;
  return attempt;
}

}  // namespace Core

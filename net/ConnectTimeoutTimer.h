// The connect time-out of one connection: at most one armed timer, tagged with the attempt it guards.
#pragma once

#include "core/CallBack.h"

#include <cstdint>

namespace Core {

// Main thread only (timers are armed, removed and fired there), so it needs no lock.
class ConnectTimeoutTimer {
 public:
  // Arms a one-shot timer of `seconds` on unscaled time, kept when the timer list is disposed, that calls
  // `call`; an armed one is removed first.
  void Arm(std::uint64_t attempt, float seconds, CallBack0 call);
  // Removes the armed timer when it guards `attempt`.
  void Remove(std::uint64_t attempt);
  // Removes the armed timer, whichever attempt it guards.
  void Clear();
  // The timer fired: forgets it and returns the attempt it guarded.
  std::uint64_t Fired();

 private:
  int timerId = 0;            // 0 or the armed timer
  std::uint64_t attempt = 0;  // 0; the attempt the armed timer guards
};

}  // namespace Core

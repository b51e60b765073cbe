// A polled timer.
#include "core/Timer.h"

#include "platform/engine/Time.h"

#include <utility>

namespace Core {

// Keeps a deadline on one of two engine clocks and compares it when polled; nothing here invokes
// the callback.
std::atomic<int> Timer::autoID{1};

Timer::Timer(CallBack0 call, float delay, bool isOnce, bool ignoreScale, bool igoneDispose)
    : delay(delay),
      endTime(0),
      ignoreScale(ignoreScale),
      id(autoID.fetch_add(1)),
      call(std::move(call)),
      isOnce(isOnce),
      igoneDispose(igoneDispose) {
  Reset();
}

// Changing ignoreScale on an armed timer needs a Reset, because endTime was taken on the other
// clock.
float Timer::Now() const {
  return ignoreScale ? Engine::Time::RealtimeSinceStartup() : Engine::Time::TimeSinceStart();
}

void Timer::Reset() { endTime = Now() + delay; }

bool Timer::IsCompleted() const { return endTime <= Now(); }

}  // namespace Core

// The handle-less join counter and its completion event.
#include "core/AsyncCombiner2.h"

#include "core/ContainedCall.h"

namespace Core {

// Counts running parts and raises the completion from ReadyAsync or OnFinish, whichever finds the
// count at 0 or below with Ready set. The mutex guards the subscriber list alone, not the
// counters.
AsyncCombiner2::CompleteEvent& AsyncCombiner2::CompleteEvent::operator+=(const CallBack0& subscriber) {
  std::lock_guard lock(mutex);
  subscribers += subscriber;
  return *this;
}

AsyncCombiner2::CompleteEvent& AsyncCombiner2::CompleteEvent::operator-=(const CallBack0& subscriber) {
  std::lock_guard lock(mutex);
  subscribers -= subscriber;
  return *this;
}

void AsyncCombiner2::CompleteEvent::Invoke() const {
  // Without the copy, a subscriber that unsubscribes itself would lock a mutex its own thread
  // holds.
  CallBack0 copy;
  {
    std::lock_guard lock(mutex);
    copy = subscribers;
  }
  CallEachContained(copy);
}

void AsyncCombiner2::BeginAsync() { ++count; }

void AsyncCombiner2::ReadyAsync() {
  Ready = true;
  if (count <= 0) OnComplete.Invoke();
}

void AsyncCombiner2::OnFinish() {
  --count;
  if (count <= 0 && Ready) OnComplete.Invoke();
}

}  // namespace Core

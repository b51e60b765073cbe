// A join counter without handles whose completion is an event that any thread may subscribe to.
#pragma once

#include "core/CallBack.h"

#include <mutex>

namespace Core {

// Use once: BeginAsync for every part, start the parts, then ReadyAsync; each part calls OnFinish.
// OnComplete fires at the last OnFinish after ReadyAsync, or at ReadyAsync when no part is running, and
// again at each later OnFinish that leaves the count at 0 or below. The counters are main thread only;
// subscribing to and unsubscribing from OnComplete are safe from any thread.
class AsyncCombiner2 {
 public:
  // Subscribers called in subscription order, outside the lock (a subscriber may subscribe or
  // unsubscribe; that takes effect from the next completion). A subscriber that throws is reported through
  // Logger::LogException and the others are still called.
  class CompleteEvent {
   public:
    CompleteEvent& operator+=(const CallBack0& subscriber);
    // Removes the most recently added occurrence of the subscriber; nothing when absent.
    CompleteEvent& operator-=(const CallBack0& subscriber);

   private:
    friend class AsyncCombiner2;
    void Invoke() const;

    mutable std::mutex mutex;  // guards `subscribers`
    CallBack0 subscribers;     // all subscribers, combined in order; empty when none
  };

  AsyncCombiner2() = default;

  CompleteEvent OnComplete;  // fired on completion

  // One more part (no limit check).
  void BeginAsync();
  // Declares that no more parts follow; fires OnComplete now when no part is running.
  void ReadyAsync();
  // One part finished.
  void OnFinish();

 private:
  int count = 0;       // parts begun and not yet finished
  bool Ready = false;  // set by ReadyAsync
};

}  // namespace Core

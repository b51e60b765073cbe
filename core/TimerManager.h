// The process's timer list, polled once a frame on the main thread.
#pragma once

#include "core/CallBack.h"
#include "core/Timer.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace Core {

// Main thread only, no lock: a worker thread queues its timer work to the main thread first.
// Removing a timer only empties its entry; the next poll drops empty entries, so removals from inside a
// callback (also of timers the poll has yet to visit) never disturb the walk.
class TimerManager {
 public:
  // Creates and arms a timer (endTime = its clock now + delay) and appends it. Returns its id.
  static int AddTimer(float delay, CallBack0 call, bool isOnce = true, bool ignoreScale = false,
                      bool igoneDispose = false);

  // Walking from the newest timer to the oldest, empties the entry of each timer whose callback equals
  // `call` (same functions on the same targets); stops after the first unless `isSearchAll`.
  static void Remove(const CallBack0& call, bool isSearchAll = false);
  // Empties the newest entry whose timer has this id. No match changes nothing.
  static void Remove(int uniqueID);

  // The poll: walks from the newest entry to the oldest, dropping empty entries and firing due timers.
  // Only callbacks bound to a live object are invoked; a failure goes to Logger::LogException. After
  // the callback, unless it removed its timer, a once-timer is emptied and a repeating one re-armed from
  // the clock now. Timers added during the poll are first examined by the next one; a repeating timer
  // fires at most once per poll. O(n) in the entries: timers are unsorted. A poll started from inside a
  // timer callback returns at once: it would shift the entries under the running walk.
  static void Update();

  // Empties every entry whose timer was not created with igoneDispose; those stay armed.
  static void Dispose();

  // Tests only: drops every timer (ids keep counting), and the number of entries, empty ones included.
  static void ResetForTests();
  static std::size_t CountForTests() { return timers.size(); }

 private:
  static std::vector<std::unique_ptr<Timer>> timers;  // capacity 50; null entries are removed timers
  static bool polling;                                // false; true while Update walks `timers`
};

}  // namespace Core

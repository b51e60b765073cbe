// A request's idle time-out: a timer on the run time's I/O threads that fires once no byte has moved for a set time.
#pragma once

#include <functional>
#include <memory>

namespace Core {

// Time is the system's monotonic clock, which wall-clock changes do not move; frames play no part, so the
// time-out fires while the main thread is busy or the game is paused. Touch costs one clock read and one
// atomic store, so it can mark every read. Thread-safe: every operation may be called from any thread,
// also while the expiry runs; Stop and the expiry never run the expiry twice.
class HTTPIdleTimer {
 public:
  HTTPIdleTimer();
  ~HTTPIdleTimer();  // stops
  HTTPIdleTimer(const HTTPIdleTimer&) = delete;
  HTTPIdleTimer& operator=(const HTTPIdleTimer&) = delete;

  // Starts (or restarts) watching, counting from now: `expired` runs once, on an I/O thread, when neither
  // Start nor Touch came for `seconds`. `seconds` <= 0: nothing is watched.
  void Start(double seconds, std::function<void()> expired);
  // A byte moved: the time-out counts from now.
  void Touch();
  // Changes the time-out of a running watch; the time since the last touch counts against the new value.
  void SetSeconds(double seconds);
  // Ends the watch and drops `expired` (and what it holds); an expiry already running finishes.
  void Stop();

 private:
  struct State;
  std::shared_ptr<State> state;  // never null; shared with the timer's pending wait
};

}  // namespace Core

// The Android side's main looper as the stand-in runs it: delayed Android-side work and message delivery, once a frame.
#pragma once

#include <functional>

namespace Android {

// Android-side stand-ins (the scripted SDK, for one) post work here to run a number of frames later;
// each turn then hands the messages the Android side sent to the engine (SceneMessenger). Whoever drives
// the frames turns the looper once after each frame (the program's frame loop; tests after each
// FrameDriver::Step). Lock: one mutex guards the posted work; it is not held while work runs.
class AndroidLooper {
 public:
  using Work = std::function<void()>;

  // Any thread: runs `work` on the main thread in the turn after `afterTurns` further turns (0: the next
  // turn). Empty work is dropped.
  static void Post(Work work, int afterTurns = 0);

  // Main thread: one turn. Runs the work that is due, in posting order (work posted during the turn
  // waits for a later one), then SceneMessenger::DeliverPending. Failing work is reported on the log
  // console as an exception and the turn goes on.
  static void RunOnce();

  // Turns run since start-up (or the last Reset).
  static int Turn();
  // Tests: drops posted work and sets the turn count back to 0.
  static void Reset();
};

}  // namespace Android

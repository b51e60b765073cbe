// The main-thread queue: other threads hand work to the main thread, which runs it once a frame.
#pragma once

#include "core/CallBack.h"

#include <any>
#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace Core {

// One queue for the whole process. Any thread may queue; only the main thread pumps.
// Lock: `callBacksLock` guards `callBacks` only; it is held while appending and while a pump takes its
// batch, never while a callback runs.
class ThreadHelper {
 public:
  // Work item of the run time's thread pool: a plain function taking the state it was queued with (not a
  // CallBack: pool work is never compared or bound to an object, so the pool's own form is passed through).
  using WorkCallback = std::function<void(std::any state)>;

  // Opens the main thread's direct path: from now on a call on the engine's main thread
  // (Engine::FrameDriver::IsMainThread, the only record of it) runs at once. Called once by the launcher
  // when it wakes, on the main thread.
  static void Init();

  // Whether the calling thread is the engine's main thread and Init has run; false for every thread before.
  static bool IsMainThread();

  // On the main thread: runs `callback` at once, inside the call; a failure reaches the caller.
  // On any other thread (and on every thread before Init): appends it to the queue for the next pump.
  static void QueueOnMainThread(CallBack0 callback);

  // The pump, main thread only: records the frame number in ExcutedFrameId, then runs every callback
  // queued before the pump took its batch, in order, bound to an object or not. A failure goes to
  // Logger::LogException and the batch goes on. Work queued while the batch runs waits for the next
  // pump; a callback that pumps again runs a batch of its own, leaving the running one intact.
  static void Update();

  // Hands `callBack` and its `state` to the run time's thread pool. An empty callback is dropped.
  static void QueueOnThreadPool(WorkCallback callBack, std::any state = {});

  // The engine frame number of the last pump; -1 before the first. Main thread.
  static int ExcutedFrameId() { return excutedFrameId; }
  static void SetExcutedFrameId(int frameId) { excutedFrameId = frameId; }

  // Tests only: undoes Init, drops queued work and sets ExcutedFrameId back to -1.
  static void ResetForTests();

 private:
  static std::atomic<bool> initialized;      // false until Init: before it every call queues
  static std::mutex callBacksLock;           // guards `callBacks`
  static std::vector<CallBack0> callBacks;   // queued by other threads, capacity 32; under the lock
  static std::vector<CallBack0> excuteings;  // the outermost pump's batch, capacity 32; main thread
  static bool pumping;                       // false; true while the outermost pump runs `excuteings`
  static int excutedFrameId;                 // -1; frame number of the last pump
};

}  // namespace Core

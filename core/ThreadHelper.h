// The main-thread queue: other threads hand work to the main thread, which runs it once a frame.
#pragma once

#include "core/CallBack.h"

#include <any>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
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

  // Records the calling thread as the main thread. Called once by the launcher when it wakes.
  static void Init();

  // Whether the calling thread is the recorded main thread; false for every thread before Init.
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

  // Tests only: forgets the main thread, drops queued work and sets ExcutedFrameId back to -1.
  static void ResetForTests();

 private:
  static std::atomic<std::thread::id> mainThread;  // empty id until Init: no thread is the main thread
  static std::mutex callBacksLock;                 // guards `callBacks`
  static std::vector<CallBack0> callBacks;         // queued by other threads, capacity 32; under the lock
  static std::vector<CallBack0> excuteings;        // the outermost pump's batch, capacity 32; main thread
  static bool pumping;                             // false; true while the outermost pump runs `excuteings`
  static int excutedFrameId;                       // -1; frame number of the last pump
};

}  // namespace Core

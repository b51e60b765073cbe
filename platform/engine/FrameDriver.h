// The engine's only loop: runs frames on the main thread, on a manual clock (tests) or the real one (programs).
#pragma once

#include <functional>

namespace Engine {

// Phase order of one frame (every component callback maps onto it):
//  1. Clocks: the frame count goes up by one; the unscaled delta is the real time elapsed since the
//     previous frame began (since start-up for the first frame); scaled time advances by delta x
//     time scale. Then the audio render (AudioRender.h) mixes this frame's block: unscaled delta x
//     48000 sample frames, with the sources as the previous frame left them.
//  2. Console: log messages written on other threads since the previous frame reach the listeners.
//  3. Fixed steps: while the fixed clock is at least one step behind scaled time (at most 10 steps a
//     frame, the rest of the backlog is dropped), one step: OnFixedStep of every live started
//     component, then routines waiting for the next fixed step resume.
//  4. Start and update: OnStart of every live component that has not started (in order of adding),
//     then OnUpdate of every live started component. Components added in this phase start next frame.
//  5. Asynchronous operations, routines and invocations: asynchronous operations (AsyncOperation.h)
//     started in an earlier frame whose background work has finished complete, then due delayed
//     invocations run, then routines whose wait is over resume.
//  6. Late update: OnLateUpdate of every live started component, then rendering: every enabled camera
//     on an active object draws into the render log, by depth (Camera::RenderAll).
//  7. Deferred destroys: what was destroyed with SceneObject::Destroy during the frame is destroyed.
// "Live" is enabled on an object that is active in the hierarchy. Components added or destroyed during
// a phase are skipped by the rest of that phase's walk or destroyed at its end; no walk is corrupted.
class FrameDriver {
 public:
  // Tests: real time moves only through AdvanceClock. Programs: the monotonic system clock.
  static void UseManualClock();
  static void UseRealClock();
  static bool IsManualClock();
  static void AdvanceClock(double seconds);  // manual clock only; ignored on the real clock

  // Runs one frame at the clock's current reading.
  static void RunFrame();
  // Manual clock: advances it by `seconds`, then runs one frame.
  static void Step(double seconds = 1.0 / 30);
  static void StepFrames(int frames, double secondsPerFrame = 1.0 / 30);
  // Runs frames until `done` holds (checked after each frame) or `maxFrames` ran; on the real clock each
  // frame is paced to the target frame rate. Returns whether `done` held.
  static bool RunUntil(const std::function<bool()>& done, int maxFrames);

  // Whether the caller is the engine's main thread: the thread that started the process. The process's
  // only record of its main thread; the system's main-thread queue asks it.
  static bool IsMainThread();
  // True while a frame is running.
  static bool InFrame();

  // Tests: destroys every object now, drops pending invocations and routines, drops pending asynchronous
  // operations, unloads every asset bundle with its objects and the built-in resources, goes back to the
  // start-up scene, sets time back to 0 with time scale 1, selects the manual clock, and resets the audio
  // render's counters and outputs.
  static void Reset();
};

}  // namespace Engine

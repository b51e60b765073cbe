// The engine's clocks as the game sees them: frame count, scaled and real time, time scale, fixed step.
#pragma once

namespace Engine {

// All values are read on the main thread. The frame driver (FrameDriver.h) advances them: scaled and
// unscaled time once at the start of each frame, real time whenever it is read (on the manual clock,
// only when a test advances it).
class Time {
 public:
  static int FrameCount();               // frames started since start-up; 0 before the first frame
  static float RealtimeSinceStartup();   // real seconds since start-up, read now
  static double RealtimeSinceStartupAsDouble();
  static float TimeSinceStart();         // scaled game seconds at the start of this frame (or fixed step)
  static float UnscaledTime();           // real seconds at the start of this frame
  static float DeltaTime();              // scaled seconds of this frame (the fixed step inside a fixed step)
  static float UnscaledDeltaTime();      // real seconds of this frame
  static float TimeScale();              // 1 by default; 0 pauses scaled time
  static void SetTimeScale(float scale);
  static float FixedDeltaTime();         // 0.02 s by default
  static void SetFixedDeltaTime(float seconds);
  static float FixedTime();              // scaled seconds of the last fixed step
  static int TargetFrameRate();          // -1 (unpaced) until set; programs pace the real clock with it
  static void SetTargetFrameRate(int framesPerSecond);
};

}  // namespace Engine

// The engine's own splash screen, shown over the first frames before the game's first scene can be seen.
#pragma once

namespace Engine {

// Main thread.
class SplashScreen {
 public:
  // Whether the splash screen has finished: from frame number LengthFrames on (Time::FrameCount).
  static bool IsFinished();
  // Frames the splash screen lasts; 0 (the default) means it has always finished.
  static int LengthFrames();
  static void SetLengthFrames(int frames);
  // Tests: length back to 0.
  static void Reset();
};

}  // namespace Engine

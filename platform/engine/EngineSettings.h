// Engine-wide switches a game fixes at start-up: vertical sync, background running and loading, fog.
#pragma once

namespace Engine {

// Priority of the engine's background loading thread; higher loads faster and costs frame time.
enum class ThreadPriority { Low = 0, BelowNormal = 1, Normal = 2, High = 4 };

// The headless engine renders nothing, so these are recorded for the game and its tests to read back.
// Main thread.
class EngineSettings {
 public:
  // Vertical blanks to wait per frame; 0 turns vertical sync off. Default 1.
  static int VSyncCount();
  static void SetVSyncCount(int count);
  // Whether the player keeps running while the application is in the background. Default false.
  static bool RunInBackground();
  static void SetRunInBackground(bool run);
  // Default BelowNormal.
  static ThreadPriority BackgroundLoadingPriority();
  static void SetBackgroundLoadingPriority(ThreadPriority priority);
  // Scene fog. Default true.
  static bool Fog();
  static void SetFog(bool fog);

  // Tests: every setting back to its default.
  static void Reset();
};

}  // namespace Engine

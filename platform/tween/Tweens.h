// The tweening library's stand-in: its one-time initialisation and the settings it was initialised with.
#pragma once

namespace Tween {

// How much the library logs about its own work.
enum class LogBehaviour {
  Default,     // warnings and errors
  Verbose,     // everything
  ErrorsOnly,  // errors only
};

// The settings a tween takes when it is made; set once by Init. Main thread only.
class Tweens {
 public:
  // Initialises the library; later calls keep the settings of the first (the library initialises once).
  static void Init(bool recycleAllByDefault, bool useSafeMode, LogBehaviour logBehaviour);
  static bool Initialized() { return initialized; }

  static bool DefaultRecyclable() { return defaultRecyclable; }
  static bool UseSafeMode() { return useSafeMode; }
  static LogBehaviour Logging() { return logBehaviour; }

  // Back to the state before Init, for tests that start a fresh application.
  static void ResetForTests();

 private:
  static inline bool initialized = false;                            // false; Init has run
  static inline bool defaultRecyclable = false;                      // false; finished tweens are pooled for reuse
  static inline bool useSafeMode = false;                            // false; a tween whose target is gone stops quietly
  static inline LogBehaviour logBehaviour = LogBehaviour::Default;  // Default; what the library logs
};

}  // namespace Tween

// The client program: a device from its settings file, the first scene with the launcher, and the frame loop with the terminal view.
#pragma once

#include <deque>
#include <functional>
#include <iosfwd>
#include <string>

class LauncherLoader;

struct ClientOptions {
  std::string deviceSettings;       // required; the device settings file (JSON)
  int maxFrames = 0;                // 0: run until the application quits
  std::deque<std::string> answers;  // scripted dialog answers (a button's number or title)
  bool interactive = false;         // redraw the screen in place and read answers from the keyboard
  bool manualClock = false;         // frames on the manual clock at the target rate (tests), not paced
  // empty; called with the launcher component before it wakes (tests replace its steps)
  std::function<void(LauncherLoader& loader)> onLauncherAdded;
};

// The device settings file holds Application's facts ("platform", "persistentDataPath",
// "streamingAssetsPath", "version", "identifier", "buildGuid", "systemLanguage") and:
//   "package":  {"path", "name", "versionCode"}: the installed package (Android); without a
//               "streamingAssetsPath" the package's assets are the streaming assets
//   "device":   Android::DeviceFacts members; its "screenWidth" and "screenHeight" size the screen
//   "safeArea": [x, y, width, height] in pixels
//   "sdk":      what the publisher SDK answers (Android::SdkScript)
//   "splashFrames": frames the engine's splash screen lasts
//   "builtinResources": the built-in resources file
//   "launcher": the launcher component's serialized fields (LauncherLoader)
//   "trustedCertificates": a PEM file whose certificates every TLS session trusts beside the system's
//               roots (added before anything connects); a file that cannot be read or holds no
//               certificate is refused
// Runs until the application quits (the activity's "exit"), maxFrames frames ran, or SIGINT or SIGTERM
// arrived (caught while Run runs); then shuts down: every scene object is destroyed and the pool
// drained. Draws the UI after every frame. Log lines go to stderr, except in interactive mode while
// stderr is the terminal the screen is redrawn on. Returns 0, or 2 when the settings cannot be read.
class ClientProgram {
 public:
  static int Run(const ClientOptions& options, std::ostream& out);
};

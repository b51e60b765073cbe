// The client program: a device from its settings file, the first scene with the launcher, and the frame loop with the terminal view.
#pragma once

#include <deque>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

class LauncherLoader;

struct ClientOptions {
  std::string deviceSettings;       // required; the device settings file (JSON)
  int maxFrames = 0;                // 0: run until the application quits
  std::deque<std::string> answers;  // scripted dialog answers (a button's number or title)
  bool interactive = false;         // redraw the screen in place and read answers from the keyboard
  bool manualClock = false;         // frames on the manual clock at the target rate (tests), not paced
  std::string audioOutput;          // empty: the device setting's; a WAV file the audio mix is written to
  // empty; called with the launcher component before it wakes (tests replace its steps)
  std::function<void(LauncherLoader& loader)> onLauncherAdded;
};

// Reads the device settings file (DeviceSettingsFile: its keys, and the one line a bad file gives), sets up
// the device it describes, adds the launcher, and runs until the application quits (the activity's
// "exit"), maxFrames frames ran, or SIGINT or SIGTERM arrived (caught while Run runs); then shuts down:
// every scene object is destroyed and the pool drained. Draws the UI after every frame. Log lines go to
// stderr, except in interactive mode while stderr is the terminal the screen is redrawn on. Returns 0, or
// 2 when the settings cannot be used (the reason on `out`, after a warning for each unknown key).
class ClientProgram {
 public:
  static constexpr const char* Usage =
      "usage: client DEVICE.json [--frames N] [--answer A]... [--interactive | --script] [--audio-out FILE.wav]\n"
      "Starts the client on the device the settings file describes and draws its screen here.\n"
      "--frames N     stop after N frames (default: when the application quits)\n"
      "--answer A     answer the next dialog with button number A or the button's title\n"
      "--interactive  redraw in place and read answers from the keyboard (default on a terminal)\n"
      "--script       a line when the screen changes, answer only with --answer (default off a terminal)\n"
      "--audio-out F  write the audio mix to the WAV file F (in place of the setting audioOutput)\n";

  // Reads the program's arguments (without the program's name) into `options`; none, or the one line that
  // says what is wrong with them (an option's bad value named with the option).
  static std::optional<std::string> ReadArguments(const std::vector<std::string>& arguments, ClientOptions& options);
  static int Run(const ClientOptions& options, std::ostream& out);
};

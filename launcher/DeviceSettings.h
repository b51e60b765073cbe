// The client program's device settings file: the one table of its keys, and the reading of a file checked against it.
#pragma once

#include "platform/android/DeviceFacts.h"
#include "platform/android/PlayerActivity.h"
#include "platform/android/QnSdkBridge.h"
#include "platform/engine/Application.h"
#include "platform/engine/Screen.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What a device settings file says. A key the file leaves out keeps the default written here (or, for the
// members of the stand-ins' structures, there).
struct DeviceSettings {
  Engine::ApplicationFacts application;  // the application's facts; "platform", "version", ...
  Android::PackageFacts package;         // the installed package (Android)
  Android::DeviceFacts device;           // the device's facts; its screen size sizes the screen
  std::optional<Engine::ScreenRect> safeArea;  // none: the whole screen
  Android::SdkScript sdk;                // what the publisher SDK answers
  int splashFrames = 0;                  // 0; frames the engine's splash screen lasts
  std::string builtinResources;          // empty: none; the built-in resources file
  nlohmann::json launcher = nlohmann::json::object();  // empty; the launcher component's serialized fields
  std::string trustedCertificates;       // empty: the system's roots only; a PEM file trusted beside them
  std::string audioOutput;               // empty: the mix is only rendered; a WAV file the mix is written to
};

// One key of the file as the README's table shows it.
struct DeviceSettingKey {
  std::string key;           // the member's name; a member of an object after the object's key and a dot
  std::string type;          // "text", "integer", "number", "boolean", "object", or the values allowed
  std::string defaultValue;  // as the README shows it: JSON in backticks, or words; empty for an object
                             // (its members have their own defaults)
  std::string meaning;       // what it sets
};

class DeviceSettingsFile {
 public:
  // Every key, in the order the README lists them.
  static const std::vector<DeviceSettingKey>& Keys();

  // The outcome of reading a file: the settings, or one line saying why there are none; and a warning for
  // every key that is not in the table (those are left out). Every line names the file.
  struct Result {
    std::optional<DeviceSettings> settings;  // none when the file cannot be used
    std::string error;                       // empty when there are settings
    std::vector<std::string> warnings;       // keys not in the table, one line each
  };

  // Reads the file at `path` (at most kMaxBytes). A file that is missing or cannot be read, is not JSON
  // (the line and column where the reading stopped), is not an object, or holds a value of the wrong type
  // or outside its allowed values (the key and what it must be) gives no settings.
  static Result Read(const std::string& path);
  // The same for the file's text.
  static Result Parse(const std::string& path, std::string_view text);

  // The README's table of the keys, one Markdown row per key after the header row and its rule.
  static std::string MarkdownTable();

  static constexpr std::size_t kMaxBytes = 1 << 20;  // a settings file is small; anything larger is refused
};

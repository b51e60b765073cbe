// Application and device facts: platform, paths, version, identifier, build id, system language.
#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

namespace Engine {

enum class Platform { AndroidDevice, Editor, DesktopPlayer };

// Set by tests with the setters, or by programs from a device settings file (JSON). Main thread.
class Application {
 public:
  static Platform CurrentPlatform();
  static void SetPlatform(Platform platform);
  static bool IsEditor() { return CurrentPlatform() == Platform::Editor; }

  static const std::string& PersistentDataPath();  // writable folder kept between runs
  static void SetPersistentDataPath(std::string path);
  static const std::string& StreamingAssetsPath();  // the packaged content folder
  static void SetStreamingAssetsPath(std::string path);
  static const std::string& Version();               // application version text, "1.0.0" by default
  static void SetVersion(std::string version);
  static const std::string& Identifier();            // application identifier
  static void SetIdentifier(std::string identifier);
  static const std::string& BuildGuid();             // id of this build; changes with every build
  static void SetBuildGuid(std::string guid);
  static const std::string& SystemLanguage();        // the device's language name, "English" by default
  static void SetSystemLanguage(std::string language);

  // Reads the members "platform" ("android", "editor" or "desktop"), "persistentDataPath",
  // "streamingAssetsPath", "version", "identifier", "buildGuid" and "systemLanguage" of a JSON
  // object; absent members keep their values. Creates the persistent data folder and opens the
  // preference store in it. Returns false (and logs the reason) when the file cannot be read or parsed.
  static bool LoadDeviceSettings(const std::string& path);
  static bool ApplyDeviceSettings(const nlohmann::json& settings);

  // Tests: back to the defaults (desktop player, empty paths).
  static void Reset();
};

}  // namespace Engine

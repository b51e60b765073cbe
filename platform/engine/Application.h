// Application and device facts: platform, paths, version, identifier, build id, system language.
#pragma once

#include <string>

namespace Engine {

enum class Platform { AndroidDevice, Editor, DesktopPlayer };

// One set of facts for the process. Programs set them from their device settings; tests with the setters.
struct ApplicationFacts {
  Platform platform = Platform::DesktopPlayer;       // desktop player; what the program runs as
  std::string persistentDataPath;                    // empty; writable folder kept between runs
  std::string streamingAssetsPath;                   // empty; the packaged content folder
  std::string version = "1.0.0";                     // the application's version text
  std::string identifier = "com.example.client";     // the application's identifier
  std::string buildGuid = "00000000000000000000000000000000";  // id of this build; changes with every build
  std::string systemLanguage = "English";            // the device's language name
};

// Main thread.
class Application {
 public:
  static const ApplicationFacts& Facts();
  static void SetFacts(ApplicationFacts facts);

  static Platform CurrentPlatform();
  static void SetPlatform(Platform platform);
  static bool IsEditor() { return CurrentPlatform() == Platform::Editor; }

  static const std::string& PersistentDataPath();
  static void SetPersistentDataPath(std::string path);
  static const std::string& StreamingAssetsPath();
  static void SetStreamingAssetsPath(std::string path);
  static const std::string& Version();
  static void SetVersion(std::string version);
  static const std::string& Identifier();
  static void SetIdentifier(std::string identifier);
  static const std::string& BuildGuid();
  static void SetBuildGuid(std::string guid);
  static const std::string& SystemLanguage();
  static void SetSystemLanguage(std::string language);

  // Tests: back to the defaults of ApplicationFacts.
  static void Reset();
};

}  // namespace Engine

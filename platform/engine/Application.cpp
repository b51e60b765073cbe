// Application and device facts.
#include "platform/engine/Application.h"

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/engine/LogConsole.h"
#include "platform/engine/PreferenceStore.h"

namespace Engine {
namespace {

struct Facts {
  Platform platform = Platform::DesktopPlayer;
  std::string persistentDataPath;
  std::string streamingAssetsPath;
  std::string version = "1.0.0";
  std::string identifier = "com.example.client";
  std::string buildGuid = "00000000000000000000000000000000";
  std::string systemLanguage = "English";
};

Facts& State() {
  static Facts facts;
  return facts;
}

void ReadText(const nlohmann::json& settings, const char* key, std::string& into) {
  auto found = settings.find(key);
  if (found != settings.end() && found->is_string()) into = found->get<std::string>();
}

}  // namespace

Platform Application::CurrentPlatform() { return State().platform; }
void Application::SetPlatform(Platform platform) { State().platform = platform; }
const std::string& Application::PersistentDataPath() { return State().persistentDataPath; }
void Application::SetPersistentDataPath(std::string path) { State().persistentDataPath = std::move(path); }
const std::string& Application::StreamingAssetsPath() { return State().streamingAssetsPath; }
void Application::SetStreamingAssetsPath(std::string path) { State().streamingAssetsPath = std::move(path); }
const std::string& Application::Version() { return State().version; }
void Application::SetVersion(std::string version) { State().version = std::move(version); }
const std::string& Application::Identifier() { return State().identifier; }
void Application::SetIdentifier(std::string identifier) { State().identifier = std::move(identifier); }
const std::string& Application::BuildGuid() { return State().buildGuid; }
void Application::SetBuildGuid(std::string guid) { State().buildGuid = std::move(guid); }
const std::string& Application::SystemLanguage() { return State().systemLanguage; }
void Application::SetSystemLanguage(std::string language) { State().systemLanguage = std::move(language); }

bool Application::LoadDeviceSettings(const std::string& path) {
  std::ifstream file(path);
  if (!file) {
    LogConsole::LogError("Device settings not found: " + path);
    return false;
  }
  nlohmann::json settings = nlohmann::json::parse(file, nullptr, false);
  if (settings.is_discarded() || !settings.is_object()) {
    LogConsole::LogError("Device settings are not a JSON object: " + path);
    return false;
  }
  return ApplyDeviceSettings(settings);
}

bool Application::ApplyDeviceSettings(const nlohmann::json& settings) {
  Facts& facts = State();
  std::string platform;
  ReadText(settings, "platform", platform);
  if (platform == "android") facts.platform = Platform::AndroidDevice;
  else if (platform == "editor") facts.platform = Platform::Editor;
  else if (platform == "desktop") facts.platform = Platform::DesktopPlayer;
  else if (!platform.empty()) LogConsole::LogWarning("Unknown platform in device settings: " + platform);
  ReadText(settings, "persistentDataPath", facts.persistentDataPath);
  ReadText(settings, "streamingAssetsPath", facts.streamingAssetsPath);
  ReadText(settings, "version", facts.version);
  ReadText(settings, "identifier", facts.identifier);
  ReadText(settings, "buildGuid", facts.buildGuid);
  ReadText(settings, "systemLanguage", facts.systemLanguage);
  if (!facts.persistentDataPath.empty()) {
    std::error_code error;
    std::filesystem::create_directories(facts.persistentDataPath, error);
    if (error) {
      LogConsole::LogError("Cannot create the persistent data folder " + facts.persistentDataPath + ": " +
                           error.message());
      return false;
    }
    PreferenceStore::Open(facts.persistentDataPath + "/preferences.sqlite");
  }
  return true;
}

void Application::Reset() { State() = Facts{}; }

}  // namespace Engine

// Application and device facts.
#include "platform/engine/Application.h"

#include <utility>

namespace Engine {
namespace {

// Holds one process-wide set of facts that the static accessors read and write. Setters replace a
// field, or the whole set, inside the same object, so a reference handed out earlier stays valid
// but shows the new value; copy the string to keep the old one. There is no locking, hence the
// main-thread rule.
ApplicationFacts& State() {
  // Built on the first call, so code running during static initialisation can already use it.
  static ApplicationFacts facts;
  return facts;
}

}  // namespace

const ApplicationFacts& Application::Facts() { return State(); }
void Application::SetFacts(ApplicationFacts facts) { State() = std::move(facts); }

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

// Assigns fresh defaults in place, dropping the facts set so far, platform included.
void Application::Reset() { State() = ApplicationFacts{}; }

}  // namespace Engine

// Editor validation of audio configuration assets at build time.
#include "tools/content/AudioConfigAssets.h"

#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

#include "audio/engine/AudioConfig.h"
#include "audio/engine/TnAssetLoader.h"
#include "platform/engine/LogConsole.h"
#include "platform/engine/SettingsAsset.h"

namespace Tools {

// Builds a temporary settings object and runs its OnValidate while a log listener collects error
// lines, since the validation reports through the log. The first collected line, cut to 1024
// characters, goes into the exception.
void ValidateAudioConfig(const std::string& className, const std::string& name, const nlohmann::json& fields) {
  Tonalis::TnAssetLoader::RegisterConfigTypes();
  auto made = Engine::SettingsAsset::Create(className);
  auto* config = dynamic_cast<Tonalis::Configs::AudioConfig*>(made.get());
  // A null object from Create also ends here, because dynamic_cast of a null pointer gives null.
  if (config == nullptr) return;
  made->SetName(name);
  made->Assign(className, fields.is_object() ? fields : nlohmann::json::object(), {});
  std::vector<std::string> errors;
  const int listener = Engine::LogConsole::AddListener(
      [&errors](const std::string& message, const std::string&, Engine::LogLevel level) {
        if (level == Engine::LogLevel::Error || level == Engine::LogLevel::Exception) errors.push_back(message);
      });
  try {
    config->OnValidate();
  } catch (...) {
    // The listener writes to the local errors vector, so it has to go on the throwing path too,
    // before that vector is destroyed.
    Engine::LogConsole::RemoveListener(listener);
    throw;
  }
  Engine::LogConsole::RemoveListener(listener);
  if (!errors.empty())
    throw std::runtime_error("audio configuration \"" + name + "\" (" + className + ") is not valid: " +
                             errors.front().substr(0, 1024));
}

}  // namespace Tools

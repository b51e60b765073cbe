// The engine's asset-bundle download cache.
#include "platform/engine/Caching.h"

#include <filesystem>
#include <system_error>

#include "platform/engine/Application.h"
#include "platform/engine/LogConsole.h"

namespace Engine {
namespace {

// Holds one process-wide compression switch and empties the cache folder below the persistent data
// path. CachePath feeds ClearCache, so an unset data path arrives there as an empty string and
// counts as nothing to clear. Clearing never consults the switch.
bool compressionEnabled = true;  // true; cached bundles stored recompressed

}  // namespace

bool Caching::CompressionEnabled() { return compressionEnabled; }
void Caching::SetCompressionEnabled(bool enabled) { compressionEnabled = enabled; }

std::string Caching::CachePath() {
  const std::string& root = Application::PersistentDataPath();
  return root.empty() ? std::string() : root + "/EngineCache";
}

bool Caching::ClearCache() {
  const std::string path = CachePath();
  if (path.empty()) return true;
  std::error_code error;
  std::filesystem::directory_iterator it(path, error);
  // Tested before the general error branch, so a folder that was never created counts as cleared
  // and logs nothing.
  if (error == std::errc::no_such_file_or_directory) return true;
  if (error) {
    LogConsole::LogError("Failed to clear the engine cache at " + path + ": " + error.message());
    return false;
  }
  // Removes the folder's children but keeps the folder; the first failure stops the loop and
  // leaves later entries in place.
  for (const auto& entry : it) {
    std::filesystem::remove_all(entry.path(), error);
    if (error) {
      LogConsole::LogError("Failed to clear the engine cache at " + entry.path().string() + ": " + error.message());
      return false;
    }
  }
  return true;
}

void Caching::Reset() { compressionEnabled = true; }

}  // namespace Engine

// The engine's asset-bundle download cache: its compression switch and clearing.
#pragma once

#include <string>

namespace Engine {

// The cache is the folder CachePath() (the persistent data path + "/EngineCache"). The stand-in
// downloads nothing into it by itself, so the compression switch only records the choice. Main thread.
class Caching {
 public:
  // Whether cached bundles are stored recompressed; true by default.
  static bool CompressionEnabled();
  static void SetCompressionEnabled(bool enabled);

  // Empty when the persistent data path is not set.
  static std::string CachePath();
  // Deletes everything in the cache folder. True when it is empty afterwards (also when it never
  // existed); false, with the reason logged as an error, when something could not be deleted.
  static bool ClearCache();

  // The frame driver's Reset: compression on.
  static void Reset();
};

}  // namespace Engine

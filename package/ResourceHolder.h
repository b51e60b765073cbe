// One loaded asset bundle with its reference count, pin setting, dependencies and asset requests.
#pragma once

#include "core/ExpirationReference.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {
class AssetBundle;
}

namespace Core {

// Released by ResourceManager's late-frame pass once its count is 0 or less and it is not pinned
// (ExpirationTime >= 0). Main thread only.
class ResourceHolder : public ExpirationReference {
 public:
  explicit ResourceHolder(std::shared_ptr<Engine::AssetBundle> bundle) : Bundle(std::move(bundle)) {}

  std::shared_ptr<Engine::AssetBundle> Bundle;  // null while loading, after a failed load and after release
  // Null when the bundle has no dependencies; each holder counted once for this bundle.
  std::unique_ptr<std::vector<std::shared_ptr<ResourceHolder>>> Dependencies;
  // Null until the first asset request; the addresses whose requests were made from this bundle.
  std::unique_ptr<std::vector<std::string>> Requests;
};

}  // namespace Core

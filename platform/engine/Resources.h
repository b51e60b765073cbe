// The built-in resources folder: assets packed with the application, loaded by path; and the unused-asset sweep.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/engine/Asset.h"
#include "platform/engine/AssetRequests.h"
#include "platform/engine/AsyncOperation.h"

namespace Runtime {
class Stream;
}

namespace Engine {

// The built-in resources are one bundle file (BundleFile.h, stored without scrambling) whose asset names
// are resource paths without extension ("Config/DomainConfig"), mounted by the program. Paths are matched
// ignoring ASCII case; references between built-in assets stay inside it. Its scenes are built-in scenes
// (SceneManager.h). Main thread only.
class Resources {
 public:
  // Mounts the built-in resources from `stream` (readable and seekable). An earlier mount is dropped
  // first, and what was loaded from it destroyed, whether or not this one succeeds. False (logged) when
  // the stream holds no bundle.
  static bool Mount(std::unique_ptr<Runtime::Stream> stream);
  static void Unmount();
  static bool IsMounted();

  // The first asset at `path` of the type; null (no log) when none.
  static std::shared_ptr<Asset> Load(std::string_view path, const AssetType& type = {});
  template <class T>
  static std::shared_ptr<T> Load(std::string_view path) {
    return std::dynamic_pointer_cast<T>(Load(path, AssetType::Of<T>()));
  }
  // Never null; completes in a later frame.
  static std::shared_ptr<AssetRequest> LoadAsync(std::string_view path, const AssetType& type = {});
  template <class T>
  static std::shared_ptr<AssetRequest> LoadAsync(std::string_view path) {
    return LoadAsync(path, AssetType::Of<T>());
  }
  // Every asset of the type at `path` or below it ("path/..."), in stored order; "" gives all of them.
  static std::vector<std::shared_ptr<Asset>> LoadAll(std::string_view path, const AssetType& type = {});
  template <class T>
  static std::vector<std::shared_ptr<T>> LoadAll(std::string_view path) {
    std::vector<std::shared_ptr<T>> typed;
    for (auto& asset : LoadAll(path, AssetType::Of<T>()))
      if (auto cast = std::dynamic_pointer_cast<T>(asset)) typed.push_back(std::move(cast));
    return typed;
  }

  // Destroys, when it completes (in a later frame), every loaded asset nobody else holds: the ones of
  // loaded bundles and of the built-in resources (they load again on the next request), and those kept
  // from bundles unloaded without their objects. Assets held only by other unused assets go too.
  static std::shared_ptr<AsyncOperation> UnloadUnusedAssets();
};

}  // namespace Engine

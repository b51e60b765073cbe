// Asset bundles read from a caller-supplied stream: typed loads by name, sync and async, and unloading.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Asset.h"
#include "platform/engine/AssetRequests.h"
#include "platform/engine/Object.h"

namespace Runtime {
class Stream;
}

namespace Engine {

namespace detail {
class AssetSource;
class ContentState;
}

// A bundle file (BundleFile.h) opened on a stream the bundle then owns. Loading reads only the header
// and index; each asset's payload is read through the stream when the asset is first loaded (so a
// package stream's locking and descrambling take part in every load), at most `managedReadBufferSize`
// bytes per read. Asynchronous reads run on the run time's pool, one at a time per bundle, and complete
// in a later frame (AsyncOperation.h).
//
// Names are matched ignoring ASCII case; a typed load takes the first stored asset of that name that is
// of the type (a walk of the index: O(entries)). Loading an asset twice gives the same object while the bundle holds it. A bundle that
// refers to assets of other bundles finds them among the loaded bundles when the referring asset is
// loaded (load its dependencies first, as the manifest lists them); a missing one is logged and left
// null. Two bundles of the same name are never loaded at once: the second load fails.
//
// Unload(false) releases the bundle and keeps the objects loaded from it (Resources::UnloadUnusedAssets
// destroys them once nobody uses them); Unload(true) destroys them too. Either way loads still in flight
// complete with null, and the bundle reads as destroyed. Failures are written to the log console's error
// level and give null. Main thread only.
class AssetBundle : public Object {
 public:
  // `managedReadBufferSize` 0 reads BundleFile::DefaultReadBuffer bytes at a time. Null on failure (a
  // stream that cannot read and seek, not a bundle, a bundle of that name already loaded).
  static std::shared_ptr<AssetBundle> LoadFromStream(std::unique_ptr<Runtime::Stream> stream,
                                                     std::uint32_t managedReadBufferSize = 0);
  // The same, with the index read on the pool; never null.
  static std::shared_ptr<AssetBundleCreateRequest> LoadFromStreamAsync(std::unique_ptr<Runtime::Stream> stream,
                                                                       std::uint32_t managedReadBufferSize = 0);
  // Every loaded bundle, in load order.
  static std::vector<std::shared_ptr<AssetBundle>> GetAllLoadedAssetBundles();
  // The loaded bundle of this name, or null.
  static std::shared_ptr<AssetBundle> FindLoaded(std::string_view name);

  ~AssetBundle() override;

  // The name stored in the bundle (its file path below the content root).
  const std::string& Name() const { return name_; }
  bool Contains(std::string_view assetName) const;
  // Names of the loadable assets, in stored order.
  std::vector<std::string> GetAllAssetNames() const;
  // Names of its scenes, in stored order (SceneManager loads them while the bundle is loaded).
  std::vector<std::string> GetAllScenePaths() const;
  bool IsStreamedSceneAssetBundle() const;

  std::shared_ptr<Asset> LoadAsset(std::string_view name, const AssetType& type = {});
  template <class T>
  std::shared_ptr<T> LoadAsset(std::string_view name) {
    return std::dynamic_pointer_cast<T>(LoadAsset(name, AssetType::Of<T>()));
  }
  // Every loadable asset of the type, in stored order.
  std::vector<std::shared_ptr<Asset>> LoadAllAssets(const AssetType& type = {});
  template <class T>
  std::vector<std::shared_ptr<T>> LoadAllAssets() {
    std::vector<std::shared_ptr<T>> typed;
    for (auto& asset : LoadAllAssets(AssetType::Of<T>()))
      if (auto cast = std::dynamic_pointer_cast<T>(asset)) typed.push_back(std::move(cast));
    return typed;
  }
  // Never null; the request's asset is null when nothing matched.
  std::shared_ptr<AssetRequest> LoadAssetAsync(std::string_view name, const AssetType& type = {});
  template <class T>
  std::shared_ptr<AssetRequest> LoadAssetAsync(std::string_view name) {
    return LoadAssetAsync(name, AssetType::Of<T>());
  }
  std::shared_ptr<AssetRequest> LoadAllAssetsAsync(const AssetType& type = {});
  template <class T>
  std::shared_ptr<AssetRequest> LoadAllAssetsAsync() {
    return LoadAllAssetsAsync(AssetType::Of<T>());
  }

  // Later calls do nothing.
  void Unload(bool unloadAllLoadedObjects);

 private:
  friend class detail::ContentState;
  AssetBundle(std::string name, std::shared_ptr<detail::AssetSource> source);
  // The open source; null (with an error logged) once unloaded.
  detail::AssetSource* Source(const char* operation) const;
  static std::shared_ptr<AssetBundle> Register(std::shared_ptr<detail::AssetSource> source);

  std::string name_;                              // the stored bundle name
  std::shared_ptr<detail::AssetSource> source_;   // the open file; null once unloaded
};

}  // namespace Engine

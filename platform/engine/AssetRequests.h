// The asynchronous requests of bundle and asset loads: a bundle from a stream, assets from a bundle or the built-in resources.
#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Asset.h"
#include "platform/engine/AsyncOperation.h"

namespace Engine {

class AssetBundle;

namespace detail {
struct RequestAccess;
}

// AssetBundle::LoadFromStreamAsync: the bundle once done; null before, and when loading failed.
class AssetBundleCreateRequest : public AsyncOperation {
 public:
  AssetBundleCreateRequest() = default;
  const std::shared_ptr<AssetBundle>& GetAssetBundle() const { return bundle_; }

 private:
  friend struct detail::RequestAccess;
  std::shared_ptr<AssetBundle> bundle_;  // null until done; null on failure
};

// AssetBundle::LoadAssetAsync / LoadAllAssetsAsync and Resources::LoadAsync: the asset (the first of
// AllAssets) once done; null before, and when nothing was found or the bundle was unloaded meanwhile.
class AssetRequest : public AsyncOperation {
 public:
  AssetRequest() = default;
  const std::shared_ptr<Asset>& GetAsset() const { return asset_; }
  template <class T>
  std::shared_ptr<T> GetAsset() const {
    return std::dynamic_pointer_cast<T>(asset_);
  }
  const std::vector<std::shared_ptr<Asset>>& AllAssets() const { return allAssets_; }

 private:
  friend struct detail::RequestAccess;
  std::shared_ptr<Asset> asset_;                 // null until done
  std::vector<std::shared_ptr<Asset>> allAssets_;  // empty until done
};

}  // namespace Engine

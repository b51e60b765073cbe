// The bundle manifest: the names of all bundles built together and the dependency lists between them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Asset.h"

namespace Engine {

// Bundle names are compared exactly. A bundle the manifest does not know has no dependencies.
class AssetBundleManifest : public Asset {
 public:
  static constexpr AssetKind StaticKind = AssetKind::BundleManifest;

  AssetBundleManifest() : Asset(AssetKind::BundleManifest) {}
  // `dependencies[i]` lists the indexes (into `bundles`) of the bundles bundle i refers to directly;
  // indexes out of range are dropped.
  AssetBundleManifest(std::vector<std::string> bundles, std::vector<std::vector<int>> dependencies);

  std::vector<std::string> GetAllAssetBundles() const { return bundles_; }
  // The bundles `bundle` refers to itself, in stored order.
  std::vector<std::string> GetDirectDependencies(std::string_view bundle) const;
  // Every bundle reachable from `bundle` through direct dependencies, each once and never `bundle` itself:
  // depth first, a dependency's own dependencies before it. Cycles end where they close. O(bundles reached).
  std::vector<std::string> GetAllDependencies(std::string_view bundle) const;

 private:
  int IndexOf(std::string_view bundle) const;

  std::vector<std::string> bundles_;              // empty; every bundle's name
  std::vector<std::vector<int>> dependencies_;    // empty; direct dependencies by bundle index
};

}  // namespace Engine

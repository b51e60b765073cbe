// The engine's content state behind bundles, built-in resources and scenes: loaded bundles, kept assets and the asynchronous-operation queue. Internal to the engine layer.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "platform/engine/Asset.h"
#include "platform/engine/AssetRequests.h"
#include "platform/engine/AsyncOperation.h"

namespace Engine {
class AssetBundle;
}

namespace Engine::detail {

class AssetSource;

struct AssetAccess {
  // Marks the asset destroyed and drops what it holds of other assets; nothing when already destroyed.
  static void Destroy(Asset& asset);
};

struct RequestAccess {
  static void SetBundle(AssetBundleCreateRequest& request, std::shared_ptr<AssetBundle> bundle) {
    request.bundle_ = std::move(bundle);
  }
  static void SetAssets(AssetRequest& request, std::vector<std::shared_ptr<Asset>> assets) {
    request.asset_ = assets.empty() ? nullptr : assets.front();
    request.allAssets_ = std::move(assets);
  }
};

// Everything is main thread only except Finished, which pool work calls.
class ContentState {
 public:
  static ContentState& Get();

  // Loaded bundles, in load order.
  std::vector<std::shared_ptr<AssetBundle>> bundles;
  // Objects of bundles unloaded without them, until the unused-asset sweep finds them unused.
  std::vector<std::shared_ptr<Asset>> kept;
  // The mounted built-in resources; null when none.
  std::shared_ptr<AssetSource> builtin;

  // The source of the loaded bundle named `name`; null when none.
  std::shared_ptr<AssetSource> FindSource(std::string_view name) const;
  // The source of a loaded bundle by its registered object.
  static std::shared_ptr<AssetSource> SourceOf(const AssetBundle& bundle);
  void RemoveBundle(const AssetBundle& bundle);

  // Starts `operation`: `work` runs on the run time's pool (inline when the pool refuses it), then
  // `finish` runs on the main thread in the first asynchronous phase of a later frame, and the operation
  // completes. Without work the operation is ready at once and still completes in a later frame.
  void Start(const std::shared_ptr<AsyncOperation>& operation, std::function<void()> work,
             std::function<void()> finish);
  // The frame driver's asynchronous phase.
  void Pump();
  // Destroys and forgets every unused loaded object, repeating while a pass destroyed something.
  int SweepUnused();
  // The frame driver's Reset: pending operations dropped (they never complete), every bundle unloaded
  // with its objects, kept objects destroyed, the built-in resources unmounted, scenes and cache reset.
  void Reset();

 private:
  void Finished(const std::shared_ptr<AsyncOperation>& operation, std::uint64_t generation);
  static void Complete(AsyncOperation& operation);

  std::mutex finishedLock_;                                   // guards finished_ and generation_
  std::vector<std::shared_ptr<AsyncOperation>> finished_;     // work done, waiting for the pump
  std::uint64_t generation_ = 1;                              // bumped by Reset
};

}  // namespace Engine::detail

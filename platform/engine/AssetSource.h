// One open bundle file behind an asset bundle or the built-in resources: its index, payload reads and loaded assets. Internal to the engine layer.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Asset.h"
#include "platform/engine/AssetRequests.h"
#include "platform/engine/BundleFile.h"
#include "platform/engine/SceneObjectTemplate.h"

namespace Runtime {
class Stream;
}

namespace Engine::detail {

// The stored objects of a scene, with the assets their fields refer to.
struct SceneContent {
  std::vector<TemplateNode> roots;                  // in stored order
  std::vector<std::shared_ptr<Asset>> references;   // resolved when the scene was decoded
};

// The stream is read under `streamLock_` by whichever thread needs a payload (main-thread loads and pool
// work of asynchronous loads); everything else is main thread only. Pool work holds the source through a
// shared_ptr, so the stream stays open until the last read in flight has finished.
class AssetSource {
 public:
  // Reads the index (any thread); throws as BundleFile::ReadIndex.
  AssetSource(std::unique_ptr<Runtime::Stream> stream, std::uint32_t bufferSize);
  ~AssetSource();
  AssetSource(const AssetSource&) = delete;
  AssetSource& operator=(const AssetSource&) = delete;

  const BundleFile::Index& Index() const { return index_; }
  const std::string& Name() const { return index_.bundleName; }

  // Any thread: entry `entry`'s payload, read now.
  std::vector<std::uint8_t> ReadPayload(int entry);

  // Entries named `name` that may hold a `type` (all loadable entries of the type when `name` is null).
  std::vector<int> Matches(const std::string_view* name, const AssetType& type) const;
  // The loaded object of an entry, or null.
  std::shared_ptr<Asset> Cached(int entry) const { return loaded_[static_cast<std::size_t>(entry)]; }
  // The loaded object, else read and decoded now; null (logged) on failure and for an entry whose decoding
  // is under way further up (a reference cycle).
  std::shared_ptr<Asset> Load(int entry);
  // The loaded object, else decoded from `payload` (read earlier, on the pool).
  std::shared_ptr<Asset> Adopt(int entry, std::span<const std::uint8_t> payload);
  // The first object named `name` that is a `type`, loading as needed; null when none.
  std::shared_ptr<Asset> LoadFirst(std::string_view name, const AssetType& type);
  // Decodes a scene entry's payload, resolving its references now; throws IOException when corrupt.
  SceneContent DecodeScene(int entry, std::span<const std::uint8_t> payload);

  // Every loaded object, for lookups across sources.
  const std::vector<std::shared_ptr<Asset>>& Loaded() const { return loaded_; }
  // Destroys every loaded object (an unload with its objects).
  void DestroyLoaded();
  // Hands every loaded object over to `into` (an unload that keeps them).
  void MoveLoaded(std::vector<std::shared_ptr<Asset>>& into);
  // Destroys and forgets the loaded objects nobody else holds; returns how many.
  int SweepUnused();

 private:
  std::shared_ptr<Asset> Decode(int entry, std::span<const std::uint8_t> payload);
  std::vector<std::shared_ptr<Asset>> Resolve(const std::vector<BundleFile::Reference>& references,
                                              const std::string& referrer);

  std::mutex streamLock_;                          // guards stream_ (reads and positioning)
  std::unique_ptr<Runtime::Stream> stream_;        // the bundle file; owned
  std::uint32_t bufferSize_;                       // bytes per read at most
  BundleFile::Index index_;                        // read at construction, then unchanged
  std::vector<std::shared_ptr<Asset>> loaded_;     // by entry; null until loaded
  std::vector<bool> decoding_;                     // by entry; set while its decoding runs
};

// Starts an asynchronous load from `source` of the first asset named `*name` that is a `type`, or of all
// such assets when `name` is null. Payloads not loaded yet are read on the pool; at completion `alive`
// tells whether the source may still be used (else the request ends with nothing). A null source ends
// with nothing. Shared by bundles and the built-in resources.
std::shared_ptr<AssetRequest> StartAssetRequest(std::shared_ptr<AssetSource> source, const std::string* name,
                                                const AssetType& type, std::function<bool()> alive);

}  // namespace Engine::detail

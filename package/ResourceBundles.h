// The resource manager's bundle side: holders by bundle file, loads with their dependencies, counting, the release pass.
#pragma once

#include "core/AsyncCombiner2.h"
#include "core/CallBack.h"
#include "package/ResourceHolder.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Engine {
class AssetBundleManifest;
class Object;
}  // namespace Engine

namespace Core {

struct ResourceManagerTestAccess;  // defined by the tests and benchmarks only

// Bundles by physical file name ("role/hero_01.bytes"). Each file is taken from the hot-update folder
// when the download record lists it and it exists there, else from the package; a file in neither is
// fetched through ResourceDownloader first and then added to the download record with its list line. A
// hot-update file that does not load as a bundle is deleted. A bundle is loaded once
// with all its dependencies, each counted once for every bundle that depends on it. Every completion is
// bound to the owner and skipped once the owner is gone. Main thread only.
class ResourceBundles {
 public:
  using Holder = std::shared_ptr<ResourceHolder>;

  static constexpr int GCInterval = 30;  // seconds; the expiry a freshly loaded holder starts with

  // `owner` (the resource manager, which owns this) bounds the completions' life; `forgetRequest` (not
  // empty) gets every request key a released holder lists (ResourceHolder::Requests).
  ResourceBundles(Engine::Object& owner, std::function<void(const std::string& requestKey)> forgetRequest);

  // Sets the hot-update folder (persistent data path + "/GameRes/") and reserves the tables.
  void Prepare(std::string updatePath);
  // Reads the download record, loads the manifest and registers the shader bundle under "allshaders.bytes".
  void Open();
  // Records a file as present in the hot-update folder; text from the first "|" on is ignored; empty
  // text and unsafe relative paths are ignored (the latter with an error).
  void AddDownloadedHotfixFile(const std::string& file);
  // Hot-update folder + fileUrl when listed as downloaded, else streaming-assets path + "/" + fileUrl.
  std::string GetFullUrl(const std::string& fileUrl) const;

  // Loads the bundle file `name` (a safe relative path) and its dependencies; the callback (not called
  // when empty) gets the holder, or null when the bundle was not loaded. Answered inside the call when the
  // bundle is already loaded; a waiter on a load that left no holder is answered with null.
  void Load(const std::string& name, CallBack<Holder> callBack);
  // The holder of `name`, loaded or failed, or null; neither loads nor counts.
  Holder Find(const std::string& name) const;
  int Count() const { return static_cast<int>(holders.size()); }
  // Releases `name` now with every object loaded from it; false when it has no holder.
  bool ReleaseNow(const std::string& name);
  // One release pass: every unused holder that is not pinned is released; whether any was.
  bool ReleaseUnused();

  // Read-buffer size for streaming a bundle file of `fileSize` bytes.
  static std::int32_t CalculateBufferSize(std::int64_t fileSize);

 private:
  friend struct ResourceManagerTestAccess;

  // Lowers the dependencies' counts, forgets the requests, unloads the bundle; the holder stays listed.
  void Release(const Holder& holder, bool unloadAllLoadedObjects);
  // `downloaded`: the file was fetched on demand already, so a second absence fails the load.
  void LoadFile(const std::string& name, Holder holder, std::shared_ptr<AsyncCombiner2> combiner,
                bool downloaded = false);
  void AppendDownloadRecord(const std::string& name);
  // Deletes the hot-update copy of `name` that failed to load, and stops reading it from there.
  void DropCorruptHotUpdateFile(const std::string& name);

  Engine::Object& owner;                                      // the resource manager; owns this
  std::function<void(const std::string&)> forgetRequest;      // the owner's; drops one request key
  std::string UPDATE_PATH;                                    // persistent data path + "/GameRes/"
  std::vector<std::string> garbageBundle;                     // capacity 512; names released by a pass
  std::unordered_set<std::string> hotfixs;                    // files present in the hot-update folder
  std::unordered_map<std::string, Holder> holders;            // capacity 1024; loaded or failed bundles
  std::unordered_map<std::string, std::shared_ptr<AsyncCombiner2>> bundleAsyncs;  // capacity 512; in flight
  std::shared_ptr<Engine::AssetBundleManifest> mainfest;      // null until Open; dependency lists
};

}  // namespace Core

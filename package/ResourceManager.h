// The resource-loading component: asset bundles by resource address, dependency counting and the late-frame release pass.
#pragma once

#include "core/AsyncCombiner2.h"
#include "core/CallBack.h"
#include "core/SingletonBehaviour.h"
#include "package/ResourceHolder.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Engine {
class AssetBundleManifest;
class AsyncOperation;
}  // namespace Engine

namespace Core {

struct ResourceManagerTestAccess;  // defined by the tests only

// A resource address is a bundle path, optionally followed by "$" and an asset name. In bundle mode each
// address maps to one bundle file, taken from the hot-update folder when the download record lists it
// and it exists there, else from the package; a bundle in neither is fetched through ResourceDownloader
// first. Bundles are loaded once with all their dependencies and counted; unused ones are released by the
// late-frame pass. Main thread only.
class ResourceManager : public SingletonBehaviour<ResourceManager> {
 public:
  static constexpr int GCInterval = 30;  // seconds between engine-wide sweeps; pin setting of direct loads

  bool IsUseAssetBundle = false;  // false; bundle mode on (writing only sets the flag)
  bool PauseGC = false;           // false; holds back the engine-wide sweep while set

  // Sets the mode; switching on reads the download record, loads the manifest and registers the shader
  // bundle under "allshaders.bytes".
  void SetIsUseAssetBundle(bool value);
  // Records a file as present in the hot-update folder; text from the first "|" on is ignored; empty
  // text and unsafe relative paths are ignored (the latter with an error).
  void AddDownloadedHotfixFile(const std::string& file);
  // UPDATE_PATH + fileUrl when listed as downloaded, else streaming-assets path + "/" + fileUrl.
  std::string GetFullUrl(const std::string& fileUrl) const;
  // Loads the bundle of `url` and its dependencies; the callback (not called when empty) gets the holder,
  // or null when the bundle was not loaded. Answered inside the call when the bundle is already loaded.
  void LoadBundle(const std::string& url, CallBack<std::shared_ptr<ResourceHolder>> callBack);
  // The holder of a loaded bundle, without loading or counting; null when not loaded.
  std::shared_ptr<ResourceHolder> GetBundleUnsafe(const std::string& url);
  int GetBundleCount() const { return static_cast<int>(bundles.size()); }
  // Unpins the bundle so that it is released once unused.
  void UnLoadBundle(const std::string& url);
  // Releases the bundle now with every object loaded from it.
  void UnLoadBundleForce(const std::string& url);
  // Release passes until one releases nothing; the next late frame then runs the engine-wide sweep.
  void UnloadAllUnusedAssetsAsync();
  // Pins the bundle of an "Audio/" address: `holder`, or the one found through the address.
  void RetainBundleIfLoadAudio(const std::string& url, const std::shared_ptr<ResourceHolder>& holder);

  // Physical bundle name of a bundle path: role/hero_01.bytes for Role/Hero_01/Hero_01.
  static std::string GetPhysicalBundleUrl(std::string_view path);
  // Asset name of an address: Role/Hero_01/Hero_01$Attack names Attack, Effect/fire names fire.
  static std::string GetBundleAssetName(std::string_view url);
  // Splits at "$"; false (error logged) with more than one "$".
  static bool TryGetBundleUrl(std::string_view url, std::string& path, std::string& name, bool& hasName);
  // Read-buffer size for streaming a bundle file of `fileSize` bytes.
  static std::int32_t CalculateBufferSize(std::int64_t fileSize);

 protected:
  void OnWake() override;
  void OnDestroy() override;
  void OnLateUpdate() override;

 private:
  friend struct ResourceManagerTestAccess;
  using Holder = std::shared_ptr<ResourceHolder>;

  // Returns the delay until the next pass may run: -1 after releasing something, else GCInterval.
  float UnLoadUnusedAssets();
  void UnLoadBundle(const Holder& holder, bool unloadAllLoadedObjects);
  // `downloaded`: the file was fetched on demand already, so a second absence fails the load.
  void LoadBundleInternal(const std::string& name, Holder holder, std::shared_ptr<AsyncCombiner2> combiner,
                          bool downloaded = false);
  void AppendDownloadRecord(const std::string& name);
  // The holder in `bundles` for `name`, or null.
  Holder Find(const std::string& name) const;

  std::string UPDATE_PATH;                                  // persistent data path + "/GameRes/"
  float bundleGCTime = GCInterval;                          // 30; real time after which the pass runs
  std::vector<std::string> garbageBundle;                   // capacity 512; names released by a pass
  std::unordered_set<std::string> hotfixs;                  // files present in the hot-update folder
  std::unordered_map<std::string, Holder> bundles;          // capacity 1024; loaded or failed bundles
  std::unordered_map<std::string, std::shared_ptr<AsyncCombiner2>> bundleAsyncs;  // capacity 512; in flight
  std::unordered_map<std::string, std::shared_ptr<Engine::AsyncOperation>> requests;  // capacity 256
  std::shared_ptr<Engine::AssetBundleManifest> mainfest;    // null until bundle mode; dependency lists
  int progress = 0;                                         // 0; loads in flight
  bool unloadDirty = false;                                 // false; a pass released something
};

}  // namespace Core

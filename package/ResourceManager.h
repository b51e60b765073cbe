// The resource-loading component: resource addresses, asset, sprite and scene loads, the release pass's timing.
#pragma once

#include "core/CallBack.h"
#include "core/SingletonBehaviour.h"
#include "package/ResourceBundles.h"
#include "package/ResourceHolder.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Object.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace Engine {
class AsyncOperation;
class Scene;
class SceneObject;
enum class LoadSceneMode;
}  // namespace Engine

namespace Core {

struct ResourceManagerTestAccess;  // defined by the tests only

// What ResourceManager::Load<T> hands to its callback: the asset, or for scene objects a fresh copy of the
// scene-object template stored at the address.
template <class T>
struct LoadedAsset {
  using type = std::shared_ptr<T>;
};
template <>
struct LoadedAsset<Engine::SceneObject> {
  using type = Engine::Handle<Engine::SceneObject>;
};

// A resource address is a bundle path, optionally followed by "$" and an asset name. In bundle mode each
// address maps to one bundle file, loaded, counted and released by ResourceBundles (see there where the
// files come from); unused bundles are released by the late-frame pass. Main thread only.
class ResourceManager : public SingletonBehaviour<ResourceManager> {
 public:
  // Seconds between engine-wide sweeps; the expiry of a freshly loaded bundle.
  static constexpr int GCInterval = ResourceBundles::GCInterval;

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
  int GetBundleCount() const { return bundles.Count(); }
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

  // Loads the asset of `url` as a T: in bundle mode from its bundle (LoadBundle, then the asset named by
  // GetBundleAssetName), else from the built-in resources at `url` with every "$" replaced by "/". For
  // T = Engine::SceneObject the stored asset is a scene-object template and every call gets its own copy.
  // The callback (not called when empty) gets null when nothing was found ("NotFound: " + url logged).
  // One request per address and type: a second load while it is in flight joins it, one after it is done
  // is answered inside the call until the bundle is released. Counts in `progress` while in flight.
  template <class T>
  void Load(const std::string& url, CallBack<typename LoadedAsset<T>::type> callBack) {
    LoadAsset(url, Delivery<T>(std::move(callBack)));
  }
  // Every sprite of the address's bundle (whatever follows "$"); resources mode: every sprite at or below
  // the path, at once. Empty (with "NotFound:" + url) when there are none or the bundle did not load.
  void LoadAllSprite(const std::string& url, CallBack<std::vector<std::shared_ptr<Engine::Asset>>> callBack);
  // Loads the scene of `url` in place of the current one; the callback runs once it has loaded (or the
  // bundle or scene was not found). A second call for a scene whose load is in flight is dropped with a
  // warning and its callback never runs. The release pass then rests for GCInterval seconds.
  void LoadScene(const std::string& url, CallBack0 callBack);
  // LoadScene of the empty scene "UScenes/Empty".
  void UnLoadScene(CallBack0 callback);

 protected:
  void OnWake() override;
  void OnDestroy() override;
  void OnLateUpdate() override;

 private:
  friend struct ResourceManagerTestAccess;
  using Holder = std::shared_ptr<ResourceHolder>;

  // Returns the delay until the next pass may run: -1 after releasing something, else GCInterval.
  float UnLoadUnusedAssets();

  // A typed load's answer without its type: `type` selects the stored asset, `copy` asks for a fresh copy
  // of a scene-object template, `deliver` (empty when the caller gave no callback) gets the asset, or the
  // copy, as the caller's type.
  struct AssetDelivery {
    Engine::AssetType type;  // the stored asset's type filter
    bool copy = false;       // false; answer with an instantiated copy of the template
    std::function<void(const std::shared_ptr<Engine::Asset>& asset, const Engine::Handle<Engine::SceneObject>& copy)>
        deliver;             // empty: nobody to answer
  };
  template <class T>
  static AssetDelivery Delivery(CallBack<typename LoadedAsset<T>::type> callBack) {
    AssetDelivery delivery;
    if constexpr (std::is_same_v<T, Engine::SceneObject>) {
      delivery.type = SceneObjectTemplateType();
      delivery.copy = true;
      if (!callBack.IsEmpty())
        delivery.deliver = [callBack = std::move(callBack)](const std::shared_ptr<Engine::Asset>&,
                                                            const Engine::Handle<Engine::SceneObject>& copy) {
          callBack(copy);
        };
    } else {
      delivery.type = Engine::AssetType::Of<T>();
      if (!callBack.IsEmpty())
        delivery.deliver = [callBack = std::move(callBack)](const std::shared_ptr<Engine::Asset>& asset,
                                                            const Engine::Handle<Engine::SceneObject>&) {
          callBack(std::dynamic_pointer_cast<T>(asset));
        };
    }
    return delivery;
  }
  static Engine::AssetType SceneObjectTemplateType();

  // The untyped core of Load<T>.
  void LoadAsset(const std::string& url, AssetDelivery delivery);
  // Completes from a request already made for the address: at once when it is done, else when it is.
  void CompleteFrom(const std::string& url, const std::shared_ptr<Engine::AsyncOperation>& request,
                    AssetDelivery delivery);
  // The shared completion of every typed load: lowers `progress` and answers the caller.
  void OnAssetLoaded(const std::string& url, const std::shared_ptr<Engine::Asset>& asset, const AssetDelivery& delivery);
  void CompleteSprites(const std::string& url, Engine::AsyncOperation& request,
                       const CallBack<std::vector<std::shared_ptr<Engine::Asset>>>& callBack);
  // Enters a request made from `holder`'s bundle under `key`, so that releasing the bundle forgets it.
  void AddBundleRequest(const Holder& holder, const std::string& key,
                        std::shared_ptr<Engine::AsyncOperation> request);
  // After a completed scene load: release what the old scene left, then rest for GCInterval seconds.
  void AfterSceneLoaded();
  void OnSceneLoaded(const Engine::Scene& scene, Engine::LoadSceneMode mode);

  // The bundle side; a released bundle's requests are forgotten here.
  ResourceBundles bundles{*this, [this](const std::string& key) { requests.erase(key); }};
  float bundleGCTime = GCInterval;                          // 30; real time after which the pass runs
  // Capacity 256; asset, sprite and scene requests by kind tag and resource address (RequestKey), so that
  // the same address asked for as two types makes two requests.
  std::unordered_map<std::string, std::shared_ptr<Engine::AsyncOperation>> requests;
  int progress = 0;                                         // 0; loads in flight
  bool unloadDirty = false;                                 // false; a pass released something
  int sceneLoadedListener = 0;                              // 0; id of the scene-loaded subscription
};

}  // namespace Core

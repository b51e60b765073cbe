// The resource-loading component: addressing, bundle entry points, release timing, asset, sprite and scene loads.
#include "package/ResourceManager.h"

#include "core/Logger.h"
#include "core/WhileAlive.h"
#include "package/BundleNaming.h"
#include "package/BundleStreamFile.h"
#include "platform/engine/Application.h"
#include "platform/engine/AssetBundle.h"
#include "platform/engine/AssetRequests.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObjectTemplate.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/Time.h"
#include "platform/runtime/ExceptionText.h"
#include "platform/runtime/TextUtil.h"

#include <algorithm>

namespace Core {

namespace {

// Contains no "$", so in bundle mode the whole text is the bundle path; in resources mode
// LoadScene turns it into "Resources/UScenes/Empty".
constexpr const char* kEmptyScene = "UScenes/Empty";
constexpr std::string_view kSpritesTag = "Sprite[]";
constexpr std::string_view kSceneTag = "Scene";

// The key of a request in `requests`: what was asked for, then the address ("Texture:UI/Icon").
std::string RequestKey(std::string_view tag, const std::string& url) {
  std::string key;
  // Reserves the exact final length, so the appends need at most one allocation: "Scene" and
  // "UScenes/Empty" give 5 + 1 + 13 = 19 characters.
  key.reserve(tag.size() + 1 + url.size());
  key.append(tag).append(1, ':').append(url);
  return key;
}

// The built-in resources path of an address: every "$" becomes "/".
std::string ResourcesPath(std::string url) {
  // Works on the by-value copy, so the caller's address keeps its "$": Role/Hero$Attack is looked
  // up as Role/Hero/Attack.
  std::replace(url.begin(), url.end(), '$', '/');
  return url;
}

// An operation of another kind, such as a scene load, yields null here, which OnAssetLoaded then
// treats like an asset that was not found.
std::shared_ptr<Engine::Asset> AssetOf(Engine::AsyncOperation& operation) {
  auto* request = dynamic_cast<Engine::AssetRequest*>(&operation);
  return request != nullptr ? request->GetAsset() : nullptr;
}

// Runs a caller's callback; a failure goes to the exception log. An empty callback is not called.
template <class C, class... A>
void Reply(const C& callBack, A&&... args) {
  // Catching here lets the loader finish its bookkeeping after a failing callback. LoadScene's
  // bundle completion, for instance, still has to lower `progress` and the holder's count after
  // the reply; skipping that would block the release passes for good.
  if (!callBack) return;
  try {
    callBack(std::forward<A>(args)...);
  } catch (...) {
    Logger::LogException(Runtime::CurrentExceptionText());
  }
}

}  // namespace

std::string ResourceManager::GetPhysicalBundleUrl(std::string_view path) {
  return BundleNaming::GetPhysicalBundleUrl(path);
}

std::string ResourceManager::GetBundleAssetName(std::string_view url) { return BundleNaming::GetBundleAssetName(url); }

// The outputs are cleared first, so a rejected address leaves them empty; `url` must therefore not
// be a view into `path` or `name`. "Role/Hero$Attack" gives "Role/Hero", "Attack" and hasName
// true, while "Role/Hero" gives the whole text as path and hasName false. A trailing "$" still
// sets hasName, with an empty name.
bool ResourceManager::TryGetBundleUrl(std::string_view url, std::string& path, std::string& name, bool& hasName) {
  path.clear();
  name.clear();
  hasName = false;
  auto first = url.find('$');
  if (first == std::string_view::npos) {
    path = url;
    return true;
  }
  if (url.find('$', first + 1) != std::string_view::npos) {
    Logger::LogError("路径不合法 包含多个 '$' 符!");
    return false;
  }
  path = url.substr(0, first);
  name = url.substr(first + 1);
  hasName = true;
  return true;
}

std::int32_t ResourceManager::CalculateBufferSize(std::int64_t fileSize) {
  return ResourceBundles::CalculateBufferSize(fileSize);
}

void ResourceManager::OnWake() {
  SingletonBehaviour<ResourceManager>::OnWake();
  sInstance = this;
  bundles.Prepare(Engine::Application::PersistentDataPath() + "/GameRes/");
  requests.reserve(256);
  sceneLoadedListener = Engine::SceneManager::AddSceneLoaded(WhileAlive(
      *this, [](ResourceManager& self, const Engine::Scene& scene, Engine::LoadSceneMode mode) {
        self.OnSceneLoaded(scene, mode);
      }));
}

void ResourceManager::OnDestroy() {
  // An id of 0 means there is no subscription. Resetting it afterwards keeps a second call from
  // removing the listener twice.
  if (sceneLoadedListener != 0) Engine::SceneManager::RemoveSceneLoaded(sceneLoadedListener);
  sceneLoadedListener = 0;
  // On devices the pooled loose-file handles stay open until the process ends; the editor lets go of
  // them so the content files can be rebuilt while it runs.
  if (Engine::Application::IsEditor()) BundleStreamFile::CloseAll();
  SingletonBehaviour<ResourceManager>::OnDestroy();
}

// Switching off only clears the flag. Bundles already loaded stay in `bundles`, and the unload
// methods and release passes do nothing until the mode is on again.
void ResourceManager::SetIsUseAssetBundle(bool value) {
  IsUseAssetBundle = value;
  if (value) bundles.Open();
}

void ResourceManager::AddDownloadedHotfixFile(const std::string& file) { bundles.AddDownloadedHotfixFile(file); }

std::string ResourceManager::GetFullUrl(const std::string& fileUrl) const { return bundles.GetFullUrl(fileUrl); }

// Expects a bundle path; LoadAsset, LoadAllSprite and LoadScene cut off "$" and the asset name
// before calling it. A rejected call is answered with null inside the call, so callers must have
// their state, `progress` included, ready beforehand.
void ResourceManager::LoadBundle(const std::string& url, CallBack<std::shared_ptr<ResourceHolder>> callBack) {
  if (!IsUseAssetBundle) {
    Logger::LogError("LoadBundle Only use for under AssetBundle Model");
    Reply(callBack, Holder());
    return;
  }
  const std::string name = GetPhysicalBundleUrl(url);
  // The check is made on the mapped name rather than on `url`, because the mapped name is what the
  // bundle side loads by.
  if (!BundleNaming::IsSafeRelativePath(name)) {
    Logger::LogError("Unsafe resource address:" + url);
    Reply(callBack, Holder());
    return;
  }
  bundles.Load(name, std::move(callBack));
}

// Accepts a full address and ignores the part after "$". The count is not raised, so the bundle
// may still be released by a later pass while the caller uses the holder.
std::shared_ptr<ResourceHolder> ResourceManager::GetBundleUnsafe(const std::string& url) {
  if (!IsUseAssetBundle) return nullptr;
  std::string path, name;
  bool hasName = false;
  if (!TryGetBundleUrl(url, path, name, hasName)) return nullptr;
  auto holder = bundles.Find(GetPhysicalBundleUrl(path));
  if (holder == nullptr) Logger::LogWarning("AseetBundle not found:" + url);
  return holder;
}

void ResourceManager::UnLoadBundle(const std::string& url) {
  if (!IsUseAssetBundle) return;
  std::string path, name;
  bool hasName = false;
  if (!TryGetBundleUrl(url, path, name, hasName)) return;
  // An expiration time of 0 undoes the -1 that pins a bundle. Nothing is released in this call: a
  // later pass does that once the count is 0 or less.
  if (auto holder = bundles.Find(GetPhysicalBundleUrl(path)))
    holder->SetExpirationTime(0);
  else
    Logger::LogWarning("AseetBundle not found:" + url);
}

void ResourceManager::UnLoadBundleForce(const std::string& url) {
  if (!IsUseAssetBundle) return;
  std::string path, name;
  bool hasName = false;
  if (!TryGetBundleUrl(url, path, name, hasName)) return;
  // Unlike UnLoadBundle, this waits for neither the reference count nor the release pass, so
  // requests still running on the bundle are not spared.
  if (!bundles.ReleaseNow(GetPhysicalBundleUrl(path))) Logger::LogWarning("AseetBundle not found:" + url);
}

// The prefix is compared without regard to case, so "audio/bgm" is pinned as well. Other addresses
// leave the bundle's expiration time untouched.
void ResourceManager::RetainBundleIfLoadAudio(const std::string& url, const std::shared_ptr<ResourceHolder>& holder) {
  if (!IsUseAssetBundle || !Runtime::Text::StartsWithIgnoreCase(url, "Audio/")) return;
  Holder target = holder;
  if (target == nullptr) {
    std::string path, name;
    bool hasName = false;
    if (TryGetBundleUrl(url, path, name, hasName)) target = bundles.Find(GetPhysicalBundleUrl(path));
  }
  if (target == nullptr) {
    Logger::LogError("Bundle not found:" + url);
    return;
  }
  // A negative expiration time keeps the release pass away from the bundle even at count 0, until
  // UnLoadBundle sets it back to 0.
  target->SetExpirationTime(-1);
}

// Runs one pass. Any load in flight holds it back, and the result is then the same GCInterval as
// for a pass that found nothing to release. Only a pass that released something sets `unloadDirty`
// and returns -1.
float ResourceManager::UnLoadUnusedAssets() {
  if (!IsUseAssetBundle || progress > 0) return GCInterval;
  if (!bundles.ReleaseUnused()) return GCInterval;
  unloadDirty = true;
  return -1;
}

void ResourceManager::UnloadAllUnusedAssetsAsync() {
  // Runs to the end inside this call, whatever the name suggests. Repeating the pass also catches
  // bundles that became unused only through an earlier one. With a load in flight the first pass
  // returns GCInterval, so the loop ends at once instead of spinning.
  while (UnLoadUnusedAssets() < GCInterval) {
  }
  bundleGCTime = 0;
}

// Spreads releasing over frames and sweeps only when it has settled. Say a pass at 100.0 s
// releases a bundle: the delay is -1 and the time stays put, so the next frame tries again. If
// that pass, at 100.1 s, releases nothing, the delay is 30, the sweep runs and the next pass waits
// until after 130.1 s.
void ResourceManager::OnLateUpdate() {
  const float now = Engine::Time::RealtimeSinceStartup();
  if (!(now > bundleGCTime)) return;
  const float delay = UnLoadUnusedAssets();
  // Returning here leaves `bundleGCTime` unchanged, so the pass runs again next frame.
  // `unloadDirty` also stays set, so a sweep held back by PauseGC or by a load is made up for
  // later.
  if (delay < GCInterval || !unloadDirty || PauseGC || progress > 0) return;
  // The desktop player skips the sweep itself, but the flag and the timer below are still reset.
  if (Engine::Application::CurrentPlatform() != Engine::Platform::DesktopPlayer) Engine::Resources::UnloadUnusedAssets();
  unloadDirty = false;
  bundleGCTime = now + delay;
}

// Defined here rather than in the header, so that the Load<T> template does not need the full
// SceneObjectTemplate type there.
Engine::AssetType ResourceManager::SceneObjectTemplateType() { return Engine::AssetType::Of<Engine::SceneObjectTemplate>(); }

// Tries a known request first, then the built-in resources or the bundle. Every path that raises
// `progress` must lower it exactly once, either in OnAssetLoaded or in the null-holder branch; a
// missed one would stop all later release passes.
void ResourceManager::LoadAsset(const std::string& url, AssetDelivery delivery) {
  if (Engine::Application::IsEditor() && Runtime::Text::ContainsIgnoreCase(url, "Effect/Prefabs/")) {
    Logger::LogError("Load Effect from Effect/Prefabs/ NOT Support! :" + url);
    return;
  }
  const std::string key = RequestKey(Engine::AssetKindName(delivery.type.kind), url);
  if (auto known = requests.find(key); known != requests.end()) {
    // Raised before CompleteFrom because a finished request completes inside that call, and
    // OnAssetLoaded lowers the counter again.
    ++progress;
    CompleteFrom(url, known->second, std::move(delivery));
    return;
  }
  if (!IsUseAssetBundle) {
    ++progress;
    auto request = Engine::Resources::LoadAsync(ResourcesPath(url), delivery.type);
    // This request is entered in no holder's list, so no bundle release forgets it; later loads of
    // the address are answered from it.
    requests[key] = request;
    request->OnCompleted(WhileAlive(*this, [url, delivery](ResourceManager& self, Engine::AsyncOperation& done) {
      self.OnAssetLoaded(url, AssetOf(done), delivery);
    }));
    return;
  }
  std::string path, name;
  bool hasName = false;
  if (!TryGetBundleUrl(url, path, name, hasName)) {
    Reply(delivery.deliver, nullptr, Engine::Handle<Engine::SceneObject>());
    return;
  }
  // Must come before LoadBundle, which answers inside the call when the bundle is already loaded.
  ++progress;
  LoadBundle(path, CallBack<Holder>(this, [this, url, key, delivery](Holder holder) {
    if (holder == nullptr) {
      --progress;
      Reply(delivery.deliver, nullptr, Engine::Handle<Engine::SceneObject>());
      return;
    }
    // Another load of the same address and type got there first: join its request.
    if (auto known = requests.find(key); known != requests.end()) {
      // `progress` was already raised before LoadBundle, so it is not raised again here as it is
      // on the path for a request known from the start.
      CompleteFrom(url, known->second, delivery);
      return;
    }
    // Keeps the bundle in use while its request runs; the completion below gives this count back.
    holder->SetRefCount(holder->RefCount() + 1);
    auto request = holder->Bundle->LoadAssetAsync(GetBundleAssetName(url), delivery.type);
    // Entered before OnCompleted, since a finished request runs its handler at once, and a load of
    // the same address started from the caller's callback must find this entry.
    AddBundleRequest(holder, key, request);
    request->OnCompleted(WhileAlive(*this, [url, holder, delivery](ResourceManager& self, Engine::AsyncOperation& done) {
      holder->SetRefCount(holder->RefCount() - 1);
      // The count is already given back, so this pin is what keeps an audio bundle loaded.
      // `progress` is still raised at this point, so no release pass can come in between.
      self.RetainBundleIfLoadAudio(url, holder);
      self.OnAssetLoaded(url, AssetOf(done), delivery);
    }));
  }));
}

void ResourceManager::CompleteFrom(const std::string& url, const std::shared_ptr<Engine::AsyncOperation>& request,
                                   AssetDelivery delivery) {
  // A request still in flight is pinned by its own first completion. For a finished one the pin
  // may have been undone by UnLoadBundle since, so it is set again; the null holder makes the
  // bundle be looked up by address.
  if (request->IsDone()) RetainBundleIfLoadAudio(url, nullptr);
  // A done request runs this inside the call.
  request->OnCompleted(
      WhileAlive(*this, [url, delivery = std::move(delivery)](ResourceManager& self, Engine::AsyncOperation& done) {
        self.OnAssetLoaded(url, AssetOf(done), delivery);
      }));
}

void ResourceManager::OnAssetLoaded(const std::string& url, const std::shared_ptr<Engine::Asset>& asset,
                                    const AssetDelivery& delivery) {
  // Lowered before the callback runs, so that loads or unloads started from the callback see a
  // counter without this load.
  --progress;
  if (asset == nullptr) {
    Logger::LogError("NotFound: " + url);
    Reply(delivery.deliver, nullptr, Engine::Handle<Engine::SceneObject>());
    return;
  }
  // Leaving before the copy is made avoids instantiating a scene object that nobody would receive.
  if (!delivery.deliver) return;
  // Materials keep the shaders they were built with: this engine has no renderers whose materials an
  // editor would have to point at its own shaders.
  Engine::Handle<Engine::SceneObject> copy;
  try {
    if (delivery.copy)
      if (auto stored = std::dynamic_pointer_cast<Engine::SceneObjectTemplate>(asset)) copy = stored->Instantiate();
    delivery.deliver(asset, copy);
  } catch (...) {
    // The callback failed before it could be relied on to look after the copy, so the copy is
    // destroyed. After a normal return it is left to the receiver.
    if (auto* made = copy.Get()) Engine::SceneObject::Destroy(made);
    Logger::LogException(Runtime::CurrentExceptionText());
  }
}

void ResourceManager::LoadAllSprite(const std::string& url,
                                    CallBack<std::vector<std::shared_ptr<Engine::Asset>>> callBack) {
  const auto sprites = Engine::AssetType::Of<Engine::Sprite>();
  // Resources mode answers synchronously, so neither `progress` nor `requests` is involved.
  if (!IsUseAssetBundle) {
    auto all = Engine::Resources::LoadAll(ResourcesPath(url), sprites);
    if (all.empty()) Logger::LogError("NotFound:" + url);
    Reply(callBack, std::move(all));
    return;
  }
  // The key holds the whole address, so "UI/Common$A" and "UI/Common$B" make two requests although
  // both load every sprite of the same bundle.
  const std::string key = RequestKey(kSpritesTag, url);
  // Shared by all three ways to finish: a known request, one found after the bundle loaded, and a
  // new one. Each reaches CompleteSprites, which lowers `progress` once.
  auto complete = [url, callBack](ResourceManager& self, Engine::AsyncOperation& done) {
    self.CompleteSprites(url, done, callBack);
  };
  if (auto known = requests.find(key); known != requests.end()) {
    ++progress;
    known->second->OnCompleted(WhileAlive(*this, complete));
    return;
  }
  std::string path, name;
  bool hasName = false;
  if (!TryGetBundleUrl(url, path, name, hasName)) {
    Reply(callBack, std::vector<std::shared_ptr<Engine::Asset>>());
    return;
  }
  ++progress;
  LoadBundle(path, CallBack<Holder>(this, [this, key, sprites, callBack, complete](Holder holder) {
    if (holder == nullptr) {
      --progress;
      Reply(callBack, std::vector<std::shared_ptr<Engine::Asset>>());
      return;
    }
    if (auto known = requests.find(key); known != requests.end()) {
      known->second->OnCompleted(WhileAlive(*this, complete));
      return;
    }
    // Holds the bundle during the request, as in LoadAsset, but without the audio pin.
    holder->SetRefCount(holder->RefCount() + 1);
    auto request = holder->Bundle->LoadAllAssetsAsync(sprites);
    AddBundleRequest(holder, key, request);
    request->OnCompleted(WhileAlive(*this, [holder, complete](ResourceManager& self, Engine::AsyncOperation& done) {
      holder->SetRefCount(holder->RefCount() - 1);
      complete(self, done);
    }));
  }));
}

void ResourceManager::CompleteSprites(const std::string& url, Engine::AsyncOperation& request,
                                      const CallBack<std::vector<std::shared_ptr<Engine::Asset>>>& callBack) {
  // The caller must have raised the counter. An operation that is no asset request counts as an
  // empty result, and the callback still gets its empty list.
  --progress;
  auto* assets = dynamic_cast<Engine::AssetRequest*>(&request);
  std::vector<std::shared_ptr<Engine::Asset>> all;
  if (assets != nullptr) all = assets->AllAssets();
  if (all.empty()) Logger::LogError("NotFound:" + url);
  Reply(callBack, std::move(all));
}

// Callers check `requests` for the key first, so a key enters the holder's list once per request.
// The list is what lets releasing the bundle drop exactly its own entries from `requests`.
void ResourceManager::AddBundleRequest(const Holder& holder, const std::string& key,
                                       std::shared_ptr<Engine::AsyncOperation> request) {
  if (holder->Requests == nullptr) {
    holder->Requests = std::make_unique<std::vector<std::string>>();
    holder->Requests->reserve(2);
  }
  holder->Requests->push_back(key);
  requests[key] = std::move(request);
}

void ResourceManager::LoadScene(const std::string& url, CallBack0 callBack) {
  if (!IsUseAssetBundle) {
    ++progress;
    auto operation = Engine::SceneManager::LoadSceneAsync("Resources/" + ResourcesPath(url));
    if (operation == nullptr) {
      // Unknown scene (the engine logged it): the load ends here, so the counter does not stay raised.
      --progress;
      Reply(callBack);
      return;
    }
    operation->OnCompleted(WhileAlive(*this, [callBack](ResourceManager& self, Engine::AsyncOperation&) {
      --self.progress;
      Reply(callBack);
      self.AfterSceneLoaded();
    }));
    return;
  }
  std::string path, name;
  bool hasName = false;
  if (!TryGetBundleUrl(url, path, name, hasName)) {
    Reply(callBack);
    return;
  }
  // Frees unused bundles before the new scene's bundle takes memory. It has to precede the raise
  // of `progress`, which would turn the pass into a no-op.
  UnloadAllUnusedAssetsAsync();
  ++progress;
  const std::string key = RequestKey(kSceneTag, url);
  LoadBundle(path, CallBack<Holder>(this, [this, url, key, callBack](Holder holder) {
    if (holder == nullptr) {
      --progress;
      Reply(callBack);
      return;
    }
    // Checked only once the bundle has arrived, because the key is entered at that point: of two
    // calls waiting for the same bundle, the first starts the scene load and the second ends here.
    if (requests.count(key) != 0) {
      --progress;
      Logger::LogWarningFormat("LoadScene:{0} is already progress loading .", url);
      return;
    }
    auto operation = Engine::SceneManager::LoadSceneAsync(GetBundleAssetName(url));
    if (operation == nullptr) {
      // The bundle holds no such scene (the engine logged it): end the load like a failed bundle.
      --progress;
      Reply(callBack);
      return;
    }
    holder->SetRefCount(holder->RefCount() + 1);
    // Stored directly rather than through AddBundleRequest, since the entry only marks a load in
    // flight and does not live as long as the bundle.
    requests[key] = operation;
    operation->OnCompleted(WhileAlive(*this, [key, holder, callBack](ResourceManager& self, Engine::AsyncOperation&) {
      // Erased before the reply, so the callback may load the same scene again without being taken
      // for a duplicate.
      self.requests.erase(key);
      Reply(callBack);
      self.UnloadAllUnusedAssetsAsync();
      --self.progress;
      holder->SetRefCount(holder->RefCount() - 1);
      // Comes after the unload call because that sets `bundleGCTime` to 0, which would start the
      // pass on the next late frame.
      self.bundleGCTime = Engine::Time::RealtimeSinceStartup() + GCInterval;
    }));
  }));
}

void ResourceManager::UnLoadScene(CallBack0 callback) { LoadScene(kEmptyScene, std::move(callback)); }

// The timer is set last to override the 0 left by the unload call: finishing at 50 s, the pass
// rests until after 80 s.
void ResourceManager::AfterSceneLoaded() {
  UnloadAllUnusedAssetsAsync();
  bundleGCTime = Engine::Time::RealtimeSinceStartup() + GCInterval;
}

void ResourceManager::OnSceneLoaded(const Engine::Scene& scene, Engine::LoadSceneMode) {
  // The editor shows the loaded scene as the active one. Materials keep their shaders: this engine has
  // no renderers or sky material an editor would have to point at its own shaders.
  if (Engine::Application::IsEditor() && IsUseAssetBundle) Engine::SceneManager::SetActiveScene(scene);
}

}  // namespace Core

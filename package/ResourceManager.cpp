// The resource-loading component: addressing, bundles with dependencies, counting, release, asset, sprite and scene loads.
#include "package/ResourceManager.h"

#include "core/Logger.h"
#include "package/BundleNaming.h"
#include "package/BundleStreamFile.h"
#include "package/BundleSystem.h"
#include "package/ResourceDownloader.h"
#include "package/Shaders.h"
#include "platform/engine/Application.h"
#include "platform/engine/AssetBundle.h"
#include "platform/engine/AssetBundleManifest.h"
#include "platform/engine/AssetRequests.h"
#include "platform/engine/LogConsole.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObjectTemplate.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/Time.h"
#include "platform/runtime/ExceptionText.h"
#include "platform/runtime/File.h"
#include "platform/runtime/FileStream.h"
#include "platform/runtime/Md5.h"
#include "platform/runtime/TextUtil.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>

namespace Core {

namespace {

constexpr const char* kShaderBundle = "allshaders.bytes";
constexpr const char* kManifestFile = "Streamingassets";
constexpr const char* kRecordFile = "list.settings";
constexpr const char* kEmptyScene = "UScenes/Empty";
constexpr std::string_view kSpritesTag = "Sprite[]";
constexpr std::string_view kSceneTag = "Scene";

// The key of a download-record line: the text before its first "|".
std::string_view KeyOf(std::string_view line) {
  auto bar = line.find('|');
  return bar == std::string_view::npos ? line : line.substr(0, bar);
}

// The key of a request in `requests`: what was asked for, then the address ("Texture:UI/Icon").
std::string RequestKey(std::string_view tag, const std::string& url) {
  std::string key;
  key.reserve(tag.size() + 1 + url.size());
  key.append(tag).append(1, ':').append(url);
  return key;
}

// The built-in resources path of an address: every "$" becomes "/".
std::string ResourcesPath(std::string url) {
  std::replace(url.begin(), url.end(), '$', '/');
  return url;
}

// An engine completion that runs only while the manager that started it still exists.
template <class F>
Engine::AsyncOperation::Completed WhileAlive(const std::weak_ptr<Engine::Object>& life, F body) {
  return [life, body = std::move(body)](Engine::AsyncOperation& operation) {
    auto alive = life.lock();
    if (alive == nullptr || alive->IsDestroyed()) return;
    body(operation);
  };
}

std::shared_ptr<Engine::Asset> AssetOf(Engine::AsyncOperation& operation) {
  auto* request = dynamic_cast<Engine::AssetRequest*>(&operation);
  return request != nullptr ? request->GetAsset() : nullptr;
}

// Runs a caller's callback; a failure goes to the exception log. An empty callback is not called.
template <class C, class... A>
void Reply(const C& callBack, A&&... args) {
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
  if (fileSize <= 32768) return static_cast<std::int32_t>(std::max<std::int64_t>(fileSize, 0));
  int k = 1;
  while (k < 40 && (std::int64_t{1} << (20 + k)) < fileSize) ++k;
  return 16384 * (1 + k);
}

void ResourceManager::OnWake() {
  SingletonBehaviour<ResourceManager>::OnWake();
  sInstance = this;
  UPDATE_PATH = Engine::Application::PersistentDataPath() + "/GameRes/";
  garbageBundle.reserve(512);
  bundles.reserve(1024);
  bundleAsyncs.reserve(512);
  requests.reserve(256);
  std::weak_ptr<Engine::Object> life = weak_from_this();
  sceneLoadedListener = Engine::SceneManager::AddSceneLoaded([life, this](const Engine::Scene& scene,
                                                                          Engine::LoadSceneMode mode) {
    auto alive = life.lock();
    if (alive != nullptr && !alive->IsDestroyed()) OnSceneLoaded(scene, mode);
  });
}

void ResourceManager::OnDestroy() {
  if (sceneLoadedListener != 0) Engine::SceneManager::RemoveSceneLoaded(sceneLoadedListener);
  sceneLoadedListener = 0;
  // On devices the pooled loose-file handles stay open until the process ends; the editor lets go of
  // them so the content files can be rebuilt while it runs.
  if (Engine::Application::IsEditor()) BundleStreamFile::CloseAll();
  SingletonBehaviour<ResourceManager>::OnDestroy();
}

void ResourceManager::SetIsUseAssetBundle(bool value) {
  IsUseAssetBundle = value;
  if (!value) return;
  const std::string record = UPDATE_PATH + kRecordFile;
  if (Runtime::File::Exists(record)) {
    std::ifstream in(record, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(std::move(line));
    }
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
      if (!it->empty()) AddDownloadedHotfixFile(*it);
  }
  try {
    auto stream = BundleSystem::Open(GetFullUrl(kManifestFile), false);
    auto bundle = Engine::AssetBundle::LoadFromStream(std::move(stream));
    if (bundle != nullptr) {
      mainfest = bundle->LoadAsset<Engine::AssetBundleManifest>("AssetBundleManifest");
      bundle->Unload(false);
    }
  } catch (...) {
    Engine::LogConsole::LogError(Runtime::CurrentExceptionText());
  }
  if (mainfest == nullptr) Logger::LogError(std::string("Bundle manifest not loaded: ") + kManifestFile);
  auto shaders = std::make_shared<ResourceHolder>(Shaders::Bundle);
  shaders->SetExpirationTime(-1);
  bundles[kShaderBundle] = std::move(shaders);
}

void ResourceManager::AddDownloadedHotfixFile(const std::string& file) {
  std::string_view key = KeyOf(file);
  if (key.empty()) return;
  if (!BundleNaming::IsSafeRelativePath(key)) {
    Logger::LogError("Unsafe hot-update path ignored:" + std::string(key));
    return;
  }
  hotfixs.emplace(key);
}

std::string ResourceManager::GetFullUrl(const std::string& fileUrl) const {
  if (hotfixs.count(fileUrl) != 0) return UPDATE_PATH + fileUrl;
  return Engine::Application::StreamingAssetsPath() + "/" + fileUrl;
}

ResourceManager::Holder ResourceManager::Find(const std::string& name) const {
  auto it = bundles.find(name);
  return it == bundles.end() ? nullptr : it->second;
}

void ResourceManager::LoadBundle(const std::string& url, CallBack<std::shared_ptr<ResourceHolder>> callBack) {
  // An answer to a caller: the holder, or null when it holds no bundle. An empty callback is not called.
  auto answer = [](const CallBack<Holder>& callBack, const Holder& holder) {
    if (callBack.IsEmpty()) return;
    try {
      callBack(holder != nullptr && holder->Bundle != nullptr ? holder : nullptr);
    } catch (...) {
      Logger::LogException(Runtime::CurrentExceptionText());
    }
  };
  if (!IsUseAssetBundle) {
    Logger::LogError("LoadBundle Only use for under AssetBundle Model");
    answer(callBack, nullptr);
    return;
  }
  const std::string name = GetPhysicalBundleUrl(url);
  if (!BundleNaming::IsSafeRelativePath(name)) {
    Logger::LogError("Unsafe resource address:" + url);
    answer(callBack, nullptr);
    return;
  }
  if (auto holder = Find(name)) {
    answer(callBack, holder);
    return;
  }
  if (auto waiting = bundleAsyncs.find(name); waiting != bundleAsyncs.end()) {
    waiting->second->OnComplete += CallBack0(this, [this, name, callBack, answer] {
      auto holder = Find(name);
      // A waiter is always answered (null when the load left nothing), so that the loads counting on it
      // end and the release pass is not held back for the rest of the run.
      if (holder == nullptr) Logger::LogWarning(name + " Bundle Not found.");
      answer(callBack, holder);
    });
    return;
  }

  std::vector<std::string> dependencies;
  if (mainfest != nullptr) dependencies = mainfest->GetAllDependencies(name);
  auto holder = std::make_shared<ResourceHolder>(nullptr);
  holder->SetExpirationTime(GCInterval);
  auto combiner = std::make_shared<AsyncCombiner2>();
  bundleAsyncs[name] = combiner;
  combiner->OnComplete += CallBack0(this, [this, name, holder, callBack, answer] {
    bundles[name] = holder;
    bundleAsyncs.erase(name);
    answer(callBack, holder);
  });
  combiner->BeginAsync();
  LoadBundleInternal(name, holder, combiner);

  if (!dependencies.empty()) {
    holder->Dependencies = std::make_unique<std::vector<Holder>>();
    holder->Dependencies->reserve(dependencies.size());
    for (auto it = dependencies.rbegin(); it != dependencies.rend(); ++it) {
      const std::string& dep = *it;
      combiner->BeginAsync();
      std::weak_ptr<ResourceHolder> parent = holder;
      auto attach = [parent](const Holder& child) {
        child->SetRefCount(child->RefCount() + 1);
        if (auto owner = parent.lock()) owner->Dependencies->push_back(child);
      };
      if (auto loaded = Find(dep)) {
        attach(loaded);
        combiner->OnFinish();
      } else if (auto waiting = bundleAsyncs.find(dep); waiting != bundleAsyncs.end()) {
        waiting->second->OnComplete += CallBack0(this, [this, dep, combiner, attach] {
          if (auto loaded = Find(dep))
            attach(loaded);
          else
            Logger::LogWarning(dep + " Bundle Not found.");
          combiner->OnFinish();
        });
      } else {
        auto child = std::make_shared<ResourceHolder>(nullptr);
        auto childCombiner = std::make_shared<AsyncCombiner2>();
        childCombiner->BeginAsync();
        childCombiner->OnComplete += CallBack0(this, [this, dep, child, combiner, attach] {
          attach(child);
          bundles[dep] = child;
          bundleAsyncs.erase(dep);
          combiner->OnFinish();
        });
        childCombiner->ReadyAsync();
        bundleAsyncs[dep] = childCombiner;
        LoadBundleInternal(dep, child, childCombiner);
      }
    }
  }
  combiner->ReadyAsync();
}

void ResourceManager::LoadBundleInternal(const std::string& name, Holder holder,
                                         std::shared_ptr<AsyncCombiner2> combiner, bool downloaded) {
  std::string path;
  if (hotfixs.count(name) != 0 && BundleSystem::Exists(UPDATE_PATH + name))
    path = UPDATE_PATH + name;
  else
    path = Engine::Application::StreamingAssetsPath() + "/" + name;

  if (BundleSystem::Exists(path)) {
    try {
      auto stream = BundleSystem::Open(path, true);
      auto size = CalculateBufferSize(stream->Length());
      auto request = Engine::AssetBundle::LoadFromStreamAsync(std::move(stream), static_cast<std::uint32_t>(size));
      request->OnCompleted([holder, combiner](Engine::AsyncOperation& operation) {
        holder->Bundle = static_cast<Engine::AssetBundleCreateRequest&>(operation).GetAssetBundle();
        combiner->OnFinish();
      });
    } catch (...) {
      Engine::LogConsole::LogError(Runtime::CurrentExceptionText());
      combiner->OnFinish();
    }
    return;
  }
  if (downloaded) {
    // The download reported success but left no file: fail instead of fetching it again without end.
    Logger::LogError("File Download failed:" + name);
    combiner->OnFinish();
    return;
  }
  ResourceDownloader::Download(name, UPDATE_PATH + name,
                               CallBack<bool>(this, [this, name, holder, combiner](bool success) {
                                 if (!success) {
                                   Logger::LogError("File Download failed:" + name);
                                   combiner->OnFinish();
                                   return;
                                 }
                                 Logger::Log("File Download Success:" + name);
                                 AddDownloadedHotfixFile(name);
                                 AppendDownloadRecord(name);
                                 LoadBundleInternal(name, holder, combiner, true);
                               }));
}

// Adds the fetched file to the download record, so a later run finds it in the hot-update folder.
void ResourceManager::AppendDownloadRecord(const std::string& name) {
  const std::string file = UPDATE_PATH + name;
  try {
    std::string md5;
    std::int64_t size = 0;
    {
      Runtime::FileStream stream(file, Runtime::FileMode::Open, Runtime::FileAccess::Read);
      size = stream.Length();
      md5 = Runtime::Md5::HexOf(stream);
    }
    std::ofstream out(UPDATE_PATH + kRecordFile, std::ios::binary | std::ios::app);
    out << name << '|' << md5 << '|' << size << '\n';
    if (!out) Logger::LogError("Download record not written:" + name);
  } catch (...) {
    Logger::LogError(Runtime::CurrentExceptionText());
  }
}

std::shared_ptr<ResourceHolder> ResourceManager::GetBundleUnsafe(const std::string& url) {
  if (!IsUseAssetBundle) return nullptr;
  std::string path, name;
  bool hasName = false;
  if (!TryGetBundleUrl(url, path, name, hasName)) return nullptr;
  auto holder = Find(GetPhysicalBundleUrl(path));
  if (holder == nullptr) Logger::LogWarning("AseetBundle not found:" + url);
  return holder;
}

void ResourceManager::UnLoadBundle(const std::string& url) {
  if (!IsUseAssetBundle) return;
  std::string path, name;
  bool hasName = false;
  if (!TryGetBundleUrl(url, path, name, hasName)) return;
  if (auto holder = Find(GetPhysicalBundleUrl(path)))
    holder->SetExpirationTime(0);
  else
    Logger::LogWarning("AseetBundle not found:" + url);
}

void ResourceManager::UnLoadBundleForce(const std::string& url) {
  if (!IsUseAssetBundle) return;
  std::string path, name;
  bool hasName = false;
  if (!TryGetBundleUrl(url, path, name, hasName)) return;
  const std::string physical = GetPhysicalBundleUrl(path);
  auto holder = Find(physical);
  if (holder == nullptr) {
    Logger::LogWarning("AseetBundle not found:" + url);
    return;
  }
  holder->SetExpirationTime(0);
  UnLoadBundle(holder, true);
  bundles.erase(physical);
}

void ResourceManager::RetainBundleIfLoadAudio(const std::string& url, const std::shared_ptr<ResourceHolder>& holder) {
  if (!IsUseAssetBundle || !Runtime::Text::StartsWithIgnoreCase(url, "Audio/")) return;
  Holder target = holder;
  if (target == nullptr) {
    std::string path, name;
    bool hasName = false;
    if (TryGetBundleUrl(url, path, name, hasName)) target = Find(GetPhysicalBundleUrl(path));
  }
  if (target == nullptr) {
    Logger::LogError("Bundle not found:" + url);
    return;
  }
  target->SetExpirationTime(-1);
}

void ResourceManager::UnLoadBundle(const Holder& holder, bool unloadAllLoadedObjects) {
  if (holder->Dependencies != nullptr) {
    for (auto it = holder->Dependencies->rbegin(); it != holder->Dependencies->rend(); ++it)
      (*it)->SetRefCount((*it)->RefCount() - 1);
    holder->Dependencies->clear();
  }
  if (holder->Requests != nullptr) {
    for (auto it = holder->Requests->rbegin(); it != holder->Requests->rend(); ++it) requests.erase(*it);
    holder->Requests->clear();
  }
  if (holder->Bundle != nullptr) holder->Bundle->Unload(unloadAllLoadedObjects);
  holder->Bundle = nullptr;
}

float ResourceManager::UnLoadUnusedAssets() {
  if (!IsUseAssetBundle || progress > 0) return GCInterval;
  for (auto& [name, holder] : bundles) {
    if (!holder->IsUnusedAndIsExpire()) continue;
    garbageBundle.push_back(name);
    UnLoadBundle(holder, false);
  }
  if (garbageBundle.empty()) return GCInterval;
  for (auto it = garbageBundle.rbegin(); it != garbageBundle.rend(); ++it) bundles.erase(*it);
  garbageBundle.clear();
  unloadDirty = true;
  return -1;
}

void ResourceManager::UnloadAllUnusedAssetsAsync() {
  while (UnLoadUnusedAssets() < GCInterval) {
  }
  bundleGCTime = 0;
}

void ResourceManager::OnLateUpdate() {
  const float now = Engine::Time::RealtimeSinceStartup();
  if (!(now > bundleGCTime)) return;
  const float delay = UnLoadUnusedAssets();
  if (delay < GCInterval || !unloadDirty || PauseGC || progress > 0) return;
  if (Engine::Application::CurrentPlatform() != Engine::Platform::DesktopPlayer) Engine::Resources::UnloadUnusedAssets();
  unloadDirty = false;
  bundleGCTime = now + delay;
}

Engine::AssetType ResourceManager::SceneObjectTemplateType() { return Engine::AssetType::Of<Engine::SceneObjectTemplate>(); }

void ResourceManager::LoadAsset(const std::string& url, AssetDelivery delivery) {
  if (Engine::Application::IsEditor() && Runtime::Text::ContainsIgnoreCase(url, "Effect/Prefabs/")) {
    Logger::LogError("Load Effect from Effect/Prefabs/ NOT Support! :" + url);
    return;
  }
  const std::string key = RequestKey(Engine::AssetKindName(delivery.type.kind), url);
  if (auto known = requests.find(key); known != requests.end()) {
    ++progress;
    CompleteFrom(url, known->second, std::move(delivery));
    return;
  }
  const std::weak_ptr<Engine::Object> life = weak_from_this();
  if (!IsUseAssetBundle) {
    ++progress;
    auto request = Engine::Resources::LoadAsync(ResourcesPath(url), delivery.type);
    requests[key] = request;
    request->OnCompleted(WhileAlive(life, [this, url, delivery](Engine::AsyncOperation& done) {
      OnAssetLoaded(url, AssetOf(done), delivery);
    }));
    return;
  }
  std::string path, name;
  bool hasName = false;
  if (!TryGetBundleUrl(url, path, name, hasName)) {
    Reply(delivery.deliver, nullptr, Engine::Handle<Engine::SceneObject>());
    return;
  }
  ++progress;
  LoadBundle(path, CallBack<Holder>(this, [this, life, url, key, delivery](Holder holder) {
    if (holder == nullptr) {
      --progress;
      Reply(delivery.deliver, nullptr, Engine::Handle<Engine::SceneObject>());
      return;
    }
    // Another load of the same address and type got there first: join its request.
    if (auto known = requests.find(key); known != requests.end()) {
      CompleteFrom(url, known->second, delivery);
      return;
    }
    holder->SetRefCount(holder->RefCount() + 1);
    auto request = holder->Bundle->LoadAssetAsync(GetBundleAssetName(url), delivery.type);
    if (holder->Requests == nullptr) {
      holder->Requests = std::make_unique<std::vector<std::string>>();
      holder->Requests->reserve(2);
    }
    holder->Requests->push_back(key);
    requests[key] = request;
    request->OnCompleted(WhileAlive(life, [this, url, holder, delivery](Engine::AsyncOperation& done) {
      holder->SetRefCount(holder->RefCount() - 1);
      RetainBundleIfLoadAudio(url, holder);
      OnAssetLoaded(url, AssetOf(done), delivery);
    }));
  }));
}

void ResourceManager::CompleteFrom(const std::string& url, const std::shared_ptr<Engine::AsyncOperation>& request,
                                   AssetDelivery delivery) {
  if (request->IsDone()) RetainBundleIfLoadAudio(url, nullptr);
  // A done request runs this inside the call.
  request->OnCompleted(WhileAlive(weak_from_this(), [this, url, delivery = std::move(delivery)](Engine::AsyncOperation& done) {
    OnAssetLoaded(url, AssetOf(done), delivery);
  }));
}

void ResourceManager::OnAssetLoaded(const std::string& url, const std::shared_ptr<Engine::Asset>& asset,
                                    const AssetDelivery& delivery) {
  --progress;
  if (asset == nullptr) {
    Logger::LogError("NotFound: " + url);
    Reply(delivery.deliver, nullptr, Engine::Handle<Engine::SceneObject>());
    return;
  }
  if (!delivery.deliver) return;
  // Materials keep the shaders they were built with: this engine has no renderers whose materials an
  // editor would have to point at its own shaders.
  Engine::Handle<Engine::SceneObject> copy;
  try {
    if (delivery.copy)
      if (auto stored = std::dynamic_pointer_cast<Engine::SceneObjectTemplate>(asset)) copy = stored->Instantiate();
    delivery.deliver(asset, copy);
  } catch (...) {
    if (auto* made = copy.Get()) Engine::SceneObject::Destroy(made);
    Logger::LogException(Runtime::CurrentExceptionText());
  }
}

void ResourceManager::LoadAllSprite(const std::string& url,
                                    CallBack<std::vector<std::shared_ptr<Engine::Asset>>> callBack) {
  const auto sprites = Engine::AssetType::Of<Engine::Sprite>();
  if (!IsUseAssetBundle) {
    auto all = Engine::Resources::LoadAll(ResourcesPath(url), sprites);
    if (all.empty()) Logger::LogError("NotFound:" + url);
    Reply(callBack, std::move(all));
    return;
  }
  const std::string key = RequestKey(kSpritesTag, url);
  const std::weak_ptr<Engine::Object> life = weak_from_this();
  auto complete = [this, url, callBack](Engine::AsyncOperation& done) { CompleteSprites(url, done, callBack); };
  if (auto known = requests.find(key); known != requests.end()) {
    ++progress;
    known->second->OnCompleted(WhileAlive(life, complete));
    return;
  }
  std::string path, name;
  bool hasName = false;
  if (!TryGetBundleUrl(url, path, name, hasName)) {
    Reply(callBack, std::vector<std::shared_ptr<Engine::Asset>>());
    return;
  }
  ++progress;
  LoadBundle(path, CallBack<Holder>(this, [this, life, key, sprites, callBack, complete](Holder holder) {
    if (holder == nullptr) {
      --progress;
      Reply(callBack, std::vector<std::shared_ptr<Engine::Asset>>());
      return;
    }
    if (auto known = requests.find(key); known != requests.end()) {
      known->second->OnCompleted(WhileAlive(life, complete));
      return;
    }
    holder->SetRefCount(holder->RefCount() + 1);
    auto request = holder->Bundle->LoadAllAssetsAsync(sprites);
    if (holder->Requests == nullptr) {
      holder->Requests = std::make_unique<std::vector<std::string>>();
      holder->Requests->reserve(2);
    }
    holder->Requests->push_back(key);
    requests[key] = request;
    request->OnCompleted(WhileAlive(life, [holder, complete](Engine::AsyncOperation& done) {
      holder->SetRefCount(holder->RefCount() - 1);
      complete(done);
    }));
  }));
}

void ResourceManager::CompleteSprites(const std::string& url, Engine::AsyncOperation& request,
                                      const CallBack<std::vector<std::shared_ptr<Engine::Asset>>>& callBack) {
  --progress;
  auto* assets = dynamic_cast<Engine::AssetRequest*>(&request);
  std::vector<std::shared_ptr<Engine::Asset>> all;
  if (assets != nullptr) all = assets->AllAssets();
  if (all.empty()) Logger::LogError("NotFound:" + url);
  Reply(callBack, std::move(all));
}

void ResourceManager::LoadScene(const std::string& url, CallBack0 callBack) {
  const std::weak_ptr<Engine::Object> life = weak_from_this();
  if (!IsUseAssetBundle) {
    ++progress;
    auto operation = Engine::SceneManager::LoadSceneAsync("Resources/" + ResourcesPath(url));
    if (operation == nullptr) {
      // Unknown scene (the engine logged it): the load ends here, so the counter does not stay raised.
      --progress;
      Reply(callBack);
      return;
    }
    operation->OnCompleted(WhileAlive(life, [this, callBack](Engine::AsyncOperation&) {
      --progress;
      Reply(callBack);
      AfterSceneLoaded();
    }));
    return;
  }
  std::string path, name;
  bool hasName = false;
  if (!TryGetBundleUrl(url, path, name, hasName)) {
    Reply(callBack);
    return;
  }
  UnloadAllUnusedAssetsAsync();
  ++progress;
  const std::string key = RequestKey(kSceneTag, url);
  LoadBundle(path, CallBack<Holder>(this, [this, life, url, key, callBack](Holder holder) {
    if (holder == nullptr) {
      --progress;
      Reply(callBack);
      return;
    }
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
    requests[key] = operation;
    operation->OnCompleted(WhileAlive(life, [this, key, holder, callBack](Engine::AsyncOperation&) {
      requests.erase(key);
      Reply(callBack);
      UnloadAllUnusedAssetsAsync();
      --progress;
      holder->SetRefCount(holder->RefCount() - 1);
      bundleGCTime = Engine::Time::RealtimeSinceStartup() + GCInterval;
    }));
  }));
}

void ResourceManager::UnLoadScene(CallBack0 callback) { LoadScene(kEmptyScene, std::move(callback)); }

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

// The resource-loading component: addressing, bundle loading with dependencies, counting and release.
#include "package/ResourceManager.h"

#include "core/Logger.h"
#include "package/BundleNaming.h"
#include "package/BundleSystem.h"
#include "package/ResourceDownloader.h"
#include "package/Shaders.h"
#include "platform/engine/Application.h"
#include "platform/engine/AssetBundle.h"
#include "platform/engine/AssetBundleManifest.h"
#include "platform/engine/AssetRequests.h"
#include "platform/engine/LogConsole.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Time.h"
#include "platform/runtime/ExceptionText.h"
#include "platform/runtime/File.h"
#include "platform/runtime/FileStream.h"
#include "platform/runtime/Md5.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>

namespace Core {

namespace {

constexpr const char* kShaderBundle = "allshaders.bytes";
constexpr const char* kManifestFile = "Streamingassets";
constexpr const char* kRecordFile = "list.settings";

// The key of a download-record line: the text before its first "|".
std::string_view KeyOf(std::string_view line) {
  auto bar = line.find('|');
  return bar == std::string_view::npos ? line : line.substr(0, bar);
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
}

void ResourceManager::OnDestroy() { SingletonBehaviour<ResourceManager>::OnDestroy(); }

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
    waiting->second->OnComplete += CallBack0([this, name, callBack, answer] {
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
  combiner->OnComplete += CallBack0([this, name, holder, callBack, answer] {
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
        waiting->second->OnComplete += CallBack0([this, dep, combiner, attach] {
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
        childCombiner->OnComplete += CallBack0([this, dep, child, combiner, attach] {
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
                               CallBack<bool>([this, name, holder, combiner](bool success) {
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
  if (!IsUseAssetBundle || !BundleNaming::StartsWithIgnoreCase(url, "Audio/")) return;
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

}  // namespace Core

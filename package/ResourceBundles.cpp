// The resource manager's bundle side: where bundle files come from, loads with dependencies, counting and release.
#include "package/ResourceBundles.h"

#include "core/Logger.h"
#include "core/WhileAlive.h"
#include "package/BundleNaming.h"
#include "package/BundleSystem.h"
#include "package/ResourceDownloader.h"
#include "package/Shaders.h"
#include "platform/engine/Application.h"
#include "platform/engine/AssetBundle.h"
#include "platform/engine/AssetBundleManifest.h"
#include "platform/engine/AssetRequests.h"
#include "platform/engine/LogConsole.h"
#include "platform/engine/Object.h"
#include "platform/runtime/ExceptionText.h"
#include "platform/runtime/File.h"

#include <algorithm>
#include <cassert>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>
#include <system_error>

namespace Core {

namespace {

// Keeps one table of finished bundle holders and one of loads in flight, and moves a name from the
// second to the first when its combiner completes. Load answers from the first, joins a load in
// the second, or starts the file and its manifest dependencies, downloading what is not on disk.
// The set of hot-update names, filled from the record and by downloads, decides which folder a
// file is read from. Prepare must come before Open and the loads, which join names to its folder.
// Release lowers the dependency counts that loading raised.
constexpr const char* kShaderBundle = "allshaders.bytes";
constexpr const char* kManifestFile = "Streamingassets";
constexpr const char* kRecordFile = "list.settings";

// The key of a download-record line: the text before its first "|".
std::string_view KeyOf(std::string_view line) {
  auto bar = line.find('|');
  return bar == std::string_view::npos ? line : line.substr(0, bar);
}

// An answer to a caller: the holder, or null when it holds no bundle. An empty callback is not called.
void Answer(const CallBack<ResourceBundles::Holder>& callBack, const ResourceBundles::Holder& holder) {
  if (callBack.IsEmpty()) return;
  // A throwing callback is logged here, so it cannot break off the completion it is called from.
  try {
    callBack(holder != nullptr && holder->Bundle != nullptr ? holder : nullptr);
  } catch (...) {
    Logger::LogException(Runtime::CurrentExceptionText());
  }
}

}  // namespace

ResourceBundles::ResourceBundles(Engine::Object& owner, std::function<void(const std::string&)> forgetRequest)
    : owner(owner), forgetRequest(std::move(forgetRequest)) {
  // `this->` is needed: the parameter of the same name has already been moved from.
  assert(this->forgetRequest);
}

void ResourceBundles::Prepare(std::string updatePath) {
  // Must end in "/", since file names are appended to it directly.
  UPDATE_PATH = std::move(updatePath);
  garbageBundle.reserve(512);
  holders.reserve(1024);
  bundleAsyncs.reserve(512);
}

void ResourceBundles::Open() {
  const std::string record = UPDATE_PATH + kRecordFile;
  if (Runtime::File::Exists(record)) {
    std::ifstream in(record, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
      // Without this, a CRLF record would yield names ending in '\r' for lines that have no "|",
      // and its blank lines would not count as empty.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(std::move(line));
    }
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
      if (!it->empty()) AddDownloadedHotfixFile(*it);
  }
  try {
    // Comes after the record is read, so that a manifest listed there is taken from the hot-update
    // folder.
    auto stream = BundleSystem::Open(GetFullUrl(kManifestFile), false);
    auto bundle = Engine::AssetBundle::LoadFromStream(std::move(stream));
    if (bundle != nullptr) {
      mainfest = bundle->LoadAsset<Engine::AssetBundleManifest>("AssetBundleManifest");
      // false unloads the bundle but keeps the manifest object loaded from it usable.
      bundle->Unload(false);
    }
  } catch (...) {
    Engine::LogConsole::LogError(Runtime::CurrentExceptionText());
  }
  if (mainfest == nullptr) Logger::LogError(std::string("Bundle manifest not loaded: ") + kManifestFile);
  // Listing the shader bundle as a finished holder makes Load find it, directly or as a
  // dependency, instead of opening a file for it.
  auto shaders = std::make_shared<ResourceHolder>(Shaders::Bundle);
  shaders->SetExpirationTime(-1);
  holders[kShaderBundle] = std::move(shaders);
}

void ResourceBundles::AddDownloadedHotfixFile(const std::string& file) {
  std::string_view key = KeyOf(file);
  if (key.empty()) return;
  // Names in this set are later joined to UPDATE_PATH to open files and also to delete them, so a
  // refused name must not get in.
  if (!BundleNaming::IsSafeRelativePath(key)) {
    Logger::LogError("Unsafe hot-update path ignored:" + std::string(key));
    return;
  }
  hotfixs.emplace(key);
}

std::string ResourceBundles::GetFullUrl(const std::string& fileUrl) const {
  // Only the listing counts here; LoadFile also checks that the file exists and otherwise falls
  // back to the package.
  if (hotfixs.count(fileUrl) != 0) return UPDATE_PATH + fileUrl;
  return Engine::Application::StreamingAssetsPath() + "/" + fileUrl;
}

ResourceBundles::Holder ResourceBundles::Find(const std::string& name) const {
  auto it = holders.find(name);
  return it == holders.end() ? nullptr : it->second;
}

std::int32_t ResourceBundles::CalculateBufferSize(std::int64_t fileSize) {
  if (fileSize <= 32768) return static_cast<std::int32_t>(std::max<std::int64_t>(fileSize, 0));
  // Finds the smallest k from 1 with 2^(20+k) >= fileSize, capped at 40, and gives 16 KiB for each
  // of k + 1 steps. For 5,000,000 bytes, 2^22 is too small and 2^23 is enough, so k = 3 and the
  // result is 65536.
  int k = 1;
  while (k < 40 && (std::int64_t{1} << (20 + k)) < fileSize) ++k;
  return 16384 * (1 + k);
}

void ResourceBundles::Load(const std::string& name, CallBack<Holder> callBack) {
  // A holder whose load failed is found here too and answered with null; the file is not tried
  // again until that holder is released.
  if (auto holder = Find(name)) {
    Answer(callBack, holder);
    return;
  }
  // Joining the load in flight keeps the same file from being opened twice. The handler looks the
  // holder up by name, so it relies on the load's own handler, added first, having listed it.
  if (auto waiting = bundleAsyncs.find(name); waiting != bundleAsyncs.end()) {
    waiting->second->OnComplete += CallBack0(&owner, [this, name, callBack] {
      auto holder = Find(name);
      // A waiter is always answered (null when the load left nothing), so that the loads counting on it
      // end and the release pass is not held back for the rest of the run.
      if (holder == nullptr) Logger::LogWarning(name + " Bundle Not found.");
      Answer(callBack, holder);
    });
    return;
  }

  std::vector<std::string> dependencies;
  // Without a manifest the bundle still loads, but with no dependencies.
  if (mainfest != nullptr) dependencies = mainfest->GetAllDependencies(name);
  auto holder = std::make_shared<ResourceHolder>(nullptr);
  holder->SetExpirationTime(GCInterval);
  auto combiner = std::make_shared<AsyncCombiner2>();
  // Must be listed before LoadFile and the dependencies start, so that requests made meanwhile
  // join this load, and the completion has an entry to erase.
  bundleAsyncs[name] = combiner;
  combiner->OnComplete += CallBack0(&owner, [this, name, holder, callBack] {
    holders[name] = holder;
    bundleAsyncs.erase(name);
    Answer(callBack, holder);
  });
  // Counts the bundle's own file; each dependency adds one more. A bundle with two dependencies
  // completes after three OnFinish calls.
  combiner->BeginAsync();
  // The file starts loading before its dependencies and does not wait for them; only the answer
  // waits for all.
  LoadFile(name, holder, combiner);

  if (!dependencies.empty()) {
    holder->Dependencies = std::make_unique<std::vector<Holder>>();
    holder->Dependencies->reserve(dependencies.size());
    for (auto it = dependencies.rbegin(); it != dependencies.rend(); ++it) {
      const std::string& dep = *it;
      combiner->BeginAsync();
      // Weak, so that a handler kept by a child's load does not keep the parent holder alive.
      std::weak_ptr<ResourceHolder> parent = holder;
      auto attach = [parent](const Holder& child) {
        // This is the count that Release takes back through the parent's Dependencies list.
        child->SetRefCount(child->RefCount() + 1);
        if (auto owner = parent.lock()) owner->Dependencies->push_back(child);
      };
      if (auto loaded = Find(dep)) {
        attach(loaded);
        combiner->OnFinish();
      } else if (auto waiting = bundleAsyncs.find(dep); waiting != bundleAsyncs.end()) {
        waiting->second->OnComplete += CallBack0(&owner, [this, dep, combiner, attach] {
          if (auto loaded = Find(dep))
            attach(loaded);
          else
            Logger::LogWarning(dep + " Bundle Not found.");
          // Called whether or not the dependency was found; otherwise the parent's load would
          // never end.
          combiner->OnFinish();
        });
      } else {
        // The child gets no Dependencies list of its own: the manifest call above already names
        // indirect dependencies, and they are attached to the parent.
        auto child = std::make_shared<ResourceHolder>(nullptr);
        auto childCombiner = std::make_shared<AsyncCombiner2>();
        childCombiner->BeginAsync();
        childCombiner->OnComplete += CallBack0(&owner, [this, dep, child, combiner, attach] {
          // A child that failed to load is attached as well, with a null Bundle. The parent's
          // answer depends on its own Bundle alone.
          attach(child);
          holders[dep] = child;
          bundleAsyncs.erase(dep);
          combiner->OnFinish();
        });
        childCombiner->ReadyAsync();
        // Listed before LoadFile, because a file that fails to open finishes inside that call, and
        // the completion then erases this entry.
        bundleAsyncs[dep] = childCombiner;
        LoadFile(dep, child, childCombiner);
      }
    }
  }
  // Comes last, since dependencies already loaded, or a file that failed to open, finish inside
  // this call while others are still to be counted.
  combiner->ReadyAsync();
}

void ResourceBundles::LoadFile(const std::string& name, Holder holder, std::shared_ptr<AsyncCombiner2> combiner,
                               bool downloaded) {
  std::string path;
  // A recorded file may have been deleted since, so the listing alone is not enough.
  const bool hotUpdate = hotfixs.count(name) != 0 && BundleSystem::Exists(UPDATE_PATH + name);
  if (hotUpdate)
    path = UPDATE_PATH + name;
  else
    path = Engine::Application::StreamingAssetsPath() + "/" + name;

  if (BundleSystem::Exists(path)) {
    try {
      auto stream = BundleSystem::Open(path, true);
      // The length has to be read before the stream is moved into the request.
      auto size = CalculateBufferSize(stream->Length());
      auto request = Engine::AssetBundle::LoadFromStreamAsync(std::move(stream), static_cast<std::uint32_t>(size));
      std::function<void()> dropIfDamaged;
      // Set only for a hot-update copy, so a package file that fails to load is left alone.
      // WhileAlive ties the call to the owner, because the request may finish after it is gone.
      if (hotUpdate)
        dropIfDamaged = WhileAlive(owner, [this, name](Engine::Object&) { DropCorruptHotUpdateFile(name); });
      request->OnCompleted([holder, combiner, dropIfDamaged](Engine::AsyncOperation& operation) {
        holder->Bundle = static_cast<Engine::AssetBundleCreateRequest&>(operation).GetAssetBundle();
        // Runs before OnFinish, so the name is already unlisted when callers are answered.
        if (holder->Bundle == nullptr && dropIfDamaged) dropIfDamaged();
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
                               CallBack<bool>(&owner, [this, name, holder, combiner](bool success) {
                                 if (!success) {
                                   Logger::LogError("File Download failed:" + name);
                                   combiner->OnFinish();
                                   return;
                                 }
                                 Logger::Log("File Download Success:" + name);
                                 // Must precede the second LoadFile: unlisted, the name would
                                 // resolve to the package path, where the file is absent, and the
                                 // load would fail.
                                 AddDownloadedHotfixFile(name);
                                 AppendDownloadRecord(name);
                                 LoadFile(name, holder, combiner, true);
                               }));
}

// Adds the fetched file to the download record with its list line, so a later run finds it in the
// hot-update folder and the update knows what it holds. Without a list line nothing vouches for the file:
// it serves this run only.
void ResourceBundles::AppendDownloadRecord(const std::string& name) {
  const std::optional<ResourceDownloader::ExpectedFile> line = ResourceDownloader::Expected(name);
  if (!line) {
    Logger::LogWarning("Download record not written, the file list has no line for it:" + name);
    return;
  }
  // Appending keeps earlier lines; a name recorded twice does no harm, since Open collects the
  // names in a set.
  std::ofstream out(UPDATE_PATH + kRecordFile, std::ios::binary | std::ios::app);
  out << name << '|' << line->md5 << '|' << line->size << '\n';
  if (!out) Logger::LogError("Download record not written:" + name);
}

// A hot-update file the engine could not load as a bundle is damaged: it goes, so that this run reads the
// package's copy or fetches it again, and the update, which fetches a recorded file that is missing,
// repairs it at the next start. A bundle of that name loaded elsewhere is a refusal, not damage.
void ResourceBundles::DropCorruptHotUpdateFile(const std::string& name) {
  if (Engine::AssetBundle::FindLoaded(name) != nullptr) return;
  // Unlisted first, so this run stops reading the copy even if deletion fails. The record keeps
  // its line, which LoadFile's existence check tolerates.
  hotfixs.erase(name);
  std::error_code error;
  std::filesystem::remove(UPDATE_PATH + name, error);
  if (error)
    Logger::LogError("Damaged hot-update file not deleted:" + name + " (" + error.message() + ")");
  else
    Logger::LogError("Damaged hot-update file deleted:" + name);
}

bool ResourceBundles::ReleaseNow(const std::string& name) {
  auto holder = Find(name);
  if (holder == nullptr) return false;
  // The reference count is not consulted: whoever still keeps this holder sees a null Bundle
  // afterwards.
  holder->SetExpirationTime(0);
  Release(holder, true);
  holders.erase(name);
  return true;
}

void ResourceBundles::Release(const Holder& holder, bool unloadAllLoadedObjects) {
  if (holder->Dependencies != nullptr) {
    for (auto it = holder->Dependencies->rbegin(); it != holder->Dependencies->rend(); ++it)
      (*it)->SetRefCount((*it)->RefCount() - 1);
    // Clearing the list makes a second Release harmless: the counts are not lowered twice.
    holder->Dependencies->clear();
  }
  if (holder->Requests != nullptr) {
    for (auto it = holder->Requests->rbegin(); it != holder->Requests->rend(); ++it) forgetRequest(*it);
    holder->Requests->clear();
  }
  if (holder->Bundle != nullptr) holder->Bundle->Unload(unloadAllLoadedObjects);
  holder->Bundle = nullptr;
}

bool ResourceBundles::ReleaseUnused() {
  for (auto& [name, holder] : holders) {
    if (!holder->IsUnusedAndIsExpire()) continue;
    // Names are collected and erased after the loop, because erasing the current entry would
    // invalidate the iteration. Counts drop during the pass, so a dependency visited later may go
    // in this pass, while one visited earlier waits for another.
    garbageBundle.push_back(name);
    Release(holder, false);
  }
  if (garbageBundle.empty()) return false;
  for (auto it = garbageBundle.rbegin(); it != garbageBundle.rend(); ++it) holders.erase(*it);
  garbageBundle.clear();
  return true;
}

}  // namespace Core

// Asset bundles: opening, typed loads and unloading.
#include "platform/engine/AssetBundle.h"

#include "platform/engine/AssetSource.h"
#include "platform/engine/ContentState.h"
#include "platform/engine/LogConsole.h"
#include "platform/runtime/ExceptionText.h"
#include "platform/runtime/Stream.h"

namespace Engine {
namespace {

using detail::AssetSource;
using detail::ContentState;

// Opens the source; null with the reason logged.
std::shared_ptr<AssetSource> OpenSource(std::unique_ptr<Runtime::Stream> stream, std::uint32_t bufferSize,
                                        std::string& failure) {
  // The reason is returned in `failure`, not logged here, because the asynchronous load runs this
  // on the pool; both callers log it themselves on the main thread.
  if (stream == nullptr || !stream->CanRead() || !stream->CanSeek()) {
    failure = "the stream cannot be read and sought";
    return nullptr;
  }
  // An exception from opening the source ends here as text, so callers have just a null result to
  // handle.
  try {
    return std::make_shared<AssetSource>(std::move(stream), bufferSize);
  } catch (...) {
    failure = Runtime::CurrentExceptionText();
    return nullptr;
  }
}

// Pool work of an asset request: the payloads of `entries` not loaded yet when it started.
struct AssetWork {
  std::shared_ptr<AssetSource> source;
  std::vector<int> entries;                          // candidates, in stored order
  std::vector<bool> cachedAtStart;                   // by candidate
  std::vector<std::vector<std::uint8_t>> payloads;   // by candidate; read on the pool
  std::vector<std::string> failures;                 // by candidate; empty when read
};

void ReadPayloads(AssetWork& work) {
  // Both vectors are sized to match `entries`, so one index i ties together an entry, its cached
  // flag, its payload and its failure.
  work.payloads.resize(work.entries.size());
  work.failures.resize(work.entries.size());
  for (std::size_t i = 0; i < work.entries.size(); ++i) {
    // A skipped candidate keeps an empty payload and an empty failure; AdoptPayloads tells it
    // apart by its cached flag.
    if (work.cachedAtStart[i]) continue;
    try {
      work.payloads[i] = work.source->ReadPayload(work.entries[i]);
    } catch (...) {
      // Caught per candidate, so one unreadable payload does not cost the request the others.
      work.failures[i] = Runtime::CurrentExceptionText();
    }
  }
}

// Main thread: the loaded objects of the candidates that are of `type`; the first only unless `all`.
std::vector<std::shared_ptr<Asset>> AdoptPayloads(AssetWork& work, const AssetType& type, bool all) {
  std::vector<std::shared_ptr<Asset>> assets;
  for (std::size_t i = 0; i < work.entries.size(); ++i) {
    const int entry = work.entries[i];
    // The cache is asked again, since a synchronous load may have produced the asset while the
    // pool was reading. That object then wins, even over a failed read, and the entry keeps a
    // single object.
    std::shared_ptr<Asset> asset = work.source->Cached(entry);
    if (asset == nullptr && !work.failures[i].empty()) {
      LogConsole::LogError("Failed to load the asset \"" + work.source->Index().entries[static_cast<std::size_t>(entry)].name +
                           "\" of \"" + work.source->Name() + "\": " + work.failures[i]);
      continue;
    }
    if (asset == nullptr) {
      // Loaded meanwhile and swept, or never loaded: decode what was read (read now if it was cached at start).
      asset = work.cachedAtStart[i] ? work.source->Load(entry) : work.source->Adopt(entry, work.payloads[i]);
    }
    work.payloads[i].clear();
    if (asset == nullptr || !type.Accepts(*asset)) continue;
    assets.push_back(std::move(asset));
    // A single load stops at the first accepted asset, not the first candidate: with candidates 4
    // and 9, if 4 fails to read and 9 is of the type, the result is 9 alone.
    if (!all) break;
  }
  return assets;
}

}  // namespace

// Splits a load in three: candidates are chosen here, payloads are read on the pool, and assets
// are decoded and stored in the request on the main thread. A null `name` asks for all matches.
std::shared_ptr<AssetRequest> detail::StartAssetRequest(std::shared_ptr<AssetSource> source, const std::string* name,
                                                const AssetType& type, std::function<bool()> alive) {
  auto request = std::make_shared<AssetRequest>();
  if (source == nullptr) {
    // With no source there is nothing to read, but the request is started all the same so that the
    // caller gets one to wait on.
    ContentState::Get().Start(request, nullptr, nullptr);
    return request;
  }
  auto work = std::make_shared<AssetWork>();
  work->source = source;
  std::string_view wanted = name != nullptr ? std::string_view(*name) : std::string_view();
  work->entries = source->Matches(name != nullptr ? &wanted : nullptr, type);
  // Recorded before the pool step starts, so that step reads these flags and does not query the
  // source's cache of live objects.
  for (int entry : work->entries) work->cachedAtStart.push_back(source->Cached(entry) != nullptr);
  const bool all = name == nullptr;
  ContentState::Get().Start(
      request, [work] { ReadPayloads(*work); },
      [work, type, all, alive = std::move(alive), weak = std::weak_ptr<AssetRequest>(request)] {
        // The callback holds the request weakly; if nobody kept it, nothing is decoded.
        auto self = weak.lock();
        if (self == nullptr) return;
        // Asked at completion, not at the start: a bundle unloaded in between leaves the request
        // without assets.
        if (alive()) detail::RequestAccess::SetAssets(*self, AdoptPayloads(*work, type, all));
        // The callbacks share `work`, so the source is let go here instead of whenever the last of
        // them is destroyed.
        work->source.reset();
      });
  return request;
}

AssetBundle::AssetBundle(std::string name, std::shared_ptr<AssetSource> source)
    : name_(std::move(name)), source_(std::move(source)) {}

AssetBundle::~AssetBundle() = default;

// Both ways of opening a bundle end here, which keeps names unique among loaded bundles. On a
// duplicate the new source is not registered and the earlier bundle stays as it was.
std::shared_ptr<AssetBundle> AssetBundle::Register(std::shared_ptr<AssetSource> source) {
  auto& content = ContentState::Get();
  if (content.FindSource(source->Name()) != nullptr) {
    LogConsole::LogError("The asset bundle \"" + source->Name() + "\" is already loaded");
    return nullptr;
  }
  // Uses new directly because std::make_shared cannot reach the private constructor.
  std::shared_ptr<AssetBundle> bundle(new AssetBundle(source->Name(), source));
  // The registry's strong reference keeps the bundle loaded after the caller drops its pointer,
  // until Unload removes it.
  content.bundles.push_back(bundle);
  return bundle;
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromStream(std::unique_ptr<Runtime::Stream> stream,
                                                         std::uint32_t managedReadBufferSize) {
  std::string failure;
  auto source = OpenSource(std::move(stream), managedReadBufferSize, failure);
  if (source == nullptr) {
    LogConsole::LogError("Failed to load an asset bundle: " + failure);
    return nullptr;
  }
  return Register(std::move(source));
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromStreamAsync(std::unique_ptr<Runtime::Stream> stream,
                                                                          std::uint32_t managedReadBufferSize) {
  struct Work {
    std::unique_ptr<Runtime::Stream> stream;
    std::shared_ptr<AssetSource> source;
    std::string failure;
  };
  // Shared by the two steps: the pool step takes the stream and fills `source` or `failure`, and
  // the completion step reads them.
  auto work = std::make_shared<Work>();
  work->stream = std::move(stream);
  auto request = std::make_shared<AssetBundleCreateRequest>();
  ContentState::Get().Start(
      request, [work, managedReadBufferSize] { work->source = OpenSource(std::move(work->stream), managedReadBufferSize, work->failure); },
      [work, weak = std::weak_ptr<AssetBundleCreateRequest>(request)] {
        auto source = std::move(work->source);
        if (source == nullptr) {
          LogConsole::LogError("Failed to load an asset bundle: " + work->failure);
          return;
        }
        // Registering waits for the main thread, where the registry is used. If two loads of one
        // name are in flight, the first to complete gets the bundle and the second gets null with
        // an error logged.
        auto bundle = Register(std::move(source));
        if (auto self = weak.lock()) detail::RequestAccess::SetBundle(*self, std::move(bundle));
        else if (bundle != nullptr) bundle->Unload(true);  // nobody can reach it any more
      });
  return request;
}

std::vector<std::shared_ptr<AssetBundle>> AssetBundle::GetAllLoadedAssetBundles() { return ContentState::Get().bundles; }

std::shared_ptr<AssetBundle> AssetBundle::FindLoaded(std::string_view name) {
  for (const auto& bundle : ContentState::Get().bundles)
    if (bundle->Name() == name) return bundle;
  return nullptr;
}

// Load calls go through this check so that use after Unload is logged with the operation's name;
// the plain queries below test source_ quietly and answer false or empty.
AssetSource* AssetBundle::Source(const char* operation) const {
  if (source_ == nullptr) {
    LogConsole::LogError(std::string(operation) + " on the unloaded asset bundle \"" + name_ + "\"");
    return nullptr;
  }
  return source_.get();
}

bool AssetBundle::Contains(std::string_view assetName) const {
  if (source_ == nullptr) return false;
  return !source_->Matches(&assetName, AssetType{}).empty();
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
  std::vector<std::string> names;
  if (source_ == nullptr) return names;
  for (const auto& entry : source_->Index().entries)
    if (entry.kind != AssetKind::Scene) names.push_back(entry.name);
  return names;
}

std::vector<std::string> AssetBundle::GetAllScenePaths() const {
  std::vector<std::string> names;
  if (source_ == nullptr) return names;
  for (const auto& entry : source_->Index().entries)
    if (entry.kind == AssetKind::Scene) names.push_back(entry.name);
  return names;
}

bool AssetBundle::IsStreamedSceneAssetBundle() const { return !GetAllScenePaths().empty(); }

std::shared_ptr<Asset> AssetBundle::LoadAsset(std::string_view name, const AssetType& type) {
  AssetSource* source = Source("LoadAsset");
  return source == nullptr ? nullptr : source->LoadFirst(name, type);
}

std::vector<std::shared_ptr<Asset>> AssetBundle::LoadAllAssets(const AssetType& type) {
  std::vector<std::shared_ptr<Asset>> assets;
  AssetSource* source = Source("LoadAllAssets");
  if (source == nullptr) return assets;
  for (int entry : source->Matches(nullptr, type)) {
    auto asset = source->Load(entry);
    // Entries that fail to load or are not of the type are left out, so the result can be shorter
    // than the list of matches.
    if (asset != nullptr && type.Accepts(*asset)) assets.push_back(std::move(asset));
  }
  return assets;
}

std::shared_ptr<AssetRequest> AssetBundle::LoadAssetAsync(std::string_view name, const AssetType& type) {
  const std::string wanted(name);
  // Called just for its error message; on an unloaded bundle source_ is null and the caller still
  // receives a request.
  Source("LoadAssetAsync");
  auto self = std::static_pointer_cast<AssetBundle>(shared_from_this());
  // The weak reference keeps a pending request from holding the bundle. The source_ test covers a
  // bundle that was unloaded while someone still holds it.
  return detail::StartAssetRequest(source_, &wanted, type, [weak = std::weak_ptr<AssetBundle>(self)] {
    auto bundle = weak.lock();
    return bundle != nullptr && bundle->source_ != nullptr;
  });
}

std::shared_ptr<AssetRequest> AssetBundle::LoadAllAssetsAsync(const AssetType& type) {
  Source("LoadAllAssetsAsync");
  auto self = std::static_pointer_cast<AssetBundle>(shared_from_this());
  return detail::StartAssetRequest(source_, nullptr, type, [weak = std::weak_ptr<AssetBundle>(self)] {
    auto bundle = weak.lock();
    return bundle != nullptr && bundle->source_ != nullptr;
  });
}

// Detaches the source, then either destroys the loaded objects or hands them to the content
// state's kept list, and lastly leaves the registry.
void AssetBundle::Unload(bool unloadAllLoadedObjects) {
  if (source_ == nullptr) return;
  auto keep = shared_from_this();  // the registry may hold the last reference
  // Emptied before any object is destroyed or moved, so code reached from there already sees an
  // unloaded bundle. Requests in flight hold their own share of the source, so it can outlive this
  // call.
  auto source = std::move(source_);
  source_ = nullptr;
  auto& content = ContentState::Get();
  if (unloadAllLoadedObjects)
    source->DestroyLoaded();
  else
    source->MoveLoaded(content.kept);
  MarkDestroyed();
  content.RemoveBundle(*this);
}

}  // namespace Engine

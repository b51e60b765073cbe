// One open bundle file: payload reads, decoding with references, the loaded objects.
#include "platform/engine/AssetSource.h"

#include "platform/engine/AssetDecoder.h"
#include "platform/engine/ContentState.h"
#include "platform/engine/LogConsole.h"
#include "platform/runtime/ExceptionText.h"
#include "platform/runtime/Stream.h"
#include "platform/runtime/TextUtil.h"

namespace Engine::detail {

// Serves assets from one open bundle. Load reads a payload and passes it to Adopt, which also
// takes payloads read earlier; Adopt calls Decode, whose Resolve loads referenced assets through
// LoadFirst, here or in another source, so loading is recursive. loaded_ and decoding_ run
// parallel to the index entries and must keep that size: the first caches results, the second
// stops reference cycles. If ReadIndex throws, the destructor does not run and the unique_ptr
// releases the stream.
AssetSource::AssetSource(std::unique_ptr<Runtime::Stream> stream, std::uint32_t bufferSize)
    : stream_(std::move(stream)), bufferSize_(bufferSize == 0 ? BundleFile::DefaultReadBuffer : bufferSize) {
  index_ = BundleFile::ReadIndex(*stream_, bufferSize_);
  loaded_.resize(index_.entries.size());
  decoding_.resize(index_.entries.size(), false);
}

AssetSource::~AssetSource() {
  if (stream_ == nullptr) return;
  // An exception leaving a destructor would end the program, so a failed close is only logged.
  try {
    stream_->Close();
  } catch (...) {
    LogConsole::LogError("Closing the asset bundle \"" + Name() + "\": " + Runtime::CurrentExceptionText());
  }
}

std::vector<std::uint8_t> AssetSource::ReadPayload(int entry) {
  // The lock covers the whole read, since threads share one stream and its position; index_ needs
  // none because it does not change after construction.
  std::lock_guard<std::mutex> guard(streamLock_);
  return BundleFile::ReadPayload(*stream_, index_.entries[static_cast<std::size_t>(entry)], bufferSize_);
}

std::vector<int> AssetSource::Matches(const std::string_view* name, const AssetType& type) const {
  std::vector<int> found;
  for (std::size_t i = 0; i < index_.entries.size(); ++i) {
    const auto& entry = index_.entries[i];
    // The kind only rules entries out; LoadFirst tests the loaded object itself with Accepts.
    if (!type.MayMatch(entry.kind)) continue;
    if (name != nullptr && !Runtime::Text::EqualsIgnoreCase(entry.name, *name)) continue;
    found.push_back(static_cast<int>(i));
  }
  return found;
}

std::shared_ptr<Asset> AssetSource::Load(int entry) {
  if (auto cached = Cached(entry)) return cached;
  // Tested before reading, so a cycle costs no second read. If A and B refer to each other,
  // loading A decodes B, whose reference to A comes back null here.
  if (decoding_[static_cast<std::size_t>(entry)]) return nullptr;
  std::vector<std::uint8_t> payload;
  try {
    payload = ReadPayload(entry);
  } catch (...) {
    LogConsole::LogError("Failed to load the asset \"" + index_.entries[static_cast<std::size_t>(entry)].name +
                         "\" of \"" + Name() + "\": " + Runtime::CurrentExceptionText());
    return nullptr;
  }
  return Adopt(entry, payload);
}

std::shared_ptr<Asset> AssetSource::Adopt(int entry, std::span<const std::uint8_t> payload) {
  // Repeated from Load because a payload read on the pool can arrive after the asset was loaded
  // another way; the existing object is then returned, not a second one.
  if (auto cached = Cached(entry)) return cached;
  const auto at = static_cast<std::size_t>(entry);
  if (decoding_[at]) return nullptr;
  decoding_[at] = true;
  std::shared_ptr<Asset> asset;
  try {
    asset = Decode(entry, payload);
  } catch (...) {
    LogConsole::LogError("Failed to load the asset \"" + index_.entries[at].name + "\" of \"" + Name() +
                         "\": " + Runtime::CurrentExceptionText());
  }
  // Cleared after a failure too; nothing is cached then, so a later Load tries again.
  decoding_[at] = false;
  if (asset != nullptr) loaded_[at] = asset;
  return asset;
}

std::shared_ptr<Asset> AssetSource::LoadFirst(std::string_view name, const AssetType& type) {
  for (int entry : Matches(&name, type)) {
    auto asset = Load(entry);
    if (asset != nullptr && type.Accepts(*asset)) return asset;
  }
  return nullptr;
}

std::shared_ptr<Asset> AssetSource::Decode(int entry, std::span<const std::uint8_t> payload) {
  const auto& stored = index_.entries[static_cast<std::size_t>(entry)];
  BundleFile::PayloadReader reader(payload);
  auto references = Resolve(ReadReferences(reader), stored.name);
  return DecodeBody(stored.kind, stored.name, reader, references);
}

SceneContent AssetSource::DecodeScene(int entry, std::span<const std::uint8_t> payload) {
  const auto& stored = index_.entries[static_cast<std::size_t>(entry)];
  BundleFile::PayloadReader reader(payload);
  SceneContent content;
  content.references = Resolve(ReadReferences(reader), stored.name);
  for (std::uint32_t i = 0, n = reader.Count(17); i < n; ++i) content.roots.push_back(ReadNode(reader));
  return content;
}

std::vector<std::shared_ptr<Asset>> AssetSource::Resolve(const std::vector<BundleFile::Reference>& references,
                                                         const std::string& referrer) {
  std::vector<std::shared_ptr<Asset>> resolved;
  resolved.reserve(references.size());
  for (const auto& reference : references) {
    const AssetType type{reference.kind, nullptr};
    if (reference.bundle.empty() || reference.bundle == Name()) {
      resolved.push_back(LoadFirst(reference.asset, type));
      continue;
    }
    auto other = ContentState::Get().FindSource(reference.bundle);
    if (other == nullptr) {
      LogConsole::LogWarning("The asset \"" + referrer + "\" of \"" + Name() + "\" refers to \"" + reference.asset +
                             "\" of \"" + reference.bundle + "\", which is not loaded");
      // The null keeps later references at their stored index, which is how DecodeBody finds them.
      resolved.push_back(nullptr);
      continue;
    }
    resolved.push_back(other->LoadFirst(reference.asset, type));
  }
  return resolved;
}

void AssetSource::DestroyLoaded() {
  // The list is emptied before anything is destroyed, so a lookup during Destroy finds no dying
  // asset; assign then restores one slot per entry.
  auto loaded = std::move(loaded_);
  loaded_.assign(index_.entries.size(), nullptr);
  for (auto& asset : loaded)
    if (asset != nullptr) AssetAccess::Destroy(*asset);
}

void AssetSource::MoveLoaded(std::vector<std::shared_ptr<Asset>>& into) {
  for (auto& asset : loaded_)
    if (asset != nullptr) into.push_back(std::move(asset));
  loaded_.assign(index_.entries.size(), nullptr);
}

int AssetSource::SweepUnused() {
  int swept = 0;
  for (auto& asset : loaded_) {
    // A count of 1 means only loaded_ holds the asset. One still held by an asset in a later slot
    // has a higher count when tested and stays for another sweep.
    if (asset == nullptr || asset.use_count() > 1) continue;
    AssetAccess::Destroy(*asset);
    asset.reset();
    ++swept;
  }
  return swept;
}

}  // namespace Engine::detail

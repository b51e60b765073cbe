// The built-in resources and the unused-asset sweep.
#include "platform/engine/Resources.h"

#include "platform/engine/AssetSource.h"
#include "platform/engine/ContentState.h"
#include "platform/engine/LogConsole.h"
#include "platform/runtime/ExceptionText.h"
#include "platform/runtime/Stream.h"
#include "platform/runtime/TextUtil.h"

namespace Engine {
namespace {

using detail::ContentState;

// Whether `name` is `path` or lies below it, ignoring ASCII case.
bool AtOrBelow(std::string_view name, std::string_view path) {
  if (path.empty()) return true;
  if (!Runtime::Text::StartsWithIgnoreCase(name, path)) return false;
  // The boundary test keeps whole path segments: "Config" takes "Config/DomainConfig" but not
  // "ConfigOld". The index is in range, as a name that starts with the path and differs in size is
  // longer.
  return name.size() == path.size() || name[path.size()] == '/';
}

class UnloadUnusedOperation : public AsyncOperation {};

}  // namespace

bool Resources::Mount(std::unique_ptr<Runtime::Stream> stream) {
  Unmount();
  if (stream == nullptr || !stream->CanRead() || !stream->CanSeek()) {
    LogConsole::LogError("Failed to mount the built-in resources: the stream cannot be read and sought");
    return false;
  }
  // A constructor that throws leaves the mount empty, because the assignment comes after it.
  try {
    ContentState::Get().builtin = std::make_shared<detail::AssetSource>(std::move(stream), 0);
    return true;
  } catch (...) {
    LogConsole::LogError("Failed to mount the built-in resources: " + Runtime::CurrentExceptionText());
    return false;
  }
}

void Resources::Unmount() {
  auto& content = ContentState::Get();
  if (content.builtin == nullptr) return;
  // The mount is cleared before its assets are destroyed, so code run by their destruction finds
  // nothing mounted; the local pointer keeps the source alive until then.
  auto source = std::move(content.builtin);
  content.builtin = nullptr;
  source->DestroyLoaded();
}

bool Resources::IsMounted() { return ContentState::Get().builtin != nullptr; }

std::shared_ptr<Asset> Resources::Load(std::string_view path, const AssetType& type) {
  auto& builtin = ContentState::Get().builtin;
  return builtin == nullptr ? nullptr : builtin->LoadFirst(path, type);
}

std::shared_ptr<AssetRequest> Resources::LoadAsync(std::string_view path, const AssetType& type) {
  const std::string wanted(path);
  auto source = ContentState::Get().builtin;
  // The check holds the source weakly and compares it with the current mount, so it turns false
  // after Unmount and also after another stream is mounted. The null test matters because two
  // empty pointers would compare equal.
  return detail::StartAssetRequest(source, &wanted, type, [weak = std::weak_ptr<detail::AssetSource>(source)] {
    auto mounted = ContentState::Get().builtin;
    return mounted != nullptr && mounted == weak.lock();
  });
}

std::vector<std::shared_ptr<Asset>> Resources::LoadAll(std::string_view path, const AssetType& type) {
  std::vector<std::shared_ptr<Asset>> assets;
  // A copy of the pointer, so the entries reference stays valid even if a load leads to an
  // unmount.
  auto builtin = ContentState::Get().builtin;
  if (builtin == nullptr) return assets;
  const auto& entries = builtin->Index().entries;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // The stored kind rules out entries without loading them; Accepts then decides on the loaded
    // asset.
    if (!type.MayMatch(entries[i].kind) || !AtOrBelow(entries[i].name, path)) continue;
    auto asset = builtin->Load(static_cast<int>(i));
    if (asset != nullptr && type.Accepts(*asset)) assets.push_back(std::move(asset));
  }
  return assets;
}

std::shared_ptr<AsyncOperation> Resources::UnloadUnusedAssets() {
  auto operation = std::make_shared<UnloadUnusedOperation>();
  // There is no background step; the sweep is the completion step, so what counts as unused is
  // judged then, not at this call.
  ContentState::Get().Start(operation, nullptr, [] { ContentState::Get().SweepUnused(); });
  return operation;
}

}  // namespace Engine

// Second lightmaps per renderer.
#include "graphics/LightmapManager.h"

#include "core/CallBack.h"
#include "package/ResourceManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/MaterialPropertyBlock.h"
#include "platform/engine/Shader.h"
#include "platform/engine/Texture.h"

namespace Core::Graphics::Lightmap {
namespace {

// Every occurrence of `what` taken out of `text`. An empty `what` removes nothing (and never loops).
void RemoveAll(std::string& text, const std::string& what) {
  if (what.empty()) return;
  // Searching again from the erase position is enough, since the text behind the match has moved
  // up to it.
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at)) text.erase(at, what.size());
}

// The extension of the path's last part, dot included; empty when it has none.
std::string ExtensionOf(const std::string& path) {
  const auto slash = path.find_last_of("/\\");
  const auto dot = path.rfind('.');
  // A dot before the last slash belongs to a folder, so "Maps.v1/a" has no extension, and neither
  // has "a." with nothing after its dot.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot + 1 == path.size()) return {};
  return path.substr(dot);
}

bool EndsWith(const std::string& text, const std::string& end) {
  // The size test comes first, because the subtraction would wrap around for a text shorter than
  // the ending.
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

// With isUnlock, "Assets/Resources/Maps/a.png" becomes "Maps/a_t"; without it, "Maps/a". An
// address that already ends in "_t" does not get a second one.
std::string LightmapManager::AddressOf(const std::string& texturePath, bool isUnlock) {
  std::string address = texturePath;
  RemoveAll(address, ExtensionOf(texturePath));
  RemoveAll(address, "Assets/Resources/");
  const std::string night = SECOND_NIGHT_LIGHTMAP_END;
  if (isUnlock) {
    if (!EndsWith(address, night)) address += night;
  } else if (EndsWith(address, night)) {
    address.erase(address.size() - night.size());
  }
  return address;
}

void LightmapManager::OnWake() { textureID = Engine::Shader::PropertyToID("_Lightmap2"); }

void LightmapManager::LoadLightmap(Engine::Renderer* renderer, bool isUnlock) {
  if (!lightmapInfo || renderer == nullptr) return;
  for (const auto& info : *lightmapInfo)
    if (info.renderer.Get() == renderer) {
      LoadOne(info, isUnlock);
      return;
    }
}

void LightmapManager::LoadLightmap(bool isUnlock) {
  if (!lightmapInfo) return;
  const auto entries = *lightmapInfo;  // a copy: a load answered inside the call may change the list
  for (const auto& info : entries) LoadOne(info, isUnlock);
}

void LightmapManager::LoadOne(const LightmapInfo& info, bool isUnlock) {
  if (!info.renderer) return;
  auto* resources = ResourceManager::Instance();
  if (resources == nullptr) return;
  // 0 means unresolved, so a load that comes before OnWake resolves the id itself.
  if (textureID == 0) textureID = Engine::Shader::PropertyToID("_Lightmap2");
  // The callback captures copies of the id and the handle, not the manager or the entry, so it can
  // still run when either of those is gone.
  const int id = textureID;
  Engine::Handle<Engine::Renderer> renderer = info.renderer;
  resources->Load<Engine::Texture>(
      AddressOf(info.texturePath, isUnlock),
      CallBack<std::shared_ptr<Engine::Texture>>([renderer, id](std::shared_ptr<Engine::Texture> texture) {
        // The handle is resolved on arrival, as the renderer may have been destroyed while the
        // texture was loading.
        auto* target = renderer.Get();
        if (!texture || target == nullptr) return;
        Engine::MaterialPropertyBlock block;
        block.SetTexture(id, std::move(texture));
        target->SetPropertyBlock(block);
      }));
}

void LightmapManager::Save(std::vector<LightmapInfo> list) {
  if (Engine::Application::IsEditor()) lightmapInfo = std::move(list);
}

std::optional<std::vector<LightmapInfo>> LightmapManager::Load() const {
  // None also comes back in the editor while no list has been set.
  if (!Engine::Application::IsEditor()) return std::nullopt;
  return lightmapInfo;
}

}  // namespace Core::Graphics::Lightmap

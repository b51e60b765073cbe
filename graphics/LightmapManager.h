// Second lightmaps: loads a day or night lightmap texture per renderer and hands it to the renderer as "_Lightmap2".
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Renderer.h"

namespace Core::Graphics::Lightmap {

// One renderer's second lightmap.
struct LightmapInfo {
  Engine::Handle<Engine::Renderer> renderer;  // null; the renderer lit
  int materialIndex = 0;                      // 0; material slot
  std::string texturePath;                    // empty; project path, e.g. "Assets/Resources/Maps/a.png"
};

// Main thread. Loads through the resource manager; a load that brings no texture, or arrives after the
// renderer is gone, changes nothing.
class LightmapManager : public Engine::Component {
 public:
  static constexpr const char* SECOND_NIGHT_LIGHTMAP_END = "_t";  // suffix of the night variant's address

  std::optional<std::vector<LightmapInfo>> lightmapInfo;  // none; the renderers and their lightmaps (set in the scene)
  int textureID = 0;                                      // 0; property id of "_Lightmap2", resolved at wake

  // Loads the second lightmap of the first entry for `renderer`: the night variant ("_t") when `isUnlock`.
  void LoadLightmap(Engine::Renderer* renderer, bool isUnlock);
  // The same for every entry, in list order.
  void LoadLightmap(bool isUnlock);
  // Editor only: replaces the list (ignored elsewhere).
  void Save(std::vector<LightmapInfo> list);
  // Editor only: the list (none elsewhere).
  std::optional<std::vector<LightmapInfo>> Load() const;

  // The resource address of a lightmap: `texturePath` without its file extension and without
  // "Assets/Resources/", with "_t" ensured at the end when `isUnlock`, removed from the end otherwise.
  static std::string AddressOf(const std::string& texturePath, bool isUnlock);

 protected:
  void OnWake() override;

 private:
  void LoadOne(const LightmapInfo& info, bool isUnlock);
};

}  // namespace Core::Graphics::Lightmap

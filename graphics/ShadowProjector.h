// Projector shadows: a shadow camera renders the projector's layer as depth into a texture the projector lays on the ground.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/engine/Camera.h"
#include "platform/engine/Component.h"
#include "platform/engine/Projector.h"
#include "platform/engine/RenderTexture.h"

namespace Core {

// For the medium and high tiers. Main thread. Outside the editor a projector shadow that fails its checks
// (no projector, material or camera on the object, the low tier, an unsupported shader) destroys its whole
// object; in the editor it deactivates it, and an unsupported shader is reloaded by name instead.
class ShadowProjector : public Engine::Component {
 public:
  std::int32_t TextureWidth() const { return textureWidth; }
  void SetTextureWidth(std::int32_t width) { textureWidth = width; }
  std::int32_t TextureHeight() const { return textureHeight; }
  void SetTextureHeight(std::int32_t height) { textureHeight = height; }

  bool textureChanged = true;                        // true; the texture is made at the next late frame
  Engine::Handle<Engine::Projector> projector;       // the projector on this object
  Engine::Handle<Engine::Camera> Camera;             // the shadow camera on this object
  std::shared_ptr<Engine::RenderTexture> shadowTexture;  // null; the depth image, a temporary held until destroyed
  int globalMaximumLOD = 0;                          // 0; the global shader level of detail saved during the shadow render

 protected:
  void OnWake() override;
  void OnLateUpdate() override;
  void OnDestroy() override;

 private:
  void OnCamreaPreRender(Engine::Camera* camera);
  void OnCamreaPostRender(Engine::Camera* camera);
  void DestoryShadowTexture();
  // Removes the object (deactivates it in the editor).
  void RemoveObject();

  std::int32_t textureWidth = 128;   // 128; shadow texture width, replaced by the tier's size at wake
  std::int32_t textureHeight = 128;  // 128; shadow texture height, likewise
  int preRenderListener = 0;         // 0; id of the global pre-render subscription
  int postRenderListener = 0;        // 0; id of the global post-render subscription
};

}  // namespace Core

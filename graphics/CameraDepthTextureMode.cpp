// Depth-texture mode by tier.
#include "graphics/CameraDepthTextureMode.h"

#include "graphics/QualityTier.h"
#include "platform/engine/SceneObject.h"

// Chooses the depth-texture mode once, at wake; the component then destroys itself even if its
// object has no camera.
void CameraDepthTextureMode::OnWake() {
  if (auto* camera = Owner()->GetComponent<Engine::Camera>())
    camera->SetDepthTextureMode(Core::QualityTier::Allows(Core::QualityTier::High) ? depthTextureMode : Engine::DepthTextureMode::None);
  Engine::SceneObject::Destroy(this);
}

// Keeps or removes detail variants by quality tier.
#include "graphics/LODSettings.h"

#include "graphics/QualityTier.h"
#include "platform/engine/Application.h"

namespace Core {
namespace {

bool IsMobilePlatform() { return Engine::Application::CurrentPlatform() == Engine::Platform::AndroidDevice; }

// Shows the variant, or hides it (destroying it on mobile platforms).
void Keep(const Engine::Handle<Engine::SceneObject>& variant, bool shown) {
  auto* object = variant.Get();
  if (object == nullptr) return;
  if (shown) {
    object->SetActive(true);
    return;
  }
  object->SetActive(false);
  if (IsMobilePlatform()) Engine::SceneObject::Destroy(object);
}

}  // namespace

void LODSettings::OnWake() {
  Keep(lod_medium, QualityTier::Allows(QualityTier::Medium));
  Keep(lod_high, QualityTier::Allows(QualityTier::High));
  Keep(lod_high_close, !QualityTier::Allows(QualityTier::High));
  if (IsMobilePlatform()) {
    lod_high = nullptr;
    lod_medium = nullptr;
    lod_high_close = nullptr;
    Engine::SceneObject::Destroy(this);
  }
}

}  // namespace Core

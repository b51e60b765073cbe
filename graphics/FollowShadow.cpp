// Blob shadow following a bone.
#include "graphics/FollowShadow.h"

#include <algorithm>

#include "graphics/QualityTier.h"
#include "platform/engine/SceneObject.h"

namespace Core {

// Looks up the quad's renderer once, then places and sizes the quad from the bone's local position
// at each update. A bone below height 0 hides the quad, and the first update with it back at 0 or
// above shows it again.
void FollowShadow::OnWake() {
  auto* renderer = Owner()->GetComponent<Engine::MeshRenderer>();
  render = Engine::Handle<Engine::MeshRenderer>(renderer);
  if (!bones || QualityTier::Allows(QualityTier::High)) {
    SetEnabled(false);
    if (renderer != nullptr) renderer->SetEnabled(false);
  }
}

void FollowShadow::OnUpdate() {
  auto* bone = bones.Get();
  if (bone == nullptr) return;
  auto* renderer = render.Get();
  const Engine::Vector3 p = bone->LocalPosition();
  if (p.y < 0) {
    if (renderer != nullptr) renderer->SetEnabled(false);
    return;
  }
  if (renderer != nullptr && !renderer->Enabled()) renderer->SetEnabled(true);
  // The factor is 2 at height 0, 1 at height 1 and 0 at height 2; the max stops it from turning
  // negative and mirroring the quad higher up.
  const float s = std::max(0.0f, (p.y * -0.5f + 1) * 2);
  auto* quad = Owner()->GetTransform();
  quad->SetLocalScale(Engine::Vector3{s * Scale.x, s * Scale.y, s * Scale.z});
  quad->SetLocalPosition(Engine::Vector3{p.x + Offset.x, 0.01f, p.z + Offset.z});
}

}  // namespace Core

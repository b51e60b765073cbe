// Blob shadow: a quad that follows one bone in the horizontal plane and shrinks as the bone rises.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vector3.h"

namespace Core {

// For the low and medium tiers: at the high tier, or without a bone, it disables itself and its quad.
class FollowShadow : public Engine::Component {
 public:
  Engine::Handle<Engine::Transform> bones;        // null; the bone followed
  Engine::Handle<Engine::MeshRenderer> render;    // the shadow quad's renderer on this object, found at wake
  Engine::Vector3 Scale{1, 1, 1};                 // (1, 1, 1); quad scale at a bone height of 0.5
  Engine::Vector3 Offset;                         // zero; horizontal offset from the bone (y unused)

 protected:
  void OnWake() override;
  void OnUpdate() override;
};

}  // namespace Core

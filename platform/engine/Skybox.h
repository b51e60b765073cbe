// The skybox component: the sky material a camera on the same object clears with.
#pragma once

#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Material.h"

namespace Engine {

class Skybox : public Component {
 public:
  std::shared_ptr<Material> material;  // null; the sky drawn behind everything when the camera clears with it
};

// A camera's lens-flare layer: lets flares show in that camera. Carries no state of its own.
class FlareLayer : public Component {};

}  // namespace Engine

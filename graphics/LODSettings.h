// Keeps or removes three detail variants of an object by quality tier when it wakes.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"

namespace Core {

// Main thread. On mobile platforms variants that are not shown are destroyed, and the component removes
// itself; elsewhere they are only deactivated, so the editor can switch tiers and wake the object again.
class LODSettings : public Engine::Component {
 public:
  Engine::Handle<Engine::SceneObject> lod_high;        // null; shown at the high tier
  Engine::Handle<Engine::SceneObject> lod_medium;      // null; shown at the medium tier and above
  Engine::Handle<Engine::SceneObject> lod_high_close;  // null; shown below the high tier

 protected:
  void OnWake() override;
};

}  // namespace Core

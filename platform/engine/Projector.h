// The projector component: casts its material onto the geometry inside its frustum.
#pragma once

#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Material.h"

namespace Engine {

// The headless engine draws nothing; the fields are what a renderer would read. Main thread.
class Projector : public Component {
 public:
  std::shared_ptr<Material> material;  // null; what is projected
  int ignoreLayers = 0;                // 0; layer mask of objects the projection skips
  bool orthographic = false;           // false; parallel projection
  float orthographicSize = 10;         // 10; half the height of the orthographic volume, world units
  float fieldOfView = 60;              // 60; vertical angle in degrees (perspective)
  float aspectRatio = 1;               // 1; width over height
  float nearClipPlane = 0.1f;          // 0.1; world units
  float farClipPlane = 100;            // 100; world units
};

}  // namespace Engine

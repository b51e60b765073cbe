// Small geometric helpers on the engine's vectors.
#pragma once

#include "platform/engine/Vector3.h"

namespace Core {

class MathUtils {
 public:
  // Heading from a to b on the ground plane (Y ignored), in degrees from +Z towards +X, in (-180, 180]:
  // 0 when the points coincide on the plane, 90 towards +X, 180 towards -Z.
  static float GetAngle(const Engine::Vector3& a, const Engine::Vector3& b);
};

}  // namespace Core

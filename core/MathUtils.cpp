// Geometric helpers.
#include "core/MathUtils.h"

#include <cmath>

namespace Core {

// Settles a zero dz before dividing, then takes the arctangent of dx/dz and corrects it by half a
// turn.
float MathUtils::GetAngle(const Engine::Vector3& a, const Engine::Vector3& b) {
  const float dx = b.x - a.x;
  const float dz = b.z - a.z;
  if (dz == 0.0f) {
    if (dx == 0.0f) return 0.0f;
    return dx > 0.0f ? 90.0f : -90.0f;
  }
  if (dx == 0.0f && dz < 0.0f) return 180.0f;
  float angle = static_cast<float>(std::atan(static_cast<double>(dx / dz))) * 57.29578f;
  // atan only spans -90 to 90: dx 1, dz -1 gives -45, shifted here to 135.
  if (dz < 0.0f) angle += dx > 0.0f ? 180.0f : -180.0f;
  return angle;
}

}  // namespace Core

// The render's pan law and roll-off curves.
#include "platform/engine/AudioSpatial.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Engine::AudioSpatial {

// Stateless arithmetic that turns pans and distances into channel gains. StereoBalance rescales
// the result of ConstantPowerPan, while the outputs of SpatialPan and RolloffGain fit the 3D
// inputs of BlendPan and BlendGain. Pans, spreads and blends are clamped on entry, so callers may
// pass raw values.
StereoGains ConstantPowerPan(float pan) {
  const double angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0) * std::numbers::pi / 4;
  return {static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))};
}

// Pan 0.5 has power gains of about 0.38 and 0.92; scaled they become 0.54 and 1.31, and the cap
// holds the right side at 1.
StereoGains StereoBalance(float pan) {
  const StereoGains power = ConstantPowerPan(pan);
  const float root2 = std::numbers::sqrt2_v<float>;
  return {std::min(1.0f, power.left * root2), std::min(1.0f, power.right * root2)};
}

float RolloffGain(AudioRolloffMode mode, float distance, float minDistance, float maxDistance,
                  const AnimationCurve& custom) {
  if (std::isnan(distance)) distance = 0;
  minDistance = std::max(0.0f, minDistance);
  // Runs after the minimum is made non-negative, so the clamp below gets ordered bounds.
  maxDistance = std::max(minDistance, maxDistance);
  switch (mode) {
    case AudioRolloffMode::Logarithmic: {
      const float d = std::clamp(distance, minDistance, maxDistance);
      // Only a zero minimum at zero distance gets here; dividing would be 0 / 0.
      if (d <= 0) return 1;
      return std::min(1.0f, minDistance / d);
    }
    case AudioRolloffMode::Linear: {
      if (distance <= minDistance) return 1;
      if (distance >= maxDistance) return 0;
      // Equal distances have already returned above, so the divisor is positive. With 10 and 110,
      // distance 35 gives 0.75.
      return 1 - (distance - minDistance) / (maxDistance - minDistance);
    }
    case AudioRolloffMode::Custom: {
      const float t = maxDistance > 0 ? std::clamp(distance / maxDistance, 0.0f, 1.0f) : 0;
      return std::max(0.0f, custom.Evaluate(t));
    }
  }
  return 1;
}

float SpatialPan(float rightward, float spreadDegrees) {
  const double spread = std::clamp(spreadDegrees, 0.0f, 360.0f) * std::numbers::pi / 180;
  return std::clamp(static_cast<float>(rightward * std::cos(spread / 2)), -1.0f, 1.0f);
}

float BlendPan(float blend, float stereoPan, float spatialPan) {
  const float b = std::clamp(blend, 0.0f, 1.0f);
  return (1 - b) * stereoPan + b * spatialPan;
}

float BlendGain(float blend, float rolloffGain) {
  const float b = std::clamp(blend, 0.0f, 1.0f);
  return (1 - b) + b * rolloffGain;
}

}  // namespace Engine::AudioSpatial

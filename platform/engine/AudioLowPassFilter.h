// The low-pass filter component: a second-order low-pass on every audio source of its object.
#pragma once

#include <optional>

#include "platform/engine/AnimationCurve.h"
#include "platform/engine/Component.h"

namespace Engine {

// The filter applies to each source on its object (each source keeps its own filter state), before
// the source's volume and pan, unless the source bypasses effects or the filter is not live.
// The response is AudioBiquad's low-pass form with Q = the resonance.
class AudioLowPassFilter : public Component {
 public:
  float CutoffFrequency() const { return cutoff_; }
  void SetCutoffFrequency(float hz);  // clamped to 10 .. 22000
  float LowpassResonanceQ() const { return resonance_; }
  void SetLowpassResonanceQ(float q);  // clamped to 1 .. 10
  // A curve over distance / max distance of a 3D source, giving the cutoff as a fraction of 22000 Hz;
  // while set it replaces CutoffFrequency for sources with a spatial blend above 0.
  const std::optional<AnimationCurve>& CustomCutoffCurve() const { return curve_; }
  void SetCustomCutoffCurve(std::optional<AnimationCurve> curve) { curve_ = std::move(curve); }

 private:
  float cutoff_ = 5000;                 // 5000; cutoff in Hz
  float resonance_ = 1;                 // 1; Q of the section
  std::optional<AnimationCurve> curve_; // none; distance-driven cutoff
};

}  // namespace Engine

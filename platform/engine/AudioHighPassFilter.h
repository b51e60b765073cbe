// The high-pass filter component: a second-order high-pass on every audio source of its object.
#pragma once

#include "platform/engine/Component.h"

namespace Engine {

// Applies like AudioLowPassFilter (after it, when both are on the object), with AudioBiquad's high-pass
// form and Q = the resonance.
class AudioHighPassFilter : public Component {
 public:
  float CutoffFrequency() const { return cutoff_; }
  void SetCutoffFrequency(float hz);  // clamped to 10 .. 22000
  float HighpassResonanceQ() const { return resonance_; }
  void SetHighpassResonanceQ(float q);  // clamped to 1 .. 10

 private:
  float cutoff_ = 5000;  // 5000; cutoff in Hz
  float resonance_ = 1;  // 1; Q of the section
};

}  // namespace Engine

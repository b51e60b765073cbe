// The low-pass filter component.
#include "platform/engine/AudioLowPassFilter.h"

#include <algorithm>
#include <cmath>

namespace Engine {

// Clamps the filter's cutoff and resonance to their ranges; a NaN is ignored and the previous
// value stays in place.
void AudioLowPassFilter::SetCutoffFrequency(float hz) {
  if (!std::isnan(hz)) cutoff_ = std::clamp(hz, 10.0f, 22000.0f);
}

void AudioLowPassFilter::SetLowpassResonanceQ(float q) {
  if (!std::isnan(q)) resonance_ = std::clamp(q, 1.0f, 10.0f);
}

}  // namespace Engine

// Ducks one sub-mixer while enabled: its cutoff, a snapshot transition and a volume dip, undone when disabled.
#pragma once

#include "platform/engine/Component.h"

#include <string>

namespace Tonalis::Components {

class MixerController : public Engine::Component {
 public:
  std::string subMixerName;  // empty; the sub-mixer to duck
  float cutoffFreq = 22000;  // 22000 Hz; cutoff while enabled
  float resonance = 1;       // 1; seconds of the snapshot transition
  float fadevol = 10;        // 10 dB; the volume dip
  float fadetime = 1;        // 1 s; the volume ramp
  std::string cutoffName, resonanceName, mixerVolName;  // empty; formed from subMixerName when it wakes

 protected:
  void OnWake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Apply(bool ducked);
};

}  // namespace Tonalis::Components

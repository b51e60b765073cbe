// Pre-rolls an effect: poses its legacy animations at a start time and advances its particle systems by hand.
#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/ParticleSystem.h"

namespace Core {

// Main thread. The first frame after SetSkipTime advances the particles by the pre-roll time, later
// frames by the frame's time.
class EffectSimulater : public Engine::Component {
 public:
  std::vector<Engine::Handle<Engine::ParticleSystem>> particles;  // the particle systems under the object, found at start
  float skipTime = 0;  // 0; pre-roll seconds (set in the scene or by SetSkipTime)
  float time = 0;      // 0; seconds to advance the particles by at the next frame

  // Sets the pre-roll time and poses every legacy animation of the object and its children at it: each
  // stops playing by itself, shows its clip's pose at `seconds` and is disabled.
  void SetSkipTime(float seconds);

 protected:
  void OnStart() override;
  void OnEnable() override;
  void OnUpdate() override;
};

}  // namespace Core

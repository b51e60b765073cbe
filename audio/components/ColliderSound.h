// Contact sounds: events posted when a collider enters or leaves the trigger volume or a collision begins or ends, with the impact force as a parameter.
#pragma once

#include "audio/components/AudioEmitter3D.h"

#include <vector>

namespace Tonalis::Components {

// Its contact handlers replace the trigger handler's and do not look at SetOn; its activation does nothing.
class ColliderSound : public AudioEmitter3D {
 public:
  std::vector<Configs::PostEventReference> EnterEvents;  // empty; posted on entering and on a collision's start
  std::vector<Configs::PostEventReference> ExitEvents;   // empty; posted on leaving and on a collision's end
  Configs::AudioParameterReference CollisionForceParameter;  // empty name; set to the impact speed × ValueScale
  float ValueScale = 1;                                       // 1

  bool IsValid() const override;

  void OnTriggerEnter(Engine::Collider& other) override;
  void OnTriggerExit(Engine::Collider& other) override;
  // The force parameter first, then the enter events, both on GetEmitter(the other object).
  void OnCollisionEnter(const Engine::Collision& collision) override;
  void OnCollisionExit(const Engine::Collision& collision) override;
};

}  // namespace Tonalis::Components

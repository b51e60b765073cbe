// One-shot effects of an object: events posted when it wakes, is enabled (optionally after a delay) and is disabled.
#pragma once

#include "audio/components/AudioEmitter3D.h"

#include <vector>

namespace Tonalis::Components {

class EffectSound : public AudioEmitter3D {
 public:
  std::vector<Configs::PostEventReference> AwakeEvents;    // empty; posted when the component wakes
  std::vector<Configs::PostEventReference> EnableEvents;   // empty; posted when it is enabled
  std::vector<Configs::PostEventReference> DisableEvents;  // empty; posted when it is disabled
  float DelayTime = 0;                                     // 0 s; scaled seconds before the enable events
  bool AutoEnable = true;                                  // true; the enable events are posted at all

  // Some enable event has a name.
  bool IsValid() const override;

 protected:
  // Replaces the base wake: no "Component is empty" line and no wake activation.
  void HandleWakeEvent() override;
  void HandleEnableEvent() override;
  // Replaces the trigger handler's disable handler.
  void HandleDisableEvent() override;

 private:
  Engine::Routine PostAfterDelay();
};

}  // namespace Tonalis::Components

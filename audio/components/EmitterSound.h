// Looping ambient emitters as the registry's distance step sees them: their events and triggered flag.
#pragma once

#include "audio/components/TnComponent.h"
#include "audio/engine/AudioEnums.h"
#include "audio/engine/AudioReferences.h"

#include <vector>

namespace Tonalis::Components {

class EmitterSound : public TnComponent {
 public:
  std::vector<Configs::PostEventReference> Events;  // empty; the emitter's events, the first naming its key
  bool Triggered = false;                           // false; its sound is playing on its object

  // Cancels the events while the emitter is flagged as triggered.
  virtual void StopSound() {
    if (!Triggered) return;
    for (const auto& event : Events) event.Cancel(Owner());
  }
  // Posts every event on the emitter's object.
  virtual void PostEvents3D(Tools::AudioTriggerSource trigger) {
    for (const auto& event : Events) event.Post(Owner(), trigger);
  }
};

}  // namespace Tonalis::Components

// The events a toggle sounds when switched on and off.
#pragma once

#include "audio/components/TnUIHandler.h"

#include <vector>

namespace Tonalis::Components {

class ToggleSound : public TnUIHandler {
 public:
  std::vector<Configs::PostEventReference> ToggleOnEvents;   // empty
  std::vector<Configs::PostEventReference> ToggleOffEvents;  // empty

  bool IsValid() const override { return AnyValid(ToggleOnEvents) || AnyValid(ToggleOffEvents); }
  void PlaySound(bool isOn) {
    PostEvents(isOn ? ToggleOnEvents : ToggleOffEvents, Tools::AudioTriggerSource::ToggleSound, Owner());
  }
};

}  // namespace Tonalis::Components

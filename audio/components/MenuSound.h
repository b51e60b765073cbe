// The events a menu sounds when it is shown and hidden.
#pragma once

#include "audio/components/TnUIHandler.h"

#include <vector>

namespace Tonalis::Components {

// Its enable and disable handlers replace the listener hooks.
class MenuSound : public TnUIHandler {
 public:
  std::vector<Configs::PostEventReference> OpenEvents;   // empty; posted when the enable handler runs
  std::vector<Configs::PostEventReference> CloseEvents;  // empty; posted when the disable handler runs

  bool IsValid() const override { return AnyValid(OpenEvents) || AnyValid(CloseEvents); }

 protected:
  void HandleEnableEvent() override { PostEvents(OpenEvents, Tools::AudioTriggerSource::MenuSound, Owner()); }
  void HandleDisableEvent() override { PostEvents(CloseEvents, Tools::AudioTriggerSource::MenuSound, Owner()); }
};

}  // namespace Tonalis::Components

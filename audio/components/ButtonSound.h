// The events a button sounds when clicked and when the pointer enters or leaves it.
#pragma once

#include "audio/components/TnUIHandler.h"

#include <vector>

namespace Tonalis::Components {

class ButtonSound : public TnUIHandler {
 public:
  std::vector<Configs::PostEventReference> ClickEvents;  // empty
  Configs::PostEventReference PointerEnterEvent;         // empty name
  Configs::PostEventReference PointerExitEvent;          // empty name

  bool IsValid() const override { return AnyValid(ClickEvents) || PointerEnterEvent.IsValid() || PointerExitEvent.IsValid(); }
};

}  // namespace Tonalis::Components

// The event a scrolled view sounds.
#pragma once

#include "audio/components/TnUIHandler.h"

namespace Tonalis::Components {

class ScrollSound : public TnUIHandler {
 public:
  Configs::PostEventReference ScrollEvent;  // empty name

  bool IsValid() const override { return ScrollEvent.IsValid(); }
};

}  // namespace Tonalis::Components

// A free list of events a UI control may sound.
#pragma once

#include "audio/components/TnUIHandler.h"

#include <vector>

namespace Tonalis::Components {

struct UIAudioEvent {
  Configs::PostEventReference AudioEvent;  // empty name

  bool operator==(const UIAudioEvent&) const = default;
};

class EventSound : public TnUIHandler {
 public:
  std::vector<UIAudioEvent> AudioEvents;  // empty
};

}  // namespace Tonalis::Components

// One sound of a legacy clip: the clip's name, the frame it fires at and the event posted.
#pragma once

#include "audio/engine/AudioReferences.h"

#include <string>

namespace Tonalis::Components {

struct AnimationAudioEvent {
  std::string ClipName;                  // empty; the legacy clip
  int Frame = 0;                         // 0; frame at which the event fires
  Configs::PostEventReference AudioEvent;  // empty name; the event, its kind and its action

  bool operator==(const AnimationAudioEvent&) const = default;
};

}  // namespace Tonalis::Components

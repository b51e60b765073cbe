// The tags an object carries for the trigger components' tag matching.
#pragma once

#include "audio/components/TnComponent.h"
#include "audio/engine/AudioEnums.h"

namespace Tonalis::Components {

class AudioTag : public TnComponent {
 public:
  AudioTags Tags = AudioTags::None;  // None; bit flags matched against a trigger's MatchTags
};

}  // namespace Tonalis::Components

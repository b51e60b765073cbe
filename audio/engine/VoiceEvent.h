// Voice-line events: neutral operations until the voice playback supplies them.
#pragma once

#include "audio/engine/AudioEvent.h"

namespace Tonalis::Configs {

class VoiceEvent : public AudioEvent {
 public:
  AudioEventType GetEventType() const override { return AudioEventType::Voice; }
  // Length in seconds of the clip the event last chose; 0 when none.
  virtual float CurrentClipLength() const { return 0; }
};

}  // namespace Tonalis::Configs

// One admitted voice in a voice limiter: the play it stands for, its priority, admission time and distance.
#pragma once

#include "audio/engine/AudioEventInstance.h"
#include "platform/engine/Object.h"

#include <cstdint>

namespace Tonalis::Configs {

struct AudioVoiceInstance {
  Engine::Handle<Tonalis::SoundClipInstance> SoundClipInstance;    // none; set for sounds
  Engine::Handle<Tonalis::VoiceEventInstance> VoiceEventInstance;  // none; set for voice lines
  std::uint8_t Priority = 127;                                     // 127; copied from the event
  bool isVoice = false;                                            // false; true for voice lines
  float PlayTime = 0;                                              // 0; scaled game time at admission

  // 0 when the event is 2D (spatial blend 0); else the emitter's distance to the listener (1000 when
  // either is missing).
  float Distance() const;
  // The play as an instance (null when gone), its emitter and the name a limiter line gives it.
  AudioEventInstance* Instance() const;
  Engine::SceneObject* Emitter() const;
  std::string LogName() const;
};

}  // namespace Tonalis::Configs

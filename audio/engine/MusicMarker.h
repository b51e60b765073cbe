// Plain records of music configs: a marker of tempo, metre and key where a bar begins, and a stinger's clip per key.
#pragma once

#include "audio/engine/AudioEnums.h"

#include <cstdint>
#include <memory>

namespace Engine {
class AudioClip;
}

namespace Tonalis::Configs {

struct MusicMarker {
  int BarNumber = 0;                                          // 0; the bar where this marker's grid begins
  float Tempo = 120;                                          // 120; beats per minute, above 0 in a loaded bank
  std::uint8_t BeatsPerBar = 4;                               // 4; above 0 in a loaded bank
  Tonalis::BeatDuration BeatDuration = Tonalis::BeatDuration::_4;  // _4; the beat is a quarter, eighth or sixteenth
  MusicKey KeyCenter = MusicKey::C;                           // C

  // Seconds per beat: 60, 30 or 15 divided by the tempo (32-bit float).
  float BeatDurationInSeconds() const;
  float BarDurationInSeconds() const;
  float TotalDurationInSeconds(float endBarNumber) const;
};

struct KeyAssignment {
  MusicKey Keys = MusicKey::All;             // All; the music keys this clip serves
  std::shared_ptr<Engine::AudioClip> Clip;  // none; played when the music's key is one of Keys
};

}  // namespace Tonalis::Configs

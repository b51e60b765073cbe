// Marker durations in 32-bit float.
#include "audio/engine/MusicMarker.h"
#include "audio/engine/MusicTime.h"

namespace Tonalis::Configs {

// Derives a marker's durations step by step: at tempo 120 with four quarter beats, a beat lasts
// 0.5 s, a bar 2 s, and bars 0 to 8 last 16 s.
float MusicMarker::BeatDurationInSeconds() const { return MusicTime::BeatSeconds(*this); }
float MusicMarker::BarDurationInSeconds() const { return BeatDurationInSeconds() * static_cast<float>(BeatsPerBar); }
float MusicMarker::TotalDurationInSeconds(float endBarNumber) const {
  return BarDurationInSeconds() * (endBarNumber - static_cast<float>(BarNumber));
}

}  // namespace Tonalis::Configs

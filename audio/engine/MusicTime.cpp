// Music sample arithmetic, all in 32-bit float as the grid is authored.
#include "audio/engine/MusicTime.h"
#include "core/NumberCast.h"

#include <cmath>

namespace Tonalis::MusicTime {

// Converts musical lengths to whole samples and samples back to seconds, using nothing but the
// arguments. Loop and pick-up lengths stay in seconds until a single floor at the end, while
// GridLengthSamples multiplies a beat that is already floored. Tempo and BeatsPerBar are used as
// divisors, so both must be above 0.
int SecondsToSamples(float seconds, int rate) {
  return Core::SaturatingToInt(std::floor(seconds * static_cast<float>(rate)));
}

// Any duration other than an eighth or sixteenth counts as a quarter. At tempo 120 an eighth lasts
// 30 / 120 = 0.25 s.
float BeatSeconds(const Configs::MusicMarker& marker) {
  float whole = 60.0f;
  if (marker.BeatDuration == BeatDuration::_8) whole = 30.0f;
  if (marker.BeatDuration == BeatDuration::_16) whole = 15.0f;
  return whole / marker.Tempo;
}

int BeatSamples(const Configs::MusicMarker& marker, int rate) { return SecondsToSamples(BeatSeconds(marker), rate); }

int LoopDurationSamples(const std::vector<Configs::MusicMarker>& markers, BarAndBeat exit, int rate) {
  if (markers.empty()) return 0;
  float seconds = 0;
  // Each marker governs the bars up to the next one; the last is handled below because it ends at
  // the exit.
  for (std::size_t i = 0; i + 1 < markers.size(); ++i) {
    const auto& m = markers[i];
    seconds += BeatSeconds(m) * static_cast<float>(m.BeatsPerBar) * static_cast<float>(markers[i + 1].BarNumber - m.BarNumber);
  }
  const auto& last = markers.back();
  // With the last marker at bar 4, four beats per bar and exit (8, 2), this is 2/4 + 8 - 4 = 4.5
  // bars.
  const float bars = static_cast<float>(exit.Beat) / static_cast<float>(last.BeatsPerBar) + static_cast<float>(exit.Bar) -
                     static_cast<float>(last.BarNumber);
  seconds += BeatSeconds(last) * static_cast<float>(last.BeatsPerBar) * bars;
  return SecondsToSamples(seconds, rate);
}

int PickUpLengthSamples(const std::vector<Configs::MusicMarker>& markers, float pickupBeats, int rate) {
  if (markers.empty()) return 0;
  return SecondsToSamples(pickupBeats * BeatSeconds(markers.front()), rate);
}

int GridLengthSamples(TransitionInterval interval, BarAndBeat grid, int beatsPerBar, int beatSamples, int trackSamples) {
  switch (interval) {
    case TransitionInterval::NextBeat: return beatSamples;
    case TransitionInterval::NextBar: return beatSamples * beatsPerBar;
    // Grid (1, 2) with four beats per bar and 24000 samples per beat gives (4 + 2) x 24000 =
    // 144000.
    case TransitionInterval::NextGrid: return (grid.Bar * beatsPerBar + grid.Beat) * beatSamples;
    case TransitionInterval::ExitCue: return trackSamples;
    case TransitionInterval::Immediate: break;
  }
  return 0;
}

float PitchFactor(float pitch) { return pitch == 0 ? 1.0f : std::fabs(pitch); }

float SamplesToTime(int samples, float pitch, int rate) {
  return static_cast<float>(samples) / PitchFactor(pitch) / static_cast<float>(rate);
}

int TimeToSamples(float seconds, float pitch, int rate) {
  return Core::SaturatingToInt(std::floor(PitchFactor(pitch) * seconds * static_cast<float>(rate)));
}

}  // namespace Tonalis::MusicTime

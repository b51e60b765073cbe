// The sample arithmetic of music in one place: seconds to samples, loop and pick-up lengths, grid lengths, pitch-aware time.
#pragma once

#include "audio/engine/AudioEnums.h"
#include "audio/engine/BarAndBeat.h"
#include "audio/engine/MusicMarker.h"

#include <vector>

namespace Tonalis::MusicTime {

// floor(seconds x rate) in 32-bit float, saturated to the int range (NaN gives 0).
int SecondsToSamples(float seconds, int rate);
// Seconds of one beat of `marker`.
float BeatSeconds(const Configs::MusicMarker& marker);
// floor(beat seconds x rate).
int BeatSamples(const Configs::MusicMarker& marker, int rate);
// Length of the looped part of a marker-style track: from the first marker's bar to `exit`; 0 without markers.
int LoopDurationSamples(const std::vector<Configs::MusicMarker>& markers, BarAndBeat exit, int rate);
// floor(pickupBeats x first marker's beat seconds x rate); 0 without markers.
int PickUpLengthSamples(const std::vector<Configs::MusicMarker>& markers, float pickupBeats, int rate);
// Grid of a transition interval: one beat, one bar, the grid length, the track length, or 0 (Immediate).
int GridLengthSamples(TransitionInterval interval, BarAndBeat grid, int beatsPerBar, int beatSamples, int trackSamples);
// A pitch of 0 counts as 1; otherwise its magnitude.
float PitchFactor(float pitch);
// samples / |pitch| / rate, and floor(|pitch| x seconds x rate).
float SamplesToTime(int samples, float pitch, int rate);
int TimeToSamples(float seconds, float pitch, int rate);

}  // namespace Tonalis::MusicTime

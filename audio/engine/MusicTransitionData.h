// Plain records of how music leaves a piece (per destination) and enters one (per source).
#pragma once

#include "audio/engine/AudioEnums.h"
#include "audio/engine/AudioReferences.h"
#include "audio/engine/BarAndBeat.h"

namespace Tonalis::Configs {

struct TransitionExitData {
  MusicTransitionReference Target;                          // empty: any destination
  float FadeOutTime = 1;                                    // 1 s
  float ExitOffset = 0;                                     // 0 s; added to the exit point
  TransitionInterval Interval = TransitionInterval::Immediate;  // Immediate
  BarAndBeat GridLength;                                    // (0, 0); the grid of NextGrid
};

struct TransitionEntryData {
  MusicTransitionReference Source;        // empty: any source track
  float FadeInTime = 0;                   // 0 s
  float EntryOffset = 1;                  // 1 s; added to the entry point
  MusicSegmentReference TransitionSegment;  // empty; a track played between the two pieces
};

}  // namespace Tonalis::Configs

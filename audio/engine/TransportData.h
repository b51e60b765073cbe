// The transport's per-piece data: the track, its marker cursor and its remaining passes.
#pragma once

#include "audio/engine/MusicMarker.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Tonalis {

namespace Configs {
class MusicTrack;
}

struct TransportData {
  std::shared_ptr<Configs::MusicTrack> MusicTrack;  // none; the track (owned by its bank, kept while it plays)
  int _currentMarkerIndex = 0;                      // 0; the marker cursor
  std::uint8_t RemainingLoops = 0;                  // the track's LoopCount at creation

  explicit TransportData(std::shared_ptr<Configs::MusicTrack> track);

  // The track's markers; none without a track.
  const std::vector<Configs::MusicMarker>* Markers() const;
  // The marker at the cursor; none beyond the markers.
  const Configs::MusicMarker* CurrentMarker() const;
  // Bar of the marker after the cursor; at the last marker the exit bar; 0 without a track.
  int NextMarkerPosition() const;
  int SampleRate() const;
  int PickUpLengthSamples() const;
  void GoToNextMarker();
  void ResetMarker() { _currentMarkerIndex = 0; }
};

}  // namespace Tonalis

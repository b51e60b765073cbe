// The transport's per-piece data and its marker cursor.
#include "audio/engine/TransportData.h"
#include "audio/engine/MusicTime.h"
#include "audio/engine/MusicTrack.h"

namespace Tonalis {

// Follows a track through its markers for the transport and holds its remaining passes, with a
// neutral answer to each query when there is no track. RemainingLoops is read from the MusicTrack
// member, not from the moved-from parameter, so MusicTrack must stay declared before it.
TransportData::TransportData(std::shared_ptr<Configs::MusicTrack> track)
    : MusicTrack(std::move(track)), RemainingLoops(MusicTrack ? MusicTrack->LoopCount : 0) {}

const std::vector<Configs::MusicMarker>* TransportData::Markers() const { return MusicTrack ? &MusicTrack->Markers : nullptr; }

const Configs::MusicMarker* TransportData::CurrentMarker() const {
  const auto* markers = Markers();
  if (markers == nullptr || _currentMarkerIndex < 0 || _currentMarkerIndex >= static_cast<int>(markers->size())) return nullptr;
  return &(*markers)[static_cast<std::size_t>(_currentMarkerIndex)];
}

// With markers at bars 1, 9 and 17 and an exit at bar 25, cursor 0 gives 9 and cursor 2 gives 25.
int TransportData::NextMarkerPosition() const {
  const auto* markers = Markers();
  if (markers == nullptr) return 0;
  const auto next = static_cast<std::size_t>(_currentMarkerIndex) + 1;
  if (next < markers->size()) return (*markers)[next].BarNumber;
  return MusicTrack->ExitPosition.Bar;
}

int TransportData::SampleRate() const { return MusicTrack ? MusicTrack->SampleRate() : 48000; }

int TransportData::PickUpLengthSamples() const {
  if (!MusicTrack || MusicTrack->UseDefaultLoopStyle) return 0;
  return MusicTime::PickUpLengthSamples(MusicTrack->Markers, MusicTrack->PickupBeats, SampleRate());
}

// Stops at the last marker instead of wrapping; ResetMarker starts over.
void TransportData::GoToNextMarker() {
  const auto* markers = Markers();
  if (markers != nullptr && static_cast<std::size_t>(_currentMarkerIndex) + 1 < markers->size()) ++_currentMarkerIndex;
}

}  // namespace Tonalis

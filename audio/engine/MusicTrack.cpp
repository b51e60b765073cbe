// Music tracks: clip data with the bank, registry of plays, loop length, and the checks that refuse a malformed grid.
#include "audio/engine/MusicTrack.h"
#include "audio/engine/EmitterManager.h"
#include "audio/engine/MusicTime.h"
#include "audio/engine/MusicTransportComponent.h"
#include "core/NumberCast.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/LogConsole.h"

namespace Tonalis::Configs {

void MusicTrack::Init() {
  MusicTransportComponent::InstallFactory();
  if (!checked_) {
    checked_ = true;
    Refused = !CheckTree();
  }
  if (Clip)
    Clip->LoadAudioData();
  else
    Engine::LogConsole::LogError("AudioClip of MusicTrack " + Name() + " is missing!");
}

void MusicTrack::Dispose() {
  checked_ = false;
  Refused = false;
  if (Clip) Clip->UnloadAudioData();
}

void MusicTrack::CleanUp() {
  ChildEvents.clear();
  if (!Clip) Engine::LogConsole::LogError("AudioClip of MusicTrack " + Name() + " is missing!");
}

bool MusicTrack::IsValid() const { return Clip != nullptr; }

void MusicTrack::AddInstance(MusicTrackInstance* instance) { EmitterManager::AddMusicInstance(instance); }
void MusicTrack::RemoveInstance(MusicTrackInstance* instance) { EmitterManager::RemoveMusicInstance(instance); }

int MusicTrack::SampleRate() const { return Clip ? Clip->Frequency() : 48000; }
int MusicTrack::SampleCount() const { return Clip ? Core::SaturatingToInt(static_cast<double>(Clip->Samples())) : 0; }

int MusicTrack::LoopDurationSamples() const {
  if (UseDefaultLoopStyle) return SampleCount();
  return MusicTime::LoopDurationSamples(Markers, ExitPosition, SampleRate());
}

std::string MusicTrack::CheckSelf() const {
  // A track without a clip is reported by Init and plays silence; a bad grid would break the clock.
  if (Markers.empty()) return "MusicTrack " + Name() + " has no markers!";
  for (const auto& marker : Markers) {
    if (marker.BeatsPerBar == 0) return "MusicTrack " + Name() + " has a marker with 0 beats per bar!";
    if (!(marker.Tempo > 0)) return "MusicTrack " + Name() + " has a marker with a tempo of 0 or below!";
  }
  return {};
}

}  // namespace Tonalis::Configs

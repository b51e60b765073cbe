// Music track plays: set-up of one or two sources, starts at a sample position, setters on both sources, tear-down.
#include "audio/engine/AudioEventInstance.h"
#include "audio/components/GlobalAudioEmitter.h"
#include "audio/engine/AudioManager.h"
#include "audio/engine/MusicTrack.h"
#include "audio/engine/ParameterMapping.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/AudioHighPassFilter.h"
#include "platform/engine/AudioLowPassFilter.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/SceneObject.h"

#include <utility>

namespace Tonalis {

namespace {

// Plays one music track through one or two audio sources on the instance's owner object. Init
// creates the sources, filters and parameter mappings and has to come before Play, which returns
// at once without a track. With two sources, each Play switches to the other one, and AudioSource
// names the current one. OnDestroy releases the mappings, both sources and the track's
// registration.
Engine::AudioSource* AddSource(Engine::SceneObject& owner, const Configs::MusicTrack& track) {
  auto* source = owner.AddComponent<Engine::AudioSource>();
  source->SetClip(track.Clip);
  source->SetOutputAudioMixerGroup(AudioManager::GetAudioMixer("Music", track.AudioMixer));
  return source;
}

}  // namespace

void MusicTrackInstance::Init(const std::shared_ptr<Configs::MusicTrack>& track) {
  Engine::SceneObject* owner = Owner();
  if (owner == nullptr || track == nullptr) return;
  MusicTrack = track;
  _source1 = Engine::Handle<Engine::AudioSource>(AddSource(*owner, *track));
  AudioSource = _source1;
  Emitter = Engine::Handle<Engine::SceneObject>(Components::GlobalAudioEmitter::SceneObject());
  _volume = track->Volume;
  track->AddInstance(this);
  // Remembered so that OnDestroy unregisters only an instance that was added.
  registered_ = true;
  // A repeating track in the default style loops inside its single source. The marker style needs
  // a second source, because a new pass can start while the old one is still sounding.
  if (track->LoopCount != 1) {
    if (track->UseDefaultLoopStyle) {
      _source1->SetLoop(true);
    } else {
      _source2 = Engine::Handle<Engine::AudioSource>(AddSource(*owner, *track));
      _source2->SetPlayOnWake(false);
    }
  }
  if (track->LowPassFilter) {
    auto* filter = owner->AddComponent<Engine::AudioLowPassFilter>();
    filter->SetCutoffFrequency(track->LowPassCutoff);
    filter->SetLowpassResonanceQ(track->LowPassResonance);
    LowPassFilter = Engine::Handle<Engine::AudioLowPassFilter>(filter);
  }
  if (track->HighPassFilter) {
    auto* filter = owner->AddComponent<Engine::AudioHighPassFilter>();
    filter->SetCutoffFrequency(track->HighPassCutoff);
    filter->SetHighpassResonanceQ(track->HighPassResonance);
    HighPassFilter = Engine::Handle<Engine::AudioHighPassFilter>(filter);
  }
  for (const auto& mapping : track->Mappings)
    if (mapping) mapping->Init(this, Emitter.Get());
}

void MusicTrackInstance::Play(float fadeInTime, int timeSamples) {
  if (MusicTrack == nullptr) return;
  if (auto* second = _source2.Get()) {
    // The previous source keeps sounding its tail while the other one starts the new pass.
    Engine::AudioSource* previous = AudioSource.Get();
    // AudioSource starts out as _source1, so the first Play uses _source2, the second _source1,
    // and so on.
    Engine::AudioSource* next = previous == second ? _source1.Get() : second;
    if (previous != nullptr) previous->SetPlayOnWake(false);
    if (next == nullptr) return;
    next->SetPlayOnWake(true);
    AudioSource = Engine::Handle<Engine::AudioSource>(next);
  } else if (auto* only = AudioSource.Get(); only == nullptr || only->IsPlaying()) {
    return;
  }
  Engine::AudioSource* source = AudioSource.Get();
  // The volume is the last one given to SetVolume, while pan and pitch are taken from the track
  // again at each start.
  source->SetVolume(_volume);
  source->SetPanStereo(MusicTrack->Pan);
  source->SetPitch(MusicTrack->Pitch);
  const auto samples = MusicTrack->Clip ? MusicTrack->Clip->Samples() : 0;
  // A start position at or beyond the end of the clip falls back to its beginning.
  source->SetTimeSamples(timeSamples < samples ? timeSamples : 0);
  StartSource(fadeInTime);
}

void MusicTrackInstance::SetOutputBus(const std::shared_ptr<Engine::AudioMixerGroup>& group) {
  // Both sources are rerouted, so a tail still sounding on the other one moves to the new group
  // too.
  for (auto* source : {_source1.Get(), _source2.Get()})
    if (source != nullptr) source->SetOutputAudioMixerGroup(group);
}

void MusicTrackInstance::SetVolume(float volume) {
  _volume = volume;
  // Only the current source changes; a tail on the other one keeps its level, and the next Play
  // applies the stored value.
  if (auto* source = AudioSource.Get()) source->SetVolume(volume);
}

void MusicTrackInstance::SetPitch(float pitch) {
  for (auto* source : {_source1.Get(), _source2.Get()})
    if (source != nullptr) source->SetPitch(pitch);
}

void MusicTrackInstance::SetPan(float pan) {
  for (auto* source : {_source1.Get(), _source2.Get()})
    if (source != nullptr) source->SetPanStereo(pan);
}

std::string MusicTrackInstance::TrackName() const { return MusicTrack ? MusicTrack->Name() : std::string(); }

void MusicTrackInstance::OnDestroy() {
  StopAllRoutines();
  Engine::SceneObject* emitter = Emitter.Get();
  if (MusicTrack)
    for (const auto& mapping : MusicTrack->Mappings)
      if (mapping) mapping->Dispose(emitter);
  // The current source goes with DestroyOwned; the other one here.
  Engine::AudioSource* other = AudioSource.Get() == _source1.Get() ? _source2.Get() : _source1.Get();
  // With a single source, AudioSource equals _source1 and the other is the empty _source2, so
  // nothing is destroyed here. The choice has to be made before DestroyOwned removes the current
  // source.
  if (other != nullptr) Engine::SceneObject::DestroyNow(other);
  DestroyOwned();
  CallEnd();
  if (registered_ && MusicTrack) MusicTrack->RemoveInstance(this);
  registered_ = false;
}

}  // namespace Tonalis

// Chained plays of a looping random container.
#include "audio/engine/RandomLoopClipsInstance.h"

#include "audio/engine/ParameterMapping.h"
#include "audio/engine/SoundContainer.h"
#include "audio/engine/SoundRandomContainer.h"
#include "audio/engine/TnEngineHelper.h"
#include "audio/engine/VoiceLimiter.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/AudioHighPassFilter.h"
#include "platform/engine/AudioLowPassFilter.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/SceneObject.h"

#include <cmath>

namespace Tonalis {

// Plays the clips of a random container one after another by switching between two audio sources
// on the same object. Init adds and configures both sources, registers with the first clip and
// attaches the container's parameter mappings. UpdatePlayingStatus then watches the active source,
// asks the container for the next clip when it is due, and PlayAgain starts that clip on the other
// source while the old one plays out. TimeSamples, the position seen at the last update, drives
// these decisions.
void RandomLoopClipsInstance::Init(const std::shared_ptr<Configs::SoundClip>& clip, Engine::SceneObject* emitter) {
  auto* owner = Owner();
  if (owner == nullptr) return;
  _source1 = Engine::Handle<Engine::AudioSource>(owner->AddComponent<Engine::AudioSource>());
  _source2 = Engine::Handle<Engine::AudioSource>(owner->AddComponent<Engine::AudioSource>());
  AudioSource = _source1;
  Emitter = Engine::Handle<Engine::SceneObject>(emitter);
  _originalClip = clip;
  SoundClip = clip;
  if (clip) {
    clip->AddInstance(this);
    registered_ = true;
    _clipPool = std::dynamic_pointer_cast<Configs::SoundRandomContainer>(clip->ParentContainer.lock());
    _volume = clip->Volume;
  }
  InitAudioSource(_source1.Get());
  InitAudioSource(_source2.Get());
  InitFilters();
  InitFiltersAfter();
  if (_clipPool)
    for (const auto& mapping : _clipPool->Mappings)
      if (mapping) mapping->Init(this, emitter);
}

int RandomLoopClipsInstance::CrossFadeStartSample() const {
  if (!SoundClip || !SoundClip->Clip) return 0;
  const auto& clip = *SoundClip->Clip;
  const double fade = _clipPool ? _clipPool->CrossFadeTime : 0;
  // For 441000 samples at 44100 Hz, a fade of 2 seconds and pitch 1 this is 441000 - 88200 =
  // 352800. A fade longer than the clip gives a negative sample, which any position has already
  // passed. The absolute value lets a negative pitch shorten the clip in the same way.
  return static_cast<int>(std::ceil(static_cast<double>(clip.Samples()) -
                                    fade * clip.Frequency() * std::fabs(static_cast<double>(SoundClip->Pitch))));
}

void RandomLoopClipsInstance::UpdatePlayingStatus() {
  if (PlayingStatus != PlayingStatus::Playing) return;
  auto* source = AudioSource.Get();
  if (source == nullptr) return;
  // A source that stopped (also within one frame) needs the next clip as much as one that reached its
  // cross-fade point.
  const bool stopped = !source->IsPlaying() && !source->IsPaused();
  // TimeSamples still holds the previous update's position here, so a smaller current position
  // means that the source has wrapped round to its start.
  if (_clipPool && (TimeSamples >= CrossFadeStartSample() || source->TimeSamples() < TimeSamples || stopped)) {
    auto next = _clipPool->GetChildByPlayLogic(Owner());
    // A child that is not a clip starts nothing, and the question is put again at the next update.
    if (auto* clip = dynamic_cast<Configs::SoundClip*>(next)) {
      SoundClip = std::static_pointer_cast<Configs::SoundClip>(clip->shared_from_this());
      PlayAgain();
    }
  }
  // The source is fetched again because PlayAgain may have switched to the other one.
  if (auto* current = AudioSource.Get()) TimeSamples = current->TimeSamples();
}

void RandomLoopClipsInstance::PlayAgain() {
  auto* current = AudioSource.Get();
  // A looping source would never end by itself, so it is cut here; one that does not loop keeps
  // sounding, which makes the overlap.
  if (current != nullptr && current->Loop()) current->Stop();
  AudioSource = current == _source1.Get() ? _source2 : _source1;
  auto* source = AudioSource.Get();
  if (source == nullptr || !SoundClip) return;
  source->SetVolume(_volume);
  source->SetClip(SoundClip->Clip);
  source->SetPanStereo(SoundClip->Pan);
  source->SetPitch(SoundClip->Pitch);
  // -1 lies below any real position, so the new source cannot look wrapped against the old clip's
  // last position.
  TimeSamples = -1;
  SeekPositionAndPlay(0);
  Tools::TnEngineHelper::DebugToProfiler(Tools::Severity::Notification, Tools::AudioObjectType::SFX, Tools::AudioAction::Loop,
                                         Tools::AudioTriggerSource::Code, SoundClip->Name(), Emitter.Get(), {});
}

// Both sources are routed, because PlayAgain does not set the group when it switches.
void RandomLoopClipsInstance::SetOutputBus(const std::shared_ptr<Engine::AudioMixerGroup>& group) {
  if (auto* source = _source1.Get()) source->SetOutputAudioMixerGroup(group);
  if (auto* source = _source2.Get()) source->SetOutputAudioMixerGroup(group);
}
// Only the active source changes now, so a clip that is playing out keeps its level; the stored
// value reaches the other source when PlayAgain starts it.
void RandomLoopClipsInstance::SetVolume(float volume) {
  _volume = volume;
  if (auto* source = AudioSource.Get()) source->SetVolume(volume);
}
void RandomLoopClipsInstance::SetPitch(float pitch) {
  if (auto* source = _source1.Get()) source->SetPitch(pitch);
  if (auto* source = _source2.Get()) source->SetPitch(pitch);
}
void RandomLoopClipsInstance::SetPan(float pan) {
  if (auto* source = _source1.Get()) source->SetPanStereo(pan);
  if (auto* source = _source2.Get()) source->SetPanStereo(pan);
}

void RandomLoopClipsInstance::OnDestroy() {
  StopAllRoutines();
  Engine::SceneObject* emitter = Emitter.Get();
  if (_clipPool)
    for (const auto& mapping : _clipPool->Mappings)
      if (mapping) mapping->Dispose(emitter);
  CallEnd();
  if (SoundClip && SoundClip->EnableVoiceLimit && SoundClip->VoiceLimiter)
    SoundClip->VoiceLimiter->RemoveVoice(AudioVoiceInstance);
  DestroyOwned();
  if (auto* source = _source1.Get()) Engine::SceneObject::DestroyNow(source);
  if (auto* source = _source2.Get()) Engine::SceneObject::DestroyNow(source);
  // Removal goes to the first clip, the one Init registered with, because SoundClip has moved on
  // with the chain.
  if (registered_ && _originalClip) _originalClip->RemoveInstance(this);
  registered_ = false;
}

}  // namespace Tonalis

// Sound plays: set-up from the clip config, the voice limiter, start, end detection and tear-down.
#include "audio/engine/AudioEventInstance.h"

#include "audio/engine/AudioManager.h"
#include "audio/engine/AudioVoiceInstance.h"
#include "audio/engine/ParameterMapping.h"
#include "audio/engine/SoundContainer.h"
#include "audio/engine/TnEngineHelper.h"
#include "audio/engine/VoiceLimiter.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/AudioHighPassFilter.h"
#include "platform/engine/AudioLowPassFilter.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"

namespace Tonalis {

using Tools::TnEngineHelper;

// Runs a single sound play from set-up to tear-down. Init adds an audio source to the owning
// object, registers with the clip, copies the clip's settings to the source and filters, and
// attaches the parameter mappings last, so that their values override the configured ones. Play
// then asks the voice limiter and starts the source, and UpdatePlayingStatus compares the source
// with the last recorded position to notice its end. OnDestroy goes through Release, which undoes
// the registrations.
void SoundClipInstance::Init(const std::shared_ptr<Configs::SoundClip>& clip, Engine::SceneObject* emitter) {
  auto* owner = Owner();
  if (owner == nullptr) return;
  SoundClip = clip;
  AudioSource = Engine::Handle<Engine::AudioSource>(owner->AddComponent<Engine::AudioSource>());
  Emitter = Engine::Handle<Engine::SceneObject>(emitter);
  if (clip) {
    clip->AddInstance(this);
    registered_ = true;
  }
  InitAudioSource(AudioSource.Get());
  InitFilters();
  InitFiltersAfter();
  if (clip)
    for (const auto& mapping : clip->Mappings)
      if (mapping) mapping->Init(this, emitter);
}

// Takes the source as an argument so that a play with two sources can set up both. Random offsets
// are drawn per call, so two sources of one play can differ in volume and pitch.
void SoundClipInstance::InitAudioSource(Engine::AudioSource* source) {
  if (source == nullptr || !SoundClip) return;
  const auto& clip = *SoundClip;
  source->SetClip(clip.Clip);
  source->SetLoop(clip.Loop);
  source->SetPanStereo(clip.Pan);
  float volume = clip.Volume;
  // The offset goes either way: volume 0.8 with a range of 0.1 lands between 0.7 and 0.9.
  if (clip.RandomizeVolume) volume += Engine::Random::Range(-clip.VolumeRandomRange, clip.VolumeRandomRange);
  source->SetVolume(volume);
  float pitch = clip.Pitch;
  if (clip.RandomizePitch) pitch += Engine::Random::Range(-clip.PitchRandomRange, clip.PitchRandomRange);
  source->SetPitch(pitch);
  source->SetOutputAudioMixerGroup(AudioManager::GetAudioMixer("SFX", clip.AudioMixer));
  source->SetDopplerLevel(0);
  // Comes last, so that spatial settings are applied on top of the general ones.
  if (clip.Is3D) ApplySpatialSettings(source);
}

void SoundClipInstance::ApplySpatialSettings(Engine::AudioSource* source) {
  if (source != nullptr && SoundClip) SoundClip->ApplySpatialSettings(*source);
}

// An existing filter on the owner is reused, so plays that share an owner also share its filter,
// and the latest one to set it up decides the cutoff.
void SoundClipInstance::InitFilters() {
  auto* owner = Owner();
  if (!SoundClip || owner == nullptr) return;
  const auto& clip = *SoundClip;
  if (clip.LowPassFilter) {
    auto* filter = TnEngineHelper::GetOrAddComponent<Engine::AudioLowPassFilter>(owner);
    LowPassFilter = Engine::Handle<Engine::AudioLowPassFilter>(filter);
    filter->SetCutoffFrequency(clip.LowPassCutoff);
    if (clip.UseCustomCurve) filter->SetCustomCutoffCurve(clip.LowPassCurve);
    filter->SetLowpassResonanceQ(clip.LowPassResonance);
  }
  if (clip.HighPassFilter) {
    auto* filter = TnEngineHelper::GetOrAddComponent<Engine::AudioHighPassFilter>(owner);
    HighPassFilter = Engine::Handle<Engine::AudioHighPassFilter>(filter);
    filter->SetCutoffFrequency(clip.HighPassCutoff);
    filter->SetHighpassResonanceQ(clip.HighPassResonance);
  }
}

// Saves the settings before destroying each filter, because InitFiltersAfter needs them to build
// the filters again.
void SoundClipInstance::ClearFilters() {
  auto* owner = Owner();
  if (owner == nullptr) return;
  if (auto* filter = owner->GetComponent<Engine::AudioLowPassFilter>()) {
    tempCutoffFrequency = filter->CutoffFrequency();
    tempCustomCutoffCurve = filter->CustomCutoffCurve();
    tempLowpassResonanceQ = filter->LowpassResonanceQ();
    Engine::SceneObject::DestroyNow(filter);
  }
  if (auto* filter = owner->GetComponent<Engine::AudioHighPassFilter>()) {
    tempHCutoffFrequency = filter->CutoffFrequency();
    tempHighpassResonanceQ = filter->HighpassResonanceQ();
    Engine::SceneObject::DestroyNow(filter);
  }
}

// Restores a filter saved by ClearFilters, but only where the clip configures none of its own, so
// the clip's settings win. A saved cutoff above zero is the sign that there is something to
// restore.
void SoundClipInstance::InitFiltersAfter() {
  auto* owner = Owner();
  if (!SoundClip || owner == nullptr) return;
  const auto& clip = *SoundClip;
  if (!clip.LowPassFilter && tempCutoffFrequency > 0) {
    auto* filter = TnEngineHelper::GetOrAddComponent<Engine::AudioLowPassFilter>(owner);
    LowPassFilter = Engine::Handle<Engine::AudioLowPassFilter>(filter);
    filter->SetCutoffFrequency(tempCutoffFrequency);
    if (clip.UseCustomCurve) filter->SetCustomCutoffCurve(tempCustomCutoffCurve);
    filter->SetLowpassResonanceQ(tempLowpassResonanceQ);
  }
  if (!clip.HighPassFilter && tempHCutoffFrequency > 0) {
    auto* filter = TnEngineHelper::GetOrAddComponent<Engine::AudioHighPassFilter>(owner);
    HighPassFilter = Engine::Handle<Engine::AudioHighPassFilter>(filter);
    filter->SetCutoffFrequency(tempHCutoffFrequency);
    filter->SetHighpassResonanceQ(tempHighpassResonanceQ);
  }
}

bool SoundClipInstance::Play(float fadeInTime, EndCallback endCallback) {
  // Stored before the limiter is asked, because the refusal path below ends the play through
  // CallEnd.
  OnAudioEnd = std::move(endCallback);
  if (CheckVoiceLimiter()) {
    SeekPositionAndPlay(fadeInTime);
    return true;
  }
  CallEnd();
  return false;
}

// Without an enabled limiter the play may start at once. Otherwise the voice is offered with the
// clip's priority, and Release later withdraws AudioVoiceInstance from the same limiter.
bool SoundClipInstance::CheckVoiceLimiter() {
  if (!SoundClip || !SoundClip->EnableVoiceLimit || !SoundClip->VoiceLimiter) return true;
  return OfferVoice(SoundClip->VoiceLimiter, SoundClip->Priority, AudioVoiceInstance);
}

void SoundClipInstance::SeekPositionAndPlay(float fadeInTime) {
  auto* source = AudioSource.Get();
  // The position is chosen before the source starts, so the sound begins there; the sample count
  // bounds the random range.
  if (source != nullptr && SoundClip && SoundClip->SeekRandomPosition && SoundClip->Clip)
    source->SetTimeSamples(Engine::Random::Range(0, static_cast<int>(SoundClip->Clip->Samples())));
  // UpdatePlayingStatus ignores the play until this status is set.
  PlayingStatus = PlayingStatus::Playing;
  StartSource(fadeInTime);
}

std::string SoundClipInstance::Name() const { return SoundClip ? SoundClip->OuterName() : std::string(); }
std::string SoundClipInstance::ClipName() const { return SoundClip ? SoundClip->Name() : std::string(); }
bool SoundClipInstance::ClipIsLive() const { return Configs::AudioConfig::IsLive(SoundClip.get()); }

// Answers true only when the play is over. With 43000 recorded last time, a position of 1200 on a
// playing source is a loop starting again, which is logged but does not end the play. A paused
// source is not playing either, yet it falls through to false.
bool SoundClipInstance::CheckEnd(Engine::AudioSource& source) {
  const int position = source.TimeSamples();
  const bool playing = source.IsPlaying();
  const std::string name = SoundClip ? SoundClip->Name() : std::string();
  if (position < TimeSamples && playing) {
    TnEngineHelper::DebugToProfiler(Tools::Severity::Notification, Tools::AudioObjectType::SFX, Tools::AudioAction::Loop,
                                    Tools::AudioTriggerSource::Code, name, Owner(), {});
    return false;
  }
  // Neither playing nor held by a pause: the clip has ended, also when it ended within the frame it
  // started in and its position never moved between two checks.
  if (!playing && !source.IsPaused()) {
    TnEngineHelper::DebugToProfiler(Tools::Severity::Notification, Tools::AudioObjectType::SFX, Tools::AudioAction::End,
                                    Tools::AudioTriggerSource::Code, name, Owner(), {});
    return true;
  }
  return false;
}

void SoundClipInstance::UpdatePlayingStatus() {
  if (PlayingStatus != PlayingStatus::Playing) return;
  auto* source = AudioSource.Get();
  // A source destroyed under the play can neither play nor pause: the play has ended.
  if (source == nullptr || CheckEnd(*source)) {
    OnAudioEndOrStop();
    return;
  }
  // Recorded only after CheckEnd, which needs the previous position to recognise a loop.
  TimeSamples = source->TimeSamples();
}

// Disabling the component counts as the end of the play, even if the clip has not finished.
void SoundClipInstance::OnDisable() {
  OnAudioEndOrStop();
  StopAllRoutines();
}

// Mappings are detached first, so parameter changes no longer reach the play when the end callback
// runs. The voice is given up after that callback, and the clip forgets the play last.
void SoundClipInstance::Release(Configs::SoundClip* registeredWith) {
  if (!SoundClip) {
    CallEnd();
    return;
  }
  Engine::SceneObject* emitter = Emitter.Get();
  for (const auto& mapping : SoundClip->Mappings)
    if (mapping) mapping->Dispose(emitter);
  CallEnd();
  if (SoundClip->EnableVoiceLimit && SoundClip->VoiceLimiter) SoundClip->VoiceLimiter->RemoveVoice(AudioVoiceInstance);
  if (registered_ && registeredWith != nullptr) registeredWith->RemoveInstance(this);
  // Keeps a second call from removing the instance again.
  registered_ = false;
}

void SoundClipInstance::OnDestroy() {
  StopAllRoutines();
  DestroyOwned();
  // A plain play keeps the clip it was initialised with, so this is also the one it registered
  // with.
  Release(SoundClip.get());
}

}  // namespace Tonalis

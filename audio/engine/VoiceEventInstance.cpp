// Voice plays: set-up on the "Voice" group, the voice limiter, end detection and tear-down.
#include "audio/engine/AudioEventInstance.h"

#include "audio/engine/AudioManager.h"
#include "audio/engine/AudioVoiceInstance.h"
#include "audio/engine/ParameterMapping.h"
#include "audio/engine/TnEngineHelper.h"
#include "audio/engine/VoiceEvent.h"
#include "audio/engine/VoiceLimiter.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/AudioHighPassFilter.h"
#include "platform/engine/AudioLowPassFilter.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"

namespace Tonalis {

// Carries one voice play from set-up to tear-down on its owner object. Init copies the event's
// settings into a new audio source and joins the event's list of plays; Play then asks the voice
// limiter before it starts that source. The status check ends the play once the source is gone or
// silent, and destruction gives back the limiter slot, the mappings and the place in the event's
// list. Init must come first, since it sets the event and the source that the other methods read.
void VoiceEventInstance::Init(const std::shared_ptr<Configs::VoiceEvent>& event, Engine::SceneObject* emitter) {
  auto* owner = Owner();
  if (owner == nullptr) return;
  auto* source = owner->AddComponent<Engine::AudioSource>();
  VoiceEvent = event;
  AudioSource = Engine::Handle<Engine::AudioSource>(source);
  Emitter = Engine::Handle<Engine::SceneObject>(emitter);
  if (!event) return;
  event->AddInstance(this);
  registered_ = true;
  const auto& e = *event;
  // Takes whichever clip the event holds at this moment, so a random or sequence choice has to be
  // stored in the event before Init runs.
  source->SetClip(e.Clip);
  source->SetPitch(e.Pitch);
  source->SetPanStereo(e.Pan);
  source->SetVolume(e.Volume);
  source->SetOutputAudioMixerGroup(AudioManager::GetAudioMixer("Voice", e.AudioMixer));
  if (e.Is3D) e.ApplySpatialSettings(*source);
  if (e.LowPassFilter) {
    auto* filter = owner->AddComponent<Engine::AudioLowPassFilter>();
    LowPassFilter = Engine::Handle<Engine::AudioLowPassFilter>(filter);
    filter->SetCutoffFrequency(e.LowPassCutoff);
    filter->SetLowpassResonanceQ(e.LowPassResonance);
  }
  if (e.HighPassFilter) {
    auto* filter = owner->AddComponent<Engine::AudioHighPassFilter>();
    HighPassFilter = Engine::Handle<Engine::AudioHighPassFilter>(filter);
    filter->SetCutoffFrequency(e.HighPassCutoff);
    filter->SetHighpassResonanceQ(e.HighPassResonance);
  }
  // Comes last, so a mapping that looks at this play finds its source and filters already in
  // place.
  for (const auto& mapping : e.Mappings)
    if (mapping) mapping->Init(this, emitter);
}

bool VoiceEventInstance::Play(float fadeInTime, EndCallback endCallback) {
  // Stored before the limiter check, because a refused play goes straight to CallEnd and never
  // starts the source.
  OnAudioEnd = std::move(endCallback);
  if (!CheckVoiceLimiter()) {
    CallEnd();
    return false;
  }
  StartSource(fadeInTime);
  return true;
}

bool VoiceEventInstance::CheckVoiceLimiter() {
  // A play without an event, with the limit switched off or with no limiter assigned counts as
  // admitted.
  if (!VoiceEvent || !VoiceEvent->EnableVoiceLimit || !VoiceEvent->VoiceLimiter) return true;
  return OfferVoice(VoiceEvent->VoiceLimiter, VoiceEvent->Priority, AudioVoiceInstance);
}

std::string VoiceEventInstance::ClipName() const {
  auto* source = AudioSource.Get();
  return source != nullptr && source->Clip() ? source->Clip()->Name() : std::string();
}

void VoiceEventInstance::UpdatePlayingStatus() {
  if (IsDestroyed()) return;
  auto* source = AudioSource.Get();
  if (source == nullptr) {
    OnAudioEndOrStop();
    return;
  }
  // Neither playing nor held by a pause: the line has ended, also when it ended before the first check.
  if (!source->IsPlaying() && !source->IsPaused()) {
    Tools::TnEngineHelper::DebugToProfiler(Tools::Severity::Notification, Tools::AudioObjectType::Voice,
                                           Tools::AudioAction::End, Tools::AudioTriggerSource::Code, ClipName(), Owner(), {});
    OnAudioEndOrStop();
    return;
  }
  TimeSamples = source->TimeSamples();
}

void VoiceEventInstance::OnDisable() {
  OnAudioEndOrStop();
  StopAllRoutines();
}

void VoiceEventInstance::OnDestroy() {
  StopAllRoutines();
  CallEnd();
  // Harmless for a play that was refused or has already left the list: the limiter ignores null
  // and erases by pointer match.
  if (VoiceEvent && VoiceEvent->EnableVoiceLimit && VoiceEvent->VoiceLimiter)
    VoiceEvent->VoiceLimiter->RemoveVoice(AudioVoiceInstance);
  if (VoiceEvent)
    for (const auto& mapping : VoiceEvent->Mappings)
      if (mapping) mapping->Dispose(Emitter.Get());
  DestroyOwned();
  // The flag is set only after Init has called AddInstance, so a play that never joined the list
  // is not removed from it.
  if (registered_ && VoiceEvent) VoiceEvent->RemoveInstance(this);
  registered_ = false;
}

}  // namespace Tonalis

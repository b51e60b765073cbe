// Playback instances: stop, mute, pause and resume with fades, setters, and the end step.
#include "audio/engine/AudioEventInstance.h"

#include "audio/engine/AudioSourceExtension.h"
#include "audio/engine/AudioVoiceInstance.h"
#include "audio/engine/VoiceLimiter.h"
#include "platform/engine/AudioHighPassFilter.h"
#include "platform/engine/AudioLowPassFilter.h"
#include "platform/engine/AudioMixerGroup.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"

#include <string_view>

namespace Tonalis {

// Takes one playing source through stop, mute, pause and their reversals, either at once or
// through a fade routine. CanFade decides between the two for these requests, and its negated
// comparison also turns down NaN. restore_ keeps the volume to come back to, and stopping_ marks a
// faded stop that mute and pause requests must leave running. A stop that reaches its end goes
// through OnAudioEndOrStop, which acts once and destroys the instance or hands it to a follower's
// receiver.
bool AudioEventInstance::CanFade(float time) const {
  if (!(time > 0) || IsDestroyed() || !IsActiveAndEnabled()) return false;
  auto* emitter = Emitter.Get();
  return emitter != nullptr && emitter->ActiveInHierarchy();
}

// Both routines are stopped before the new one starts, so a fade-in and a fade-out never run
// together on one instance; the opposite slot is cleared to 0.
void AudioEventInstance::StartFadeOut(Engine::Routine routine) {
  StopRoutine(fadeIn_);
  StopRoutine(fadeOut_);
  fadeIn_ = 0;
  fadeOut_ = StartRoutine(std::move(routine));
}

void AudioEventInstance::StartFadeIn(Engine::Routine routine) {
  StopRoutine(fadeIn_);
  StopRoutine(fadeOut_);
  fadeOut_ = 0;
  fadeIn_ = StartRoutine(std::move(routine));
}

void AudioEventInstance::StopFades() {
  StopRoutine(fadeIn_);
  StopRoutine(fadeOut_);
  fadeIn_ = fadeOut_ = 0;
}

void AudioEventInstance::Stop(float fadeOutTime) {
  TimeSamples = -1;
  PlayingStatus = PlayingStatus::Stopping;
  auto* source = AudioSource.Get();
  if (source == nullptr) return;
  if (CanFade(fadeOutTime)) {
    // Set before the fade starts, so a mute, pause or resume arriving meanwhile changes only the
    // source's flags and does not replace the routine whose callback ends the play.
    stopping_ = true;
    // The callback runs later, when this instance may already be destroyed. The handle then gives
    // null and the end step is skipped, where a captured this would dangle.
    Engine::Handle<AudioEventInstance> self(this);
    StartFadeOut(AudioSourceExtension::Stop(source, fadeOutTime, [self] {
      if (auto* live = self.Get()) live->OnAudioEndOrStop();
    }));
    return;
  }
  StopFades();
  source->Stop();
  OnAudioEndOrStop();
}

void AudioEventInstance::Mute(float fadeOutTime) { FadeOut(fadeOutTime, false); }
void AudioEventInstance::Pause(float fadeOutTime) { FadeOut(fadeOutTime, true); }
void AudioEventInstance::UnMute(float fadeInTime) { FadeIn(fadeInTime, false); }
void AudioEventInstance::Resume(float fadeInTime) { FadeIn(fadeInTime, true); }

void AudioEventInstance::FadeOut(float time, bool pause) {
  auto* source = AudioSource.Get();
  if (source == nullptr) return;
  // During a faded stop only the flags change: the stop's fade goes on to the play's end.
  if (!stopping_ && CanFade(time)) {
    // Recorded only once: if a mute from 0.8 has faded to 0.3 when a pause arrives, 0.8 is kept,
    // not 0.3.
    if (!restore_) restore_ = source->Volume();
    StartFadeOut(pause ? AudioSourceExtension::Pause(source, time) : AudioSourceExtension::Mute(source, time));
    return;
  }
  if (pause)
    source->Pause();
  else
    source->SetMute(true);
}

void AudioEventInstance::FadeIn(float time, bool resume) {
  auto* source = AudioSource.Get();
  if (source == nullptr) return;
  // Taken and cleared in one step, so the next fade-out records a fresh volume. It is empty when
  // no faded mute or pause came before.
  const std::optional<float> target = std::exchange(restore_, std::nullopt);
  if (stopping_) {
    if (resume)
      source->UnPause();
    else
      source->SetMute(false);
    return;
  }
  if (CanFade(time)) {
    StartFadeIn(resume ? AudioSourceExtension::Resume(source, time, target) : AudioSourceExtension::UnMute(source, time, target));
    return;
  }
  StopFades();
  // After a faded mute from 0.8, an unmute with time 0 sets 0.8 again before lifting the mute.
  if (target) source->SetVolume(*target);
  if (resume)
    source->UnPause();
  else
    source->SetMute(false);
}

void AudioEventInstance::Apply(Request request, float time) {
  switch (request) {
    case Request::Stop: Stop(time); break;
    case Request::Mute: Mute(time); break;
    case Request::UnMute: UnMute(time); break;
    case Request::Pause: Pause(time); break;
    case Request::Resume: Resume(time); break;
  }
}

// Fills entry before asking the limiter, so the caller holds the record even when the answer is
// false. An instance that is neither kind leaves both handles unset. The limiter must not be null.
bool AudioEventInstance::OfferVoice(const std::shared_ptr<Configs::VoiceLimiter>& limiter, std::uint8_t priority,
                                    std::shared_ptr<Configs::AudioVoiceInstance>& entry) {
  entry = std::make_shared<Configs::AudioVoiceInstance>();
  if (auto* voice = dynamic_cast<VoiceEventInstance*>(this)) {
    entry->VoiceEventInstance = Engine::Handle<VoiceEventInstance>(voice);
    entry->isVoice = true;
  } else if (auto* sound = dynamic_cast<SoundClipInstance*>(this)) {
    entry->SoundClipInstance = Engine::Handle<SoundClipInstance>(sound);
  }
  entry->Priority = priority;
  entry->PlayTime = Engine::Time::TimeSinceStart();
  return limiter->AddVoice(entry);
}

void AudioEventInstance::DestroyOwned() {
  if (auto* filter = LowPassFilter.Get()) Engine::SceneObject::DestroyNow(filter);
  if (auto* filter = HighPassFilter.Get()) Engine::SceneObject::DestroyNow(filter);
  if (auto* source = AudioSource.Get()) Engine::SceneObject::DestroyNow(source);
}

void AudioEventInstance::StartSource(float fadeInTime) {
  auto* source = AudioSource.Get();
  if (source == nullptr) return;
  if (fadeInTime > 0 && !IsDestroyed() && IsActiveAndEnabled()) {
    StartFadeIn(AudioSourceExtension::Play(source, fadeInTime));
    return;
  }
  source->Play();
}

// This and the setters below do nothing when their source or filter is gone, and the value is not
// kept for later.
void AudioEventInstance::SetOutputBus(const std::shared_ptr<Engine::AudioMixerGroup>& group) {
  if (auto* source = AudioSource.Get()) source->SetOutputAudioMixerGroup(group);
}
void AudioEventInstance::SetVolume(float volume) {
  if (auto* source = AudioSource.Get()) source->SetVolume(volume);
}
void AudioEventInstance::SetPitch(float pitch) {
  if (auto* source = AudioSource.Get()) source->SetPitch(pitch);
}
void AudioEventInstance::SetPan(float pan) {
  if (auto* source = AudioSource.Get()) source->SetPanStereo(pan);
}
void AudioEventInstance::SetLowPassCutoff(float hz) {
  if (auto* filter = LowPassFilter.Get()) filter->SetCutoffFrequency(hz);
}
void AudioEventInstance::SetHighPassCutoff(float hz) {
  if (auto* filter = HighPassFilter.Get()) filter->SetCutoffFrequency(hz);
}

void AudioEventInstance::CallEnd() {
  if (endCalled_) return;
  // Set before the call, so a callback that leads back here is not run again.
  endCalled_ = true;
  if (OnAudioEnd) OnAudioEnd(Emitter.Get());
}

void AudioEventInstance::OnAudioEndOrStop() {
  // Once: the disabling that comes with the destruction must not end the play a second time.
  if (IsDestroyed() || ended_) return;
  ended_ = true;
  PlayingStatus = PlayingStatus::Idle;
  Engine::SceneObject* owner = Owner();
  if (owner == nullptr || owner->IsDestroyed()) return;
  const std::string_view name = owner->Name();
  const std::string_view suffix = FollowerSuffix;
  // The size test keeps the subtraction from wrapping around when the name is shorter than the
  // suffix.
  if (name.size() >= suffix.size() && name.substr(name.size() - suffix.size()) == suffix) {
    for (auto* component : owner->Components())
      if (component != this && component->Answers("AudioEnd")) {
        // The first component that answers takes over the ended instance, which is then not
        // destroyed here; if none answers, control reaches the Destroy below.
        component->ReceiveMessage("AudioEnd", static_cast<AudioEventInstance*>(this));
        return;
      }
  }
  Engine::SceneObject::Destroy(this);
}

}  // namespace Tonalis

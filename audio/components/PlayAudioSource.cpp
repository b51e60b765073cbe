// The login scene's stand-alone sounds: wake-up volumes and the three ramp routines.
#include "audio/components/PlayAudioSource.h"

#include "audio/engine/AudioManager.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/Time.h"

#include <algorithm>

namespace Tonalis::Components {
namespace {

constexpr float VolumeRampSeconds = 1;  // SetMusicVolume / SetSoundVolume
constexpr float SoundFadeOutSeconds = 0.1f;

// Scaled seconds since `start`, never negative.
float Since(float start) { return std::max(0.0f, Engine::Time::TimeSinceStart() - start); }

void LoadClipData(Engine::AudioSource* source) {
  if (source == nullptr) return;
  if (const auto& clip = source->Clip()) clip->LoadAudioData();
}

}  // namespace

void PlayAudioSource::OnWake() {
  SetMusicVolume(AudioManager::MusicVolume() / 100.0f);
  SetSoundVolume(AudioManager::SoundVolume() / 100.0f);
  LoadClipData(musicsource.Get());
  LoadClipData(sfxsource.Get());
}

void PlayAudioSource::SetMusicVolume(float volume) {
  if (auto* source = musicsource.Get()) SetVolume(source, volume, VolumeRampSeconds);
}

void PlayAudioSource::SetSoundVolume(float volume) {
  if (auto* source = sfxsource.Get()) SetVolume(source, volume, VolumeRampSeconds);
}

void PlayAudioSource::PlayMusic() {
  if (auto* source = musicsource.Get()) Play(source, musicfadein);
}

void PlayAudioSource::StopMusic() {
  if (auto* source = musicsource.Get()) Stop(source, musicfadeout);
}

void PlayAudioSource::PlaySound() {
  if (auto* source = sfxsource.Get()) source->Play();
}

void PlayAudioSource::StopSound() {
  if (auto* source = sfxsource.Get()) Stop(source, SoundFadeOutSeconds);
}

void PlayAudioSource::SetVolume(Engine::AudioSource* source, float volume, float fadeTime) {
  if (source == nullptr) return;
  StartRoutine(VolumeRamp(Engine::Handle<Engine::AudioSource>(source), volume, fadeTime));
}

void PlayAudioSource::Play(Engine::AudioSource* source, float fadeInTime) {
  if (source == nullptr) return;
  StartRoutine(FadeIn(Engine::Handle<Engine::AudioSource>(source), fadeInTime));
}

void PlayAudioSource::Stop(Engine::AudioSource* source, float fadeOutTime, Core::CallBack0 completion) {
  if (source == nullptr) return;
  if (!IsActiveAndEnabled()) {
    source->Stop();
    if (completion) completion();
    return;
  }
  StartRoutine(FadeOut(Engine::Handle<Engine::AudioSource>(source), fadeOutTime, std::move(completion)));
}

// Each routine re-reads its source through the handle at every step: a source destroyed mid-ramp ends it.

Engine::Routine PlayAudioSource::VolumeRamp(Engine::Handle<Engine::AudioSource> source, float volume, float fadeTime) {
  const float start = Engine::Time::TimeSinceStart();
  const float from = source->Volume();
  while (auto* live = source.Get()) {
    const float elapsed = Since(start);
    if (!(elapsed < fadeTime)) {
      live->SetVolume(volume);
      co_return;
    }
    live->SetVolume(from + (volume - from) * elapsed / fadeTime);
    co_yield Engine::Wait::NextFixedStep();
  }
}

Engine::Routine PlayAudioSource::FadeIn(Engine::Handle<Engine::AudioSource> source, float fadeTime) {
  const float start = Engine::Time::TimeSinceStart();
  const float target = source->Volume();
  source->SetVolume(0);
  source->Play();
  while (auto* live = source.Get()) {
    const float elapsed = Since(start);
    if (!(elapsed < fadeTime)) {
      live->SetVolume(target);
      co_return;
    }
    live->SetVolume(target * elapsed / fadeTime);
    co_yield Engine::Wait::NextFixedStep();
  }
}

Engine::Routine PlayAudioSource::FadeOut(Engine::Handle<Engine::AudioSource> source, float fadeTime,
                                         Core::CallBack0 completion) {
  const float start = Engine::Time::TimeSinceStart();
  const float from = source->Volume();
  while (auto* live = source.Get()) {
    const float elapsed = Since(start);
    if (!(elapsed < fadeTime)) {
      live->Stop();
      if (completion) completion();
      co_return;
    }
    live->SetVolume(from * (1 - elapsed / fadeTime));
    co_yield Engine::Wait::NextFixedStep();
  }
}

}  // namespace Tonalis::Components

// The login scene's stand-alone sounds: wake-up volumes and the three ramp routines.
#include "audio/components/PlayAudioSource.h"

#include "audio/components/SourceVolumeRamp.h"
#include "audio/engine/AudioManager.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/ComponentTypes.h"
#include "platform/engine/SceneObject.h"

#include <vector>

namespace Tonalis::Components {
namespace {

constexpr float VolumeRampSeconds = 1;  // SetMusicVolume / SetSoundVolume
constexpr float SoundFadeOutSeconds = 0.1f;

// Scenes and templates add the component by the type name "PlayAudioSource": "musicsource" and
// "sfxsource" are indices among the object's AudioSource components added before it (another value
// leaves the source unset), "musicfadein" and "musicfadeout" seconds.
[[maybe_unused]] const bool registered = [] {
  // Registration happens while this constant is initialized. Its value is not read anywhere; it
  // exists to make the call run.
  Engine::ComponentTypes::Register<PlayAudioSource>(
      "PlayAudioSource", [](PlayAudioSource& sounds, const Engine::SerializedFields& fields) {
        const std::vector<Engine::AudioSource*> sources = sounds.Owner()->GetComponents<Engine::AudioSource>();
        const auto source = [&](const char* key) {
          // A missing key reads as -1 and fails the range check. With two sources on the object, 0
          // and 1 select one, while 2 gives an empty handle.
          const int index = fields.GetInt(key, -1);
          return index >= 0 && static_cast<std::size_t>(index) < sources.size()
                     ? Engine::Handle<Engine::AudioSource>(sources[static_cast<std::size_t>(index)])
                     : Engine::Handle<Engine::AudioSource>();
        };
        sounds.musicsource = source("musicsource");
        sounds.sfxsource = source("sfxsource");
        // The present value is passed as the default, so a scene that omits the key keeps the 3 s
        // set in the class.
        sounds.musicfadein = fields.GetFloat("musicfadein", sounds.musicfadein);
        sounds.musicfadeout = fields.GetFloat("musicfadeout", sounds.musicfadeout);
      });
  return true;
}();

void LoadClipData(Engine::AudioSource* source) {
  if (source == nullptr) return;
  if (const auto& clip = source->Clip()) clip->LoadAudioData();
}

}  // namespace

void PlayAudioSource::OnWake() {
  // The stored volumes run from 0 to 100 and a source takes 0 to 1, so a stored 80 becomes a
  // target of 0.8.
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

// The raw pointer is wrapped in a handle because the ramp outlasts this call. If the source is
// destroyed meanwhile, the ramp sees null at its next step and ends.
void PlayAudioSource::SetVolume(Engine::AudioSource* source, float volume, float fadeTime) {
  if (source == nullptr) return;
  StartRoutine(RampSourceVolume(Engine::Handle<Engine::AudioSource>(source), volume, fadeTime));
}

void PlayAudioSource::Play(Engine::AudioSource* source, float fadeInTime) {
  // The active check has to come before the source is touched. On a disabled component no ramp
  // would run, and the source would be left playing at volume 0.
  if (source == nullptr || !IsActiveAndEnabled()) return;
  // The volume it had is the target; the fade starts from silence.
  const float target = source->Volume();
  // Silence is set after the target has been read and before the ramp's first step, which takes
  // the present volume as its start. With a target of 0.6 and a fade of 3 s, the volume is 0.3
  // after 1.5 s.
  source->SetVolume(0);
  source->Play();
  StartRoutine(RampSourceVolume(Engine::Handle<Engine::AudioSource>(source), target, fadeInTime));
}

void PlayAudioSource::Stop(Engine::AudioSource* source, float fadeOutTime, Core::CallBack0 completion) {
  if (source == nullptr) return;
  // No fade can run on a disabled component, so the source stops at once and the completion still
  // runs, before this call returns.
  if (!IsActiveAndEnabled()) {
    source->Stop();
    if (completion) completion();
    return;
  }
  // The completion belongs to the ramp's end callback and runs after the source has stopped. If
  // the source is destroyed or the component disabled during the fade, the ramp does not reach its
  // end and the completion is not called.
  StartRoutine(RampSourceVolume(Engine::Handle<Engine::AudioSource>(source), 0, fadeOutTime,
                                [completion = std::move(completion)](Engine::AudioSource& faded) {
                                  faded.Stop();
                                  if (completion) completion();
                                }));
}

}  // namespace Tonalis::Components

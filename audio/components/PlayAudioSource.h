// The login scene's stand-alone sounds: one music and one effect source with fades and volume ramps.
#pragma once

#include "core/CallBack.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Component.h"

namespace Tonalis::Components {

// Sounds before the middleware and its banks exist (the login scene, the edition logo). When it wakes it
// ramps both sources to the stored music and sound volumes (0..100 in the preferences, read without the
// middleware) and loads their clips' audio data. The ramps are routines of this component, stepped once
// per fixed step on scaled time from their first step, and they stop when it is disabled or destroyed.
// Ramps on one source are not coordinated: a later one runs alongside an earlier one until both end.
// Every operation on a missing source does nothing. Main thread.
class PlayAudioSource : public Engine::Component {
 public:
  Engine::Handle<Engine::AudioSource> musicsource;  // none (set in the scene); the music source
  Engine::Handle<Engine::AudioSource> sfxsource;    // none (set in the scene); the effect source
  float musicfadein = 3;                            // 3; seconds of the music fade-in
  float musicfadeout = 0.5f;                        // 0.5; seconds of the music fade-out

  // Ramps the music (effect) source's volume to `volume` (0..1) over 1 s.
  void SetMusicVolume(float volume);
  void SetSoundVolume(float volume);
  // Fades the music in over musicfadein; fades it out over musicfadeout and stops it.
  void PlayMusic();
  void StopMusic();
  // Starts the effect source at once; fades it out over 0.1 s and stops it.
  void PlaySound();
  void StopSound();

  // The routines behind the operations above, on any source (null does nothing). SetVolume ramps linearly
  // from the volume at its first step to `volume` and sets it exactly at the first step at or past
  // `fadeTime`. Play remembers the volume as the target, starts the source at 0 and ramps up to the target.
  // Stop ramps from the present volume to 0, then stops the source and runs `completion` (when given).
  // A routine needs a live component: on a disabled one SetVolume and Play do nothing and Stop stops at once.
  void SetVolume(Engine::AudioSource* source, float volume, float fadeTime);
  void Play(Engine::AudioSource* source, float fadeInTime);
  void Stop(Engine::AudioSource* source, float fadeOutTime, Core::CallBack0 completion = nullptr);

 protected:
  void OnWake() override;
};

}  // namespace Tonalis::Components

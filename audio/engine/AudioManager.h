// The middleware's facade: events, switches, parameters, banks and instruments by name; persisted settings, the mixer and ducking.
#pragma once

#include "audio/engine/AudioEnums.h"
#include "audio/engine/AudioEvent.h"
#include "core/CallBack.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace Engine {
class AudioMixer;
class AudioMixerGroup;
class SceneObject;
}  // namespace Engine

namespace Tonalis {

// Static, main thread only. No operation raises an error: an unknown name, a wrong kind or an empty name
// gives the neutral result (empty text, 0, nothing) and, where the operation says so, a log line.
// Emitter rule: an operation that takes a scene object emits on it, but on the global emitter's object
// when none (or a destroyed one) is given or when the trigger is a UI trigger.
class AudioManager {
 public:
  using Trigger = Tools::AudioTriggerSource;
  using EndCallback = Configs::EndCallback;

  // ---- Events ----
  // "Off" operations do nothing while DisableAudio is set.
  static std::string PlaySound(const std::string& eventName, Engine::SceneObject* sceneObject = nullptr,
                               float fadeInTime = 0, EndCallback endCallback = nullptr, Trigger trigger = Trigger::Code);
  static std::string PlayVoice(const std::string& eventName, Engine::SceneObject* sceneObject = nullptr,
                               float fadeInTime = 0, EndCallback endCallback = nullptr, Trigger trigger = Trigger::Code);
  static std::string PlayMusic(const std::string& eventName, float fadeInTime = 0, Engine::SceneObject* sceneObject = nullptr,
                               Trigger trigger = Trigger::Code);
  static std::string PlayLastMusic(float fadeInTime = 0);
  static void SetMusicSwitch(bool refuseMusic);
  static void StopSound(const std::string& eventName, Engine::SceneObject* sceneObject = nullptr, float fadeOutTime = 0.2f,
                        Trigger trigger = Trigger::Code);
  // Without a name: the voice last started.
  static void StopVoice(const std::optional<std::string>& eventName = std::nullopt, Engine::SceneObject* sceneObject = nullptr,
                        float fadeOutTime = 0.2f, Trigger trigger = Trigger::Code);
  static void StopMusic(float fadeOutTime = 0, Engine::SceneObject* sceneObject = nullptr, Trigger trigger = Trigger::Code);
  // Every play on the object (the global emitter's when none) and its active descendants.
  static void StopAll(Engine::SceneObject* sceneObject = nullptr, float fadeOutTime = 0.2f);
  // Every play of the event.
  static void StopAll(const std::string& eventName, float fadeOutTime = 0.2f);
  static void MuteEvent(const std::string& eventName, Engine::SceneObject* sceneObject = nullptr, float fadeOutTime = 0,
                        Trigger trigger = Trigger::Code);
  static void UnMuteEvent(const std::string& eventName, Engine::SceneObject* sceneObject = nullptr, float fadeInTime = 0,
                          Trigger trigger = Trigger::Code);
  static void PauseEvent(const std::string& eventName, Engine::SceneObject* sceneObject = nullptr, float fadeOutTime = 0,
                         Trigger trigger = Trigger::Code);
  static void ResumeEvent(const std::string& eventName, Engine::SceneObject* sceneObject = nullptr, float fadeInTime = 0,
                          Trigger trigger = Trigger::Code);
  // Seconds of the voice's current clip; without a name the voice last started; 0 when unknown.
  static float GetVoiceLength(const std::optional<std::string>& eventName = std::nullopt, Trigger trigger = Trigger::Code);
  static void PlayStinger(const std::string& stingerName);
  static void ActivateInstrument(const std::string& instrumentName, std::uint8_t channel = 1);
  static void DeactivateInstrument(const std::string& instrumentName);

  // ---- Switches and parameters ----
  static void SetSwitchGlobal(const std::string& switchGroupName, const std::string& switchName, Trigger trigger = Trigger::Code);
  static void SetSwitch(const std::string& switchGroupName, const std::string& switchName,
                        Engine::SceneObject* affected = nullptr, Trigger trigger = Trigger::Code);
  // None for an empty group name; empty text for a group that is not registered.
  static std::optional<std::string> GetSwitch(const std::string& switchGroupName, Engine::SceneObject* affected = nullptr,
                                              Trigger trigger = Trigger::Code);
  static std::string GetGlobalSwitchValue(const std::string& switchGroupName);
  static void SetParameterValueGlobal(const std::string& parameterName, float value, Trigger trigger = Trigger::Code);
  static void SetParameterValue(const std::string& parameterName, float value, Engine::SceneObject* affected = nullptr,
                                Trigger trigger = Trigger::Code);
  static float GetParameterValue(const std::string& parameterName, Engine::SceneObject* affected = nullptr);

  // ---- Banks ----
  static void LoadBank(const std::string& bankName, Core::CallBack0 completion = nullptr,
                       Engine::SceneObject* sceneObject = nullptr, Trigger trigger = Trigger::Code);
  static void UnloadBank(const std::string& bankName, Engine::SceneObject* sceneObject = nullptr, Trigger trigger = Trigger::Code);
  static void UnloadBanks(const std::string& nameFilter);

  // ---- Persisted settings (every read goes to the preference store) ----
  static bool SoundEnabled();
  static void SetSoundEnabled(bool enabled);
  static bool MusicEnabled();
  static void SetMusicEnabled(bool enabled);
  static bool VoiceEnabled();
  static void SetVoiceEnabled(bool enabled);
  static float SoundVolume();
  static void SetSoundVolume(float volume);
  static float MusicVolume();
  static void SetMusicVolume(float volume);
  static float VoiceVolume();
  static void SetVoiceVolume(float volume);
  // Not persisted; decides which language banks load.
  static const std::string& VoiceLanguage();
  static void SetVoiceLanguage(const std::string& language);

  // ---- Mixer ----
  // max(-80, 20 log10(volume / 100)) for a volume 0..100.
  static float LinearToDecibel(float volume);
  // The first group at "Master/" + kind (+ "/" + subGroup); null without a mixer or a match.
  static std::shared_ptr<Engine::AudioMixerGroup> GetAudioMixer(const std::string& kind, const std::string& subGroup = {});
  static void MuteAudio();
  static void UnmuteAudio();
  // Slews an exposed parameter from its present value to `target` over `fadeTime` seconds of fixed steps.
  static void SetAudioMixerParameter(const std::string& parameterName, float target, float fadeTime = 0);
  static void FadeMusic(bool fadeOut = true, float resonance = 1, float fadeDecibels = 3, float fadeTime = 3);
  static void MixerControl(const std::string& subMixerName, float volumeDip, float cutoff, float fadeTime = 2, bool back = false);
  static void DuckBattle();
  static void RecoverBattle();
  static void DuckAmbience();
  static void RecoverAmbience();
  // Ducking by fixed game event names; other names do nothing.
  static void CheckMixerControl(const std::string& gameEventName);

  // ---- State (process lifetime) ----
  static inline std::string _lastPlayedMusic;      // empty; the music that played before the current one
  static inline std::string _currentPlayingMusic;  // empty; the music last queued
  static inline bool _musicSwitch = false;         // false; while true every music play is refused
  static inline std::string _currentPlayingVoice;  // empty; the voice last started
  static inline std::map<std::string, std::string> globalswitches;  // group -> last switch set globally
  static inline bool DisableAudio = false;         // false; copied from the start-up settings
  static inline std::shared_ptr<Engine::AudioMixer> AudioMixer;  // null until start-up installs one
  static inline std::string _VoiceLanguage;        // empty
  static inline int fadecount = 0;                 // 0; music fades out minus fades back
  static inline float AmbienceVolume = -3;         // -3 dB; undisturbed ambience level
  static inline bool bDuck = false;                // false; the menu ducking is on
  static inline bool bDuckBattle = false;          // false; the battle ducking is on
  static inline bool bDuckAmbience = false;        // false; the ambience ducking is on
  static inline float battlevol = 0;               // 0 dB; undisturbed battle level
  static inline float commandervol = 0;            // 0 dB; undisturbed commander-skill level
  static inline float dragonvol = 3;               // 3 dB; undisturbed dragon-skill level

  // The object an operation emits on (the emitter rule above).
  static Engine::SceneObject* EmitterFor(Engine::SceneObject* sceneObject, Trigger trigger);

  static void ResetForTests();

 private:
  static void RememberMusic(const std::string& name);
  // Sets an exposed parameter at once when a mixer is installed that has it.
  static void SetMixerFloat(const std::string& parameterName, float value);
};

}  // namespace Tonalis

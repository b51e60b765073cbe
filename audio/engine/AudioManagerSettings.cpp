// The facade's persisted enables and volumes, the mixer routing and parameters, music fades and ducking.
#include "audio/engine/AudioManager.h"

#include "audio/components/GlobalAudioEmitter.h"
#include "audio/engine/AudioEventInstance.h"
#include "audio/engine/AudioInitSettings.h"
#include "audio/engine/EmitterManager.h"
#include "audio/engine/TnEngineHelper.h"
#include "core/TextFormat.h"
#include "platform/engine/AudioMixer.h"
#include "platform/engine/PreferenceStore.h"

#include <algorithm>
#include <cmath>

namespace Tonalis {
namespace {

using Components::GlobalAudioEmitter;
using Tools::AudioAction;
using Tools::AudioObjectType;
using Tools::Severity;
using Trigger = Tools::AudioTriggerSource;

// Applies the player's audio choices and the game's ducking to the mixer. Enables and volumes are
// read from the preference store at each use and turned into decibels by LinearToDecibel before
// they reach exposed mixer parameters. Immediate changes go through the mixer itself, while ramps
// are handed to GlobalAudioEmitter with explicit start and end levels. Each recovery therefore
// starts at a computed ducked level, not a measured one, and must use the same dip as the duck
// before it. CheckMixerControl drives the ducking from game events and uses the bDuck flags to
// keep duck and recover paired.
constexpr const char* SoundKey = "AUDIO_SOUND";
constexpr const char* MusicKey = "AUDIO_MUSIC";
constexpr const char* VoiceKey = "AUDIO_VOICE";
constexpr const char* SoundVolumeKey = "SOUND_VOLUME";
constexpr const char* MusicVolumeKey = "MUSIC_VOLUME";
constexpr const char* VoiceVolumeKey = "VOICE_VOLUME";

constexpr float Silence = -80;           // dB; the floor of every level
constexpr float AmbienceDip = 60;        // dB of the ambience and battle ducking
constexpr float DuckTime = 3;            // seconds of those ramps

void Notify(AudioObjectType type, bool on, const char* what) {
  Tools::TnEngineHelper::DebugToProfiler(Severity::Notification, type, on ? AudioAction::Activate : AudioAction::Deactivate,
                                         Trigger::Code, std::string(what) + (on ? " On" : " Off"), nullptr, "");
}

// A missing key counts as 1, so a kind is on until it is switched off; a stored value other than 1
// reads as off.
bool Stored(const char* key) { return Engine::PreferenceStore::GetInt(key, 1) == 1; }
void Store(const char* key, bool on) { Engine::PreferenceStore::SetInt(key, on ? 1 : 0); }

float PresentValue(const std::string& name) {
  float value = 0;
  if (AudioManager::AudioMixer != nullptr) AudioManager::AudioMixer->GetFloat(name, value);
  return value;
}

}  // namespace

void AudioManager::SetMixerFloat(const std::string& parameterName, float value) {
  if (AudioMixer != nullptr) AudioMixer->SetFloat(parameterName, value);
}

float AudioManager::LinearToDecibel(float volume) {
  // Written as a negated comparison so that NaN also lands on the floor, and log10 never sees 0 or
  // a negative number.
  if (!(volume > 0)) return Silence;
  // 100 gives 0 dB, 50 about -6 dB, 1 gives -40 dB, and 0.01 or less stays at -80 dB.
  return std::max(Silence, 20.0f * std::log10(volume / 100.0f));
}

bool AudioManager::SoundEnabled() { return Stored(SoundKey); }
bool AudioManager::MusicEnabled() { return Stored(MusicKey); }
bool AudioManager::VoiceEnabled() { return Stored(VoiceKey); }
float AudioManager::SoundVolume() { return Engine::PreferenceStore::GetFloat(SoundVolumeKey, 100); }
float AudioManager::MusicVolume() { return Engine::PreferenceStore::GetFloat(MusicVolumeKey, 100); }
float AudioManager::VoiceVolume() { return Engine::PreferenceStore::GetFloat(VoiceVolumeKey, 100); }

namespace {

void SetVolume(const char* key, const char* parameter, bool enabled, float volume) {
  // NaN is replaced first because std::clamp would pass it through. A volume of 150 is stored as
  // 100.
  const float clamped = std::clamp(std::isnan(volume) ? 0.0f : volume, 0.0f, 100.0f);
  // While the kind is off only the preference changes, so moving a slider cannot make a silenced
  // kind audible.
  if (enabled && AudioManager::AudioMixer != nullptr)
    AudioManager::AudioMixer->SetFloat(parameter, AudioManager::LinearToDecibel(clamped));
  Engine::PreferenceStore::SetFloat(key, clamped);
}

}  // namespace

void AudioManager::SetSoundVolume(float volume) { SetVolume(SoundVolumeKey, "SoundVolume", SoundEnabled(), volume); }
void AudioManager::SetMusicVolume(float volume) { SetVolume(MusicVolumeKey, "MusicVolume", MusicEnabled(), volume); }
void AudioManager::SetVoiceVolume(float volume) { SetVolume(VoiceVolumeKey, "VoiceVolume", VoiceEnabled(), volume); }

void AudioManager::SetSoundEnabled(bool enabled) {
  if (enabled == SoundEnabled()) return;
  // Voice follows the sound switch both ways, but only when the sound setting really changes;
  // afterwards it can still be switched on its own.
  SetVoiceEnabled(enabled);
  // Live plays are stopped when sound goes off; switching it on again restarts none of them.
  if (!enabled)
    for (auto* play : EmitterManager::GetSoundInstancesList())
      if (play->ClipIsLive()) play->Stop(0.2f);
  Store(SoundKey, enabled);
  Notify(AudioObjectType::SFX, enabled, "Sound");
}

void AudioManager::SetMusicEnabled(bool enabled) {
  const bool was = MusicEnabled();
  if (enabled == was) return;
  // Stored before music is stopped or started, so code reached from those calls that reads
  // MusicEnabled() sees the new state.
  Store(MusicKey, enabled);
  Notify(AudioObjectType::Music, enabled, "Music");
  if (was && !enabled) StopMusic(0.2f, nullptr, Trigger::Code);
  // Resumes the music last queued, or the one before it when no current name is kept.
  if (!was && enabled) PlayMusic(_currentPlayingMusic.empty() ? _lastPlayedMusic : _currentPlayingMusic, 0, nullptr, Trigger::Code);
}

void AudioManager::SetVoiceEnabled(bool enabled) {
  if (enabled == VoiceEnabled()) return;
  // Voice is silenced by its mixer level (-80 dB) and the plays are not stopped here. The stored
  // volume stays as it was, so enabling restores it: 50 returns to about -6 dB.
  SetMixerFloat("VoiceVolume", enabled ? LinearToDecibel(VoiceVolume()) : LinearToDecibel(0));
  Store(VoiceKey, enabled);
  Notify(AudioObjectType::Voice, enabled, "Voice");
}

std::shared_ptr<Engine::AudioMixerGroup> AudioManager::GetAudioMixer(const std::string& kind, const std::string& subGroup) {
  if (AudioMixer == nullptr) return nullptr;
  const std::string path = "Master/" + kind + (subGroup.empty() ? std::string() : "/" + subGroup);
  // Only a group whose whole path is equal is accepted, so asking for "Master/SFX" never returns a
  // child such as "Master/SFX/UI".
  for (const auto& group : AudioMixer->FindMatchingGroups(path))
    if (group->Path() == path) return group;
  return nullptr;
}

// Changes mixer levels only. The stored enables and volumes stay untouched because UnmuteAudio
// rebuilds the levels from them.
void AudioManager::MuteAudio() {
  if (!AudioInitSettings::Initialized || AudioMixer == nullptr) return;
  if (SoundEnabled()) SetMixerFloat("SoundVolume", Silence);
  if (MusicEnabled()) SetMixerFloat("MusicVolume", Silence);
  if (VoiceEnabled()) SetMixerFloat("VoiceVolume", Silence);
}

void AudioManager::UnmuteAudio() {
  if (!AudioInitSettings::Initialized || AudioMixer == nullptr) return;
  // Kinds that are switched off are skipped, or unmuting would make them audible against the
  // stored setting.
  if (SoundEnabled()) SetMixerFloat("SoundVolume", LinearToDecibel(SoundVolume()));
  if (MusicEnabled()) SetMixerFloat("MusicVolume", LinearToDecibel(MusicVolume()));
  if (VoiceEnabled()) SetMixerFloat("VoiceVolume", LinearToDecibel(VoiceVolume()));
}

void AudioManager::SetAudioMixerParameter(const std::string& parameterName, float target, float fadeTime) {
  // The parameter must exist, since the ramp starts at the value read back from the mixer.
  if (AudioMixer == nullptr || !AudioMixer->HasParameter(parameterName)) return;
  GlobalAudioEmitter::SetAudioMixerParameter(parameterName, PresentValue(parameterName), target, fadeTime);
  Tools::TnEngineHelper::DebugToProfiler(Severity::Notification, AudioObjectType::AudioMixer, AudioAction::SetValue,
                                         Trigger::Code, parameterName, nullptr, "Set to " + Core::ToText(target));
}

void AudioManager::FadeMusic(bool fadeOut, float resonance, float fadeDecibels, float fadeTime) {
  // Starting from 0, fadecount moves only between 0 and 1: a second fade out, or a fade back with
  // nothing faded, is ignored.
  if (fadeOut ? fadecount > 0 : fadecount <= 0) return;
  fadecount += fadeOut ? 1 : -1;
  SetMixerFloat("MusicCutoff", fadeOut ? 2000.0f : 22000.0f);
  SetMixerFloat("MusicResonance", resonance);
  // At music volume 100, m is 0 dB, so the default fade out runs from 0 to -3 dB in 3 seconds. The
  // fade back starts at m - fadeDecibels and needs the same fadeDecibels to join up without a
  // jump. Cutoff and resonance switch at once.
  const float m = LinearToDecibel(MusicVolume());
  if (fadeOut)
    GlobalAudioEmitter::SetAudioMixerVolume("MusicVolume", m, m - fadeDecibels, fadeTime);
  else
    GlobalAudioEmitter::SetAudioMixerVolume("MusicVolume", m - fadeDecibels, m, fadeTime);
}

void AudioManager::MixerControl(const std::string& subMixerName, float volumeDip, float cutoff, float fadeTime, bool back) {
  if (subMixerName.empty()) return;
  SetMixerFloat(subMixerName + "Cutoff", cutoff);
  // Names starting with "Ambience" rest at AmbienceVolume; all others rest at the player's music
  // volume. With volume 50 and a dip of 6, "MusicVolume" ramps from about -6 to -12 dB.
  const float m = subMixerName.starts_with("Ambience") ? AmbienceVolume : LinearToDecibel(MusicVolume());
  if (GlobalAudioEmitter::Instance() == nullptr) return;
  if (back)
    GlobalAudioEmitter::SetAudioMixerVolume(subMixerName + "Volume", m - volumeDip, m, fadeTime);
  else
    GlobalAudioEmitter::SetAudioMixerVolume(subMixerName + "Volume", m, m - volumeDip, fadeTime);
}

void AudioManager::DuckAmbience() {
  if (GlobalAudioEmitter::Instance() != nullptr) {
    GlobalAudioEmitter::SetAudioMixerVolume("AmbienceVolume", AmbienceVolume, AmbienceVolume - AmbienceDip, DuckTime);
    GlobalAudioEmitter::SetAudioMixerVolume("Ambience3DVolume", AmbienceVolume, AmbienceVolume - AmbienceDip, DuckTime);
  }
  // Set even without a global emitter, so the flag records the last request and not the level in
  // the mixer.
  bDuckAmbience = true;
}

void AudioManager::RecoverAmbience() {
  if (GlobalAudioEmitter::Instance() != nullptr) {
    // The ramp starts at the ducked level (-63 dB with the initial values), so calling this
    // without a duck first would drop the ambience before raising it.
    GlobalAudioEmitter::SetAudioMixerVolume("AmbienceVolume", AmbienceVolume - AmbienceDip, AmbienceVolume, DuckTime);
    GlobalAudioEmitter::SetAudioMixerVolume("Ambience3DVolume", AmbienceVolume - AmbienceDip, AmbienceVolume, DuckTime);
  }
  bDuckAmbience = false;
}

void AudioManager::DuckBattle() {
  if (GlobalAudioEmitter::Instance() != nullptr) {
    GlobalAudioEmitter::SetAudioMixerVolume("BattleVolume", battlevol, battlevol - AmbienceDip, DuckTime);
    GlobalAudioEmitter::SetAudioMixerVolume("CommanderSkillVolume", commandervol, commandervol - AmbienceDip, DuckTime);
    // The dip is relative to each resting level: dragonvol 3 goes to -57 dB, while battlevol 0
    // goes to -60 dB.
    GlobalAudioEmitter::SetAudioMixerVolume("DragonSkillVolume", dragonvol, dragonvol - AmbienceDip, DuckTime);
    SetMixerFloat("BattleCutoff", 11000);
  }
  bDuckBattle = true;
}

void AudioManager::RecoverBattle() {
  if (GlobalAudioEmitter::Instance() != nullptr) {
    GlobalAudioEmitter::SetAudioMixerVolume("BattleVolume", battlevol - AmbienceDip, battlevol, DuckTime);
    GlobalAudioEmitter::SetAudioMixerVolume("CommanderSkillVolume", commandervol - AmbienceDip, commandervol, DuckTime);
    GlobalAudioEmitter::SetAudioMixerVolume("DragonSkillVolume", dragonvol - AmbienceDip, dragonvol, DuckTime);
    SetMixerFloat("BattleCutoff", 22000);
  }
  bDuckBattle = false;
}

void AudioManager::CheckMixerControl(const std::string& gameEventName) {
  static constexpr const char* menuOpens[] = {"UI_Menu_Book_Open", "UI_Menu_Gift_Open", "UI_Menu_Prop_Open",
                                              "UI_Menu_League_Open", "UI_Menu_Task_Open", "UI_Menu_Shop_Open"};
  for (const char* open : menuOpens)
    if (gameEventName == open) {
      MixerControl("Music", 6, 6000, 6, false);
      bDuck = true;
      return;
    }
  if (gameEventName == "UI_Menu_Main_Close") {
    // Uses the 6 dB dip and 6 seconds of the menu-open call, so the music climbs from where that
    // ramp ended.
    if (bDuck) MixerControl("Music", 6, 22000, 6, true);
    // Closing the main menu also lifts an ambience duck that is still on, even if its own close
    // event never came.
    if (bDuckAmbience) RecoverAmbience();
    bDuck = false;
  } else if (gameEventName == "UI_Christmas_Open") {
    if (!bDuckAmbience) DuckAmbience();
  } else if (gameEventName == "UI_Christmas_Close") {
    if (bDuckAmbience) RecoverAmbience();
  } else if (gameEventName == "Battle_Volume_Down") {
    // The flag check keeps a repeated event from restarting the ramp at the full resting level.
    if (!bDuckBattle) DuckBattle();
  } else if (gameEventName == "Battle_Volume_Resume") {
    if (bDuckBattle) RecoverBattle();
  }
}

// Mirrors the initial values declared in the header, so a new static field needs a line here too.
// Preferences are not cleared.
void AudioManager::ResetForTests() {
  _lastPlayedMusic.clear();
  _currentPlayingMusic.clear();
  _musicSwitch = false;
  _currentPlayingVoice.clear();
  globalswitches.clear();
  DisableAudio = false;
  AudioMixer.reset();
  _VoiceLanguage.clear();
  fadecount = 0;
  AmbienceVolume = -3;
  bDuck = bDuckBattle = bDuckAmbience = false;
  battlevol = 0;
  commandervol = 0;
  dragonvol = 3;
}

}  // namespace Tonalis

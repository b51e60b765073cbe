// The registry the late-frame pass walks: live plays, per-object controls, ambient emitters; the pass itself.
#pragma once

#include "platform/engine/Object.h"

#include <map>
#include <string>
#include <vector>

namespace Engine {
class SceneObject;
}

namespace Tonalis {

class AudioParameterInstance;
class AudioSwitchInstance;
class MusicTrackInstance;
class SoundClipInstance;
class VoiceEventInstance;
namespace Components {
class EmitterSound;
}

// Entries are weak handles: one whose component is gone is skipped by the pass and dropped when it is
// removed. Main thread only; lists are walked by index, so an entry added during a walk is walked too.
class EmitterManager {
 public:
  static void AddSoundInstance(SoundClipInstance* instance);
  static void RemoveSoundInstance(SoundClipInstance* instance);
  static void AddVoiceInstance(VoiceEventInstance* instance);
  static void RemoveVoiceInstance(VoiceEventInstance* instance);
  static void AddMusicInstance(MusicTrackInstance* instance);
  static void RemoveMusicInstance(MusicTrackInstance* instance);
  static void AddParameterInstance(AudioParameterInstance* instance);
  static void RemoveParameterInstance(AudioParameterInstance* instance);
  // Appended at once, except during the switch pass: then held back and appended, in order, after it.
  static void AddSwitchInstance(AudioSwitchInstance* instance);
  static void RemoveSwitchInstance(AudioSwitchInstance* instance);
  // A key already present keeps its first emitter; an emitter without events is not registered.
  static void AddEmitter(const std::string& key, Components::EmitterSound* emitter);
  static void RemoveEmitter(const std::string& key);
  // The emitter key: the first event's name and the object's instance number.
  static std::string EmitterKey(const std::string& eventName, const Engine::SceneObject& sceneObject);

  // The per-frame pass: sound and voice plays, music, the switch pass, parameter slews, distances.
  static void UpdateAudioInstances();
  // Every 30th call: posts the ambient emitters within 65 units of the listener, stops those beyond.
  static void UpdateEmittersDis();

  // Listings "<name> @ <object name>" in registry order, of live entries.
  static std::vector<std::string> GetSoundInstances();
  static std::vector<std::string> GetVoiceInstances();
  static std::vector<std::string> GetSwitchInstances();
  static std::vector<std::string> GetParameterInstances();
  static std::vector<std::string> GetMusicInstances();
  static std::vector<SoundClipInstance*> GetSoundInstancesList();
  static bool HasMusicInstances();

  static void ResetForTests();

 private:
  struct State;
  static State& state();
};

}  // namespace Tonalis

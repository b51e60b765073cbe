// By-name reference records that components, clips and load lists store in place of configuration objects.
#pragma once

#include "audio/engine/AudioEnums.h"
#include "core/CallBack.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace Engine {
class SceneObject;
}

namespace Tonalis::Configs {

class AudioEvent;

// Valid when Name is not empty. Equality is by value (names ordinal, case-sensitive), as each record adds.
struct AudioObjectReference {
  std::string Name;  // empty; the configuration's asset name

  bool IsValid() const { return !Name.empty(); }
  bool operator==(const AudioObjectReference&) const = default;
};

struct AudioEventReference : AudioObjectReference {
  AudioEventType Type = AudioEventType::SFX;  // SFX; which facade operation plays it

  AudioEventReference() = default;
  // Music for "Music_...", Voice for "Vo_...", otherwise SFX.
  explicit AudioEventReference(const std::string& name);
  // The event's asset name and its kind.
  explicit AudioEventReference(const AudioEvent& event);
  // Plays by Type through the facade, without a validity test.
  void Play(Engine::SceneObject* sceneObject = nullptr,
            Tools::AudioTriggerSource trigger = Tools::AudioTriggerSource::Code) const;
  bool operator==(const AudioEventReference&) const = default;
  static AudioEventReference FromJson(const nlohmann::json& object);
};

struct PostEventReference : AudioEventReference {
  AudioEventAction Action = AudioEventAction::Play;  // Play; what Post does
  float FadeTime = 0;                                // 0; seconds passed as the fade time

  // Performs Action; Cancel performs its opposite. Nothing for an invalid reference.
  void Post(Engine::SceneObject* sceneObject = nullptr, Tools::AudioTriggerSource trigger = Tools::AudioTriggerSource::Code) const;
  void Cancel(Engine::SceneObject* sceneObject = nullptr, Tools::AudioTriggerSource trigger = Tools::AudioTriggerSource::Code) const;
  bool operator==(const PostEventReference&) const = default;
  static PostEventReference FromJson(const nlohmann::json& object);

 private:
  void PlayByType(Engine::SceneObject* sceneObject, Tools::AudioTriggerSource trigger) const;
  void StopByType(Engine::SceneObject* sceneObject, Tools::AudioTriggerSource trigger) const;
};

struct SoundBankReference : AudioObjectReference {
  void Load(Core::CallBack0 completion = nullptr, Engine::SceneObject* sceneObject = nullptr,
            Tools::AudioTriggerSource trigger = Tools::AudioTriggerSource::Code) const;
  void Unload(Engine::SceneObject* sceneObject = nullptr, Tools::AudioTriggerSource trigger = Tools::AudioTriggerSource::Code) const;
  bool operator==(const SoundBankReference&) const = default;
  static SoundBankReference FromJson(const nlohmann::json& object);
};

struct LoadBankReference : SoundBankReference {
  bool UnloadOnDisable = true;                     // true; the bank is unloaded when the component is disabled
  std::vector<AudioEventReference> LoadFinishEvents;  // empty; played in order once the bank has loaded

  // Loads the bank; its completion plays every LoadFinishEvents entry with the same object and trigger.
  void Load(Engine::SceneObject* sceneObject = nullptr, Tools::AudioTriggerSource trigger = Tools::AudioTriggerSource::Code) const;
  bool operator==(const LoadBankReference&) const = default;
};

// Name is the switch group.
struct AudioSwitchReference : AudioObjectReference {
  void SetValue(const std::string& switchName, Engine::SceneObject* sceneObject = nullptr) const;
  void SetValueGlobal(const std::string& switchName) const;
  // Empty text when not valid.
  std::string GetValue(Engine::SceneObject* sceneObject = nullptr) const;
  bool operator==(const AudioSwitchReference&) const = default;
};

struct SetSwitchReference : AudioSwitchReference {
  std::string Selection;  // empty; the switch to set

  void SetValue(Engine::SceneObject* sceneObject = nullptr, Tools::AudioTriggerSource trigger = Tools::AudioTriggerSource::Code) const;
  void SetValueGlobal(Tools::AudioTriggerSource trigger = Tools::AudioTriggerSource::Code) const;
  // Name + " / " + Selection.
  std::string FullName() const { return Name + " / " + Selection; }
  bool operator==(const SetSwitchReference&) const = default;
};

struct AudioParameterReference : AudioObjectReference {
  void SetValue(float value, Engine::SceneObject* sceneObject = nullptr,
                Tools::AudioTriggerSource trigger = Tools::AudioTriggerSource::Code) const;
  void SetValueGlobal(float value) const;
  // 0 when not valid.
  float GetValue(Engine::SceneObject* sceneObject = nullptr) const;
  bool operator==(const AudioParameterReference&) const = default;
};

struct SetAudioParameterReference : AudioParameterReference {
  float Value = 0;  // 0; the value to set

  void SetValue(Tools::AudioTriggerSource trigger = Tools::AudioTriggerSource::Code) const;
  float GetValue() const;
  bool operator==(const SetAudioParameterReference&) const = default;
};

// Names a music track played as a transition segment.
struct MusicSegmentReference : AudioObjectReference {
  bool operator==(const MusicSegmentReference&) const = default;
};
// Names the source or target music of a transition rule.
struct MusicTransitionReference : AudioObjectReference {
  bool operator==(const MusicTransitionReference&) const = default;
};

}  // namespace Tonalis::Configs

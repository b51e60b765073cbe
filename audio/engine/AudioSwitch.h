// Switch groups: a named set of switches, set globally or per scene object, with an optional cooldown between changes.
#pragma once

#include "audio/engine/AudioController.h"
#include "audio/engine/AudioEnums.h"
#include "platform/engine/Object.h"

#include <string>
#include <vector>

namespace Engine {
class SceneObject;
}

namespace Tonalis {
class AudioSwitchInstance;
}

namespace Tonalis::Configs {

// Stored as settings of type "AudioSwitch". Every object keeps its own value in an AudioSwitchInstance
// made on first use. Main thread only.
class AudioSwitch : public AudioController {
 public:
  static constexpr const char* TypeName = "AudioSwitch";

  std::vector<std::string> SwitchNames;  // empty; the allowed values
  std::string DefaultSwitch;             // empty; a new state's value
  float CooldownTime = 0;                // 0 s; least scaled time between two changes; 0: none
  std::vector<Engine::Handle<Tonalis::AudioSwitchInstance>> _activeInstances;  // empty; every state of this switch

  void CleanUp() override;
  void Init() override;
  void Dispose() override;
  virtual void SetSwitchGlobal(const std::string& switchName) { SetSwitchGlobal(switchName, Tools::AudioTriggerSource::Code); }
  virtual void SetSwitch(Engine::SceneObject* affected, const std::string& switchName) {
    SetSwitch(switchName, affected, Tools::AudioTriggerSource::Code);
  }
  // The switch set on `affected` (its state made when missing).
  virtual std::string GetSwitch(Engine::SceneObject* affected);
  // Only values in SwitchNames are taken; others are refused with an error line.
  void SetSwitchGlobal(const std::string& switchName, Tools::AudioTriggerSource trigger);
  void SetSwitch(const std::string& switchName, Engine::SceneObject* affected, Tools::AudioTriggerSource trigger);
  // The object's state, made, registered and set to the default (or the global value) when missing.
  Tonalis::AudioSwitchInstance* GetOrAddSwitchInstance(Engine::SceneObject* affected);
  Tonalis::AudioSwitchInstance* GetSwitchInstance(Engine::SceneObject* affected) const;
  void AddInstance(Tonalis::AudioSwitchInstance* instance);
  void RemoveInstance(Tonalis::AudioSwitchInstance* instance);

 protected:
  void Deserialize(const Engine::SerializedFields& fields) override;
};

}  // namespace Tonalis::Configs

// Continuous parameters, set globally or per scene object, with a range, an optional slew and the mappings that follow them.
#pragma once

#include "audio/engine/AudioController.h"
#include "platform/engine/Object.h"

#include <vector>

namespace Engine {
class SceneObject;
}

namespace Tonalis {
class AudioParameterInstance;
}

namespace Tonalis::Configs {

class ParameterMapping;

// Stored as settings of type "AudioParameter". Every object keeps its own value in an
// AudioParameterInstance made on first use. Main thread only.
class AudioParameter : public AudioController {
 public:
  static constexpr const char* TypeName = "AudioParameter";

  float MinValue = 0;        // 0; bottom of the range
  float MaxValue = 100;      // 100; top of the range
  bool Slew = false;         // false; values move towards a new setting at SlewRate
  float SlewRate = 20;       // 20 units per second of fixed-step time; 0 or below: no slew
  float DefaultValue = 50;   // 50; a new state's value
  std::vector<Engine::Handle<Tonalis::AudioParameterInstance>> _activeInstances;  // empty; every state

  void CleanUp() override;
  void Init() override;
  void Dispose() override;
  virtual void SetValueGlobal(float value);
  virtual void SetValue(float value, Engine::SceneObject* affected);
  // The value on `affected` (its state made when missing), after a log line.
  virtual float GetValue(Engine::SceneObject* affected);
  Tonalis::AudioParameterInstance* GetOrAddParameterInstance(Engine::SceneObject* affected);
  void RegisterMapping(ParameterMapping* mapping, Engine::SceneObject* affected);
  void UnRegisterMapping(ParameterMapping* mapping, Engine::SceneObject* affected);
  void AddInstance(Tonalis::AudioParameterInstance* instance);
  void RemoveInstance(Tonalis::AudioParameterInstance* instance);

 protected:
  void Deserialize(const Engine::SerializedFields& fields) override;
};

}  // namespace Tonalis::Configs

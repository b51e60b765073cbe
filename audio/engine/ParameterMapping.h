// Parameter mappings: a parameter's value turned through a power curve into the volume, pan, pitch or a filter cutoff of a play.
#pragma once

#include "audio/engine/AudioEnums.h"
#include "audio/engine/AudioReferences.h"
#include "platform/engine/Object.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>

namespace Engine {
class SceneObject;
}

namespace Tonalis {
class AudioEventInstance;
}

namespace Tonalis::Configs {

class AudioParameter;

// Belongs to its event config and is shared by every play of it: it drives only the play that
// initialised it last, and drives nothing once any play of the event is destroyed, until the next play.
class ParameterMapping {
 public:
  Configs::AudioParameterReference AudioParameterReference;  // empty name; the parameter
  TargetType Target = TargetType::Volume;            // Volume; what the mapping drives
  float CurveExponent = 1;                           // 1; exponent of the curve
  float MinTargetValue = 0;                          // 0; target value at the bottom of the range
  float MaxTargetValue = 1;                          // 1; target value at the top
  float MinParameterValue = 0;                       // 0; bottom of the mapped parameter range
  float MaxParameterValue = 100;                     // 100; top; must differ from the bottom
  std::weak_ptr<AudioParameter> _parameter;          // none; resolved by Init
  Engine::Handle<AudioEventInstance> _affectedEventInstance;  // none; the play driven
  std::function<void(float, Engine::SceneObject*)> _modifyTarget;  // none; the setter chosen by Target

  // Drives `instance`: registers with the parameter's state on `object` and applies its current value.
  void Init(AudioEventInstance* instance, Engine::SceneObject* object);
  void Dispose(Engine::SceneObject* object);
  void ApplyParameterChange(float value, Engine::SceneObject* object);
  void SetVolume(float value, Engine::SceneObject* object);
  void SetPitch(float value, Engine::SceneObject* object);
  void SetPan(float value, Engine::SceneObject* object);
  void SetLowPassCutoff(float value, Engine::SceneObject* object);
  void SetHighPassCutoff(float value, Engine::SceneObject* object);

  // min target + (max target - min target) x t^exponent, t the value's place in the parameter range
  // (limited to it).
  static float ConvertParameterToTarget(float parameterValue, float minParameterValue, float maxParameterValue,
                                        float minTargetValue, float maxTargetValue, float curveExponent);
  static std::shared_ptr<ParameterMapping> FromJson(const nlohmann::json& object);
};

}  // namespace Tonalis::Configs

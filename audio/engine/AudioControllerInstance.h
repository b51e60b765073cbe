// Per-object switch and parameter states: the value of one switch group or parameter on one scene object.
#pragma once

#include "audio/engine/AudioEnums.h"
#include "core/CallBack.h"
#include "platform/engine/Component.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {
class SceneObject;
}

namespace Tonalis::Configs {

class AudioParameter;
class AudioSwitch;
class ParameterMapping;

// No fields or operations of its own: the common type of per-object control states.
class AudioControllerInstance : public Engine::Component {};

}  // namespace Tonalis::Configs

namespace Tonalis {

// The switch value of one group on one scene object. A destroyed state leaves its switch and the
// registry.
class AudioSwitchInstance : public Configs::AudioControllerInstance {
 public:
  std::weak_ptr<Configs::AudioSwitch> AudioSwitch;          // none; the switch
  std::string CurrentSwitch;                                // the object's current value
  Core::CallBack<Engine::SceneObject*> OnSwitchChanged;     // none; run with the object after every change
  float _lastSetTimeStamp = -10000;                         // -10000; scaled time of the last change under a cooldown
  std::string _pendingSwitch;                               // the latest requested value

  void Init(const std::shared_ptr<Configs::AudioSwitch>& group);
  // Applies the value at once, or once the switch's cooldown has passed (CheckPendingSwitch).
  void SetSwitch(const std::string& value, Tools::AudioTriggerSource trigger);
  void DoSetSwitch(const std::string& value, Tools::AudioTriggerSource trigger);
  virtual std::string GroupName() const;
  // Applies a switch change that waits for its moment; run once per late frame.
  virtual void CheckPendingSwitch();

 protected:
  void OnDestroy() override;
};

// The value of one parameter on one scene object, with its slew towards the value last set.
class AudioParameterInstance : public Configs::AudioControllerInstance {
 public:
  std::weak_ptr<Configs::AudioParameter> Parameter;         // none; the parameter
  std::vector<Configs::ParameterMapping*> ParameterMappings;  // empty; mappings on this object (non-owning: the
                                                            // event configs own them); one may appear twice
  float _currentValue = 0;                                  // the value the mappings see
  bool _isSlewing = false;                                  // false; moving towards _targetSetValue
  float _targetSetValue = 0;                                // the last value set

  void Init(const std::shared_ptr<Configs::AudioParameter>& parameter);
  // Nothing when `value` is the value last set; else logs, records it and moves towards it.
  void SetParameterValue(float value);
  void UpdateSlewValues();
  void ApplyToMappings();
  virtual std::string ParameterName() const;
  virtual bool IsSlewing() const { return _isSlewing; }
  virtual float CurrentValue() const { return _currentValue; }
  // Limits `current` to the range, or with a slew takes one fixed step's worth towards the value set
  // (landing within SlewRate x 0.01 of it); then applies the mappings. Run once per late frame while
  // slewing.
  virtual void SlewValue(float current);

 protected:
  void OnDestroy() override;
};

}  // namespace Tonalis

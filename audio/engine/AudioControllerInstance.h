// Per-object switch and parameter states as the registry and the frame pass see them.
#pragma once

#include "platform/engine/Component.h"

#include <string>

namespace Tonalis::Configs {

// No fields or operations of its own: the common type of per-object control states.
class AudioControllerInstance : public Engine::Component {};

}  // namespace Tonalis::Configs

namespace Tonalis {

// The switch value of one group on one scene object.
class AudioSwitchInstance : public Configs::AudioControllerInstance {
 public:
  virtual std::string GroupName() const { return {}; }
  // Applies a switch change that waits for its moment; run once per late frame.
  virtual void CheckPendingSwitch() {}
};

// The value of one parameter on one scene object, with its slew towards a target.
class AudioParameterInstance : public Configs::AudioControllerInstance {
 public:
  virtual std::string ParameterName() const { return {}; }
  virtual bool IsSlewing() const { return false; }
  virtual float CurrentValue() const { return 0; }
  // Moves the value one late frame towards its target.
  virtual void SlewValue(float current) { (void)current; }
};

}  // namespace Tonalis

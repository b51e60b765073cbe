// Switch values by activation, enabling and contacts.
#include "audio/components/SetSwitch.h"

#include "platform/engine/Collider.h"
#include "platform/engine/SceneObject.h"

namespace Tonalis::Components {

using Trigger = Tools::AudioTriggerSource;

// One named reference in either list is enough, so a component that only sets switches on
// deactivation is valid too.
bool SetSwitch::IsValid() const { return AnyValid(OnSwitches) || AnyValid(OffSwitches); }

void SetSwitch::Activate(Engine::SceneObject* source) { SetSwitches(OnSwitches, source); }
void SetSwitch::Deactivate(Engine::SceneObject* source) { SetSwitches(OffSwitches, source); }

void SetSwitch::SetSwitches(const std::vector<Configs::SetSwitchReference>& references,
                            Engine::SceneObject* sceneObject) const {
  for (const auto& reference : references) {
    if (!reference.IsValid()) continue;
    // In the global case sceneObject is not used, so the object worked out by the caller makes no
    // difference.
    if (IsGlobal)
      reference.SetValueGlobal(Trigger::SetSwitch);
    else
      reference.SetValue(sceneObject, Trigger::SetSwitch);
  }
}

void SetSwitch::HandleEnableEvent() {
  if (SetOn == TriggerCondition::EnableDisable && !OnSwitches.empty()) Activate(Owner());
}

// No check for an empty list is needed, since SetSwitches then loops over nothing. Enabling and
// disabling target the component's own object, while the contact handlers target what GetEmitter
// returns for the other object.
void SetSwitch::HandleDisableEvent() {
  if (SetOn == TriggerCondition::EnableDisable) Deactivate(Owner());
}

void SetSwitch::OnTriggerEnter(Engine::Collider& other) {
  if (SetOn == TriggerCondition::TriggerEnterExit && !OnSwitches.empty() && CompareAudioTag(other))
    Activate(GetEmitter(other.Owner()));
}

// An exit does not depend on an earlier entry having set anything, so a component with only
// OffSwitches still acts here.
void SetSwitch::OnTriggerExit(Engine::Collider& other) {
  if (SetOn == TriggerCondition::TriggerEnterExit && CompareAudioTag(other)) Deactivate(GetEmitter(other.Owner()));
}

void SetSwitch::OnCollisionEnter(const Engine::Collision& collision) {
  // The null test must stay ahead of CompareAudioTag, which is given the dereferenced collider.
  // The && chain stops before that when a collision carries no collider.
  if (SetOn == TriggerCondition::CollisionEnterExit && !OnSwitches.empty() && collision.collider != nullptr &&
      CompareAudioTag(*collision.collider))
    Activate(GetEmitter(collision.collider->Owner()));
}

void SetSwitch::OnCollisionExit(const Engine::Collision& collision) {
  if (SetOn == TriggerCondition::CollisionEnterExit && collision.collider != nullptr && CompareAudioTag(*collision.collider))
    Deactivate(GetEmitter(collision.collider->Owner()));
}

}  // namespace Tonalis::Components

// Switch setters: switch values set on activation and others on deactivation, on an object or for every object.
#pragma once

#include "audio/components/TnTriggerHandler.h"

#include <vector>

namespace Tonalis::Components {

// Enable and disable act without the actived flags; its contact handlers need OnSwitches for an entry.
class SetSwitch : public TnTriggerHandler {
 public:
  std::vector<Configs::SetSwitchReference> OnSwitches;   // empty; set by Activate
  std::vector<Configs::SetSwitchReference> OffSwitches;  // empty; set by Deactivate
  bool IsGlobal = false;                                 // false; set for every object instead of one

  bool IsValid() const override;
  void Activate(Engine::SceneObject* source) override;
  void Deactivate(Engine::SceneObject* source) override;
  // Empty names are skipped.
  void SetSwitches(const std::vector<Configs::SetSwitchReference>& references, Engine::SceneObject* sceneObject) const;

  void OnTriggerEnter(Engine::Collider& other) override;
  void OnTriggerExit(Engine::Collider& other) override;
  void OnCollisionEnter(const Engine::Collision& collision) override;
  void OnCollisionExit(const Engine::Collision& collision) override;

 protected:
  void HandleEnableEvent() override;
  void HandleDisableEvent() override;
};

}  // namespace Tonalis::Components

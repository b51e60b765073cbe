// Base of the components that act on wake and destroy, enable and disable, trigger contacts or collisions, with tag matching.
#pragma once

#include "audio/components/TnComponent.h"
#include "audio/engine/AudioEnums.h"
#include "platform/engine/ContactReceiver.h"

namespace Engine {
class Collider;
class SceneObject;
}  // namespace Engine

namespace Tonalis::Components {

// SetOn picks the condition that calls Activate and Deactivate. Wake/destroy and enable/disable
// alternate through the actived flags; contacts act on every entry and exit. ManuallyControl leaves
// both calls to game code.
class TnTriggerHandler : public TnComponent, public Engine::ContactReceiver {
 public:
  TriggerCondition SetOn = TriggerCondition::EnableDisable;  // EnableDisable; what activates and deactivates
  Components::PostFrom PostFrom = Components::PostFrom::Self;  // Self; on contacts, post on the own or the other object
  AudioTags MatchTags = AudioTags::None;                       // None: every object counts
  bool actived = false;                                        // false; activation done (wake and enable conditions)
  bool disactived = false;                                     // false; deactivation done (likewise)

  // The component's action; nothing in the base.
  virtual void Activate(Engine::SceneObject* source) { (void)source; }
  virtual void Deactivate(Engine::SceneObject* source) { (void)source; }
  // True with MatchTags None; otherwise when the collider's object carries an AudioTag sharing a bit.
  bool CompareAudioTag(const Engine::Collider& collider) const;
  // The other object with PostFrom Other, otherwise the own object.
  Engine::SceneObject* GetEmitter(Engine::SceneObject* other) const;

  void OnTriggerEnter(Engine::Collider& other) override;
  void OnTriggerExit(Engine::Collider& other) override;
  void OnCollisionEnter(const Engine::Collision& collision) override;
  void OnCollisionExit(const Engine::Collision& collision) override;

 protected:
  void HandleWakeEvent() override;
  void HandleEnableEvent() override;
  void HandleDisableEvent() override;
  void HandleDestroyEvent() override;

  // The activation and deactivation steps of the wake/destroy and enable/disable conditions.
  void ActivateOnce();
  void DeactivateOnce();
};

}  // namespace Tonalis::Components

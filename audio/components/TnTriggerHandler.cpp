// Trigger conditions, tag matching and the object a contact posts on.
#include "audio/components/TnTriggerHandler.h"

#include "audio/components/AudioTag.h"
#include "audio/engine/AudioManager.h"
#include "platform/engine/Collider.h"
#include "platform/engine/SceneObject.h"

namespace Tonalis::Components {

// Filters wake, enable and contact events by SetOn and turns the matching ones into Activate or
// Deactivate. Wake/destroy and enable/disable go through the two Once methods, whose flags
// suppress repeats; contacts leave the flags alone, pass the tag test and choose the emitter. The
// tag test needs one common bit: MatchTags 6 (Player and Enemy) accepts an object tagged 4 but not
// one tagged 8.
bool TnTriggerHandler::CompareAudioTag(const Engine::Collider& collider) const {
  if (MatchTags == AudioTags::None) return true;
  Engine::SceneObject* object = collider.Owner();
  if (object == nullptr) return false;
  const auto* tag = object->GetComponent<AudioTag>();
  return tag != nullptr && (static_cast<std::int32_t>(tag->Tags) & static_cast<std::int32_t>(MatchTags)) != 0;
}

Engine::SceneObject* TnTriggerHandler::GetEmitter(Engine::SceneObject* other) const {
  return PostFrom == Components::PostFrom::Other ? other : Owner();
}

void TnTriggerHandler::ActivateOnce() {
  if (actived) return;
  // The flags change before the call, so an Activate that leads back here returns at once.
  actived = true;
  disactived = false;
  Activate(Owner());
}

void TnTriggerHandler::DeactivateOnce() {
  // Both flags start false, so a first deactivation without an earlier activation still runs
  // Deactivate.
  if (disactived) return;
  actived = false;
  disactived = true;
  Deactivate(Owner());
}

void TnTriggerHandler::HandleWakeEvent() {
  TnComponent::HandleWakeEvent();
  // With audio disabled the flags stay untouched too, so the activation is not recorded as done.
  if (!AudioManager::DisableAudio && SetOn == TriggerCondition::AwakeDestroy) ActivateOnce();
}

void TnTriggerHandler::HandleDestroyEvent() {
  if (!AudioManager::DisableAudio && SetOn == TriggerCondition::AwakeDestroy) DeactivateOnce();
}

void TnTriggerHandler::HandleEnableEvent() {
  if (SetOn == TriggerCondition::EnableDisable) ActivateOnce();
}

void TnTriggerHandler::HandleDisableEvent() {
  if (SetOn == TriggerCondition::EnableDisable) DeactivateOnce();
}

void TnTriggerHandler::OnTriggerEnter(Engine::Collider& other) {
  if (SetOn == TriggerCondition::TriggerEnterExit && CompareAudioTag(other)) Activate(GetEmitter(other.Owner()));
}

void TnTriggerHandler::OnTriggerExit(Engine::Collider& other) {
  if (SetOn == TriggerCondition::TriggerEnterExit && CompareAudioTag(other)) Deactivate(GetEmitter(other.Owner()));
}

void TnTriggerHandler::OnCollisionEnter(const Engine::Collision& collision) {
  // The pointer is tested before it is dereferenced; a collision without a collider is ignored.
  if (SetOn == TriggerCondition::CollisionEnterExit && collision.collider != nullptr && CompareAudioTag(*collision.collider))
    Activate(GetEmitter(collision.collider->Owner()));
}

void TnTriggerHandler::OnCollisionExit(const Engine::Collision& collision) {
  if (SetOn == TriggerCondition::CollisionEnterExit && collision.collider != nullptr && CompareAudioTag(*collision.collider))
    Deactivate(GetEmitter(collision.collider->Owner()));
}

}  // namespace Tonalis::Components

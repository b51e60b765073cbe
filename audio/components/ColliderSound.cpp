// Contact events and the impact force parameter.
#include "audio/components/ColliderSound.h"

#include "platform/engine/Collider.h"
#include "platform/engine/SceneObject.h"

namespace Tonalis::Components {

using Trigger = Tools::AudioTriggerSource;

// Turns physics contacts into audio posts. Each handler tests the other collider with
// CompareAudioTag and, if it passes, posts the enter or exit list on the object that GetEmitter
// returns for that collider's owner. The start of a collision also sets the force parameter.
bool ColliderSound::IsValid() const {
  if (AnyValid(EnterEvents)) return true;
  for (const auto& event : ExitEvents)
    if (event.IsValid() || CollisionForceParameter.IsValid()) return true;
  return false;
}

void ColliderSound::OnTriggerEnter(Engine::Collider& other) {
  if (CompareAudioTag(other)) PostEvents(EnterEvents, Trigger::ColliderSound, GetEmitter(other.Owner()));
}

void ColliderSound::OnTriggerExit(Engine::Collider& other) {
  if (CompareAudioTag(other)) PostEvents(ExitEvents, Trigger::ColliderSound, GetEmitter(other.Owner()));
}

void ColliderSound::OnCollisionEnter(const Engine::Collision& collision) {
  // The pointer is tested before the tag check dereferences it, so a collision without a collider
  // is ignored.
  if (collision.collider == nullptr || !CompareAudioTag(*collision.collider)) return;
  Engine::SceneObject* target = GetEmitter(collision.collider->Owner());
  // Set before the events are posted, so their sounds start with this impact's force and not the
  // previous one's. A relative speed of 4 with a ValueScale of 0.5 gives 2.
  CollisionForceParameter.SetValue(collision.relativeVelocity.Magnitude() * ValueScale, target, Trigger::ColliderSound);
  PostEvents(EnterEvents, Trigger::ColliderSound, target);
}

void ColliderSound::OnCollisionExit(const Engine::Collision& collision) {
  if (collision.collider == nullptr || !CompareAudioTag(*collision.collider)) return;
  PostEvents(ExitEvents, Trigger::ColliderSound, GetEmitter(collision.collider->Owner()));
}

}  // namespace Tonalis::Components

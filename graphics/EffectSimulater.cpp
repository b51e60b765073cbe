// Effect pre-roll.
#include "graphics/EffectSimulater.h"

#include "platform/engine/Animation.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"

namespace Core {
namespace {

// Components of type T on `object` and every object below it, depth first, the object's own first.
template <class T>
void CollectBelow(Engine::SceneObject& object, std::vector<T*>& found) {
  for (T* component : object.GetComponents<T>()) found.push_back(component);
  for (Engine::SceneObject* child : object.Children()) CollectBelow(*child, found);
}

}  // namespace

void EffectSimulater::OnStart() {
  std::vector<Engine::ParticleSystem*> found;
  CollectBelow(*Owner(), found);
  particles.clear();
  for (auto* system : found) particles.emplace_back(system);
}

void EffectSimulater::OnEnable() {
  if (skipTime > 0) SetSkipTime(skipTime);
}

void EffectSimulater::SetSkipTime(float seconds) {
  skipTime = time = seconds;
  std::vector<Engine::Animation*> animations;
  CollectBelow(*Owner(), animations);
  // Last found first, down to and including the first one.
  for (auto it = animations.rbegin(); it != animations.rend(); ++it) {
    Engine::Animation* animation = *it;
    animation->SetPlayAutomatically(false);
    animation->Stop();
    if (const auto& clip = animation->Clip()) clip->SampleAnimation(*animation->Owner(), seconds);
    animation->SetEnabled(false);
  }
}

void EffectSimulater::OnUpdate() {
  if (time <= 0) time = Engine::Time::DeltaTime();
  for (auto it = particles.rbegin(); it != particles.rend(); ++it)
    if (auto* system = it->Get()) system->Simulate(time, false, false, false);
  time = 0;
}

}  // namespace Core

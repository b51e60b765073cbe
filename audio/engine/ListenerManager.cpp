// 3D listeners and the listener's distance.
#include "audio/engine/ListenerManager.h"

#include "audio/components/AudioListener3D.h"
#include "audio/components/GlobalAudioEmitter.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"

#include <algorithm>

namespace Tonalis {
namespace {

// Keeps weak handles to listener components and moves the global emitter's object to the newest
// one that is still live. Components enter and leave through the assign and remove calls, and the
// update walks the shared static list from its end. Distances are measured to the emitter, not to
// a listener, so they are only as current as the last update.
std::vector<Engine::Handle<Components::AudioListener3D>>& Listeners() {
  static std::vector<Engine::Handle<Components::AudioListener3D>> listeners;
  return listeners;
}

bool Live(const Engine::SceneObject* object) { return object != nullptr && !object->IsDestroyed(); }

}  // namespace

void ListenerManager::AssignAudioListener(Components::AudioListener3D* listener) {
  if (listener == nullptr) return;
  auto& listeners = Listeners();
  // A listener already in the list keeps its place, so it must be removed and then assigned again
  // to become the newest.
  for (const auto& entry : listeners)
    if (entry.Get() == listener) return;
  listeners.emplace_back(listener);
}

void ListenerManager::RemoveAudioListener(Components::AudioListener3D* listener) {
  std::erase_if(Listeners(), [listener](const auto& entry) {
    auto* live = entry.Get();
    return live == nullptr || live == listener;
  });
}

void ListenerManager::UpdateListenerPositions() {
  auto* emitter = Components::GlobalAudioEmitter::SceneObject();
  if (!Live(emitter)) return;
  auto& listeners = Listeners();
  // With A, B and C assigned in that order and C's owner destroyed, B drives. When no entry
  // qualifies, the emitter keeps its last position and rotation.
  for (auto entry = listeners.rbegin(); entry != listeners.rend(); ++entry) {
    auto* listener = entry->Get();
    if (listener == nullptr || !Live(listener->Owner())) continue;
    emitter->GetTransform()->SetPositionAndRotation(listener->Position(), listener->Owner()->GetTransform()->Rotation());
    return;
  }
}

float ListenerManager::GetListenerDistance(const Engine::SceneObject* sceneObject) {
  auto* emitter = Components::GlobalAudioEmitter::SceneObject();
  if (!Live(sceneObject) || !Live(emitter)) return 1000;
  return Engine::Vector3::Distance(sceneObject->GetTransform()->Position(), emitter->GetTransform()->Position());
}

int ListenerManager::ListenerCount() {
  return static_cast<int>(std::count_if(Listeners().begin(), Listeners().end(), [](const auto& e) { return e.Get() != nullptr; }));
}

void ListenerManager::ResetForTests() { Listeners().clear(); }

}  // namespace Tonalis

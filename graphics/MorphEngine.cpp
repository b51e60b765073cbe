// The crowd animation singleton: creation on demand, the user count, behaviours by source mesh.
#include "graphics/MorphEngine.h"

#include "graphics/MorphAnimation.h"
#include "platform/engine/SceneObject.h"

namespace Core {

// Creates the shared component on demand and hands out one MorphBehaviour per source mesh, keyed
// by the mesh's instance id and added to the singleton's own object. Release lowers the count
// before testing it, so the step from 1 to 0 destroys the component, and OnDestroy then takes the
// behaviours with it.
void MorphEngine::CreateInstance() {
  if (Instance() != nullptr) return;
  auto object = Engine::SceneObject::Create("MorphEngine");
  object->AddComponent<MorphEngine>();  // stores itself as the instance when it wakes
}

void MorphEngine::Release() {
  if (--refCount <= 0) Engine::SceneObject::Destroy(this);
}

MorphBehaviour* MorphEngine::GetMorphBehaviour(MorphAnimation& character) {
  Engine::SkinnedMeshRenderer* smr = character.Smr();
  if (smr == nullptr || smr->SharedMesh() == nullptr || Owner() == nullptr) return nullptr;
  int key = smr->SharedMesh()->InstanceId();
  auto found = behaviours.find(key);
  // A handle whose behaviour has been destroyed tests false; a new behaviour is then made and
  // replaces the stale entry under the same key.
  if (found != behaviours.end() && found->second) return found->second.Get();
  auto* behaviour = Owner()->AddComponent<MorphBehaviour>();
  behaviour->Initialization(character);
  behaviours[key] = Engine::Handle<MorphBehaviour>(behaviour);
  return behaviour;
}

void MorphEngine::OnWake() {
  SingletonBehaviour<MorphEngine>::OnWake();
  sInstance = this;
}

void MorphEngine::OnDestroy() {
  // The object outlives this component, so the behaviours added to it have to be destroyed one by
  // one.
  for (auto& [key, behaviour] : behaviours)
    if (behaviour) Engine::SceneObject::Destroy(behaviour.Get());
  behaviours.clear();
  SingletonBehaviour<MorphEngine>::OnDestroy();
}

}  // namespace Core

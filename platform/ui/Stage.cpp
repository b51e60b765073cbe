// The stage object and its per-frame tween step.
#include "platform/ui/Stage.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/ui/GTween.h"

namespace UI {
namespace {

// One static handle points to the stage component; Ensure fills it when it is empty, and from then
// on OnUpdate drives the tweens.
Engine::Handle<Stage>& Current() {
  static Engine::Handle<Stage> stage;
  return stage;
}

}  // namespace

void Stage::Ensure() {
  if (Current()) return;
  auto object = Engine::SceneObject::Create("Stage");
  // Without this a scene load would end the tween stepping.
  object->KeepAcrossLoads();
  Current() = Engine::Handle<Stage>(object->AddComponent<Stage>());
}

void Stage::OnUpdate() { GTween::Update(Engine::Time::UnscaledDeltaTime()); }

}  // namespace UI

// Clears the object's trail when enabled.
#include "graphics/TrailRendererRestart.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/TrailRenderer.h"

void TrailRendererRestart::OnEnable() {
  if (auto* trail = Owner()->GetComponent<Engine::TrailRenderer>()) trail->Clear();
}

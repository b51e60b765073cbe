// Extension operations on scene objects.
#include "core/MethodExtends.h"

#include "platform/engine/SceneObject.h"

// Walks the subtree depth first, setting a parent's layer before its children's; a null object or
// child ends that branch.
void MethodExtends::SetLayerRecursively(Engine::SceneObject* object, int layer) {
  if (object == nullptr) return;
  object->SetLayer(layer);
  const auto& children = object->Children();
  for (std::size_t i = children.size(); i-- > 0;) SetLayerRecursively(children[i], layer);
}

// Static mesh renderers: the mesh holder's mesh where the object is.
#include "platform/engine/MeshRenderer.h"

#include "platform/engine/MeshFilter.h"
#include "platform/engine/SceneObject.h"

namespace Engine {

std::shared_ptr<Mesh> MeshRenderer::DrawnMesh() const {
  SceneObject* owner = Owner();
  if (owner == nullptr) return nullptr;
  auto filter = owner->GetComponent<MeshFilter>();
  return filter != nullptr ? filter->SharedMesh() : nullptr;
}

Bounds MeshRenderer::WorldBounds() const {
  Matrix4x4 world = LocalToWorldMatrix();
  auto mesh = DrawnMesh();
  if (mesh == nullptr) return Bounds(world.GetPosition(), {});
  return mesh->GetBounds().Transformed(world);
}

}  // namespace Engine

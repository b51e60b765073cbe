// Renderers: the components that draw a mesh with a list of materials, with world bounds and the
// enabled switch the render pass reads.
#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Bounds.h"
#include "platform/engine/Component.h"
#include "platform/engine/Material.h"
#include "platform/engine/Matrix4x4.h"
#include "platform/engine/Mesh.h"

namespace Engine {

// Submesh i is drawn with material i; materials beyond the submesh count draw the last submesh again,
// submeshes beyond the material list are not drawn, and a null material draws nothing. A renderer
// draws while it is enabled, its object is active in the hierarchy, its object's layer is in the
// camera's culling mask, it has a mesh, and its world bounds meet the camera's view. Main thread only.
class Renderer : public Component {
 public:
  const std::vector<std::shared_ptr<Material>>& SharedMaterials() const { return materials_; }
  void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) { materials_ = std::move(materials); }
  // The first material, or null.
  std::shared_ptr<Material> SharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }
  // Replaces the first material (the list becomes one entry when it was empty).
  void SetSharedMaterial(std::shared_ptr<Material> material);

  // The mesh this renderer draws, or null.
  virtual std::shared_ptr<Mesh> DrawnMesh() const = 0;
  // The axis-aligned world box around what it draws (a zero box at its position without a mesh).
  virtual Bounds WorldBounds() const = 0;
  // Its object's local-to-world matrix.
  Matrix4x4 LocalToWorldMatrix() const;

  // Whether some camera drew it in the latest render pass.
  bool IsVisible() const;

 private:
  friend class Camera;
  std::vector<std::shared_ptr<Material>> materials_;  // empty; shared materials, one per submesh
  int visibleFrame_ = -1;                             // -1; frame of the latest pass that drew it
};

}  // namespace Engine

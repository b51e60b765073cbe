// The mesh holder: the component that gives its object's mesh renderer the mesh to draw.
#pragma once

#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Mesh.h"

namespace Engine {

class MeshFilter : public Component {
 public:
  // The mesh shown (shared, not copied); null when none.
  const std::shared_ptr<Mesh>& SharedMesh() const { return mesh_; }
  void SetSharedMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }

 private:
  std::shared_ptr<Mesh> mesh_;  // null; the mesh shown
};

}  // namespace Engine

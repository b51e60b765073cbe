// The static mesh renderer: draws its object's mesh holder's mesh where the object is.
#pragma once

#include "platform/engine/Renderer.h"

namespace Engine {

class MeshRenderer : public Renderer {
 public:
  // The shared mesh of the mesh holder on the same object, or null.
  std::shared_ptr<Mesh> DrawnMesh() const override;
  // The mesh's own bounds moved by the object's local-to-world matrix.
  Bounds WorldBounds() const override;
};

}  // namespace Engine

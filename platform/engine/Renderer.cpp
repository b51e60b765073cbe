// What every renderer shares: its materials and its object's matrix.
#include "platform/engine/Renderer.h"

#include "platform/engine/RenderLog.h"
#include "platform/engine/SceneObject.h"

namespace Engine {

// Edits the first slot of the material list, takes the world matrix from the owning object, and
// tells visibility from the frame of the last draw.
void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  if (materials_.empty())
    materials_.push_back(std::move(material));
  else
    materials_[0] = std::move(material);
}

Matrix4x4 Renderer::LocalToWorldMatrix() const {
  SceneObject* owner = Owner();
  return owner != nullptr ? owner->GetTransform()->LocalToWorldMatrix() : Matrix4x4::Identity();
}

// The sign test keeps -1, never drawn, from matching the render log's value.
bool Renderer::IsVisible() const { return visibleFrame_ >= 0 && visibleFrame_ == RenderLog::LastPassFrame(); }

}  // namespace Engine

// Materials.
#include "platform/engine/Material.h"

namespace Engine {

Material::Material(std::shared_ptr<Shader> shader) : Asset(AssetKind::Material), shader_(std::move(shader)) {}

std::shared_ptr<Shader> Material::GetShader() const {
  if (shader_ == nullptr || shader_->IsDestroyed()) return nullptr;
  return shader_;
}

bool Material::HasProperty(const std::string& name) const {
  if (floats_.count(name) != 0 || colors_.count(name) != 0 || textures_.count(name) != 0) return true;
  auto shader = GetShader();
  return shader != nullptr && shader->HasProperty(name);
}

float Material::GetFloat(const std::string& name) const {
  auto found = floats_.find(name);
  return found == floats_.end() ? 0.0f : found->second;
}

Color Material::GetColor(const std::string& name) const {
  auto found = colors_.find(name);
  return found == colors_.end() ? Color{} : found->second;
}

std::shared_ptr<Texture> Material::GetTexture(const std::string& name) const {
  auto found = textures_.find(name);
  if (found == textures_.end() || found->second == nullptr || found->second->IsDestroyed()) return nullptr;
  return found->second;
}

void Material::ReleaseReferences() {
  shader_.reset();
  textures_.clear();
}

}  // namespace Engine

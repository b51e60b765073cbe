// Materials.
#include "platform/engine/Material.h"

namespace Engine {

// Holds a shader and named values in one map per type, so one name can carry a float and a colour
// at the same time. Getters look in the map of their own type and fall back to a default without
// asking the shader. Destroyed shaders and textures count as absent even while a pointer to them
// is still held.
Material::Material(std::shared_ptr<Shader> shader) : Asset(AssetKind::Material), shader_(std::move(shader)) {}

std::shared_ptr<Shader> Material::GetShader() const {
  if (shader_ == nullptr || shader_->IsDestroyed()) return nullptr;
  return shader_;
}

bool Material::HasProperty(const std::string& name) const {
  if (name.empty()) return false;
  // A stored key is enough: a texture set to null or since destroyed still counts, although
  // GetTexture returns null for it.
  if (floats_.count(name) != 0 || colors_.count(name) != 0 || textures_.count(name) != 0 ||
      vectors_.count(name) != 0 || matrices_.count(name) != 0)
    return true;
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

Vector4 Material::GetVector(const std::string& name) const {
  auto found = vectors_.find(name);
  return found == vectors_.end() ? Vector4{} : found->second;
}

Matrix4x4 Material::GetMatrix(const std::string& name) const {
  auto found = matrices_.find(name);
  return found == matrices_.end() ? Matrix4x4::Identity() : found->second;
}

bool Material::IsSupported() const {
  auto shader = GetShader();
  return shader != nullptr && shader->IsSupported();
}

MaterialSnapshot Material::Snapshot() const {
  MaterialSnapshot s;
  s.materialId = InstanceId();
  s.name = Name();
  if (auto shader = GetShader()) s.shader = shader->Name();
  s.keywords = keywords_;
  s.floats = floats_;
  s.colors = colors_;
  s.vectors = vectors_;
  s.matrices = matrices_;
  for (const auto& [property, texture] : textures_)
    s.textures[property] = texture != nullptr && !texture->IsDestroyed() ? texture->InstanceId() : 0;
  return s;
}

// Lets go of the shared assets; keywords and plain values stay.
void Material::ReleaseReferences() {
  shader_.reset();
  textures_.clear();
}

}  // namespace Engine

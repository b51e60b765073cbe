// Materials: a shader with keyword switches and named float, colour, vector, matrix and texture properties.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/engine/Asset.h"
#include "platform/engine/Color.h"
#include "platform/engine/MaterialSnapshot.h"
#include "platform/engine/Matrix4x4.h"
#include "platform/engine/Shader.h"
#include "platform/engine/Texture.h"
#include "platform/engine/Vector4.h"

namespace Engine {

// Property names are compared exactly. Main thread only.
class Material : public Asset {
 public:
  static constexpr AssetKind StaticKind = AssetKind::Material;

  Material() : Asset(AssetKind::Material) {}
  explicit Material(std::shared_ptr<Shader> shader);

  // Null when the material's shader was found nowhere or was destroyed.
  std::shared_ptr<Shader> GetShader() const;
  void SetShader(std::shared_ptr<Shader> shader) { shader_ = std::move(shader); }

  void EnableKeyword(const std::string& keyword) { keywords_.insert(keyword); }
  void DisableKeyword(const std::string& keyword) { keywords_.erase(keyword); }
  bool IsKeywordEnabled(const std::string& keyword) const { return keywords_.count(keyword) != 0; }
  const std::set<std::string>& EnabledKeywords() const { return keywords_; }

  // Whether the material sets the property or its shader declares it.
  bool HasProperty(const std::string& name) const;
  void SetFloat(const std::string& name, float value) { floats_[name] = value; }
  float GetFloat(const std::string& name) const;            // 0 when not set
  void SetColor(const std::string& name, Color value) { colors_[name] = value; }
  Color GetColor(const std::string& name) const;            // transparent black when not set
  void SetTexture(const std::string& name, std::shared_ptr<Texture> texture) { textures_[name] = std::move(texture); }
  std::shared_ptr<Texture> GetTexture(const std::string& name) const;  // null when not set or destroyed
  void SetVector(const std::string& name, const Vector4& value) { vectors_[name] = value; }
  Vector4 GetVector(const std::string& name) const;         // zero when not set
  void SetMatrix(const std::string& name, const Matrix4x4& value) { matrices_[name] = value; }
  Matrix4x4 GetMatrix(const std::string& name) const;       // identity when not set

  // The same by property id (Shader::PropertyToID); an unknown id names no property.
  bool HasProperty(int id) const { return HasProperty(Shader::PropertyName(id)); }
  void SetFloat(int id, float value) { SetFloat(Shader::PropertyName(id), value); }
  float GetFloat(int id) const { return GetFloat(Shader::PropertyName(id)); }
  void SetColor(int id, Color value) { SetColor(Shader::PropertyName(id), value); }
  Color GetColor(int id) const { return GetColor(Shader::PropertyName(id)); }
  void SetVector(int id, const Vector4& value) { SetVector(Shader::PropertyName(id), value); }
  Vector4 GetVector(int id) const { return GetVector(Shader::PropertyName(id)); }
  void SetTexture(int id, std::shared_ptr<Texture> texture) { SetTexture(Shader::PropertyName(id), std::move(texture)); }
  std::shared_ptr<Texture> GetTexture(int id) const { return GetTexture(Shader::PropertyName(id)); }

  // Whether the shader is present and the device runs it.
  bool IsSupported() const;
  // Its shader, keywords and values as they are now.
  MaterialSnapshot Snapshot() const;

 protected:
  void ReleaseReferences() override;

 private:
  std::shared_ptr<Shader> shader_;                             // null; the program
  std::set<std::string> keywords_;                             // empty; enabled keywords
  std::map<std::string, float> floats_;                        // empty; float properties
  std::map<std::string, Color> colors_;                        // empty; colour properties
  std::map<std::string, std::shared_ptr<Texture>> textures_;   // empty; texture properties
  std::map<std::string, Vector4> vectors_;                     // empty; vector properties
  std::map<std::string, Matrix4x4> matrices_;                  // empty; matrix properties
};

}  // namespace Engine

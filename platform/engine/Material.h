// Materials: a shader with keyword switches and named float, colour and texture properties.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/engine/Asset.h"
#include "platform/engine/Color.h"
#include "platform/engine/Shader.h"
#include "platform/engine/Texture.h"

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

 protected:
  void ReleaseReferences() override;

 private:
  std::shared_ptr<Shader> shader_;                             // null; the program
  std::set<std::string> keywords_;                             // empty; enabled keywords
  std::map<std::string, float> floats_;                        // empty; float properties
  std::map<std::string, Color> colors_;                        // empty; colour properties
  std::map<std::string, std::shared_ptr<Texture>> textures_;   // empty; texture properties
};

}  // namespace Engine

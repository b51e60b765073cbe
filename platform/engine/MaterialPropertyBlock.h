// Per-renderer property overrides: values a renderer draws with on top of its shared materials.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/engine/Color.h"
#include "platform/engine/Shader.h"
#include "platform/engine/Texture.h"
#include "platform/engine/Vector4.h"

namespace Engine {

// A value type: a renderer keeps its own copy (Renderer::SetPropertyBlock). Main thread.
class MaterialPropertyBlock {
 public:
  void SetFloat(const std::string& name, float value) { floats_[name] = value; }
  void SetColor(const std::string& name, Color value) { colors_[name] = value; }
  void SetVector(const std::string& name, const Vector4& value) { vectors_[name] = value; }
  void SetTexture(const std::string& name, std::shared_ptr<Texture> texture) { textures_[name] = std::move(texture); }
  // The same by property id (Shader::PropertyToID).
  void SetFloat(int id, float value) { SetFloat(Shader::PropertyName(id), value); }
  void SetTexture(int id, std::shared_ptr<Texture> texture) { SetTexture(Shader::PropertyName(id), std::move(texture)); }

  float GetFloat(const std::string& name) const;                       // 0 when not set
  Color GetColor(const std::string& name) const;                       // transparent black when not set
  Vector4 GetVector(const std::string& name) const;                    // zero when not set
  std::shared_ptr<Texture> GetTexture(const std::string& name) const;  // null when not set
  bool IsEmpty() const { return floats_.empty() && colors_.empty() && vectors_.empty() && textures_.empty(); }
  void Clear() { *this = MaterialPropertyBlock{}; }

 private:
  std::map<std::string, float> floats_;                       // empty; float overrides
  std::map<std::string, Color> colors_;                       // empty; colour overrides
  std::map<std::string, Vector4> vectors_;                    // empty; vector overrides
  std::map<std::string, std::shared_ptr<Texture>> textures_;  // empty; texture overrides
};

}  // namespace Engine

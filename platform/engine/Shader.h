// Shaders: a named program with the properties, keywords and passes materials may use; found by name.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Asset.h"

namespace Engine {

class Shader : public Asset {
 public:
  static constexpr AssetKind StaticKind = AssetKind::Shader;

  Shader() : Asset(AssetKind::Shader) {}
  Shader(std::string name, std::vector<std::string> properties, std::vector<std::string> keywords,
         std::vector<std::string> passes);

  // The engine's lookup by the shader's name (exact spelling): a shader loaded from a bundle and not
  // destroyed, else one of the built-in resources (Resources.h). Null when there is none. Main thread.
  static std::shared_ptr<Shader> Find(std::string_view name);

  const std::vector<std::string>& Properties() const { return properties_; }
  const std::vector<std::string>& Keywords() const { return keywords_; }
  const std::vector<std::string>& Passes() const { return passes_; }
  bool HasProperty(std::string_view property) const;
  int PassCount() const { return static_cast<int>(passes_.size()); }

  // Whether the device runs this shader; true unless the content or a test says otherwise.
  bool IsSupported() const { return supported_; }
  void SetSupported(bool supported) { supported_ = supported; }

  // The process-wide id of a property name: the same name always gives the same id (ids start at 1 and
  // are never reused), so classes may resolve their ids once and keep them.
  static int PropertyToID(std::string_view name);
  // The name behind an id; empty for an id never handed out.
  static std::string PropertyName(int id);

 private:
  std::vector<std::string> properties_;  // empty; property names ("_MainTex", "_Color", ...)
  std::vector<std::string> keywords_;    // empty; keywords the program is built with
  std::vector<std::string> passes_;      // empty; pass names, in order
  bool supported_ = true;                // true; the device runs the shader
};

}  // namespace Engine

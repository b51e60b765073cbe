// The shader cache: shaders found by name in the shared shader bundle, else through the engine's lookup.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

namespace Engine {
class AssetBundle;
class Shader;
}  // namespace Engine

namespace Core {

struct ShadersTestAccess;  // defined by the tests only: empties the cache

// Main thread only.
class Shaders {
 public:
  // The shared shader bundle "allshaders.bytes", set by the launcher when it wakes; null until then.
  static inline std::shared_ptr<Engine::AssetBundle> Bundle;

  // Sets Bundle.
  static void LoadAllShaders(std::shared_ptr<Engine::AssetBundle> bundle);

  // Outside the editor: a cached shader of the lower-cased name, else the shader asset of that lower-cased
  // name in Bundle, else the engine's lookup of `name` as spelled; the result (null included, recording a
  // miss) is cached under the lower-cased name, replacing any earlier entry. A cached miss asks the
  // bundle and the engine again on every call. A cached shader that was destroyed meanwhile counts as
  // missing. In the editor: the engine's lookup only, nothing cached, and the error
  // "Can not found Shader for name:" + name when it finds nothing. Never fails.
  static std::shared_ptr<Engine::Shader> GetShader(const std::string& name);

 private:
  friend struct ShadersTestAccess;

  static std::unordered_map<std::string, std::shared_ptr<Engine::Shader>>& shaders();  // capacity 64
};

}  // namespace Core

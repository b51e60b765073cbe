// The shader cache.
#include "package/Shaders.h"

#include "core/Logger.h"
#include "package/BundleNaming.h"
#include "platform/engine/Application.h"
#include "platform/engine/AssetBundle.h"
#include "platform/engine/Shader.h"

namespace Core {

// Built on first use, so it is ready even for a call made during static initialization.
std::unordered_map<std::string, std::shared_ptr<Engine::Shader>>& Shaders::shaders() {
  static std::unordered_map<std::string, std::shared_ptr<Engine::Shader>> cache = [] {
    std::unordered_map<std::string, std::shared_ptr<Engine::Shader>> made;
    made.reserve(64);
    return made;
  }();
  return cache;
}

// Shaders already cached are kept, so a new bundle only affects names that are missing or
// destroyed.
void Shaders::LoadAllShaders(std::shared_ptr<Engine::AssetBundle> bundle) { Bundle = std::move(bundle); }

std::shared_ptr<Engine::Shader> Shaders::GetShader(const std::string& name) {
  const std::string key = BundleNaming::ToLower(name);
  const bool editor = Engine::Application::IsEditor();
  if (!editor) {
    auto found = shaders().find(key);
    // A null or destroyed entry falls through to a fresh lookup, so a shader missed before the
    // bundle was set can still be found later.
    if (found != shaders().end() && found->second != nullptr && !found->second->IsDestroyed()) return found->second;
    if (Bundle != nullptr && !Bundle->IsDestroyed()) {
      if (auto shader = Bundle->LoadAsset<Engine::Shader>(key)) {
        shaders()[key] = shader;
        return shader;
      }
    }
  }
  // The bundle was asked for "ui/glow", but the engine gets "UI/Glow" as the caller spelled it.
  auto shader = Engine::Shader::Find(name);
  if (editor) {
    if (shader == nullptr) Logger::LogError("Can not found Shader for name:" + name);
    return shader;
  }
  shaders()[key] = shader;
  return shader;
}

}  // namespace Core

// Test fixture for the camera effects: a camera object, materials on shaders with passes, and the blits of a frame.
#pragma once

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Camera.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/Graphics.h"
#include "platform/engine/Material.h"
#include "platform/engine/QualitySettings.h"
#include "platform/engine/RenderTexture.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Shader.h"
#include "tests/support/EngineFixture.h"

namespace TestSupport {

class EffectFixture : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Engine::Screen::SetSize(1024, 512);
  }

 public:

  // A material on a shader of `passes` passes that declares `properties`.
  static std::shared_ptr<Engine::Material> MakeMaterial(int passes, std::vector<std::string> properties = {},
                                                        bool supported = true) {
    std::vector<std::string> names;
    for (int i = 0; i < passes; ++i) names.push_back("pass" + std::to_string(i));
    auto shader = std::make_shared<Engine::Shader>("Test/Effect", std::move(properties), std::vector<std::string>{},
                                                   std::move(names));
    shader->SetSupported(supported);
    auto material = std::make_shared<Engine::Material>(shader);
    material->SetName("effect");
    return material;
  }

  // A camera on a new active object, drawing to the screen.
  static Engine::Camera* MakeCamera(const std::string& name = "Main Camera") {
    auto object = Engine::SceneObject::Create(name);
    return object->AddComponent<Engine::Camera>();
  }

  // Renders `camera` once, with the blit log emptied first.
  static void RenderOnce(Engine::Camera* camera) {
    Engine::Graphics::ClearLog();
    camera->Render();
  }

  static const std::vector<Engine::BlitRecord>& Blits() { return Engine::Graphics::Blits(); }

  // Values of a material snapshot; NaN (or zero) for a property not set, so a comparison fails visibly.
  static float FloatOf(const Engine::MaterialSnapshot& s, const std::string& name) {
    auto found = s.floats.find(name);
    return found == s.floats.end() ? std::numeric_limits<float>::quiet_NaN() : found->second;
  }
  static Engine::Color ColorOf(const Engine::MaterialSnapshot& s, const std::string& name) {
    auto found = s.colors.find(name);
    return found == s.colors.end() ? Engine::Color{-1, -1, -1, -1} : found->second;
  }
  static Engine::Vector4 VectorOf(const Engine::MaterialSnapshot& s, const std::string& name) {
    auto found = s.vectors.find(name);
    return found == s.vectors.end() ? Engine::Vector4{-1, -1, -1, -1} : found->second;
  }
  // The instance id of the texture property; 0 when cleared or not set.
  static int TextureOf(const Engine::MaterialSnapshot& s, const std::string& name) {
    auto found = s.textures.find(name);
    return found == s.textures.end() ? 0 : found->second;
  }
  template <class T>
  static int IdOf(const std::shared_ptr<T>& object) {
    return object ? object->InstanceId() : 0;
  }

  // "w x h" of a texture; "screen" for null.
  static std::string Size(const std::shared_ptr<Engine::Texture>& texture) {
    if (!texture) return "screen";
    return std::to_string(texture->Width()) + "x" + std::to_string(texture->Height());
  }
};

}  // namespace TestSupport

// The shader cache: lower-cased keys, the shader bundle first, the engine's lookup after, misses asked again, the editor.
#include "package/Shaders.h"

#include "core/CallBack.h"
#include "core/Logger.h"
#include "platform/engine/Application.h"
#include "platform/engine/AssetBundle.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Shader.h"
#include "tests/package/ShadersTestAccess.h"
#include "tests/platform/engine/ContentFixture.h"

namespace {

using namespace ContentFixture;
using Core::Shaders;

class ShadersTest : public TestSupport::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Core::Logger::SetOnLogError(Core::CallBack<std::string>([this](std::string text) { errors.push_back(text); }));
    Shaders::LoadAllShaders(Engine::AssetBundle::LoadFromStream(StreamOf(BuildBundle(
        "allshaders.bytes", json::array({{{"type", "shader"}, {"name", "Custom/Water"}}, {{"type", "shader"}, {"name", "Custom/Sky"}}})))));
    ASSERT_NE(Shaders::Bundle, nullptr);
  }
  std::vector<std::string> errors;
};

TEST_F(ShadersTest, NamesAreCachedLowerCasedAndComeFromTheShaderBundleFirst) {
  auto water = Shaders::GetShader("Custom/Water");
  ASSERT_NE(water, nullptr);
  EXPECT_EQ(water->Name(), "Custom/Water");
  EXPECT_EQ(Shaders::GetShader("custom/water"), water);
  EXPECT_EQ(Shaders::GetShader("CUSTOM/WATER"), water);
  EXPECT_EQ(Core::ShadersTestAccess::CacheSize(), 1u);
  // A shader of another bundle is found through the engine's lookup.
  auto other = Engine::AssetBundle::LoadFromStream(StreamOf(BuildBundle("effects.bytes", json::array({{{"type", "shader"}, {"name", "Fx/Glow"}}}))));
  auto glow = other->LoadAsset<Engine::Shader>("Fx/Glow");
  EXPECT_EQ(Shaders::GetShader("Fx/Glow"), glow);
  EXPECT_TRUE(errors.empty());
}

TEST_F(ShadersTest, AMissIsRecordedButAskedAgainEveryTime) {
  EXPECT_EQ(Shaders::GetShader("Hidden/Blit"), nullptr);
  EXPECT_EQ(Shaders::GetShader("Hidden/Blit"), nullptr);
  EXPECT_EQ(Core::ShadersTestAccess::CacheSize(), 1u);  // the miss, under its key
  ASSERT_TRUE(Engine::Resources::Mount(StreamOf(BuildBundle("builtin", json::array({{{"type", "shader"}, {"name", "Hidden/Blit"}}})))));
  auto blit = Shaders::GetShader("Hidden/Blit");
  ASSERT_NE(blit, nullptr);
  EXPECT_EQ(Shaders::GetShader("hidden/blit"), blit);
  EXPECT_TRUE(errors.empty());  // misses are silent outside the editor
}

TEST_F(ShadersTest, ACachedShaderThatWasDestroyedIsLookedUpAgain) {
  auto water = Shaders::GetShader("Custom/Water");
  ASSERT_NE(water, nullptr);
  Shaders::Bundle->Unload(true);
  EXPECT_TRUE(water->IsDestroyed());
  EXPECT_EQ(Shaders::GetShader("Custom/Water"), nullptr);
  Shaders::LoadAllShaders(Engine::AssetBundle::LoadFromStream(StreamOf(BuildBundle(
      "allshaders.bytes", json::array({{{"type", "shader"}, {"name", "Custom/Water"}}})))));
  auto reloaded = Shaders::GetShader("Custom/Water");
  ASSERT_NE(reloaded, nullptr);
  EXPECT_NE(reloaded, water);
}

TEST_F(ShadersTest, TheEditorAsksOnlyTheEngineCachesNothingAndReportsMisses) {
  Engine::Application::SetPlatform(Engine::Platform::Editor);
  EXPECT_EQ(Shaders::GetShader("Custom/Sky"), nullptr);  // in the bundle, but not loaded anywhere
  EXPECT_EQ(errors, std::vector<std::string>{"Can not found Shader for name:Custom/Sky"});
  auto sky = Shaders::Bundle->LoadAsset<Engine::Shader>("Custom/Sky");
  EXPECT_EQ(Shaders::GetShader("Custom/Sky"), sky);
  EXPECT_EQ(Shaders::GetShader("custom/sky"), nullptr);  // the engine's lookup takes the name as spelled
  EXPECT_EQ(Core::ShadersTestAccess::CacheSize(), 0u);
}

}  // namespace

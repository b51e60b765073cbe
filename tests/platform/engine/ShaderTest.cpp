// The engine's shader lookup: loaded bundle shaders by exact name, then built-in ones; destroyed ones never.
#include "platform/engine/Shader.h"

#include "platform/engine/AssetBundle.h"
#include "platform/engine/Resources.h"
#include "tests/platform/engine/ContentFixture.h"

namespace {

using namespace ContentFixture;

// Checks when a shader can be found by name: one from a bundle from its load until its
// destruction, a built-in one as soon as the resources are mounted. Property names and their ids
// are checked in both directions.
class ShaderTest : public TestSupport::EngineFixture {};

TEST_F(ShaderTest, FindsLoadedAndBuiltInShadersByTheirExactName) {
  auto bundle = Engine::AssetBundle::LoadFromStream(
      StreamOf(BuildBundle("allshaders.bytes", json::array({{{"type", "shader"}, {"name", "Custom/Water"}}}))));
  EXPECT_EQ(Engine::Shader::Find("Custom/Water"), nullptr);  // in the bundle, not loaded yet
  // Loading from the bundle ignores case, while the shader lookup below does not.
  auto water = bundle->LoadAsset<Engine::Shader>("custom/water");
  ASSERT_NE(water, nullptr);
  EXPECT_EQ(Engine::Shader::Find("Custom/Water"), water);
  EXPECT_EQ(Engine::Shader::Find("custom/water"), nullptr);

  ASSERT_TRUE(Engine::Resources::Mount(StreamOf(BuildBundle(
      "builtin", json::array({{{"type", "shader"}, {"name", "Hidden/Blit"}, {"passes", {"Copy", "Blend"}}}})))));
  auto blit = Engine::Shader::Find("Hidden/Blit");  // built-in shaders load on demand
  ASSERT_NE(blit, nullptr);
  EXPECT_EQ(blit->PassCount(), 2);
  // The second lookup must return the shader already loaded, not another copy.
  EXPECT_EQ(Engine::Shader::Find("Hidden/Blit"), blit);

  // The test still holds the shader, so its pointer stays alive; the lookup must pass over it
  // because it is destroyed.
  bundle->Unload(true);
  EXPECT_EQ(Engine::Shader::Find("Custom/Water"), nullptr);
}

TEST_F(ShaderTest, PropertyIdsAreStableForTheProcessAndNameTheirProperty) {
  int main = Engine::Shader::PropertyToID("_MainTex");
  EXPECT_GT(main, 0);
  EXPECT_EQ(Engine::Shader::PropertyToID("_MainTex"), main);
  EXPECT_NE(Engine::Shader::PropertyToID("_maintex"), main);
  EXPECT_EQ(Engine::Shader::PropertyName(main), "_MainTex");
  EXPECT_EQ(Engine::Shader::PropertyName(0), "");
  // Ids are positive, so 0 names nothing, and an id never handed out gives an empty name.
  EXPECT_EQ(Engine::Shader::PropertyName(1 << 30), "");
}

}  // namespace

// Second lightmaps: the address of the day and night variants, the load handing the texture to the renderer as
// "_Lightmap2", and loads that bring nothing or arrive after the renderer is gone.
#include "graphics/LightmapManager.h"

#include "package/ResourceManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Resources.h"
#include "platform/runtime/MemoryStream.h"
#include "tests/platform/engine/ContentFixture.h"

namespace {

using Core::Graphics::Lightmap::LightmapInfo;
using Core::Graphics::Lightmap::LightmapManager;

class LightmapManagerTest : public TestSupport::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    const ContentFixture::json textures = {
        {{"type", "texture"}, {"name", "Maps/a"}, {"width", 4}, {"height", 4}},
        {{"type", "texture"}, {"name", "Maps/a_t"}, {"width", 8}, {"height", 8}},
    };
    ASSERT_TRUE(Engine::Resources::Mount(
        std::make_unique<Runtime::MemoryStream>(ContentFixture::BuildBundle("builtin", textures))));
    Engine::SceneObject::Create("resources")->AddComponent<Core::ResourceManager>();
  }
  // Loads finish on the pool and complete in a later frame: wait for the pool before each frame.
  static void Settle() {
    for (int i = 0; i < 5; ++i) {
      Runtime::ThreadPool::WaitForIdle();
      Engine::FrameDriver::Step();
    }
  }
  static int LightmapSize(Engine::Renderer* renderer) {
    const auto* block = renderer->PropertyBlock();
    if (block == nullptr) return 0;
    auto texture = block->GetTexture("_Lightmap2");
    return texture ? texture->Width() : 0;
  }
};

TEST_F(LightmapManagerTest, TheAddressDropsTheExtensionAndTheFolderAndPicksTheVariant) {
  struct Case {
    const char* path;
    bool night;
    const char* address;
  };
  const Case cases[] = {
      {"Assets/Resources/Maps/a.png", true, "Maps/a_t"},
      {"Assets/Resources/Maps/a_t.png", false, "Maps/a"},
      {"Assets/Resources/Maps/a_t.png", true, "Maps/a_t"},
      {"Assets/Resources/Maps/a.png", false, "Maps/a"},
      {"Assets/Resources/Maps.png/a.png", false, "Maps/a"},   // every occurrence of the extension goes
      {"Assets/Resources/Maps/a", true, "Maps/a_t"},          // no extension: nothing to remove, no endless loop
      {"Assets/Resources/Maps.v2/a", false, "Maps.v2/a"},     // a dot in a folder is no extension
      {"Maps/a.", false, "Maps/a."},
  };
  for (const auto& c : cases) EXPECT_EQ(LightmapManager::AddressOf(c.path, c.night), c.address) << c.path;
}

TEST_F(LightmapManagerTest, LoadsTheVariantIntoEachRenderersPropertyBlock) {
  auto first = Engine::SceneObject::Create("first");
  auto second = Engine::SceneObject::Create("second");
  auto* a = first->AddComponent<Engine::MeshRenderer>();
  auto* b = second->AddComponent<Engine::MeshRenderer>();
  auto* manager = Engine::SceneObject::Create("lights")->AddComponent<LightmapManager>();
  EXPECT_EQ(manager->textureID, Engine::Shader::PropertyToID("_Lightmap2"));
  manager->LoadLightmap(true);  // no list: nothing
  manager->lightmapInfo = std::vector<LightmapInfo>{
      {Engine::Handle<Engine::Renderer>(a), 0, "Assets/Resources/Maps/a.png"},
      {Engine::Handle<Engine::Renderer>(b), 0, "Assets/Resources/Maps/missing.png"},
  };
  manager->LoadLightmap(a, true);
  Settle();
  EXPECT_EQ(LightmapSize(a), 8);
  EXPECT_EQ(LightmapSize(b), 0);
  manager->LoadLightmap(false);
  Settle();
  EXPECT_EQ(LightmapSize(a), 4);
  EXPECT_EQ(LightmapSize(b), 0);  // a load that brings nothing leaves the renderer as it was

  // The renderer is gone before the texture arrives.
  manager->LoadLightmap(a, true);
  Engine::SceneObject::DestroyNow(first.Get());
  Settle();
  // Editor-only list access.
  EXPECT_FALSE(manager->Load().has_value());
  manager->Save({});
  EXPECT_EQ(manager->lightmapInfo->size(), 2u);
  Engine::Application::SetPlatform(Engine::Platform::Editor);
  manager->Save({});
  EXPECT_TRUE(manager->Load()->empty());
}

}  // namespace

// The launcher's image loader: the "Texture/" cut, bundle and resource modes, failure, and freeing.
#include "launcher/ImageLoader.h"

#include "tests/launcher/LauncherFixture.h"

namespace {

using LauncherTest::LauncherFixture;
using ImageLoaderTest = LauncherFixture;

// The bundle's picture is 4 wide and the resource one in the next test 2, so the width tells which
// source a texture came from.
TEST_F(ImageLoaderTest, BundleModeCutsTextureUrlsToTheirFolderBundle) {
  auto loader = std::make_shared<ImageLoader>();
  loader->IsUseAssetBundle = true;
  // Texture/splash/one is the texture "splash" of the bundle texture/splash.bytes.
  loader->SetURL("Texture/splash/one");
  ASSERT_NE(loader->Texture(), nullptr);
  ASSERT_NE(loader->Texture()->NativeTexture(), nullptr);
  EXPECT_EQ(loader->Texture()->NativeTexture()->Name(), "splash");
  EXPECT_EQ(loader->Texture()->Width(), 4);
  // The wrapper must leave the native texture alone when it goes; freeing it is not the wrapper's
  // task.
  EXPECT_EQ(loader->Texture()->GetDestroyMethod(), UI::DestroyMethod::None);
  // The texture is still read below, so unloading the bundle has to spare the asset already taken
  // from it.
  EXPECT_EQ(Engine::AssetBundle::FindLoaded("texture/splash.bytes"), nullptr);  // unloaded at once

  UI::NTexture* shown = loader->Texture();
  std::weak_ptr<Engine::Texture> native = std::static_pointer_cast<Engine::Texture>(shown->NativeTexture()->shared_from_this());
  loader->SetURL("TEXTURE/splash/two");  // any case
  ASSERT_NE(loader->Texture(), nullptr);
  // An empty URL clears the picture and does not count as a failed load.
  loader->SetURL("");
  EXPECT_EQ(loader->Texture(), nullptr);
  EXPECT_FALSE(loader->LoadFailed());

  loader->SetURL("Texture/none/x");
  EXPECT_TRUE(loader->LoadFailed());
  EXPECT_EQ(CountLogged(Engine::LogLevel::Warning, "Load Texture Failed :"), 0);  // only in the editor
  loader->Dispose();
}

TEST_F(ImageLoaderTest, ResourceModeLoadsTheUrlAsItIs) {
  MountResources();
  // The warning about a failed load is logged only in the editor, and the count at the end needs
  // it.
  Engine::Application::SetPlatform(Engine::Platform::Editor);
  auto loader = std::make_shared<ImageLoader>();
  loader->SetURL("Texture/splash/one");
  ASSERT_NE(loader->Texture(), nullptr);
  EXPECT_EQ(loader->Texture()->Width(), 2);
  // The same folder that bundle mode would cut a URL down to. Here nothing is cut, no resource has
  // this exact path, and the load fails with the full URL in the log.
  loader->SetURL("Texture/splash");
  EXPECT_TRUE(loader->LoadFailed());
  EXPECT_EQ(CountLogged(Engine::LogLevel::Warning, "Load Texture Failed :Texture/splash"), 1);
}

}  // namespace

// The built-in resources: loads by path, loads below a path, asynchronous loads, remounting, the unused-asset sweep.
#include "platform/engine/Resources.h"

#include "platform/engine/AssetBundle.h"
#include "platform/engine/Material.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/TextAsset.h"
#include "tests/platform/engine/ContentFixture.h"

namespace {

using namespace ContentFixture;
using Engine::Resources;

// Mounts a small built-in bundle made from this table and checks what can be loaded from it by
// path. Each test starts with a fresh mount, so the names and counts below refer to these seven
// entries. Asynchronous loads and the sweep finish only once a frame has been stepped. A new mount
// destroys the objects of the old one, while the sweep spares those that are still held.
const json kBuiltin = json::array({
    {{"type", "text"}, {"name", "Config/DomainConfig"}, {"text", "a.example\nb.example"}},
    {{"type", "texture"}, {"name", "Icons/Items"}, {"width", 4}, {"height", 4}},
    {{"type", "sprite"}, {"name", "Icons/Items/Sword"}, {"texture", "Icons/Items"}},
    {{"type", "sprite"}, {"name", "Icons/Items/Shield"}, {"texture", "Icons/Items"}},
    {{"type", "sprite"}, {"name", "Icons/ItemsExtra"}, {"texture", "Icons/Items"}},
    {{"type", "shader"}, {"name", "Builtin/Plain"}},
    {{"type", "material"}, {"name", "Effect/fire/Big"}, {"shader", "Builtin/Plain"}, {"textures", {{"_MainTex", "Icons/Items"}}}},
});

class ResourcesTest : public TestSupport::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    ASSERT_TRUE(Resources::Mount(StreamOf(BuildBundle("builtin", kBuiltin))));
  }
};

TEST_F(ResourcesTest, LoadsByPathAndBelowAPath) {
  // Case does not matter in a path: the table spells it "Config/DomainConfig".
  auto config = Resources::Load<Engine::TextAsset>("config/domainconfig");
  ASSERT_NE(config, nullptr);
  EXPECT_EQ(config->Text(), "a.example\nb.example");
  // A leading part of a path is not an asset, and an asset of another type than the one asked for
  // also gives null.
  EXPECT_EQ(Resources::Load<Engine::TextAsset>("Config"), nullptr);
  EXPECT_EQ(Resources::Load<Engine::Sprite>("Config/DomainConfig"), nullptr);

  auto sprites = Resources::LoadAll<Engine::Sprite>("Icons/Items");
  ASSERT_EQ(sprites.size(), 2u);  // not "Icons/ItemsExtra"
  EXPECT_EQ(sprites[0]->Name(), "Icons/Items/Sword");
  EXPECT_EQ(sprites[0]->GetTexture(), sprites[1]->GetTexture());
  // The empty path lies above everything, so all types come back, the shader and the material
  // included.
  EXPECT_EQ(Resources::LoadAll("").size(), kBuiltin.size());
  // Built-in assets are not among the loaded bundles.
  EXPECT_TRUE(Engine::AssetBundle::GetAllLoadedAssetBundles().empty());
}

TEST_F(ResourcesTest, AsynchronousLoadsCompleteInALaterFrameAndRemountingEndsThem) {
  auto request = Resources::LoadAsync<Engine::Material>("Effect/fire/Big");
  EXPECT_FALSE(request->IsDone());
  FinishWorkAndStep();
  ASSERT_TRUE(request->IsDone());
  auto fire = request->GetAsset<Engine::Material>();
  ASSERT_NE(fire, nullptr);
  ASSERT_NE(fire->GetShader(), nullptr);
  EXPECT_EQ(fire->GetShader()->Name(), "Builtin/Plain");

  auto pending = Resources::LoadAsync("Config/DomainConfig");
  // Mounting while a load is pending must still complete the request, with a null asset, or
  // whoever waits for it would wait forever.
  ASSERT_TRUE(Resources::Mount(StreamOf(BuildBundle("builtin", kBuiltin))));
  FinishWorkAndStep();
  EXPECT_TRUE(pending->IsDone());
  EXPECT_EQ(pending->GetAsset(), nullptr);
  EXPECT_TRUE(fire->IsDestroyed());  // the old mount's objects went with it

  // A mount that fails does not fall back to the previous one: nothing is mounted afterwards and
  // loads give null.
  EXPECT_FALSE(Resources::Mount(StreamOf(Bytes{1, 2, 3})));
  EXPECT_FALSE(Resources::IsMounted());
  EXPECT_EQ(Resources::Load("Config/DomainConfig"), nullptr);
}

TEST_F(ResourcesTest, TheSweepDestroysWhatNobodyHoldsIncludingWhatOnlyUnusedAssetsHeld) {
  auto held = Resources::Load<Engine::TextAsset>("Config/DomainConfig");
  auto material = Resources::Load<Engine::Material>("Effect/fire/Big");
  // Handles watch the objects without holding them. A shared pointer kept here would count as a
  // holder, and the sweep would spare the texture.
  Engine::Handle<Engine::Texture> texture(material->GetTexture("_MainTex").get());
  Engine::Handle<Engine::Material> materialHandle(material.get());
  // From here only the material holds the texture, and nothing in the test holds the material, so
  // one sweep has to take both.
  material.reset();
  ASSERT_TRUE(texture);
  auto sweep = Resources::UnloadUnusedAssets();
  EXPECT_FALSE(sweep->IsDone());
  Engine::FrameDriver::Step();
  EXPECT_TRUE(sweep->IsDone());
  EXPECT_FALSE(materialHandle);
  EXPECT_FALSE(texture);  // held only by the material
  EXPECT_FALSE(held->IsDestroyed());
  // Swept assets load again, as new objects.
  auto again = Resources::Load<Engine::Material>("Effect/fire/Big");
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again->GetTexture("_MainTex"), nullptr);
}

}  // namespace

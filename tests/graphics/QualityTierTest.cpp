// The tier rule over every camera effect: which ones keep running at each quality level, and the gates a
// missing camera, material or lookup table fails.
#include "graphics/QualityTier.h"

#include <functional>

#include "graphics/CameraDepthTextureMode.h"
#include "graphics/ColorPostProcess.h"
#include "graphics/DepthOfField.h"
#include "graphics/MobileBloom.h"
#include "graphics/MobileColorGrading.h"
#include "graphics/MobileVignette.h"
#include "graphics/RZ_NewBloom.h"
#include "tests/graphics/EffectFixture.h"

namespace {

using QualityTierTest = TestSupport::EffectFixture;

// How a component is set up before its object wakes; `withCamera` false leaves the object without one.
struct Effect {
  // Names the scene object and labels the failure messages.
  const char* name;
  // Puts the component on the object and fills in its inputs. RunsAfterWaking calls it while the
  // object is inactive, so the material is in place before any wake-time gate looks at it.
  std::function<Engine::Component*(Engine::SceneObject&, std::shared_ptr<Engine::Material>)> add;
};

// The pixel data is empty on purpose: the colour gate passes with this table, so a nonzero size is
// enough for it.
std::shared_ptr<Engine::Texture> Lut() {
  return std::make_shared<Engine::Texture>("lut", 256, 16, "RGBA32", std::vector<std::uint8_t>{});
}

// The order is part of the tests: row i of the expected table belongs to entry i, and the camera
// test picks entries 4 and 5 by index. A new effect goes at the end, with a new row in that table.
const Effect effects[] = {
    {"ColorPostProcess",
     [](Engine::SceneObject& o, std::shared_ptr<Engine::Material> m) {
       auto* c = o.AddComponent<ColorPostProcess>();
       c->material = m;
       c->LutTex = Lut();
       return c;
     }},
    {"MobileVignette",
     [](Engine::SceneObject& o, std::shared_ptr<Engine::Material> m) {
       auto* c = o.AddComponent<MobileVignette>();
       c->material = m;
       return c;
     }},
    {"MobileBloom",
     [](Engine::SceneObject& o, std::shared_ptr<Engine::Material> m) {
       auto* c = o.AddComponent<MobileBloom>();
       c->material = m;
       return c;
     }},
    {"MobileColorGrading",
     [](Engine::SceneObject& o, std::shared_ptr<Engine::Material> m) {
       auto* c = o.AddComponent<MobileColorGrading>();
       c->colorMaterial = m;
       return c;
     }},
    {"DepthOfField",
     [](Engine::SceneObject& o, std::shared_ptr<Engine::Material> m) {
       auto* c = o.AddComponent<DepthOfField>();
       c->mat = m;
       return c;
     }},
    {"RZ_NewBloom",
     [](Engine::SceneObject& o, std::shared_ptr<Engine::Material> m) {
       auto* c = o.AddComponent<RZ_NewBloom>();
       c->material = m;
       return c;
     }},
};

// Adds the effect to an inactive camera object, then wakes it; returns whether the effect still runs.
bool RunsAfterWaking(const Effect& effect, std::shared_ptr<Engine::Material> material, bool withCamera = true) {
  auto object = Engine::SceneObject::Create(effect.name);
  if (withCamera) object->AddComponent<Engine::Camera>();
  // Waking has to wait until the effect has its material. On an active object the gate would run
  // inside AddComponent, before the fields are assigned.
  object->SetActive(false);
  auto* component = effect.add(*object, std::move(material));
  object->SetActive(true);
  // Read before the destruction below, because the component goes away with its object.
  const bool runs = component->Enabled();
  Engine::SceneObject::DestroyNow(object.Get());
  return runs;
}

TEST_F(QualityTierTest, EachEffectRunsFromItsTierOn) {
  // Runs at levels 0, 1, 2, 3.
  const bool expected[][4] = {
      {false, true, true, true},    {false, true, true, true},   {false, true, true, true},
      {false, false, true, true},   {false, false, true, true},  {false, false, true, true},
  };
  // Four names make level 3 a valid level, one more than there are tiers.
  Engine::QualitySettings::SetNames({"0", "1", "2", "3"});
  for (int level = 0; level < 4; ++level) {
    Engine::QualitySettings::SetQualityLevel(level);
    // Levels above 2 share the top tier: level 3 gives min(3, 2) = 2, so the last two columns of
    // the table are equal.
    EXPECT_EQ(Core::QualityTier::Current(), std::min(level, 2));
    for (std::size_t i = 0; i < std::size(effects); ++i)
      EXPECT_EQ(RunsAfterWaking(effects[i], MakeMaterial(4)), expected[i][level])
          << effects[i].name << " at level " << level;
  }
}

TEST_F(QualityTierTest, AMissingOrUnsupportedMaterialFailsEveryGate) {
  // At level 2 the tier lets all six effects run, so a failure below can only come from the
  // material or the missing camera.
  Engine::QualitySettings::SetQualityLevel(2);
  for (const auto& effect : effects) {
    EXPECT_FALSE(RunsAfterWaking(effect, nullptr)) << effect.name;
    EXPECT_FALSE(RunsAfterWaking(effect, MakeMaterial(4, {}, false))) << effect.name;
  }
  // The effects that need a camera on their object fail without one instead of crashing.
  EXPECT_FALSE(RunsAfterWaking(effects[4], MakeMaterial(4), false));
  EXPECT_FALSE(RunsAfterWaking(effects[5], MakeMaterial(4), false));
}

TEST_F(QualityTierTest, EnableTimeGatesRunAgainAtEveryEnabling) {
  Engine::QualitySettings::SetQualityLevel(0);
  // This object is already active, so the bloom goes through its first enabling at level 0 and
  // without a material.
  auto* camera = MakeCamera();
  auto* bloom = camera->Owner()->AddComponent<MobileBloom>();
  bloom->material = MakeMaterial(3);
  // The material is now present, which leaves the level as the only reason for the gate to fail.
  bloom->SetEnabled(true);
  EXPECT_FALSE(bloom->Enabled());
  Engine::QualitySettings::SetQualityLevel(1);
  // Nothing but the level has changed since the failed attempt, so success here means that the
  // gate was evaluated again.
  bloom->SetEnabled(true);
  EXPECT_TRUE(bloom->Enabled());
  // A wake-time gate does not: colour grading enabled again after failing at wake stays enabled.
  auto* grading = camera->Owner()->AddComponent<MobileColorGrading>();
  // It woke at level 1 and without a material, and either one is enough to fail it.
  EXPECT_FALSE(grading->Enabled());
  Engine::QualitySettings::SetQualityLevel(2);
  grading->colorMaterial = MakeMaterial(1);
  grading->SetEnabled(true);
  EXPECT_TRUE(grading->Enabled());
}

TEST_F(QualityTierTest, ALookupTableIsPartOfTheColourGate) {
  // Level 1 is the lowest level at which ColorPostProcess runs, so the tier passes and the table
  // decides.
  Engine::QualitySettings::SetQualityLevel(1);
  const Effect noTable{"ColorPostProcess", [](Engine::SceneObject& o, std::shared_ptr<Engine::Material> m) {
                         auto* c = o.AddComponent<ColorPostProcess>();
                         c->material = m;
                         return c;
                       }};
  EXPECT_FALSE(RunsAfterWaking(noTable, MakeMaterial(1)));
  const Effect emptyTable{"ColorPostProcess", [](Engine::SceneObject& o, std::shared_ptr<Engine::Material> m) {
                            auto* c = o.AddComponent<ColorPostProcess>();
                            c->material = m;
                            // The texture exists but is 0 pixels wide, so a check for null alone
                            // would let it through.
                            c->LutTex = std::make_shared<Engine::Texture>("lut", 0, 16, "RGBA32", std::vector<std::uint8_t>{});
                            return c;
                          }};
  EXPECT_FALSE(RunsAfterWaking(emptyTable, MakeMaterial(1)));
}

TEST_F(QualityTierTest, TheDepthTextureModeIsSetOnlyAtTheHighTierAndTheSetterRemovesItself) {
  struct Case {
    int level;
    int mode;  // what the camera ends with
  };
  const Case cases[] = {{0, Engine::DepthTextureMode::None}, {1, Engine::DepthTextureMode::None},
                        {2, Engine::DepthTextureMode::Depth | Engine::DepthTextureMode::DepthNormals}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    Engine::QualitySettings::SetQualityLevel(c.level);
    auto* camera = MakeCamera();
    // Starts from a bit that no case expects. Ending with None shows that it was cleared, and the
    // exact match at level 2 shows that the mode is replaced and not merged with the old one.
    camera->SetDepthTextureMode(Engine::DepthTextureMode::MotionVectors);
    camera->Owner()->SetActive(false);
    auto* setter = camera->Owner()->AddComponent<CameraDepthTextureMode>();
    // Has to be set before waking, since the mode is applied then and is checked before any frame
    // has run.
    setter->depthTextureMode = Engine::DepthTextureMode::Depth | Engine::DepthTextureMode::DepthNormals;
    camera->Owner()->SetActive(true);
    EXPECT_EQ(camera->DepthTextureMode(), c.mode);
    Engine::FrameDriver::Step();
    // The setter is gone after one frame at all three levels, while the camera and its object
    // remain.
    EXPECT_EQ(camera->Owner()->GetComponent<CameraDepthTextureMode>(), nullptr);
    Engine::SceneObject::DestroyNow(camera->Owner());
  }
}

}  // namespace

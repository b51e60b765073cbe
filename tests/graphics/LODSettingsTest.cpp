// Detail variants by quality tier: shown, deactivated, or destroyed on phones.
#include "graphics/LODSettings.h"

#include "platform/engine/Application.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/QualitySettings.h"
#include "tests/support/EngineFixture.h"

namespace {

using LODSettingsTest = TestSupport::EngineFixture;

// What became of a variant after the frame in which the component woke.
enum Fate { Active, Inactive, Destroyed };

// Each row is one run from waking to clean-up. Rows with the same level expect the same variants
// to stay active on both platforms, and a phone destroys what a desktop only deactivates.
TEST_F(LODSettingsTest, TierByPlatformTable) {
  struct Case {
    int level;
    bool phone;
    Fate high, medium, highClose;
  };
  // Level 1 on a phone loses the high variant and keeps medium and close, while on a desktop high
  // survives as an inactive object. From level 2 up, high and medium stay and close goes.
  const Case cases[] = {
      {0, true, Destroyed, Destroyed, Active},   {1, true, Destroyed, Active, Active},
      {2, true, Active, Active, Destroyed},      {3, true, Active, Active, Destroyed},
      {0, false, Inactive, Inactive, Active},    {1, false, Inactive, Active, Active},
      {2, false, Active, Active, Inactive},
  };
  Engine::QualitySettings::SetNames({"0", "1", "2", "3"});
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << (c.phone ? " phone" : " desktop"));
    Engine::QualitySettings::SetQualityLevel(c.level);
    Engine::Application::SetPlatform(c.phone ? Engine::Platform::AndroidDevice : Engine::Platform::DesktopPlayer);
    auto holder = Engine::SceneObject::Create("holder");
    // The holder stays inactive until the three handles are assigned, so the component wakes with
    // its variants already set.
    holder->SetActive(false);
    auto high = Engine::SceneObject::Create("high"), medium = Engine::SceneObject::Create("medium"),
         close = Engine::SceneObject::Create("close");
    auto* lod = holder->AddComponent<Core::LODSettings>();
    lod->lod_high = high;
    lod->lod_medium = medium;
    lod->lod_high_close = close;
    holder->SetActive(true);
    Engine::FrameDriver::Step();
    // The handle is tested first because a destroyed variant leaves it empty, and ActiveSelf may
    // only be asked of a live object.
    auto fate = [](const Engine::Handle<Engine::SceneObject>& object) {
      return !object ? Destroyed : (object->ActiveSelf() ? Active : Inactive);
    };
    EXPECT_EQ(fate(high), c.high);
    EXPECT_EQ(fate(medium), c.medium);
    EXPECT_EQ(fate(close), c.highClose);
    // On phones the component removes itself.
    EXPECT_EQ(holder->GetComponent<Core::LODSettings>() == nullptr, c.phone);
    // Destroyed variants give null and are skipped. The remaining objects are removed so they do
    // not carry over into the next row.
    for (auto* object : {holder.Get(), high.Get(), medium.Get(), close.Get()})
      if (object) Engine::SceneObject::DestroyNow(object);
  }
}

}  // namespace

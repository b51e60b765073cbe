// The frame read-out: its lines, their colours by rate, and nothing but the bundle line before a frame.
#include "graphics/FPS.h"

#include "platform/engine/FrameDriver.h"
#include "platform/engine/QualitySettings.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Screen.h"
#include "tests/support/EngineFixture.h"

namespace {

using FPSTest = TestSupport::EngineFixture;

TEST_F(FPSTest, ShowsTheBundleLineAloneUntilAFrameIsMeasured) {
  Engine::Screen::SetSize(1000, 500);
  auto object = Engine::SceneObject::Create("fps");
  object->AddComponent<Core::FPS>();
  Engine::GUI::RunPass();
  ASSERT_EQ(Engine::GUI::Labels().size(), 1u);
  const auto& label = Engine::GUI::Labels()[0];
  EXPECT_EQ(label.text, "AssetBundle:0");
  EXPECT_EQ(label.rect, (Engine::Rect{0, 460, 1000, 20}));
  EXPECT_EQ(label.style.textColor, (Engine::Color{0, 1, 0, 1}));
}

TEST_F(FPSTest, TheRateLineIsColouredByRate) {
  struct Case {
    float smoothed;  // the smoothed frame time reached
    const char* text;
    Engine::Color color;
  };
  const Engine::Color green{0, 1, 0, 1}, yellow{1, 0.92f, 0.016f, 1}, red{1, 0, 0, 1};
  // The smoothing moves a tenth of the way each frame; frames of exactly the target time converge on it,
  // so the cases drive the field through frames and then check the label of the rate reached.
  const Case cases[] = {
      {1.0f / 25.5f, "39 ms (25) fps (Medium)", yellow},
      {1.0f / 26.5f, "37 ms (26) fps (Medium)", green},
      {1.0f / 20.5f, "48 ms (20) fps (Medium)", red},
      {1.0f / 21.5f, "46 ms (21) fps (Medium)", yellow},
  };
  Engine::QualitySettings::SetQualityLevel(1);
  Engine::Screen::SetSize(1000, 500);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto object = Engine::SceneObject::Create("fps");
    auto* fps = object->AddComponent<Core::FPS>();
    for (int i = 0; i < 400; ++i) Engine::FrameDriver::Step(c.smoothed);
    Engine::GUI::RunPass();
    ASSERT_EQ(Engine::GUI::Labels().size(), 2u) << fps->SmoothedDeltaTime();
    const auto& label = Engine::GUI::Labels()[1];
    EXPECT_EQ(label.text, c.text);
    EXPECT_EQ(label.style.textColor, c.color);
    EXPECT_EQ(label.rect.y, 480);
    EXPECT_EQ(label.style.fontSize, 20);
    EXPECT_EQ(label.style.alignment, Engine::TextAnchor::UpperCenter);
    EXPECT_FALSE(label.style.hasBackground);
    Engine::SceneObject::DestroyNow(object.Get());
  }
  Engine::GUI::RunPass();
  EXPECT_TRUE(Engine::GUI::Labels().empty());
}

}  // namespace

// The UI root: the design size fitted to the screen, and the safe area in design units.
#include "platform/ui/GRoot.h"

#include "platform/engine/Screen.h"
#include "tests/platform/ui/UIFixture.h"

namespace {

using GRootTest = UITest::UIFixture;

TEST_F(GRootTest, TheDesignSizeFitsTheScreenByTheSmallerRatio) {
  Engine::Screen::SetSize(2340, 1080);
  Engine::Screen::SetSafeArea({90, 0, 2160, 1080});
  UI::GRoot& root = UI::GRoot::inst();
  root.SetContentScaleFactor(1280, 720, UI::ScreenMatchMode::MatchWidthOrHeight);
  EXPECT_FLOAT_EQ(root.ContentScaleFactor(), 1.5f);
  EXPECT_FLOAT_EQ(root.Width(), 1560);
  EXPECT_FLOAT_EQ(root.Height(), 720);
  const UI::UIRect safe = root.SafeArea();
  EXPECT_FLOAT_EQ(safe.x, 60);
  EXPECT_FLOAT_EQ(safe.width, 1440);
  root.SetContentScaleFactor(1280, 720, UI::ScreenMatchMode::MatchWidth);
  EXPECT_FLOAT_EQ(root.Height(), 1080 / (2340.0f / 1280));

  auto panel = std::make_shared<UI::GComponent>();
  root.AddChild(panel);
  panel->MakeFullScreen();
  EXPECT_FLOAT_EQ(panel->Width(), root.Width());
}

}  // namespace

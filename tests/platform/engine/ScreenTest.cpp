// The screen: auto-rotation keeps an allowed orientation or turns to the first allowed one; the safe area follows the size.
#include "platform/engine/Screen.h"

#include "tests/support/EngineFixture.h"

namespace {

using Engine::Screen;
using Engine::ScreenOrientation;

using ScreenTest = TestSupport::EngineFixture;

TEST_F(ScreenTest, AutoRotationKeepsAnAllowedOrientationOrTurnsToTheFirstAllowed) {
  EXPECT_EQ(Screen::Orientation(), ScreenOrientation::Portrait);
  Screen::SetAutorotateToPortrait(false);
  Screen::SetAutorotateToPortraitUpsideDown(false);
  Screen::SetAutorotateToLandscapeLeft(false);
  Screen::SetOrientation(ScreenOrientation::AutoRotation);
  EXPECT_EQ(Screen::Orientation(), ScreenOrientation::LandscapeRight);
  EXPECT_EQ(Screen::RequestedOrientation(), ScreenOrientation::AutoRotation);
  Screen::SetAutorotateToLandscapeLeft(true);
  Screen::SetOrientation(ScreenOrientation::AutoRotation);
  EXPECT_EQ(Screen::Orientation(), ScreenOrientation::LandscapeRight);  // still allowed: kept
  Screen::SetOrientation(ScreenOrientation::Portrait);                  // a fixed orientation is taken as asked
  EXPECT_EQ(Screen::Orientation(), ScreenOrientation::Portrait);
}

TEST_F(ScreenTest, ASizeChangeResetsTheSafeAreaToTheWholeScreen) {
  Screen::SetSafeArea({10, 0, 100, 50});
  Screen::SetSize(2400, 1080);
  const Engine::ScreenRect area = Screen::SafeArea();
  EXPECT_EQ(area.width, 2400);
  EXPECT_EQ(area.height, 1080);
  Screen::SetSize(0, -5);
  EXPECT_EQ(Screen::Width(), 1);
}

}  // namespace

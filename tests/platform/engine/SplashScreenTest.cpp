// The engine's splash screen finishes once its frames have been shown.
#include "platform/engine/SplashScreen.h"

#include "platform/engine/FrameDriver.h"
#include "tests/support/EngineFixture.h"

namespace {

using SplashScreenTest = TestSupport::EngineFixture;

TEST_F(SplashScreenTest, FinishesAfterItsLength) {
  EXPECT_TRUE(Engine::SplashScreen::IsFinished());
  Engine::SplashScreen::SetLengthFrames(2);
  EXPECT_FALSE(Engine::SplashScreen::IsFinished());
  Engine::FrameDriver::Step();
  EXPECT_FALSE(Engine::SplashScreen::IsFinished());
  Engine::FrameDriver::Step();
  EXPECT_TRUE(Engine::SplashScreen::IsFinished());
}

}  // namespace

// A timer's clocks, arming and ids.
#include "core/Timer.h"

#include "platform/engine/FrameDriver.h"
#include "platform/engine/Time.h"
#include "tests/support/EngineFixture.h"

namespace {

using Core::Timer;
using Engine::FrameDriver;

using TimerTest = TestSupport::EngineFixture;

TEST_F(TimerTest, EachTimerMeasuresOnItsOwnClock) {
  FrameDriver::Step(1.0);         // real and game time 1
  Engine::Time::SetTimeScale(0);  // game time stands still from the next frame on
  Timer real(nullptr, 0.5f);      // the constructor's default clock is real time
  Timer game(nullptr, 0.5f, false, false);
  EXPECT_FLOAT_EQ(real.endTime, 1.5f);
  EXPECT_FLOAT_EQ(game.endTime, 1.5f);
  FrameDriver::Step(0.5);
  EXPECT_TRUE(real.IsCompleted());  // endTime <= now: due exactly at its end time
  EXPECT_FALSE(game.IsCompleted());
  Engine::Time::SetTimeScale(2);
  FrameDriver::Step(0.25);  // game time 1.5
  EXPECT_TRUE(game.IsCompleted());
  real.delay = 2;
  real.Reset();
  EXPECT_FLOAT_EQ(real.endTime, 3.75f);
  EXPECT_FALSE(real.IsCompleted());
}

TEST_F(TimerTest, IdsCountUpAndAreNeverReused) {
  Timer first(nullptr, 1);
  Timer second(nullptr, 1, true, true, true);
  int firstId = first.Id();
  EXPECT_GE(firstId, 1);
  EXPECT_EQ(second.Id(), firstId + 1);
  EXPECT_TRUE(second.IsOnce());
  EXPECT_TRUE(second.IgoneDispose());
  EXPECT_FALSE(first.IsOnce());
  EXPECT_FALSE(first.IgoneDispose());
  { Timer gone(nullptr, 1); }
  EXPECT_EQ(Timer(nullptr, 1).Id(), firstId + 3);
}

}  // namespace

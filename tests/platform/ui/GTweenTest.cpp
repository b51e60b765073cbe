// Tweens stepped by frame time: their course, delay, completion, killing, and handlers that fail or make tweens.
#include "platform/ui/GTween.h"

#include "platform/engine/Time.h"
#include "platform/ui/GObject.h"
#include "tests/platform/ui/UIFixture.h"

#include <stdexcept>
#include <vector>

namespace {

using GTweenTest = UITest::UIFixture;

TEST_F(GTweenTest, ALinearTweenFollowsTheElapsedTimeAfterItsDelayAndCompletesOnce) {
  std::vector<float> values;
  int completed = 0;
  UI::GTween::To(10, 20, 1.0f)
      .SetEase(UI::EaseType::Linear)
      .SetDelay(0.5f)
      .OnUpdate([&](UI::GTweener& tweener) { values.push_back(tweener.Value()); })
      .OnComplete([&] { ++completed; });
  UI::GTween::Update(0.25f);  // still in its delay
  EXPECT_TRUE(values.empty());
  UI::GTween::Update(0.5f);
  UI::GTween::Update(0.5f);
  UI::GTween::Update(0.5f);  // past the end
  UI::GTween::Update(0.5f);
  EXPECT_EQ(values, (std::vector<float>{12.5f, 17.5f, 20}));
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(UI::GTween::RunningCount(), 0u);
}

TEST_F(GTweenTest, KillingEndsATweenWithOrWithoutItsCompletion) {
  UI::GObject target;
  int completed = 0;
  float last = 0;
  UI::GTween::To(0, 1, 1).SetTarget(&target).OnUpdate([&](UI::GTweener& t) { last = t.Value(); }).OnComplete([&] { ++completed; });
  UI::GTween::To(0, 1, 1).SetTarget(&target).OnComplete([&] { completed += 10; });
  EXPECT_TRUE(UI::GTween::IsTweening(&target));
  UI::GTween::Kill(&target, true);
  EXPECT_EQ(completed, 11);
  EXPECT_EQ(last, 1);
  auto& quiet = UI::GTween::To(0, 1, 1).OnComplete([&] { completed += 100; });
  quiet.Kill();
  UI::GTween::Update(2);
  EXPECT_EQ(completed, 11);
  EXPECT_FALSE(UI::GTween::IsTweening(&target));
}

TEST_F(GTweenTest, AFailingHandlerIsLoggedAndTweensMadeDuringAStepStartWithTheNext) {
  int later = 0;
  UI::GTween::DelayedCall(0).OnComplete([] { throw std::runtime_error("handler failed"); });
  UI::GTween::DelayedCall(0).OnComplete([&] {
    UI::GTween::DelayedCall(0).OnComplete([&] { ++later; });
  });
  UI::GTween::Update(0.1f);
  EXPECT_EQ(later, 0);
  EXPECT_EQ(CountLogged(Engine::LogLevel::Exception, "handler failed"), 1);
  UI::GTween::Update(0.1f);
  EXPECT_EQ(later, 1);
}

TEST_F(GTweenTest, TheStageStepsTweensWithTheFramesRealTime) {
  Engine::Time::SetTimeScale(0);  // the game's time is paused; the UI's is not
  float value = 0;
  UI::GTween::To(0, 1, 0.5f).SetEase(UI::EaseType::Linear).OnUpdate([&](UI::GTweener& t) { value = t.Value(); });
  Engine::FrameDriver::Step(0.25);
  EXPECT_FLOAT_EQ(value, 0.5f);
  Engine::FrameDriver::Step(0.25);
  EXPECT_FLOAT_EQ(value, 1);
  Engine::Time::SetTimeScale(1);
}

}  // namespace

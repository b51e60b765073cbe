// Progress bars: a value tween continues from a running one, a set value ends it.
#include "platform/ui/GProgressBar.h"

#include "platform/ui/GTween.h"
#include "tests/platform/ui/UIFixture.h"

namespace {

using GProgressBarTest = UITest::UIFixture;

TEST_F(GProgressBarTest, ATweenStartsWhereTheRunningOneHasGot) {
  auto bar = std::make_shared<UI::GProgressBar>();
  bar->SetValue(0);
  bar->TweenValue(100, 1).SetEase(UI::EaseType::Linear);
  UI::GTween::Update(0.5f);
  EXPECT_FLOAT_EQ(bar->Value(), 50);
  auto& second = bar->TweenValue(60, 1);
  EXPECT_FLOAT_EQ(second.StartValue(), 50);
  EXPECT_EQ(UI::GTween::RunningCount(), 1u);
  UI::GTween::Update(1);
  EXPECT_FLOAT_EQ(bar->Value(), 60);
  EXPECT_FLOAT_EQ(bar->Fill(), 0.6f);

  bar->TweenValue(0, 1);
  bar->SetValue(80);
  UI::GTween::Update(1);
  EXPECT_FLOAT_EQ(bar->Value(), 80);
  bar->SetMax(0);
  EXPECT_FLOAT_EQ(bar->Fill(), 0);
}

}  // namespace

// Float curves: Hermite segments between keys, steps, wrap modes and key editing.
#include "platform/engine/AnimationCurve.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

using Engine::AnimationCurve;
using Engine::CurveWrapMode;
using Engine::Keyframe;

TEST(AnimationCurveTest, SegmentsAreCubicHermiteBetweenKeys) {
  // Keys (0, 0, out 2) and (2, 1, in -1): s = t / 2, value = h10 x 2 x 2 + h01 x 1 + h11 x 2 x (-1).
  AnimationCurve curve({{0, 0, 0, 2}, {2, 1, -1, 0}});
  for (float t : {0.0f, 0.3f, 1.0f, 1.7f, 2.0f}) {
    const double s = t / 2.0;
    const double h10 = s * s * s - 2 * s * s + s, h01 = -2 * s * s * s + 3 * s * s, h11 = s * s * s - s * s;
    EXPECT_NEAR(curve.Evaluate(t), h10 * 4 + h01 - 2 * h11, 1e-6) << t;
  }
  const auto line = AnimationCurve::Linear(0, 1, 4, 3);
  for (float t : {0.0f, 1.0f, 2.5f, 4.0f}) EXPECT_NEAR(line.Evaluate(t), 1 + t / 2, 1e-6) << t;
  const auto ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
  EXPECT_NEAR(ease.Evaluate(0.5f), 0.5f, 1e-6);
  EXPECT_NEAR(ease.Evaluate(0.25f), 0.15625f, 1e-6);  // 3s^2 - 2s^3
  EXPECT_EQ(AnimationCurve::Constant(0, 1, 0.7f).Evaluate(0.4f), 0.7f);
}

TEST(AnimationCurveTest, FewKeysAndInfiniteTangents) {
  EXPECT_EQ(AnimationCurve().Evaluate(3), 0);
  EXPECT_EQ(AnimationCurve({{5, 2, 0, 0}}).Evaluate(-100), 2);
  const float inf = std::numeric_limits<float>::infinity();
  AnimationCurve step({{0, 1, 0, inf}, {1, 5, 0, 0}});
  EXPECT_EQ(step.Evaluate(0.99f), 1);  // holds the earlier value up to the next key
  EXPECT_EQ(step.Evaluate(1), 5);
}

TEST(AnimationCurveTest, WrapModesOutsideTheKeys) {
  struct Case {
    CurveWrapMode mode;
    float time;
    float value;
  };
  // A line from (1, 0) to (3, 2): value = t - 1 inside.
  const Case cases[] = {
      {CurveWrapMode::Clamp, -5, 0},     {CurveWrapMode::Clamp, 10, 2},      {CurveWrapMode::Loop, 3.5f, 0.5f},
      {CurveWrapMode::Loop, 0.5f, 1.5f}, {CurveWrapMode::PingPong, 3.5f, 1.5f}, {CurveWrapMode::PingPong, 5.5f, 0.5f},
  };
  for (const auto& c : cases) {
    auto curve = AnimationCurve::Linear(1, 0, 3, 2);
    curve.SetPreWrapMode(c.mode);
    curve.SetPostWrapMode(c.mode);
    EXPECT_NEAR(curve.Evaluate(c.time), c.value, 1e-5) << static_cast<int>(c.mode) << " at " << c.time;
  }
}

TEST(AnimationCurveTest, KeysStaySortedAndUniqueInTime) {
  AnimationCurve curve;
  EXPECT_EQ(curve.AddKey(2, 20), 0);
  EXPECT_EQ(curve.AddKey(1, 10), 0);
  EXPECT_EQ(curve.AddKey(3, 30), 2);
  EXPECT_EQ(curve.AddKey(2, 99), -1);  // a key at that time exists
  EXPECT_EQ(curve.AddKey(std::nanf(""), 1), -1);
  EXPECT_EQ(curve.MoveKey(0, Keyframe{4, 40, 0, 0}), 2);
  EXPECT_EQ(curve.Keys()[0].time, 2);
  EXPECT_EQ(curve.MoveKey(0, Keyframe{3, 0, 0, 0}), 0);  // clashes: the old key stays
  EXPECT_EQ(curve.Keys()[0].value, 20);
  curve.RemoveKey(7);
  curve.RemoveKey(1);
  EXPECT_EQ(curve.Length(), 2);
  EXPECT_EQ(curve.Evaluate(4), 40);
}

}  // namespace

// The scalar helpers' conventions: sign of zero, relative closeness, rounding to even, angle wrapping.
#include "platform/engine/Mathf.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

using Engine::Mathf;

// Negative zero counts as positive too, while a tiny negative such as -1e-30 still gives -1: there
// is no dead zone around zero and no result of 0.
TEST(MathfTest, SignOfZeroIsPositive) {
  EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
  EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
  EXPECT_EQ(Mathf::Sign(-1e-30f), -1.0f);
  EXPECT_EQ(Mathf::Sign(3.0f), 1.0f);
}

TEST(MathfTest, ApproximatelyIsRelativeToTheOperands) {
  struct Case { float a, b; bool close; };
  // The allowed gap grows with the operands: at 1e6 a difference of 0.5 is close and 2 is not,
  // while at 1 a difference of 0.0001 is already too much. Around zero just a few Epsilon remain,
  // so 1e-6 is not close to 0.
  const Case cases[] = {
      {1.0f, 1.0f + 1e-7f, true},  {1.0f, 1.0001f, false},   {1e6f, 1e6f + 0.5f, true},
      {1e6f, 1e6f + 2.0f, false},  {0.0f, 0.0f, true},        {0.0f, Mathf::Epsilon * 4, true}, {0.0f, 1e-40f, false},
      {0.0f, 1e-6f, false},        {-2.0f, 2.0f, false},
  };
  for (const Case& c : cases) EXPECT_EQ(Mathf::Approximately(c.a, c.b), c.close) << c.a << " ~ " << c.b;
}

TEST(MathfTest, RoundingGoesToEvenAndSaturates) {
  struct Case { float in; int round, floor, ceil; };
  // Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. Values beyond the
  // int range stop at its ends and NaN gives 0, where a plain cast would be undefined.
  const Case cases[] = {
      {2.5f, 2, 2, 3}, {3.5f, 4, 3, 4}, {-2.5f, -2, -3, -2}, {-0.4f, 0, -1, 0}, {1e20f, INT_MAX, INT_MAX, INT_MAX},
      {-1e20f, INT_MIN, INT_MIN, INT_MIN}, {NAN, 0, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Mathf::RoundToInt(c.in), c.round) << c.in;
    EXPECT_EQ(Mathf::FloorToInt(c.in), c.floor) << c.in;
    EXPECT_EQ(Mathf::CeilToInt(c.in), c.ceil) << c.in;
  }
}

TEST(MathfTest, BlendsClampAndEmptyRangesGiveZero) {
  EXPECT_EQ(Mathf::Lerp(2, 4, 1.5f), 4);
  // Without the clamp, t = 1.5 runs past the end: 2 + (4 - 2) * 1.5 = 5.
  EXPECT_EQ(Mathf::LerpUnclamped(2, 4, 1.5f), 5);
  // A range of zero width would divide by zero, so it gives 0 whatever the value is.
  EXPECT_EQ(Mathf::InverseLerp(3, 3, 7), 0);
  EXPECT_EQ(Mathf::InverseLerp(2, 4, 3), 0.5f);
  EXPECT_EQ(Mathf::SmoothStep(0, 10, 0.5f), 5);
  EXPECT_EQ(Mathf::MoveTowards(1, 10, 2), 3);
  EXPECT_EQ(Mathf::MoveTowards(9.5f, 10, 2), 10);
}

TEST(MathfTest, AnglesWrapTheShortWayRound) {
  struct Case { float current, target, delta; };
  // Differences wrap into (-180, 180]: from 10 to 350 is 340 - 360 = -20, and 540 reduces to a
  // half turn, which is reported as +180.
  const Case cases[] = {{10, 350, -20}, {350, 10, 20}, {0, 180, 180}, {0, 540, 180}, {-30, 30, 60}, {720, 725, 5}};
  for (const Case& c : cases) EXPECT_NEAR(Mathf::DeltaAngle(c.current, c.target), c.delta, 1e-4f);
  // The result itself is not wrapped: 350 plus half of the 20 degree difference is 360, not 0.
  EXPECT_NEAR(Mathf::LerpAngle(350, 10, 0.5f), 360, 1e-4f);
  EXPECT_NEAR(Mathf::MoveTowardsAngle(350, 10, 5), 355, 1e-4f);
  EXPECT_NEAR(Mathf::Repeat(-1, 360), 359, 1e-4f);
  // The value climbs to 2 and then comes back, so 3 lands on 1.
  EXPECT_NEAR(Mathf::PingPong(3, 2), 1, 1e-5f);
}

}  // namespace

// Points on quadratic and cubic Bezier curves.
#include "core/Bezier.h"

#include <gtest/gtest.h>

namespace {

using Engine::Vector3;

void ExpectNear(const Vector3& actual, const Vector3& expected) {
  EXPECT_FLOAT_EQ(actual.x, expected.x);
  EXPECT_FLOAT_EQ(actual.y, expected.y);
  EXPECT_FLOAT_EQ(actual.z, expected.z);
}

const Vector3 p0{1, 2, 3};
const Vector3 p1{4, -2, 0};
const Vector3 p2{-3, 5, 7};
const Vector3 p3{10, 0, -8};

TEST(BezierTest, EndsAreTheFirstAndLastControlPoints) {
  const Core::Bezier quadratic(p0, p1, p2);
  const Core::Bezier cubic(p0, p1, p2, p3);
  EXPECT_EQ(quadratic.Calculate(0), p0);
  EXPECT_EQ(quadratic.Calculate(1), p2);
  EXPECT_EQ(cubic.Calculate(0), p0);
  EXPECT_EQ(cubic.Calculate(1), p3);
}

TEST(BezierTest, InteriorAndExtrapolatedPoints) {
  // Midpoints worked by hand: quadratic (P0 + 2 P1 + P2) / 4, cubic (P0 + 3 P1 + 3 P2 + P3) / 8.
  ExpectNear(Core::Bezier(p0, p1, p2).Calculate(0.5f), Vector3{1.5f, 0.75f, 2.5f});
  ExpectNear(Core::Bezier(p0, p1, p2, p3).Calculate(0.5f), Vector3{1.75f, 1.375f, 2.0f});
  // t = 2 is not clamped: u = -1 gives P0 - 4 P1 + 4 P2.
  ExpectNear(Core::Bezier(p0, p1, p2).Calculate(2.0f), Vector3{-27, 30, 31});
  // At t = 0.25 the cubic weights are 27/64, 27/64, 9/64 and 1/64.
  const Vector3 quarter = Core::Bezier(p0, p1, p2, p3).Calculate(0.25f);
  ExpectNear(quarter, p0 * (27.0f / 64) + p1 * (27.0f / 64) + p2 * (9.0f / 64) + p3 * (1.0f / 64));
}

}  // namespace

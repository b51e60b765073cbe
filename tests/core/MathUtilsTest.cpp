// Ground-plane headings.
#include "core/MathUtils.h"

#include <gtest/gtest.h>

namespace {

using Engine::Vector3;

TEST(MathUtilsTest, HeadingFromPlusZTowardsPlusX) {
  struct Case {
    float dx, dz, expected;
  };
  // Headings are in degrees from +Z, positive towards +X. Straight back gives 180 rather than
  // -180, no offset gives 0, and 3 / 5.196152 is the tangent of 30.
  const Case cases[] = {
      {1, 1, 45}, {-1, -1, -135}, {1, -1, 135}, {-1, 1, -45}, {1, 0, 90}, {-1, 0, -90},
      {0, 1, 0},  {0, -1, 180},   {0, 0, 0},    {3, 5.196152f, 30},
  };
  // A start away from the origin catches a heading computed from positions instead of their
  // difference.
  const Vector3 a{2, 7, -4};
  for (const Case& c : cases) {
    // Height must not change the heading.
    for (float dy : {0.0f, 100.0f, -3.0f}) {
      const float angle = Core::MathUtils::GetAngle(a, Vector3{a.x + c.dx, a.y + dy, a.z + c.dz});
      EXPECT_NEAR(angle, c.expected, 1e-4f) << c.dx << "," << c.dz;
    }
  }
  // The axis cases are exact.
  EXPECT_EQ(Core::MathUtils::GetAngle(Vector3{}, Vector3{0, 9, -1}), 180.0f);
  EXPECT_EQ(Core::MathUtils::GetAngle(Vector3{1, 2, 3}, Vector3{1, -5, 3}), 0.0f);
  EXPECT_EQ(Core::MathUtils::GetAngle(Vector3{}, Vector3{2, 0, 0}), 90.0f);
}

}  // namespace

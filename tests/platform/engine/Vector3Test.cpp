// 3D vectors: normalising short vectors to zero, left-handed cross products and angles, against glm.
#include "platform/engine/Vector3.h"

#include <gtest/gtest.h>

#include "platform/engine/Vector2.h"
#include "tests/platform/engine/GlmOracle.h"

#include <glm/gtx/rotate_vector.hpp>
#include <glm/gtx/vector_angle.hpp>

namespace {

using Engine::Vector3;
using GlmOracle::Near;
using GlmOracle::ToGlm;

// The cut-off lies between the last two cases: a length of 1e-6 gives zero, while 2e-5 is still
// scaled up to a full unit.
TEST(Vector3Test, VectorsTooShortToNormaliseBecomeZero) {
  struct Case { Vector3 in, out; };
  const Case cases[] = {
      {{3, 4, 0}, {0.6f, 0.8f, 0}}, {{0, 0, 0}, {}}, {{1e-6f, 0, 0}, {}}, {{0, 2e-5f, 0}, {0, 1, 0}},
  };
  for (const Case& c : cases) EXPECT_TRUE(Near(c.in.Normalized(), c.out, 1e-6f)) << c.in.x << " " << c.in.y;
  EXPECT_EQ((Engine::Vector2{1e-6f, 0}.Normalized()), Engine::Vector2{});
}

TEST(Vector3Test, CrossIsLeftHandedInPictureAndMatchesGlmInNumbers) {
  // +X right, +Y up: their cross product points forward (+Z) into the screen.
  EXPECT_EQ(Vector3::Cross(Vector3::Right(), Vector3::Up()), Vector3::Forward());
  EXPECT_EQ(Vector3::Cross(Vector3::Up(), Vector3::Forward()), Vector3::Right());
  GlmOracle::Samples samples;
  for (int i = 0; i < 20; ++i) {
    Vector3 a = samples.Vector(), b = samples.Vector();
    // Handedness changes only how the axes are drawn, not the formula, so glm's right-handed cross
    // product gives the same numbers.
    EXPECT_TRUE(Near(Vector3::Cross(a, b), glm::cross(ToGlm(a), ToGlm(b)), 1e-3f));
    EXPECT_NEAR(Vector3::Dot(a, b), glm::dot(ToGlm(a), ToGlm(b)), 1e-3f);
  }
}

TEST(Vector3Test, AnglesAreDegreesAndSignedByTheAxis) {
  EXPECT_NEAR(Vector3::Angle(Vector3::Forward(), Vector3::Right()), 90, 1e-4f);
  EXPECT_NEAR(Vector3::Angle(Vector3::Forward(), Vector3::Back()), 180, 1e-3f);
  // A zero vector has no direction; the result is exactly 0, not the NaN a division by its length
  // would give.
  EXPECT_EQ(Vector3::Angle(Vector3{}, Vector3::Right()), 0);
  // Left-handed: a positive turn about +Y takes forward toward right.
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::Forward(), Vector3::Right(), Vector3::Up()), 90, 1e-4f);
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::Forward(), Vector3::Left(), Vector3::Up()), -90, 1e-4f);
  GlmOracle::Samples samples;
  for (int i = 0; i < 10; ++i) {
    Vector3 a = samples.Vector(), b = samples.Vector();
    // glm::angle expects unit vectors and returns radians, hence both conversions. The tolerance
    // is wider because an inverse cosine magnifies rounding near 0 and 180 degrees.
    float expected = glm::degrees(glm::angle(glm::normalize(ToGlm(a)), glm::normalize(ToGlm(b))));
    EXPECT_NEAR(Vector3::Angle(a, b), expected, 1e-2f);
  }
}

TEST(Vector3Test, SlerpFollowsTheArcAndBlendsLength) {
  GlmOracle::Samples samples;
  for (int i = 0; i < 10; ++i) {
    // Unit inputs restrict the comparison with glm to the arc; the blending of lengths is checked
    // separately below.
    Vector3 a = samples.Vector().Normalized(), b = samples.Vector().Normalized();
    float t = samples.Uniform(0, 1);
    EXPECT_TRUE(Near(Vector3::Slerp(a, b, t), glm::slerp(ToGlm(a), ToGlm(b), t), 1e-3f));
  }
  // Lengths 1 and 3 blend to 2 at the half-way point, and the 90 degree arc is halved to 45.
  Vector3 half = Vector3::Slerp(Vector3::Forward(), Vector3::Right() * 3, 0.5f);
  EXPECT_NEAR(half.Magnitude(), 2, 1e-4f);
  EXPECT_NEAR(Vector3::Angle(half, Vector3::Forward()), 45, 1e-3f);
  // Opposite directions still turn half-way round through a right angle.
  EXPECT_NEAR(Vector3::Angle(Vector3::Slerp(Vector3::Up(), Vector3::Down(), 0.5f), Vector3::Up()), 90, 1e-3f);
}

TEST(Vector3Test, ProjectionsAndSteps) {
  // The axis need not be a unit vector: dot 8 over squared length 4 gives 2, and 2 * (0, 2, 0) is
  // (0, 4, 0).
  EXPECT_EQ(Vector3::Project({3, 4, 5}, {0, 2, 0}), (Vector3{0, 4, 0}));
  // A zero axis has squared length 0 to divide by; the result is the zero vector.
  EXPECT_EQ(Vector3::Project({3, 4, 5}, {}), Vector3{});
  EXPECT_EQ(Vector3::ProjectOnPlane({3, 4, 5}, {0, 1, 0}), (Vector3{3, 0, 5}));
  // The dot with the normal is -1, so twice the normal is added: (1, -1, 0) + (0, 2, 0).
  EXPECT_EQ(Vector3::Reflect({1, -1, 0}, {0, 1, 0}), (Vector3{1, 1, 0}));
  EXPECT_TRUE(Near(Vector3::MoveTowards({}, {10, 0, 0}, 3), Vector3{3, 0, 0}));
  // The step of 3 exceeds the distance of 1, so it stops on the target without overshooting.
  EXPECT_EQ(Vector3::MoveTowards({}, {1, 0, 0}, 3), (Vector3{1, 0, 0}));
  EXPECT_TRUE(Near(Vector3::ClampMagnitude({0, 10, 0}, 2), Vector3{0, 2, 0}));
}

}  // namespace

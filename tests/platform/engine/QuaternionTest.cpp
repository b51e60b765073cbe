// Quaternions against glm: axis rotations, products, Euler angles (Z, X, Y order), look rotations
// (left-handed: forward +Z, up +Y), blends, and the read-back of Euler angles into [0, 360).
#include "platform/engine/Quaternion.h"

#include <gtest/gtest.h>

#include "platform/engine/Matrix4x4.h"
#include "tests/platform/engine/GlmOracle.h"

#include <glm/gtx/euler_angles.hpp>

namespace {

using Engine::Matrix4x4;
using Engine::Quaternion;
using Engine::Vector3;
using GlmOracle::Near;
using GlmOracle::SameRotation;
using GlmOracle::ToGlm;

// Checks the quaternion functions against glm on sampled inputs, and against fixed cases where the
// answer is known or the input is degenerate. Samples are converted to glm, put through the
// matching glm function and compared within a tolerance. Results are mostly compared as rotations
// or rotated vectors, because different numbers can describe the same turn.
TEST(QuaternionTest, PositiveTurnsAreClockwiseSeenFromTheAxisTip) {
  // The left-handed picture: +90 about +Y takes forward to right, about +X takes forward to down,
  // about +Z takes right to up.
  EXPECT_TRUE(Near(Quaternion::AngleAxis(90, Vector3::Up()) * Vector3::Forward(), Vector3::Right(), 1e-6f));
  EXPECT_TRUE(Near(Quaternion::AngleAxis(90, Vector3::Right()) * Vector3::Forward(), Vector3::Down(), 1e-6f));
  EXPECT_TRUE(Near(Quaternion::AngleAxis(90, Vector3::Forward()) * Vector3::Right(), Vector3::Up(), 1e-6f));
  // A zero axis has no direction to normalize and gives no rotation; a default quaternion is the
  // identity too, not four zeros.
  EXPECT_EQ(Quaternion::AngleAxis(30, Vector3{}), Quaternion::Identity());
  EXPECT_EQ(Quaternion{}, Quaternion::Identity());
}

TEST(QuaternionTest, AxisRotationsProductsAndRotatedVectorsMatchGlm) {
  GlmOracle::Samples samples;
  for (int i = 0; i < 30; ++i) {
    float angle = samples.Uniform(-720, 720);
    Vector3 axis = samples.Vector();
    Quaternion a = Quaternion::AngleAxis(angle, axis);
    // glm wants a unit axis, while AngleAxis is given the sampled one at its own length.
    EXPECT_TRUE(SameRotation(a, glm::angleAxis(glm::radians(angle), glm::normalize(ToGlm(axis)))));
    Quaternion b = samples.Rotation();
    glm::quat product = ToGlm(a) * ToGlm(b);
    Quaternion ours = a * b;
    // Compared component by component, so the sign and the order of the factors must match glm,
    // not just the resulting turn.
    EXPECT_NEAR(ours.x, product.x, 1e-5f);
    EXPECT_NEAR(ours.y, product.y, 1e-5f);
    EXPECT_NEAR(ours.z, product.z, 1e-5f);
    EXPECT_NEAR(ours.w, product.w, 1e-5f);
    Vector3 v = samples.Vector();
    EXPECT_TRUE(Near(a * v, ToGlm(a) * ToGlm(v), 1e-4f));
    EXPECT_TRUE(Near(Quaternion::Inverse(a) * (a * v), v, 1e-4f));
    EXPECT_TRUE(SameRotation(Quaternion::Inverse(a), glm::inverse(ToGlm(a))));
  }
}

TEST(QuaternionTest, EulerAppliesZThenXThenY) {
  GlmOracle::Samples samples;
  for (int i = 0; i < 30; ++i) {
    float x = samples.Uniform(-400, 400), y = samples.Uniform(-400, 400), z = samples.Uniform(-400, 400);
    // The glm function takes y, x, z and multiplies in that order, so a vector is turned by Z
    // first. Comparing matrices leaves the quaternion's sign out of it.
    glm::mat4 expected = glm::eulerAngleYXZ(glm::radians(y), glm::radians(x), glm::radians(z));
    EXPECT_TRUE(Near(Matrix4x4::Rotate(Quaternion::Euler(x, y, z)), expected, 1e-5f)) << x << " " << y << " " << z;
  }
}

TEST(QuaternionTest, EulerAnglesReadBackInRangeAndRebuildTheRotation) {
  GlmOracle::Samples samples;
  auto check = [](const Quaternion& q) {
    Vector3 e = q.EulerAngles();
    for (float angle : {e.x, e.y, e.z}) {
      EXPECT_GE(angle, 0);
      EXPECT_LT(angle, 360);
    }
    // Compares the rebuilt rotation and not the angles, since several sets of angles give the same
    // rotation.
    EXPECT_TRUE(SameRotation(Quaternion::Euler(e), ToGlm(q), 1e-4f)) << e.x << " " << e.y << " " << e.z;
  };
  for (int i = 0; i < 50; ++i) check(samples.Rotation());
  // Straight up and down (x = ±90) leave y and z on one axis; negative inputs come back wrapped.
  for (Vector3 e : {Vector3{90, 30, 20}, Vector3{-90, 30, 20}, Vector3{270, -45, 0}, Vector3{-10, -20, -30}})
    check(Quaternion::Euler(e));
  // Each negative angle comes back with 360 added: -10 becomes 350.
  EXPECT_TRUE(Near(Quaternion::Euler(-10, -20, -30).EulerAngles(), Vector3{350, 340, 330}, 1e-3f));
  EXPECT_TRUE(Near(Quaternion::Identity().EulerAngles(), Vector3{}, 1e-6f));
}

TEST(QuaternionTest, LookRotationPointsForwardAndKeepsUp) {
  GlmOracle::Samples samples;
  for (int i = 0; i < 30; ++i) {
    Vector3 forward = samples.Vector(), up = samples.Vector();
    Quaternion q = Quaternion::LookRotation(forward, up);
    // The sampled up is generally not perpendicular to forward, so it only settles the roll;
    // forward must be met exactly.
    EXPECT_TRUE(SameRotation(q, glm::quatLookAtLH(glm::normalize(ToGlm(forward)), ToGlm(up)), 1e-4f));
    EXPECT_TRUE(Near(q * Vector3::Forward(), forward.Normalized(), 1e-4f));
    EXPECT_GE(Vector3::Dot(q * Vector3::Up(), up), 0);  // up stays on up's side
  }
  // Looking right with up +Y is a quarter turn about +Y.
  EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::Right()), ToGlm(Quaternion::Euler(0, 90, 0))));
  // Without a direction to look in, the result is no rotation.
  EXPECT_EQ(Quaternion::LookRotation(Vector3{}), Quaternion::Identity());
  // Up along forward: still faces forward.
  EXPECT_TRUE(Near(Quaternion::LookRotation(Vector3::Up(), Vector3::Up()) * Vector3::Forward(), Vector3::Up(), 1e-5f));
}

TEST(QuaternionTest, FromToRotationTakesOneDirectionOntoTheOther) {
  struct Case { Vector3 from, to; };
  // A right angle, the same direction at different lengths, two exact opposites, and a general
  // pair. For opposites the cross product is zero, so it gives no axis and another perpendicular
  // one has to be found.
  const Case cases[] = {{{1, 0, 0}, {0, 1, 0}}, {{0, 0, 2}, {0, 0, 5}}, {{0, 0, 1}, {0, 0, -1}},
                        {{1, 0, 0}, {-1, 0, 0}}, {{1, 2, 3}, {-3, 0.5f, 2}}};
  for (const Case& c : cases)
    EXPECT_TRUE(Near(Quaternion::FromToRotation(c.from, c.to) * c.from.Normalized(), c.to.Normalized(), 1e-5f));
}

TEST(QuaternionTest, BlendsTakeTheShorterArc) {
  GlmOracle::Samples samples;
  for (int i = 0; i < 20; ++i) {
    Quaternion a = samples.Rotation(), b = samples.Rotation();
    float t = samples.Uniform(0, 1);
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, t), glm::slerp(ToGlm(a), ToGlm(b), t), 1e-4f));
    float expected = glm::degrees(glm::angle(glm::inverse(ToGlm(a)) * ToGlm(b)));
    // The relative turn can come out the long way round: 200 degrees is really 160.
    if (expected > 180) expected = 360 - expected;
    EXPECT_NEAR(Quaternion::Angle(a, b), expected, 0.05f);
  }
  Quaternion a = Quaternion::Euler(0, 10, 0);
  Quaternion far = Quaternion::Euler(0, 350, 0);
  // All four signs flipped is still the same rotation. From 10 to 350 the short way is 20 degrees
  // through 0, so halfway is the identity; the long way would end at 180.
  Quaternion negated{-far.x, -far.y, -far.z, -far.w};
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, negated, 0.5f), ToGlm(Quaternion::Identity())));
  EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, far, 0.5f), ToGlm(Quaternion::Identity())));
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, far, 2), ToGlm(far)));  // t clamps
  // The target is 90 degrees away, so the step stops at its limit of 30.
  EXPECT_NEAR(Quaternion::Angle(Quaternion::RotateTowards(a, Quaternion::Euler(0, 100, 0), 30), a), 30, 0.05f);
}

}  // namespace

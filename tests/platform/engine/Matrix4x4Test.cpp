// 4x4 matrices against glm: TRS, products, inverse, determinant, projections, and decomposition.
#include "platform/engine/Matrix4x4.h"

#include <gtest/gtest.h>

#include "tests/platform/engine/GlmOracle.h"

#include <glm/gtc/matrix_transform.hpp>

namespace {

using Engine::Matrix4x4;
using Engine::Quaternion;
using Engine::Vector3;
using Engine::Vector4;
using GlmOracle::Near;
using GlmOracle::SameRotation;
using GlmOracle::ToGlm;

// With column vectors the rightmost factor acts first: scale, then rotation, then translation. Any
// other order gives a different matrix as soon as the scale is uneven or the position is not zero.
glm::mat4 GlmTrs(const Vector3& p, const Quaternion& q, const Vector3& s) {
  return glm::translate(glm::mat4(1), ToGlm(p)) * glm::mat4_cast(ToGlm(q)) * glm::scale(glm::mat4(1), ToGlm(s));
}

TEST(Matrix4x4Test, EntriesAreReadByRowAndColumnWithTranslationInColumnThree) {
  Matrix4x4 m = Matrix4x4::Translate({1, 2, 3});
  EXPECT_EQ(m(0, 3), 1);
  EXPECT_EQ(m(1, 3), 2);
  EXPECT_EQ(m(2, 3), 3);
  EXPECT_EQ(m.GetColumn(3), (Vector4{1, 2, 3, 1}));
  // The last 1 in this row is the x translation; the one in column 3 above is the homogeneous w.
  EXPECT_EQ(m.GetRow(0), (Vector4{1, 0, 0, 1}));
  m.SetRow(3, {5, 6, 7, 8});
  EXPECT_EQ(m(3, 1), 6);
  EXPECT_EQ(m.GetColumn(2), (Vector4{0, 0, 1, 7}));
  EXPECT_EQ(Matrix4x4{}, Matrix4x4::Zero());
}

// Scale magnitudes stay within 0.5 to 2, so no determinant falls below 0.125 in magnitude and the
// inverses stay well conditioned. Random signs bring in mirrored matrices too. Products and
// inverses get a wider tolerance than the TRS itself because rounding builds up in them.
TEST(Matrix4x4Test, TrsProductsAndInversesMatchGlm) {
  GlmOracle::Samples samples;
  for (int i = 0; i < 30; ++i) {
    Vector3 p = samples.Vector(), s = samples.Scale();
    Quaternion q = samples.Rotation();
    Matrix4x4 a = Matrix4x4::TRS(p, q, s);
    EXPECT_TRUE(Near(a, GlmTrs(p, q, s), 1e-4f));
    Matrix4x4 b = Matrix4x4::TRS(samples.Vector(), samples.Rotation(), samples.Scale());
    EXPECT_TRUE(Near(a * b, ToGlm(a) * ToGlm(b), 1e-3f));
    EXPECT_TRUE(Near(a.Inverse(), glm::inverse(ToGlm(a)), 1e-3f));
    EXPECT_NEAR(a.Determinant(), glm::determinant(ToGlm(a)), 1e-3f);
    // Transposing just moves entries, so the match must be exact.
    EXPECT_TRUE(Near(a.Transpose(), glm::transpose(ToGlm(a)), 0));
    Vector3 v = samples.Vector();
    // A point goes in with w = 1 and picks up the translation; a vector goes in with w = 0 and
    // ignores it.
    EXPECT_TRUE(Near(a.MultiplyPoint3x4(v), glm::vec3(ToGlm(a) * glm::vec4(ToGlm(v), 1)), 1e-3f));
    EXPECT_TRUE(Near(a.MultiplyVector(v), glm::vec3(ToGlm(a) * glm::vec4(ToGlm(v), 0)), 1e-3f));
  }
}

TEST(Matrix4x4Test, SingularMatricesInvertToZero) {
  // Flattening one axis makes the determinant 0, so no inverse exists. The zero matrix is returned
  // in its place, with no infinities or NaN.
  EXPECT_EQ(Matrix4x4::Scale({1, 0, 1}).Inverse(), Matrix4x4::Zero());
  EXPECT_EQ(Matrix4x4::Zero().Inverse(), Matrix4x4::Zero());
  EXPECT_EQ(Matrix4x4::Identity().Inverse(), Matrix4x4::Identity());
}

TEST(Matrix4x4Test, ProjectionsUseTheMinusOneToOneClipConvention) {
  Matrix4x4 perspective = Matrix4x4::Perspective(60, 16.0f / 9, 0.3f, 1000);
  EXPECT_TRUE(Near(perspective, glm::perspectiveRH_NO(glm::radians(60.0f), 16.0f / 9, 0.3f, 1000.0f), 1e-5f));
  // The camera looks down -Z of its own space: the near plane maps to -1, the far one to +1.
  EXPECT_NEAR(perspective.MultiplyPoint({0, 0, -0.3f}).z, -1, 1e-4f);
  EXPECT_NEAR(perspective.MultiplyPoint({0, 0, -1000}).z, 1, 1e-4f);
  // MultiplyPoint includes the perspective divide, so glm's clip position has to be divided by its
  // w, here 5 for a point at z = -5, before the two can be compared.
  glm::vec4 clip = ToGlm(perspective) * glm::vec4(1, 2, -5, 1);
  EXPECT_TRUE(Near(perspective.MultiplyPoint({1, 2, -5}), glm::vec3(clip) / clip.w, 1e-5f));
  EXPECT_TRUE(Near(Matrix4x4::Ortho(-4, 4, -3, 3, 0.1f, 50), glm::orthoRH_NO(-4.0f, 4.0f, -3.0f, 3.0f, 0.1f, 50.0f), 1e-6f));
}

TEST(Matrix4x4Test, DecompositionRecoversRotationAndScale) {
  GlmOracle::Samples samples;
  for (int i = 0; i < 20; ++i) {
    Vector3 s = samples.Scale(0.5f, 3);
    // Signs are removed because a matrix does not keep them apart from the rotation: negative
    // scale on two axes is the same matrix as a half turn about the third. With positive scale the
    // split into rotation and scale is unique.
    s = {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
    Quaternion q = samples.Rotation();
    Matrix4x4 m = Matrix4x4::TRS(samples.Vector(), q, s);
    EXPECT_TRUE(Near(m.LossyScale(), s, 1e-4f));
    EXPECT_TRUE(SameRotation(m.Rotation(), ToGlm(q), 1e-4f));
  }
  EXPECT_LT(Matrix4x4::Scale({-1, 1, 1}).LossyScale().x, 0);  // a mirror shows in the sign of x
  // The target lies straight ahead along +Z, so no turn is needed: forward maps onto itself and
  // the eye point becomes the position.
  Matrix4x4 look = Matrix4x4::LookAt({1, 0, 0}, {1, 0, 5}, Vector3::Up());
  EXPECT_TRUE(Near(look.MultiplyVector(Vector3::Forward()), Vector3::Forward(), 1e-6f));
  EXPECT_TRUE(Near(look.GetPosition(), Vector3{1, 0, 0}, 0));
}

}  // namespace

// Bounding boxes: growth, containment, and moving a box by a matrix against its corners moved by glm.
#include "platform/engine/Bounds.h"

#include <gtest/gtest.h>

#include "tests/platform/engine/GlmOracle.h"

namespace {

using Engine::Bounds;
using Engine::Matrix4x4;
using Engine::Vector3;
using GlmOracle::Near;
using GlmOracle::ToGlm;

// Checks box arithmetic against hand-worked numbers, then against glm as an independent reference.
// The first two tests use small literal boxes, so the expected corners can be followed by hand.
// The last draws random boxes and matrices and rebuilds the expected result by moving the eight
// corners one at a time.
TEST(BoundsTest, EncapsulateGrowsFromTheCurrentBoxIncludingTheOrigin) {
  Bounds b;  // a zero box at the origin is part of what grows
  b.Encapsulate(Vector3{2, 3, -4});
  EXPECT_EQ(b.Min(), (Vector3{0, 0, -4}));
  EXPECT_EQ(b.Max(), (Vector3{2, 3, 0}));
  // This box is given as centre and size, so it spans 9 to 11 in x and -1 to 1 in y and z; joined
  // with the earlier box, y runs from -1 to 3, a size of 4.
  b.Encapsulate(Bounds({10, 0, 0}, {2, 2, 2}));
  EXPECT_EQ(b.Max(), (Vector3{11, 3, 1}));
  EXPECT_EQ(b.Size(), (Vector3{11, 4, 5}));
  Vector3 points[] = {{1, 1, 1}, {-1, 5, 2}};
  EXPECT_EQ(Bounds::FromPoints(points, 2), Bounds::MinMax({-1, 1, 1}, {1, 5, 2}));
  EXPECT_EQ(Bounds::FromPoints(points, 0), Bounds{});
}

TEST(BoundsTest, ContainsAndIntersectsIncludeTheFaces) {
  Bounds b = Bounds::MinMax({0, 0, 0}, {1, 1, 1});
  struct Case { Vector3 p; bool inside; };
  const Case cases[] = {{{0.5f, 0.5f, 0.5f}, true}, {{1, 1, 1}, true}, {{1.01f, 0, 0}, false}, {{0, -0.01f, 0}, false}};
  for (const Case& c : cases) EXPECT_EQ(b.Contains(c.p), c.inside) << c.p.x << " " << c.p.y;
  EXPECT_TRUE(b.Intersects(Bounds::MinMax({1, 1, 1}, {2, 2, 2})));
  EXPECT_FALSE(b.Intersects(Bounds::MinMax({1.1f, 0, 0}, {2, 2, 2})));
}

TEST(BoundsTest, TransformedHoldsEveryMovedCornerTightly) {
  GlmOracle::Samples samples;
  for (int i = 0; i < 10; ++i) {
    Bounds b({samples.Vector()}, {samples.Uniform(0, 3), samples.Uniform(0, 3), samples.Uniform(0, 3)});
    Matrix4x4 m = Matrix4x4::TRS(samples.Vector(), samples.Rotation(), samples.Scale());
    glm::vec3 lo(1e30f), hi(-1e30f);
    for (int corner = 0; corner < 8; ++corner) {
      Vector3 e = b.extents;
      // Bits 0, 1 and 2 of the counter pick the signs of x, y and z: corner 5 is (+x, -y, +z).
      Vector3 p = b.center + Vector3{corner & 1 ? e.x : -e.x, corner & 2 ? e.y : -e.y, corner & 4 ? e.z : -e.z};
      glm::vec3 moved = glm::vec3(ToGlm(m) * glm::vec4(ToGlm(p), 1));
      lo = glm::min(lo, moved);
      hi = glm::max(hi, moved);
    }
    Bounds moved = b.Transformed(m);
    // Matching both ends demands a tight box; one that merely contained the corners would fail.
    EXPECT_TRUE(Near(moved.Min(), lo, 1e-3f));
    EXPECT_TRUE(Near(moved.Max(), hi, 1e-3f));
  }
}

}  // namespace

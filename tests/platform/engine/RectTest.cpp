// Rectangles: edges of negative sizes, half-open containment, overlap of interiors.
#include "platform/engine/Rect.h"

#include <gtest/gtest.h>

namespace {

TEST(RectTest, NegativeSizesAndHalfOpenEdges) {
  Engine::Rect r{10, 20, -4, 6};
  EXPECT_EQ(r.XMin(), 6);
  EXPECT_EQ(r.XMax(), 10);
  EXPECT_TRUE(r.Contains({6, 20}));
  EXPECT_FALSE(r.Contains({10, 20}));
  EXPECT_TRUE(r.Overlaps(Engine::Rect::MinMaxRect(9, 25, 12, 30)));
  EXPECT_FALSE(r.Overlaps(Engine::Rect::MinMaxRect(10, 20, 12, 30)));  // touching edges only
}

}  // namespace

// The paged cell index against a std::map, across page edges and the ends of the coordinate range.
#include "core/PathNodeIndex.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <random>
#include <utility>
#include <vector>

namespace {

using Core::PathNode;
using Core::PathNodeIndex;

TEST(PathNodeIndexTest, AgreesWithAMapThroughAddsRemovesAndClears) {
  // Coordinates on both sides of page edges (64 cells) and at the ends of the range, so the directory grows.
  const int coordinates[] = {0, 1, 63, 64, 65, 127, 128, 4095, 4096, 65471, 65472, 65534, 65535};
  std::deque<PathNode> nodes;
  for (int x : coordinates)
    for (int y : coordinates) {
      PathNode& node = nodes.emplace_back();
      node.x = x;
      node.y = y;
    }
  std::mt19937 random(20);
  PathNodeIndex index;
  std::map<std::pair<int, int>, PathNode*> expected;
  auto check = [&] {
    ASSERT_EQ(index.Count(), static_cast<int>(expected.size()));
    for (PathNode& node : nodes) {
      auto found = expected.find({node.x, node.y});
      ASSERT_EQ(index.Find(node.x, node.y), found == expected.end() ? nullptr : found->second);
    }
  };
  for (int round = 0; round < 3; ++round) {
    for (int step = 0; step < 400; ++step) {
      PathNode& node = nodes[random() % nodes.size()];
      if (expected.count({node.x, node.y})) {
        index.Remove(&node);
        expected.erase({node.x, node.y});
      } else {
        index.Add(&node);
        expected[{node.x, node.y}] = &node;
      }
      if (step % 40 == 0) check();
    }
    check();
    // Clear goes by the cells recorded at Add: a caller that moved a node afterwards cannot misdirect it.
    ASSERT_FALSE(index.Nodes().empty());
    PathNode* moved = index.Nodes().front();
    const int oldX = moved->x;
    moved->x = 70000;
    index.Clear();
    moved->x = oldX;
    expected.clear();
    check();
  }
  EXPECT_EQ(index.Find(-1, 0), nullptr);
  EXPECT_EQ(index.Find(0, 65536), nullptr);
}

}  // namespace

// Path smoothing on handmade paths: straight runs, then lines of sight taken from the earliest point.
#include "core/PathFloyd.h"

#include "tests/core/PathGrid.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

using PathTest::Cell;
using PathTest::Grid;

// Turns cells into nodes, smooths the path in place and reads the remaining coordinates back, so
// the cases can be written as plain cells.
std::vector<Cell> Smoothed(const std::vector<Cell>& cells, const Core::CallBackBool<int, int>& blocked) {
  // Growing a deque at its end keeps references to earlier elements valid. A vector could move its
  // nodes and leave dangling pointers in path.
  std::deque<Core::PathNode> nodes;
  std::vector<Core::PathNode*> path;
  for (const Cell& cell : cells) {
    Core::PathNode& node = nodes.emplace_back();
    node.x = cell.x;
    node.y = cell.y;
    path.push_back(&node);
  }
  Core::PathFloyd::FloydOptimization(path, blocked);
  std::vector<Cell> result;
  for (const Core::PathNode* node : path) result.push_back({node->x, node->y});
  return result;
}

TEST(PathFloydTest, SmoothsHandmadePaths) {
  // Blocking every cell rules out all lines of sight, so these cases show the straight-run pass
  // alone.
  const auto everything = Core::CallBackBool<int, int>([](int, int) { return true; });
  const auto nothing = Core::CallBackBool<int, int>([](int, int) { return false; });
  // A wall at x = 2 beside the corridor, short (rows 0 and 1) or tall (rows 0 to 3).
  const Grid shortWall = Grid::FromRows({"..#...", "..#...", "......", "......", "......", "......"});
  // Column 2 of each row is x = 2. The line from (1, 1) to (3, 4) crosses it at y = 2.5, past the
  // short wall's rows 0 and 1 but within the tall wall's 0 to 3.
  const Grid tallWall = Grid::FromRows({"..#...", "..#...", "..#...", "..#...", "......", "......"});
  struct Case {
    const char* what;
    std::vector<Cell> path;
    // A grid's predicate refers back to the grid, so both walls must outlive the table.
    Core::CallBackBool<int, int> blocked;
    std::vector<Cell> expected;
  };
  // In the first case the steps are (1, 1) twice, then (1, 0) twice. The direction changes only at
  // (2, 2), so that point stays between the two ends.
  const Case cases[] = {
      {"runs only: every line of sight blocked",
       {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {4, 2}}, everything, {{0, 0}, {2, 2}, {4, 2}}},
      {"each point is compared with the step after it, which moves on at each turn",
       {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 2}, {5, 2}}, everything, {{0, 0}, {2, 0}, {4, 2}, {5, 2}}},
      {"alternating steps form no run", {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}, everything,
       {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
      {"open ground: the last point sees the first, the earliest candidate",
       {{0, 0}, {1, 2}, {3, 3}, {5, 3}}, nothing, {{0, 0}, {5, 3}}},
      {"around a short wall: (3, 1) sees neither (1, 1) nor (1, 4), (3, 4) sees (1, 1)",
       {{1, 1}, {1, 4}, {3, 4}, {3, 1}}, shortWall.Predicate(), {{1, 1}, {3, 4}, {3, 1}}},
      {"around a tall wall: no line of sight", {{1, 1}, {1, 4}, {3, 4}, {3, 1}}, tallWall.Predicate(),
       {{1, 1}, {1, 4}, {3, 4}, {3, 1}}},
      {"two points stay", {{0, 0}, {7, 3}}, everything, {{0, 0}, {7, 3}}},
      {"one point stays", {{4, 4}}, nothing, {{4, 4}}},
      {"nothing stays nothing", {}, nothing, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Smoothed(c.path, c.blocked), c.expected) << c.what;
}

}  // namespace

// The grid search: small fixed cases, paths against a breadth-first reachability oracle on random walled grids,
// node reuse, and the bounds on cells, coordinates and effort.
#include "core/PathFinder.h"

#include "core/GridFinder.h"
#include "core/Logger.h"
#include "tests/core/PathGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Core::PathFinder;
using Core::PathNode;
using PathTest::Cell;
using PathTest::Grid;

std::vector<Cell> Cells(const std::vector<PathNode*>& path) {
  std::vector<Cell> cells;
  for (const PathNode* node : path) cells.push_back({node->x, node->y});
  return cells;
}

// Whether each consecutive pair of a smoothed path is joined either by a run of equal unit steps over free cells
// (what the straight-run pass leaves) or by a line with no barrier (what the line-of-sight pass leaves).
::testing::AssertionResult Walkable(const std::vector<Cell>& path, const Grid& grid) {
  for (std::size_t i = 0; i + 1 < path.size(); ++i) {
    const Cell a = path[i];
    const Cell b = path[i + 1];
    const int dx = b.x - a.x;
    const int dy = b.y - a.y;
    const int steps = std::max(std::abs(dx), std::abs(dy));
    bool run = steps > 0 && (dx == 0 || dy == 0 || std::abs(dx) == std::abs(dy));
    for (int t = 1; run && t <= steps; ++t) run = !grid.Blocked(a.x + dx / steps * t, a.y + dy / steps * t);
    if (!run && Core::GridFinder::HasBarrier(b.x, b.y, a.x, a.y, grid.Predicate()))
      return ::testing::AssertionFailure() << "no way from point " << i << " (" << a.x << ", " << a.y << ") to ("
                                           << b.x << ", " << b.y << ")";
  }
  return ::testing::AssertionSuccess();
}

class PathFinderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Core::Logger::SetOnLog(Core::CallBack<std::string>([this](std::string text) { logs.push_back(text); }));
    Core::Logger::SetOnLogWarn(Core::CallBack<std::string>([this](std::string text) { warnings.push_back(text); }));
    Core::Logger::SetOnLogError(Core::CallBack<std::string>([this](std::string text) { errors.push_back(text); }));
  }
  void TearDown() override {
    Core::Logger::SetOnLog(nullptr);
    Core::Logger::SetOnLogWarn(nullptr);
    Core::Logger::SetOnLogError(nullptr);
    Core::Logger::isEditor = false;
  }

  std::vector<std::string> logs;
  std::vector<std::string> warnings;
  std::vector<std::string> errors;
};

TEST_F(PathFinderTest, FixedCasesOnAnOpenTenByTenGrid) {
  const Grid open(10, 10);  // nothing blocked inside; every cell outside is
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float startX, startY, endX, endY;
    std::vector<Cell> expected;
  };
  const Case cases[] = {
      {0, 0, 0, 0, {{0, 0}}},
      {0, 0, 9, 9, {{0, 0}, {9, 9}}},
      {0, 0, 9, 0, {{0, 0}, {9, 0}}},
      {0.9f, 0.5f, 9, 3, {{0, 0}, {9, 3}}},  // the start's fractions are truncated
      // Ends that are never reached: the reachable area is used up and no path comes back.
      {0, 0, -1, 2, {}},
      {0, 0, 3.5f, 4, {}},
      {0, 0, nan, 4, {}},
      {0, 0, 1e10f, 1e10f, {}},
      {0, 0, -1e10f, 3, {}},
      // Starts outside the coordinate range: no search.
      {-1, 3, 2, 2, {}},
      {70000, 0, 2, 2, {}},
      {nan, 0, 2, 2, {{0, 0}, {2, 2}}},  // NaN converts to 0, like every float-to-int conversion
  };
  PathFinder finder;
  for (const Case& c : cases)
    EXPECT_EQ(Cells(finder.FindPath(c.startX, c.startY, c.endX, c.endY, open.Predicate())), c.expected)
        << "from (" << c.startX << ", " << c.startY << ") to (" << c.endX << ", " << c.endY << ")";
  EXPECT_TRUE(errors.empty());
  EXPECT_TRUE(warnings.empty());
}

TEST_F(PathFinderTest, ThroughTheGapOfAWall) {
  const Grid grid = Grid::FromRows({
      "############",
      "#.....#....#",
      "#.....#....#",
      "#.....#....#",
      "#.....#....#",
      "#..........#",
      "#.....#....#",
      "############",
  });
  PathFinder finder;
  const std::vector<Cell> path = Cells(finder.FindPath(2, 2, 10, 2, grid.Predicate()));
  ASSERT_GE(path.size(), 3u);
  EXPECT_EQ(path.front(), (Cell{2, 2}));
  EXPECT_EQ(path.back(), (Cell{10, 2}));
  EXPECT_NE(std::find(path.begin(), path.end(), Cell{6, 5}), path.end()) << "the path does not turn at the gap";
  // Lines of sight join the points, except where a diagonal run stays: its line grazes the wall's corner.
  EXPECT_TRUE(Walkable(path, grid));
  EXPECT_LE(path.size(), 5u);
}

TEST_F(PathFinderTest, FindsAPathExactlyWhenTheEndIsReachable) {
  std::mt19937 random(20);
  PathFinder finder;  // one finder for every search: each starts from the last one's nodes
  int found = 0;
  int unreachable = 0;
  for (int round = 0; round < 400; ++round) {
    const int width = 5 + static_cast<int>(random() % 20);
    const int height = 5 + static_cast<int>(random() % 20);
    const double density = 0.05 * static_cast<double>(random() % 10);
    const Grid grid = Grid::Random(width, height, density, random);
    // The start may be a blocked cell (it is never asked about); the end may be any cell, walls included.
    const Cell start{1 + static_cast<int>(random() % (width - 2)), 1 + static_cast<int>(random() % (height - 2))};
    const Cell end{static_cast<int>(random() % width), static_cast<int>(random() % height)};
    const bool reachable = grid.Reachable(start, end);
    const std::vector<Cell> path = Cells(finder.FindPath(static_cast<float>(start.x), static_cast<float>(start.y),
                                                         static_cast<float>(end.x), static_cast<float>(end.y),
                                                         grid.Predicate()));
    ASSERT_EQ(!path.empty(), reachable) << "round " << round;
    if (path.empty()) {
      ++unreachable;
      continue;
    }
    ++found;
    EXPECT_EQ(path.front(), start) << "round " << round;
    EXPECT_EQ(path.back(), end) << "round " << round;
    EXPECT_TRUE(Walkable(path, grid)) << "round " << round;
  }
  // Both outcomes came up often enough to mean something.
  EXPECT_GT(found, 100);
  EXPECT_GT(unreachable, 50);
}

TEST_F(PathFinderTest, SmoothingUsesTheSecondPredicate) {
  std::mt19937 random(1);
  const Grid open = Grid::Random(12, 12, 0, random);  // walled, empty inside
  const auto everything = Core::CallBackBool<int, int>([](int, int) { return true; });
  PathFinder finder;
  EXPECT_EQ(Cells(finder.FindPath(1, 1, 9, 4, open.Predicate())), (std::vector<Cell>{{1, 1}, {9, 4}}));
  // With every line of sight blocked only the straight runs are dropped: a diagonal and a straight part remain.
  const std::vector<Cell> runs = Cells(finder.FindPath(1, 1, 9, 4, open.Predicate(), everything));
  ASSERT_GE(runs.size(), 3u);
  EXPECT_EQ(runs.front(), (Cell{1, 1}));
  EXPECT_EQ(runs.back(), (Cell{9, 4}));
  EXPECT_TRUE(Walkable(runs, open));
}

TEST_F(PathFinderTest, NodesAreIndexedUntilResetAndReusedByTheNextSearch) {
  Core::Logger::isEditor = true;
  const Grid grid = Grid::FromRows({
      "#########",
      "#...#...#",
      "#.#.#.#.#",
      "#.#...#.#",
      "#########",
  });
  PathFinder finder;
  const std::vector<Cell> first = Cells(finder.FindPath(1, 1, 7, 1, grid.Predicate()));
  ASSERT_FALSE(first.empty());
  const std::vector<PathNode*>& path = finder.FindPath(1, 1, 7, 1, grid.Predicate());
  EXPECT_EQ(Cells(path), first);
  EXPECT_EQ(finder.FindNode(PathNode::GetPathCode(1, 1)), path.front());
  EXPECT_EQ(finder.FindNode(PathNode::GetPathCode(7, 1)), path.back());
  EXPECT_TRUE(path.back()->IsClose);
  EXPECT_EQ(finder.FindNode(PathNode::GetPathCode(0, 0)), nullptr);  // a wall is never indexed

  // Nodes of the result may be changed by their user; the next Reset still finds its cells.
  path.front()->x = 70000;
  finder.Reset();
  EXPECT_TRUE(path.empty());
  EXPECT_EQ(finder.FindNode(PathNode::GetPathCode(7, 1)), nullptr);
  EXPECT_EQ(Cells(finder.FindPath(1, 1, 7, 1, grid.Predicate())), first);
  finder.Reset();

  // Every Reset returned all nodes, and the later searches made none: the pool counts stay put.
  ASSERT_EQ(logs.size(), 5u);
  EXPECT_EQ(logs[0], "ALL:0 used:0");
  EXPECT_NE(logs[1], logs[0]);
  for (std::size_t i = 2; i < logs.size(); ++i) EXPECT_EQ(logs[i], logs[1]);
  EXPECT_EQ(logs[1].substr(logs[1].size() - 7), " used:0");
}

TEST_F(PathFinderTest, NeverAsksAboutCellsBeyondTheCoordinateRange) {
  // Open to x = 65535 and beyond as far as the predicate knows, in a band of rows.
  int largest = 0;
  const auto band = Core::CallBackBool<int, int>([&](int x, int y) {
    largest = std::max({largest, x, y});
    return x < 65530 || y < 95 || y > 105;
  });
  PathFinder finder;
  const std::vector<Cell> path = Cells(finder.FindPath(65535, 100, 65532, 103, band));
  EXPECT_EQ(path, (std::vector<Cell>{{65535, 100}, {65532, 103}}));
  EXPECT_TRUE(Cells(finder.FindPath(65535, 100, 65536, 100, band)).empty());
  EXPECT_EQ(largest, 65535);
}

TEST_F(PathFinderTest, GivesUpAfterItsExpansionBoundOnAnUnboundedGrid) {
  const auto nothing = Core::CallBackBool<int, int>([](int, int) { return false; });
  PathFinder finder(5000);
  EXPECT_TRUE(finder.FindPath(10, 10, -1, -1, nothing).empty());
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0], "PathFinder.FindPath: gave up after 5000 expanded nodes");
  // Within the bound a path is still found.
  EXPECT_EQ(Cells(finder.FindPath(10, 10, 40, 10, nothing)), (std::vector<Cell>{{10, 10}, {40, 10}}));
}

TEST_F(PathFinderTest, EmptyOrThrowingPredicatesLeaveTheFinderUsable) {
  const Grid open(10, 10);
  PathFinder finder;
  EXPECT_TRUE(finder.FindPath(0, 0, 5, 5, Core::CallBackBool<int, int>()).empty());
  EXPECT_TRUE(finder.FindPath(0, 0, 5, 5, open.Predicate(), Core::CallBackBool<int, int>()).empty());
  EXPECT_EQ(errors.size(), 2u);

  int calls = 0;
  int failAt = 0;  // 0: never
  const auto failing = Core::CallBackBool<int, int>([&](int x, int y) {
    if (++calls == failAt) throw std::runtime_error("predicate failed");
    return open.Blocked(x, y);
  });
  ASSERT_FALSE(finder.FindPath(0, 0, 9, 5, failing).empty());
  const int all = calls;
  // Failing in the first expansion, amid the search, and in the smoothing's last line test.
  for (int at : {1, all / 2, all}) {
    calls = 0;
    failAt = at;
    EXPECT_THROW(finder.FindPath(0, 0, 9, 5, failing), std::runtime_error) << "failing at call " << at;
    EXPECT_EQ(Cells(finder.FindPath(0, 0, 9, 9, open.Predicate())), (std::vector<Cell>{{0, 0}, {9, 9}}));
  }
}

}  // namespace

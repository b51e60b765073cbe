// The cells of a segment: which HasBarrier asks about, which FindCrossGrid lists, and the ends both refuse.
#include "core/GridFinder.h"

#include "tests/core/PathGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <vector>

namespace Engine {
inline void PrintTo(const Vector2& v, std::ostream* out) { *out << "(" << v.x << ", " << v.y << ")"; }
}  // namespace Engine

namespace {

using Core::GridFinder;
using Engine::Vector2;
using PathTest::Cell;

// The cells HasBarrier asks about on a grid with nothing blocked, in order.
std::vector<Cell> Asked(Cell p0, Cell p1) {
  std::vector<Cell> asked;
  const bool blocked = GridFinder::HasBarrier(p0.x, p0.y, p1.x, p1.y, Core::CallBackBool<int, int>([&](int x, int y) {
                                                asked.push_back({x, y});
                                                return false;
                                              }));
  EXPECT_FALSE(blocked);
  return asked;
}

TEST(GridFinderTest, HasBarrierAsksAboutTheCellsBetweenTheEnds) {
  struct Case {
    Cell p0, p1;
    std::vector<Cell> cells;
  };
  const Case cases[] = {
      // Neither end is asked about on a straight run.
      {{0, 0}, {5, 0}, {{1, 0}, {2, 0}, {3, 0}, {4, 0}}},
      // Falling minor axis: the cell below joins each column while the line leaves the cell in it.
      {{0, 3}, {3, 0}, {{0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}}},
      // Rising minor axis: the row of the far end is never added beside a column.
      {{0, 0}, {3, 3}, {{1, 1}, {1, 2}, {2, 2}}},
      // y as the major axis.
      {{0, 0}, {1, 3}, {{0, 1}, {0, 2}}},
      // Slope 1/3 rounds up in floats, so the walk would step to (2, -1): a cell outside the grid is not asked.
      {{0, 1}, {3, 0}, {{0, 0}, {1, 0}, {2, 0}}},
      // The same cell twice: nothing between.
      {{2, 2}, {2, 2}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Asked(c.p0, c.p1), c.cells) << "from (" << c.p0.x << ", " << c.p0.y << ")";
    EXPECT_EQ(Asked(c.p1, c.p0), c.cells) << "reversed, from (" << c.p1.x << ", " << c.p1.y << ")";
  }
}

TEST(GridFinderTest, HasBarrierStopsAtTheFirstBlockedCellAndRefusesEndsOutOfRange) {
  std::vector<Cell> asked;
  auto wallAt2 = Core::CallBackBool<int, int>([&](int x, int y) {
    asked.push_back({x, y});
    return x == 2;
  });
  EXPECT_TRUE(GridFinder::HasBarrier(0, 0, 5, 0, wallAt2));
  EXPECT_EQ(asked, (std::vector<Cell>{{1, 0}, {2, 0}}));

  asked.clear();
  EXPECT_TRUE(GridFinder::HasBarrier(-1, 0, 3, 0, wallAt2));
  EXPECT_TRUE(GridFinder::HasBarrier(0, 0, 65536, 0, wallAt2));
  EXPECT_TRUE(GridFinder::HasBarrier(0, 0, 0, -1, wallAt2));
  EXPECT_TRUE(asked.empty());
  // The last cell of the range is a grid cell.
  EXPECT_FALSE(GridFinder::HasBarrier(65535, 65535, 65535, 65533, wallAt2));
  EXPECT_EQ(asked, (std::vector<Cell>{{65535, 65534}}));
}

TEST(GridFinderTest, FindCrossGridListsTheCrossedCells) {
  struct Case {
    Vector2 p0, p1;
    std::vector<Vector2> cells;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      // y major: listed from the lower end up.
      {{0.5f, 0.5f}, {0.5f, 3.5f}, {{0, 1}, {0, 2}, {0, 3}}},
      {{0.5f, 3.5f}, {0.5f, 0.5f}, {{0, 1}, {0, 2}, {0, 3}}},
      // x major: listed from the right end back, whichever end comes first.
      {{0.5f, 0.5f}, {3.5f, 0.5f}, {{3, 0}, {2, 0}, {1, 0}}},
      {{3.5f, 0.5f}, {0.5f, 0.5f}, {{3, 0}, {2, 0}, {1, 0}}},
      // Rising: the row of the far end is not added beside a column, so (1, 1) is missing.
      {{0.5f, 0.5f}, {2.5f, 1.5f}, {{2, 1}, {1, 0}}},
      // Zero length, inside a cell or on a corner: no cell is crossed.
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {}},
      {{2, 2}, {2, 2}, {}},
      // Ends that are not points of the grid.
      {{nan, 0.5f}, {3.5f, 0.5f}, {}},
      {{0.5f, 0.5f}, {inf, 0.5f}, {}},
      {{-0.5f, 0.5f}, {3.5f, 0.5f}, {}},
      {{0.5f, 0.5f}, {1e9f, 0.5f}, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GridFinder::FindCrossGrid(c.p0, c.p1), c.cells) << "from (" << c.p0.x << ", " << c.p0.y << ")";
}

}  // namespace

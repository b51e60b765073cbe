// Test grids for the path-finding tests: a map drawn as rows of text ('#' blocked), its barrier predicate, and a
// breadth-first reachability oracle that shares no code with the search.
#pragma once

#include "core/CallBack.h"

#include <cstddef>
#include <deque>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace PathTest {

struct Cell {
  int x = 0;
  int y = 0;
  friend bool operator==(const Cell&, const Cell&) = default;
  friend void PrintTo(const Cell& c, std::ostream* out) { *out << "(" << c.x << ", " << c.y << ")"; }
};

struct Grid {
  int width = 0;
  int height = 0;
  std::vector<char> blocked;  // width * height, row-major; 1 blocked

  Grid(int w, int h) : width(w), height(h), blocked(static_cast<std::size_t>(w) * h, 0) {}

  // rows[0] is y = 0; '#' is blocked, anything else free.
  static Grid FromRows(const std::vector<std::string>& rows) {
    Grid grid(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()));
    for (int y = 0; y < grid.height; ++y)
      for (int x = 0; x < grid.width; ++x) grid.Set(x, y, rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#');
    return grid;
  }

  // A width x height grid with its border blocked and each inner cell blocked with probability `density`.
  static Grid Random(int w, int h, double density, std::mt19937& random) {
    Grid grid(w, h);
    std::bernoulli_distribution wall(density);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) grid.Set(x, y, x == 0 || y == 0 || x == w - 1 || y == h - 1 || wall(random));
    return grid;
  }

  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  void Set(int x, int y, bool value) { blocked[static_cast<std::size_t>(y) * width + x] = value ? 1 : 0; }
  // Cells outside the grid are blocked.
  bool Blocked(int x, int y) const { return !Inside(x, y) || blocked[static_cast<std::size_t>(y) * width + x] != 0; }

  // The grid as the finder's predicate; the grid must outlive it.
  Core::CallBackBool<int, int> Predicate() const {
    return Core::CallBackBool<int, int>([this](int x, int y) { return Blocked(x, y); });
  }

  // Whether `to` can be reached from `from` through free cells by steps to any of the eight neighbours; the
  // `from` cell itself may be blocked.
  bool Reachable(Cell from, Cell to) const {
    if (from == to) return true;
    std::vector<char> seen(blocked.size(), 0);
    std::deque<Cell> queue{from};
    seen[static_cast<std::size_t>(from.y) * width + from.x] = 1;
    while (!queue.empty()) {
      const Cell cell = queue.front();
      queue.pop_front();
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const Cell next{cell.x + dx, cell.y + dy};
          if (Blocked(next.x, next.y)) continue;
          char& mark = seen[static_cast<std::size_t>(next.y) * width + next.x];
          if (mark) continue;
          if (next == to) return true;
          mark = 1;
          queue.push_back(next);
        }
    }
    return false;
  }
};

}  // namespace PathTest

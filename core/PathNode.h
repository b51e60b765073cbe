// One cell of a grid search: its coordinates, costs, open and expanded flags and the node it was reached from.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace Core {

// Nodes are owned by a PathFinder's pool and reused from search to search; `parent` does not own.
class PathNode {
 public:
  static constexpr int kCoordinateLimit = 65536;  // cell coordinates are below this, and not negative

  static constexpr bool InRange(int x, int y) {
    return x >= 0 && y >= 0 && x < kCoordinateLimit && y < kCoordinateLimit;
  }

  // The key of cell (x, y): x in the high 16 bits, y in the low 16. Unique for coordinates below 65,536.
  static constexpr int GetPathCode(int x, int y) {
    return static_cast<int>((static_cast<std::uint32_t>(x) << 16) | (static_cast<std::uint32_t>(y) & 0xFFFFu));
  }

  // a + b for costs, which are never negative: a sum past the int range stays at its end.
  static constexpr int AddCosts(int a, int b) {
    return static_cast<int>(std::min<std::int64_t>(std::int64_t{a} + b, std::numeric_limits<int>::max()));
  }

  // CostF = CostH + CostG.
  void CalcCostF() { CostF = AddCosts(CostH, CostG); }
  // The node's key, GetPathCode(x, y).
  int GetHashCode() const { return GetPathCode(x, y); }
  // Same cell.
  bool Equals(const PathNode& other) const { return x == other.x && y == other.y; }
  // b.CostF - a.CostF: positive when a is cheaper. The order of the open heap (cheapest at the root).
  // A difference past the int range (only for negative costs) stays at its end.
  int Compare(const PathNode& a, const PathNode& b) const {
    const std::int64_t difference = std::int64_t{b.CostF} - a.CostF;
    return static_cast<int>(std::clamp<std::int64_t>(difference, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
  }
  // Clears both flags.
  void Clear() {
    IsOpen = false;
    IsClose = false;
  }

  PathNode* parent = nullptr;  // null: the start, or not reached yet; the node this one was reached from
  int x = 0;                   // cell column
  int y = 0;                   // cell row
  int CostH = 0;               // estimated cost to the target
  int CostG = 0;               // cost from the start
  int CostF = 0;               // CostG + CostH
  bool IsOpen = false;         // in the open heap
  bool IsClose = false;        // expanded
};

}  // namespace Core

// The cells a straight segment crosses on a square grid.
#include "core/GridFinder.h"

#include "core/PathNode.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Core {
namespace {

// Walks the cells of the segment from (x0, y0) to (x1, y1), calling visit(x, y) for each in range; a visit that
// returns true stops the walk, and then the walk returns true. The ends lie within [0, 65536].
template <class Visit>
bool WalkCells(float x0, float y0, float x1, float y1, Visit&& visit) {
  const float dx = std::fabs(x1 - x0);
  const float dy = std::fabs(y1 - y0);
  const bool majorY = dy > dx;
  // Each end as (major, minor).
  float a0 = majorY ? y0 : x0;
  float b0 = majorY ? x0 : y0;
  float a1 = majorY ? y1 : x1;
  float b1 = majorY ? x1 : y1;
  if (a0 > a1) {
    std::swap(a0, a1);
    std::swap(b0, b1);
  }
  const int end = static_cast<int>(std::ceil(a1));
  const int step = b1 > b0 ? 1 : -1;
  // a1 == a0 only for a segment of zero length, whose slope is taken as 0 rather than 0 / 0.
  const float slope = a1 != a0 ? std::fabs((b1 - b0) / (a1 - a0)) : 0.0f;
  const int ib0 = static_cast<int>(b0);
  const int ib1 = static_cast<int>(b1);
  const int low = std::min(ib0, ib1);
  const int high = std::max(ib0, ib1);

  // Rounding can put the side cell one beyond the grid (slope 1/3 rounds up): such cells are skipped.
  auto cell = [&](int major, int minor) {
    const int x = majorY ? minor : major;
    const int y = majorY ? major : minor;
    return PathNode::InRange(x, y) && visit(x, y);
  };
  int round = 0;
  for (int major = static_cast<int>(a0); major < end; ++major, ++round) {
    const float minor = b0 + slope * static_cast<float>(step) * (static_cast<float>(major) - a0);
    const int cellMinor = static_cast<int>(minor);
    if (!(round == 0 && cellMinor == ib0) && cell(major, cellMinor)) return true;
    if (minor == static_cast<float>(low)) continue;
    const float frac = b1 > b0 ? std::ceil(minor) - minor : minor - static_cast<float>(cellMinor);
    const int next = cellMinor + step;
    if (frac < slope && next < high && cell(major, next)) return true;
  }
  return false;
}

bool InGrid(float value) { return value >= 0.0f && value <= static_cast<float>(PathNode::kCoordinateLimit); }

}  // namespace

std::vector<Engine::Vector2> GridFinder::FindCrossGrid(const Engine::Vector2& p0, const Engine::Vector2& p1) {
  std::vector<Engine::Vector2> cells;
  // The comparisons are false for NaN, so this also turns away non-finite points.
  if (!InGrid(p0.x) || !InGrid(p0.y) || !InGrid(p1.x) || !InGrid(p1.y)) return cells;
  const float dx = std::fabs(p1.x - p0.x);
  const float dy = std::fabs(p1.y - p0.y);
  cells.reserve(static_cast<std::size_t>(std::max(0.0f, std::ceil(dx + dy - 1))));
  WalkCells(p0.x, p0.y, p1.x, p1.y, [&cells](int x, int y) {
    cells.push_back({static_cast<float>(x), static_cast<float>(y)});
    return false;
  });
  if (!(dy > dx)) std::reverse(cells.begin(), cells.end());
  return cells;
}

bool GridFinder::HasBarrier(int p0x, int p0y, int p1x, int p1y, const CallBackBool<int, int>& checkBarrierFunc) {
  if (!PathNode::InRange(p0x, p0y) || !PathNode::InRange(p1x, p1y)) return true;
  return WalkCells(static_cast<float>(p0x), static_cast<float>(p0y), static_cast<float>(p1x),
                   static_cast<float>(p1y), [&checkBarrierFunc](int x, int y) { return checkBarrierFunc(x, y); });
}

}  // namespace Core

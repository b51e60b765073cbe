// The cells a straight segment crosses on a square grid, and whether any of them is blocked.
#pragma once

#include "core/CallBack.h"
#include "platform/engine/Vector2.h"

#include <vector>

namespace Core {

// Both walk the same cells, in 32-bit floats: along the segment's major axis (y when it is the longer one,
// otherwise x) from the end with the smaller major coordinate, one column of that axis at a time, the cell the
// segment is in and, when the segment leaves it within the column, the next cell along the minor axis. The
// first end's own cell is left out and the far end's column is not walked on integer ends. Cells outside
// [0, 65535] on either axis are never visited.
class GridFinder {
 public:
  // The cells the segment from p0 to p1 crosses, as integral coordinates: by decreasing x when x is the major
  // axis, by increasing y when y is. Empty for a segment of zero length, and for an end point
  // that is not a finite point of [0, 65536] x [0, 65536].
  static std::vector<Engine::Vector2> FindCrossGrid(const Engine::Vector2& p0, const Engine::Vector2& p1);

  // Whether checkBarrierFunc(x, y) is true for any cell along the segment between cells (p0x, p0y) and
  // (p1x, p1y); stops at the first blocked cell. A cell outside [0, 65535] x [0, 65535] as an end counts as
  // blocked (true, the predicate is not called).
  static bool HasBarrier(int p0x, int p0y, int p1x, int p1y, const CallBackBool<int, int>& checkBarrierFunc);
};

}  // namespace Core

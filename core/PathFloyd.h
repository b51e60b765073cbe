// Smoothing of a grid path: points on straight runs dropped, then corners cut along clear lines of sight.
#pragma once

#include "core/CallBack.h"
#include "core/PathNode.h"

#include <vector>

namespace Core {

class PathFloyd {
 public:
  // Smooths the path in place; never removes its first or last point, and does not allocate.
  // 1. Straight runs: going back from the end, a point whose step from its predecessor equals the step after it
  //    is removed.
  // 2. Line of sight: from the last point back, the earliest point before the previous one that the current point
  //    sees (GridFinder::HasBarrier false) becomes its predecessor, the points between are removed, and the walk
  //    goes on from it; a point that sees none of them goes on from its predecessor. O(n^2) line tests.
  // The points are not null. The nodes are not released: they stay with their finder.
  static void FloydOptimization(std::vector<PathNode*>& path, const CallBackBool<int, int>& checkBarrierFunc);
};

}  // namespace Core

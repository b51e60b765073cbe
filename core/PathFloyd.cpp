// Smoothing of a grid path.
#include "core/PathFloyd.h"

#include "core/GridFinder.h"

#include <cstddef>

namespace Core {

// Works on the caller's vector in two passes, both from the high end down, so an erase never
// shifts an index still to be visited. The first pass leaves only the ends and corners, so the
// second has fewer pairs to test.
void PathFloyd::FloydOptimization(std::vector<PathNode*>& path, const CallBackBool<int, int>& checkBarrierFunc) {
  if (path.size() > 2) {
    std::size_t last = path.size() - 1;
    int stepX = path[last]->x - path[last - 1]->x;
    int stepY = path[last]->y - path[last - 1]->y;
    for (std::size_t k = last - 1; k >= 1; --k) {
      const int x = path[k]->x - path[k - 1]->x;
      const int y = path[k]->y - path[k - 1]->y;
      if (x == stepX && y == stepY) {
        // The kept step still holds for the next pair. For (0,0) (1,0) (2,0) (2,1), (2,0) stays as
        // a corner and (1,0) goes.
        path.erase(path.begin() + static_cast<std::ptrdiff_t>(k));
      } else {
        stepX = x;
        stepY = y;
      }
    }
  }

  // `a` falls every round: to the point it sees, or to its predecessor.
  for (std::ptrdiff_t a = static_cast<std::ptrdiff_t>(path.size()) - 1; a >= 0;) {
    std::ptrdiff_t next = a - 1;
    for (std::ptrdiff_t k = 0; k <= a - 2; ++k) {
      const PathNode& from = *path[static_cast<std::size_t>(a)];
      const PathNode& to = *path[static_cast<std::size_t>(k)];
      if (!GridFinder::HasBarrier(from.x, from.y, to.x, to.y, checkBarrierFunc)) {
        path.erase(path.begin() + k + 1, path.begin() + a);
        next = k;
        break;
      }
    }
    a = next;
  }
}

}  // namespace Core

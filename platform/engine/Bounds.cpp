// Bounds moved by a matrix and bounds around points.
#include "platform/engine/Bounds.h"

#include <cmath>

namespace Engine {

Bounds Bounds::Transformed(const Matrix4x4& matrix) const {
  // Centre moves as a point; each extent axis contributes the absolute value of its column.
  Bounds r;
  r.center = matrix.MultiplyPoint3x4(center);
  for (int row = 0; row < 3; ++row) {
    float e = std::fabs(matrix(row, 0)) * extents.x + std::fabs(matrix(row, 1)) * extents.y +
              std::fabs(matrix(row, 2)) * extents.z;
    (row == 0 ? r.extents.x : row == 1 ? r.extents.y : r.extents.z) = e;
  }
  return r;
}

Bounds Bounds::FromPoints(const Vector3* points, std::size_t count) {
  if (count == 0) return {};
  Vector3 lo = points[0], hi = points[0];
  for (std::size_t i = 1; i < count; ++i) {
    lo = Vector3::Min(lo, points[i]);
    hi = Vector3::Max(hi, points[i]);
  }
  return MinMax(lo, hi);
}

}  // namespace Engine

// The engine's axis-aligned bounding box: a centre and half-extents, in 32-bit floats.
#pragma once

#include "platform/engine/Matrix4x4.h"
#include "platform/engine/Vector3.h"

#include <cstddef>

namespace Engine {

struct Bounds {
  Vector3 center;   // zero; middle of the box
  Vector3 extents;  // zero; half the size along each axis (never negative once set through the helpers)

  constexpr Bounds() = default;
  // From a centre and the full size.
  constexpr Bounds(const Vector3& center_, const Vector3& size) : center(center_), extents(size * 0.5f) {}
  static constexpr Bounds MinMax(const Vector3& min, const Vector3& max) {
    Bounds b;
    b.SetMinMax(min, max);
    return b;
  }

  constexpr Vector3 Size() const { return extents * 2.0f; }
  constexpr Vector3 Min() const { return center - extents; }
  constexpr Vector3 Max() const { return center + extents; }
  constexpr void SetMinMax(const Vector3& min, const Vector3& max) {
    extents = (max - min) * 0.5f;
    center = min + extents;
  }
  // Grows the box to hold `point`.
  constexpr void Encapsulate(const Vector3& point) { SetMinMax(Vector3::Min(Min(), point), Vector3::Max(Max(), point)); }
  // Grows the box to hold `other` whole.
  constexpr void Encapsulate(const Bounds& other) {
    SetMinMax(Vector3::Min(Min(), other.Min()), Vector3::Max(Max(), other.Max()));
  }
  // Grows the size by `amount` along every axis.
  constexpr void Expand(float amount) { extents += Vector3{amount, amount, amount} * 0.5f; }
  // Inclusive of the faces.
  constexpr bool Contains(const Vector3& p) const {
    Vector3 lo = Min(), hi = Max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
  }
  constexpr bool Intersects(const Bounds& o) const {
    Vector3 a = Min(), b = Max(), c = o.Min(), d = o.Max();
    return a.x <= d.x && b.x >= c.x && a.y <= d.y && b.y >= c.y && a.z <= d.z && b.z >= c.z;
  }
  // The box that holds this one after `matrix` (affine) moved its eight corners.
  Bounds Transformed(const Matrix4x4& matrix) const;
  // Box around a list of points; the zero box for none.
  static Bounds FromPoints(const Vector3* points, std::size_t count);

  friend constexpr bool operator==(const Bounds& a, const Bounds& b) = default;
};

}  // namespace Engine

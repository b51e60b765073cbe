// The engine's 2D rectangle: a corner position and a size, in 32-bit floats.
#pragma once

#include "platform/engine/Vector2.h"

namespace Engine {

struct Rect {
  float x = 0;       // left edge
  float y = 0;       // bottom edge (top on screen-space interfaces, which grow downward)
  float width = 0;   // along x; may be negative
  float height = 0;  // along y; may be negative

  static constexpr Rect MinMaxRect(float xMin, float yMin, float xMax, float yMax) {
    return {xMin, yMin, xMax - xMin, yMax - yMin};
  }
  constexpr float XMin() const { return width < 0 ? x + width : x; }
  constexpr float XMax() const { return width < 0 ? x : x + width; }
  constexpr float YMin() const { return height < 0 ? y + height : y; }
  constexpr float YMax() const { return height < 0 ? y : y + height; }
  constexpr Vector2 Position() const { return {x, y}; }
  constexpr Vector2 Size() const { return {width, height}; }
  constexpr Vector2 Center() const { return {x + width / 2, y + height / 2}; }
  // Inclusive of the lower edges, exclusive of the upper ones.
  constexpr bool Contains(const Vector2& p) const {
    return p.x >= XMin() && p.x < XMax() && p.y >= YMin() && p.y < YMax();
  }
  // Whether the interiors meet.
  constexpr bool Overlaps(const Rect& o) const {
    return o.XMax() > XMin() && o.XMin() < XMax() && o.YMax() > YMin() && o.YMin() < YMax();
  }

  friend constexpr bool operator==(const Rect& a, const Rect& b) = default;
};

}  // namespace Engine

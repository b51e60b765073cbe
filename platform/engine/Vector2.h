// The engine's 2D vector of 32-bit floats.
#pragma once

namespace Engine {

struct Vector2 {
  float x = 0;  // right
  float y = 0;  // up

  friend constexpr Vector2 operator+(const Vector2& a, const Vector2& b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vector2 operator-(const Vector2& a, const Vector2& b) { return {a.x - b.x, a.y - b.y}; }
  // Exact component equality.
  friend constexpr bool operator==(const Vector2& a, const Vector2& b) = default;
};

}  // namespace Engine

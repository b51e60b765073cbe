// The engine's 2D vector of 32-bit floats.
#pragma once

#include <cmath>

namespace Engine {

struct Vector2 {
  // Vectors shorter than this normalise to zero.
  static constexpr float kNormalizeEpsilon = 1e-5f;

  float x = 0;  // right
  float y = 0;  // up

  static constexpr Vector2 Zero() { return {0, 0}; }
  static constexpr Vector2 One() { return {1, 1}; }
  static constexpr Vector2 Up() { return {0, 1}; }
  static constexpr Vector2 Right() { return {1, 0}; }

  float Magnitude() const { return std::sqrt(x * x + y * y); }
  constexpr float SqrMagnitude() const { return x * x + y * y; }
  // The unit vector along this one, or zero when it is too short to normalise.
  Vector2 Normalized() const {
    float m = Magnitude();
    return m > kNormalizeEpsilon ? Vector2{x / m, y / m} : Vector2{};
  }
  void Normalize() { *this = Normalized(); }

  static constexpr float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
  static float Distance(const Vector2& a, const Vector2& b) { return (a - b).Magnitude(); }
  // a + (b - a) t, t clamped to [0, 1].
  static constexpr Vector2 Lerp(const Vector2& a, const Vector2& b, float t) {
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  }
  static constexpr Vector2 Scale(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }

  friend constexpr Vector2 operator+(const Vector2& a, const Vector2& b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vector2 operator-(const Vector2& a, const Vector2& b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Vector2 operator-(const Vector2& v) { return {-v.x, -v.y}; }
  friend constexpr Vector2 operator*(const Vector2& v, float s) { return {v.x * s, v.y * s}; }
  friend constexpr Vector2 operator*(float s, const Vector2& v) { return v * s; }
  friend constexpr Vector2 operator/(const Vector2& v, float s) { return {v.x / s, v.y / s}; }
  constexpr Vector2& operator+=(const Vector2& o) { return *this = *this + o; }
  constexpr Vector2& operator-=(const Vector2& o) { return *this = *this - o; }
  constexpr Vector2& operator*=(float s) { return *this = *this * s; }
  // Exact component equality.
  friend constexpr bool operator==(const Vector2& a, const Vector2& b) = default;
};

}  // namespace Engine

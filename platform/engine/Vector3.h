// The engine's 3D vector of 32-bit floats, with the arithmetic the framework needs.
#pragma once

namespace Engine {

struct Vector3 {
  float x = 0;  // right
  float y = 0;  // up
  float z = 0;  // forward

  friend constexpr Vector3 operator+(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend constexpr Vector3 operator-(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend constexpr Vector3 operator*(const Vector3& v, float s) { return {v.x * s, v.y * s, v.z * s}; }
  friend constexpr Vector3 operator*(float s, const Vector3& v) { return v * s; }
  // Exact component equality.
  friend constexpr bool operator==(const Vector3& a, const Vector3& b) = default;
};

}  // namespace Engine

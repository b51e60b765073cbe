// The engine's 4D vector of 32-bit floats (homogeneous points, tangents with their handedness in w, planes).
#pragma once

#include <cmath>

#include "platform/engine/Vector3.h"

namespace Engine {

struct Vector4 {
  // Vectors shorter than this normalise to zero.
  static constexpr float kNormalizeEpsilon = 1e-5f;

  float x = 0;  // first component
  float y = 0;  // second component
  float z = 0;  // third component
  float w = 0;  // fourth component (1 for a point, 0 for a direction, ±1 a tangent's handedness)

  constexpr Vector4() = default;
  constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  constexpr Vector4(const Vector3& v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}

  constexpr Vector3 XYZ() const { return {x, y, z}; }
  float Magnitude() const { return std::sqrt(x * x + y * y + z * z + w * w); }
  constexpr float SqrMagnitude() const { return x * x + y * y + z * z + w * w; }
  Vector4 Normalized() const {
    float m = Magnitude();
    return m > kNormalizeEpsilon ? Vector4{x / m, y / m, z / m, w / m} : Vector4{};
  }
  static constexpr float Dot(const Vector4& a, const Vector4& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  static constexpr Vector4 Lerp(const Vector4& a, const Vector4& b, float t) {
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return a + (b - a) * t;
  }

  friend constexpr Vector4 operator+(const Vector4& a, const Vector4& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
  }
  friend constexpr Vector4 operator-(const Vector4& a, const Vector4& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
  }
  friend constexpr Vector4 operator-(const Vector4& v) { return {-v.x, -v.y, -v.z, -v.w}; }
  friend constexpr Vector4 operator*(const Vector4& v, float s) { return {v.x * s, v.y * s, v.z * s, v.w * s}; }
  friend constexpr Vector4 operator*(float s, const Vector4& v) { return v * s; }
  friend constexpr Vector4 operator/(const Vector4& v, float s) { return {v.x / s, v.y / s, v.z / s, v.w / s}; }
  // Exact component equality.
  friend constexpr bool operator==(const Vector4& a, const Vector4& b) = default;
};

}  // namespace Engine

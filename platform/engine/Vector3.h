// The engine's 3D vector of 32-bit floats, in the engine's left-handed space (+X right, +Y up, +Z forward).
#pragma once

#include <cmath>

namespace Engine {

struct Vector3 {
  // Vectors shorter than this normalise to zero.
  static constexpr float kNormalizeEpsilon = 1e-5f;

  float x = 0;  // right
  float y = 0;  // up
  float z = 0;  // forward

  static constexpr Vector3 Zero() { return {0, 0, 0}; }
  static constexpr Vector3 One() { return {1, 1, 1}; }
  static constexpr Vector3 Up() { return {0, 1, 0}; }
  static constexpr Vector3 Down() { return {0, -1, 0}; }
  static constexpr Vector3 Right() { return {1, 0, 0}; }
  static constexpr Vector3 Left() { return {-1, 0, 0}; }
  static constexpr Vector3 Forward() { return {0, 0, 1}; }
  static constexpr Vector3 Back() { return {0, 0, -1}; }

  float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
  // The unit vector along this one, or zero when it is too short to normalise.
  Vector3 Normalized() const {
    float m = Magnitude();
    return m > kNormalizeEpsilon ? Vector3{x / m, y / m, z / m} : Vector3{};
  }
  void Normalize() { *this = Normalized(); }

  static constexpr float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // The usual component formula; in the left-handed space Cross(Right, Up) is Forward.
  static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(const Vector3& a, const Vector3& b) { return (a - b).Magnitude(); }
  static constexpr Vector3 Scale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static constexpr Vector3 Min(const Vector3& a, const Vector3& b) {
    return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
  }
  static constexpr Vector3 Max(const Vector3& a, const Vector3& b) {
    return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
  }
  // a + (b - a) t, t clamped to [0, 1].
  static constexpr Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    return LerpUnclamped(a, b, t < 0 ? 0 : (t > 1 ? 1 : t));
  }
  static constexpr Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
  // Unsigned angle between the two in degrees, [0, 180]; 0 when either is too short.
  static float Angle(const Vector3& from, const Vector3& to);
  // Angle from `from` to `to` in degrees, negative when the turn is clockwise seen from the tip of `axis`
  // looking back (left-handed: positive turns about +Y take +Z toward +X).
  static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
  // The part of `v` along `onNormal`; zero when the normal is too short.
  static Vector3 Project(const Vector3& v, const Vector3& onNormal);
  static Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) { return v - Project(v, planeNormal); }
  static constexpr Vector3 Reflect(const Vector3& direction, const Vector3& normal) {
    return direction - normal * (2 * Dot(normal, direction));
  }
  static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistance);
  static Vector3 ClampMagnitude(const Vector3& v, float maxLength);
  // Spherical blend of directions (magnitudes blend linearly), t clamped to [0, 1].
  static Vector3 Slerp(const Vector3& a, const Vector3& b, float t);

  friend constexpr Vector3 operator+(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend constexpr Vector3 operator-(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend constexpr Vector3 operator-(const Vector3& v) { return {-v.x, -v.y, -v.z}; }
  friend constexpr Vector3 operator*(const Vector3& v, float s) { return {v.x * s, v.y * s, v.z * s}; }
  friend constexpr Vector3 operator*(float s, const Vector3& v) { return v * s; }
  friend constexpr Vector3 operator/(const Vector3& v, float s) { return {v.x / s, v.y / s, v.z / s}; }
  constexpr Vector3& operator+=(const Vector3& o) { return *this = *this + o; }
  constexpr Vector3& operator-=(const Vector3& o) { return *this = *this - o; }
  constexpr Vector3& operator*=(float s) { return *this = *this * s; }
  constexpr Vector3& operator/=(float s) { return *this = *this / s; }
  // Exact component equality.
  friend constexpr bool operator==(const Vector3& a, const Vector3& b) = default;
};

}  // namespace Engine

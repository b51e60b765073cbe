// The engine's rotation quaternion of 32-bit floats, stored x, y, z, w.
#pragma once

#include "platform/engine/Vector3.h"

namespace Engine {

// Rotations follow the engine's left-handed convention: a positive angle about an axis turns
// clockwise when seen from the axis' tip looking back toward the origin, so +90° about +Y takes +Z
// (forward) to +X (right). The numbers match the usual right-handed formulas; only the picture differs.
//
// Euler angles are degrees, applied about Z first, then X, then Y (as a product Y * X * Z), and read
// back in [0, 360).
struct Quaternion {
  float x = 0;  // vector part, x
  float y = 0;  // vector part, y
  float z = 0;  // vector part, z
  float w = 1;  // scalar part; the default is the identity

  static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }

  // `angle` degrees about `axis` (normalised here; a zero axis gives the identity).
  static Quaternion AngleAxis(float angle, const Vector3& axis);
  // Rotation by Euler angles in degrees: z about Z, then x about X, then y about Y.
  static Quaternion Euler(float x, float y, float z);
  static Quaternion Euler(const Vector3& angles) { return Euler(angles.x, angles.y, angles.z); }
  // The rotation whose forward (+Z) is `forward` and whose up (+Y) is as near `up` as forward allows.
  // A zero forward gives the identity; an up along forward falls back to the shortest turn from +Z.
  static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::Up());
  // The shortest rotation taking direction `from` onto direction `to`.
  static Quaternion FromToRotation(const Vector3& from, const Vector3& to);
  // Inverse rotation: the conjugate over the squared norm.
  static Quaternion Inverse(const Quaternion& q);
  static constexpr float Dot(const Quaternion& a, const Quaternion& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  // Angle between two rotations in degrees, [0, 180].
  static float Angle(const Quaternion& a, const Quaternion& b);
  // Spherical blend along the shorter arc, t clamped to [0, 1]; unit result.
  static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
  // Normalised linear blend along the shorter arc, t clamped to [0, 1].
  static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
  // Turns `from` toward `to` by at most `maxDegrees`.
  static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
  // Unit quaternion along q; the identity when q is too short.
  static Quaternion Normalize(const Quaternion& q);

  Quaternion Normalized() const { return Normalize(*this); }
  // Euler angles in degrees, each in [0, 360), such that Euler(EulerAngles()) is this rotation.
  Vector3 EulerAngles() const;
  // Angle in degrees and unit axis; the identity gives 0 about +X.
  void ToAngleAxis(float& angle, Vector3& axis) const;

  // Rotation composition: (a * b) applied to v is a applied to (b applied to v).
  friend constexpr Quaternion operator*(const Quaternion& a, const Quaternion& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
  }
  // Rotates v (q taken as unit).
  friend constexpr Vector3 operator*(const Quaternion& q, const Vector3& v) {
    // v + 2w (u × v) + 2 u × (u × v), u the vector part.
    Vector3 u{q.x, q.y, q.z};
    Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * q.w + Vector3::Cross(u, t);
  }
  // Exact component equality.
  friend constexpr bool operator==(const Quaternion& a, const Quaternion& b) = default;
};

}  // namespace Engine

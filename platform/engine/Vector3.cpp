// The 3D vector's angle, projection and blending operations.
#include "platform/engine/Vector3.h"

#include <algorithm>

#include "platform/engine/Mathf.h"

namespace Engine {

// Measures angles and projects, steps, clamps and blends vectors without changing its inputs;
// SignedAngle builds on Angle. Inputs too short to give a direction are caught before a division:
// Angle answers 0, Project a zero vector, and Slerp falls back to a straight blend. Cosines are
// clamped to [-1, 1] before acos, because rounding can push them just past 1 and acos would then
// return NaN.
float Vector3::Angle(const Vector3& from, const Vector3& to) {
  float denominator = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
  if (denominator < 1e-15f) return 0;
  float cosine = std::clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
  return std::acos(cosine) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
  float sign = Mathf::Sign(Dot(axis, Cross(from, to)));
  return Angle(from, to) * sign;
}

Vector3 Vector3::Project(const Vector3& v, const Vector3& onNormal) {
  float sqr = onNormal.SqrMagnitude();
  if (sqr < Mathf::Epsilon) return {};
  return onNormal * (Dot(v, onNormal) / sqr);
}

Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDistance) {
  Vector3 delta = target - current;
  float sqr = delta.SqrMagnitude();
  // A zero delta must return here, since the division below would give NaN. A negative maxDistance
  // skips the arrival test and moves away from the target: from 0 toward 10 with -2 gives -2.
  if (sqr == 0 || (maxDistance >= 0 && sqr <= maxDistance * maxDistance)) return target;
  return current + delta / std::sqrt(sqr) * maxDistance;
}

Vector3 Vector3::ClampMagnitude(const Vector3& v, float maxLength) {
  float sqr = v.SqrMagnitude();
  if (sqr <= maxLength * maxLength) return v;
  return v / std::sqrt(sqr) * maxLength;
}

Vector3 Vector3::Slerp(const Vector3& a, const Vector3& b, float t) {
  t = Mathf::Clamp01(t);
  float ma = a.Magnitude();
  float mb = b.Magnitude();
  if (ma <= kNormalizeEpsilon || mb <= kNormalizeEpsilon) return LerpUnclamped(a, b, t);
  Vector3 ua = a / ma;
  Vector3 ub = b / mb;
  float cosine = std::clamp(Dot(ua, ub), -1.0f, 1.0f);
  float angle = std::acos(cosine);
  float length = ma + (mb - ma) * t;
  // Nearly parallel directions give a cross product too short to serve as an axis.
  if (angle < 1e-5f) return LerpUnclamped(ua, ub, t).Normalized() * length;
  Vector3 axis = Cross(ua, ub);
  if (axis.SqrMagnitude() < 1e-12f) {
    // Opposite directions: turn about any axis at right angles to a.
    axis = Cross(ua, std::fabs(ua.x) < 0.9f ? Vector3::Right() : Vector3::Up());
  }
  axis.Normalize();
  // Rodrigues' rotation of ua about the axis by angle * t.
  float theta = angle * t;
  float c = std::cos(theta);
  float s = std::sin(theta);
  Vector3 rotated = ua * c + Cross(axis, ua) * s + axis * (Dot(axis, ua) * (1 - c));
  return rotated * length;
}

}  // namespace Engine

// Quaternion construction from axes, Euler angles and directions, blending, and Euler read-back.
#include "platform/engine/Quaternion.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Mathf.h"

namespace Engine {
namespace {

// Wraps degrees into [0, 360).
float Wrap360(float degrees) {
  // fmod keeps the sign of its input, so -450 gives -90 here and the next line lifts it to 270.
  float wrapped = std::fmod(degrees, 360.0f);
  if (wrapped < 0) wrapped += 360.0f;
  if (wrapped >= 360.0f) wrapped = 0;  // -tiny + 360 rounds up to 360
  return wrapped;
}

// Quaternion of an orthonormal rotation matrix given by its three columns (right, up, forward).
Quaternion FromBasis(const Vector3& r, const Vector3& u, const Vector3& f) {
  // m[row][col]: column 0 = r, column 1 = u, column 2 = f.
  float m00 = r.x, m10 = r.y, m20 = r.z;
  float m01 = u.x, m11 = u.y, m21 = u.z;
  float m02 = f.x, m12 = f.y, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quaternion q;
  // Each branch divides by four times the component it takes from the diagonal, so the choice
  // keeps that divisor well away from 0. A half turn about X has trace -1, which would make s 0
  // here; the m00 branch gets s = 4 and x = 1 instead.
  if (trace > 0) {
    float s = std::sqrt(trace + 1.0f) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return Quaternion::Normalize(q);
}

}  // namespace

Quaternion Quaternion::AngleAxis(float angle, const Vector3& axis) {
  Vector3 n = axis.Normalized();
  if (n == Vector3{}) return Identity();
  float half = angle * Mathf::Deg2Rad * 0.5f;
  float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float x, float y, float z) {
  return AngleAxis(y, Vector3::Up()) * AngleAxis(x, Vector3::Right()) * AngleAxis(z, Vector3::Forward());
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
  Vector3 f = forward.Normalized();
  if (f == Vector3{}) return Identity();
  Vector3 r = Vector3::Cross(up, f);
  // The cross product vanishes when up is zero or parallel to f, which leaves no right axis to
  // build from.
  if (r.SqrMagnitude() < 1e-12f) return FromToRotation(Vector3::Forward(), f);
  r.Normalize();
  // Already unit length, since f and r are unit vectors at right angles.
  Vector3 u = Vector3::Cross(f, r);
  return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
  Vector3 a = from.Normalized();
  Vector3 b = to.Normalized();
  if (a == Vector3{} || b == Vector3{}) return Identity();
  float d = Vector3::Dot(a, b);
  // Near opposite directions both the cross product and 1 + d approach 0, so the general formula
  // below would have no usable axis.
  if (d < -0.999999f) {
    // Opposite: half a turn about any axis at right angles to a.
    Vector3 axis = Vector3::Cross(std::fabs(a.x) < 0.9f ? Vector3::Right() : Vector3::Up(), a);
    return AngleAxis(180.0f, axis);
  }
  Vector3 c = Vector3::Cross(a, b);
  // The cross product has length sin(angle) and w is 1 + cos(angle), which normalise to the sine
  // and cosine of half the angle. At 90 degrees both are 1 and become 0.707, the values for 45
  // degrees.
  return Normalize({c.x, c.y, c.z, 1.0f + d});
}

Quaternion Quaternion::Inverse(const Quaternion& q) {
  float n = Dot(q, q);
  if (n <= 0) return Identity();
  return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
  // q and -q are the same rotation, hence the absolute value; the cap keeps rounding from pushing
  // acos outside its domain.
  float d = std::min(std::fabs(Dot(a, b)), 1.0f);
  // Angles below roughly 0.16 degrees count as exactly 0, which RotateTowards() tests for.
  return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::Normalize(const Quaternion& q) {
  float m = std::sqrt(Dot(q, q));
  // The isfinite test also catches NaN, which would pass the first comparison.
  if (m < Mathf::Epsilon || !std::isfinite(m)) return Identity();
  return {q.x / m, q.y / m, q.z / m, q.w / m};
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
  return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
  Quaternion e = b;
  float cosine = Dot(a, b);
  if (cosine < 0) {  // the shorter arc
    e = {-b.x, -b.y, -b.z, -b.w};
    cosine = -cosine;
  }
  float ka, kb;
  // For nearly equal rotations sin(angle) is close to 0, so plain linear weights replace the
  // division.
  if (cosine > 1.0f - 1e-6f) {
    ka = 1 - t;
    kb = t;
  } else {
    float angle = std::acos(cosine);
    float s = std::sin(angle);
    ka = std::sin((1 - t) * angle) / s;
    kb = std::sin(t * angle) / s;
  }
  return Normalize({a.x * ka + e.x * kb, a.y * ka + e.y * kb, a.z * ka + e.z * kb, a.w * ka + e.w * kb});
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
  t = Mathf::Clamp01(t);
  float sign = Dot(a, b) < 0 ? -1.0f : 1.0f;
  return Normalize({a.x + (b.x * sign - a.x) * t, a.y + (b.y * sign - a.y) * t, a.z + (b.z * sign - a.z) * t,
                    a.w + (b.w * sign - a.w) * t});
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
  float angle = Angle(from, to);
  // Lands exactly on the target and avoids dividing by a zero angle.
  if (angle == 0) return to;
  // The fraction of the arc to cover: 30 degrees allowed out of 90 gives t = 1/3. The cap at 1
  // prevents overshooting.
  return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

Vector3 Quaternion::EulerAngles() const {
  Quaternion q = Normalize(*this);
  // Entries of the rotation matrix R = Ry Rx Rz that the angles are read from.
  float m12 = 2 * (q.y * q.z - q.w * q.x);  // -sin(x)
  float m02 = 2 * (q.x * q.z + q.w * q.y);  // sin(y) cos(x)
  float m22 = 1 - 2 * (q.x * q.x + q.y * q.y);  // cos(y) cos(x)
  float m10 = 2 * (q.x * q.y + q.w * q.z);  // cos(x) sin(z)
  float m11 = 1 - 2 * (q.x * q.x + q.z * q.z);  // cos(x) cos(z)
  // Rounding can carry the sine slightly past 1, where asin would return NaN.
  float sx = std::clamp(-m12, -1.0f, 1.0f);
  float ex, ey, ez;
  // Close to 90 degrees of pitch cos(x) is nearly 0, so both atan2 calls would work on rounding
  // noise.
  if (std::fabs(sx) < 0.99999f) {
    ex = std::asin(sx);
    ey = std::atan2(m02, m22);
    ez = std::atan2(m10, m11);
  } else {
    // Looking straight up or down: y and z turn about the same axis; put it all in y.
    float m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
    float m01 = 2 * (q.x * q.y - q.w * q.z);
    ex = sx > 0 ? Mathf::PI / 2 : -Mathf::PI / 2;
    // Looking down, these entries hold the sine and cosine of y - z; looking up, of y + z with the
    // sine negated. Euler(90, 50, 20) therefore reads back as about (90, 30, 0).
    ey = sx > 0 ? std::atan2(m01, m00) : std::atan2(-m01, m00);
    ez = 0;
  }
  return {Wrap360(ex * Mathf::Rad2Deg), Wrap360(ey * Mathf::Rad2Deg), Wrap360(ez * Mathf::Rad2Deg)};
}

void Quaternion::ToAngleAxis(float& angle, Vector3& axis) const {
  Quaternion q = Normalize(*this);
  // Of the two equal quaternions this takes the one with w >= 0, which keeps the angle within 180
  // degrees.
  if (q.w < 0) q = {-q.x, -q.y, -q.z, -q.w};
  float s = std::sqrt(std::max(0.0f, 1 - q.w * q.w));
  angle = 2 * std::acos(std::min(q.w, 1.0f)) * Mathf::Rad2Deg;
  // s is the sine of half the angle; near 0 the axis is undefined and dividing by s would blow up.
  axis = s < 1e-6f ? Vector3::Right() : Vector3{q.x / s, q.y / s, q.z / s};
}

}  // namespace Engine

// The engine's 4x4 matrix of 32-bit floats, read by row and column, acting on column vectors.
#pragma once

#include "platform/engine/Quaternion.h"
#include "platform/engine/Vector3.h"
#include "platform/engine/Vector4.h"

namespace Engine {

// Stored column by column (m[column * 4 + row]); (row, col) reads an entry. A matrix transforms a
// column vector on its right: M * p, and (A * B) * p = A * (B * p). Translation lives in column 3.
// Projections use the clip-space convention of OpenGL (depth in [-1, 1]) with the camera looking
// down -Z in its own space; see Perspective and Ortho.
struct Matrix4x4 {
  float m[16] = {};  // column-major entries; all zero by default

  static constexpr Matrix4x4 Zero() { return {}; }
  static constexpr Matrix4x4 Identity() {
    Matrix4x4 r;
    r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1;
    return r;
  }
  // Translation, then rotation, then scale as one matrix: T * R * S.
  static Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
  static Matrix4x4 Translate(const Vector3& v) { return TRS(v, Quaternion::Identity(), Vector3::One()); }
  static Matrix4x4 Rotate(const Quaternion& q) { return TRS({}, q, Vector3::One()); }
  static Matrix4x4 Scale(const Vector3& s) { return TRS({}, Quaternion::Identity(), s); }
  // Perspective projection: vertical field of view in degrees, width over height, near and far planes.
  static Matrix4x4 Perspective(float fovDegrees, float aspect, float zNear, float zFar);
  static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
  // The object-to-world matrix of an object at `from` whose forward (+Z) points at `to`.
  static Matrix4x4 LookAt(const Vector3& from, const Vector3& to, const Vector3& up);

  constexpr float operator()(int row, int col) const { return m[col * 4 + row]; }
  constexpr float& operator()(int row, int col) { return m[col * 4 + row]; }
  constexpr Vector4 GetColumn(int col) const { return {m[col * 4], m[col * 4 + 1], m[col * 4 + 2], m[col * 4 + 3]}; }
  constexpr Vector4 GetRow(int row) const { return {m[row], m[4 + row], m[8 + row], m[12 + row]}; }
  constexpr void SetColumn(int col, const Vector4& v) {
    m[col * 4] = v.x, m[col * 4 + 1] = v.y, m[col * 4 + 2] = v.z, m[col * 4 + 3] = v.w;
  }
  constexpr void SetRow(int row, const Vector4& v) { m[row] = v.x, m[4 + row] = v.y, m[8 + row] = v.z, m[12 + row] = v.w; }
  constexpr Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }

  float Determinant() const;
  // The inverse; the zero matrix when this one is singular.
  Matrix4x4 Inverse() const;
  Matrix4x4 Transpose() const;
  bool IsIdentity() const { return *this == Identity(); }
  // The rotation of a TRS matrix (scale divided out of its columns).
  Quaternion Rotation() const;
  // The column lengths of the upper 3x3, the sign of the determinant carried by x.
  Vector3 LossyScale() const;

  // Full homogeneous transform of a point, divided by the resulting w.
  Vector3 MultiplyPoint(const Vector3& p) const;
  // Affine transform of a point (the bottom row taken as 0 0 0 1).
  constexpr Vector3 MultiplyPoint3x4(const Vector3& p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
  }
  // The upper 3x3 applied to a direction (no translation).
  constexpr Vector3 MultiplyVector(const Vector3& v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
  }

  friend Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
  friend constexpr Vector4 operator*(const Matrix4x4& a, const Vector4& v) {
    return {a.m[0] * v.x + a.m[4] * v.y + a.m[8] * v.z + a.m[12] * v.w,
            a.m[1] * v.x + a.m[5] * v.y + a.m[9] * v.z + a.m[13] * v.w,
            a.m[2] * v.x + a.m[6] * v.y + a.m[10] * v.z + a.m[14] * v.w,
            a.m[3] * v.x + a.m[7] * v.y + a.m[11] * v.z + a.m[15] * v.w};
  }
  // Exact entry equality.
  friend constexpr bool operator==(const Matrix4x4& a, const Matrix4x4& b) = default;
};

}  // namespace Engine
